// A Wayland compositor of the test's own: weston's headless backend (pixman, with
// --debug so that weston-screenshooter may take the screen) on a socket in a private
// runtime directory, ended and the directory removed at the end.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "tests/support/child_process.h"

namespace sonavel_test {

class WaylandSession {
public:
    // REQUIRES: weston installed; ready() says whether it came up.
    WaylandSession();
    ~WaylandSession();
    WaylandSession(const WaylandSession&) = delete;
    WaylandSession& operator=(const WaylandSession&) = delete;

    bool ready() const { return ready_; }
    // XDG_RUNTIME_DIR and WAYLAND_DISPLAY for a client.
    std::vector<std::string> env() const;
    // The whole screen as a PNG file; "" when none could be taken.
    std::string screenshot() const;

private:
    std::unique_ptr<ChildProcess> compositor_;
    std::string runtimeDir_;
    bool ready_ = false;
};

}  // namespace sonavel_test
