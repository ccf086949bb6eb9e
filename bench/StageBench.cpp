// The slide stage's own cost of a run at 1920x1080: every frame rendered by the stage and painted
// into a window that keeps its pixels (the tests' fake window copies what is presented, as the
// X presenter converts it), with the buffer of what the window shows kept up to date. The time
// is a whole run (Execute, then progress 4 to 100 in steps of 4, by hand), measured in
// processor time; frames_per_run says how many frames that is.
//
//   ./run bench --benchmark_filter='StageRun/'
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "stage/SlideStage.h"
#include "stage/StyleCatalogue.h"
#include "support/FakeWindow.h"
#include "support/PixelMasks.h"
#include "tests/support/VirtualEventLoop.h"

namespace morvale {
namespace {

constexpr int kWidth = 1920, kHeight = 1080, kRunStep = 4;

void StageRun(benchmark::State& state, int style) {
  VirtualEventLoop loop;
  FakeWindow window(kWidth, kHeight);
  TSlideStage stage(window, loop);
  stage.SetStyle(TShowStyle(style));
  stage.SetManual(true);
  const Picture pictures[] = {Picture::FromBitmap(testing::PatternBitmap(kWidth, kHeight, 1)),
                              Picture::FromBitmap(testing::PatternBitmap(kWidth, kHeight, 2))};
  window.Invalidate(Rect{0, 0, kWidth, kHeight});
  window.Update();
  int run = 0, frames = 0;
  for (auto _ : state) {
    stage.SetPicture(pictures[run++ % 2]);
    stage.Execute();
    for (int progress = kRunStep; progress <= 100; progress += kRunStep, ++frames)
      stage.SetProgress(progress);
    stage.Stop();
    benchmark::DoNotOptimize(window.Screen().Row(0));
  }
  state.counters["frames_per_run"] = double(frames) / double(run);
  state.SetLabel(StyleAt(style).name);
}

const bool kRegistered = [] {
  for (int style : {0, 1, 60, 78, 84, 119}) {
    char name[64];
    std::snprintf(name, sizeof name, "StageRun/%03d/%dx%d", style, kWidth, kHeight);
    benchmark::RegisterBenchmark(name, StageRun, style)->Unit(benchmark::kMillisecond)->MinTime(0.5);
  }
  return true;
}();

}  // namespace
}  // namespace morvale
