/*
 * Runs the current test binary again through a shell, with its output sent to a log in a fresh
 * temporary directory, then reads the log back for the verdict and the failure message.
 */
#include "tests/support/child_run.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace sonavel_test {

ChildRun runDisabledTestInChild(const std::string& prefix, const std::string& test) {
    std::string pattern = (std::filesystem::temp_directory_path() / "sonavel-child-XXXXXX").string();
    ChildRun run;
    if (::mkdtemp(pattern.data()) == nullptr) {
        run.output = "cannot make a temporary directory";
        return run;
    }
    const std::string log = pattern + "/log.txt";
    // Resolved here, in the test process, because inside the command /proc/self/exe would name
    // whichever program reads it.
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::string command = prefix + " '" + self + "' --gtest_also_run_disabled_tests --gtest_filter='" + test +
                                "' > '" + log + "' 2>&1";
    const int status = std::system(command.c_str());
    std::ifstream in(log);
    run.output.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // Exit code 0 is not enough: by default a filter that matches no test also ends with 0, so the
    // summary must name one passed test.
    run.passed = WIFEXITED(status) && WEXITSTATUS(status) == 0 && run.output.find("[  PASSED  ] 1 test") != std::string::npos;
    std::error_code ignored;
    std::filesystem::remove_all(pattern, ignored);
    return run;
}

bool programInstalled(const std::string& program) {
    return std::system(("command -v '" + program + "' >/dev/null 2>&1").c_str()) == 0;
}

}  // namespace sonavel_test
