#include "package/PackageReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#include "platform/FileSystem.h"

namespace morvale {
namespace {

constexpr std::int64_t kTrailerSize = 8;

std::string Damaged(std::string_view what, std::int64_t value, std::string_view problem) {
  return "package is damaged: " + std::string(what) + " " + std::to_string(value) + " " +
         std::string(problem);
}

void ReadFully(int fd, char* data, std::int64_t size, std::int64_t offset, const std::string& path) {
  while (size > 0) {
    ssize_t n = ::pread(fd, data, static_cast<std::size_t>(size), offset);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0)
      throw PackageError("cannot read " + path + ": " + (n == 0 ? "the file ends early" : std::strerror(errno)));
    data += n;
    size -= n;
    offset += n;
  }
}

}  // namespace

std::string PackageFilePath(const std::string& packageOption) {
  std::error_code ec;
  if (!packageOption.empty()) {
    std::filesystem::path p = std::filesystem::absolute(packageOption, ec);
    return ec ? packageOption : p.string();
  }
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) throw PackageError("cannot find the program's own file: " + ec.message());
  return self.string();
}

std::int64_t ReadCursor::Take(std::int64_t size, std::string_view what) {
  if (size < 0) throw PackageError(Damaged(what, size, "is negative"));
  if (size > position_) throw PackageError(Damaged(what, size, "reaches before the start of the file"));
  position_ -= size;
  return position_;
}

PackageReader::PackageReader(std::string path) : path_(std::move(path)) {
  fd_ = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) throw PackageError("cannot open " + path_ + ": " + std::strerror(errno));
  struct stat st {};
  if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd_);
    throw PackageError("cannot read " + path_ + ": not a regular file");
  }
  size_ = st.st_size;
}

PackageReader::~PackageReader() {
  if (fd_ >= 0) ::close(fd_);
}

std::int32_t PackageReader::ReadInt32At(std::int64_t offset) const {
  std::array<unsigned char, 4> b{};
  ReadFully(fd_, reinterpret_cast<char*>(b.data()), 4, offset, path_);
  std::uint32_t v = b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
  return static_cast<std::int32_t>(v);
}

std::int32_t PackageReader::ReadPackageFlag() const {
  if (size_ < kTrailerSize) return 0;
  return ReadInt32At(size_ - 4);
}

std::int64_t PackageReader::ManifestStart() const {
  if (size_ < kTrailerSize)
    throw PackageError("package is damaged: " + path_ + " is shorter than the 8-byte trailer");
  ReadCursor cursor(size_ - kTrailerSize);
  return cursor.Take(ReadInt32At(size_ - 8), "manifest length");
}

std::string PackageReader::ReadManifest() const {
  std::int64_t start = ManifestStart();
  std::string text(static_cast<std::size_t>(size_ - kTrailerSize - start), '\0');
  ReadFully(fd_, text.data(), static_cast<std::int64_t>(text.size()), start, path_);
  return text;
}

std::vector<char> PackageReader::ReadAt(std::int64_t offset, std::int64_t size) const {
  if (offset < 0 || size < 0 || size > size_ || offset > size_ - size)
    throw PackageError("package is damaged: " + std::to_string(size) + " bytes at " +
                       std::to_string(offset) + " lie outside " + path_);
  std::vector<char> bytes(static_cast<std::size_t>(size));
  ReadFully(fd_, bytes.data(), size, offset, path_);
  return bytes;
}

void PackageReader::CopyTo(std::int64_t offset, std::int64_t size,
                           const std::string& destination) const {
  if (offset < 0 || size < 0 || size > size_ || offset > size_ - size)
    throw PackageError("package is damaged: " + std::to_string(size) + " bytes at " +
                       std::to_string(offset) + " lie outside " + path_);
  int out = ::open(destination.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (out < 0) throw std::runtime_error("cannot create " + destination + ": " + std::strerror(errno));
  try {
    // The kernel copies without a trip through our memory where it can; a plain read and
    // write loop does the rest (other file systems, or what the kernel declined). From an
    // offset off a page boundary, as stored files mostly lie, the kernel's copy is much slower
    // than the loop through a buffer, so it is used for page-aligned files only.
    loff_t in = offset;
    std::int64_t left = size;
    constexpr std::int64_t kPage = 4096;
    constexpr int kBufferShift = 18;  // 256 KiB: stays in the cache between read and write
    while (left > 0 && in % kPage == 0) {
      ssize_t n = ::copy_file_range(fd_, &in, out, nullptr, static_cast<std::size_t>(left), 0);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      left -= n;
    }
    std::vector<char> buffer;
    while (left > 0) {
      if (buffer.empty()) buffer.resize(std::size_t(1) << kBufferShift);
      std::int64_t chunk = std::min<std::int64_t>(left, static_cast<std::int64_t>(buffer.size()));
      ReadFully(fd_, buffer.data(), chunk, in, path_);
      WriteAll(out, buffer.data(), static_cast<std::size_t>(chunk), destination);
      in += chunk;
      left -= chunk;
    }
  } catch (...) {
    ::close(out);
    throw;
  }
  if (::close(out) != 0)
    throw std::runtime_error("cannot write " + destination + ": " + std::strerror(errno));
}

}  // namespace morvale
