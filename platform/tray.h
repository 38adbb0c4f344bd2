// The desktop's system tray (notification area): an icon a window leaves there while it
// is hidden from the taskbar and the screen, with a tooltip and a menu.
//
// The icon is a StatusNotifierItem where the desktop runs a host for them (through the
// session bus), or an icon of the X tray (XEmbed). A click on the icon posts the window
// the program's callback message; choosing an item of its menu posts Command with the
// item's id, as the window's menu bar does, so the same procedures run.
#pragma once

#include <cstdint>
#include <string>

#include "platform/types.h"

namespace plat {

// What the callback message of a tray icon carries in lParam.
namespace trayEvent {
constexpr LParam click = 1;  // the icon was clicked (or double-clicked)
}  // namespace trayEvent

// True when the desktop shows tray icons (under a test's stand-in tray too).
bool trayAvailable();

// Puts an icon for `window` into the tray, or updates the one it has: `icon`, `tip` as
// its tooltip (bytes in the code page of stored texts), the items of `menu` (a popup of
// menu.h, read now; 0 for no menu). A click posts `callbackMessage` to the window with
// wParam 0 and lParam trayEvent::click. Returns false when there is no tray or no
// such window.
bool addTrayIcon(WindowHandle window, IconHandle icon, const std::string& tip, MenuHandle menu,
                 std::uint32_t callbackMessage);
// Changes the tooltip of the window's tray icon; false when it has none.
bool setTrayIconTip(WindowHandle window, const std::string& tip);
// Takes the window's icon out of the tray (also done when the window is destroyed).
// Returns whether it had one.
bool removeTrayIcon(WindowHandle window);
bool hasTrayIcon(WindowHandle window);

}  // namespace plat
