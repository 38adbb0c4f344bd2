// Modal dialogs built from templates.
//
// A template is data: the dialog's caption, font, position and size, and its controls
// in template order. Positions and sizes are in dialog units: a horizontal unit is a
// quarter of the dialog font's average character width, a vertical unit an eighth of
// its character height. The program registers its templates at start and runs them
// by name; the dialog procedure gets InitDialog, Command, VScroll and CtlColor (and
// returns true when it handled a message, or a brush for CtlColor). Inside the modal
// loop posted messages and timer messages keep being delivered.
//
// Keys in a dialog: Enter presses the default push button (command id 1 when there is
// none), Escape and the system menu's Close arrive as command id 2 (dialogId::cancel).
// Tab and Shift+Tab move between the controls marked as tab stops; the arrow keys move
// within a group. Texts use "&" before a mnemonic letter and "&&" for a literal "&".
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/types.h"

namespace plat {

enum class ControlKind : std::uint8_t {
    pushButton,
    defaultPushButton,
    autoRadioButton,
    autoCheckBox,
    groupBox,
    leftText,
    centredText,
    rightText,
    edit,
    vScrollBar,
    listBox,
    icon,  // text: the icon resource's name
};

// Marks and styles of a control (bits, combine with |).
namespace ctlStyle {
constexpr std::uint32_t tabStop = 1u << 0;
constexpr std::uint32_t group = 1u << 1;              // starts a group (radio buttons, arrow keys)
constexpr std::uint32_t border = 1u << 2;             // edit, list box
constexpr std::uint32_t autoHScroll = 1u << 3;        // edit
constexpr std::uint32_t multipleSelection = 1u << 4;  // list box: a click toggles a line's selection
constexpr std::uint32_t notify = 1u << 5;             // list box: notifies its parent (lists here always do)
constexpr std::uint32_t useTabStops = 1u << 6;        // list box: "\t" in lines aligns to its tab stops
constexpr std::uint32_t vScroll = 1u << 7;            // list box: vertical scroll bar
constexpr std::uint32_t sorted = 1u << 8;             // list box keeps its lines sorted
constexpr std::uint32_t extendedSelection = 1u << 9;  // list box: click, Shift and Ctrl select ranges
}  // namespace ctlStyle

// Styles of the dialog window itself.
namespace dlgStyle {
constexpr std::uint32_t caption = 1u << 0;
constexpr std::uint32_t systemMenu = 1u << 1;  // a Close button; closing arrives as command id 2
constexpr std::uint32_t modalFrame = 1u << 2;
}  // namespace dlgStyle

constexpr std::int32_t noControlId = -1;

struct ControlTemplate {
    ControlKind kind = ControlKind::leftText;
    std::int32_t id = noControlId;
    std::string text;
    std::int16_t x = 0, y = 0, cx = 0, cy = 0;  // dialog units
    std::uint32_t style = 0;                    // ctlStyle bits
};

struct DialogTemplate {
    std::string caption;
    std::string fontFace = "MS Sans Serif";
    std::int16_t pointSize = 8;
    std::int16_t x = 0, y = 0, cx = 0, cy = 0;  // dialog units, relative to the owner's client area
    std::uint32_t style = dlgStyle::caption | dlgStyle::systemMenu | dlgStyle::modalFrame;
    std::vector<ControlTemplate> controls;
};

// Registers `tmpl` under `name` (replacing one of the same name). Names are matched
// without regard to case.
void registerDialogTemplate(const std::string& name, DialogTemplate tmpl);
// The template registered under `name`, or nullptr.
const DialogTemplate* findDialogTemplate(const std::string& name);
// Forgets every registered template (tests).
void clearDialogTemplates();

// Runs the dialog `templateName` modally, owned by `owner` (0 for none; the owner is
// disabled while the dialog is open). `proc` gets InitDialog (lParam: `initParam`)
// before the dialog is shown; the dialog is ended by endDialog. Returns the value
// given to endDialog, or -1 when there is no such template (or the test script ended
// the dialog because nothing answered it).
LResult dialogBox(InstanceHandle instance, const std::string& templateName, WindowHandle owner,
                  DialogProc proc, LParam initParam = 0);
// As dialogBox, from a template that is not registered; `name` is what the test script sees.
LResult dialogBoxFromTemplate(const DialogTemplate& tmpl, const std::string& name, WindowHandle owner,
                              DialogProc proc, LParam initParam = 0);

// Ends the dialog `dialog` with `result`: the modal loop returns after the current
// message. Returns false when `dialog` is no open dialog.
bool endDialog(WindowHandle dialog, LResult result);

// True when `dialog` is open and endDialog has ended it: its window goes once the
// message being handled (or a test script's actions) returns.
bool dialogEnded(WindowHandle dialog);

// Pixel rectangle of `rect` given in the dialog units of `dialog`. nullopt when
// `dialog` is no open dialog.
std::optional<Rect> mapDialogRect(WindowHandle dialog, Rect rect);

// The base units of a font: average character width and character height in pixels.
struct DialogBaseUnits {
    std::int32_t charWidth = 0;
    std::int32_t charHeight = 0;
};
DialogBaseUnits dialogBaseUnits(const std::string& fontFace, std::int16_t pointSize);
// Each coordinate of `rect` from dialog units to pixels with `base` (a control's
// position and its size are converted on their own, as the dialog places them).
constexpr Rect dialogUnitsToPixels(Rect rect, DialogBaseUnits base) {
    auto h = [&](std::int32_t v) { return v * base.charWidth / 4; };
    auto v = [&](std::int32_t w) { return w * base.charHeight / 8; };
    return Rect{h(rect.left), v(rect.top), h(rect.right), v(rect.bottom)};
}

// The open dialog that `window` is, or belongs to (a control of it); 0 for none.
WindowHandle dialogOf(WindowHandle window);

}  // namespace plat

class QWidget;

// Inside the platform layer only (dialogs, message boxes, file dialogs).
namespace plat::internal {
// The context of a dialog template's texts: its name in upper case.
std::string dialogContext(const std::string& name);
// `tmpl` with its caption and its controls' texts translated (icons keep their names).
DialogTemplate translatedTemplate(const DialogTemplate& tmpl, const std::string& name);
}  // namespace plat::internal

namespace plat::dialog_internal {
// Fills a dialog's own background with `brush` (nothing: the style's), leaving the
// colours its edit fields and lists inherit alone.
void setDialogBackground(QWidget* dialog, std::optional<Color> brush);
}  // namespace plat::dialog_internal
