// The show's start on a package of about 500 MB (99 pictures of 4 MiB, 10 music files of
// 10 MiB): it unpacks the manifest and the music into the work directory and leaves the
// pictures in the package. Beside it, a plain copy of the whole package in the same run, which
// is what the start cost when every picture was unpacked too.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/sendfile.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "package/Unpacker.h"
#include "platform/FileSystem.h"

namespace {

namespace fs = std::filesystem;

constexpr int kPictures = 99;
constexpr int kMusics = 10;
constexpr std::size_t kPictureBytes = 4 << 20;  // 99 x 4 MiB
constexpr std::size_t kMusicBytes = 10 << 20;   // 10 x 10 MiB

// The package file, written once per run and removed at exit.
class BenchPackage {
 public:
  BenchPackage() : dir_(morvale::TempDirectory() + "morvale-bench-unpack-" + std::to_string(::getpid())) {
    fs::create_directories(dir_);
    std::string manifest = "[Picture]\r\nImageCount=" + std::to_string(kPictures) + "\r\n[Music]\r\nMusicCount=" +
                           std::to_string(kMusics) + "\r\n[Musics]\r\n";
    for (int n = 1; n <= kMusics; ++n)
      manifest += "Music" + std::to_string(n) + "Size=" + std::to_string(kMusicBytes) + "\r\nMusic" +
                  std::to_string(n) + "Type=.mp3\r\n";
    manifest += "[Pictures]\r\n";
    for (int i = 0; i < kPictures; ++i)
      manifest += "File" + std::to_string(i) + "DiskSize=" + std::to_string(kPictureBytes) + "\r\nFile" +
                  std::to_string(i) + "Type=.jpg\r\n";

    std::ofstream out(Path(), std::ios::binary);
    std::vector<char> block(kMusicBytes);
    for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>(i * 7 + i / 4096);
    out.write("player", 6);
    for (int i = 0; i < kPictures; ++i) out.write(block.data(), kPictureBytes);
    for (int n = 0; n < kMusics; ++n) out.write(block.data(), kMusicBytes);
    out << manifest;
    const std::uint32_t trailer[2] = {static_cast<std::uint32_t>(manifest.size()), 1};
    for (std::uint32_t v : trailer)
      for (int b = 0; b < 4; ++b) out.put(static_cast<char>((v >> (8 * b)) & 0xFF));
  }
  ~BenchPackage() { morvale::DeleteTree(dir_); }

  std::string Path() const { return dir_ + "/saver.scr"; }
  std::string WorkDirectory() const { return dir_ + "/screensavertempdirectory"; }
  std::string CopyPath() const { return dir_ + "/copy.scr"; }
  std::int64_t Bytes() const { return static_cast<std::int64_t>(fs::file_size(Path())); }

 private:
  std::string dir_;
};

const BenchPackage& Package() {
  static const BenchPackage package;
  return package;
}

// Outside the measure: removes what the last pass wrote and lets the disk settle, so neither
// side pays for the other's deletions or dirty pages.
void StartClean(const std::string& path, benchmark::State& state) {
  state.PauseTiming();
  morvale::DeleteTree(path);
  ::sync();
  state.ResumeTiming();
}

void BM_UnpackPackage(benchmark::State& state) {
  const BenchPackage& p = Package();
  for (auto _ : state) {
    // A show starts without a work directory: the last show's teardown removed it long before.
    StartClean(p.WorkDirectory(), state);
    auto unpacked = morvale::UnpackForShow(p.Path(), p.WorkDirectory());
    benchmark::DoNotOptimize(unpacked);
  }
  state.SetBytesProcessed(state.iterations() * std::int64_t{kMusics} * std::int64_t{kMusicBytes});
}
BENCHMARK(BM_UnpackPackage)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_PlainCopyOfThePackage(benchmark::State& state) {
  const BenchPackage& p = Package();
  for (auto _ : state) {
    StartClean(p.CopyPath(), state);
    fs::copy_file(p.Path(), p.CopyPath());
  }
  state.SetBytesProcessed(state.iterations() * p.Bytes());
}
// The same bytes copied from where the stored files lie: 6 bytes past a page boundary, as
// stored files mostly are, which makes the kernel copy slower than from offset 0 above.
void BM_PlainCopyAtThePackageOffset(benchmark::State& state) {
  const BenchPackage& p = Package();
  for (auto _ : state) {
    StartClean(p.CopyPath(), state);
    const int in = ::open(p.Path().c_str(), O_RDONLY | O_CLOEXEC);
    const int out = ::open(p.CopyPath().c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    off_t offset = 6;
    for (std::int64_t left = p.Bytes() - offset; left > 0;) {
      const ssize_t n = ::sendfile(out, in, &offset, static_cast<std::size_t>(left));
      if (n <= 0) break;
      left -= n;
    }
    ::close(in);
    ::close(out);
  }
  state.SetBytesProcessed(state.iterations() * p.Bytes());
}
BENCHMARK(BM_PlainCopyAtThePackageOffset)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

BENCHMARK(BM_PlainCopyOfThePackage)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace
