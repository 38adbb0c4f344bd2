// The program's dialogs: the runner every dialog goes through, the light grey
// colouring they share, and the Options, Start options, Exit and About dialogs.
#pragma once

#include <cstdint>
#include <string>

#include "platform/types.h"

// Runs the dialog `name` modally with `proc`, owned by `owner`; returns its result.
plat::LResult runDialog(const std::string& name, plat::WindowHandle owner, plat::DialogProc proc);

// The answer to CtlColor of every dialog: light grey for message boxes, buttons,
// dialogs and static texts (their text background too); 0 (system colours) otherwise.
plat::LResult greyDialogColors(plat::WParam wParam, plat::LParam lParam);

plat::LResult OPTIONS(plat::WindowHandle dialog, std::uint32_t message, plat::WParam wParam, plat::LParam lParam);
plat::LResult STARTOPTIONS(plat::WindowHandle dialog, std::uint32_t message, plat::WParam wParam, plat::LParam lParam);
plat::LResult EXITCDAUDIOPROC(plat::WindowHandle dialog, std::uint32_t message, plat::WParam wParam,
                              plat::LParam lParam);
plat::LResult ABOUT(plat::WindowHandle dialog, std::uint32_t message, plat::WParam wParam, plat::LParam lParam);

// Commands 113, 114 and 2001.
void runOptionsDialog();
void runStartOptionsDialog();
void runAboutDialog();
// The exit confirmation: 1 exit, 2 cancel, 1002 stop and exit, 1003 eject and exit.
int runExitDialog();

// The fast forward / rewind intervals, "0:05" … "30:00", ended by "".
extern const char* const intervalList[15];
