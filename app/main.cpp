#include <cstdio>
#include <string>

#include "mpris/media_control.h"
#include "mpris/remote.h"
#include "panel/main_window.h"
#include "panel/panel_access.h"
#include "platform/app.h"
#include "player/app_state.h"
#include "player/command_line.h"
#include "player/disc_source.h"
#include "player/lifecycle.h"
#include "rip/rip_dialog.h"

namespace {

CommandLine options;

// A request the desktop makes of the player (an action of its entry, a disc opened with
// it) goes to the copy already running, if there is one; else this start serves it.
// Returns the exit code when the start ends here, -1 when the player is to start.
int handOver() {
    RemoteRequest request;
    if (options.request == CommandLine::Request::eject) request = RemoteRequest::eject;
    else if (options.discNamed) request = RemoteRequest::openUri;
    else if (options.request == CommandLine::Request::play) request = RemoteRequest::play;
    else return -1;
    std::string error;
    switch (askRunningPlayer(request, uriOf(options.disc), error)) {
    case RemoteAnswer::done: return 0;
    case RemoteAnswer::refused: std::fprintf(stderr, "sonavel: the running player: %s\n", error.c_str()); return 1;
    case RemoteAnswer::none: break;
    }
    if (options.request != CommandLine::Request::eject) return -1;
    if (ejectConfiguredDrive(error)) return 0;
    std::fprintf(stderr, "sonavel: %s\n", error.c_str());
    return 1;
}

int startOrHandOver(plat::InstanceHandle instance, plat::InstanceHandle previous, const char* commandLine,
                    plat::ShowMode show) {
    if (const int ended = handOver(); ended >= 0) return ended;
    return sonavelMain(instance, previous, commandLine, show);
}

}  // namespace

// The command line first (help and version need no display), then the player.
int main(int argc, char** argv) {
    options = parseCommandLine(argc, argv);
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
    plat::setDesktopEntryName("org.sonavel.sonavel");
    setRipDiscCommand(rip::ripDiscCommand);
    // What screen readers are told of the panel follows the player's state events.
    followPanelForScreenReaders();
    // The desktop's media controls beside the main window, subscribed to the player's
    // state events; without a session bus the player runs on without them.
    setMainWindowCompanion(
        [] {
            // --play, or a disc the desktop named: played once it is found.
            if (options.request == CommandLine::Request::play || options.discNamed)
                appState.startActionPending = startAction::play;
            std::string busError;
            if (!startMediaControl("", busError))
                std::fprintf(stderr, "sonavel: no media controls for the desktop: %s\n", busError.c_str());
        },
        [] { stopMediaControl(); });
    return plat::runProgram(argc, argv, startOrHandOver, prepareProgram);
}
