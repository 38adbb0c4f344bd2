// The process's arguments, read by Qt's command-line parser before the platform sets
// itself up (so that --help needs no display). Qt's own options for the windows
// (-platform, -display, -style, -geometry, ...) are known to it and left for the
// platform, which takes them from the same arguments when it starts.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace plat {

struct ArgumentOption {
    std::vector<std::string> names;  // without dashes: {"help", "h"}; one letter is -h
    std::string valueName;           // "" for an option without a value
};

struct ParsedArguments {
    bool ok = true;
    std::string error;  // !ok: what is wrong, naming the option as written
    // The program's options given, in order: the first name and the value ("" for an
    // option without one). Qt's own options are left out.
    std::vector<std::pair<std::string, std::string>> options;
    std::vector<std::string> positional;
};

// Reads argv[1 …]: "--name VALUE", "--name=VALUE", "-name VALUE"; "--" ends the
// options.
ParsedArguments parseArguments(int argc, const char* const* argv, const std::vector<ArgumentOption>& options);

}  // namespace plat
