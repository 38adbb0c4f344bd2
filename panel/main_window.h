// The main window: its procedure, its child controls (the title area), paging of the
// track titles, the small window, always-on-top and the minimised caption.
#pragma once

#include <cstdint>
#include <string>

#include "panel/title_area.h"
#include "platform/types.h"

constexpr std::int32_t clientWidth = 600;
constexpr std::int32_t clientHeight = 378;
constexpr std::int32_t panelHeight = 200;

struct MainWindowState {
    std::int16_t fullSize = 1;   // 0 while folded to the panel
    std::int16_t foldHeight = 0;
    plat::FontHandle normalFont = 0;
    plat::FontHandle boldFont = 0;
    plat::BrushHandle redBrush = 0;
    plat::BitmapHandle panelBitmap = 0;
};

extern MainWindowState mainWindow;

// What the icon in the desktop's tray sends the window (lParam: plat::trayEvent).
constexpr std::uint32_t trayIconMessage = plat::msg::User + 1;

// "CDAudioWClass"
inline constexpr const char* mainWindowClass = "CDAudioWClass";

plat::LResult MAINWNDPROC(plat::WindowHandle window, std::uint32_t message, plat::WParam wParam, plat::LParam lParam);

// The caption of the minimised window, by ShowIconic; while the window is hidden in the
// desktop's tray, the tooltip of its icon there.
void UpdateIconCaption();

// Folds the window to its panel, or unfolds it.
void ToggleSmallWindow();

// Moves the window onto the primary screen when it lies wholly outside every screen
// (a place saved on a screen that is gone, or an off-screen place saved by an older
// version that hid the window by moving it off screen).
void KeepWindowOnScreen();

// What File > Rip disc... runs (the rip's dialog, wired by the program's start); none:
// the item does nothing.
void setRipDiscCommand(void (*command)());

// Puts the window above all others, or back among them, by on_top.
void ApplyOnTop();

// The page scroll bar's range for the registered disc (disabled for 10 tracks or fewer).
void setPageScrollRange();

// Empties fields 200 … 209, 100 and 101 and disables the page scroll bar.
void emptyTitleFields();

