// The platform layer's basic vocabulary: handles, messages and procedure types.
//
// Handles are small opaque numbers (0 = none). A message is a number with two
// parameters. Window procedures get every message sent or dispatched to their window;
// dialog procedures return true when they handled a message.
#pragma once

#include <cstdint>

namespace plat {

using Handle = std::uint32_t;          // 0 means none
using WindowHandle = Handle;           // top-level windows, child controls and dialogs
using MenuHandle = Handle;
using BitmapHandle = Handle;
using BrushHandle = Handle;
using PenHandle = Handle;
using FontHandle = Handle;
using DcHandle = Handle;               // a device context
using IconHandle = Handle;
using CursorHandle = Handle;
using AcceleratorHandle = Handle;
using HookHandle = Handle;
using InstanceHandle = Handle;

using WParam = std::uintptr_t;
using LParam = std::intptr_t;
using LResult = std::intptr_t;

using WindowProc = LResult (*)(WindowHandle window, std::uint32_t message, WParam wParam, LParam lParam);
// A dialog procedure returns non-zero when it handled the message; for CtlColor it
// returns the brush to paint with (0: the default colours).
using DialogProc = LResult (*)(WindowHandle dialog, std::uint32_t message, WParam wParam, LParam lParam);

struct Point {
    std::int32_t x = 0;
    std::int32_t y = 0;
};

struct Rect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
    std::int32_t width() const { return right - left; }
    std::int32_t height() const { return bottom - top; }
};

struct Message {
    WindowHandle window = 0;
    std::uint32_t id = 0;
    WParam wParam = 0;
    LParam lParam = 0;
    std::uint32_t time = 0;  // milliseconds of the platform clock when it was queued
    Point point;             // cursor position in screen coordinates when it was queued
};

// Called for every message the program's loop fetches, before it is translated and
// dispatched. `code` is negative when the hook must only pass the message on.
using MessageHookProc = LResult (*)(std::int16_t code, WParam wParam, Message* message);

// 0x00RRGGBB
using Color = std::uint32_t;
constexpr Color rgb(int r, int g, int b) {
    return (Color(r & 0xFF) << 16) | (Color(g & 0xFF) << 8) | Color(b & 0xFF);
}

// KeyDown's lParam: the character the key types (0 for none) in bits 0..20, Shift
// down in bit 24, Ctrl down in bit 25.
constexpr LParam keyData(std::uint32_t typed, bool shift, bool ctrl) {
    return LParam((typed & 0x1FFFFF) | (shift ? 1u << 24 : 0u) | (ctrl ? 1u << 25 : 0u));
}
constexpr std::uint32_t keyTyped(LParam lParam) { return std::uint32_t(lParam) & 0x1FFFFF; }
constexpr bool keyShift(LParam lParam) { return (std::uint32_t(lParam) >> 24) & 1u; }
constexpr bool keyCtrl(LParam lParam) { return (std::uint32_t(lParam) >> 25) & 1u; }

// Packing helpers for two 16-bit halves in one parameter.
constexpr std::uint16_t lowWord(std::uintptr_t v) { return std::uint16_t(v & 0xFFFF); }
constexpr std::uint16_t highWord(std::uintptr_t v) { return std::uint16_t((v >> 16) & 0xFFFF); }
constexpr std::intptr_t makeLong(std::uint16_t low, std::uint16_t high) {
    return std::intptr_t((std::uint32_t(high) << 16) | low);
}

// Message numbers. Parameters, where a message has them:
namespace msg {
constexpr std::uint32_t Create = 1;          // lParam: the creation parameter
constexpr std::uint32_t Destroy = 2;
constexpr std::uint32_t Size = 3;            // wParam: sizeRestored / sizeMinimized; lParam: makeLong(width, height)
constexpr std::uint32_t Paint = 4;
constexpr std::uint32_t Close = 5;           // the default procedure destroys the window
constexpr std::uint32_t Quit = 6;            // wParam: exit code
constexpr std::uint32_t Timer = 7;           // wParam: timer id
constexpr std::uint32_t Command = 8;         // wParam: makeLong(id, notification code); lParam: control handle (0 for menus)
constexpr std::uint32_t KeyDown = 9;         // wParam: virtual key; lParam: keyData(typed character, shift, ctrl)
constexpr std::uint32_t KeyUp = 10;          // as KeyDown
constexpr std::uint32_t Char = 11;           // wParam: the character
constexpr std::uint32_t LButtonDown = 12;    // wParam: modifier bits; lParam: makeLong(x, y) in client coordinates
constexpr std::uint32_t LButtonDblClk = 13;  // as LButtonDown
constexpr std::uint32_t VScroll = 14;        // wParam: makeLong(scroll code, thumb position); lParam: scroll bar handle (0 when sent by the program)
constexpr std::uint32_t InitMenu = 15;       // wParam: the menu bar's handle
constexpr std::uint32_t InitMenuPopup = 16;  // wParam: the popup's handle; lParam: its position in the bar
constexpr std::uint32_t CtlColor = 17;       // wParam: the control's device context; lParam: ctlColorParam(control, kind); result: brush handle, or 0 for the default colours
constexpr std::uint32_t InitDialog = 18;     // wParam: handle of the control that gets the focus
constexpr std::uint32_t SetFont = 19;        // wParam: font handle
constexpr std::uint32_t EraseBackground = 20;
constexpr std::uint32_t EndSession = 21;     // the session ends, or the process was told to end (session.h)
constexpr std::uint32_t User = 0x400;        // first number free for the program
}  // namespace msg

namespace size {
constexpr WParam restored = 0;
constexpr WParam minimized = 1;
}  // namespace size

// Notification codes carried in the high word of a command message's wParam.
namespace notify {
constexpr std::uint16_t none = 0;           // menu items and buttons clicked
constexpr std::uint16_t editChange = 1;     // the text changed (also when the program sets it)
constexpr std::uint16_t editUpdate = 2;     // about to show changed text
constexpr std::uint16_t editSetFocus = 3;
constexpr std::uint16_t editKillFocus = 4;
constexpr std::uint16_t editMaxText = 5;    // typing refused at the text limit
constexpr std::uint16_t listSelChange = 6;
constexpr std::uint16_t listDblClk = 7;
constexpr std::uint16_t buttonClicked = 0;
}  // namespace notify

// The kind of control in a CtlColor message's lParam.
namespace ctlColor {
constexpr int msgBox = 0;
constexpr int edit = 1;
constexpr int listBox = 2;
constexpr int button = 3;  // push buttons, radio buttons, check boxes, group boxes
constexpr int dialog = 4;  // the dialog's own background
constexpr int scrollBar = 5;
constexpr int staticText = 6;  // static texts and icons
}  // namespace ctlColor

static_assert(sizeof(LParam) >= 8, "CtlColor packs a handle and a kind into one parameter");
// CtlColor's lParam: the control's handle in bits 0..31, its kind in bits 32..39.
constexpr LParam ctlColorParam(WindowHandle control, int kind) {
    return LParam((std::uint64_t(std::uint8_t(kind)) << 32) | std::uint64_t(control));
}
constexpr WindowHandle ctlColorWindow(LParam lParam) { return WindowHandle(std::uint64_t(lParam) & 0xFFFFFFFFu); }
constexpr int ctlColorKind(LParam lParam) { return int((std::uint64_t(lParam) >> 32) & 0xFF); }

// Scroll codes in the low word of a VScroll message's wParam.
namespace scroll {
constexpr std::uint16_t lineUp = 0;
constexpr std::uint16_t lineDown = 1;
constexpr std::uint16_t pageUp = 2;
constexpr std::uint16_t pageDown = 3;
constexpr std::uint16_t thumbPosition = 4;
constexpr std::uint16_t thumbTrack = 5;
constexpr std::uint16_t top = 6;
constexpr std::uint16_t bottom = 7;
constexpr std::uint16_t endScroll = 8;
}  // namespace scroll

// Virtual key codes in KeyDown / KeyUp.
namespace vk {
constexpr WParam back = 0x08;
constexpr WParam tab = 0x09;
constexpr WParam enter = 0x0D;
constexpr WParam shift = 0x10;
constexpr WParam control = 0x11;
constexpr WParam escape = 0x1B;
constexpr WParam space = 0x20;
constexpr WParam pageUp = 0x21;
constexpr WParam pageDown = 0x22;
constexpr WParam end = 0x23;
constexpr WParam home = 0x24;
constexpr WParam left = 0x25;
constexpr WParam up = 0x26;
constexpr WParam right = 0x27;
constexpr WParam down = 0x28;
constexpr WParam del = 0x2E;
// '0'..'9' and 'A'..'Z' are their ASCII codes; F1..F12 are 0x70..0x7B.
}  // namespace vk

// Command ids a dialog gets from Enter (the default button's id, or this) and Escape.
namespace dialogId {
constexpr std::uint16_t ok = 1;
constexpr std::uint16_t cancel = 2;
}  // namespace dialogId

}  // namespace plat
