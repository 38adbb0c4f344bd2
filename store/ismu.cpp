// Header and record locks of a keyed set (see ismu.h).
#include "store/ismu.h"

#include "store/errors.h"
#include "store/mu.h"
#include "store/vlmu.h"

namespace {

// With a vFile its own mode counts and h->dataFile is not looked at; isamLockRead and isamRelease
// both decide by this value.
uint16_t dataMode(const IsamFd* h) {
  return h->vlFile != nullptr ? h->vlFile->mode : h->dataFile->mode;
}

// Releases the locks of taken; write chooses between writing the headers back
// and only unlocking. Returns 0, or -1 when a release failed.
int16_t releaseLocks(IsamFd* h, int16_t taken, bool write) {
  int16_t result = 0;
  // Releases run in the reverse of isamLockUp's order, so the data file's lock, taken first there,
  // goes last. A failure is only noted in result and the remaining locks are still tried.
  if ((taken & kIsLockTemp) != 0 && h->tempIndex != nullptr) {
    if ((write ? muExit(h->tempIndex, 1) : muAbort(h->tempIndex, 1)) < 0) result = -1;
  }
  if ((taken & kIsLockIndex) != 0 && h->index[0] != nullptr) {
    if ((write ? muExit(h->index[0], 1) : muAbort(h->index[0], 1)) < 0) result = -1;
  }
  if ((taken & kIsLockData) != 0) {
    int32_t r;
    if (h->vlFile != nullptr) {
      r = write ? vlMuExit(h->vlFile, 1) : vlMuAbort(h->vlFile, 1);
    } else {
      r = write ? muExit(h->dataFile, 1) : muAbort(h->dataFile, 1);
    }
    if (r < 0) result = -1;
  }
  return result;
}

}  // namespace

// Reads a flag in memory, so asking takes no lock and changes nothing.
bool isamDataLocked(const IsamFd* h) {
  return h->vlFile != nullptr ? h->vlFile->headerLocked != 0 : h->dataFile->headerLocked != 0;
}

// The temporary index goes with kIsLockIndex; kIsLockTemp in wanted is not looked at. Example:
// wanted 3 with the data lock already held and both index files newly locked returns 1 | 4 = 5, so
// the matching release leaves the data lock to the outer bracket.
int16_t isamLockUp(IsamFd* h, int16_t wanted) {
  int16_t taken = 0;
  if ((wanted & kIsLockData) != 0 && !isamDataLocked(h)) {
    int32_t r = h->vlFile != nullptr ? vlMuEntry(h->vlFile) : muEntry(h->dataFile);
    if (r < 0) return errSet(kModIsmu, kFnIsamLockUp, 0, __LINE__);
    // Only a result of 1 counts as taken here; any other non-negative result leaves the bit clear,
    // and the release then skips this file.
    if (r == 1) taken |= kIsLockData;
  }
  if ((wanted & kIsLockIndex) != 0 && h->index[0] != nullptr) {
    int16_t r = muEntry(h->index[0]);
    if (r < 0) {
      // Nothing has been changed yet, so the locks go back without writing the headers.
      releaseLocks(h, taken, false);
      return errSet(kModIsmu, kFnIsamLockUp, 0, __LINE__);
    }
    if (r == 1) taken |= kIsLockIndex;
    if (h->tempIndex != nullptr) {
      r = muEntry(h->tempIndex);
      if (r < 0) {
        releaseLocks(h, taken, false);
        return errSet(kModIsmu, kFnIsamLockUp, 0, __LINE__);
      }
      if (r == 1) taken |= kIsLockTemp;
    }
  }
  return taken;
}

int16_t isamLockRead(IsamFd* h) {
  // The 0 also makes the later isamRelease do nothing.
  if ((dataMode(h) & kIsExclusive) != 0) return 0;
  return isamLockUp(h, kIsLockData);
}

int16_t isamUnLock(IsamFd* h, int16_t taken) {
  // Also stops the -1 of a failed isamLockUp, which has every bit set and would otherwise release
  // locks this call never took.
  if (taken <= 0) return 0;
  if (releaseLocks(h, taken, true) < 0) return errSet(kModIsmu, kFnIsamUnLock, 0, __LINE__);
  return 0;
}

int16_t isamRelease(IsamFd* h, int16_t taken) {
  if (taken <= 0) return 0;
  if ((dataMode(h) & kIsLockRecords) != 0) return isamUnLock(h, taken);
  if (releaseLocks(h, taken, false) < 0) return errSet(kModIsmu, kFnIsamUnLock, 0, __LINE__);
  return 0;
}

int16_t bt3Lock(IsamFd* h) {
  // Record number 0 stands for no current record, so it must not reach the lock calls.
  if (h->currentRecord == 0) return errSet(kModIsmu, kFnBt3Lock, kErrIsNoCurrent, __LINE__);
  if (h->vlFile != nullptr) {
    if (vlLock(h->vlFile, h->currentRecord) < 0) {
      return errSet(kModIsmu, kFnBt3Lock, kErrRecordLock, __LINE__);
    }
    return 0;
  }
  if (lioLock(h->dataFile, h->currentRecord) < 0) return errSet(kModIsmu, kFnBt3Lock, 0, __LINE__);
  return 0;
}

int16_t bt3UnLock(IsamFd* h) {
  if (h->currentRecord == 0) return -1;
  int32_t r = h->vlFile != nullptr ? vlUnLock(h->vlFile, h->currentRecord)
                                   : lioUnLock(h->dataFile, h->currentRecord);
  // Any negative result becomes -1 and everything else 0.
  return r < 0 ? -1 : 0;
}
