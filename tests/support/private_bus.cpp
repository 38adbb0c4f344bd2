/*
 * Starts a dbus-daemon through ChildProcess and takes the bus address from the first line it
 * prints. When a step fails the constructor returns early and address_ stays empty.
 */
#include "tests/support/private_bus.h"

#include <stdlib.h>

#include <filesystem>
#include <vector>

namespace sonavel_test {

PrivateBus::PrivateBus() {
    std::string pattern = (std::filesystem::temp_directory_path() / "sonavel-bus-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) return;
    // Stored before the daemon starts, so the destructor removes the directory even when the start
    // fails.
    directory_ = pattern;
    daemon_ = std::make_unique<ChildProcess>(
        std::vector<std::string>{"dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address=1",
                                 "--address=unix:dir=" + directory_},
        ChildProcess::Options{});
    // The daemon prints its address once it listens.
    if (!daemon_->started() || !daemon_->waitForOutput("\n", 10)) return;
    address_ = daemon_->output().substr(0, daemon_->output().find('\n'));
}

PrivateBus::~PrivateBus() {
    // The daemon goes first, because it has its socket in the directory removed below.
    daemon_.reset();
    std::error_code ignored;
    if (!directory_.empty()) std::filesystem::remove_all(directory_, ignored);
}

}  // namespace sonavel_test
