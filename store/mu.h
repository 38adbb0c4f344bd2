// Multi-user access to files of the file layer: the header lock that brackets
// each operation in shared use, ownership for exclusive use, record locks in
// the header's lock list, and the switch between access modes.
//
// Pattern of a file-layer operation in shared mode:
//     int16_t took = muEntry(d);            // -1: fail with 13 kErrFileLock
//     ... work ...
//     muExit(d, took);   after a change     // writes the header, state 42
//     muAbort(d, took);  after a read, or on a failure in between
//
// Errors are recorded with module "mu" (lioSetMode: "btreev33").
#pragma once

#include <cstdint>

#include "store/flen3.h"

// Takes the header lock (waiting for it as hdrLockWait does) and re-reads the
// header block (not for a file this process holds exclusively: its header in
// memory is the newer one; the owner keeps the lock from open to close).
// Returns 1 when this call took the lock, 0 when nothing was taken (read-only
// mode: the header is only re-read; or the lock is already held). An owner
// field whose process is gone (presence.h) is cleared in memory.
// Fails, with the lock released: 3 kErrHeadRead the header could not be read,
// 13 kErrFileLock the lock could not be had (with 19 kErrOwned before it when a
// live owner holds the file), 19 kErrOwned another live process owns the file
// (or, in this process, another handle holds it exclusively), 23 kErrInternal
// the header block holds impossible values.
// REQUIRES: desc is a descriptor of the file layer, also one of a file still
// being opened (its master's fd, mode, count and headerSize set).
int16_t muEntry(LioFd* desc);

// Clears what dead processes left in the header block read by muEntry: with
// no other handle open on the file the open count and every lock list; else
// the lock-list entries of processes without a handle on the file.
// REQUIRES: the header lock is held.
void muClearDead(LioFd* desc);

// Forgets that master holds its file exclusively; the file layer calls it
// when the file is closed. Another handle of this process may then take it.
void muForget(const LioFd* master);

// With took = 1: increases the change counter, writes the header block with
// state 42, releases the lock. With took = 0 does nothing. Returns 0.
// Fails: 4 kErrHeadWrite (the lock is still held).
int16_t muExit(LioFd* desc, int16_t took);

// With took = 1 releases the lock without writing. Returns 0.
int16_t muAbort(LioFd* desc, int16_t took);

// Shared mode: enters record in the lock list for this process. Returns 0
// (also when not shared, and when this process already holds it).
// Fails: 18 kErrLockOverflow the list is full, 15 kErrRecordLock another
// process holds the record, 14 kErrFileUnlock.
int16_t lioLock(LioFd* desc, int32_t record);

// Removes this process's lock on record (record 0: all of its locks) from the
// descriptor's own header. Returns 0 when the lock was this process's or
// absent, -1 when another process holds it or a step failed.
int16_t lioUnLock(LioFd* desc, int32_t record);

// Clears the lock list, the owner and the change counter and sets the open
// count to 1 (works in every mode; refused with 19 kErrOwned when another
// process owns the file). Returns 0 or -1.
int16_t muClearLocks(LioFd* desc);

// mode 0: returns the current mode. Otherwise mode = kModeShared or
// kModeExclusive plus at most one of the 14 low bits; kModeWriteThrough is
// added. Switching to exclusive takes ownership (returns 0 and leaves the mode
// when this process owns the file already); switching to shared gives it up.
// Returns the new mode, 0 (see above), or -1.
// Fails: 17 kErrBadDesc invalid descriptor; 20 kErrBadArgs bad mode bits; 19
// kErrOwned another process owns the file; 13 kErrFileLock.
int32_t lioSetMode(LioFd* desc, uint16_t mode);
