/*
 * Decides where the program keeps its settings, data and runtime files, and supplies the file
 * operations this needs. An override set by setDataDirectory comes first; without one,
 * directoriesFor picks the program's own directory or the per-user ones. Directories are passed
 * around with a trailing slash, so a file name can simply be appended, and an empty string means
 * there is none. Settings found in the data directory can be moved to a separate configuration
 * directory.
 */
#include "platform/paths.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <cstdlib>
#include <algorithm>
#include <filesystem>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace plat {
namespace {

// Guards dataDirectoryOverride, which must only be read or written with this held.
std::mutex overrideMutex;
// Empty means no override; otherwise it ends in a slash.
std::string dataDirectoryOverride;

// Empty stays empty: adding a slash would turn "no directory" into the root directory.
std::string withSlash(std::string dir) {
    if (!dir.empty() && dir.back() != '/') dir += '/';
    return dir;
}

// Follows symbolic links, so a link to a directory counts; a path that can't be examined doesn't.
bool isDirectory(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

// readlink cuts a long path without reporting it, so a completely filled buffer counts as too
// small and is doubled. A path of exactly 256 bytes is therefore read again with 512. Returns ""
// when the link can't be read.
std::string executablePath() {
    std::vector<char> buffer(256);
    for (;;) {
        ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (n < 0) return "";
        if (std::size_t(n) < buffer.size()) return std::string(buffer.data(), std::size_t(n));
        buffer.resize(buffer.size() * 2);
    }
}

// Works on the text after adding the current directory, without resolving links: "../a" in /home/u
// becomes /home/a. A path that is already absolute comes back untouched, and so does a relative
// one if the current directory can't be had.
std::string absolutePath(const std::string& path) {
    if (path.empty() || path.front() == '/') return path;
    std::error_code ignored;
    const std::filesystem::path full = std::filesystem::absolute(path, ignored);
    return full.empty() ? path : full.lexically_normal().string();
}

// Keeps the slash: "/usr/bin/x" gives "/usr/bin/", and a bare "x" gives "".
std::string directoryOf(const std::string& path) {
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return "";
    return path.substr(0, slash + 1);
}

std::string executableDirectory() {
    std::string dir = directoryOf(executablePath());
    return dir.empty() ? "./" : dir;
}

// Creates each missing level from the left: "/a/b/" tries "" (skipped), "/a", "/a/b" and then
// "/a/b/", which exists by then.
bool makeDirectories(const std::string& directory) {
    if (directory.empty()) return false;
    std::string path;
    std::size_t pos = 0;
    while (pos <= directory.size()) {
        std::size_t next = directory.find('/', pos);
        if (next == std::string::npos) next = directory.size();
        path = directory.substr(0, next);
        if (!path.empty() && !isDirectory(path)) {
            // EEXIST is accepted because another process may create the level between the check
            // and this call. If something other than a directory has the name, the final check
            // returns false.
            if (::mkdir(path.c_str(), 0755) != 0 && errno != EEXIST) return false;
        }
        pos = next + 1;
    }
    return isDirectory(directory);
}

// Maps "/usr/bin" to "/usr/share/sonavel/", and returns "" unless the program lies in a bin
// directory and that share directory exists.
std::string installedShareDirectoryFor(const std::string& programDirectory) {
    const std::string bin = withSlash(programDirectory);
    const std::string suffix = "/bin/";
    if (bin.size() < suffix.size() || bin.compare(bin.size() - suffix.size(), suffix.size(), suffix) != 0) return "";
    const std::string share = bin.substr(0, bin.size() - suffix.size()) + "/share/sonavel/";
    return isDirectory(share) ? share : "";
}

std::string installedShareDirectory() { return installedShareDirectoryFor(executableDirectory()); }

namespace {

// An unset, empty or relative value counts as not given.
bool absoluteValue(const char* value) { return value && value[0] == '/'; }

// $<variable>/sonavel/, or ~/<fallback>/sonavel/, created; "" when neither can be had.
std::string userDirectory(const char* variable, const char* home, const char* fallback) {
    std::string base;
    if (absoluteValue(variable)) base = withSlash(variable);
    else if (home && home[0] != '\0') base = withSlash(home) + fallback;
    else return "";
    const std::string dir = base + "sonavel/";
    return makeDirectories(dir) ? dir : "";
}

// An installed program is excluded even when its bin directory is writable, so that its files
// don't end up among the system's programs.
bool besideProgram(const std::string& programDirectory) {
    const std::string beside = withSlash(programDirectory);
    return !beside.empty() && isDirectory(beside) && ::access(beside.c_str(), W_OK) == 0 &&
           installedShareDirectoryFor(beside).empty();
}

// $XDG_RUNTIME_DIR/sonavel/ (the user's alone), or `fallback`.
std::string runtimeDirectory(const char* xdgRuntimeDir, const std::string& fallback) {
    // Only the last level is ever created here; a missing base directory means the fallback.
    if (!absoluteValue(xdgRuntimeDir) || !isDirectory(xdgRuntimeDir)) return fallback;
    const std::string dir = withSlash(xdgRuntimeDir) + "sonavel/";
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return fallback;
    return isDirectory(dir) && ::access(dir.c_str(), W_OK) == 0 ? dir : fallback;
}

}  // namespace

std::string runtimeDirectoryOr(const std::string& fallback) {
    return runtimeDirectory(std::getenv("XDG_RUNTIME_DIR"), fallback);
}

// Holds getenv's own pointers, null for unset variables, so use the result before anything changes
// the environment.
UserEnvironment userEnvironment() {
    return {std::getenv("XDG_CONFIG_HOME"), std::getenv("XDG_DATA_HOME"), std::getenv("XDG_RUNTIME_DIR"),
            std::getenv("HOME")};
}

ProgramDirectories directoriesFor(const std::string& programDirectory, const UserEnvironment& environment) {
    ProgramDirectories dirs;
    if (besideProgram(programDirectory)) {
        dirs.besideProgram = true;
        // Config and data being equal also tells moveSettingsIntoConfigDirectory that there is
        // nothing to move.
        dirs.config = dirs.data = withSlash(programDirectory);
    } else {
        dirs.config = userDirectory(environment.xdgConfigHome, environment.home, ".config/");
        dirs.data = userDirectory(environment.xdgDataHome, environment.home, ".local/share/");
    }
    // Must follow the choice above, because the data directory is the fallback.
    dirs.runtime = runtimeDirectory(environment.xdgRuntimeDir, dirs.data);
    return dirs;
}

ProgramDirectories programDirectories() {
    std::string chosen;
    {
        // Held just long enough to copy the string; the file system work below runs unlocked.
        std::lock_guard<std::mutex> lock(overrideMutex);
        chosen = dataDirectoryOverride;
    }
    if (chosen.empty()) return directoriesFor(executableDirectory(), userEnvironment());
    ProgramDirectories dirs;
    dirs.config = dirs.data = chosen;
    dirs.runtime = runtimeDirectoryOr(chosen);
    return dirs;
}

// Nothing is cached: each call works out all the directories again and may create the per-user
// ones.
std::string dataDirectory() { return programDirectories().data; }

std::string configDirectory() { return programDirectories().config; }

// Returns one line for each file moved or not movable; a file that is absent or already present at
// the target adds none.
std::vector<std::string> moveSettingsIntoConfigDirectory(const ProgramDirectories& directories) {
    std::vector<std::string> lines;
    if (directories.config.empty() || directories.data.empty() || directories.config == directories.data) return lines;
    for (const char* name : {"sonavel.ini", "cdaudio.ini"}) {
        const std::string from = directories.data + name, to = directories.config + name;
        struct stat st;
        // lstat doesn't follow links, so a settings file that is a symbolic link is left in place.
        if (::lstat(from.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        if (::access(to.c_str(), F_OK) == 0) continue;  // moved before, or made anew since
        if (::rename(from.c_str(), to.c_str()) == 0) {
            lines.push_back("moved " + from + " to " + to);
            continue;
        }
        // Another file system: copied whole, then the old one removed.
        std::string contents, why;
        // The copy is written under a temporary name and renamed when complete, so a half-written
        // file never appears under the real one.
        const std::string partial = to + ".moving";
        bool copied = readRegularFile(from, std::size_t(64) << 20, contents, why);
        if (copied) {
            // O_TRUNC clears what an interrupted earlier attempt may have left; fsync follows so
            // the contents are on disk before the old file is removed.
            const int fd = ::open(partial.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
            copied = fd >= 0 && ::write(fd, contents.data(), contents.size()) == ssize_t(contents.size()) &&
                     ::fsync(fd) == 0;
            if (fd >= 0) ::close(fd);
            why = copied ? "" : std::strerror(errno);
            copied = copied && ::rename(partial.c_str(), to.c_str()) == 0;
        }
        if (copied && ::unlink(from.c_str()) == 0) {
            lines.push_back("moved " + from + " to " + to);
        } else {
            ::unlink(partial.c_str());
            lines.push_back("could not move " + from + " to " + to + (why.empty() ? "" : ": " + why) +
                            "; it stays where it was");
        }
    }
    return lines;
}

// Clears contents first, and sets error only when it returns false.
bool readRegularFile(const std::string& path, std::size_t limit, std::string& contents, std::string& error) {
    contents.clear();
    // O_NONBLOCK: opening a FIFO with no writer would wait for one.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    struct stat st;
    // Checks the opened descriptor rather than the path, so the test applies to the very file that
    // is read.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        error = "not a regular file";
        ::close(fd);
        return false;
    }
    char buffer[8192];
    while (contents.size() <= limit) {
        // Lets one byte past the limit through, so a size above limit shows that the file was
        // longer. With a limit of 10000 the requests are at most 8192 and then 1809 bytes.
        const std::size_t want = std::min(sizeof buffer, limit + 1 - contents.size());
        const ssize_t got = ::read(fd, buffer, want);
        // Interrupted by a signal before anything was read; simply try again.
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            error = std::strerror(errno);
            ::close(fd);
            return false;
        }
        if (got == 0) break;
        contents.append(buffer, std::size_t(got));
    }
    ::close(fd);
    return true;
}

// An empty directory removes the override, since withSlash leaves it empty. The directory is not
// created here.
void setDataDirectory(const std::string& directory) {
    std::lock_guard<std::mutex> lock(overrideMutex);
    dataDirectoryOverride = withSlash(directory);
}

}  // namespace plat
