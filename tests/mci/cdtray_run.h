// Runs the cdtray tool built beside the test binary and captures what it prints.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/paths.h"

namespace sonavel_test {

struct ToolRun {
    int status;
    std::string output;
};

// `arguments` are passed to the shell as they are. status -1: the tool is not built.
inline ToolRun runCdtray(const std::string& arguments) {
    // The build tree: tests/mci_tests beside tools/cdtray/cdtray.
    const std::string tool = plat::executableDirectory() + "../tools/cdtray/cdtray";
    ToolRun run{-1, ""};
    if (!std::filesystem::exists(tool)) return run;
    FILE* pipe = ::popen(("'" + tool + "' " + arguments + " 2>&1").c_str(), "r");
    if (!pipe) return run;
    char chunk[256];
    while (std::fgets(chunk, sizeof chunk, pipe)) run.output += chunk;
    run.status = ::pclose(pipe);
    return run;
}

}  // namespace sonavel_test
