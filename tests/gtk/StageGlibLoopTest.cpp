// The GLib event loop the program runs on: timers, cancelling, posting from other threads and
// waiting for a deadline. Real time, in tens of milliseconds.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "backends/gtk/GlibEventLoop.h"

namespace morvale {
namespace {

TEST(GlibEventLoop, TimersInOrderAndCancel) {
  GlibEventLoop loop;
  std::vector<int> order;
  loop.CallAfter(30, [&] { order.push_back(3); loop.Quit(); });
  loop.CallAfter(10, [&] { order.push_back(1); });
  const auto cancelled = loop.CallAfter(20, [&] { order.push_back(2); });
  loop.Cancel(cancelled);
  loop.Cancel(cancelled);
  const std::int64_t start = loop.NowMs();
  loop.Run();
  EXPECT_EQ(order, (std::vector<int>{1, 3}));
  EXPECT_GE(loop.NowMs() - start, 29);
}

TEST(GlibEventLoop, WaitEndsAtTheDeadlineOrAtAPost) {
  GlibEventLoop loop;
  loop.ProcessPendingEvents();
  std::int64_t start = loop.NowMs();
  loop.WaitForEventOrDeadline(start + 40);
  EXPECT_GE(loop.NowMs() - start, 39);

  bool ran = false;
  start = loop.NowMs();
  std::thread poster([&] { loop.Post([&] { ran = true; }); });
  while (!ran && loop.NowMs() - start < 2000) loop.WaitForEventOrDeadline(start + 2000);
  poster.join();
  EXPECT_TRUE(ran);
  EXPECT_LT(loop.NowMs() - start, 1000);
}

TEST(GlibEventLoop, RepeatingTimer) {
  GlibEventLoop loop;
  Timer timer(loop);
  int ticks = 0;
  timer.OnTimer = [&] {
    if (++ticks == 3) loop.Quit();
  };
  timer.SetInterval(5);
  loop.Run();
  EXPECT_EQ(ticks, 3);
}

TEST(GlibEventLoop, QuitBeforeRunEndsTheNextRun) {
  GlibEventLoop loop;
  loop.Quit();
  loop.Run();  // returns at once
  SUCCEED();
}

}  // namespace
}  // namespace morvale
