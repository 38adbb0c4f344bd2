#include <cstdio>
#include <string>

#include "mpris/media_control.h"
#include "platform/app.h"
#include "player/app_state.h"
#include "player/command_line.h"
#include "player/lifecycle.h"

// The command line first (help and version need no display), then the player.
int main(int argc, char** argv) {
    const CommandLine options = parseCommandLine(argc, argv);
    switch (options.action) {
    case CommandLine::Action::help: std::fputs(usageText().c_str(), stdout); return 0;
    case CommandLine::Action::version: std::printf("%s\n", applicationCaption); return 0;
    case CommandLine::Action::error:
        std::fprintf(stderr, "sonavel: %s\nTry 'sonavel --help' for the options.\n", options.error.c_str());
        return 2;
    case CommandLine::Action::run: break;
    }
    std::string error;
    if (!applyCommandLine(options, error)) {
        std::fprintf(stderr, "sonavel: %s\n", error.c_str());
        return 1;
    }
    plat::setDesktopEntryName("org.sonavel.Sonavel");
    // The desktop's media controls beside the main window, subscribed to the player's
    // state events; without a session bus the player runs on without them.
    setMainWindowCompanion(
        [] {
            std::string busError;
            if (!startMediaControl("", busError))
                std::fprintf(stderr, "sonavel: no media controls for the desktop: %s\n", busError.c_str());
        },
        [] { stopMediaControl(); });
    return plat::runProgram(argc, argv, sonavelMain, prepareProgram);
}
