// Multi-user routines of the variable-length record file: the header lock on
// the mapper, the access mode, and the record locks kept in the mapper header's
// lock table. Failures are reported with module "vlmu".
//
// Every change of a pair is bracketed by
//
//     int32_t took = vlMuEntry(fd);          // 1 taken, 0 nothing taken, -1 failed
//     ...
//     vlMuExit(fd, took);                    // writes the header (state 42), unlocks
//
// and a read by vlMuAbort(fd, took), which unlocks without writing. Nested
// entries (the keyed layer holds the lock around several calls) take nothing.
#pragma once

#include <cstdint>

#include "store/vlen3.h"

// Takes the mapper's header lock (10 tries without delay) and re-reads the
// header. In read-only mode only re-reads it.
// Returns 1 when this call took the lock, 0 when nothing was taken (read-only
// mode, or the handle already holds it); -1 with 13 kErrFileLock when the lock
// cannot be taken, 3 kErrHeadRead/435 kErrVlCorrupt when the header cannot be
// read (the lock is released), 19 kErrOwned when another process owns the pair.
int32_t vlMuEntry(VlFd* fd);

// Gives back a lock taken by vlMuEntry (took == 1): writes the header with
// state 42 and unlocks. With took != 1 does nothing.
// Returns 0, or -1 when the header cannot be written (the lock is released
// all the same).
int32_t vlMuExit(VlFd* fd, int32_t took);

// Gives back a lock taken by vlMuEntry (took == 1) without writing. Returns 0.
int32_t vlMuAbort(VlFd* fd, int32_t took);

// hold: the handle takes the owner mark (presence.h), and with keepLock also
// keeps the mapper's header lock from now to its close, so no other handle
// gets into the pair, not even for a moment; false gives both up.
void vlHoldPair(VlFd* fd, bool hold, bool keepLock = false);

// Clears what dead processes left in the header just read by vlMuEntry: with
// no other handle open on the pair the open count, the owner and the lock
// table; else the lock-table entries of processes without a handle on it.
// REQUIRES: the header lock is held.
void vlClearDead(VlFd* fd);

// Sets the mode word; 0 asks for it.
// REQUIRES of mode: at most one of the 14 low bits, exactly one of kVlShared
// and kVlExclusive (20 otherwise).
// Returns the new mode; 0 after a change from exclusive to shared; -1 with 19
// kErrOwned when another process owns the pair, 13 kErrFileLock when a lock
// cannot be taken or another process holds record locks, 20 kErrBadArgs for bad
// bits.
int32_t vlSetMode(VlFd* fd, uint16_t mode);

// Record locks, active only in shared mode (otherwise they return 0).
// vlLock adds {n, this process} to the lock table: -1 with 18 kErrLockOverflow
// when it holds 30 entries; -1 without a report when another process holds n.
// vlUnLock removes this process's lock on n, or all of them for n == 0: -1
// without a report when another process holds n.
// vlLockCheck: -1 without a report when another process holds n.
// All return 0 on success and -1 with 13 kErrFileLock (or 3 kErrHeadRead/435
// kErrVlCorrupt) when the header lock fails.
int32_t vlLock(VlFd* fd, int32_t n);
int32_t vlUnLock(VlFd* fd, int32_t n);
int32_t vlLockCheck(VlFd* fd, int32_t n);

// The id of this process as the lock table and owner field know it.
int16_t vlProcId();
