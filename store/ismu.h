// Header locks of a keyed set's files, taken around every keyed call, and
// record locks of the current record.
//
// A lock set is a 16-bit set of header locks one call took:
//     kIsLockIndex  1  the index file ".nx"
//     kIsLockData   2  the data file (the mapper of a vFile)
//     kIsLockTemp   4  the temporary index file ".nx$"
//
//     int16_t took = isamLockUp(h, kIsLockData | kIsLockIndex);   // -1: fail with 13 kErrFileLock
//     ... work ...
//     isamUnLock(h, took);    after a change: headers written back, locks released
//     isamRelease(h, took);   after a read (writes back only in mode 0x10)
//
// A lock the handle already holds is not taken again and not counted, so
// nested brackets release only what they took.
#pragma once

#include <cstdint>

#include "store/isamv3.h"

inline constexpr int16_t kIsLockIndex = 1;
inline constexpr int16_t kIsLockData = 2;
inline constexpr int16_t kIsLockTemp = 4;

// Takes the wanted header locks: data file first, then the index file and the
// temporary index file. Returns the set actually taken; -1 when one could not
// be had (those taken by this call are released again; 13, 19 or 3 recorded by
// the file's layer, a trace entry here).
int16_t isamLockUp(IsamFd* h, int16_t wanted);

// Writes back and releases every lock of taken. Returns 0, or -1 when any
// release failed (all are tried).
int16_t isamUnLock(IsamFd* h, int16_t taken);

// The release after a read: isamUnLock when the data file locks records as
// they are read (mode 0x10, so the lock table is written back), otherwise the
// locks are released without writing. Returns 0, or -1.
int16_t isamRelease(IsamFd* h, int16_t taken);

// The lock a reading call takes: none while the set is held exclusively (the
// index file's owner field keeps every other process out, and every change
// writes the headers back), else isamLockUp(h, kIsLockData).
int16_t isamLockRead(IsamFd* h);

// True while this process holds the data file's header lock.
bool isamDataLocked(const IsamFd* h);

// Locks / releases the current record (shared mode only; otherwise 0).
// bt3Lock: 0, or -1 (348 kErrIsNoCurrent no current record, 15 kErrRecordLock
// another process holds it).
// bt3UnLock: 0, or -1 without a report (no current record, another process's).
int16_t bt3Lock(IsamFd* h);
int16_t bt3UnLock(IsamFd* h);
