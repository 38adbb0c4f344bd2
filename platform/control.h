// Child controls: real Qt widgets behind window handles.
//
// Built-in classes for createWindow (names matched without regard to case):
//   "static"     text (style::textLeft / textRight / textCenter; "&x" shows x, "&&" a "&"),
//                or with style::staticIcon the icon named by its text
//   "edit"       single-line edit (style::border, style::editAutoHScroll)
//   "scrollbar"  vertical scroll bar
//   "listbox"    list box (style::listMultipleSel / listExtendedSel, listUseTabStops,
//                listSorted, style::vScroll, style::border)
//   "button"     push button, default push button, automatic radio button,
//                automatic check box or group box (by style; "&x" marks a mnemonic)
//
// Notifications reach the parent's procedure synchronously as Command
// (wParam: makeLong(id, code), lParam: the control's handle):
//   edit      editUpdate then editChange after every change of its text (typing, and
//             setWindowText by the program), editSetFocus / editKillFocus, editMaxText
//             when typing is refused at the limit
//   button    buttonClicked when clicked (after an automatic button changed its check)
//   list box  listSelChange when the user changes the selection, listDblClk
// A scroll bar sends VScroll (wParam: makeLong(code, position), lParam: its handle):
// lineUp/lineDown for the arrows, pageUp/pageDown for the trough, thumbTrack while the
// thumb is dragged, thumbPosition when it is released, top/bottom for Home/End. The
// thumb stays where the program puts it (setScrollPos), except while being dragged.
//
// Colours: before a control is drawn its parent gets CtlColor (wParam: a device
// context whose text and background colours the parent may set, lParam:
// ctlColorParam(control, kind)); the returned brush fills the control's background
// (0: the default colours).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/types.h"

namespace plat {

enum class ControlType : std::uint8_t { none, staticText, icon, edit, scrollBar, listBox, pushButton, radioButton, checkBox, groupBox };
// The type of a control (none for top-level windows, dialogs and non-windows).
ControlType controlType(WindowHandle window);
// Its CtlColor kind (ctlColor::...).
int ctlColorKindOf(WindowHandle window);

// The font a control draws with (text controls, edits, lists, buttons); `redraw`
// repaints it at once. SetFont sent to a control does the same.
bool setControlFont(WindowHandle control, FontHandle font, bool redraw = true);

// The width in pixels of `text` on one line in the control's font, as it draws it.
std::int32_t controlTextWidth(WindowHandle control, const std::string& text);

// Edit: the most bytes the user's text may take in its stored form (whole characters;
// 0: no limit, the default). The program's own texts are not limited.
bool editSetLimit(WindowHandle edit, std::size_t maxBytes);

// Scroll bar.
bool setScrollRange(WindowHandle scrollBar, std::int32_t minPos, std::int32_t maxPos, bool redraw = true);
// Returns the previous position; the position is kept within the range.
std::int32_t setScrollPos(WindowHandle scrollBar, std::int32_t pos, bool redraw = true);
std::int32_t scrollPos(WindowHandle scrollBar);
struct ScrollRange {
    std::int32_t min = 0;
    std::int32_t max = 0;
};
ScrollRange scrollRange(WindowHandle scrollBar);

// List box. Indices count from 0; listError reports a bad index or handle.
constexpr std::int32_t listError = -1;
// Tab stops in dialog units of the list's dialog (window_internal.h gives a window
// its base units; other windows use the system font's). One stop repeats at every
// multiple of itself; none means every 32 units.
bool listSetTabStops(WindowHandle list, const std::vector<std::int32_t>& dialogUnits);
// Appends a line (with style::listSorted: in order without regard to case); returns its index.
std::int32_t listAddString(WindowHandle list, const std::string& text);
std::int32_t listInsertString(WindowHandle list, std::int32_t index, const std::string& text);  // index -1 appends
// A list whose lines the program makes when they are shown (or listText asks for them):
// `count` lines, line i being source(i). Lines may be added at the end later
// (listSetLineCount); listDeleteString removes a line once the source no longer has it
// (the source's later lines moved up). listAddString and listInsertString do not apply
// to it; listResetContent ends it. False for a bad handle, count or source.
bool listSetLineSource(WindowHandle list, std::int32_t count, std::function<std::string(std::int32_t line)> source);
bool listSetLineCount(WindowHandle list, std::int32_t count);
// Deletes a line; returns the lines left, or listError.
std::int32_t listDeleteString(WindowHandle list, std::int32_t index);
bool listResetContent(WindowHandle list);
std::int32_t listCount(WindowHandle list);
std::string listText(WindowHandle list, std::int32_t index);  // "" for a bad index
// Multiple-selection lists.
std::int32_t listSelCount(WindowHandle list);
std::vector<std::int32_t> listSelItems(WindowHandle list);  // selected indices, ascending
bool listSetSel(WindowHandle list, bool select, std::int32_t index);  // index -1: every line
bool listSelItemRange(WindowHandle list, bool select, std::int32_t first, std::int32_t last);
bool listIsSelected(WindowHandle list, std::int32_t index);
// Single-selection lists (the selected line, listError for none).
std::int32_t listCurSel(WindowHandle list);
bool listSetCurSel(WindowHandle list, std::int32_t index);  // -1 clears the selection
// The first visible line.
bool listSetTopIndex(WindowHandle list, std::int32_t index);
std::int32_t listTopIndex(WindowHandle list);

// Radio buttons and check boxes. Checking a radio button unchecks its group (the
// radio buttons created after the last control with style::group, up to the next).
bool buttonSetCheck(WindowHandle button, bool checked);
bool buttonChecked(WindowHandle button);
bool checkDialogButton(WindowHandle parent, std::uint16_t id, bool checked);
bool isDialogButtonChecked(WindowHandle parent, std::uint16_t id);
// Checks `checkId` and unchecks the other buttons with ids first..last.
bool checkRadioButton(WindowHandle parent, std::uint16_t firstId, std::uint16_t lastId, std::uint16_t checkId);
// Clicks a button as the user would (its notification reaches the parent).
bool clickButton(WindowHandle button);

}  // namespace plat
