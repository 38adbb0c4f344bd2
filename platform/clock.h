// The one clock that timers and the drives follow: real time when the program runs,
// a virtual clock that tests set and advance by hand.
#pragma once

#include <atomic>
#include <cstdint>

namespace plat {

class Clock {
public:
    virtual ~Clock() = default;
    // Milliseconds since an arbitrary start; never goes backwards.
    virtual std::int64_t nowMs() const = 0;
    // Seconds of the calendar clock (the shuffle's seed).
    virtual std::int64_t calendarSeconds() const = 0;
};

// The clock in force: the system clock unless a test installed another.
Clock& currentClock();
// Installs `clock` (nullptr restores the system clock). The caller keeps ownership.
void setCurrentClock(Clock* clock);
// True unless a test's clock is installed: waits may then sleep as long as they need.
bool systemClockInForce();

class VirtualClock final : public Clock {
public:
    explicit VirtualClock(std::int64_t startMs = 0, std::int64_t calendarStart = 1'000'000'000)
        : nowMs_(startMs), calendarStart_(calendarStart), startMs_(startMs) {}
    std::int64_t nowMs() const override { return nowMs_.load(); }
    std::int64_t calendarSeconds() const override { return calendarStart_ + (nowMs_.load() - startMs_) / 1000; }
    // REQUIRES: ms >= 0. Timers due meanwhile are delivered by the platform's own
    // test helper, which advances this clock step by step.
    // Safe against readers on other threads (a playback worker keeping time).
    void advance(std::int64_t ms) { nowMs_.fetch_add(ms); }

private:
    std::atomic<std::int64_t> nowMs_;
    std::int64_t calendarStart_;
    std::int64_t startMs_;
};

}  // namespace plat
