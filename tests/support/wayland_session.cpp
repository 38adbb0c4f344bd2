/*
 * Runs weston without a screen in a directory of its own and takes pictures with weston's own
 * client. The constructor gives up at the first step that fails, leaving ready_ false, and the
 * destructor clears away whatever had been made by then. Clients reach the compositor through the
 * variables from env().
 */
#include "tests/support/wayland_session.h"

#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>

#include "tests/support/x_session.h"

namespace sonavel_test {

namespace {
constexpr const char* socketName = "wayland-sonavel-test";
}  // namespace

WaylandSession::WaylandSession() {
    std::string pattern = (std::filesystem::temp_directory_path() / "sonavel-wayland-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) return;
    // Set only once the directory exists, so an empty value tells the destructor that there is
    // nothing to remove.
    runtimeDir_ = pattern;
    ::chmod(runtimeDir_.c_str(), 0700);
    compositor_ = std::make_unique<ChildProcess>(
        std::vector<std::string>{"weston", "--backend=headless-backend.so", "--use-pixman", "--debug",
                                 std::string("--socket=") + socketName, "--width=1280", "--height=800", "--idle-time=0"},
        ChildProcess::Options{{"XDG_RUNTIME_DIR=" + runtimeDir_, "WAYLAND_DISPLAY=", "DISPLAY="}, true});
    if (!compositor_->started()) return;
    const std::string socket = runtimeDir_ + "/" + socketName;
    // The shell's panel is up once weston has launched its desktop shell.
    ready_ = eventually([&] { return std::filesystem::exists(socket); }, 20) &&
             compositor_->waitForOutput("launching '", 20);
}

WaylandSession::~WaylandSession() {
    if (compositor_) {
        // The compositor ends before its directory, which holds its socket, is removed.
        compositor_->signal(SIGTERM);
        compositor_->wait(10);
        compositor_.reset();
    }
    std::error_code ignored;
    if (!runtimeDir_.empty()) std::filesystem::remove_all(runtimeDir_, ignored);
}

std::vector<std::string> WaylandSession::env() const {
    return {"XDG_RUNTIME_DIR=" + runtimeDir_, std::string("WAYLAND_DISPLAY=") + socketName};
}

std::string WaylandSession::screenshot() const {
    // weston-screenshooter writes wayland-screenshot-<time>.png into its working directory.
    const std::string dir = runtimeDir_ + "/shots";
    std::error_code ignored;
    // Emptied first, so that a picture found below comes from this call. The path returned by an
    // earlier call is therefore no longer valid.
    std::filesystem::remove_all(dir, ignored);
    std::filesystem::create_directories(dir, ignored);
    std::vector<std::string> env = this->env();
    runToEnd({"sh", "-c", "cd '" + dir + "' && exec weston-screenshooter"}, ChildProcess::Options{env, true}, 10);
    for (const auto& entry : std::filesystem::directory_iterator(dir, ignored))
        if (entry.path().extension() == ".png") return entry.path().string();
    return "";
}

}  // namespace sonavel_test
