// The program's start: the platform sets itself up (one Qt application for the
// process) and calls the program's start-up entry.
#pragma once

#include <string>

#include "platform/types.h"

namespace plat {

enum class ShowMode : std::uint8_t { normal, minimized };

// The program's start-up entry: its instance, the previous instance (always 0: every
// copy runs on its own), the command line (not used) and the show mode. Returns the
// exit code.
using StartupProc = int (*)(InstanceHandle instance, InstanceHandle previous, const char* commandLine, ShowMode show);

// What a program settles before the platform sets itself up (before any window),
// such as a fixed scale.
using PrepareProc = void (*)();

// Runs `prepare` (when given), sets the platform up with the process's arguments, runs
// `startup` and shuts the platform down; returns the exit code.
int runProgram(int argc, char** argv, StartupProc startup, PrepareProc prepare = nullptr);

// Makes every window use `factor` device pixels per pixel (1.5, 2, …) instead of the
// device pixel ratio its screen reports; windows keep their sizes in pixels, and clicks
// their positions. Only before the platform is set up; QT_SCALE_FACTOR in the
// environment, where set, wins. Returns false when it came too late, or for a factor
// outside 0.5 … 4.
bool setFixedScale(double factor);

// Sets the platform up when nothing has yet (tests need not call it: every
// operation does). Safe to call again.
void initializePlatform();

// Tears the platform down: destroys the windows left (their procedures are not called),
// every drawing object and the Qt application, which lets Qt release what it holds.
// Call it at the end of main (runProgram does) or when a test binary ends; the
// platform sets itself up again when used afterwards.
void shutdownPlatform();

// The desktop entry the program's windows belong to (its file name without ".desktop"),
// so that the desktop shows them with its name and icon. Call before runProgram.
void setDesktopEntryName(const std::string& name);

// The program's instance handle.
InstanceHandle programInstance();

}  // namespace plat
