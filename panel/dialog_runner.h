// The runner every dialog of the program goes through and the light grey colouring
// they share. Only the platform is below it: the catalog, the lookup, the player
// and the panel all run their dialogs through it.
#pragma once

#include <string>

#include "platform/types.h"

// Runs the dialog `name` modally with `proc`, owned by `owner`; returns its result.
plat::LResult runDialog(const std::string& name, plat::WindowHandle owner, plat::DialogProc proc);

// The answer to CtlColor of every dialog: light grey for message boxes, buttons,
// dialogs and static texts (their text background too); 0 (system colours) otherwise.
plat::LResult greyDialogColors(plat::WParam wParam, plat::LParam lParam);
