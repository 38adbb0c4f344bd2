/*
 * Starts an X server, and a window manager if asked, then answers questions about windows by
 * running command-line tools and parsing what they print. The constructor learns display_ from the
 * server before anything else can run on it, and sets ready_ last, so an early return leaves it
 * false.
 */
#include "tests/support/x_session.h"

#include <signal.h>

#include <cstdio>

namespace sonavel_test {

XSession::XSession(bool windowManager) {
    // -displayfd: the server picks a free display and prints its number once it listens.
    server_ = std::make_unique<ChildProcess>(
        std::vector<std::string>{"Xvfb", "-displayfd", "1", "-screen", "0", "1280x800x24", "-nolisten", "tcp"},
        ChildProcess::Options{});
    if (!server_->started() || !server_->waitForOutput("\n", 20)) return;
    // Output "99\n" gives ":99". Waiting for the newline makes sure that the number is complete.
    display_ = ":" + server_->output().substr(0, server_->output().find('\n'));
    if (windowManager) {
        windowManager_ = std::make_unique<ChildProcess>(std::vector<std::string>{"openbox"},
                                                        ChildProcess::Options{{"DISPLAY=" + display_}, false});
        // A window manager that runs names itself on the root window.
        if (!windowManager_->started() ||
            !eventually([this] { return run({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"}).output.find("window id") !=
                                        std::string::npos; },
                        20))
            return;
    }
    ready_ = true;
}

XSession::~XSession() {
    // Ended while its server still runs.
    windowManager_.reset();
    // Asked to end, the server removes its lock file and socket; one killed leaves them
    // for the next server to find.
    if (server_ && server_->started()) {
        server_->signal(SIGTERM);
        server_->wait(5);
    }
    server_.reset();
}

RunResult XSession::run(std::vector<std::string> argv, double seconds) const {
    return runToEnd(argv, ChildProcess::Options{{"DISPLAY=" + display_}, true}, seconds);
}

std::string XSession::windowState(const std::string& window) const {
    const std::string out = run({"xprop", "-id", window, "WM_STATE"}).output;
    const std::string key = "window state: ";
    const std::size_t at = out.find(key);
    if (at == std::string::npos) return "";
    const std::size_t from = at + key.size();
    // From "window state: Iconic\n" this cuts "Iconic". Without a newline the count runs past the
    // end, and substr stops there.
    return out.substr(from, out.find('\n', from) - from);
}

bool XSession::managed(const std::string& window) const {
    char hex[32];
    // Window ids come in decimal from findWindow, but xprop lists them in hex: "4194307" becomes
    // "0x400003". stoul throws on "", so a failed search must not be passed on.
    std::snprintf(hex, sizeof hex, "0x%lx", std::stoul(window));
    const std::string list = run({"xprop", "-root", "_NET_CLIENT_LIST"}).output;
    // A hit counts only if the id ends there: 0x40000 is also found inside 0x400003, where the
    // next character is a digit, and the search goes on.
    for (std::size_t at = list.find(hex); at != std::string::npos; at = list.find(hex, at + 1)) {
        const char after = at + std::string(hex).size() < list.size() ? list[at + std::string(hex).size()] : '\n';
        if (after == ',' || after == '\n' || after == ' ') return true;
    }
    return false;
}

std::string XSession::findWindow(const std::string& pattern, double seconds) const {
    std::string found;
    eventually(
        [&] {
            const std::string out = run({"xdotool", "search", "--onlyvisible", "--name", pattern}).output;
            // Only the first line is kept; an attempt that prints nothing, or something other than
            // a number, is repeated.
            found = out.substr(0, out.find('\n'));
            return !found.empty() && found.find_first_not_of("0123456789") == std::string::npos;
        },
        seconds);
    // After a timeout `found` still holds the last attempt's text, so it is checked again.
    return found.find_first_not_of("0123456789") == std::string::npos ? found : "";
}

bool XSession::screenshot(const std::string& pngPath) const {
    return run({"import", "-window", "root", pngPath}, 20).exitCode == 0;
}

}  // namespace sonavel_test
