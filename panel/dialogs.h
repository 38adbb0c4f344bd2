// The program's Options, Start options, Exit and About dialogs (run and coloured
// as every dialog is, panel/dialog_runner.h).
#pragma once

#include <cstdint>
#include <string>

#include "panel/dialog_runner.h"
#include "platform/types.h"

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
