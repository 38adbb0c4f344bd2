/*
 * Prefers the remembered place to the window's current rectangle while one is set.
 */
#include "panel/window_place.h"

#include "platform/window.h"

WindowPlace windowPlace;

plat::Rect RestoredWindowRect(plat::WindowHandle window) {
    return windowPlace.hiddenRectSet ? windowPlace.hiddenRect : plat::windowRect(window);
}
