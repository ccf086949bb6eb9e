/*
 * Reads the package format. PackageReader opens the file once and records its size and stamp, and
 * every read goes through ReadFully, so file-layer runtime errors surface as PackageError.
 * ManifestStart walks a ReadCursor back from the trailer by the manifest length, and LayOutPackage
 * continues that same backwards walk. CheckInside bounds each read of stored bytes, and
 * ReadStoredBytes and CopyTo also compare the current stamp with the one taken at opening.
 */
#include "package/PackageReader.h"

#include <algorithm>

#include <array>
#include <cstdint>
#include <vector>

namespace morvale {
namespace {

// Two int32 fields: the manifest length at size-8 and the flag at size-4.
constexpr std::int64_t kTrailerSize = 8;

// Gives, for instance, "package is damaged: manifest length -5 is negative".
std::string Damaged(std::string_view what, std::int64_t value, std::string_view problem) {
  return "package is damaged: " + std::string(what) + " " + std::to_string(value) + " " +
         std::string(problem);
}

// The bytes of a package lie in one file: failing to read it is failing to read the package.
template <typename Fn>
auto AsPackageError(Fn&& fn) {
  // A PackageError is rethrown as it is, so its message is not wrapped twice. Other runtime errors
  // keep their message under PackageError, and exceptions not derived from runtime_error pass
  // through unchanged.
  try {
    return fn();
  } catch (const PackageError&) {
    throw;
  } catch (const std::runtime_error& e) {
    throw PackageError(e.what());
  }
}

std::string OutsideTheFile(std::int64_t offset, std::int64_t size, const std::string& path) {
  return "package is damaged: " + std::to_string(size) + " bytes at " + std::to_string(offset) +
         " lie outside " + path;
}

}  // namespace

std::string PackageFilePath(const std::string& packageOption) {
  return packageOption.empty() ? ProgramFilePath() : AbsolutePath(packageOption);
}

std::string NoPackageMessage(const std::string& path) { return path + " holds no screen saver package."; }

std::int64_t ReadCursor::Take(std::int64_t size, std::string_view what) {
  // Both checks come before the move, so a failed Take leaves the cursor where it was. From
  // position 1000, size 200 returns 800, and size 1200 throws.
  if (size < 0) throw PackageError(Damaged(what, size, "is negative"));
  if (size > position_) throw PackageError(Damaged(what, size, "reaches before the start of the file"));
  position_ -= size;
  return position_;
}

// Members initialise in declaration order (path_, file_, size_, stamp_), which the lambdas rely
// on: file_ is opened from path_ before size_ and stamp_ query it.
PackageReader::PackageReader(std::string path)
    : path_(std::move(path)),
      file_(AsPackageError([&] { return File::OpenForReading(path_); })),
      size_(AsPackageError([&] { return file_.Size(); })),
      stamp_(AsPackageError([&] { return file_.Stamp(); })) {}

PackageReader::~PackageReader() = default;

void PackageReader::ReadFully(std::int64_t offset, void* data, std::size_t size) const {
  AsPackageError([&] { file_.ReadAt(offset, data, size); });
}

std::int32_t PackageReader::ReadInt32At(std::int64_t offset) const {
  std::array<unsigned char, 4> b{};
  ReadFully(offset, b.data(), b.size());
  // b[3] is widened to unsigned before shifting by 24, keeping the top bit out of a signed int;
  // bytes FF FF FF FF give -1.
  std::uint32_t v = b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
  return static_cast<std::int32_t>(v);
}

std::int32_t PackageReader::ReadPackageFlag() const {
  // A file too short for the trailer reads as flag 0, no package, instead of throwing.
  if (size_ < kTrailerSize) return 0;
  return ReadInt32At(size_ - 4);
}

std::int64_t PackageReader::ManifestStart() const {
  if (size_ < kTrailerSize)
    throw PackageError("package is damaged: " + path_ + " is shorter than the 8-byte trailer");
  ReadCursor cursor(size_ - kTrailerSize);
  // For a 5000-byte file with length 300, the cursor starts at 4992 and the start is 4692; a
  // length above 4992 throws.
  return cursor.Take(ReadInt32At(size_ - 8), "manifest length");
}

std::string PackageReader::ReadManifest() const {
  std::int64_t start = ManifestStart();
  // The length is worked out from the checked start instead of being read again, so it matches
  // what Take accepted; length 0 gives an empty string.
  std::string text(static_cast<std::size_t>(size_ - kTrailerSize - start), '\0');
  ReadFully(start, text.data(), text.size());
  return text;
}

void PackageReader::CheckInside(std::int64_t offset, std::int64_t size) const {
  // The form offset > size_ - size avoids the overflow of offset + size, and testing size > size_
  // first keeps size_ - size non-negative.
  if (offset < 0 || size < 0 || size > size_ || offset > size_ - size)
    throw PackageError(OutsideTheFile(offset, size, path_));
  // One allocation for the whole range: it must fit the address space (a 32-bit build).
  if (static_cast<std::uint64_t>(size) > SIZE_MAX)
    throw PackageError(OutsideTheFile(offset, size, path_));
}

void PackageReader::CheckUnchanged() const {
  // A failure to read the stamp itself also becomes PackageError.
  if (AsPackageError([&] { return file_.Stamp(); }) != stamp_)
    throw PackageError("package changed while in use: " + path_ + " is no longer the file it was");
}

std::vector<char> PackageReader::ReadAt(std::int64_t offset, std::int64_t size) const {
  // Checks bounds but not the stamp, unlike the two methods below.
  CheckInside(offset, size);
  std::vector<char> bytes(static_cast<std::size_t>(size));
  ReadFully(offset, bytes.data(), bytes.size());
  return bytes;
}

std::vector<std::uint8_t> PackageReader::ReadStoredBytes(std::int64_t offset, std::int64_t size) const {
  CheckInside(offset, size);
  // Bounds and stamp are both checked before allocating, so a truncated or replaced package throws
  // instead of being read.
  CheckUnchanged();
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  ReadFully(offset, bytes.data(), bytes.size());
  return bytes;
}

void PackageReader::CopyTo(std::int64_t offset, std::int64_t size, const std::string& destination,
                           const std::function<void()>& checkpoint) const {
  CheckInside(offset, size);
  CheckUnchanged();
  File out = File::Create(destination, 0600);
  // In pieces, so that a stored file of hundreds of megabytes can be stopped part of the way.
  constexpr std::int64_t kPiece = std::int64_t{8} << 20;
  // kPiece is 8 MiB. The checkpoint runs before each piece but the first, so 20 MiB copies as 8, 8
  // and 4 MiB with two checkpoints; size 0 copies nothing.
  for (std::int64_t done = 0; done < size; done += kPiece) {
    if (done > 0 && checkpoint) checkpoint();
    file_.CopyRangeTo(offset + done, std::min(kPiece, size - done), out);
  }
  out.Close();
}

}  // namespace morvale
