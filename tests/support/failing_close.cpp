#include "tests/support/failing_close.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

namespace {

std::atomic<bool> armed{false};
std::atomic<int> failed{0};
char pathEnd[PATH_MAX];

bool pathEnds(int fd) {
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char path[PATH_MAX];
    const ssize_t n = ::readlink(link, path, sizeof path - 1);
    if (n < 0) return false;
    const std::size_t end = std::strlen(pathEnd);
    return std::size_t(n) >= end && std::memcmp(path + n - std::ptrdiff_t(end), pathEnd, end) == 0;
}

}  // namespace

extern "C" int close(int fd) {
    const bool fails = armed.load() && pathEnds(fd);
    const long closed = ::syscall(SYS_close, fd);
    if (closed != 0) return -1;
    if (!fails) return 0;
    failed.fetch_add(1);
    errno = EIO;
    return -1;
}

namespace sonavel_test {

void failClosesOf(const std::string& end) {
    std::snprintf(pathEnd, sizeof pathEnd, "%s", end.c_str());
    failed.store(0);
    armed.store(true);
}

void stopFailingCloses() { armed.store(false); }

int failedCloses() { return failed.load(); }

}  // namespace sonavel_test
