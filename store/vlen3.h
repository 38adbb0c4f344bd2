// The variable-length record file: numbered records of varying length kept in
// a pair of files with one base name, the mapper (base + ".mp": header, heads of
// the free-space lists, record map) and the store (base + ".st": 6-byte header,
// stash, record slots). The byte layouts are drawn at the top of vlen3.cpp.
//
// Every routine reports a failure through errSet (store/errors.h) with module
// "vlen3" (or "vlmu" for the multi-user routines of vlmu.h) and its function
// number, and returns -1 (or null). Bytes read from either file are untrusted:
// a header, map entry or free list that cannot be right fails with 435
// kErrVlCorrupt "mapper or store corrupt" or 438 kErrVlIntegrity "integrity
// check failed on read".
//
// One thread per process; a handle is used by one thread.
#pragma once

#include <cstdint>

// ---------------------------------------------------------------------------
// Messages of this file (in errVlTexts after the function names).
enum : int16_t {
  kErrVlMapperExists = 431,  // "mapper already exists" (not raised)
  kErrVlMapperOpen = 432,    // "mapper open failed"
  kErrVlStoreOpen = 433,     // "store open failed"
  kErrVlDeleteInit = 434,    // "delete initialization failed"
  kErrVlCorrupt = 435,       // "mapper or store corrupt"
  kErrVlOutOfSync = 436,     // "mapper/store out of sync" (not raised)
  kErrVlTooLong = 437,       // "record length too great"
  kErrVlIntegrity = 438,     // "integrity check failed on read"
  kErrVlBadFd = 439,         // "bad fd given (global error)"
  kErrVlMuExit = 440,        // "multi-user exit failed" (not raised)
  kErrVlUnbalanced = 441,    // "mapper/store out of balance; ROBUST recovery needed" (not raised)
};

// ---------------------------------------------------------------------------
// Mode word bits.
enum : uint16_t {
  kVlShared = 0x8000,       // reads and stash access also take the header lock
  kVlExclusive = 0x4000,    // exclusive use
  kVlReadWrite = 0x0001,    // plain read and write
  kVlReadOnly = 0x0002,     // writes, frees, allocations do nothing; header never written
  kVlPageThrough = 0x0004,  // added with kVlWriteThrough and on a change to exclusive
  kVlWriteThrough = 0x0008, // header written (state 42) after every change
  kVlLockOnRead = 0x0010,   // a record read is locked for this process until written
};

// Values of the state word.
inline constexpr uint16_t kVlStateClean = 42;     // consistent
inline constexpr uint16_t kVlStateInUpdate = 38;  // a change is under way

inline constexpr uint16_t kVlVersion = 310;
inline constexpr int kVlHeaderSize = 234;      // mapper header
inline constexpr int kVlStoreHeaderSize = 6;   // store header before the stash
inline constexpr int kVlMapEntrySize = 6;
inline constexpr int kVlFreeSlotSize = 11;     // stored length, deleted mark, next
inline constexpr int kVlLockTableSize = 30;

// The decoded mapper header (234 bytes on disk, fields in disk order).
struct VlHeader {
  uint16_t version;         // 310
  uint16_t versionExt;      // 0
  int32_t mapEntries;       // highest record number handed out
  int32_t firstFreeEntry;   // first free map entry, 0 when none
  int32_t freeEntries;      // number of free map entries
  int32_t storeEnd;         // store offset where the next new slot goes
  int32_t deleteTotal;      // bytes held in free slots
  uint16_t state;           // kVlStateClean or kVlStateInUpdate
  uint16_t minSlot;         // smallest slot size
  uint16_t maxSlot;         // largest slot size (record bytes + 2)
  uint16_t granule;         // slot sizes are multiples of this
  int32_t mapStart;         // mapper offset of map entry 1
  uint16_t stashLength;     // bytes of application stash in the store
  int32_t lastSerial;       // last serial number handed out (keyed layer)
  uint16_t openHandles;     // handles open on the pair, all processes
  int16_t owner;            // process id of the exclusive owner, 0 when none
  int16_t lockCount;        // valid entries in locks, 0 .. 30
  uint8_t locks[kVlLockTableSize * 6];  // {int32 record, int16 pid} x 30 (store/lock.h)
};

// Map entries and records kept in memory while the pair is held exclusively
// (vlen3.cpp).
struct VlReadCache;

// Handle of an open pair.
struct VlFd {
  VlHeader header;       // image of the mapper header
  const VlFd* self;      // validity mark: points to this handle while open
  int16_t headerLocked;  // 1 while this handle holds the mapper's header lock
  int16_t holdsFile;     // 1 while this handle holds the owner mark (presence.h)
  int16_t keepsLock;     // 1 while it also keeps the header lock to its close
  int mapFd;             // mapper file descriptor
  int storeFd;           // store file descriptor
  uint16_t mode;         // mode word
  // Reads are kept in memory only while no other process can change the pair
  // (heldHere not 0), the mode is exclusive and no other handle of this
  // process has the pair open (peers 0); readCache is null otherwise.
  int16_t heldHere;        // kVlHeldAsOwner | kVlHeldBySet
  int16_t peers;           // other handles of this process open on the pair
  VlReadCache* readCache;  // kept map entries and records
  bool headerKnown;        // header read or written since reads were last dropped
  // The header as the open read it agreed with the files' lengths then
  // (vlCheckFiles).
  bool lengthsAgreed;
};

// True when another handle of this process on fd's pair holds its owner mark.
bool vlHeldInProcess(const VlFd* fd);

// Bits of VlFd::heldHere.
inline constexpr int16_t kVlHeldAsOwner = 1;  // this process is the pair's owner
inline constexpr int16_t kVlHeldBySet = 2;    // this process owns the pair's keyed set

// Figures of an open pair, as filled by vlStats.
struct VlStats {
  uint16_t minSlot, maxSlot, granule;
  int32_t mapEntries, freeEntries, deleteTotal, storeEnd;
  uint16_t mode;
  int16_t lockCount;
  uint16_t openHandles;
};

// ---------------------------------------------------------------------------
// Creates the pair base + ".mp" / base + ".st". minSlot below 11 counts as 11,
// maxRecord + 2 outside [minSlot, 30000] counts as 10000, a granule outside
// [1, 1024] counts as 10; minSlot and the maximum are then rounded up to
// multiples of the granule. The stash (stashLength zero bytes) follows the
// store's 6-byte header.
// Returns 0; -1 with 10 kErrExists when either file exists already, 20
// kErrBadArgs for a stash length outside [0, 65535], 7 kErrCreat/8 kErrOpen/5
// kErrWrite/6 kErrNoMemory/434 kErrVlDeleteInit on file or memory failures (the
// files this call created are removed again).
int32_t vlCreat(const char* base, int32_t minSlot, int32_t maxRecord, int32_t granule,
                int32_t stashLength);

// Opens the pair with the given mode (see vlSetMode; kVlShared is added when
// neither kVlShared nor kVlExclusive is given). A pair whose state word is not
// 42 opens read-only with 435 kErrVlCorrupt recorded. A wrong version records
// 22 kErrVersion and the open goes on.
// Returns the handle; null with 432 kErrVlMapperOpen/433 kErrVlStoreOpen when a
// file cannot be opened, 13 kErrFileLock when the header lock cannot be taken
// (19 kErrOwned in the history when another process owns the pair), 435
// kErrVlCorrupt when the header's geometry cannot be right, 20 kErrBadArgs for
// a bad mode.
VlFd* vlOpen(const char* base, uint16_t mode);

// Gives back the handle's share of the pair and closes both files; the handle
// is freed in every case. Returns 0; -1 with 439 kErrVlBadFd for a bad handle,
// 13 kErrFileLock when the header lock cannot be taken, 23 kErrInternal when
// another process owns the pair.
int32_t vlClose(VlFd* fd);

// Writes the header with state 42 unless the mode is shared or read-only.
// Returns 0, or -1 (439 kErrVlBadFd, 1 kErrLseek, 5 kErrWrite).
int32_t vlFlush(VlFd* fd);

// The cheap check of a keyed set's open: the version, and the header the open
// read against the files' lengths at that moment (the whole map inside the
// mapper; the stash inside the store; the store's end at most a slot past the
// store file's end, as a last slot may end early on disk). Returns 0.
// Fails: 439; 22 another version; 435.
int32_t vlCheckFiles(VlFd* fd);

// Hands out a record number: the first free map entry, else one past the
// highest. Returns the number; 0 in read-only mode; -1 (439 kErrVlBadFd, 13
// kErrFileLock, 435 kErrVlCorrupt, ...).
int32_t vlAvl(VlFd* fd);

// Writes length bytes of buffer as record n (1 <= n <= highest number handed
// out). An unchanged stored length rewrites in place; otherwise the old slot is
// freed and one of the new rounded size taken from its free list or the end.
// Returns length; 0 in read-only mode; -1 with 437 kErrVlTooLong when length +
// 2 exceeds the maximum slot size, 20 kErrBadArgs for n out of range, 15
// kErrRecordLock when another process holds n, 438 kErrVlIntegrity for a map
// entry that cannot be right, 435 kErrVlCorrupt for a broken free list.
int32_t vlWrite(VlFd* fd, int32_t n, const void* buffer, int32_t length);

// Reads record n into buffer, at most maxLength bytes when maxLength > 0.
// REQUIRES: buffer holds maxLength bytes, or (maxLength 0) the maximum slot
// size - 2 bytes; no more is ever written.
// Returns the bytes read; with a null buffer the stored length (record + 2);
// 0 for n out of range or a number without record; -1 with 438 kErrVlIntegrity
// for a map entry that cannot be right, 2 kErrRead on a short read, 15
// kErrRecordLock when mode kVlLockOnRead finds the record held by another
// process.
int32_t vlRead(VlFd* fd, int32_t n, void* buffer, int32_t maxLength);

// Frees record n: its slot goes onto the free list of its size, its number onto
// the free map entries. Returns the freed record's length, 0 when n holds no
// record or is out of range, 0 in read-only mode; -1 (439 kErrVlBadFd, 13
// kErrFileLock, 15 kErrRecordLock, 438 kErrVlIntegrity, ...).
int32_t vlFree(VlFd* fd, int32_t n);

// Reads or writes the stash (the header's stash length of bytes).
// REQUIRES: buffer holds capacity bytes; capacity 0 means the caller knows the
// buffer holds the stash. Returns the stash length; -1 with 20 kErrBadArgs when
// capacity is given and smaller than the stash, 1 kErrLseek/2 kErrRead/5
// kErrWrite on file failures.
int32_t vlRStash(VlFd* fd, void* buffer, int32_t capacity = 0);
int32_t vlWStash(VlFd* fd, const void* buffer, int32_t capacity = 0);

// Fills area (allocated with new when null; the caller deletes it) with the
// pair's figures. Returns area, or null (439 kErrVlBadFd, 6 kErrNoMemory).
VlStats* vlStats(VlFd* fd, VlStats* area);

// Number of records: map entries less free entries, as held in the handle.
// Returns the count, or -1 (439 kErrVlBadFd).
int32_t vlSize(VlFd* fd);

// Tells the handle whether the keyed set it belongs to is held exclusively by
// this process (its index file is owned here), so that in exclusive mode no
// other process can change the pair although its own owner field is 0. A
// change to shared use clears it; the keyed layer tells it again after every
// mode change of the set.
void vlSetHeldBySet(VlFd* fd, bool held);

// ---------------------------------------------------------------------------
// Used by vlmu.cpp.

// Forgets every kept read of the handle and sets its heldHere bits.
void vlResetReads(VlFd* fd, int16_t held);

// True while no other process or handle can change the pair between this
// handle's operations (its reads may be kept) and its header was read or
// written since it last could: the header in memory is then the one on disk,
// and an operation need not read it again.
bool vlPairHeldHere(const VlFd* fd);

// Reads and decodes the mapper header into fd->header.
// Returns 0; -1 with 3 kErrHeadRead when it cannot be read, 435 kErrVlCorrupt
// when its fields cannot be right (a lock count above 30, counts out of range,
// a broken slot geometry).
int32_t readVlHead(VlFd* fd);

// Encodes fd->header and writes it at mapper offset 0. Returns 0, or -1 (1
// kErrLseek, 5 kErrWrite).
int32_t writeVlHead(VlFd* fd);

// Rounds a stored length to its slot size: below the minimum it becomes the
// minimum, otherwise the next multiple of the granule.
int32_t vlRoundSize(const VlHeader& header, int32_t length);

// True when fd is a live handle; otherwise records 439 kErrVlBadFd with
// function 0 and, when function is not 0, a second entry with that function
// number.
// REQUIRES: fd is null or points to readable VlFd memory (a copy of a handle
// fails the check; a handle already closed must not be passed).
bool vlCheckFd(const VlFd* fd, int16_t function);
