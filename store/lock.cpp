// Process ids and the lock list. Layouts are drawn in lock.h.
#include "store/lock.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <cerrno>
#include <string>

#include "store/bytes.h"
#include "store/errors.h"

#define FAIL(code) errSet(kModLock, 0, (code), __LINE__)

namespace {

std::string idFile = kProcIdFile;
int16_t knownId = 0;  // this process's id, 0 until taken; a fork() child forgets it
pid_t knownFor = 0;   // the process it was taken for, when the fork handler is missing

void forgetIdInChild() { knownId = 0; }

int16_t clampCount(int16_t count) {
  return static_cast<int16_t>(std::clamp<int>(count, 0, kLockListEntries));
}

int32_t recordAt(const uint8_t* list, int i) { return lioGet32(list + kLockEntrySize * i); }
int16_t idAt(const uint8_t* list, int i) { return lioGet16(list + kLockEntrySize * i + 4); }

// Removes entry i: the last valid entry moves into its place.
void removeAt(uint8_t* list, int16_t* count, int i) {
  int last = *count - 1;
  for (int b = 0; b < kLockEntrySize; ++b) {
    list[kLockEntrySize * i + b] = list[kLockEntrySize * last + b];
    list[kLockEntrySize * last + b] = 0;
  }
  *count = static_cast<int16_t>(last);
}

int setLock(int fd, short type) {
  struct flock fl = {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = 0;
  fl.l_len = 1;
  return fcntl(fd, F_OFD_SETLK, &fl);
}

// The id file is held only for a read and a write; a holder that does not
// let go within about two seconds is taken as stuck rather than waited for.
bool lockIdFile(int fd) {
  constexpr int kAttempts = 2000;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    if (setLock(fd, F_WRLCK) == 0) return true;
    if (errno != EAGAIN && errno != EACCES && errno != EINTR) return false;
    usleep(1000);
  }
  return false;
}

}  // namespace

int16_t getProcId() {
  if (knownId > 0 && (knownFor == 0 || knownFor == getpid())) return knownId;
  bool existed = ::access(idFile.c_str(), F_OK) == 0;
  int fd = ::open(idFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);  // less the umask
  if (fd < 0) return FAIL(existed ? kErrOpen : kErrCreat);
  // Held while the id is read and the next one written back, so processes
  // starting together queue here instead of taking the same id.
  if (!lockIdFile(fd)) {
    ::close(fd);
    return FAIL(kErrFileLock);
  }
  uint8_t bytes[2] = {0, 0};
  ssize_t got;
  do {
    got = ::pread(fd, bytes, 2, 0);
  } while (got < 0 && errno == EINTR);
  if (got != 0 && got != 2) {  // an empty file is a new one
    ::close(fd);
    return FAIL(kErrRead);
  }
  int16_t id = got == 0 ? 1 : lioGet16(bytes);
  if (id < 1) id = 1;  // 0 means "no owner" and -1 a failure: never hand them out
  int16_t next = static_cast<int16_t>(id == INT16_MAX ? 1 : id + 1);
  lioPut16(bytes, next);
  if (::lseek(fd, 0, SEEK_SET) != 0) {
    ::close(fd);
    return FAIL(kErrLseek);
  }
  if (::write(fd, bytes, 2) != 2) {
    ::close(fd);
    return FAIL(kErrWrite);
  }
  ::close(fd);  // drops the lock
  static const bool forgetsInChild = pthread_atfork(nullptr, nullptr, forgetIdInChild) == 0;
  knownId = id;
  knownFor = forgetsInChild ? 0 : getpid();
  return id;
}

void lockSetIdFile(const char* path) { idFile = path ? path : kProcIdFile; }

// The lock names its byte itself (offset 0 from the start): no seek first.
int16_t hdrLock(int fd) { return setLock(fd, F_WRLCK) < 0 ? -1 : 0; }

namespace {
int32_t headerLockWaitMs = 1000;
}

int32_t lockSetWait(int32_t milliseconds) {
  int32_t old = headerLockWaitMs;
  headerLockWaitMs = milliseconds < 0 ? 0 : milliseconds;
  return old;
}

int16_t hdrLockWait(int fd) {
  if (hdrLock(fd) == 0) return 0;
  struct timespec start {};
  clock_gettime(CLOCK_MONOTONIC, &start);
  // Short pauses at first: a holder in a loop of its own lets go for a few
  // microseconds only.
  useconds_t pause = 50;
  for (;;) {
    if (errno != EAGAIN && errno != EACCES && errno != EINTR) return -1;
    struct timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    int64_t waited = (now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1000000;
    if (waited >= headerLockWaitMs) return -1;
    usleep(pause);
    if (pause < 1000) pause *= 2;
    if (hdrLock(fd) == 0) return 0;
  }
}

int16_t hdrUnlock(int fd) { return setLock(fd, F_UNLCK) < 0 ? -1 : 0; }

int16_t lockFind(const uint8_t* list, int16_t count, int32_t record, int16_t* position) {
  count = clampCount(count);
  for (int i = 0; i < count; ++i) {
    if (recordAt(list, i) == record) {
      if (position) *position = static_cast<int16_t>(i);
      return idAt(list, i);
    }
  }
  return -1;
}

int16_t lockAdd(uint8_t* list, int16_t* count, int32_t record, int16_t id) {
  *count = clampCount(*count);
  int16_t owner = lockFind(list, *count, record, nullptr);
  if (owner != -1) return owner;
  if (*count >= kLockListEntries) return -1;
  lioPut32(list + kLockEntrySize * *count, record);
  lioPut16(list + kLockEntrySize * *count + 4, id);
  *count = static_cast<int16_t>(*count + 1);
  return id;
}

int16_t lockOwner(const uint8_t* list, int16_t count, int32_t record, int16_t dflt) {
  int16_t owner = lockFind(list, count, record, nullptr);
  return owner == -1 ? dflt : owner;
}

int16_t lockRemove(uint8_t* list, int16_t* count, int32_t record, int16_t id) {
  *count = clampCount(*count);
  int16_t position = 0;
  int16_t owner = lockFind(list, *count, record, &position);
  if (owner == -1) return id;
  if (owner == id) removeAt(list, count, position);
  return owner;
}

int16_t lockRemoveAll(uint8_t* list, int16_t* count, int16_t id) {
  *count = clampCount(*count);
  if (id == 0) {
    std::fill(list, list + kLockListBytes, uint8_t{0});
    *count = 0;
    return 0;
  }
  for (int i = 0; i < *count;) {
    if (idAt(list, i) == id)
      removeAt(list, count, i);  // look at the entry moved in
    else
      ++i;
  }
  return *count;
}

int16_t lockRemoveDead(uint8_t* list, int16_t* count, int16_t self, bool (*alive)(int16_t id, void* ctx),
                       void* ctx) {
  *count = clampCount(*count);
  for (int i = 0; i < *count;) {
    int16_t id = idAt(list, i);
    if (id != self && !alive(id, ctx))
      removeAt(list, count, i);  // look at the entry moved in
    else
      ++i;
  }
  return *count;
}
