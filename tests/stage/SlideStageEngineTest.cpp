// The slide stage's engine on virtual time: order of events, pacing, manual driving, stopping,
// errors, and the worker thread.
#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <thread>

#include "StageFixture.h"
#include "raster/Raster.h"

namespace morvale {
namespace {

using Engine = testing::StageFixture;

// The stage's stepping is reproduced here: each step is clamped at 100, or at 0 in reverse, and
// the start value itself is not included. For example, start 0 and step 3 give 3, 6, …, 99, 100,
// which is 34 values.
std::vector<int> ProgressSteps(int start, int step, bool reverse) {
  std::vector<int> values;
  for (int p = start; reverse ? p > 0 : p < 100;) {
    p = reverse ? std::max(p - step, 0) : std::min(p + step, 100);
    values.push_back(p);
  }
  return values;
}

// Each case uses a fresh control. Its run opens with the picture's "change" and then "start", and
// its first frame is at Step, with no frame for 0. Step 3 gives 34 frames because 99 is followed
// by a clamped 100.
TEST_F(Engine, ForwardRunOnANewControl) {
  const struct {
    int step;
    std::size_t frames;
  } cases[] = {{4, 25}, {2, 50}, {3, 34}, {100, 1}, {1, 100}};
  for (const auto& c : cases) {
    VirtualEventLoop runLoop;
    FakeWindow runWindow(kWidth, kHeight);
    TSlideStage run(runWindow, runLoop);
    Record(run);
    // Clearing after Record means the expected list begins with the "change" that SetPicture
    // raises.
    events.clear();
    run.SetPicture(Picture::FromBitmap(testing::PatternBitmap(kWidth, kHeight, 7)));
    run.SetStyle(5);
    run.SetStep(c.step);
    run.Execute();

    std::vector<std::string> expected = {"change", "start"};
    const auto steps = ProgressSteps(0, c.step, false);
    // This checks the helper against the table's count before its values are used to build the
    // expected events.
    ASSERT_EQ(steps.size(), c.frames);
    for (int p : steps) Append(expected, Frame(p));
    expected.push_back("complete");
    EXPECT_EQ(events, expected) << "step " << c.step;
    EXPECT_FALSE(run.Busy());
    // Each frame but the last waits until more than Delay ms have passed since it started.
    EXPECT_EQ(runLoop.NowMs(), std::int64_t(c.frames - 1) * 41) << "step " << c.step;
    EXPECT_TRUE(runWindow.Screen() == testing::PatternBitmap(kWidth, kHeight, 7));
  }
}

// The default step of 4 gives 25 frames. With Delay 0, each of the 24 waits still lasts until the
// virtual clock moves by 1 ms, which totals 24.
TEST_F(Engine, DelayZeroWaitsForTheClockToMove) {
  LoadPicture(1);
  stage.SetStyle(60);
  stage.SetDelay(0);
  stage.Execute();
  EXPECT_EQ(loop.NowMs(), 24);
}

TEST_F(Engine, EveryFrameIsOnScreenBeforeTheNextIsRendered) {
  LoadPicture(1);
  stage.SetStyle(118);
  stage.SetStep(10);
  int presentsAtFrame = -1;
  bool ordered = true;
  // Presents must have grown since the previous frame's handler ran, which proves that the frame
  // before was put on screen before this one is rendered.
  stage.OnBeforeNewFrame = [&](TCustomSlideStage&, Bitmap&, Bitmap&) {
    if (presentsAtFrame >= 0 && window.Presents() <= presentsAtFrame) ordered = false;
    presentsAtFrame = window.Presents();
  };
  window.KeepFrames(true);
  stage.Execute();
  EXPECT_TRUE(ordered);
  EXPECT_EQ(window.Frames().size(), 10u);
  EXPECT_TRUE(window.Screen() == testing::PatternBitmap(kWidth, kHeight, 1));
}

// The control has already shown a frame, so this run renders the frame for 0 before "start".
// PaintPending first clears out the first run's invalidations, so invalidationsBefore points at
// this run's first request.
TEST_F(Engine, SecondRunStartsByRenderingTheFrameForZero) {
  LoadPicture(1);
  stage.SetStyle(5);
  stage.SetStep(50);
  stage.Execute();
  LoadPicture(2);
  window.PaintPending();
  const std::size_t invalidationsBefore = window.Invalidations().size();
  stage.Execute();

  std::vector<std::string> expected = Frame(0);
  expected.push_back("start");
  Append(expected, Frame(50));
  Append(expected, Frame(100));
  expected.push_back("complete");
  EXPECT_EQ(events, expected);
  // Going back to 0 invalidates the whole window first.
  EXPECT_EQ(window.Invalidations()[invalidationsBefore], (Rect{0, 0, kWidth, kHeight}));
}

// A reverse run opens with the frame for 100 and steps 25 down to 0. It ends on what was displayed
// before, which here is only the colour.
TEST_F(Engine, ReverseRunEndsOnTheOldImage) {
  stage.SetColor(RGB(5, 6, 7));
  LoadPicture(1);
  stage.SetStyle(60);
  stage.SetStep(25);
  stage.SetReverse(true);
  stage.Execute();

  std::vector<std::string> expected = Frame(100);
  expected.push_back("start");
  for (int p : {75, 50, 25, 0}) Append(expected, Frame(p));
  expected.push_back("complete");
  EXPECT_EQ(events, expected);
  // The display before the run: the control's colour, never painted otherwise.
  EXPECT_TRUE(stage.ScreenBitmap() == testing::SolidBitmap(kWidth, kHeight, RGB(5, 6, 7)));
}

// The first pass (step 1) is on a new control; every later pass starts from the frame for 0. In
// each case the swap reaches 100 in one frame, so no virtual time passes.
TEST_F(Engine, SwapEndsAForwardRunAfterOneStep) {
  for (int step : {1, 4, 50}) {
    LoadPicture(step);
    stage.SetStyle(0);
    stage.SetStep(step);
    stage.Execute();
    // On a new control the first frame is at Step; later runs start with the frame for 0. The
    // swap moves progress to 100 within that frame, and the run is over.
    const std::vector<std::string> expected =
        step == 1 ? std::vector<std::string>{"start", "before 1", "after 100", "progress 100",
                                             "complete"}
                  : std::vector<std::string>{"before 0", "after 100", "progress 100", "start",
                                             "complete"};
    EXPECT_EQ(events, expected) << step;
    EXPECT_TRUE(stage.ScreenBitmap() == testing::PatternBitmap(kWidth, kHeight, step));
    EXPECT_EQ(loop.NowMs(), 0);
  }
}

// In reverse, the swap goes straight to 0 and the run ends inside Execute.
TEST_F(Engine, SwapInReverseEndsAtOnce) {
  LoadPicture(1);
  stage.SetReverse(true);
  stage.Execute();
  EXPECT_FALSE(stage.Busy());
  EXPECT_EQ(stage.Progress(), 0);
  EXPECT_EQ(events.back(), "complete");
}

// When OnCustomDraw is set, the swap is no longer a single jump: it takes the full 25 frames of
// the default step. The test expects the final screen to be the picture, even though the handler
// marks a pixel each frame.
TEST_F(Engine, SwapWithCustomDrawRunsTheWholeWay) {
  LoadPicture(1);
  int draws = 0;
  stage.OnCustomDraw = [&](TCustomSlideStage&, Bitmap& picture, Bitmap& screen) {
    ++draws;
    EXPECT_EQ(&picture == &screen, false);
    Fill(screen, Rect{0, 0, 1, 1}, RGB(1, 1, 1));
  };
  stage.Execute();
  EXPECT_EQ(draws, 25);
  EXPECT_TRUE(stage.ScreenBitmap() == testing::PatternBitmap(kWidth, kHeight, 1));
}

// A style number above the catalogue still steps and reports progress, but raises no before or
// after frame events.
TEST_F(Engine, StyleAboveTheCatalogueRaisesNoFrameEvents) {
  LoadPicture(1);
  stage.SetStyle(200);
  stage.SetStep(50);
  stage.Execute();
  EXPECT_EQ(events, (std::vector<std::string>{"start", "progress 50", "progress 100", "complete"}));
}

TEST_F(Engine, ManualMode) {
  LoadPicture(1);
  stage.SetStyle(60);
  stage.SetManual(true);
  // Only "start" is raised: in manual mode the run stays busy and waits for SetProgress.
  stage.Execute();
  EXPECT_EQ(events, (std::vector<std::string>{"start"}));
  EXPECT_TRUE(stage.Busy());

  stage.Execute();  // ignored while busy
  stage.SetProgress(50);
  stage.SetProgress(50);  // unchanged: nothing
  stage.SetProgress(100);
  stage.SetProgress(180);  // capped at 100: unchanged
  std::vector<std::string> expected = {"start"};
  Append(expected, Frame(50));
  Append(expected, Frame(100));
  EXPECT_EQ(events, expected);
  EXPECT_TRUE(stage.Busy());  // reaching the end by hand does not end the run

  // Stop is what ends a manual run; it raises "complete" and leaves the control idle.
  stage.Stop();
  expected.push_back("complete");
  EXPECT_EQ(events, expected);
  EXPECT_FALSE(stage.Busy());
  stage.Stop();  // idle: nothing
  EXPECT_EQ(events, expected);
}

TEST_F(Engine, SwitchingManualOffResumesTheRun) {
  LoadPicture(1);
  stage.SetStyle(60);
  stage.SetStep(20);
  // Switching to manual at 40, inside the automatic loop, makes Execute return with the run still
  // busy and no "complete".
  stage.OnProgress = [&](TCustomSlideStage& s) {
    events.push_back("progress " + std::to_string(s.Progress()));
    if (s.Progress() == 40 && !s.Manual()) s.SetManual(true);
  };
  stage.Execute();
  EXPECT_TRUE(stage.Busy());
  EXPECT_EQ(stage.Progress(), 40);
  EXPECT_EQ(std::count(events.begin(), events.end(), "complete"), 0);

  stage.SetProgress(60);
  // Resuming from 60 at step 20 renders 80 and 100 before the setter returns; there is exactly one
  // "after 80", so no frame is repeated.
  stage.SetManual(false);  // runs to the end inside the setter
  EXPECT_FALSE(stage.Busy());
  EXPECT_EQ(stage.Progress(), 100);
  EXPECT_EQ(events.back(), "complete");
  EXPECT_EQ(std::count(events.begin(), events.end(), "after 80"), 1);
}

TEST_F(Engine, StopFromAnEventInsideTheLoop) {
  LoadPicture(1);
  stage.SetStyle(5);
  // The first expose is painted beforehand, so the window holds the colour and the partial frame
  // can be told apart from the picture.
  window.Invalidate(Rect{0, 0, kWidth, kHeight});
  window.PaintPending();
  // A click 100 ms into the run: the loop serves it between frames.
  loop.CallAfter(100, [&] {
    events.push_back("click");
    stage.Stop();
    events.push_back("stopped");
  });
  stage.Execute();
  events.push_back("returned");

  std::vector<std::string> expected = {"start"};
  for (int p : {4, 8, 12}) Append(expected, Frame(p));
  // "complete" is raised inside Stop, before the handler goes on; Execute then returns without
  // drawing more frames.
  Append(expected, {"click", "complete", "stopped", "returned"});
  EXPECT_EQ(events, expected);
  EXPECT_FALSE(stage.Busy());
  EXPECT_EQ(stage.Progress(), 12);
  // The partial frame stays on screen.
  EXPECT_FALSE(window.Screen() == testing::PatternBitmap(kWidth, kHeight, 1));
  EXPECT_TRUE(window.Screen() == stage.ScreenBitmap());
}

TEST_F(Engine, StopInsideAFrameHandlerEndsOnce) {
  LoadPicture(1);
  stage.SetStyle(5);
  stage.SetStep(25);
  // Stopping in the last frame's handler must not also raise the "complete" of the natural end, so
  // "complete" is counted once.
  stage.OnAfterNewFrame = [&](TCustomSlideStage& s, Bitmap& picture, Bitmap&) {
    events.push_back("after " + std::to_string(s.Progress()));
    if (s.Progress() == 100) s.Stop();
    picture.Row(0)[0] ^= 0xFF;  // the new image is still there to draw on
  };
  stage.Execute();
  EXPECT_EQ(std::count(events.begin(), events.end(), "complete"), 1);
  EXPECT_FALSE(stage.Busy());
}

struct ErrorCase {
  const char* name;
  // With the default step of 4, both 4 and 40 lie on the run's progress values, so each failAt is
  // actually reached.
  int failAt;  // progress of the failing frame; -1 fails in OnStart
};

TEST_F(Engine, ErrorsEndTheRunAndReachTheCaller) {
  const ErrorCase cases[] = {{"OnStart", -1}, {"first frame", 4}, {"later frame", 40}};
  for (const auto& c : cases) {
    LoadPicture(1);
    stage.SetStyle(5);
    Record(stage);
    if (c.failAt < 0)
      stage.OnStart = [](TCustomSlideStage&) { throw std::runtime_error("boom"); };
    else
      stage.OnAfterNewFrame = [&c](TCustomSlideStage& s, Bitmap&, Bitmap&) {
        if (s.Progress() == c.failAt) throw std::runtime_error("boom");
      };
    // The exception leaves Execute, the control is no longer busy, and "complete" is never raised.
    EXPECT_THROW(stage.Execute(), std::runtime_error) << c.name;
    EXPECT_FALSE(stage.Busy()) << c.name;
    EXPECT_EQ(std::count(events.begin(), events.end(), "complete"), 0) << c.name;

    // The control works again afterwards.
    Record(stage);
    // Step 100 keeps the retry to a single frame. Step 4 is restored afterwards so that the next
    // case's failAt is reached again.
    stage.SetStep(100);
    events.clear();
    stage.Execute();
    EXPECT_EQ(events.back(), "complete") << c.name;
    stage.SetStep(4);
  }
}

// The throw at 8 comes from inside SetManual(false). The run stays busy until Stop ends it.
TEST_F(Engine, ErrorWhileResumingKeepsTheRunBusy) {
  LoadPicture(1);
  stage.SetStyle(5);
  stage.SetManual(true);
  stage.Execute();
  stage.OnProgress = [](TCustomSlideStage& s) {
    if (s.Progress() == 8) throw std::runtime_error("boom");
  };
  EXPECT_THROW(stage.SetManual(false), std::runtime_error);
  EXPECT_TRUE(stage.Busy());
  stage.Stop();
  EXPECT_FALSE(stage.Busy());
}

TEST_F(Engine, ExecuteWithoutPictureDoesNothing) {
  stage.Execute();
  EXPECT_TRUE(events.empty());
  EXPECT_FALSE(stage.Busy());
}

// Destroying a control in the middle of a manual run raises no events, and it clears the window's
// paint handler.
TEST_F(Engine, DestructionDuringARunRaisesNoComplete) {
  auto owned = std::make_unique<TSlideStage>(window, loop);
  Record(*owned);
  owned->SetPicture(Picture::FromBitmap(testing::PatternBitmap(kWidth, kHeight, 1)));
  owned->SetManual(true);
  owned->Execute();
  owned->SetProgress(30);
  events.clear();
  owned.reset();
  EXPECT_TRUE(events.empty());
  EXPECT_FALSE(window.OnPaint);  // the window no longer calls into it
}

TEST_F(Engine, PaintShowsColourBeforeAnyTransition) {
  stage.SetColor(RGB(10, 20, 30));
  window.Invalidate(Rect{0, 0, kWidth, kHeight});
  window.PaintPending();
  EXPECT_TRUE(window.Screen() == testing::SolidBitmap(kWidth, kHeight, RGB(10, 20, 30)));
}

// The first run is driven by hand to 100 and stopped. The next run's frame for 0 must then be the
// old picture.
TEST_F(Engine, NextRunStartsFromWhatWasShown) {
  LoadPicture(1);
  stage.SetStyle(118);
  stage.SetManual(true);
  stage.Execute();
  stage.SetProgress(100);
  stage.Stop();
  LoadPicture(2);
  Bitmap firstFrame;
  stage.OnBeforeNewFrame = [&](TCustomSlideStage&, Bitmap&, Bitmap& screen) {
    firstFrame = screen;
  };
  stage.Execute();  // renders the frame for 0: the old image
  EXPECT_TRUE(firstFrame == testing::PatternBitmap(kWidth, kHeight, 1));
}

TEST_F(Engine, GrownClientShowsColourBeyondTheLastFrame) {
  stage.SetColor(RGB(1, 2, 3));
  LoadPicture(1);
  stage.Execute();
  window.Resize(kWidth + 10, kHeight + 5);
  window.PaintPending();
  const Bitmap& screen = window.Screen();
  // This is the bottom-right pixel of the grown client. Pixels are 3 bytes stored blue, green,
  // red, so they are reversed into RGB here.
  const std::uint8_t* corner = screen.Row(kHeight + 4) + 3 * (kWidth + 9);
  EXPECT_EQ(RGB(corner[2], corner[1], corner[0]), RGB(1, 2, 3));
}

// --- The worker thread ---

// Serves the loop until cond holds; a real-time guard keeps a broken worker from hanging.
template <typename Cond>
bool ServeUntil(VirtualEventLoop& loop, Cond cond) {
  // The 10-second limit is in real time, because the virtual clock does not move on its own.
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!cond()) {
    if (std::chrono::steady_clock::now() > giveUp) return false;
    // Serving the loop is what runs the worker's frames, which are posted to this thread.
    loop.ProcessPendingEvents();
    std::this_thread::yield();
  }
  return true;
}

// Execute returns while the worker runs, but every event arrives on the test thread and in the
// same order as without a worker.
TEST_F(Engine, WorkerRunsEveryFrameOnTheLoopThread) {
  LoadPicture(1);
  stage.SetStyle(60);
  stage.SetThreaded(true);
  stage.SetDelay(0);
  const auto uiThread = std::this_thread::get_id();
  bool allOnUi = true;
  stage.OnProgress = [&](TCustomSlideStage& s) {
    allOnUi = allOnUi && std::this_thread::get_id() == uiThread;
    events.push_back("progress " + std::to_string(s.Progress()));
  };
  stage.Execute();
  EXPECT_TRUE(stage.Busy());  // Execute returns at once
  ASSERT_TRUE(ServeUntil(loop, [&] { return !stage.Busy(); }));

  std::vector<std::string> expected = {"start"};
  for (int p : ProgressSteps(0, 4, false)) Append(expected, Frame(p));
  expected.push_back("complete");
  EXPECT_EQ(events, expected);
  EXPECT_TRUE(allOnUi);
  EXPECT_TRUE(stage.ScreenBitmap() == testing::PatternBitmap(kWidth, kHeight, 1));
}

TEST_F(Engine, StopWaitsForTheWorker) {
  LoadPicture(1);
  stage.SetStyle(60);
  stage.SetThreaded(true);
  // After the first frame (progress 4) the worker waits a minute, so Stop must end that wait and
  // raise "complete" exactly once.
  stage.SetDelay(60000);  // the worker sleeps; Stop must wake it
  stage.Execute();
  ASSERT_TRUE(ServeUntil(loop, [&] { return stage.Progress() == 4; }));
  stage.Stop();
  EXPECT_EQ(events.back(), "complete");
  EXPECT_FALSE(stage.Busy());
  EXPECT_EQ(std::count(events.begin(), events.end(), "complete"), 1);
}

TEST_F(Engine, StopFromTheWorkersOwnFrame) {
  LoadPicture(1);
  stage.SetStyle(60);
  stage.SetThreaded(true);
  stage.SetDelay(0);
  // Stop is called from a frame that the worker drove. The run ends at 20 with a single
  // "complete".
  stage.OnProgress = [&](TCustomSlideStage& s) {
    events.push_back("progress " + std::to_string(s.Progress()));
    if (s.Progress() == 20) s.Stop();
  };
  stage.Execute();
  ASSERT_TRUE(ServeUntil(loop, [&] { return !stage.Busy(); }));
  EXPECT_EQ(stage.Progress(), 20);
  EXPECT_EQ(std::count(events.begin(), events.end(), "complete"), 1);
}

TEST_F(Engine, ManualStopsTheWorkerWithoutEndingTheRun) {
  LoadPicture(1);
  stage.SetStyle(60);
  stage.SetThreaded(true);
  stage.SetDelay(60000);
  stage.Execute();
  ASSERT_TRUE(ServeUntil(loop, [&] { return stage.Progress() == 4; }));
  // Switching to manual stops the worker's pacing but leaves the run busy. The progress set by
  // hand and Delay 0 then let the resumed worker finish quickly.
  stage.SetManual(true);
  EXPECT_TRUE(stage.Busy());
  EXPECT_EQ(std::count(events.begin(), events.end(), "complete"), 0);
  stage.SetProgress(50);
  stage.SetDelay(0);
  stage.SetManual(false);
  ASSERT_TRUE(ServeUntil(loop, [&] { return !stage.Busy(); }));
  EXPECT_EQ(events.back(), "complete");
  EXPECT_EQ(stage.Progress(), 100);
}

TEST_F(Engine, DestroyingDuringAWorkerRun) {
  auto owned = std::make_unique<TSlideStage>(window, loop);
  Record(*owned);
  owned->SetPicture(Picture::FromBitmap(testing::PatternBitmap(kWidth, kHeight, 1)));
  owned->SetStyle(60);
  owned->SetThreaded(true);
  owned->SetDelay(60000);
  owned->Execute();
  ASSERT_TRUE(ServeUntil(loop, [&] { return owned->Progress() == 4; }));
  events.clear();
  owned.reset();
  // Events posted before destruction are served after it, and none of them may reach the handlers.
  loop.ProcessPendingEvents();
  EXPECT_TRUE(events.empty());
}

}  // namespace
}  // namespace morvale
