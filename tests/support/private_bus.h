// A D-Bus session bus of the test's own: a dbus-daemon listening in a temporary
// directory, killed and its directory removed at the end. Never the user's bus.
#pragma once

#include <memory>
#include <string>

#include "tests/support/child_process.h"

namespace sonavel_test {

class PrivateBus {
public:
    PrivateBus();
    ~PrivateBus();
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;
    // The bus's address for DBUS_SESSION_BUS_ADDRESS; empty when the daemon did not start.
    const std::string& address() const { return address_; }

private:
    std::unique_ptr<ChildProcess> daemon_;
    std::string directory_;
    std::string address_;
};

}  // namespace sonavel_test
