// Window timers: each (window, id) pair fires every `periodMs` and posts Timer
// (wParam: the id) to the window. A timer has at most one Timer message waiting;
// ticks that fall while one waits are merged into it.
//
// Timers follow the clock in force (platform/clock.h): with the system clock a
// QTimer drives them; under a test's VirtualClock nothing fires by itself, and
// testing::advanceTime() moves the clock to each due tick in turn and delivers it
// through the queue and the hook, as the program's loop would. A timer set before the
// VirtualClock was installed follows it from the first advanceTime() on (its next tick
// a full period after that moment).
#pragma once

#include <cstdint>

#include "platform/types.h"

namespace plat {

// Starts (or restarts with the new period) the timer `id` of `window`. Returns false
// for a window that is no window or a period below 1 ms.
bool setTimer(WindowHandle window, std::uint32_t id, std::uint32_t periodMs);
// Stops it and drops its waiting Timer message. False when there is no such timer.
bool killTimer(WindowHandle window, std::uint32_t id);

}  // namespace plat
