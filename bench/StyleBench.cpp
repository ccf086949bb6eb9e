// The frame cost of every transition style over a whole run (progress 0 to 100 in steps of 4),
// at 1920x1080 and 3840x2160, beside the cost of one plain full-frame copy measured in the same
// run. The frames are rendered as the slide stage renders them: into one screen, each restoring
// only what the frame before changed. Counters: frame_ms and copy_ms are the median per frame,
// x_copy their ratio. They are measured in the thread's processor time, so that other work on a
// busy machine does not count; the time column is the wall time of a whole run. faults is the
// page faults of a frame on average: memory the frame asked of the system and touched, which
// costs little here and a lot on virtual machines where a first touch is slow.
//
//   ./run bench --benchmark_filter='StyleFrame/0(0[1-9]|[1-4][0-9]|5[0-7])/3840'
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/Arith.h"
#include "raster/PixelFormat.h"
#include "raster/Raster.h"
#include "stage/FrameRenderer.h"
#include "stage/StyleCatalogue.h"
#include "stage/styles/PixelKernels.h"

namespace morvale {
namespace {

constexpr int kRunStep = 4;

struct Size {
  int width, height;
};
constexpr Size kSizes[] = {{1920, 1080}, {3840, 2160}};

// The bitmaps of a transition at one size, made once and kept while that size is measured.
struct Scene {
  Bitmap old, target, screen, copy;
};

Scene& SceneOf(int width, int height) {
  static std::unique_ptr<Scene> scene;
  if (!scene || scene->target.Width() != width || scene->target.Height() != height) {
    scene.reset();  // free the previous size before the next is made
    scene = std::make_unique<Scene>();
    scene->old.SetSize(width, height);
    scene->target.SetSize(width, height);
    Fill(scene->old, scene->old.Bounds(), RGB(40, 60, 90));
    for (int y = 0; y < height; ++y) {
      std::uint8_t* row = scene->target.Row(y);
      for (int x = 0; x < width; ++x) {
        row[3 * x] = std::uint8_t(x);
        row[3 * x + 1] = std::uint8_t(y);
        row[3 * x + 2] = std::uint8_t(x ^ y);
      }
    }
    scene->screen.SetSize(width, height);
    scene->copy.SetSize(width, height);
  }
  return *scene;
}

double Median(std::vector<double>& values) {
  if (values.empty()) return 0;
  const auto middle = values.begin() + std::ptrdiff_t(values.size() / 2);
  std::nth_element(values.begin(), middle, values.end());
  return *middle;
}

double ThreadMilliseconds() {
#ifdef CLOCK_THREAD_CPUTIME_ID
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
#else
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
#endif
}

long ThreadPageFaults() {
#ifdef RUSAGE_THREAD
  rusage usage{};
  getrusage(RUSAGE_THREAD, &usage);
  return usage.ru_minflt + usage.ru_majflt;
#else
  return 0;
#endif
}

template <typename Work>
double MillisecondsOf(Work&& work) {
  const double start = ThreadMilliseconds();
  work();
  return ThreadMilliseconds() - start;
}

// MORVALE_BENCH_PIVOT_GATHERS=1 or 0 makes the AVX2 pivot fetch with gathers or with plain
// loads instead of what the first pivot measures; the labels of the pivots name the one used.
const bool pivotFetchChosen = [] {
  const char* gathers = std::getenv("MORVALE_BENCH_PIVOT_GATHERS");
  if (gathers && *gathers) ForcePivotGathers(std::string(gathers) == "1");
  return true;
}();

void StyleFrame(benchmark::State& state, int style, Size size) {
  Scene& scene = SceneOf(size.width, size.height);
  RandSeed(1);  // the random styles draw the same squares on every run
  std::vector<double> frames, copies;
  long faults = 0;
  // One run before the measured ones, as the show has run transitions before this one: the
  // screen and the copy's bitmaps have been drawn on, and what a frame keeps for the next is kept.
  auto run = [&](bool measured) {
    Damage differs{scene.screen.Bounds()};  // the screen holds the last run's last frame
    FrameOptions options;
    options.screenDamage = &differs;
    for (int progress = 0; progress <= 100; progress += kRunStep) {
      const long faultsBefore = ThreadPageFaults();
      const double frame = MillisecondsOf([&] {
        RenderTransitionFrame(style, progress, kRunStep, scene.old, scene.target, scene.screen,
                              options);
      });
      const long frameFaults = ThreadPageFaults() - faultsBefore;
      const double copy = MillisecondsOf([&] { Draw(scene.copy, 0, 0, scene.old); });
      benchmark::DoNotOptimize(scene.screen.Row(0));
      benchmark::DoNotOptimize(scene.copy.Row(0));
      if (!measured) continue;
      frames.push_back(frame);
      copies.push_back(copy);
      faults += frameFaults;
    }
  };
  run(false);
  for (auto _ : state) run(true);
  const double frame = Median(frames), copy = Median(copies);
  state.counters["frame_ms"] = frame;
  state.counters["copy_ms"] = copy;
  state.counters["x_copy"] = copy > 0 ? frame / copy : 0;
  state.counters["faults"] = frames.empty() ? 0 : double(faults) / double(frames.size());
  const std::string name = StyleAt(style).name;
  state.SetLabel(name.rfind("Pivot", 0) == 0 && ActiveKernelPath() == KernelPath::Avx2
                     ? name + (PivotGathers() ? " (gathers)" : " (plain loads)")
                     : name);
}

void FullFrameCopy(benchmark::State& state, Size size) {
  Scene& scene = SceneOf(size.width, size.height);
  for (auto _ : state) {
    Draw(scene.copy, 0, 0, scene.old);
    benchmark::DoNotOptimize(scene.copy.Row(0));
  }
  state.SetBytesProcessed(state.iterations() * std::int64_t(size.width) * size.height * 3);
}

// A frame of a style that draws on display pixels (the fade, the pivots) as the show puts it on
// the window, at the show's pace: each measured frame follows 35 ms of sleep, as the show's
// frames follow the wait for the next (the processor's caches and clocks are then as the show
// finds them). Counters, median processor time per frame:
//   display_ms  the frame written straight into the window's 32-bit words (the show's way);
//   bitmap_ms   the frame rendered into the screen bitmap, then that converted into the words;
//   copy_ms     a plain full-frame copy at the same pace, and x_copy display_ms against it.
void ShowFrame(benchmark::State& state, int style, Size size) {
  Scene& scene = SceneOf(size.width, size.height);
  std::vector<std::uint32_t> words(std::size_t(size.width) * std::size_t(size.height));
  const XrgbPixels display{words.data(), size.width, size.width, size.height};
  auto convertScreen = [&](const Bitmap& from) {
    for (int y = 0; y < size.height; ++y)
      BgrToXrgbRowStreaming(from.Row(y), display.Row(y), size.width);
  };
  std::vector<double> onDisplay, viaBitmap, copies;
  int progress = 0;
  auto afterAPause = [](auto&& work) {
    std::this_thread::sleep_for(std::chrono::milliseconds(35));
    return MillisecondsOf(work);
  };
  for (auto _ : state) {
    progress = (progress + kRunStep) % 100;
    onDisplay.push_back(afterAPause(
        [&] { RenderFrameOnDisplay(style, progress, scene.old, scene.target, display); }));
    viaBitmap.push_back(afterAPause([&] {
      RenderTransitionFrame(style, progress, kRunStep, scene.old, scene.target, scene.screen);
      convertScreen(scene.screen);
    }));
    copies.push_back(afterAPause([&] { Draw(scene.copy, 0, 0, scene.old); }));
    benchmark::DoNotOptimize(words.data());
  }
  state.counters["display_ms"] = Median(onDisplay);
  state.counters["bitmap_ms"] = Median(viaBitmap);
  const double copy = Median(copies);
  state.counters["copy_ms"] = copy;
  state.counters["x_copy"] = copy > 0 ? state.counters["display_ms"] / copy : 0;
  state.SetLabel(StyleAt(style).name);
}

// Grouped by size, so each size's bitmaps are made once.
const bool kRegistered = [] {
  for (const Size size : kSizes) {
    const std::string dims = std::to_string(size.width) + "x" + std::to_string(size.height);
    benchmark::RegisterBenchmark(("FullFrameCopy/" + dims).c_str(), FullFrameCopy, size)
        ->Unit(benchmark::kMillisecond);
    for (int style = 0; style < kStyleCount; ++style) {
      if (!StyleAt(style).displayRule) continue;
      char name[64];
      std::snprintf(name, sizeof name, "ShowFrame/%03d/%s", style, dims.c_str());
      benchmark::RegisterBenchmark(name, ShowFrame, style, size)
          ->Unit(benchmark::kMillisecond)
          ->Iterations(30);
    }
    for (int style = 0; style < kStyleCount; ++style) {
      char name[64];
      std::snprintf(name, sizeof name, "StyleFrame/%03d/%s", style, dims.c_str());
      benchmark::RegisterBenchmark(name, StyleFrame, style, size)
          ->Unit(benchmark::kMillisecond)
          ->MinTime(0.2);
    }
  }
  return true;
}();

}  // namespace
}  // namespace morvale
