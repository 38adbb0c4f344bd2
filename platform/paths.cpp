#include "platform/paths.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <cstdlib>
#include <algorithm>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace plat {
namespace {

std::mutex overrideMutex;
std::string dataDirectoryOverride;

std::string withSlash(std::string dir) {
    if (!dir.empty() && dir.back() != '/') dir += '/';
    return dir;
}

bool isDirectory(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

std::string executablePath() {
    std::vector<char> buffer(256);
    for (;;) {
        ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (n < 0) return "";
        if (std::size_t(n) < buffer.size()) return std::string(buffer.data(), std::size_t(n));
        buffer.resize(buffer.size() * 2);
    }
}

std::string directoryOf(const std::string& path) {
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return "";
    return path.substr(0, slash + 1);
}

std::string executableDirectory() {
    std::string dir = directoryOf(executablePath());
    return dir.empty() ? "./" : dir;
}

bool makeDirectories(const std::string& directory) {
    if (directory.empty()) return false;
    std::string path;
    std::size_t pos = 0;
    while (pos <= directory.size()) {
        std::size_t next = directory.find('/', pos);
        if (next == std::string::npos) next = directory.size();
        path = directory.substr(0, next);
        if (!path.empty() && !isDirectory(path)) {
            if (::mkdir(path.c_str(), 0755) != 0 && errno != EEXIST) return false;
        }
        pos = next + 1;
    }
    return isDirectory(directory);
}

std::string installedShareDirectoryFor(const std::string& programDirectory) {
    const std::string bin = withSlash(programDirectory);
    const std::string suffix = "/bin/";
    if (bin.size() < suffix.size() || bin.compare(bin.size() - suffix.size(), suffix.size(), suffix) != 0) return "";
    const std::string share = bin.substr(0, bin.size() - suffix.size()) + "/share/sonavel/";
    return isDirectory(share) ? share : "";
}

std::string installedShareDirectory() { return installedShareDirectoryFor(executableDirectory()); }

std::string dataDirectoryFor(const std::string& programDirectory, const char* xdgDataHome, const char* home) {
    std::string beside = withSlash(programDirectory);
    if (!beside.empty() && isDirectory(beside) && ::access(beside.c_str(), W_OK) == 0 &&
        installedShareDirectoryFor(beside).empty())
        return beside;

    std::string base;
    if (xdgDataHome && xdgDataHome[0] == '/') {
        base = withSlash(xdgDataHome);
    } else if (home && home[0] != '\0') {
        base = withSlash(home) + ".local/share/";
    } else {
        return "";
    }
    std::string dir = base + "sonavel/";
    return makeDirectories(dir) ? dir : "";
}

std::string dataDirectory() {
    {
        std::lock_guard<std::mutex> lock(overrideMutex);
        if (!dataDirectoryOverride.empty()) return dataDirectoryOverride;
    }
    return dataDirectoryFor(executableDirectory(), std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
}

bool readRegularFile(const std::string& path, std::size_t limit, std::string& contents, std::string& error) {
    contents.clear();
    // O_NONBLOCK: opening a FIFO with no writer would wait for one.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        error = "not a regular file";
        ::close(fd);
        return false;
    }
    char buffer[8192];
    while (contents.size() <= limit) {
        const std::size_t want = std::min(sizeof buffer, limit + 1 - contents.size());
        const ssize_t got = ::read(fd, buffer, want);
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

void setDataDirectory(const std::string& directory) {
    std::lock_guard<std::mutex> lock(overrideMutex);
    dataDirectoryOverride = withSlash(directory);
}

}  // namespace plat
