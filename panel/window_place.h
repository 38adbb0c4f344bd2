// Where the main window lies as the user placed it, kept apart from the window's
// procedure so that the settings file can save it. Only the platform is below it.
#pragma once

#include "platform/types.h"

struct WindowPlace {
    plat::Rect hiddenRect;       // where the minimised window was before it was hidden in the tray
    bool hiddenRectSet = false;  // hiddenRect holds a place (a window at x = 0 is a place too)
};

extern WindowPlace windowPlace;

// The screen rectangle of `window` as the user placed it: while it is hidden in the
// tray (minimised with hide set), the place it comes back to.
plat::Rect RestoredWindowRect(plat::WindowHandle window);
