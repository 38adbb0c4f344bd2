// Multi-user routines of the variable-length record file.
//
// The header lock is the one-byte lock on offset 0 of the mapper (store/lock.h).
// The mapper header carries the rest (layout in vlen3.cpp):
//   OFFSET SIZE  DESCRIPTION
//     48   word  handles open on the pair, all processes
//     50   word  process id of the exclusive owner, 0 when none
//     52   word  entries in the lock table, 0 .. 30
//     54   180   lock table: 30 x {long record number, word process id}
#include "store/vlmu.h"

#include <bit>

#include "store/errors.h"
#include "store/journal.h"
#include "store/lock.h"
#include "store/presence.h"

namespace {

constexpr const char* kMod = kModVlmu;
constexpr uint16_t kLowBits = 0x3FFF;

// True when the lock table holds a record of another process.
bool foreignLocks(const VlHeader& h, int16_t pid) {
  for (int i = 0; i < h.lockCount && i < kVlLockTableSize; ++i) {
    const uint8_t* e = h.locks + 6 * i;
    const auto holder = static_cast<int16_t>(e[4] | (e[5] << 8));
    const uint32_t record = e[0] | (e[1] << 8) | (e[2] << 16) | (static_cast<uint32_t>(e[3]) << 24);
    if (record != 0 && holder != pid) return true;
  }
  return false;
}

}  // namespace

int16_t vlProcId() { return getProcId(); }

namespace {

// Gives the header lock back, unless the handle keeps it as the pair's holder.
void unlockUnlessHeld(VlFd* fd) {
  if (!fd->keepsLock) jnGiveBackHeaderLock(fd->mapFd);
}

}  // namespace

int32_t vlMuEntry(VlFd* fd) {
  if (!vlCheckFd(fd, 0)) return -1;
  if (fd->mode & kVlReadOnly) {
    if (readVlHead(fd) < 0) return errSet(kMod, kFnVlMuEntry, 0, __LINE__);
    return 0;
  }
  if (fd->headerLocked) return 0;
  if (jnTakeHeaderLock(fd->mapFd) != 0) {
    // A handle that has the pair exclusively keeps the lock to its close.
    if (presenceOwnerAlive(fd->mapFd)) errSet(kMod, kFnVlMuEntry, kErrOwned, __LINE__);
    return errSet(kMod, kFnVlMuEntry, kErrFileLock, __LINE__);
  }
  if (!vlPairHeldHere(fd) && readVlHead(fd) < 0) {
    unlockUnlessHeld(fd);
    return errSet(kMod, kFnVlMuEntry, 0, __LINE__);
  }
  // An owner whose mark is gone died without closing: its claim is cleared
  // (the operation's exit writes the header back).
  // Another handle of this process that owns the pair lets this one in.
  if (fd->header.owner != 0 && !fd->holdsFile) {
    if (presenceOwnerAlive(fd->mapFd)) {
      if (fd->header.owner != vlProcId() || !vlHeldInProcess(fd)) {
        unlockUnlessHeld(fd);
        return errSet(kMod, kFnVlMuEntry, kErrOwned, __LINE__);
      }
    } else {
      fd->header.owner = 0;
    }
  }
  fd->headerLocked = 1;
  return 1;
}

int32_t vlMuExit(VlFd* fd, int32_t took) {
  if (took != 1) return 0;
  fd->header.state = kVlStateClean;
  const int32_t written = writeVlHead(fd);
  unlockUnlessHeld(fd);
  fd->headerLocked = 0;
  if (written < 0) return errSet(kMod, kFnVlMuEntry, 0, __LINE__);
  return 0;
}

int32_t vlMuAbort(VlFd* fd, int32_t took) {
  if (took != 1) return 0;
  unlockUnlessHeld(fd);
  fd->headerLocked = 0;
  return 0;
}

void vlHoldPair(VlFd* fd, bool hold, bool keepLock) {
  if (hold) {
    if (!fd->holdsFile && presenceTakeOwner(fd->mapFd) != 0) return;
    fd->holdsFile = 1;
    fd->keepsLock = keepLock ? 1 : 0;
    return;
  }
  if (!fd->holdsFile) return;
  const bool kept = fd->keepsLock != 0;
  fd->holdsFile = 0;
  fd->keepsLock = 0;
  presenceDropOwner(fd->mapFd);
  if (kept && !fd->headerLocked) jnGiveBackHeaderLock(fd->mapFd);
}

void vlClearDead(VlFd* fd) {
  VlHeader& h = fd->header;
  if (!presenceOthers(fd->mapFd)) {
    h.openHandles = 0;
    h.owner = 0;
    lockRemoveAll(h.locks, &h.lockCount, 0);
    return;
  }
  struct Probe {
    static bool alive(int16_t id, void* ctx) { return presenceProcAlive(*static_cast<int*>(ctx), id); }
  };
  int mapFd = fd->mapFd;
  lockRemoveDead(h.locks, &h.lockCount, vlProcId(), &Probe::alive, &mapFd);
}

int32_t vlSetMode(VlFd* fd, uint16_t mode) {
  if (!vlCheckFd(fd, 0)) return -1;
  if (mode == 0) return fd->mode;
  const uint16_t access = mode & (kVlShared | kVlExclusive);
  if (std::popcount(static_cast<unsigned>(mode & kLowBits)) > 1 ||
      access == (kVlShared | kVlExclusive) || access == 0)
    return errSet(kMod, kFnVlSetMode, kErrBadArgs, __LINE__);
  const int16_t pid = vlProcId();

  if ((mode & kVlShared) && (fd->mode & kVlExclusive)) {
    const int32_t took = vlMuEntry(fd);
    if (took < 0) {
      const int16_t code = storeError.code == kErrOwned ? kErrOwned : kErrFileLock;
      return errSet(kMod, kFnVlSetMode, code, __LINE__);
    }
    fd->header.owner = 0;
    vlResetReads(fd, 0);
    const int32_t written = took == 1 ? vlMuExit(fd, took) : writeVlHead(fd);
    if (written < 0) return errSet(kMod, kFnVlSetMode, 0, __LINE__);
    fd->mode = mode;
    vlHoldPair(fd, false);
    return 0;
  }

  if ((mode & kVlExclusive) && (fd->mode & kVlShared)) {
    if (mode & kVlReadOnly) return errSet(kMod, kFnVlSetMode, kErrBadArgs, __LINE__);
    const int32_t took = vlMuEntry(fd);
    if (took < 0) {
      const int16_t code = storeError.code == kErrOwned ? kErrOwned : kErrFileLock;
      return errSet(kMod, kFnVlSetMode, code, __LINE__);
    }
    // Checked on the header just re-read: another process may hold records.
    if (fd->header.openHandles > 1 && foreignLocks(fd->header, pid)) {
      vlMuAbort(fd, took);
      return errSet(kMod, kFnVlSetMode, kErrFileLock, __LINE__);
    }
    fd->header.owner = pid;
    vlHoldPair(fd, true);
    vlResetReads(fd, static_cast<int16_t>(fd->heldHere | kVlHeldAsOwner));
    const uint16_t newMode = static_cast<uint16_t>((mode & ~kVlShared) | kVlPageThrough);
    const int32_t written = took == 1 ? vlMuExit(fd, took) : writeVlHead(fd);
    if (written < 0) return errSet(kMod, kFnVlSetMode, 0, __LINE__);
    fd->mode = newMode;
    return fd->mode;
  }

  uint16_t newMode = static_cast<uint16_t>((fd->mode & kVlShared) | mode);
  if (mode & kVlWriteThrough) newMode |= kVlPageThrough;
  vlResetReads(fd, fd->heldHere);
  fd->mode = newMode;
  return fd->mode;
}

int32_t vlLock(VlFd* fd, int32_t n) {
  if (!vlCheckFd(fd, 0)) return -1;
  if (!(fd->mode & kVlShared)) return 0;
  const int32_t took = vlMuEntry(fd);
  if (took < 0) return errSet(kMod, kFnVlLock, kErrFileLock, __LINE__);
  VlHeader& h = fd->header;
  if (h.lockCount >= kVlLockTableSize) {
    vlMuAbort(fd, took);
    return errSet(kMod, kFnVlLock, kErrLockOverflow, __LINE__);
  }
  const int16_t pid = vlProcId();
  if (lockAdd(h.locks, &h.lockCount, n, pid) != pid) {
    vlMuAbort(fd, took);
    return -1;
  }
  if (vlMuExit(fd, took) < 0) return errSet(kMod, kFnVlLock, 0, __LINE__);
  return 0;
}

int32_t vlUnLock(VlFd* fd, int32_t n) {
  if (!vlCheckFd(fd, 0)) return -1;
  if (!(fd->mode & kVlShared)) return 0;
  const int32_t took = vlMuEntry(fd);
  if (took < 0) return errSet(kMod, kFnVlUnLock, kErrFileLock, __LINE__);
  VlHeader& h = fd->header;
  const int16_t pid = vlProcId();
  bool mine = true;
  if (n == 0)
    lockRemoveAll(h.locks, &h.lockCount, pid);
  else
    mine = lockRemove(h.locks, &h.lockCount, n, pid) == pid;
  if (!mine) {
    vlMuAbort(fd, took);
    return -1;
  }
  if (vlMuExit(fd, took) < 0) return errSet(kMod, kFnVlUnLock, 0, __LINE__);
  return 0;
}

int32_t vlLockCheck(VlFd* fd, int32_t n) {
  if (!vlCheckFd(fd, 0)) return -1;
  if (!(fd->mode & kVlShared)) return 0;
  const int32_t took = vlMuEntry(fd);
  if (took < 0) return errSet(kMod, kFnVlLockCheck, kErrFileLock, __LINE__);
  const int16_t pid = vlProcId();
  const bool mine = lockOwner(fd->header.locks, fd->header.lockCount, n, pid) == pid;
  vlMuAbort(fd, took);
  return mine ? 0 : -1;
}
