// What screen readers see of a window: the painted parts of a client area as
// accessible objects (buttons, toggles, a read-only text), a control's accessible
// name, and which label names a control.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/types.h"

namespace plat {

enum class PaintedKind : std::uint8_t {
    button,  // pressed by a click
    toggle,  // a button with an on/off state (checked)
    text,    // read-only text, never pressed
};

// One painted part of a top-level window's client area.
struct PaintedControl {
    PaintedKind kind = PaintedKind::button;
    std::string name;  // what a screen reader says ("Play", "Track 7")
    Rect rect;         // in client coordinates, right and bottom excluded
    Point click;       // where a press clicks (client coordinates)
    bool enabled = true;
    bool checked = false;  // toggles
    // Listeners are told of a change of the name; false keeps a change quiet (a time
    // that moves every second).
    bool announceName = true;
};

// Tells the layer the painted parts of `window` (a top-level window the program
// created), in reading order; they come before its child controls. The first call
// fixes their number (later lists must have as many); each later call gives their
// names, places and states, and listeners hear of what changed. Pressing one through
// its accessible action posts the window a LButtonDown at its `click`, as a click
// there would. Returns false for a window that is not the program's top-level window
// or a list whose length differs.
bool setPaintedControls(WindowHandle window, const std::vector<PaintedControl>& controls);

// The accessible name of a control or window ("Track 3 title"); empty: its label's
// text, or its own text.
void setAccessibleName(WindowHandle window, const std::string& name);

// `label` (a static text) names `control`: the screen reader's label relation.
void setLabelFor(WindowHandle label, WindowHandle control);

}  // namespace plat
