// The player's command line: --help, --version, --play, --eject, --drive DEVICE,
// --image FILE.cue, --catalog BASE and --data-dir DIR, and a disc to play as the desktop names it (a
// cdda:// URI, a file:// URI or a path of a disc image). Each but the first two holds
// for one run, over cdaudio.ini or the default. Qt's own options (-platform, -display,
// -style, ...) pass on to the platform.
#pragma once

#include <string>

#include "player/disc_source.h"

struct CommandLine {
    enum class Action { run, help, version, error };
    // --play: play at the start (or have the running player play); --eject: open the
    // drive's door (the running player's, else the configured drive's) and end.
    enum class Request { none, play, eject };
    Action action = Action::run;
    std::string error;    // Action::error: what is wrong
    Request request = Request::none;
    DiscSource disc;      // --drive, --image or the disc named; configured when none
    bool discNamed = false;  // the disc came as an argument (as the desktop passes it)
    std::string catalog;  // a catalog's base path (a name ending in .st, .mp or .nx loses it)
    std::string dataDir;
};

// Reads argv[1 …]; "--name VALUE", "--name=VALUE" and "-name VALUE" all work, "--"
// ends the options. Relative paths are taken from the present working directory.
CommandLine parseCommandLine(int argc, const char* const* argv);

// What --help prints.
std::string usageText();

// Puts the options of a run into force before the start: the data directory (created
// when missing), the drive and the catalog. False with `error` when one cannot be
// used (a data directory that cannot be made, an image that does not exist or is no
// regular file, a catalog in a directory that does not exist).
bool applyCommandLine(const CommandLine& options, std::string& error);

// The catalog named on the command line, "" for the default.
const std::string& catalogFromCommandLine();
