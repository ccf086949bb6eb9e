// Picture decoding as the show does it before each scene: a 24-megapixel camera JPEG stored
// upright and stored turned (EXIF orientation 6, as a phone held upright writes it), a 4K PNG,
// a 4K WebP, a 24-megapixel HEIC (one HEVC image as heif-enc writes it, where a phone writes a
// grid of 512x512 tiles) and a 4K LZW TIFF, beside ImageMagick's `convert` of the same files
// to raw pixels, and the HEIC beside libheif's own
// heif-convert (to .y4m, its cheapest output: the decoded planes, no RGB conversion) and the
// TIFF beside libtiff's tiffcp (decoded and written uncompressed). Run under `taskset -c 0`
// for single-threaded figures: child processes inherit the one processor.
//
// Wall time, and beside it `cpu_ms`, the processor time of the decoding (ours, or convert's as a
// child process on all its threads), which a busy machine disturbs less.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "platform/FileSystem.h"
#include "raster/decoders/HeifDecoder.h"
#include "raster/decoders/JpegDecoder.h"
#include "raster/decoders/PngDecoder.h"
#include "raster/decoders/TiffDecoder.h"
#include "raster/decoders/WebpDecoder.h"
#include "support/ImageFixtures.h"

namespace {

namespace fs = std::filesystem;
using morvale::test::Bytes;

void Run(const std::string& command) {
  if (std::system(command.c_str()) != 0) throw std::runtime_error("failed: " + command);
}

// The pictures, made once per run with ImageMagick (photo-like: a smooth field with noise) and
// removed at exit.
class BenchPictures {
 public:
  BenchPictures() : dir_(morvale::TempDirectory() + "morvale-bench-decode-" + std::to_string(::getpid())) {
    fs::create_directories(dir_);
    Run("convert -size 1500x1000 -seed 7 plasma:fractal -resize 6000x4000! -attenuate 0.4 +noise Gaussian "
        "-quality 90 '" + Path("upright.jpg") + "'");
    Run("convert '" + Path("upright.jpg") + "' -resize 3840x2160! '" + Path("4k.png") + "'");
    Run("convert '" + Path("upright.jpg") + "' -resize 3840x2160! -quality 90 '" + Path("4k.webp") + "'");
    morvale::test::WriteFile(Path("turned.jpg"), morvale::test::WithExifOrientation(Read("upright.jpg"), 6));
    Run("heif-enc -q 80 '" + Path("upright.jpg") + "' -o '" + Path("24mp.heic") + "' >/dev/null");
    Run("convert '" + Path("upright.jpg") + "' -resize 3840x2160! -compress LZW '" + Path("4k.tif") + "'");
  }
  ~BenchPictures() { morvale::DeleteTree(dir_); }

  std::string Path(const std::string& name) const { return dir_ + "/" + name; }
  Bytes Read(const std::string& name) const { return morvale::test::ReadFileBytes(Path(name)); }

 private:
  std::string dir_;
};

const BenchPictures& Pictures() {
  static const BenchPictures pictures;
  return pictures;
}

// Processor time of this process (RUSAGE_SELF) or of its ended children, in milliseconds.
double CpuMs(int who) {
  rusage usage{};
  ::getrusage(who, &usage);
  auto ms = [](const timeval& t) { return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3; };
  return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// Page faults of this process so far: first touches of fresh memory, which on some virtual
// machines cost more than the decoding.
long PageFaults() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt + usage.ru_majflt;
}

template <class Decode>
void DecodeFile(benchmark::State& state, const char* name, Decode decode) {
  const Bytes bytes = Pictures().Read(name);
  const long faultsBefore = PageFaults();
  const double before = CpuMs(RUSAGE_SELF);
  for (auto _ : state) {
    const morvale::Bitmap b = decode(bytes, morvale::ImageLimits{});
    benchmark::DoNotOptimize(b.Row(0));
    state.counters["megapixels"] = double(b.Width()) * b.Height() / 1e6;
  }
  state.counters["cpu_ms"] = (CpuMs(RUSAGE_SELF) - before) / double(state.iterations());
  state.counters["page_faults"] = double(PageFaults() - faultsBefore) / double(state.iterations());
}

// cpu_ms: the processor time convert used, on all its threads; wall time is what a viewer waits.
void ConvertToRaw(benchmark::State& state, const char* name, const char* options) {
  const std::string command =
      "convert '" + Pictures().Path(name) + "' " + options + " -depth 8 bgr:/dev/null";
  const double before = CpuMs(RUSAGE_CHILDREN);
  for (auto _ : state) Run(command);
  state.counters["cpu_ms"] = (CpuMs(RUSAGE_CHILDREN) - before) / double(state.iterations());
}

// The library's own tool: cpu_ms is its processor time as a child process.
void ToolCommand(benchmark::State& state, const std::string& command) {
  const double before = CpuMs(RUSAGE_CHILDREN);
  for (auto _ : state) Run(command);
  state.counters["cpu_ms"] = (CpuMs(RUSAGE_CHILDREN) - before) / double(state.iterations());
}

void BM_Decode_Jpeg24MP_Upright(benchmark::State& s) { DecodeFile(s, "upright.jpg", morvale::DecodeJpeg); }
void BM_Decode_Jpeg24MP_Turned(benchmark::State& s) { DecodeFile(s, "turned.jpg", morvale::DecodeJpeg); }
void BM_Decode_Png4K(benchmark::State& s) { DecodeFile(s, "4k.png", morvale::DecodePng); }
void BM_Decode_Webp4K(benchmark::State& s) { DecodeFile(s, "4k.webp", morvale::DecodeWebp); }
void BM_Decode_Heic24MP(benchmark::State& s) { DecodeFile(s, "24mp.heic", morvale::DecodeHeif); }
void BM_Decode_Tiff4K(benchmark::State& s) { DecodeFile(s, "4k.tif", morvale::DecodeTiff); }
void BM_Convert_Jpeg24MP_Upright(benchmark::State& s) { ConvertToRaw(s, "upright.jpg", ""); }
void BM_Convert_Jpeg24MP_Turned(benchmark::State& s) { ConvertToRaw(s, "turned.jpg", "-auto-orient"); }
void BM_Convert_Png4K(benchmark::State& s) { ConvertToRaw(s, "4k.png", ""); }
void BM_Convert_Webp4K(benchmark::State& s) { ConvertToRaw(s, "4k.webp", ""); }
void BM_Convert_Heic24MP(benchmark::State& s) { ConvertToRaw(s, "24mp.heic", ""); }
void BM_Convert_Tiff4K(benchmark::State& s) { ConvertToRaw(s, "4k.tif", ""); }
void BM_HeifConvert_Heic24MP(benchmark::State& s) {
  ToolCommand(s, "heif-convert '" + Pictures().Path("24mp.heic") + "' '" + Pictures().Path("out.y4m") + "' >/dev/null");
}
// libjpeg-turbo's own decoder, its pixels written to nowhere: the mark the player's JPEG decode
// is held to (within 1.2x its processor time).
void BM_Djpeg_Jpeg24MP_Upright(benchmark::State& s) {
  ToolCommand(s, "djpeg -ppm -outfile /dev/null '" + Pictures().Path("upright.jpg") + "'");
}
void BM_Tiffcp_Tiff4K(benchmark::State& s) {
  ToolCommand(s, "tiffcp -c none '" + Pictures().Path("4k.tif") + "' '" + Pictures().Path("out.tif") + "'");
}

#define DECODE_BENCH(fn) BENCHMARK(fn)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5)
DECODE_BENCH(BM_Decode_Jpeg24MP_Upright);
DECODE_BENCH(BM_Decode_Jpeg24MP_Turned);
DECODE_BENCH(BM_Decode_Png4K);
DECODE_BENCH(BM_Decode_Webp4K);
DECODE_BENCH(BM_Djpeg_Jpeg24MP_Upright);
DECODE_BENCH(BM_Convert_Jpeg24MP_Upright);
DECODE_BENCH(BM_Convert_Jpeg24MP_Turned);
DECODE_BENCH(BM_Convert_Png4K);
DECODE_BENCH(BM_Convert_Webp4K);
DECODE_BENCH(BM_Decode_Heic24MP);
DECODE_BENCH(BM_Convert_Heic24MP);
DECODE_BENCH(BM_HeifConvert_Heic24MP);
DECODE_BENCH(BM_Decode_Tiff4K);
DECODE_BENCH(BM_Convert_Tiff4K);
DECODE_BENCH(BM_Tiffcp_Tiff4K);

}  // namespace
