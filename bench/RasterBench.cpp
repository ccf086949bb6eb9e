// The drawing floor under the transition styles: frame copies, stretches, mirrors, fills and
// region building at 1920x1080 and 3840x2160, and the conversion to the window's 32-bit pixels.
// The full-frame copy is the yardstick the style benchmarks compare against.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "platform/Arith.h"
#include "raster/PixelFormat.h"
#include "raster/Raster.h"
#include "raster/Region.h"

namespace morvale {
namespace {

Bitmap Noise(int w, int h) {
  Bitmap b(w, h);
  std::mt19937 rng(1);
  for (int y = 0; y < h; ++y)
    for (std::size_t i = 0; i < std::size_t(w) * 3; ++i) b.Row(y)[i] = std::uint8_t(rng());
  return b;
}

void FrameArgs(benchmark::internal::Benchmark* b) {
  b->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMicrosecond);
}

// What a speckle frame builds: a solid front per band and speckle cells ahead of it, the bands
// starting 2 pixels apart and overlapping, about 5,000 rectangles at 3840x2160.
std::vector<Rect> SpeckleRects(int w, int h) {
  std::mt19937 rng(7);
  const int cell = std::max(2, w / 10 / 20), front = w / 2;
  std::vector<Rect> rects;
  for (int y = 0; y < h; y += 2) {
    rects.push_back({0, y, front, y + cell});
    for (int k = 0; k < 4; ++k) {
      const int x = front + int(rng() % 20) * cell;
      rects.push_back({x, y, x + cell, y + cell});
    }
  }
  return rects;
}

void BM_PlainMemcpyFrame(benchmark::State& state) {
  const int w = int(state.range(0)), h = int(state.range(1));
  const Bitmap src = Noise(w, h);
  Bitmap dest(w, h);
  for (auto _ : state) {
    std::memcpy(dest.Row(0), src.Row(0), src.Stride() * std::size_t(h));
    benchmark::DoNotOptimize(dest.Row(0));
  }
}
BENCHMARK(BM_PlainMemcpyFrame)->Apply(FrameArgs);

// Copies all of src onto d of dest once an iteration.
void CopyEachIteration(benchmark::State& state, const Bitmap& src, Bitmap& dest, const Rect& d) {
  for (auto _ : state) {
    CopyRect(dest, d, src, src.Bounds());
    benchmark::DoNotOptimize(dest.Row(0));
  }
}

void BM_CopyFullFrame(benchmark::State& state) {
  const int w = int(state.range(0)), h = int(state.range(1));
  Bitmap dest(w, h);
  CopyEachIteration(state, Noise(w, h), dest, dest.Bounds());
}
BENCHMARK(BM_CopyFullFrame)->Apply(FrameArgs);

void BM_Stretch2x(benchmark::State& state) {
  const int w = int(state.range(0)), h = int(state.range(1));
  Bitmap dest(w, h);
  CopyEachIteration(state, Noise(w / 2, h / 2), dest, dest.Bounds());
}
BENCHMARK(BM_Stretch2x)->Apply(FrameArgs);

void BM_MirroredCopy(benchmark::State& state) {
  const int w = int(state.range(0)), h = int(state.range(1));
  Bitmap dest(w, h);
  CopyEachIteration(state, Noise(w, h), dest, {w - 1, 0, -1, h});
}
BENCHMARK(BM_MirroredCopy)->Apply(FrameArgs);

void BM_FillFrame(benchmark::State& state) {
  const int w = int(state.range(0)), h = int(state.range(1));
  Bitmap dest(w, h);
  for (auto _ : state) {
    Fill(dest, dest.Bounds(), 0x336699);
    benchmark::DoNotOptimize(dest.Row(0));
  }
}
BENCHMARK(BM_FillFrame)->Apply(FrameArgs);

void BM_SpeckleRegionBuild(benchmark::State& state) {
  const auto rects = SpeckleRects(int(state.range(0)), int(state.range(1)));
  state.counters["rects"] = double(rects.size());
  for (auto _ : state) benchmark::DoNotOptimize(Region::FromRects(rects));
}
BENCHMARK(BM_SpeckleRegionBuild)->Apply(FrameArgs);

// A region style's completion step: the whole target copied through the frame region.
void BM_CopyThroughSpeckleClip(benchmark::State& state) {
  const int w = int(state.range(0)), h = int(state.range(1));
  Bitmap dest(w, h);
  dest.ClipTo(Region::FromRects(SpeckleRects(w, h)));
  CopyEachIteration(state, Noise(w, h), dest, dest.Bounds());
}
BENCHMARK(BM_CopyThroughSpeckleClip)->Apply(FrameArgs);

void BM_RoundRectRegion(benchmark::State& state) {
  const int w = int(state.range(0)), h = int(state.range(1));
  for (auto _ : state) benchmark::DoNotOptimize(Region::FromRoundRect(0, 0, w, h, w, h));
}
BENCHMARK(BM_RoundRectRegion)->Apply(FrameArgs);

// A whole frame into 32-bit pixels, as the window's buffer takes it: the run-time choice (the
// SSSE3 shuffle where there is one), the same written past the caches, and the
// one-pixel-at-a-time form.
template <void (*Convert)(const std::uint8_t*, std::uint32_t*, int)>
void BM_ConvertFrameTo32Bit(benchmark::State& state) {
  const int w = int(state.range(0)), h = int(state.range(1));
  const Bitmap src = Noise(w, h);
  std::vector<std::uint32_t> out(std::size_t(w) * std::size_t(h));
  for (auto _ : state) {
    for (int y = 0; y < h; ++y) Convert(src.Row(y), out.data() + std::size_t(y) * std::size_t(w), w);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(state.iterations() * std::int64_t(w) * h * 3);
}
BENCHMARK(BM_ConvertFrameTo32Bit<BgrToXrgbRow>)->Apply(FrameArgs);
BENCHMARK(BM_ConvertFrameTo32Bit<BgrToXrgbRowStreaming>)->Apply(FrameArgs);
BENCHMARK(BM_ConvertFrameTo32Bit<BgrToXrgbRowPortable>)->Apply(FrameArgs);

void BM_Random(benchmark::State& state) {
  RandSeed(1);
  int sum = 0;
  for (auto _ : state) benchmark::DoNotOptimize(sum += Random(1000));
}
BENCHMARK(BM_Random);

}  // namespace
}  // namespace morvale
