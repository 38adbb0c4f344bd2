// An X server of the test's own (Xvfb on a free display), with a window manager
// (openbox) when asked, both killed at the end. Tools such as xprop, xdotool and
// ImageMagick's import run against it through run().
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "tests/support/child_process.h"

namespace sonavel_test {

class XSession {
public:
    // REQUIRES: Xvfb (and openbox) installed; ready() says whether they came up.
    explicit XSession(bool windowManager);
    ~XSession();
    XSession(const XSession&) = delete;
    XSession& operator=(const XSession&) = delete;

    bool ready() const { return ready_; }
    const std::string& display() const { return display_; }  // ":N"
    // A program run to its end on this display.
    RunResult run(std::vector<std::string> argv, double seconds = 10) const;
    // The window's WM_STATE as the window manager set it: "Normal", "Iconic",
    // "Withdrawn", or "" when it has none (a withdrawn window's state may be removed).
    std::string windowState(const std::string& window) const;
    // Whether the window manager lists the window among its clients (the taskbar's list).
    bool managed(const std::string& window) const;
    // The first window whose name matches `pattern` (xdotool's regular expression),
    // waited for; "" when none came within `seconds`.
    std::string findWindow(const std::string& pattern, double seconds = 30) const;
    // The whole screen as a PNG file (ImageMagick's import; xwd shows later-mapped
    // windows of Qt programs black on Xvfb). False when it could not be taken.
    bool screenshot(const std::string& pngPath) const;

private:
    std::unique_ptr<ChildProcess> server_;
    std::unique_ptr<ChildProcess> windowManager_;
    std::string display_;
    bool ready_ = false;
};

}  // namespace sonavel_test
