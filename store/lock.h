// Process ids and the lock list.
//
// "proc.id" (current directory unless lockSetIdFile names another), 2 bytes:
//   OFFSET SIZE DESCRIPTION
//      0   u16  next process id to hand out (little-endian)
//
// Lock list (in a file header; the file layer keeps it at offset 70 with its
// entry count at 68), 30 entries in no particular order, the first `count`
// valid:
//   OFFSET SIZE DESCRIPTION
//    6*i   i32  record number
//    6*i+4 i16  process id holding the record
//
// The header lock is an open-file-description lock on byte 0: two descriptors
// of one file conflict as two processes do, and closing one descriptor never
// drops a lock taken through another.
#pragma once

#include <cstdint>

inline constexpr int kLockListEntries = 30;
inline constexpr int kLockEntrySize = 6;
inline constexpr int kLockListBytes = kLockListEntries * kLockEntrySize;  // 180
inline constexpr const char* kProcIdFile = "proc.id";

// This process's id, the same for every file during the process's life.
// The first call (and the first in a child after fork()) takes the next id from
// "proc.id", creating the file (the id is then 1), and writes back the id plus
// one, all while holding a lock on the id file, so two processes starting at
// once never get the same id (a holder stuck for about two seconds makes the
// call fail with 13 kErrFileLock). Ids run from 1 to 32767 and wrap to 1; a
// stored value of 0 or below gives 1.
// Returns the id, or -1 after recording 7 kErrCreat, 8 kErrOpen, 13
// kErrFileLock, 1 kErrLseek, 2 kErrRead or 5 kErrWrite (module lock, function
// 0); the next call tries again.
int16_t getProcId();

// Names the id file used by getProcId() (null: "proc.id" in the current
// directory again), for a program that keeps its files in a directory of its
// own. An id already taken stays this process's id.
void lockSetIdFile(const char* path);

// Takes / releases, without waiting, the lock on byte 0 of an open file, at
// once: these are the raw locks. Inside a keyed-set operation the store takes
// and gives back its header locks through the journal (jnTakeHeaderLock,
// jnGiveBackHeaderLock in store/journal.h), which keeps a released lock until
// the operation's writes are in the files. Return 0, or -1 (nothing recorded)
// when the lock is held elsewhere or the call fails.
int16_t hdrLock(int fd);
int16_t hdrUnlock(int fd);

// Takes the lock on byte 0, waiting while another handle holds it, for at
// most the header-lock wait (1000 ms unless lockSetWait set another). A holder
// is alive (the lock goes with its process), and the store's operations hold
// it for milliseconds, so waiting is better than failing at once.
// Returns 0, or -1 (nothing recorded) when the wait ran out or the call fails.
int16_t hdrLockWait(int fd);

// Sets the header-lock wait in milliseconds (0: a single try); returns the
// previous value.
int32_t lockSetWait(int32_t milliseconds);

// A list entry whose process has no handle open on the file any more.
// Removes from the list every entry of another process than self for which
// alive (the process id) is false; returns the new count.
int16_t lockRemoveDead(uint8_t* list, int16_t* count, int16_t self, bool (*alive)(int16_t id, void* ctx),
                       void* ctx);

// In all list routines `count` is clamped to 0 .. 30, so a count read from a
// corrupt header never leads outside the list.

// Process id of record's entry, or -1 when it has none; *position (when not
// null) receives the entry's index.
int16_t lockFind(const uint8_t* list, int16_t count, int32_t record, int16_t* position);

// Adds (record, id) when record has no entry and the list has room.
// Returns the process id of record's entry afterwards (id when just added),
// or -1 when there was no entry and the list is full.
int16_t lockAdd(uint8_t* list, int16_t* count, int32_t record, int16_t id);

// Process id of record's entry, or dflt when it has none.
int16_t lockOwner(const uint8_t* list, int16_t count, int32_t record, int16_t dflt);

// Removes record's entry when it belongs to id (the last entry moves into its
// place). Returns the entry's process id, or id when record has no entry.
int16_t lockRemove(uint8_t* list, int16_t* count, int32_t record, int16_t id);

// id 0: clears the whole list; otherwise removes every entry of id.
// Returns the new count.
int16_t lockRemoveAll(uint8_t* list, int16_t* count, int16_t id);
