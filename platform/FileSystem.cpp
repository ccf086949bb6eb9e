// The parts of the file service that are the same on every platform: path names and what is
// built from the File object alone.
#include "platform/FileSystem.h"

namespace morvale {
namespace {

// The last path component: what follows the last separator.
std::string_view LastComponent(std::string_view path, std::string_view separators) {
  const std::size_t cut = path.find_last_of(separators);
  return cut == std::string_view::npos ? path : path.substr(cut + 1);
}

}  // namespace

std::string BaseName(std::string_view path, std::string_view separators) {
  const std::string_view name = LastComponent(path, separators);
  const std::size_t dot = name.find_last_of('.');
  return std::string(dot == std::string_view::npos ? name : name.substr(0, dot));
}

std::string FileExtension(std::string_view path, std::string_view separators) {
  const std::string_view name = LastComponent(path, separators);
  const std::size_t dot = name.find_last_of('.');
  return dot == std::string_view::npos ? std::string() : std::string(name.substr(dot));
}

std::vector<std::uint8_t> File::ReadAll() const {
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(Size()));
  ReadAt(0, bytes.data(), bytes.size());
  return bytes;
}

std::vector<std::uint8_t> ReadWholeFile(const std::string& path) {
  return File::OpenForReading(path).ReadAll();
}

void WriteNewFile(const std::string& path, std::string_view data) {
  File file = File::Create(path, 0600);
  file.Write(data);
  file.Close();
}

}  // namespace morvale
