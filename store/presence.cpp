// Marks of the living on a store file (layout in presence.h).
#include "store/presence.h"

#include <fcntl.h>

#include <cerrno>

namespace {

constexpr off_t kMarkBase = off_t{1} << 40;
constexpr off_t kOwnerMark = kMarkBase;
constexpr off_t kPresenceMark = kMarkBase + 1;
constexpr off_t kProcMarks = kMarkBase + 16;

int setMark(int fd, off_t at, short type) {
  struct flock fl = {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = at;
  fl.l_len = 1;
  int r;
  do {
    r = fcntl(fd, F_OFD_SETLK, &fl);
  } while (r < 0 && errno == EINTR);
  return r;
}

// True when a handle other than fd's holds a lock on the byte at.
bool marked(int fd, off_t at) {
  struct flock fl = {};
  fl.l_type = F_WRLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = at;
  fl.l_len = 1;
  if (fcntl(fd, F_OFD_GETLK, &fl) != 0) return true;  // cannot tell: take it as alive
  return fl.l_type != F_UNLCK;
}

off_t procMark(int16_t id) { return kProcMarks + static_cast<uint16_t>(id); }

}  // namespace

int presenceJoin(int fd, int16_t id) {
  if (setMark(fd, kPresenceMark, F_RDLCK) != 0) return -1;
  if (id > 0 && setMark(fd, procMark(id), F_RDLCK) != 0) return -1;
  return 0;
}

int presenceTakeOwner(int fd) { return setMark(fd, kOwnerMark, F_WRLCK); }

void presenceDropOwner(int fd) { setMark(fd, kOwnerMark, F_UNLCK); }

bool presenceOwnerAlive(int fd) { return marked(fd, kOwnerMark); }

bool presenceOthers(int fd) { return marked(fd, kPresenceMark); }

bool presenceProcAlive(int fd, int16_t id) { return id > 0 && marked(fd, procMark(id)); }
