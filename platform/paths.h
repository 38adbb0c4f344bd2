// Where the program and its files live.
//
// Settings, the default catalog and the drive's files live in the data directory: beside
// the executable, as a portable program keeps them, or, where that directory is not
// writable (an installed program), in $XDG_DATA_HOME/sonavel, else ~/.local/share/sonavel.
#pragma once

#include <string>

namespace plat {

// The full path of the running executable ("" if the system cannot tell).
std::string executablePath();

// The directory of the running executable, ending in "/" ("/" for a program in the root).
std::string executableDirectory();

// The directory part of `path`, ending in "/": everything up to and including the last
// '/'; "" when `path` has none.
std::string directoryOf(const std::string& path);

// The directory of an installed program's shared files: for a program in <prefix>/bin/
// whose <prefix>/share/sonavel/ exists, that directory (ending in "/"); "" for a program
// that is not installed (such as one in the build tree).
std::string installedShareDirectoryFor(const std::string& programDirectory);
std::string installedShareDirectory();

// The data directory for a program in `programDirectory` (ending in "/"): that directory
// when it is writable and the program is not installed, else the user's data directory, created (with its parents) when
// missing. `xdgDataHome` and `home` are the environment's values (nullptr when unset; a
// relative XDG_DATA_HOME is ignored). Ends in "/"; "" when no directory can be had.
std::string dataDirectoryFor(const std::string& programDirectory, const char* xdgDataHome, const char* home);

// The data directory of this program: the override if one is set, else
// dataDirectoryFor(executableDirectory(), $XDG_DATA_HOME, $HOME).
std::string dataDirectory();

// Makes dataDirectory() answer `directory` (a "/" is added when missing); "" removes
// the override. For tests and tools that act on another program's files.
void setDataDirectory(const std::string& directory);

// Creates `directory` and its missing parents. True when it exists afterwards.
bool makeDirectories(const std::string& directory);

// Reads the file at `path` whole, or its first `limit` + 1 bytes when it is larger (so
// that the caller can tell). Only a regular file is read: a FIFO, a device or a
// directory is refused ("not a regular file") without waiting on it. False with `error`
// (the reason alone, such as "No such file or directory").
bool readRegularFile(const std::string& path, std::size_t limit, std::string& contents, std::string& error);

}  // namespace plat
