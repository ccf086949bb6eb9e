// The virtual-time loop the engine and show tests run on.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "tests/support/VirtualEventLoop.h"

namespace morvale {
namespace {

// The clock starts at 1000 and timers are due at 1010, 1020 (cancelled), 1030 and 1030. After 25
// ms only "a" has run, at 1010. The next 100 ms run "b" and then "c", both at 1030, in the order
// they were created. The clock still ends at the full 1125, not at the last timer.
TEST(VirtualEventLoop, TimersFireInOrderOfDueTimeThenOfCreation) {
  VirtualEventLoop loop(1000);
  std::vector<std::string> order;
  loop.CallAfter(30, [&] { order.push_back("b@" + std::to_string(loop.NowMs())); });
  loop.CallAfter(10, [&] { order.push_back("a@" + std::to_string(loop.NowMs())); });
  loop.CallAfter(30, [&] { order.push_back("c@" + std::to_string(loop.NowMs())); });
  const auto cancelled = loop.CallAfter(20, [&] { order.push_back("cancelled"); });
  loop.Cancel(cancelled);
  loop.Cancel(cancelled);  // harmless twice
  loop.Cancel(12345);      // and for an unknown id
  loop.AdvanceBy(25);
  EXPECT_EQ(loop.NowMs(), 1025);
  loop.AdvanceBy(100);
  EXPECT_EQ(order, (std::vector<std::string>{"a@1010", "b@1030", "c@1030"}));
  EXPECT_EQ(loop.NowMs(), 1125);
  EXPECT_EQ(loop.PendingTimers(), 0u);
}

// The argument is an absolute time on the virtual clock, not a duration. From 50, a timer due at
// 70 (50 + 20) cuts a wait until 500 short at 70.
TEST(VirtualEventLoop, WaitStopsAtTheNextTimerOrTheDeadline) {
  VirtualEventLoop loop;
  loop.WaitForEventOrDeadline(50);
  EXPECT_EQ(loop.NowMs(), 50);
  loop.CallAfter(20, [] {});
  loop.WaitForEventOrDeadline(500);
  EXPECT_EQ(loop.NowMs(), 70);
  loop.WaitForEventOrDeadline(500);  // the timer is due: no time passes
  EXPECT_EQ(loop.NowMs(), 70);
  loop.ProcessPendingEvents();
  loop.Post([] {});
  loop.WaitForEventOrDeadline(500);  // something posted: no time passes
  EXPECT_EQ(loop.NowMs(), 70);
  loop.WaitForEventOrDeadline(10);   // a deadline in the past never turns the clock back
  EXPECT_EQ(loop.NowMs(), 70);
}

// Posted work runs before timers due now, and work that handlers add for the current time is
// served in the same call. That gives 1, 3, 2, 4. The timer due at now + 1 stays pending because
// processing never moves the clock.
TEST(VirtualEventLoop, ProcessingServesWhatHandlersAddForNow) {
  VirtualEventLoop loop;
  std::vector<int> order;
  loop.Post([&] {
    order.push_back(1);
    loop.Post([&] { order.push_back(3); });
    loop.CallAfter(0, [&] { order.push_back(4); });
    loop.CallAfter(1, [&] { order.push_back(5); });
  });
  loop.CallAfter(0, [&] { order.push_back(2); });
  loop.ProcessPendingEvents();
  EXPECT_EQ(order, (std::vector<int>{1, 3, 2, 4}));
}

// An interval of 100 over 350 ms ticks at 100, 200 and 300, which is three ticks. Setting the
// interval to 0 stops the ticks.
TEST(VirtualEventLoop, RepeatingTimerAndIntervalZero) {
  VirtualEventLoop loop;
  Timer timer(loop);
  int ticks = 0;
  timer.OnTimer = [&] { ++ticks; };
  timer.SetInterval(100);
  loop.AdvanceBy(350);
  EXPECT_EQ(ticks, 3);
  timer.SetInterval(0);
  loop.AdvanceBy(1000);
  EXPECT_EQ(ticks, 3);
}

// `ran` is already 1 when the repeating timer starts at 500, so four ticks (510, 520, 530, 540)
// reach 5 and quit at 540.
TEST(VirtualEventLoop, RunEndsOnQuitOrWhenNothingCanHappen) {
  VirtualEventLoop loop;
  int ran = 0;
  loop.CallAfter(500, [&] { ++ran; });
  loop.Run();  // serves the timer, then nothing is left
  EXPECT_EQ(ran, 1);
  EXPECT_EQ(loop.NowMs(), 500);

  Timer forever(loop);
  forever.SetInterval(10);
  forever.OnTimer = [&] {
    if (++ran == 5) loop.Quit();
  };
  loop.Run();
  EXPECT_EQ(ran, 5);
  EXPECT_EQ(loop.NowMs(), 540);
}

// Posting from another thread only queues the work; it runs on this thread once the loop processes
// its events.
TEST(VirtualEventLoop, PostFromAnotherThread) {
  VirtualEventLoop loop;
  int value = 0;
  std::thread([&] { loop.Post([&] { value = 42; }); }).join();
  loop.ProcessPendingEvents();
  EXPECT_EQ(value, 42);
}

}  // namespace
}  // namespace morvale
