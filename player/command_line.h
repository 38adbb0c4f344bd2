// The player's command line: --help, --version, --drive DEVICE, --image FILE.cue,
// --catalog BASE and --data-dir DIR. Each of the last four holds for one run, over
// cdaudio.ini or the default.
#pragma once

#include <string>

struct CommandLine {
    enum class Action { run, help, version, error };
    Action action = Action::run;
    std::string error;    // Action::error: what is wrong
    std::string drive;    // an absolute path, or "" when not given
    std::string image;
    std::string catalog;  // a catalog's base path (a name ending in .st, .mp or .nx loses it)
    std::string dataDir;
};

// Reads argv[1 …]; "--name VALUE" and "--name=VALUE" both work. Relative paths are
// taken from the present working directory.
CommandLine parseCommandLine(int argc, const char* const* argv);

// What --help prints.
std::string usageText();

// Puts the options of a run into force before the start: the data directory (created
// when missing), the drive and the catalog. False with `error` when one cannot be
// used (a data directory that cannot be made, an image that does not exist, a
// catalog in a directory that does not exist).
bool applyCommandLine(const CommandLine& options, std::string& error);

// The catalog named on the command line, "" for the default.
const std::string& catalogFromCommandLine();
