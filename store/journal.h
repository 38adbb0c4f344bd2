// The store's file transfers and the rollback journal that makes one keyed-set
// operation all or nothing.
//
// Every read and write of the store's files goes through ioRead and ioWrite.
// Outside a transaction they go straight to the file. Between jnBegin and
// jnCommit (or jnAbort) the writes are kept in memory, per file (by device
// and inode, so every descriptor of a file sees them), and reads see them as
// if they were on disk. jnCommit then:
//   1. writes the journal, base + ".jn": the original bytes of every region
//      about to change and each file's original length;
//   2. (durable mode) syncs the journal;
//   3. writes the kept bytes into the files;
//   4. (durable mode) syncs every changed file;
//   5. empties the journal: this is the commit.
// A failure in 3 to 5 writes the original bytes back at once and cuts the
// files to their old lengths; a process killed in 3 to 5 leaves a hot
// journal, which the next opener rolls back (jnRecover). jnAbort forgets the
// kept writes: the files never saw them. A file the set closes during a
// transaction is closed once the transaction ends (its locks with it).
//
// Durability. kJnDurable (the default) syncs the journal before the files are
// touched and the files before the journal is emptied, so a commit that
// returned survives power loss, and an operation cut short by it is rolled
// back. The emptied journal is not synced: after a power loss the last
// operation before it may be rolled back (whole), never half kept. Opens and
// closes commit without syncing and without the journal's file (jnCommit).
// kJnKillSafe skips the syncs: every operation still survives a killed or
// crashed process whole or not at all (the kernel keeps what was written),
// but not a power loss.
//
// JOURNAL FILE (base + ".jn"; empty, or absent, when nothing is to be undone)
//   OFFSET SIZE DESCRIPTION
//      0    4   magic "SVJN"
//      4    4   u32 format version, 1
//      8    4   i32 process id (of the system) of the writer, for the reader
//     12    4   u32 number of entries
//     16   ...  entries, one after the other:
//   Entry:
//      0    1   file: 0 ".nx", 1 ".nx$", 2 ".mp", 3 ".st", 4 ".dt"
//      1    1   kind: 1 original bytes, 2 original length of the file
//      2    8   i64 offset of the bytes (kind 1), original length (kind 2)
//     10    4   u32 n, the number of bytes that follow (0 for kind 2)
//     14    n   the original bytes
//   14+n    4   u32 checksum: FNV-1a over bytes 0 .. 13+n of the entry
// An entry cut short or whose checksum fails ends the journal: it was never
// followed by a file write, so what it would restore is still there.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>

enum JnDurability : int { kJnDurable = 1, kJnKillSafe = 0 };

// Sets the durability of later commits; returns the previous setting.
JnDurability jnSetDurability(JnDurability mode);

// A set's journal: the base name it lives beside and the journal file's
// descriptor while it is open. Made by jnOpen, given back by jnClose.
struct Journal;

// A journal for the set at base (nothing is created on disk yet). Null when
// there is no memory.
Journal* jnOpen(const char* base);

// Closes the journal's file, and removes it when removeFile is set (the
// caller holds every header lock of the set, so nobody is inside it).
void jnClose(Journal* journal, bool removeFile);

// Tells the journal which of its set's files an open descriptor is
// (extension ".nx", ".nx$", ".mp", ".st" or ".dt"), so that a commit need not
// look for it on disk. A descriptor it cannot look at is left to that.
void jnKnowFile(Journal* journal, int fd, const char* extension);

// Starts a transaction on journal. A journal left hot by a failure of this
// process (its rollback failed too) is rolled back first. Returns 0, or -1
// with the error recorded: 5 kErrWrite when that rollback fails again, 23
// kErrInternal when a transaction is already active.
// REQUIRES: no transaction is active.
int16_t jnBegin(Journal* journal);

// Commits the active transaction as drawn above; syncFiles false is for a
// transaction that changes only who holds the set (an open, a close, a record
// lock): it skips the syncs and the journal's file, since a kill or a power
// loss in the middle leaves only claims of a process that is gone, which the
// next open clears; a failed write is still undone at once from the original
// bytes kept in memory. Returns 0, or -1 after recording 5 kErrWrite "disk
// write error" or 134 kErrLioFsync "fsync() call failed"; the files are then as
// they were at jnBegin. A file closed in the transaction whose close fails at
// its end gives -1 with 9 kErrClose "file close failed": the commit itself is
// whole then.
int16_t jnCommit(bool syncFiles = true);

// Ends the active transaction without writing anything to the files.
void jnAbort();

// True while a transaction is active.
bool jnActive();

// Rolls back a hot journal of the set at base, when there is one and its
// writer is gone: takes the header locks of the set's files (so no operation
// of a live process is under way), writes back the original bytes, restores
// the lengths and empties the journal. Returns 0 (also when there was nothing
// to do, or a live process holds the set: its own operation is whole), or -1
// after recording the failure.
int16_t jnRecover(const char* base);

// Positioned transfers of the store's files. Each returns the count
// transferred: a short count at the end of the file or on an error (the
// caller reports it). REQUIRES: offset >= 0.
ssize_t ioRead(int fd, void* buffer, size_t size, int64_t offset);
ssize_t ioWrite(int fd, const void* buffer, size_t size, int64_t offset);

// True while the active transaction keeps writes of fd's file that lie within
// [offset, offset + size), or the range reaches past the file's length at its
// first change: then only ioRead shows those bytes as the transaction sees
// them. False outside a transaction.
bool jnKeeps(int fd, int64_t offset, size_t size);

// Closes a store file: at once outside a transaction, at its end inside one.
int ioClose(int fd);

// Moves a file made whole under a name of its own (a new set's) to its place
// at to, replacing what is there: in durable mode the file is synced first
// and its directory after, so the move is never seen before the contents.
// Each step is a write point of the hook below. Returns true, or false with
// errno set.
bool ioPlaceFile(const char* from, const char* to);

// The length the set's data and index files may reach: their offsets are
// 32-bit, so INT32_MAX. An add or a growing rewrite past it is refused with
// 442 "store is full". Tests set a small limit to meet it cheaply; returns
// the previous one.
int64_t ioSetFileLimit(int64_t bytes);
int64_t ioFileLimit();

// How many times a store file has been cut shorter (a rollback restoring its
// old length): a view of a file taken before must look at its size again.
uint64_t ioTruncations();

// Takes the header lock of fd (byte 0, store/lock.h), waiting for it as
// hdrLockWait does. Inside a transaction a give-back of it queued for the
// end is dropped: the lock stays held. Returns 0, or -1 (nothing recorded)
// when the wait ran out or the call fails.
int16_t jnTakeHeaderLock(int fd);

// Gives the header lock of fd back: at once outside a transaction; inside one
// only when it ends (after the commit wrote what the lock guards), or at once
// when there is no memory to queue it. Returns 0, or -1 (nothing recorded)
// when an immediate release fails.
int16_t jnGiveBackHeaderLock(int fd);

// A call that changes the store's files or makes them durable, as the write
// hook is told of it.
struct IoCall {
  enum Kind : int { kWrite, kCut, kSync, kRename, kSyncDirectory };
  Kind kind;
  int fd = -1;                  // kWrite, kCut, kSync: the file's descriptor
  int64_t offset = 0;           // kWrite: where; kCut: the new length
  const void* bytes = nullptr;  // kWrite: the bytes about to be written
  size_t size = 0;              // kWrite
  const char* path = nullptr;   // kRename: the file moved; kSyncDirectory: the directory
  const char* to = nullptr;     // kRename: its new name
};

// A hook called before every write the store makes to its files (writes,
// the journal's writes and cuts, syncs, a new set's moves into place, the
// syncs of their directory). It returns 0 to let the write happen, or an
// errno value with which the write then fails; a directory's sync, whose
// failure the store does not report, is only told. Tests use it to count the
// write points and to fail or end the process at each of them, and to record
// what reaches the disk. Null removes it.
using IoWriteHook = int (*)(void* context, const IoCall& call);
void ioSetWriteHook(IoWriteHook hook, void* context);
