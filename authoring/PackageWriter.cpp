/*
 * Writes a build plan out as one file: an optional player copy, the stored files in reverse
 * reading order, the manifest and an eight-byte trailer. A Writer copies these in 8 MiB pieces,
 * checks the cancel flag before each piece and reports bytes done against a total counted in
 * advance. Output goes to a ".part" file that replaces the target only after closing and a last
 * cancel check; any exception removes it.
 */
#include "authoring/PackageWriter.h"

#include <algorithm>
#include <vector>

#include "platform/FileSystem.h"

namespace morvale::pack {

namespace {

// Small enough that Cancel answers within a moment, large enough to copy at disk speed.
constexpr std::int64_t kPiece = 8 << 20;

// Holds references to the output file and the progress callback, so both must outlive the Writer.
class Writer {
 public:
  Writer(File& out, std::int64_t total, const WriteProgress& progress, const std::atomic<bool>* cancel)
      : out_(out), total_(total), progress_(progress), cancel_(cancel) {}

  void AppendFile(const std::string& path) {
    const File in = File::OpenForReading(path);
    const std::int64_t size = in.Size();
    for (std::int64_t at = 0; at < size; at += kPiece) {
      CheckCancel();
      // The last piece is the remainder: a 20 MiB file copies as 8, 8 and 4 MiB.
      const std::int64_t n = std::min(kPiece, size - at);
      in.CopyRangeTo(at, n, out_);
      Advance(n);
    }
  }
  void AppendBytes(std::string_view bytes) {
    CheckCancel();
    out_.Write(bytes);
    Advance(std::int64_t(bytes.size()));
  }

 private:
  void CheckCancel() const {
    if (cancel_ && cancel_->load()) throw BuildCancelled();
  }
  void Advance(std::int64_t n) {
    done_ += n;
    if (progress_) progress_(done_, total_);
  }

  File& out_;
  std::int64_t total_, done_ = 0;
  const WriteProgress& progress_;
  const std::atomic<bool>* cancel_;
};

// Two 32-bit words, the manifest size and then 1, each least significant byte first: a 300-byte
// manifest gives 2C 01 00 00 01 00 00 00.
std::string Trailer(std::size_t manifestSize) {
  std::string bytes;
  const std::int32_t words[2] = {static_cast<std::int32_t>(manifestSize), 1};
  for (std::int32_t v : words)
    for (int b = 0; b < 4; ++b) bytes.push_back(static_cast<char>((static_cast<std::uint32_t>(v) >> (8 * b)) & 0xFF));
  return bytes;
}

}  // namespace

void WritePackage(const BuildPlan& plan, const PackageTarget& target, const WriteProgress& progress,
                  const std::atomic<bool>* cancel) {
  if (!plan.findings.errors.empty()) throw std::logic_error("a plan with errors is never written");
  const bool bare = target.playerPath.empty();
  // The 8 is the trailer's two words, so the total matches every byte Advance will count.
  std::int64_t total = std::int64_t(plan.manifest.size()) + 8;
  if (!bare) {
    const std::optional<FileStamp> player = StampOf(target.playerPath);
    if (!player) throw std::runtime_error("cannot read the player " + target.playerPath);
    total += player->size;
  }
  for (const StoredSource& f : plan.files) total += f.size;

  const std::string partPath = target.outPath + ".part";
  File out = File::Create(partPath, 0600);
  try {
    Writer writer(out, total, progress, cancel);
    if (!bare) writer.AppendFile(target.playerPath);
    // The package is read backwards from its trailer, so the first file in reading order goes last.
    for (auto f = plan.files.rbegin(); f != plan.files.rend(); ++f) writer.AppendFile(f->path);
    writer.AppendBytes(plan.manifest);
    writer.AppendBytes(Trailer(plan.manifest.size()));
    out.SetPermissions(bare ? 0644 : 0755);
    out.Close();
    // A cancel set during the last write still wins here, before the rename, so the output is
    // never replaced after a cancel.
    if (cancel && cancel->load()) throw BuildCancelled();
    ReplaceFile(target.outPath, partPath);
  } catch (...) {
    out = File();  // closed before it goes
    RemoveFile(partPath);
    throw;
  }
}

}  // namespace morvale::pack
