// Where the program and its files live.
//
// Beside the executable, as a portable program keeps them, when that directory is
// writable and the program is not installed (the build tree): settings, catalog and the
// drive's files all there. Otherwise in the user's directories: the settings
// (sonavel.ini, cdaudio.ini) in $XDG_CONFIG_HOME/sonavel (~/.config/sonavel), the
// catalog and the drive's other files in $XDG_DATA_HOME/sonavel (~/.local/share/sonavel).
// The store's process-id file lives in $XDG_RUNTIME_DIR/sonavel wherever that exists
// (one for all of the user's programs), else in the data directory.
#pragma once

#include <string>
#include <vector>

namespace plat {

// The full path of the running executable ("" if the system cannot tell).
std::string executablePath();

// The directory of the running executable, ending in "/" ("/" for a program in the root).
std::string executableDirectory();

// `path` made absolute from the present working directory and normalised ("" stays "").
std::string absolutePath(const std::string& path);

// The directory part of `path`, ending in "/": everything up to and including the last
// '/'; "" when `path` has none.
std::string directoryOf(const std::string& path);

// The directory of an installed program's shared files: for a program in <prefix>/bin/
// whose <prefix>/share/sonavel/ exists, that directory (ending in "/"); "" for a program
// that is not installed (such as one in the build tree).
std::string installedShareDirectoryFor(const std::string& programDirectory);
std::string installedShareDirectory();

// The environment's say on the user's directories (nullptr where unset; relative
// paths are ignored, as the XDG rules ask).
struct UserEnvironment {
    const char* xdgConfigHome = nullptr;
    const char* xdgDataHome = nullptr;
    const char* xdgRuntimeDir = nullptr;
    const char* home = nullptr;
};
UserEnvironment userEnvironment();

// Every directory ends in "/"; "" where none can be had.
struct ProgramDirectories {
    std::string config;   // sonavel.ini, cdaudio.ini
    std::string data;     // the catalog; cdaudio.ini's relative paths start here
    std::string runtime;  // the store's process-id file
    bool besideProgram = false;
};

// The directories of a program in `programDirectory`, created (with their parents)
// when missing; the runtime directory only for the user (0700).
ProgramDirectories directoriesFor(const std::string& programDirectory, const UserEnvironment& environment);

// The user's runtime directory for the store's process-id file ($XDG_RUNTIME_DIR/sonavel/,
// made for the user alone), or `fallback` where there is none (for a tool, the
// catalog's directory). Every program that may open a catalog takes its id there.
std::string runtimeDirectoryOr(const std::string& fallback);

// This program's: with a data directory set (setDataDirectory, --data-dir), settings
// and data both there; else directoriesFor(executableDirectory(), userEnvironment()).
ProgramDirectories programDirectories();
std::string dataDirectory();    // programDirectories().data
std::string configDirectory();  // programDirectories().config

// Makes dataDirectory() and configDirectory() answer `directory` (a "/" is added when
// missing); "" removes the override. For --data-dir, tests and tools that act on
// another program's files.
void setDataDirectory(const std::string& directory);

// An older player kept sonavel.ini and cdaudio.ini in the data directory: moves each
// into the settings directory once (where none is there yet). Returns one line per file
// moved, or not moved and why, for the log; nothing when there was nothing to move.
std::vector<std::string> moveSettingsIntoConfigDirectory(const ProgramDirectories& directories);

// Creates `directory` and its missing parents. True when it exists afterwards.
bool makeDirectories(const std::string& directory);

// Reads the file at `path` whole, or its first `limit` + 1 bytes when it is larger (so
// that the caller can tell). Only a regular file is read: a FIFO, a device or a
// directory is refused ("not a regular file") without waiting on it. False with `error`
// (the reason alone, such as "No such file or directory").
bool readRegularFile(const std::string& path, std::size_t limit, std::string& contents, std::string& error);

}  // namespace plat
