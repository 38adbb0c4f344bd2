/*
 * Hands out the clock in force through an atomic pointer, where null stands for the system clock,
 * so threads may read it while another sets it.
 */
#include "platform/clock.h"

#include <atomic>
#include <chrono>
#include <ctime>

namespace plat {
namespace {

class SystemClock final : public Clock {
public:
    // steady_clock is monotonic, so setting the computer's time does not disturb it.
    std::int64_t nowMs() const override {
        using namespace std::chrono;
        return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    }
    std::int64_t calendarSeconds() const override { return std::int64_t(std::time(nullptr)); }
};

SystemClock systemClock;
std::atomic<Clock*> installed{nullptr};

}  // namespace

Clock& currentClock() {
    Clock* clock = installed.load();
    return clock ? *clock : systemClock;
}
void setCurrentClock(Clock* clock) { installed.store(clock); }
bool systemClockInForce() { return installed.load() == nullptr; }

}  // namespace plat
