// Runs one disabled test of this test binary again, in a process of its own, with
// settings that must be in place before Qt starts (a device pixel ratio, an X server).
#pragma once

#include <string>

namespace sonavel_test {

struct ChildRun {
    bool passed = false;
    std::string output;  // what the child printed, for the failure message
};

// Runs `prefix` (environment assignments and wrappers such as "xvfb-run -a", may be
// empty) followed by this binary with only the test `test` (including its DISABLED_
// name), and waits for it.
ChildRun runDisabledTestInChild(const std::string& prefix, const std::string& test);

// True when `program` is found on the PATH.
bool programInstalled(const std::string& program);

}  // namespace sonavel_test
