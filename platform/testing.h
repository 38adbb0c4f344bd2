// Test affordances of the platform layer: reading what windows show, and acting on
// them as a user would (through Qt events, so the program's real paths run).
// Nothing here includes Qt; testing_qt.h adds the backing image as a QImage.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/types.h"

namespace plat::testing {

// Destroys every window, empties the queue, removes the hook and the timers,
// restores the cursor, forgets classes and resources and shows texts in English: a
// fresh platform.
void resetPlatform();

// Lets Qt deliver what is pending (input, paint and show events) without running the
// program's loop.
void processQtEvents();
// Runs the program's loop (fetch, hook, translate, dispatch) until the queue is
// empty or Quit is next (Quit stays queued). Returns the messages dispatched.
std::size_t pumpMessages();

// Under the VirtualClock in force: advances it by `ms`, step by step to each timer
// due meanwhile (in time order; timers of equal time in the order they were set),
// posting the Timer message and pumping the loop at each step. REQUIRES: a
// VirtualClock installed with setCurrentClock().
void advanceTime(std::int64_t ms);

// The backing image of a top-level window: its size and one pixel (0 outside), in
// pixels; with more than one device pixel per pixel, the device pixel at the pixel's
// top left.
std::int32_t backingWidth(WindowHandle window);
std::int32_t backingHeight(WindowHandle window);
Color backingPixel(WindowHandle window, std::int32_t x, std::int32_t y);
// A screenshot of what a window shows, its child controls drawn over its client area
// (a top-level window: its client area; a dialog or message box: the whole of it), as
// client coordinates; one pixel (0 outside), or the whole saved as a PNG file.
Color shownPixel(WindowHandle window, std::int32_t x, std::int32_t y);
bool saveScreenshot(WindowHandle window, const std::string& pngPath);
// The screenshot's colours with the number of pixels of each, the commonest first.
struct ColourCount {
    Color colour = 0;
    std::int32_t pixels = 0;
};
std::vector<ColourCount> shownColours(WindowHandle window);
// Within `area` of the screenshot, the bounds of what differs from the area's top-left
// pixel (its ground): where text or lines were drawn. Empty when nothing was.
Rect shownInk(WindowHandle window, const Rect& area);
// The pixels of a bitmap (0 outside).
Color bitmapPixel(BitmapHandle bitmap, std::int32_t x, std::int32_t y);

// Redraws a control at once (its parent gets CtlColor); what it was drawn with:
struct DrawnColors {
    bool drawn = false;  // it was drawn at least once
    Color text = 0;
    Color background = 0;  // of the text
    Color brush = 0;       // of the control's background
    bool brushGiven = false;  // the parent returned a brush
};
void redrawControl(WindowHandle control);
DrawnColors lastDrawnColors(WindowHandle control);

// A stand-in for the desktop's tray, on a platform that has none (offscreen): with it,
// trayAvailable() is true and a window's tray icon is kept here, to be read and clicked.
// Switching it on or off takes every icon out of the tray.
void setStandInTray(bool present);
struct TrayIconShown {
    bool shown = false;
    std::string tip;
    std::vector<std::string> items;  // the menu's items, separators left out
};
TrayIconShown trayIconOf(WindowHandle window);
// A click on the window's tray icon (its callback message is handled before it returns).
void clickTrayIcon(WindowHandle window);
// Chooses the item `commandId` of the icon's menu (the Command is handled before it
// returns). False when the icon or the item is not there, or the item is greyed.
bool chooseTrayMenuItem(WindowHandle window, std::uint16_t commandId);

// User actions. Positions are client coordinates of `window`.
void click(WindowHandle window, std::int32_t x, std::int32_t y);
void doubleClick(WindowHandle window, std::int32_t x, std::int32_t y);
// Presses (and releases) a key on the window with the focus (or `window` when not 0);
// `text` is what the key types ("" for none), in stored form or UTF-8.
void pressKey(WParam virtualKey, bool shift = false, bool ctrl = false, const std::string& text = "",
              WindowHandle window = 0);
// Types each character of `text` (in stored form or UTF-8) as a key press.
void typeText(const std::string& text, WindowHandle window = 0);
// Opens the menu bar's popup holding `commandId` (InitMenu and InitMenuPopup) and
// chooses the item. Returns false when the item is not there or cannot be chosen.
bool chooseMenuItem(WindowHandle window, std::uint16_t commandId);
// Opens popup `position` of the bar (the program gets InitMenu, InitMenuPopup) and
// closes it again.
bool openMenuPopup(WindowHandle window, std::int32_t position);
// Where an item of a popup shows: its column and row (counting from 0), false when
// it is not shown. The popup is laid out as when it opens.
bool menuItemCell(MenuHandle popup, std::int32_t position, std::int32_t* column, std::int32_t* row);
// What the menu bar shows for popup `position`: enabled?
bool menuBarItemEnabled(WindowHandle window, std::int32_t position);
// The item of the bar at the right edge: its position, or -1.
std::int32_t menuBarRightAlignedItem(WindowHandle window);
// Asks the window manager to close the window (the close button).
void requestClose(WindowHandle window);
// Minimises and restores as the user would.
void minimizeWindow(WindowHandle window);
void restoreWindow(WindowHandle window);
// Drags the scroll bar's thumb to `pos` and releases it.
void dragScrollThumb(WindowHandle scrollBar, std::int32_t pos);
// The scroll bar's own actions: lineUp, lineDown, pageUp, pageDown, top, bottom.
void scrollAction(WindowHandle scrollBar, std::uint16_t code);

// The Qt widget has the focus / is shown / has this text (what the user sees).
bool hasQtFocus(WindowHandle window);
std::string shownText(WindowHandle window);

}  // namespace plat::testing
