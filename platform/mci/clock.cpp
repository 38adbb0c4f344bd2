/*
 * Hands out one process-wide clock, the built-in system clock unless another was installed.
 */
#include "platform/mci/clock.h"

#include <chrono>
#include <ctime>

namespace plat {
namespace {

class SystemClock final : public Clock {
public:
    std::int64_t nowMs() const override {
        using namespace std::chrono;
        return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    }
    std::int64_t calendarSeconds() const override { return std::int64_t(std::time(nullptr)); }
};

SystemClock systemClock;
Clock* installed = nullptr;

}  // namespace

Clock& currentClock() { return installed ? *installed : systemClock; }
// The pointer is not owned: the clock must outlive its installation, and null restores the system
// clock.
void setCurrentClock(Clock* clock) { installed = clock; }

}  // namespace plat
