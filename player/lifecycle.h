// Start-up, the message loop and shutdown.
#pragma once

#include <functional>

#include "platform/app.h"
#include "platform/types.h"

// Before the platform sets itself up: the data directory, and the window's fixed scale
// from the settings file.
void prepareProgram();

// The start-up entry the platform calls: start-up, the companion's start, the loop,
// the companion's stop; returns the exit code.
int sonavelMain(plat::InstanceHandle instance, plat::InstanceHandle previous, const char* commandLine,
                plat::ShowMode show);

// The steps of start-up before the loop: directories, settings, the class and the
// main window. Returns the main window, or 0 when it could not be made.
plat::WindowHandle startProgram(plat::InstanceHandle instance, plat::InstanceHandle previous, plat::ShowMode show);

// Runs the message loop until Quit; returns its exit code.
int runMessageLoop();

// What runs beside the main window for the program's life (the desktop's media
// controls, wired by the program's start): `start` once the main window exists,
// `stop` when the loop has ended. Empty functions: nothing.
void setMainWindowCompanion(std::function<void()> start, std::function<void()> stop);

// The main window's close message: may refuse.
void onCloseRequest();

// The session ends or the process was told to end (EndSession): closes as File > Exit
// does, without a question: the titles typed are saved, the disc is left as onexit
// says (playing on for "ask"), the settings are written.
void onEndSession();

// The result of the exit dialog, as the close request maps it.
namespace exitDlg {
constexpr int exitOnly = 1;
constexpr int cancel = 2;
constexpr int stopAndExit = 1002;
constexpr int ejectAndExit = 1003;
}  // namespace exitDlg
