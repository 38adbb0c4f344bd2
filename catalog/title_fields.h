// The title entry fields: edits mark the catalog as changed, and a message hook
// gives the fields their navigation keys.
#pragma once

#include <cstdint>

#include "platform/types.h"

// The main window's handling of every notification of field 100, 101 or 200 … 209.
void titleEdited(std::uint16_t id);

// Sees every message the program fetches: Tab / Shift+Tab between fields, Page Up and
// Page Down turn the page, Ctrl+Home and Ctrl+End go to the first and last track.
plat::LResult EDITHOOK(std::int16_t code, plat::WParam wParam, plat::Message* message);

// Installs EDITHOOK for the program (window creation) and removes it (destruction).
void installTitleHook();
void removeTitleHook();
