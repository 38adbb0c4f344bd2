#include "platform/timer.h"

#include <QTimer>

#include <algorithm>
#include <list>

#include "platform/core_state.h"
#include "platform/clock.h"
#include "platform/message.h"

namespace plat {
namespace internal {
namespace {

struct TimerRecord {
    WindowHandle window = 0;
    std::uint32_t id = 0;
    std::uint32_t period = 0;
    std::int64_t due = 0;       // virtual timers: when the next tick falls
    std::uint64_t order = 0;    // ties between equal due times go by the order of setting
    std::unique_ptr<QTimer> qt;  // real timers
};

std::list<TimerRecord>& timers() {
    // Kept for the whole process: the exit-time shutdown still uses it.
    static auto* table = new std::list<TimerRecord>();
    return *table;
}

std::uint64_t nextOrder = 0;

void postTick(WindowHandle window, std::uint32_t id) {
    if (!timerMessageWaiting(window, id)) postMessage(window, msg::Timer, id, 0);
}

VirtualClock* virtualClock() { return dynamic_cast<VirtualClock*>(&currentClock()); }

}  // namespace

void killTimersOf(WindowHandle window) {
    timers().remove_if([&](const TimerRecord& t) { return t.window == window; });
}

void resetTimers() { timers().clear(); }

// The earliest virtual tick due at or before `limit`, or null.
static TimerRecord* nextDue(std::int64_t limit) {
    TimerRecord* best = nullptr;
    for (TimerRecord& t : timers()) {
        if (t.qt || t.due > limit) continue;
        if (!best || t.due < best->due || (t.due == best->due && t.order < best->order)) best = &t;
    }
    return best;
}

}  // namespace internal

using namespace internal;

bool setTimer(WindowHandle window, std::uint32_t id, std::uint32_t periodMs) {
    if (!findWindow(window) || periodMs < 1) return false;
    killTimer(window, id);
    TimerRecord record;
    record.window = window;
    record.id = id;
    record.period = periodMs;
    record.order = ++nextOrder;
    if (virtualClock()) {
        record.due = currentClock().nowMs() + periodMs;
    } else {
        ensureApplication();
        record.qt = std::make_unique<QTimer>();
        record.qt->setInterval(int(std::min<std::uint32_t>(periodMs, 0x7FFFFFFF)));
        QObject::connect(record.qt.get(), &QTimer::timeout, [window, id] { postTick(window, id); });
        record.qt->start();
    }
    timers().push_back(std::move(record));
    return true;
}

bool killTimer(WindowHandle window, std::uint32_t id) {
    auto& table = timers();
    auto it = std::find_if(table.begin(), table.end(), [&](const TimerRecord& t) { return t.window == window && t.id == id; });
    if (it == table.end()) return false;
    table.erase(it);
    dropTimerMessage(window, id);
    return true;
}

namespace testing {

void advanceTime(std::int64_t ms) {
    VirtualClock* clock = virtualClock();
    if (!clock || ms < 0) return;
    // Timers set while the system clock was in force follow the virtual clock from now on.
    for (TimerRecord& t : timers()) {
        if (!t.qt) continue;
        t.qt.reset();
        t.due = clock->nowMs() + t.period;
    }
    const std::int64_t target = clock->nowMs() + ms;
    while (TimerRecord* tick = nextDue(target)) {
        if (tick->due > clock->nowMs()) clock->advance(tick->due - clock->nowMs());
        tick->due += tick->period;
        postTick(tick->window, tick->id);
        pumpMessages();
    }
    if (target > clock->nowMs()) clock->advance(target - clock->nowMs());
}

}  // namespace testing
}  // namespace plat
