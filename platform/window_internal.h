// Inside the platform layer only (dialogs, message boxes, file dialogs): the Qt side
// of window handles, registering windows the layer builds itself, the control
// colours, and the nested modal loop.
#pragma once

#include <functional>
#include <optional>

#include "platform/types.h"

class QWidget;

namespace plat::internal {

// Makes sure the Qt application exists.
void ensureApplication();

// The widget behind a handle: a control's widget, a top-level window's frame; null
// for no window. clientWidgetOf: where a window's children live (its client area).
QWidget* widgetOf(WindowHandle window);
QWidget* clientWidgetOf(WindowHandle window);
// The window whose widget (or client widget) is `widget`, or 0.
WindowHandle handleOf(const QWidget* widget);

using Procedure = std::function<LResult(WindowHandle, std::uint32_t, WParam, LParam)>;

struct TopLevelOptions {
    QWidget* frame = nullptr;   // the window; the caller keeps it alive until unregistered
    QWidget* client = nullptr;  // parent of its controls (may be `frame`)
    Procedure proc;             // gets every message sent or dispatched to the window
    WindowHandle owner = 0;
    bool isDialog = true;       // a dialog: dialogOf() and CtlColor of kind dialog apply
    // Key presses on it and its controls go to Qt directly (focus moves with Tab, typing
    // reaches the controls) instead of the queue and the hook.
    bool keysToQueue = false;
    // Dialog base units (average character width and height) for list boxes' tab stops
    // and mapDialogRect; 0: the system font's.
    std::int32_t baseCharWidth = 0;
    std::int32_t baseCharHeight = 0;
};
// Gives a widget the layer built a window handle. Returns 0 when frame or client is null.
WindowHandle registerTopLevel(const TopLevelOptions& options);
// Destroys its controls (each gets Destroy, last created first) and frees the handle,
// without sending Destroy to the window itself and without deleting its widgets.
// (destroyWindow() on such a window only sends it Close: its owner decides.)
void unregisterTopLevel(WindowHandle window);
bool isDialogWindow(WindowHandle window);
// A modal about to open over `owner`: a window of the program that has never been on
// the screen yet (a box during its creation) is shown first, so that the modal opens
// over it as its transient window, as the desktop places such windows.
void showOwnerForModal(WindowHandle owner);
void setBaseUnits(WindowHandle window, std::int32_t charWidth, std::int32_t charHeight);
// The base units of the window that holds `window` (or the system font's).
void baseUnitsOf(WindowHandle window, std::int32_t* charWidth, std::int32_t* charHeight);

// Colours chosen for a control when it is drawn.
struct ChosenColors {
    std::optional<Color> text;
    std::optional<Color> background;  // of the text
    std::optional<Color> brush;       // of the whole background
};
// Asks with a fresh device context: `ask` gets the context, returns the brush.
ChosenColors queryColors(const std::function<LResult(DcHandle dc)>& ask);
// Sends CtlColor about `control` (of ctlColor kind `kind`) to `window`.
ChosenColors askColors(WindowHandle window, WindowHandle control, int kind);
// Applies colours to a widget's palette (every colour group); unset ones restore the
// style's defaults.
void applyColors(QWidget* widget, const ChosenColors& colors);

// The nested modal loop: fetches (with the hook), translates and dispatches messages,
// and lets Qt deliver input, paint and real timers, until `done` returns true (checked
// before each message). Timer messages keep arriving. A Quit message met on the way is
// put back in the queue and ends the loop.
// Returns false when it ended by Quit.
bool runModalLoop(const std::function<bool()>& done);

}  // namespace plat::internal
