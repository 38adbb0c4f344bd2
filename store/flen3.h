// The file layer: numbered fixed-size slots behind a 250-byte header, a chain of
// freed slots for reuse, and a page cache for index files.
//
// Two kinds of file:
//   data file   header (250) | stash (stash size) | record slots (slot size each)
//               record n (n >= 1) starts at 250 + stash + (n - 1) * slot size
//   index file  header block (capacity x 250) | pages of all its indexes
//               a page is addressed by its byte offset (page address)
//
// File header, 250 bytes (header i of an index file at 250 * i; fields marked
// "file:" live in header 0 only). All integers little-endian.
//
//   OFFSET SIZE  DATA FILE                          INDEX FILE
//      0   i32   310 (format version)                file: 310, else 0
//      4   i32   250 (header area)                   file: 250 * capacity
//      8   i32   1                                   file: indexes created
//     12   i32   end: 250 + stash + slot * highest   file: end offset (next page)
//     16   i16   stash size                          0
//     18   i16   file: state (42 clean, 38 changed)  file: state
//     20   i16   1                                   file: capacity
//     22   i16   0                                   0
//     24   i32   live records                        pages in use by this index
//     28   i32   freed records on the chain          freed pages of this index
//     32   i32   head of the free chain (0 none)     head of this index's chain
//     36   i32   0                                   keys in this index
//     40   i32   0                                   root page (0 none)
//     44   i32   record serial of the keyed layer    last duplicate serial
//     48   i16   0                                   1 = duplicates allowed
//     50   i16   0                                   direction: 1 / -1
//     52   i16   0                                   stored key length
//     54   i16   6 (data-file type)                  key type word
//     56   i16   0                                   order of the B-tree
//     58   i16   slot size                           page size
//     60   i16   file: change counter                file: change counter
//     62   i16   0                                   0
//     64   i16   file: open count                    file: open count
//     66   i16   file: owner process id (0 none)     same
//     68   i16   lock list entries (0 .. 30)         same, per header
//     70   180   lock list: 30 x (i32 record, i16 process id)
//
// Freed slot (record or page):
//      0     5   ESC 'd' 'e' 'l' ESC
//      5   i32   next slot on the free chain, 0 at the end
//      9   rest  zero
//
// Results are 16-bit unless marked long (32-bit). Every failure records an
// error through errSet() (store/errors.h) and returns -1 (-1L, or null).
// Every header read from disk is checked before use: counts and sizes that no
// file of this layer can hold fail with 23 kErrInternal "Internal
// inconsistency: ...".
//
// The file layer calls two routines of the B-tree module:
//     int16_t lioInit();               registers the layer's texts once
//     int16_t lioSetOrder(int16_t n);  n = 0 gives the order for a new index
#pragma once

#include <cstdint>

#include "store/bytes.h"

// ---------------------------------------------------------------------------
// Header fields (byte offsets into one 250-byte header).
namespace lioHdr {
inline constexpr int kSize = 250;
inline constexpr int kVersion = 0;      // i32
inline constexpr int kHeaderArea = 4;   // i32
inline constexpr int kFiles = 8;        // i32
inline constexpr int kEndOffset = 12;   // i32
inline constexpr int kStashSize = 16;   // i16
inline constexpr int kState = 18;       // i16
inline constexpr int kCapacity = 20;    // i16
inline constexpr int kLive = 24;        // i32 (index: pages in use)
inline constexpr int kPages = 24;       // i32
inline constexpr int kFreed = 28;       // i32
inline constexpr int kFreeHead = 32;    // i32
inline constexpr int kKeys = 36;        // i32
inline constexpr int kRoot = 40;        // i32
inline constexpr int kSerial = 44;      // i32
inline constexpr int kDuplicates = 48;  // i16
inline constexpr int kDirection = 50;   // i16
inline constexpr int kKeyLength = 52;   // i16
inline constexpr int kType = 54;        // i16
inline constexpr int kOrder = 56;       // i16
inline constexpr int kSlotSize = 58;    // i16 (index: page size)
inline constexpr int kPageSize = 58;    // i16
inline constexpr int kChangeCount = 60; // i16
inline constexpr int kOpenCount = 64;   // i16
inline constexpr int kOwner = 66;       // i16
inline constexpr int kLockCount = 68;   // i16
inline constexpr int kLockList = 70;    // 30 x (i32, i16)
}  // namespace lioHdr

inline constexpr int32_t kLioVersion = 310;
inline constexpr int16_t kLioDataType = 6;   // type & 15 of a data file
inline constexpr int16_t kStateClean = 42;
inline constexpr int16_t kStateChanged = 38;
inline constexpr int kLioMaxKeyLength = 100;  // stored key incl. a duplicate serial
inline constexpr int kLioMaxDepth = 10;       // cursor path entries
inline constexpr int kLioMinSlotSize = 9;     // marker + chain link
inline constexpr int16_t kLioDefaultCacheSlots = 20;

// Freed-slot marker, ESC "del" ESC.
inline constexpr uint8_t kLioFreedMarker[5] = {0x1B, 0x64, 0x65, 0x6C, 0x1B};

// ---------------------------------------------------------------------------
// Access mode word (kept in the master descriptor).
inline constexpr uint16_t kModeShared = 0x8000;     // header lock around every operation
inline constexpr uint16_t kModeExclusive = 0x4000;  // this process owns the file
inline constexpr uint16_t kModeReadWrite = 0x0001;
inline constexpr uint16_t kModeReadOnly = 0x0002;   // no header writes, changes refused
inline constexpr uint16_t kModeWriteThrough = 0x0004;  // pages written as they change
inline constexpr uint16_t kModeSyncHeader = 0x0008;    // exclusive: header rewritten clean
inline constexpr uint16_t kModeLockReads = 0x0010;     // shared: reads lock the record

// Little-endian field access, byte by byte: lioGet16 … lioPut32 (store/bytes.h).

struct LioFd;
class FileMap;

// One slot of a page cache.
struct LioCacheSlot {
  int32_t address;   // page address held, 0 = empty
  LioFd* owner;      // index the page belongs to
  uint64_t stamp;    // use clock at the slot's last use
  int16_t dirty;     // 1: write back before reuse
  uint8_t* buffer;   // page buffer of the cache's page size
};

// A descriptor. Opening a file makes one block of descriptors (one per index;
// a data file has one) and one block of headers. Descriptor 0 is the master.
struct LioFd {
  uint8_t* header;       // this descriptor's 250 bytes in the master's block
  int16_t changeSeen;    // master: change counter last seen
  LioFd* self;           // validity mark
  int fd;                // operating-system file handle
  LioFd* master;         // descriptor 0 of the file
  uint16_t mode;         // master: access mode
  int32_t headerSize;    // 250, or 250 * capacity
  int16_t depth;         // cursor: valid entries in path
  int32_t path[kLioMaxDepth];  // cursor: page addresses from the root down
  uint8_t* curKey;       // stored key length bytes: the current key
  int16_t cmpLen;        // leading key bytes compared and handed out
  int16_t keyOffset;     // 0, or 4 for the prefix form of duplicates
  int16_t maxKeys;       // 2 * order
  int16_t pagesMoved;    // 1 after a page allocation: re-find the cursor
  int16_t headerLocked;  // master: 1 while this process holds the header lock
  int16_t holdsFile;     // master: 1 while this handle owns the file; it then
                         // keeps the header lock from open to close
  LioCacheSlot* cache;   // this index's cache, null for none
  int16_t* slotCount;    // number of slots of that cache
  int16_t cacheKind;     // 0 none, 1 private, 2 shared pool
  // Fixed at open, never taken from a header re-read later:
  int16_t isData;        // master: 1 data file, 0 index file
  int16_t count;         // master: descriptors in the block (capacity)
  FileMap* map;          // master: reads while this handle owns the file, or null
  uint64_t fileDev;      // master: the open file's device and inode (0, 0: not known)
  uint64_t fileIno;
};

// Header 0 of the descriptor's file (the master's header).
uint8_t* lioHeader0(const LioFd* desc);

// Writes desc's file's header block as it is in memory, but with state 42,
// without counting a change: a keyed-set operation's commit (store/journal.h)
// puts it on disk with the pages it guards, so the file on disk is whole and
// clean between operations. Nothing in read-only or shared mode (each shared
// operation writes its header). Returns 0, or -1 (5 kErrWrite).
int16_t lioStoreHeader(LioFd* desc);

// Forgets every cached page of desc's file (an operation rolled back: the
// pages may hold what never reached the file) and empties the cursors' page
// paths, so they find their keys again.
void lioForgetPages(LioFd* desc);

// True when desc is a descriptor of an open file (not stale, not foreign).
// Safe for any pointer value: never dereferences a pointer it did not hand out.
bool lioValid(const LioFd* desc);

// True for a data file, false for an index. REQUIRES: lioValid(desc).
bool lioIsData(const LioFd* desc);

// ---------------------------------------------------------------------------
// Files.

// Creates a file. A data file when (type & 15) == 6: size = slot size,
// stash = stash size, count ignored; the file is the header plus a zeroed
// stash. Otherwise an index file with count indexes of capacity: size and type
// are key length and key type word of index 0; the file is the header block.
// The file is closed again; returns 0.
// Fails: 10 kErrExists the file exists; 130 kErrLioSmallRecord slot size below
// 9; 117 kFnMakeKeyDes, 7 kErrCreat, 9 kErrClose, 8 kErrOpen, 115 kFnWriteHead,
// 101 kFnLioWStash (a step's function number).
int16_t lioCreat(const char* path, int16_t size, int16_t type, int16_t stash, int16_t count);

// Opens a file. mode: kModeShared or kModeExclusive (shared when neither) plus
// at most one low bit. Returns descriptor 0, or null.
// A version other than 310 records 22 kErrVersion and goes on; a file not
// closed cleanly (state not 42) records 142 kErrLioCorrupt and is opened shared
// read-only (0x8002).
// Fails: 126 kErrLioNoFile no such file; 8 kErrOpen; 137 kErrLioInitialHead
// fewer than 250 header bytes; 138 kErrLioHeadAlloc;
// 13 kErrFileLock the header lock could not be had or another process owns the
// file (19 kErrOwned in the history); 3 kErrHeadRead the header block is cut
// short (2 kErrRead in the history);
// 23 kErrInternal impossible header values.
LioFd* lioOpen(const char* path, uint16_t mode);

// The cheap check of a keyed set's open, on an index file (descriptor 0): its
// version, and its end offset against the file's length and the pages its
// indexes count (every page in use or freed lies between the header block and
// the end). Returns 0. Fails: 22 another version; 142 a header the file
// cannot match; 1 the length cannot be had.
int16_t lioCheckFile(LioFd* desc);

// Flushes and closes the file and all its indexes. For an index file only
// descriptor 0 may be given. Returns 0. Fails: 20 kErrBadArgs not descriptor 0
// of an open file (nothing closed); 23 kErrInternal the owner is not this
// process; 6 kErrNoMemory, 16 kErrUnlock, 9 kErrClose.
int16_t lioClose(LioFd* desc);

// Writes back dirty pages (index file) or drops this process's record locks
// (data file), then writes the header with state 42. Read-only: returns 0.
// Fails: 17 kErrBadDesc, 13 kErrFileLock, 16 kErrUnlock.
int16_t lioFlush(LioFd* desc);

// Adds an index to an index file; keyLength and type as for lioCreat.
// Returns the new index number (0, 1, ...). Fails: 127 kErrLioBadFd not
// descriptor 0;
// 21 kErrModePrecludes read-only; 131 kErrLioMaxFiles the file holds capacity
// indexes (always for a data file);
// 135 kErrLioBadKeySize key too long; 143 kErrLioFloatKeys float keys; 16
// kErrUnlock.
int16_t lioInxCreat(LioFd* desc, int16_t keyLength, int16_t type);

// Reads slot number (data file: record 1 .. live + freed; index: page
// address, header area .. end offset) into buf (slot or page size bytes).
// Returns the slot size. Fails: 127 kErrLioBadFd, 20 kErrBadArgs null buf, 141
// kErrLioBadRecord, 13 kErrFileLock, 16 kErrUnlock, 1 kErrLseek, 2 kErrRead.
int16_t lioRead(LioFd* desc, int32_t number, void* buf);

// Writes slot number from buf. Returns the slot size.
// Fails: 127 kErrLioBadFd, 20 kErrBadArgs null buf, 141 kErrLioBadRecord, 21
// kErrModePrecludes read-only, 15 kErrRecordLock record locked by another
// process, 16 kErrUnlock, 1 kErrLseek, 5 kErrWrite.
int16_t lioWrite(LioFd* desc, int32_t number, const void* buf);

// Hands out a slot: the head of the free chain, else a new one at the end.
// Returns a record number (data file) or page address (index), or -1L.
// Fails: 21 kErrModePrecludes, 17 kErrBadDesc, 13 kErrFileLock, 6 kErrNoMemory,
// 16 kErrUnlock; 23 kErrInternal a free chain that cannot be (the head slot
// carries no freed marker, or its link points outside the file).
int32_t lioAvl(LioFd* desc);

// Puts slot number on the free chain (writes the freed marker). Returns 0.
// Fails: 127 kErrLioBadFd, 141 kErrLioBadRecord, 129 kErrLioReadOnly, 13
// kErrFileLock, 16 kErrUnlock, 6 kErrNoMemory, 132 kErrLioBadPointer, 5
// kErrWrite; 130 kErrLioSmallRecord slots too short for the marker.
int16_t lioFree(LioFd* desc, int32_t number);

// Writes / reads the stash of a data file. Return the stash size.
// lioRStash with a null buffer returns the size without reading.
// Fail: 17 kErrBadDesc (write only), 128 kErrLioBadType index file, 129
// kErrLioReadOnly read-only (write), 13 kErrFileLock, 1 kErrLseek, 5
// kErrWrite/2 kErrRead, 16 kErrUnlock.
int16_t lioWStash(LioFd* desc, const void* buf);
int16_t lioRStash(LioFd* desc, void* buf);

// long: live records (data file) or keys (index). Fails: 127 kErrLioBadFd, 13
// kErrFileLock, 16 kErrUnlock.
int32_t lioSize(LioFd* desc);

// ---------------------------------------------------------------------------
// Page cache (index files). The use clock is 64 bits wide and never wraps.

// kind: 0 default, 1 private, 2 shared pool; slots: 0 default. With a null
// desc sets the defaults. In shared mode the kind becomes 2 and the slots 1.
// Returns 0. Fails: 20 kErrBadArgs data file, slots < 1, bad kind; 6
// kErrNoMemory.
int16_t lioSetCache(LioFd* desc, int16_t kind, int16_t slots);

// long: bytes such a cache takes, (page size + 16) * slots. Fails: 20
// kErrBadArgs.
int32_t lioCacheSize(LioFd* desc, int16_t kind, int16_t slots);

// Page address of index desc as it lies in the file, while this handle owns
// the file and writes every page through (so the file holds what the cache
// would); null otherwise, and then the caller uses rdCache. Read only; valid
// until the next call into this layer.
const uint8_t* lioViewPage(LioFd* desc, int32_t address);

// Returns a buffer holding page address of index desc, through the cache
// (least recently stamped slot replaced), or null. REQUIRES: lioValid(desc).
uint8_t* rdCache(LioFd* desc, int32_t address);

// Returns a buffer the caller fills with page address of index desc; the slot
// is marked dirty unless the mode has 4 or 8 (the caller writes through with
// lioWrite). Null on failure. REQUIRES: lioValid(desc).
uint8_t* wrtCache(LioFd* desc, int32_t address);

// Writes back the dirty slots among the first n of cache; reset sets the use
// clock to 0. Returns 0 or -1.
int16_t flCache(LioCacheSlot* cache, int16_t n, int16_t reset);

// flCache with reset on the caches of every open index of desc's file.
int16_t flAllCache(LioFd* desc);

// ---------------------------------------------------------------------------
// Header block transfers (used by the locking module).

// Reads the file's whole header block and, when it holds only values this layer
// can write (capacity and kind unchanged, sizes, counts, free-chain heads and
// roots inside the file, key parameters, lock counts 0 .. 30), copies it into
// the master's block. Returns 0. Fails: 1 kErrLseek, 2 kErrRead; 23
// kErrInternal impossible values (the block in memory is left as it was).
int16_t readHead(LioFd* desc);

// Unless read-only: sets header 0's state, increases its change counter (the
// master's changeSeen follows) and writes the whole block. Returns 0.
// Fails: 1 kErrLseek, 5 kErrWrite.
int16_t writeHead(LioFd* desc, int16_t state);
