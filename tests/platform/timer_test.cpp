/*
 * Drives window timers from a virtual clock, so that ticks arrive at exact times without waiting.
 * Moving the clock forward delivers the ticks that fall due on the way, and the fixture's
 * recording procedure logs them for comparison. The tests also cover ticks inside a nested modal
 * loop, a change of clock under a running timer, and ticks still queued when another falls due or
 * the timer is killed.
 */
#include <QTimer>

#include "platform/timer.h"
#include "platform/window_internal.h"
#include "tests/platform/window_fixture.h"

namespace plat::test {
namespace {

// Installs its own clock, starting at 5000 ms, after the base set-up. The base TearDown uninstalls
// it before this object, and the clock in it, is destroyed.
class TimerTest : public PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        setCurrentClock(&clock);
    }
    // Pairs each timer number with the message's lParam. That value is a time only if the test's
    // handler has written the clock into the log entry.
    std::vector<std::pair<std::uint32_t, std::int64_t>> ticks() {
        std::vector<std::pair<std::uint32_t, std::int64_t>> out;
        for (const Seen& s : seenOf(msg::Timer)) out.emplace_back(std::uint32_t(s.wParam), s.lParam);
        return out;
    }
    VirtualClock clock{5000};
};

TEST_F(TimerTest, VirtualClockDeliversEachDueTickInTimeOrder) {
    const WindowHandle w = makeWindow();
    testing::pumpMessages();
    handler() = [&](WindowHandle h, std::uint32_t m, WParam wp, LParam lp) -> LResult {
        // The recording procedure logs a message before it calls the handler, so the last entry is
        // this very tick and can be stamped with the current time.
        if (m == msg::Timer) seen().back().lParam = LParam(clock.nowMs());
        return defWindowProc(h, m, wp, lp);
    };
    ASSERT_TRUE(setTimer(w, 1, 1000));
    ASSERT_TRUE(setTimer(w, 2, 1500));
    EXPECT_FALSE(setTimer(w, 3, 0));
    EXPECT_FALSE(setTimer(12345, 1, 10));
    testing::advanceTime(999);
    EXPECT_TRUE(ticks().empty());
    // Goes from 5999 to 8000. Timer 1 is due at 6000, 7000 and 8000, timer 2 at 6500 and 8000; at
    // the shared 8000 timer 1 comes first.
    testing::advanceTime(2001);
    using Tick = std::pair<std::uint32_t, std::int64_t>;
    EXPECT_EQ(ticks(), (std::vector<Tick>{{1, 6000}, {2, 6500}, {1, 7000}, {1, 8000}, {2, 8000}}));
    EXPECT_EQ(clock.nowMs(), 8000);
    seen().clear();
    ASSERT_TRUE(killTimer(w, 2));
    EXPECT_FALSE(killTimer(w, 2));
    testing::advanceTime(1000);
    EXPECT_EQ(ticks(), (std::vector<Tick>{{1, 9000}}));
}

LResult countingHook(std::int16_t, WParam, Message* m);
int hookedTimers = 0;
LResult countingHook(std::int16_t code, WParam, Message* m) {
    if (code >= 0 && m->id == msg::Timer) ++hookedTimers;
    return 0;
}

TEST_F(TimerTest, TicksGoThroughTheHookAndKeepComingInsideAModalLoop) {
    const WindowHandle w = makeWindow();
    testing::pumpMessages();
    hookedTimers = 0;
    const HookHandle hook = setMessageHook(countingHook);
    int depth = 0;
    std::vector<int> depthAtTick;
    handler() = [&](WindowHandle h, std::uint32_t m, WParam wp, LParam lp) -> LResult {
        if (m != msg::Timer) return defWindowProc(h, m, wp, lp);
        depthAtTick.push_back(depth);
        // Only the first tick opens the loop; later ones would otherwise nest again. The first
        // comes at 6000, and the 2000 ms passed inside the loop bring those at 7000 and 8000,
        // which makes three and ends it.
        if (depthAtTick.size() == 1) {
            // A message box opened by the first tick: the clock goes on meanwhile.
            ++depth;
            // Queued beforehand because runModalLoop does not return until its condition holds;
            // the loop itself has to run this call.
            QTimer::singleShot(0, [] { testing::advanceTime(2000); });
            internal::runModalLoop([&] { return depthAtTick.size() >= 3; });
            --depth;
        }
        return 0;
    };
    setTimer(w, 1, 1000);
    testing::advanceTime(1000);
    EXPECT_EQ(depthAtTick, (std::vector<int>{0, 1, 1}));
    EXPECT_EQ(hookedTimers, 3);
    removeMessageHook(hook);
}

TEST_F(TimerTest, TimerSetUnderTheSystemClockFollowsTheVirtualOne) {
    setCurrentClock(nullptr);
    const WindowHandle w = makeWindow();
    testing::pumpMessages();
    ASSERT_TRUE(setTimer(w, 1, 1000));
    setCurrentClock(&clock);
    // With a period of 1000, 2500 ms hold two full periods, so two ticks are expected.
    testing::advanceTime(2500);
    EXPECT_EQ(ticks().size(), 2u);
}

TEST_F(TimerTest, WaitingTickIsMergedAndDroppedWhenKilled) {
    const WindowHandle w = makeWindow();
    testing::pumpMessages();
    ASSERT_TRUE(setTimer(w, 1, 100));
    postMessage(w, msg::Timer, 1, 0);  // a tick still waiting when the next falls due
    testing::advanceTime(100);
    EXPECT_EQ(ticks().size(), 1u);
    seen().clear();
    postMessage(w, msg::Timer, 1, 0);
    ASSERT_TRUE(killTimer(w, 1));
    // Killing the timer also removes its tick that was already in the queue.
    EXPECT_EQ(queuedMessageCount(), 0u);
    ASSERT_TRUE(setTimer(w, 1, 100));
    destroyWindow(w);
    testing::advanceTime(1000);
    EXPECT_TRUE(ticks().empty()) << "a destroyed window's timers stop";
}

}  // namespace
}  // namespace plat::test
