// Window classes and windows: top-level windows with a caption, a menu bar and a
// client area of an exact size, and the child controls inside them.
//
// A top-level window is made of a registered class (procedure, icon, cursor,
// background brush, menu). Its size as the program sees it is the client area plus
// the frame of systemMetric(): width = client + borderWidth, height = client +
// captionHeight + borderHeight (+ menuHeight with a menu). Child controls are made of
// the built-in classes of control.h. Children keep their creation order, which is
// the order of nextSibling()/previousSibling().
//
// Every function taking a handle does nothing and returns false / 0 / an empty value
// when the handle names no live window.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/types.h"

namespace plat {

// Style bits of createWindow (combine with |).
namespace style {
// Top-level windows.
constexpr std::uint32_t caption = 1u << 0;      // a caption bar
constexpr std::uint32_t systemMenu = 1u << 1;   // the window menu and the close button
constexpr std::uint32_t minimizeBox = 1u << 2;  // a minimise button
// Every window.
constexpr std::uint32_t visible = 1u << 3;   // shown at once
constexpr std::uint32_t disabled = 1u << 4;  // created disabled
constexpr std::uint32_t child = 1u << 5;     // a control inside `parent`
constexpr std::uint32_t border = 1u << 6;    // a thin frame (edits, list boxes)
constexpr std::uint32_t tabStop = 1u << 7;
constexpr std::uint32_t group = 1u << 8;     // starts a group of radio buttons
constexpr std::uint32_t vScroll = 1u << 9;   // list box: its own vertical scroll bar
// Control styles; each applies to its class only (control.h).
constexpr std::uint32_t textLeft = 0;                  // static: left-aligned (the default)
constexpr std::uint32_t textRight = 1u << 12;          // static: right-aligned
constexpr std::uint32_t textCenter = 1u << 13;         // static: centred
constexpr std::uint32_t staticIcon = 1u << 14;         // static: shows the icon named by its text
constexpr std::uint32_t editAutoHScroll = 1u << 15;    // edit: scrolls horizontally as one types
constexpr std::uint32_t listMultipleSel = 1u << 16;    // list box: a click toggles a line's selection
constexpr std::uint32_t listExtendedSel = 1u << 17;    // list box: click, Shift and Ctrl select ranges
constexpr std::uint32_t listUseTabStops = 1u << 18;    // list box: "\t" aligns to the tab stops
constexpr std::uint32_t listSorted = 1u << 19;         // list box: lines kept in sorted order
constexpr std::uint32_t pushButton = 0;                // button: a push button (the default)
constexpr std::uint32_t defPushButton = 1u << 20;      // button: the default push button
constexpr std::uint32_t autoRadioButton = 1u << 21;    // button: checks itself, unchecks its group
constexpr std::uint32_t autoCheckBox = 1u << 22;       // button: toggles itself
constexpr std::uint32_t groupBox = 1u << 23;           // button: a framed group title
constexpr std::uint32_t scrollVertical = 0;            // scroll bar: vertical (the only kind)
}  // namespace style

// Class style bits of WindowClass::style.
namespace classStyle {
// The class's windows get LButtonDblClk for the second of two quick clicks; without it
// the second click is an LButtonDown like the first.
constexpr std::uint32_t doubleClicks = 1u << 0;
}  // namespace classStyle

struct WindowClass {
    std::string name;          // matched without regard to case
    std::uint32_t style = 0;   // classStyle bits
    WindowProc proc = nullptr;
    IconHandle icon = 0;
    CursorHandle cursor = 0;   // 0: the arrow
    BrushHandle background = 0;  // fills invalid areas on EraseBackground; 0: white
    std::string menuName;      // menu template (resource.h) every window of the class gets; empty: none
};

// Registers `wc`. Returns false when the name is empty, the procedure null, or a class
// of that name exists.
bool registerClass(const WindowClass& wc);
bool unregisterClass(const std::string& name);

// Creates a window.
// - Top-level (`parent` 0 or `style::child` not set; `parent` then is the owner):
//   `className` is a registered class; x, y, width, height are the outer rectangle
//   in screen pixels (see systemMetric()); `menu` is a menu handle, or 0 for the
//   class menu. The procedure gets Create (lParam: `param`) before createWindow
//   returns; a Create result of -1 destroys the window and createWindow returns 0.
// - Child control (`style::child` and a parent): `className` is a built-in class of
//   control.h; x, y, width, height are in the parent's client coordinates; `id` is the
//   control id its notifications carry. Its font is the parent's default.
// Returns the new window's handle, or 0 (unknown class, bad parent, size below 0).
WindowHandle createWindow(const std::string& className, const std::string& text, std::uint32_t style,
                          std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                          WindowHandle parent, std::uint16_t id = 0, MenuHandle menu = 0, LParam param = 0);

// Sends Destroy to the window, then destroys its children (last created first)
// and frees its handle. Destroying the window holding the focus leaves no focus.
// Returns false for a handle that is no window.
bool destroyWindow(WindowHandle window);

bool isWindow(WindowHandle window);

// How showWindow shows a window.
enum class Show : std::uint8_t { hide, normal, minimized, restore };
// Returns whether the window was visible before.
bool showWindow(WindowHandle window, Show how);
bool isVisible(WindowHandle window);   // shown, and every parent shown
bool isMinimized(WindowHandle window);  // a top-level window shown as an icon

// Paints the window at once when part of it is invalid (sends Paint to its procedure).
void updateWindow(WindowHandle window);

// Moves and sizes: a top-level window by its outer rectangle in screen pixels, a
// control in its parent's client coordinates. `repaint` updates it at once.
bool moveWindow(WindowHandle window, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                bool repaint = true);
// Keeps a top-level window above all others (or no longer), without moving, sizing
// or showing it.
bool setTopmost(WindowHandle window, bool topmost);
bool isTopmost(WindowHandle window);

// The outer rectangle in screen pixels (for a control: its screen position and size).
Rect windowRect(WindowHandle window);
// The client rectangle: left = top = 0, right = width, bottom = height.
Rect clientRect(WindowHandle window);
// Screen to client coordinates of `window`, and back.
Point screenToClient(WindowHandle window, Point screen);
Point clientToScreen(WindowHandle window, Point client);

// The caption of a top-level window; the text of a control.
bool setWindowText(WindowHandle window, const std::string& text);
// Texts are bytes in the code page of platform/text/codepage.h (Windows-1252 where it
// holds the text, else UTF-8).
std::string windowText(WindowHandle window);
// Copies at most size - 1 bytes (whole characters) and a terminator into `buffer`;
// returns the bytes copied.
std::size_t windowText(WindowHandle window, char* buffer, std::size_t size);

// Enabling. Returns whether the window was disabled before.
bool enableWindow(WindowHandle window, bool enable);
bool isEnabled(WindowHandle window);

// Focus. setFocus returns the window that had the focus (0 for none); setFocus(0)
// takes the focus away from our windows.
WindowHandle setFocus(WindowHandle window);
WindowHandle focusWindow();
// Activation: brings the top-level window that holds `window` to the front; returns
// the previously active top-level window.
WindowHandle setActiveWindow(WindowHandle window);
WindowHandle activeWindow();

// Relations.
WindowHandle parentWindow(WindowHandle window);  // 0 for top-level windows
WindowHandle topLevelOf(WindowHandle window);     // the top-level window or dialog holding it
bool isChild(WindowHandle parent, WindowHandle window);  // `window` is a descendant of `parent`
WindowHandle nextSibling(WindowHandle window);      // in creation order; 0 after the last
WindowHandle previousSibling(WindowHandle window);  // 0 before the first
WindowHandle firstChild(WindowHandle window);
WindowHandle dialogItem(WindowHandle parent, std::uint16_t id);  // the first child with `id`, or 0
std::uint16_t controlId(WindowHandle window);
// Text of the dialog item `id` (0 when there is none).
bool setDialogItemText(WindowHandle parent, std::uint16_t id, const std::string& text);
std::string dialogItemText(WindowHandle parent, std::uint16_t id);

// System metrics in pixels.
enum class Metric : std::uint8_t { borderWidth, borderHeight, captionHeight, menuHeight, screenWidth, screenHeight };
std::int32_t systemMetric(Metric metric);

// The screens' rectangles in screen coordinates, the primary screen's first (empty when
// there is no screen).
std::vector<Rect> screenRects();

}  // namespace plat
