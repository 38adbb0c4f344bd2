// Multi-user entry and exit of file-layer operations, record locks in the
// header's lock list, and the switch between shared and exclusive access.
//
// Header fields used here (header 0 unless said otherwise):
//   OFFSET SIZE DESCRIPTION
//     60   i16  change counter
//     64   i16  open count
//     66   i16  owner process id, 0 = none
//     68   i16  lock list entries, 0 .. 30 (per header)
//     70   180  lock list: 30 x (i32 record, i16 process id) (per header)
#include "store/mu.h"

#include <sys/stat.h>

#include <algorithm>
#include <bit>
#include <vector>

#include "store/errors.h"
#include "store/journal.h"
#include "store/lock.h"
#include "store/presence.h"

#define FAIL(fn, code) errSet(kModMu, (fn), (code), __LINE__)
#define FAIL_MODE(fn, code) errSet(kModBtreev33, (fn), (code), __LINE__)

namespace {

int16_t get16h0(const LioFd* d, int off) { return lioGet16(d->master->header + off); }
void put16h0(LioFd* d, int off, int16_t v) { lioPut16(d->master->header + off, v); }

// The lock list and its count in one header.
struct LockList {
  uint8_t* header;
  int16_t count;
  explicit LockList(uint8_t* h) : header(h), count(lioGet16(h + lioHdr::kLockCount)) {}
  uint8_t* entries() { return header + lioHdr::kLockList; }
  void store() { lioPut16(header + lioHdr::kLockCount, count); }
};

// Files this process holds exclusively, each with the handle that holds it.
// The owner field names a process; this list tells the process's handles
// apart, so a second open in the same process is kept out as another
// process's would be.
struct Holder {
  dev_t dev;
  ino_t ino;
  const LioFd* master;
};
std::vector<Holder> holders;

// The device and inode that the open noted, else as the file says.
bool identify(const LioFd* m, dev_t* dev, ino_t* ino) {
  if (m->fileIno != 0) {
    *dev = static_cast<dev_t>(m->fileDev);
    *ino = static_cast<ino_t>(m->fileIno);
    return true;
  }
  struct stat st;
  if (fstat(m->fd, &st) != 0) return false;
  *dev = st.st_dev;
  *ino = st.st_ino;
  return true;
}

// True when another handle of this process holds m's file exclusively.
bool heldByOtherHandle(const LioFd* m) {
  dev_t dev;
  ino_t ino;
  if (!identify(m, &dev, &ino)) return false;
  for (const Holder& h : holders)
    if (h.dev == dev && h.ino == ino && h.master != m) return true;
  return false;
}

void takeHold(const LioFd* m) {
  dev_t dev;
  ino_t ino;
  if (!identify(m, &dev, &ino)) return;
  muForget(m);
  try {
    holders.push_back(Holder{dev, ino, m});
  } catch (const std::bad_alloc&) {
  }
}

// readHead recorded 23 for a header block that cannot be: keep that as the
// cause rather than the generic "file header read failed".
int16_t headReadFailure(int line) {
  return errSet(kModMu, kFnMuEntry, storeError.code == kErrInternal ? 0 : kErrHeadRead, line);
}

}  // namespace

int16_t muEntry(LioFd* desc) {
  LioFd* m = desc->master;
  if (m->mode & kModeReadOnly) {
    if (readHead(m) < 0) return headReadFailure(__LINE__);
    return 0;
  }
  if (m->headerLocked) return 0;
  // A file this handle owns has the authoritative header in memory (changes
  // since the last write included): re-reading it would lose them. Its header
  // lock is kept from open to close, so nobody else is inside the file.
  if (m->holdsFile) {
    m->headerLocked = 1;
    return 1;
  }
  if (jnTakeHeaderLock(m->fd) != 0) {
    // The owner keeps the lock while it holds the file.
    if (presenceOwnerAlive(m->fd)) FAIL(kFnMuEntry, kErrOwned);
    return FAIL(kFnMuEntry, kErrFileLock);
  }
  bool heldExclusively = (m->mode & kModeExclusive) && m->self == m;
  if (heldExclusively) {
    m->headerLocked = 1;
    return 1;
  }
  if (readHead(m) < 0) {
    jnGiveBackHeaderLock(m->fd);
    return headReadFailure(__LINE__);
  }
  // An owner whose mark is gone died without closing: its claim is cleared
  // (the open that follows writes the header back).
  int16_t owner = get16h0(m, lioHdr::kOwner);
  if (owner != 0) {
    if (heldByOtherHandle(m) || presenceOwnerAlive(m->fd)) {
      jnGiveBackHeaderLock(m->fd);
      return FAIL(kFnMuEntry, kErrOwned);
    }
    put16h0(m, lioHdr::kOwner, 0);
  }
  m->headerLocked = 1;
  return 1;
}

void muClearDead(LioFd* desc) {
  LioFd* m = desc->master;
  int16_t me = getProcId();
  bool others = presenceOthers(m->fd);
  if (!others) put16h0(m, lioHdr::kOpenCount, 0);
  struct Probe {
    static bool alive(int16_t id, void* ctx) { return presenceProcAlive(*static_cast<int*>(ctx), id); }
  };
  int fd = m->fd;
  for (int i = 0; i < m->count; ++i) {
    LockList list(m[i].header);
    if (!others)
      lockRemoveAll(list.entries(), &list.count, 0);
    else
      lockRemoveDead(list.entries(), &list.count, me, &Probe::alive, &fd);
    list.store();
  }
}

void muForget(const LioFd* master) {
  holders.erase(std::remove_if(holders.begin(), holders.end(),
                               [master](const Holder& h) { return h.master == master; }),
                holders.end());
}

int16_t muExit(LioFd* desc, int16_t took) {
  if (took != 1) return 0;
  LioFd* m = desc->master;
  put16h0(m, lioHdr::kChangeCount,
          static_cast<int16_t>(static_cast<uint16_t>(get16h0(m, lioHdr::kChangeCount)) + 1));
  if (writeHead(m, kStateClean) < 0) return FAIL(kFnMuExit, kErrHeadWrite);
  if (!m->holdsFile) jnGiveBackHeaderLock(m->fd);
  m->headerLocked = 0;
  return 0;
}

int16_t muAbort(LioFd* desc, int16_t took) {
  if (took != 1) return 0;
  LioFd* m = desc->master;
  if (!m->holdsFile) jnGiveBackHeaderLock(m->fd);
  m->headerLocked = 0;
  return 0;
}

int16_t lioLock(LioFd* desc, int32_t record) {
  if (!lioValid(desc)) return errSet(kModMu, 0, kErrBadDesc, __LINE__);
  if (!(desc->master->mode & kModeShared)) return 0;
  int16_t took = muEntry(desc);
  if (took < 0) return FAIL(kFnLioLock, 0);
  LockList list(desc->header);
  int16_t me = getProcId();
  if (lockFind(list.entries(), list.count, record, nullptr) == -1 &&
      list.count >= kLockListEntries) {
    muAbort(desc, took);
    return FAIL(kFnLioLock, kErrLockOverflow);
  }
  int16_t owner = lockAdd(list.entries(), &list.count, record, me);
  list.store();
  if (owner != me) {
    muAbort(desc, took);
    return FAIL(kFnLioLock, kErrRecordLock);
  }
  if (muExit(desc, took) < 0) {
    muAbort(desc, took);
    return FAIL(kFnLioLock, kErrFileUnlock);
  }
  return 0;
}

int16_t lioUnLock(LioFd* desc, int32_t record) {
  if (!lioValid(desc)) return errSet(kModMu, 0, kErrBadDesc, __LINE__);
  int16_t took = 0;
  if ((desc->master->mode & kModeShared) && (took = muEntry(desc)) < 0) return -1;
  LockList list(desc->header);
  int16_t me = getProcId();
  int16_t result = 0;
  if (record != 0) {
    if (lockRemove(list.entries(), &list.count, record, me) != me) result = -1;
  } else {
    lockRemoveAll(list.entries(), &list.count, me);
  }
  list.store();
  if (muExit(desc, took) < 0) {
    muAbort(desc, took);
    return -1;
  }
  return result;
}

int16_t muClearLocks(LioFd* desc) {
  if (!lioValid(desc)) return errSet(kModMu, 0, kErrBadDesc, __LINE__);
  LioFd* m = desc->master;
  int16_t took = muEntry(m);
  if (took < 0) return -1;
  for (int i = 0; i < m->count; ++i) {
    LockList list(m[i].header);
    lockRemoveAll(list.entries(), &list.count, 0);
    list.store();
  }
  // A file this process holds exclusively stays its own: the close checks it.
  put16h0(m, lioHdr::kOwner, (m->mode & kModeExclusive) ? getProcId() : 0);
  put16h0(m, lioHdr::kOpenCount, 1);
  put16h0(m, lioHdr::kChangeCount, 0);
  if (muExit(m, took) < 0) {
    muAbort(m, took);
    return -1;
  }
  return 0;
}

int32_t lioSetMode(LioFd* desc, uint16_t mode) {
  if (!lioValid(desc)) return errSet(kModBtreev33, 0, kErrBadDesc, __LINE__);
  LioFd* m = desc->master;
  if (mode == 0) return m->mode;
  bool toShared = (mode & kModeShared) != 0;
  bool toExclusive = (mode & kModeExclusive) != 0;
  if (std::popcount(static_cast<unsigned>(mode & 0x3FFF)) > 1 || toShared == toExclusive)
    return FAIL_MODE(kFnLioSetMode, kErrBadArgs);
  mode = static_cast<uint16_t>(mode | kModeWriteThrough);
  if (!m->isData && flAllCache(m) < 0) return FAIL_MODE(kFnLioSetMode, 0);
  int16_t me = getProcId();

  if (toShared && (m->mode & kModeExclusive)) {
    if (get16h0(m, lioHdr::kOwner) != me) return FAIL_MODE(kFnLioSetMode, kErrOwned);
    put16h0(m, lioHdr::kOwner, 0);
    muForget(m);
    bool cacheFailed = !m->isData && lioSetCache(m, 2, 1) < 0;
    // The header goes back under the lock kept as owner, which is then given up.
    m->headerLocked = 1;
    if (muExit(m, 1) < 0) return FAIL_MODE(kFnLioSetMode, kErrFileLock);
    m->holdsFile = 0;
    presenceDropOwner(m->fd);
    jnGiveBackHeaderLock(m->fd);
    m->mode = mode;
    if (cacheFailed) return FAIL_MODE(kFnLioSetMode, 0);
    return m->mode;
  }

  if (toExclusive && (m->mode & kModeShared)) {
    if (m->isData && get16h0(m, lioHdr::kOpenCount) > 1) {
      LockList list(m->header);
      int16_t n = static_cast<int16_t>(std::min<int>(std::max<int>(list.count, 0), kLockListEntries));
      for (int i = 0; i < n; ++i) {
        const uint8_t* e = list.entries() + kLockEntrySize * i;
        if (lioGet32(e) != 0 && lioGet16(e + 4) != me)
          return FAIL_MODE(kFnLioSetMode, kErrFileLock);
      }
    }
    int16_t took = muEntry(m);
    if (took < 0) return FAIL_MODE(kFnLioSetMode, kErrFileLock);
    int16_t owner = get16h0(m, lioHdr::kOwner);
    if (owner == me && !heldByOtherHandle(m)) {
      muAbort(m, took);
      return 0;
    }
    if (owner != 0) {
      muAbort(m, took);
      return FAIL_MODE(kFnLioSetMode, kErrOwned);
    }
    if (presenceTakeOwner(m->fd) != 0) {
      muAbort(m, took);
      return FAIL_MODE(kFnLioSetMode, kErrOwned);
    }
    put16h0(m, lioHdr::kOwner, me);
    takeHold(m);
    m->mode = static_cast<uint16_t>(mode & ~kModeShared);
    // The owner keeps the header lock (taken by the entry above, or by the
    // open this switch is part of) until it closes or gives the file up.
    m->holdsFile = 1;
    if (muExit(m, took) < 0) {
      muAbort(m, took);
      return FAIL_MODE(kFnLioSetMode, kErrFileLock);
    }
    return m->mode;
  }

  m->mode = static_cast<uint16_t>((m->mode & kModeShared) | mode);
  return m->mode;
}
