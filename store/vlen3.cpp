// The variable-length record file.
//
// MAPPER (base + ".mp")
//
//   Header, 234 bytes at offset 0 (little-endian; word 16 bits, long 32 bits):
//   OFFSET SIZE  DESCRIPTION
//      0   word  version, 310
//      2   word  version extension, 0
//      4   long  map entries (highest record number handed out)
//      8   long  first free map entry, 0 when none
//     12   long  number of free map entries
//     16   long  end of the store: where the next new slot is appended
//     20   long  bytes held in free slots (the delete heap)
//     24   word  state: 42 consistent, 38 in update
//     26   4     reserved, zero
//     30   word  minimum slot size
//     32   word  maximum slot size
//     34   word  allocation granule
//     36   long  mapper offset of map entry 1
//     40   word  stash length
//     42   long  last serial number handed out (keyed layer)
//     46   word  reserved, zero
//     48   word  handles open on the pair (all processes)
//     50   word  process id of the exclusive owner, 0 when none
//     52   word  entries in the lock table
//     54   180   lock table: 30 x {long record number, word process id}
//
//   Free-space heads, from offset 234: one long per size class
//   k = (slot size - minimum) / granule: store offset of the first free slot of
//   that size, 0 when none.
//
//   Record map, entry n (from 1) at (offset 36) + (n - 1) * 6:
//   OFFSET SIZE  DESCRIPTION
//      0   long  store offset of the slot; in a free entry the next free entry
//                (0 = last); 0 in an entry handed out but never written
//      4   word  stored length = record bytes + 2; 0 when no record
//
// STORE (base + ".st")
//
//   OFFSET        SIZE          DESCRIPTION
//      0          word          minimum slot size
//      2          word          maximum slot size
//      4          word          allocation granule
//      6          stash length  stash, zero at creation
//      6 + stash  ...           slots, appended at the end
//
//   Slot holding a record:
//   OFFSET SIZE           DESCRIPTION
//      0   word           slot size (the rounded stored length)
//      2   stored len - 2 record bytes
//      ..  rest           undefined; the last slot may end early on disk
//
//   Free slot (its first 11 bytes; the rest keeps old data):
//   OFFSET SIZE  DESCRIPTION
//      0   word  stored length of the record that last lived there
//      2   5     deleted mark ESC 'd' 'e' 'l' ESC
//      7   long  store offset of the next free slot of the class, 0 when none
#include "store/vlen3.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "store/errors.h"
#include "store/filemap.h"
#include "store/journal.h"
#include "store/lock.h"
#include "store/names.h"
#include "store/presence.h"
#include "store/vlmu.h"


// ---------------------------------------------------------------------------
// Kept reads. While no one else can change the pair between this handle's
// operations (see VlFd::heldHere), map entries and records once read stay in
// memory: map entries in chunks of kChunkEntries, each loaded with one read;
// record bytes in a ring of kRingBytes, the oldest overwritten first. A map
// write goes to the kept entry as it goes to disk; any write into the store's
// slots makes every kept record stale (validFrom), so a record is never
// served from memory after its bytes on disk may have changed.
struct VlReadCache {
  struct Entry {
    int32_t offset;
    uint16_t length;
    uint8_t known;     // 1: offset and length are what the mapper holds
    int64_t recordAt;  // ring position of the record bytes + 1, 0 when none
  };
  static constexpr int32_t kChunkEntries = 256;
  static constexpr int64_t kRingBytes = int64_t{64} << 20;

  static constexpr int64_t kSegmentBytes = int64_t{1} << 20;
  static constexpr int kSegments = static_cast<int>(kRingBytes / kSegmentBytes);

  std::vector<std::unique_ptr<Entry[]>> chunks;
  // The ring's memory, taken a segment at a time as records arrive; a record
  // never spans two segments.
  std::unique_ptr<uint8_t[]> segments[kSegments];
  int64_t ringHead = 0;   // ring bytes ever placed: the next record goes here
  int64_t validFrom = 0;  // records placed before this may be stale
  // Records are read through a mapping of the store: it always shows the bytes
  // on disk, so what is read through it need not be kept in the ring.
  FileMap store;
};

namespace {

constexpr const char* kMod = kModVlen3;
constexpr uint8_t kDeletedMark[5] = {0x1B, 'd', 'e', 'l', 0x1B};
constexpr int32_t kHeadsOffset = kVlHeaderSize;
constexpr int32_t kDefaultMin = 11;
constexpr int32_t kDefaultMax = 10000;
constexpr int32_t kDefaultGranule = 10;
constexpr int32_t kLargestMax = 30000;
constexpr int32_t kLargestGranule = 1024;
// A free slot's block must fit in the slot it marks.
constexpr int32_t kSmallestSlot = kVlFreeSlotSize;

// ---------------------------------------------------------------------------
// Little-endian fields.

void put16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
void put32(uint8_t* p, int32_t value) {
  const auto v = static_cast<uint32_t>(value);
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
  p[2] = static_cast<uint8_t>(v >> 16);
  p[3] = static_cast<uint8_t>(v >> 24);
}
uint16_t get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
int32_t get32(const uint8_t* p) {
  return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                              (static_cast<uint32_t>(p[2]) << 16) |
                              (static_cast<uint32_t>(p[3]) << 24));
}

// ---------------------------------------------------------------------------
// Positioned transfers (the offset goes with each call; no seek precedes
// them). Each returns 0, or the generic code of the failure: 1 a negative
// offset (the seek it would have been), 2 the read came short, 5 the write
// came short.

// Reads up to size bytes; returns the count read (short at end of file or on
// an error). Transfers go through store/journal.h: inside a keyed-set
// operation the writes wait in memory for its commit.
size_t readUpTo(int fd, int64_t offset, void* buffer, size_t size) {
  const ssize_t n = ioRead(fd, buffer, size, offset);
  return n < 0 ? 0 : static_cast<size_t>(n);
}

int16_t readAt(int fd, int64_t offset, void* buffer, size_t size) {
  if (offset < 0) return kErrLseek;
  return readUpTo(fd, offset, buffer, size) == size ? 0 : kErrRead;
}

int16_t writeAt(int fd, int64_t offset, const void* buffer, size_t size) {
  if (offset < 0) return kErrLseek;
  return ioWrite(fd, buffer, size, offset) == static_cast<ssize_t>(size) ? 0 : kErrWrite;
}

// ---------------------------------------------------------------------------
// Header image.

void encodeHeader(const VlHeader& h, uint8_t* b) {
  std::memset(b, 0, kVlHeaderSize);
  put16(b + 0, h.version);
  put16(b + 2, h.versionExt);
  put32(b + 4, h.mapEntries);
  put32(b + 8, h.firstFreeEntry);
  put32(b + 12, h.freeEntries);
  put32(b + 16, h.storeEnd);
  put32(b + 20, h.deleteTotal);
  put16(b + 24, h.state);
  put16(b + 30, h.minSlot);
  put16(b + 32, h.maxSlot);
  put16(b + 34, h.granule);
  put32(b + 36, h.mapStart);
  put16(b + 40, h.stashLength);
  put32(b + 42, h.lastSerial);
  put16(b + 48, h.openHandles);
  put16(b + 50, static_cast<uint16_t>(h.owner));
  put16(b + 52, static_cast<uint16_t>(h.lockCount));
  std::memcpy(b + 54, h.locks, sizeof h.locks);
}

void decodeHeader(const uint8_t* b, VlHeader& h) {
  h.version = get16(b + 0);
  h.versionExt = get16(b + 2);
  h.mapEntries = get32(b + 4);
  h.firstFreeEntry = get32(b + 8);
  h.freeEntries = get32(b + 12);
  h.storeEnd = get32(b + 16);
  h.deleteTotal = get32(b + 20);
  h.state = get16(b + 24);
  h.minSlot = get16(b + 30);
  h.maxSlot = get16(b + 32);
  h.granule = get16(b + 34);
  h.mapStart = get32(b + 36);
  h.stashLength = get16(b + 40);
  h.lastSerial = get32(b + 42);
  h.openHandles = get16(b + 48);
  h.owner = static_cast<int16_t>(get16(b + 50));
  h.lockCount = static_cast<int16_t>(get16(b + 52));
  std::memcpy(h.locks, b + 54, sizeof h.locks);
}

int32_t sizeClasses(const VlHeader& h) { return (h.maxSlot - h.minSlot) / h.granule + 1; }

int32_t storeDataStart(const VlHeader& h) { return kVlStoreHeaderSize + h.stashLength; }

// Everything later arithmetic relies on: a slot geometry that rounding keeps
// inside its classes, heads before the map, counts that fit each other.
bool headerIsSound(const VlHeader& h) {
  if (h.granule < 1 || h.minSlot < 9 || h.maxSlot < h.minSlot) return false;
  if (h.minSlot % h.granule != 0 || h.maxSlot % h.granule != 0) return false;
  if (h.mapStart < kHeadsOffset + 4 * sizeClasses(h)) return false;
  if (h.storeEnd < storeDataStart(h)) return false;
  if (h.mapEntries < 0 || h.freeEntries < 0 || h.freeEntries > h.mapEntries) return false;
  if (h.firstFreeEntry < 0 || h.firstFreeEntry > h.mapEntries) return false;
  if ((h.firstFreeEntry == 0) != (h.freeEntries == 0)) return false;
  if (h.lockCount < 0 || h.lockCount > kVlLockTableSize) return false;
  return true;
}

// ---------------------------------------------------------------------------
// Kept reads (VlReadCache above). A handle has a cache only while its reads
// may be kept, so the write paths only look whether there is one.

using KeptEntry = VlReadCache::Entry;
constexpr int32_t kChunkEntries = VlReadCache::kChunkEntries;
constexpr int64_t kRingBytes = VlReadCache::kRingBytes;

bool readsMayBeKept(const VlFd* fd) {
  return fd->heldHere != 0 && fd->peers == 0 && (fd->mode & kVlExclusive) &&
         !(fd->mode & kVlShared);
}

void dropReads(VlFd* fd) {
  delete fd->readCache;
  fd->readCache = nullptr;
  fd->headerKnown = false;
}

// The handle's cache, made on first use; null when reads may not be kept (or
// there is no memory for it: the reads then go to disk).
VlReadCache* readCacheOf(VlFd* fd) {
  if (!readsMayBeKept(fd)) {
    dropReads(fd);
    return nullptr;
  }
  if (fd->readCache == nullptr) fd->readCache = new (std::nothrow) VlReadCache{};
  return fd->readCache;
}

// Kept entry n, known or not; null when its chunk was never loaded.
KeptEntry* keptEntry(VlReadCache& c, int32_t n) {
  if (n < 1) return nullptr;
  const auto chunk = static_cast<size_t>((n - 1) / kChunkEntries);
  if (chunk >= c.chunks.size() || !c.chunks[chunk]) return nullptr;
  return &c.chunks[chunk][static_cast<size_t>((n - 1) % kChunkEntries)];
}

// Any write into the store's slots: no kept record may be served again.
void forgetRecords(VlFd* fd) {
  if (fd->readCache != nullptr) fd->readCache->validFrom = fd->readCache->ringHead;
}

uint8_t* ringAt(const VlReadCache& c, int64_t at) {
  const int64_t inRing = at % kRingBytes;
  return c.segments[inRing / VlReadCache::kSegmentBytes].get() + inRing % VlReadCache::kSegmentBytes;
}

// Copies the kept bytes of the record of entry k (want bytes, its whole
// record) into buffer; false when they are not kept.
bool keptRecord(const VlReadCache& c, const KeptEntry& k, void* buffer, int32_t want) {
  if (k.recordAt == 0) return false;
  const int64_t at = k.recordAt - 1;
  if (at < c.validFrom || at < c.ringHead - kRingBytes) return false;
  std::memcpy(buffer, ringAt(c, at), static_cast<size_t>(want));
  return true;
}

// Keeps length bytes read as the record of entry k.
void keepRecord(VlReadCache& c, KeptEntry& k, const void* bytes, int32_t length) {
  constexpr int64_t kSegment = VlReadCache::kSegmentBytes;
  if (length <= 0 || length > kSegment) return;
  int64_t at = c.ringHead;
  if (at % kSegment + length > kSegment) at += kSegment - at % kSegment;
  std::unique_ptr<uint8_t[]>& segment = c.segments[(at % kRingBytes) / kSegment];
  if (!segment) {
    segment.reset(new (std::nothrow) uint8_t[static_cast<size_t>(kSegment)]);
    if (!segment) return;
  }
  std::memcpy(ringAt(c, at), bytes, static_cast<size_t>(length));
  c.ringHead = at + length;
  k.recordAt = at + 1;
}

// ---------------------------------------------------------------------------
// The handles of this process, by the files they have open: a second handle
// on a pair can change it behind the first one's kept reads, so while there
// is one neither keeps any (VlFd::peers).

struct OpenPair {
  VlFd* fd;
  dev_t mapDev, storeDev;
  ino_t mapIno, storeIno;
};
std::vector<OpenPair> openPairs;

bool samePair(const OpenPair& a, const OpenPair& b) {
  return (a.mapDev == b.mapDev && a.mapIno == b.mapIno) ||
         (a.storeDev == b.storeDev && a.storeIno == b.storeIno);
}

// Lists an opened handle and notes whether its header agrees with the files'
// lengths (the header lock is held). Returns 0, or the code of the failure.
int16_t enlist(VlFd* fd) {
  struct stat m {}, s {};
  if (fstat(fd->mapFd, &m) != 0) return kErrVlMapperOpen;
  if (fstat(fd->storeFd, &s) != 0) return kErrVlStoreOpen;
  const VlHeader& h = fd->header;
  fd->lengthsAgreed = h.mapStart + static_cast<int64_t>(h.mapEntries) * kVlMapEntrySize <= m.st_size &&
                      storeDataStart(h) <= s.st_size && h.storeEnd <= s.st_size + h.maxSlot;
  const OpenPair me{fd, m.st_dev, s.st_dev, m.st_ino, s.st_ino};
  try {
    openPairs.push_back(me);
  } catch (const std::bad_alloc&) {
    return kErrNoMemory;
  }
  for (OpenPair& other : openPairs) {
    if (other.fd == fd || !samePair(other, me)) continue;
    other.fd->peers++;
    dropReads(other.fd);
    fd->peers++;
  }
  return 0;
}

}  // namespace

bool vlHeldInProcess(const VlFd* fd) {
  struct stat m {};
  if (fstat(fd->mapFd, &m) != 0) return false;
  for (const OpenPair& other : openPairs)
    if (other.fd != fd && other.mapDev == m.st_dev && other.mapIno == m.st_ino && other.fd->holdsFile)
      return true;
  return false;
}

namespace {

void delist(VlFd* fd) {
  for (auto it = openPairs.begin(); it != openPairs.end(); ++it) {
    if (it->fd != fd) continue;
    const OpenPair me = *it;
    openPairs.erase(it);
    for (OpenPair& other : openPairs)
      if (samePair(other, me) && other.fd->peers > 0) other.fd->peers--;
    return;
  }
}

// ---------------------------------------------------------------------------
// Record map.

struct MapEntry {
  int32_t offset;  // slot offset, or next free entry
  int32_t length;  // stored length, 0 when no record
};

int64_t mapOffset(const VlHeader& h, int32_t n) {
  return static_cast<int64_t>(h.mapStart) + static_cast<int64_t>(n - 1) * kVlMapEntrySize;
}

// Kept entry n, loading the chunk that holds it with one read when it is not
// known yet. Null when it cannot be had so (the caller then reads the entry
// alone, with that read's own failure).
const KeptEntry* entryOf(VlFd* fd, VlReadCache& c, int32_t n) {
  KeptEntry* k = keptEntry(c, n);
  if (k != nullptr && k->known) return k;
  if (n < 1) return nullptr;
  const auto chunk = static_cast<size_t>((n - 1) / kChunkEntries);
  try {
    if (c.chunks.size() <= chunk) c.chunks.resize(chunk + 1);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  if (!c.chunks[chunk]) {
    c.chunks[chunk].reset(new (std::nothrow) KeptEntry[kChunkEntries]());
    if (!c.chunks[chunk]) return nullptr;
  }
  KeptEntry* entries = c.chunks[chunk].get();
  const int32_t first = static_cast<int32_t>(chunk) * kChunkEntries + 1;
  int32_t last = fd->header.mapEntries;
  if (last - first >= kChunkEntries) last = first + kChunkEntries - 1;
  if (last < n) last = n;
  uint8_t b[kChunkEntries * kVlMapEntrySize];
  const size_t got = readUpTo(fd->mapFd, mapOffset(fd->header, first), b,
                              static_cast<size_t>(last - first + 1) * kVlMapEntrySize);
  for (size_t i = 0; (i + 1) * kVlMapEntrySize <= got; ++i) {
    KeptEntry& x = entries[i];
    if (x.known) continue;
    x.offset = get32(b + i * kVlMapEntrySize);
    x.length = get16(b + i * kVlMapEntrySize + 4);
    x.recordAt = 0;
    x.known = 1;
  }
  k = &entries[n - first];
  return k->known ? k : nullptr;
}

int32_t mapRead(VlFd* fd, int32_t n, MapEntry& e) {
  if (VlReadCache* c = readCacheOf(fd)) {
    if (const KeptEntry* k = entryOf(fd, *c, n)) {
      e.offset = k->offset;
      e.length = k->length;
      return 0;
    }
  }
  uint8_t b[kVlMapEntrySize];
  if (const int16_t code = readAt(fd->mapFd, mapOffset(fd->header, n), b, sizeof b))
    return errSet(kMod, kFnMapRead, code, __LINE__);
  e.offset = get32(b);
  e.length = get16(b + 4);
  return 0;
}

int32_t mapWrite(VlFd* fd, int32_t n, const MapEntry& e) {
  uint8_t b[kVlMapEntrySize];
  put32(b, e.offset);
  put16(b + 4, static_cast<uint16_t>(e.length));
  if (const int16_t code = writeAt(fd->mapFd, mapOffset(fd->header, n), b, sizeof b)) {
    dropReads(fd);  // what the entry now holds on disk is not known
    return errSet(kMod, kFnMapWrite, code, __LINE__);
  }
  if (fd->readCache != nullptr) {
    if (KeptEntry* k = keptEntry(*fd->readCache, n)) {
      k->offset = e.offset;
      k->length = static_cast<uint16_t>(e.length);
      k->recordAt = 0;
      k->known = 1;
    }
  }
  return 0;
}

// A map entry holding a record must name a slot of its size inside the store.
bool entryIsSound(const VlHeader& h, const MapEntry& e) {
  if (e.length == 0) return true;
  if (e.length < 2 || e.length > h.maxSlot) return false;
  const int64_t end = static_cast<int64_t>(e.offset) + vlRoundSize(h, e.length);
  return e.offset >= storeDataStart(h) && end <= h.storeEnd;
}

// Reads entry n and checks it; 438 for an entry that cannot be right.
int32_t readEntry(VlFd* fd, int32_t n, MapEntry& e, int16_t function) {
  if (mapRead(fd, n, e) < 0) return errSet(kMod, function, 0, __LINE__);
  if (!entryIsSound(fd->header, e)) return errSet(kMod, function, kErrVlIntegrity, __LINE__);
  return 0;
}

// ---------------------------------------------------------------------------
// Free-space heads and free slots.

int32_t sizeClass(const VlHeader& h, int32_t slotSize) { return (slotSize - h.minSlot) / h.granule; }

int32_t delRead(VlFd* fd, int32_t k, int32_t& head) {
  uint8_t b[4];
  if (const int16_t code = readAt(fd->mapFd, kHeadsOffset + 4 * static_cast<int64_t>(k), b, 4))
    return errSet(kMod, kFnDelRead, code, __LINE__);
  head = get32(b);
  return 0;
}

int32_t delWrite(VlFd* fd, int32_t k, int32_t head) {
  uint8_t b[4];
  put32(b, head);
  if (const int16_t code = writeAt(fd->mapFd, kHeadsOffset + 4 * static_cast<int64_t>(k), b, 4))
    return errSet(kMod, kFnDelWrite, code, __LINE__);
  return 0;
}

int32_t delSWrite(VlFd* fd, int32_t offset, int32_t storedLength, int32_t next) {
  uint8_t b[kVlFreeSlotSize];
  put16(b, static_cast<uint16_t>(storedLength));
  std::memcpy(b + 2, kDeletedMark, sizeof kDeletedMark);
  put32(b + 7, next);
  forgetRecords(fd);
  if (const int16_t code = writeAt(fd->storeFd, offset, b, sizeof b))
    return errSet(kMod, kFnDelSWrite, code, __LINE__);
  return 0;
}

// Reads the free slot at offset (a head of class size slotSize) and checks it:
// the deleted mark, a last stored length of that size, and a next slot inside
// the store. Taken slots lose their mark, so a list that runs back into itself
// fails here instead of handing a slot out twice.
int32_t delSRead(VlFd* fd, int32_t offset, int32_t slotSize, int32_t& next) {
  const VlHeader& h = fd->header;
  const auto inside = [&](int32_t o) {
    return o >= storeDataStart(h) && static_cast<int64_t>(o) + slotSize <= h.storeEnd;
  };
  if (!inside(offset)) return errSet(kMod, kFnDelSRead, kErrVlCorrupt, __LINE__);
  uint8_t b[kVlFreeSlotSize];
  if (const int16_t code = readAt(fd->storeFd, offset, b, sizeof b))
    return errSet(kMod, kFnDelSRead, code, __LINE__);
  const int32_t lastLength = get16(b);
  next = get32(b + 7);
  if (std::memcmp(b + 2, kDeletedMark, sizeof kDeletedMark) != 0 || lastLength < 2 ||
      lastLength > h.maxSlot || vlRoundSize(h, lastLength) != slotSize ||
      (next != 0 && (next == offset || !inside(next))))
    return errSet(kMod, kFnDelSRead, kErrVlCorrupt, __LINE__);
  return 0;
}

// Gives the slot at offset, which held storedLength, to its size class.
int32_t freeSlot(VlFd* fd, int32_t offset, int32_t storedLength) {
  VlHeader& h = fd->header;
  const int32_t slotSize = vlRoundSize(h, storedLength);
  // A slot too small for the free block (only in pairs made with a minimum
  // below 11) is left unused rather than overwrite its neighbour.
  if (slotSize < kSmallestSlot) return 0;
  const int32_t k = sizeClass(h, slotSize);
  int32_t head = 0;
  if (delRead(fd, k, head) < 0 || delSWrite(fd, offset, storedLength, head) < 0 ||
      delWrite(fd, k, offset) < 0)
    return errSet(kMod, kFnDelWrite, 0, __LINE__);
  const int64_t total = static_cast<int64_t>(h.deleteTotal < 0 ? 0 : h.deleteTotal) + slotSize;
  h.deleteTotal = total > INT32_MAX ? INT32_MAX : static_cast<int32_t>(total);
  return 0;
}

// Finds a slot of slotSize: the head of its class when there is one, else the
// end of the store.
int32_t takeSlot(VlFd* fd, int32_t slotSize, int32_t& offset) {
  VlHeader& h = fd->header;
  const int32_t k = sizeClass(h, slotSize);
  int32_t head = 0;
  if (h.deleteTotal != 0) {
    if (delRead(fd, k, head) < 0) return errSet(kMod, kFnDelRead, 0, __LINE__);
  }
  if (head != 0) {
    int32_t next = 0;
    if (delSRead(fd, head, slotSize, next) < 0 || delWrite(fd, k, next) < 0)
      return errSet(kMod, kFnDelRead, 0, __LINE__);
    if (h.deleteTotal < slotSize) {
      std::fputs("Weirdness has occurred in delete heap count\n", stdout);
      std::fputc(7, stdout);
      std::fflush(stdout);
      h.deleteTotal = 0;  // never below zero
    } else {
      h.deleteTotal -= slotSize;
    }
    offset = head;
    return 0;
  }
  if (static_cast<int64_t>(h.storeEnd) + slotSize > ioFileLimit())
    return errSet(kMod, kFnVlWrite, kErrStoreFull, __LINE__);
  offset = h.storeEnd;
  h.storeEnd += slotSize;
  return 0;
}

// Before the first change of an operation outside shared mode the header goes
// to disk with state 38; the operation's exit writes 42 again.
int32_t markUpdate(VlFd* fd) {
  if ((fd->mode & kVlShared) || fd->header.state != kVlStateClean) return 0;
  fd->header.state = kVlStateInUpdate;
  return writeVlHead(fd);
}

int32_t writeThrough(VlFd* fd) {
  if (!(fd->mode & kVlWriteThrough)) return 0;
  fd->header.state = kVlStateClean;
  return writeVlHead(fd);
}

void registerTexts() {
  static bool registered = false;
  if (registered) return;
  if (errRegister(errGenericTexts, 1) == 0 && errRegister(errVlTexts, 400) == 0) registered = true;
}

int closeQuietly(int fd) { return fd >= 0 ? ioClose(fd) : 0; }

void freeHandle(VlFd* fd) {
  delist(fd);
  dropReads(fd);
  fd->self = nullptr;
  delete fd;
}

}  // namespace

// ---------------------------------------------------------------------------

int32_t vlRoundSize(const VlHeader& h, int32_t length) {
  if (length < h.minSlot) return h.minSlot;
  const int32_t g = h.granule;
  return (length + g - 1) / g * g;
}

void vlResetReads(VlFd* fd, int16_t held) {
  dropReads(fd);
  fd->heldHere = held;
}

bool vlPairHeldHere(const VlFd* fd) { return fd->headerKnown && readsMayBeKept(fd); }

void vlSetHeldBySet(VlFd* fd, bool held) {
  if (!vlCheckFd(fd, 0)) return;
  vlResetReads(fd, static_cast<int16_t>(held ? (fd->heldHere | kVlHeldBySet)
                                            : (fd->heldHere & ~kVlHeldBySet)));
}

bool vlCheckFd(const VlFd* fd, int16_t function) {
  if (fd != nullptr && fd->self == fd) return true;
  errSet(kMod, 0, kErrVlBadFd, __LINE__);
  if (function != 0) errSet(kMod, function, kErrVlBadFd, __LINE__);
  return false;
}

int32_t readVlHead(VlFd* fd) {
  uint8_t b[kVlHeaderSize];
  if (readAt(fd->mapFd, 0, b, sizeof b) != 0)
    return errSet(kMod, kFnReadVlHead, kErrHeadRead, __LINE__);
  VlHeader h{};
  decodeHeader(b, h);
  if (!headerIsSound(h)) return errSet(kMod, kFnReadVlHead, kErrVlCorrupt, __LINE__);
  fd->header = h;
  fd->headerKnown = true;
  return 0;
}

int32_t writeVlHead(VlFd* fd) {
  uint8_t b[kVlHeaderSize];
  encodeHeader(fd->header, b);
  if (const int16_t code = writeAt(fd->mapFd, 0, b, sizeof b)) {
    fd->headerKnown = false;  // the disk may hold part of it
    return errSet(kMod, kFnWriteVlHead, code, __LINE__);
  }
  fd->headerKnown = true;
  return 0;
}

// ---------------------------------------------------------------------------

int32_t vlCreat(const char* base, int32_t minSlot, int32_t maxRecord, int32_t granule,
                int32_t stashLength) {
  registerTexts();
  if (base == nullptr || stashLength < 0 || stashLength > 0xFFFF)
    return errSet(kMod, kFnVlCreat, kErrBadArgs, __LINE__);
  const std::string mapName = setFileName(base, ".mp");
  const std::string storeName = setFileName(base, ".st");
  struct stat st {};
  if (stat(mapName.c_str(), &st) == 0 || stat(storeName.c_str(), &st) == 0)
    return errSet(kMod, kFnVlCreat, kErrExists, __LINE__);

  VlFd* fd = new (std::nothrow) VlFd{};
  if (fd == nullptr) return errSet(kMod, kFnVlCreat, kErrNoMemory, __LINE__);
  fd->mapFd = fd->storeFd = -1;
  bool madeMap = false, madeStore = false;
  const auto fail = [&](int16_t code, int line) {
    closeQuietly(fd->mapFd);
    closeQuietly(fd->storeFd);
    if (madeMap) unlink(mapName.c_str());
    if (madeStore) unlink(storeName.c_str());
    freeHandle(fd);
    return errSet(kMod, kFnVlCreat, code, line);
  };
  // Created exclusively, so a file that appeared meanwhile is never truncated.
  const auto createFile = [](const std::string& name, bool& made) -> int16_t {
    const int f = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
    if (f < 0) return errno == EEXIST ? kErrExists : kErrCreat;
    made = true;
    close(f);
    return 0;
  };

  if (const int16_t code = createFile(mapName, madeMap)) return fail(code, __LINE__);
  fd->mapFd = open(mapName.c_str(), O_RDWR);
  if (fd->mapFd < 0) return fail(kErrOpen, __LINE__);

  // Sizes not given (or out of range) take their defaults.
  int32_t m = minSlot < kSmallestSlot ? kDefaultMin : minSlot;
  if (m > kLargestMax) m = kDefaultMin;
  int32_t max = kDefaultMax;
  if (maxRecord >= 0 && maxRecord <= kLargestMax - 2 && maxRecord + 2 >= m) max = maxRecord + 2;
  const int32_t g = (granule <= 0 || granule > kLargestGranule) ? kDefaultGranule : granule;
  if (m % g != 0) m = m < g ? g : (m / g + 1) * g;

  VlHeader& h = fd->header;
  h.version = kVlVersion;
  h.versionExt = 0;
  h.granule = static_cast<uint16_t>(g);
  h.minSlot = static_cast<uint16_t>(m);
  h.maxSlot = static_cast<uint16_t>(vlRoundSize(h, max));
  h.mapStart = kHeadsOffset + 4 * ((h.maxSlot - h.minSlot + 1) / g + 1);
  fd->self = fd;

  if (const int16_t code = createFile(storeName, madeStore)) return fail(code, __LINE__);
  fd->storeFd = open(storeName.c_str(), O_RDWR);
  if (fd->storeFd < 0) return fail(kErrOpen, __LINE__);
  uint8_t storeHeader[kVlStoreHeaderSize];
  put16(storeHeader, h.minSlot);
  put16(storeHeader + 2, h.maxSlot);
  put16(storeHeader + 4, h.granule);
  if (writeAt(fd->storeFd, 0, storeHeader, sizeof storeHeader) != 0)
    return fail(kErrWrite, __LINE__);
  if (stashLength > 0) {
    std::vector<uint8_t> zeros;
    try {
      zeros.assign(static_cast<size_t>(stashLength), 0);
    } catch (const std::bad_alloc&) {
      return fail(kErrNoMemory, __LINE__);
    }
    if (writeAt(fd->storeFd, kVlStoreHeaderSize, zeros.data(), zeros.size()) != 0)
      return fail(kErrWrite, __LINE__);
  }
  h.stashLength = static_cast<uint16_t>(stashLength);
  h.storeEnd = stashLength + kVlStoreHeaderSize;

  const std::vector<uint8_t> heads(static_cast<size_t>(4 * sizeClasses(h)), 0);
  if (writeAt(fd->mapFd, kHeadsOffset, heads.data(), heads.size()) != 0)
    return fail(kErrVlDeleteInit, __LINE__);

  h.state = kVlStateClean;
  if (writeVlHead(fd) < 0) return fail(0, __LINE__);
  const int mapClosed = ioClose(fd->mapFd);
  const int storeClosed = ioClose(fd->storeFd);
  fd->mapFd = fd->storeFd = -1;
  if (mapClosed != 0 || storeClosed != 0) return fail(kErrClose, __LINE__);
  freeHandle(fd);
  return 0;
}

VlFd* vlOpen(const char* base, uint16_t mode) {
  registerTexts();
  if (base == nullptr) {
    errSet(kMod, kFnVlOpen, kErrBadArgs, __LINE__);
    return nullptr;
  }
  VlFd* fd = new (std::nothrow) VlFd{};
  if (fd == nullptr) {
    errSet(kMod, kFnVlOpen, kErrNoMemory, __LINE__);
    return nullptr;
  }
  fd->storeFd = -1;
  const auto fail = [&](int16_t code, int line, int32_t took) -> VlFd* {
    vlMuAbort(fd, took);
    closeQuietly(fd->storeFd);
    closeQuietly(fd->mapFd);
    freeHandle(fd);
    errSet(kMod, kFnVlOpen, code, line);
    return nullptr;
  };

  const std::string mapName = setFileName(base, ".mp");
  const std::string storeName = setFileName(base, ".st");
  fd->mapFd = open(mapName.c_str(), O_RDWR);
  if (fd->mapFd < 0) return fail(kErrVlMapperOpen, __LINE__, 0);
  fd->mode = kVlReadWrite;
  fd->self = fd;  // vlMuEntry checks the handle

  const int32_t took = vlMuEntry(fd);
  if (took < 0) {
    // A header that cannot be right keeps its own code.
    return fail(storeError.code == kErrVlCorrupt ? 0 : kErrFileLock, __LINE__, 0);
  }
  // A read-only handle writes nothing, its close included: it is not counted.
  const bool readOnlyAsked = (mode & kVlReadOnly) != 0;
  if (!readOnlyAsked) {
    vlClearDead(fd);
    if (presenceJoin(fd->mapFd, vlProcId()) != 0) return fail(kErrFileLock, __LINE__, took);
    fd->header.openHandles++;
  }
  if (fd->header.version != kVlVersion || fd->header.versionExt != 0)
    errSet(kMod, kFnVlOpen, kErrVersion, __LINE__);
  const bool corrupt = fd->header.state != kVlStateClean;
  if (corrupt) errSet(kMod, kFnVlOpen, kErrVlCorrupt, __LINE__);

  fd->storeFd = open(storeName.c_str(), O_RDWR);
  if (fd->storeFd < 0) return fail(kErrVlStoreOpen, __LINE__, took);
  if (const int16_t code = enlist(fd)) return fail(code, __LINE__, took);

  if (corrupt) {
    fd->mode = kVlReadOnly;
    vlMuAbort(fd, took);
    return fd;
  }
  uint16_t asked = mode;
  if (!(asked & (kVlShared | kVlExclusive))) asked |= kVlShared;
  if (vlSetMode(fd, asked) < 0) return fail(0, __LINE__, took);
  // The keyed set's exclusive open: nobody else gets into the pair, not even
  // for a moment, until the close.
  if ((fd->mode & kVlExclusive) && !(fd->mode & kVlReadOnly)) vlHoldPair(fd, true, true);
  fd->header.state = kVlStateClean;
  // The open's header (its count, the owner) did not reach the map: no open.
  if (vlMuExit(fd, took) < 0) return fail(0, __LINE__, 0);
  return fd;
}

int32_t vlClose(VlFd* fd) {
  if (!vlCheckFd(fd, kFnVlClose)) return -1;
  const auto closeFiles = [fd]() {
    const int storeClosed = closeQuietly(fd->storeFd);
    const int mapClosed = closeQuietly(fd->mapFd);
    freeHandle(fd);
    return storeClosed == 0 && mapClosed == 0;
  };
  if (fd->mode & kVlReadOnly) {
    if (!closeFiles()) return errSet(kMod, kFnVlClose, kErrClose, __LINE__);
    return 0;
  }
  const int32_t took = vlMuEntry(fd);
  if (took < 0) {
    closeFiles();
    return errSet(kMod, kFnVlClose, kErrFileLock, __LINE__);
  }
  VlHeader& h = fd->header;
  const int16_t pid = vlProcId();
  if (h.openHandles > 1)
    lockRemoveAll(h.locks, &h.lockCount, pid);
  else
    lockRemoveAll(h.locks, &h.lockCount, 0);
  if (h.openHandles > 0) h.openHandles--;
  if (h.owner != 0 && h.owner != pid) {
    vlMuAbort(fd, took);
    closeFiles();
    return errSet(kMod, kFnVlClose, kErrInternal, __LINE__);
  }
  h.owner = 0;
  int32_t rc = 0;
  if (vlMuExit(fd, took) < 0) rc = errSet(kMod, kFnVlClose, 0, __LINE__);
  if (vlFlush(fd) < 0) rc = errSet(kMod, kFnVlClose, 0, __LINE__);
  if (!closeFiles()) rc = errSet(kMod, kFnVlClose, kErrClose, __LINE__);
  return rc;
}

int32_t vlCheckFiles(VlFd* fd) {
  if (!vlCheckFd(fd, 0)) return -1;
  const VlHeader& h = fd->header;
  if (h.version != kVlVersion || h.versionExt != 0) return errSet(kMod, kFnVlOpen, kErrVersion, __LINE__);
  if (!fd->lengthsAgreed) return errSet(kMod, kFnVlOpen, kErrVlCorrupt, __LINE__);
  return 0;
}

int32_t vlFlush(VlFd* fd) {
  if (!vlCheckFd(fd, kFnVlFlush)) return -1;
  if ((fd->mode & kVlReadOnly) || (fd->mode & kVlShared)) return 0;
  fd->header.state = kVlStateClean;
  if (writeVlHead(fd) < 0) return errSet(kMod, kFnVlFlush, 0, __LINE__);
  return 0;
}

int32_t vlAvl(VlFd* fd) {
  if (!vlCheckFd(fd, 0)) return -1;
  if (fd->mode & kVlReadOnly) return 0;
  const int32_t took = vlMuEntry(fd);
  if (took < 0) return errSet(kMod, kFnVlAvl, kErrFileLock, __LINE__);
  const auto fail = [&](int16_t code, int line) {
    vlMuAbort(fd, took);
    return errSet(kMod, kFnVlAvl, code, line);
  };
  VlHeader& h = fd->header;
  if (markUpdate(fd) < 0) return fail(0, __LINE__);
  int32_t n = 0;
  if (h.firstFreeEntry != 0) {
    n = h.firstFreeEntry;
    MapEntry e{};
    if (mapRead(fd, n, e) < 0) return fail(0, __LINE__);
    // A free entry holds no record and links on to another free entry; the
    // free count bounds the list, so a cycle cannot hand a number out twice.
    const int32_t next = e.offset;
    if (e.length != 0 || next < 0 || next > h.mapEntries || next == n ||
        (h.freeEntries == 1) != (next == 0))
      return fail(kErrVlCorrupt, __LINE__);
    h.firstFreeEntry = next;
    h.freeEntries--;
  } else {
    if (h.mapEntries == INT32_MAX) return fail(kErrStoreFull, __LINE__);
    n = h.mapEntries + 1;
  }
  if (mapWrite(fd, n, MapEntry{0, 0}) < 0) return fail(0, __LINE__);
  if (n > h.mapEntries) h.mapEntries = n;
  if (vlMuExit(fd, took) < 0) return errSet(kMod, kFnVlAvl, 0, __LINE__);
  if (writeThrough(fd) < 0) return errSet(kMod, kFnVlAvl, 0, __LINE__);
  return n;
}

int32_t vlWrite(VlFd* fd, int32_t n, const void* buffer, int32_t length) {
  if (!vlCheckFd(fd, 0)) return -1;
  if (fd->mode & kVlReadOnly) return 0;
  if (length < 0 || (buffer == nullptr && length > 0))
    return errSet(kMod, kFnVlWrite, kErrBadArgs, __LINE__);
  if (static_cast<int64_t>(length) + 2 > fd->header.maxSlot)
    return errSet(kMod, kFnVlWrite, kErrVlTooLong, __LINE__);
  const int32_t took = vlMuEntry(fd);
  if (took < 0) return errSet(kMod, kFnVlWrite, kErrFileLock, __LINE__);
  const auto fail = [&](int16_t code, int line) {
    vlMuAbort(fd, took);
    return errSet(kMod, kFnVlWrite, code, line);
  };
  VlHeader& h = fd->header;
  if (n < 1 || n > h.mapEntries) return fail(kErrBadArgs, __LINE__);
  if ((fd->mode & kVlShared) && vlLockCheck(fd, n) < 0) return fail(kErrRecordLock, __LINE__);
  if (markUpdate(fd) < 0) return fail(0, __LINE__);
  MapEntry e{};
  if (readEntry(fd, n, e, kFnVlWrite) < 0) return fail(0, __LINE__);

  const int32_t stored = length + 2;
  const int32_t slotSize = vlRoundSize(h, stored);
  const bool newSlot = e.length != stored;
  int32_t offset = e.offset;
  if (newSlot) {
    if (e.length != 0 && freeSlot(fd, e.offset, e.length) < 0) return fail(0, __LINE__);
    if (takeSlot(fd, slotSize, offset) < 0) return fail(0, __LINE__);
  }
  // Size word and record; a record shorter than the deleted mark is padded so
  // that a slot in use never still carries the mark.
  const size_t bodySize = static_cast<size_t>(length < 5 ? 5 : length);
  std::vector<uint8_t> slot(2 + bodySize, 0);
  put16(slot.data(), static_cast<uint16_t>(slotSize));
  if (length > 0) std::memcpy(slot.data() + 2, buffer, static_cast<size_t>(length));
  forgetRecords(fd);
  if (const int16_t code = writeAt(fd->storeFd, offset, slot.data(), slot.size()))
    return fail(code, __LINE__);
  if (newSlot && mapWrite(fd, n, MapEntry{offset, stored}) < 0) return fail(0, __LINE__);
  if (fd->mode & kVlLockOnRead) vlUnLock(fd, n);
  if (vlMuExit(fd, took) < 0) return errSet(kMod, kFnVlWrite, 0, __LINE__);
  if (writeThrough(fd) < 0) return errSet(kMod, kFnVlWrite, 0, __LINE__);
  return length;
}

int32_t vlRead(VlFd* fd, int32_t n, void* buffer, int32_t maxLength) {
  if (!vlCheckFd(fd, 0)) return -1;
  if (maxLength < 0) return errSet(kMod, kFnVlRead, kErrBadArgs, __LINE__);
  if (n < 1) return 0;
  // In shared mode the range is checked against the header just re-read, so
  // records another process added are seen.
  int32_t took = 0;
  if (fd->mode & kVlShared) {
    took = vlMuEntry(fd);
    if (took < 0) return errSet(kMod, kFnVlRead, kErrFileLock, __LINE__);
  }
  const auto fail = [&](int16_t code, int line) {
    vlMuAbort(fd, took);
    return errSet(kMod, kFnVlRead, code, line);
  };
  if (n > fd->header.mapEntries) {
    vlMuAbort(fd, took);
    return 0;
  }
  MapEntry e{};
  if (readEntry(fd, n, e, kFnVlRead) < 0) return fail(0, __LINE__);
  if (e.length == 0) {
    vlMuAbort(fd, took);
    return 0;
  }
  int32_t result = e.length;
  if (buffer != nullptr) {
    int32_t want = e.length - 2;
    if (maxLength > 0 && maxLength < want) want = maxLength;
    if (want > 0) {
      // Only whole records are kept.
      VlReadCache* c = readCacheOf(fd);
      KeptEntry* k = c != nullptr && want == e.length - 2 ? keptEntry(*c, n) : nullptr;
      if (k != nullptr && !k->known) k = nullptr;
      const int64_t at = static_cast<int64_t>(e.offset) + 2;
      if (k == nullptr || !keptRecord(*c, *k, buffer, want)) {
        const bool mapped = c != nullptr && c->store.read(fd->storeFd, at, buffer, static_cast<size_t>(want));
        if (!mapped) {
          if (const int16_t code = readAt(fd->storeFd, at, buffer, static_cast<size_t>(want)))
            return fail(code, __LINE__);
          if (k != nullptr) keepRecord(*c, *k, buffer, want);
        }
      }
    }
    result = want;
  }
  if (fd->mode & kVlLockOnRead) {
    if (vlLock(fd, n) < 0) return fail(kErrRecordLock, __LINE__);
    if (vlMuExit(fd, took) < 0) return errSet(kMod, kFnVlRead, 0, __LINE__);
  } else {
    vlMuAbort(fd, took);
  }
  return result;
}

int32_t vlFree(VlFd* fd, int32_t n) {
  if (!vlCheckFd(fd, 0)) return -1;
  if (fd->mode & kVlReadOnly) return 0;
  const int32_t took = vlMuEntry(fd);
  if (took < 0) return errSet(kMod, kFnVlFree, kErrFileLock, __LINE__);
  const auto fail = [&](int16_t code, int line) {
    vlMuAbort(fd, took);
    return errSet(kMod, kFnVlFree, code, line);
  };
  if (vlUnLock(fd, n) < 0) return fail(kErrRecordLock, __LINE__);
  VlHeader& h = fd->header;
  if (n < 1 || n > h.mapEntries) {
    vlMuAbort(fd, took);
    return 0;
  }
  MapEntry e{};
  if (readEntry(fd, n, e, kFnVlFree) < 0) return fail(0, __LINE__);
  if (e.length == 0) {  // nothing to free: the pair stays unmarked
    vlMuAbort(fd, took);
    return 0;
  }
  if (markUpdate(fd) < 0) return fail(0, __LINE__);
  if (freeSlot(fd, e.offset, e.length) < 0) return fail(0, __LINE__);
  if (mapWrite(fd, n, MapEntry{h.firstFreeEntry, 0}) < 0) return fail(0, __LINE__);
  h.firstFreeEntry = n;
  h.freeEntries++;
  if (vlMuExit(fd, took) < 0) return errSet(kMod, kFnVlFree, 0, __LINE__);
  if (writeThrough(fd) < 0) return errSet(kMod, kFnVlFree, 0, __LINE__);
  return e.length - 2;
}

namespace {

int32_t stashTransfer(VlFd* fd, void* readBuffer, const void* writeBuffer, int32_t capacity,
                      int16_t function) {
  if (!vlCheckFd(fd, 0)) return -1;
  if ((readBuffer == nullptr && writeBuffer == nullptr) || capacity < 0)
    return errSet(kMod, function, kErrBadArgs, __LINE__);
  if (writeBuffer != nullptr && (fd->mode & kVlReadOnly)) return 0;
  int32_t took = 0;
  if (fd->mode & kVlShared) {
    took = vlMuEntry(fd);
    if (took < 0) return errSet(kMod, function, kErrFileLock, __LINE__);
  }
  const int32_t length = fd->header.stashLength;
  if (capacity > 0 && capacity < length) {
    vlMuAbort(fd, took);
    return errSet(kMod, function, kErrBadArgs, __LINE__);
  }
  const int16_t code =
      readBuffer != nullptr
          ? readAt(fd->storeFd, kVlStoreHeaderSize, readBuffer, static_cast<size_t>(length))
          : writeAt(fd->storeFd, kVlStoreHeaderSize, writeBuffer, static_cast<size_t>(length));
  if (code != 0) {
    vlMuAbort(fd, took);
    return errSet(kMod, function, code, __LINE__);
  }
  if (vlMuExit(fd, took) < 0) return errSet(kMod, function, 0, __LINE__);
  return length;
}

}  // namespace

int32_t vlRStash(VlFd* fd, void* buffer, int32_t capacity) {
  return stashTransfer(fd, buffer, nullptr, capacity, kFnVlRStash);
}

int32_t vlWStash(VlFd* fd, const void* buffer, int32_t capacity) {
  return stashTransfer(fd, nullptr, buffer, capacity, kFnVlWStash);
}

VlStats* vlStats(VlFd* fd, VlStats* area) {
  if (!vlCheckFd(fd, 0)) return nullptr;
  if (area == nullptr) area = new (std::nothrow) VlStats{};
  if (area == nullptr) {
    errSet(kMod, kFnVlStats, kErrNoMemory, __LINE__);
    return nullptr;
  }
  const VlHeader& h = fd->header;
  area->minSlot = h.minSlot;
  area->maxSlot = h.maxSlot;
  area->granule = h.granule;
  area->mapEntries = h.mapEntries;
  area->freeEntries = h.freeEntries;
  area->deleteTotal = h.deleteTotal;
  area->storeEnd = h.storeEnd;
  area->mode = fd->mode;
  area->lockCount = h.lockCount;
  area->openHandles = h.openHandles;
  return area;
}

int32_t vlSize(VlFd* fd) {
  if (!vlCheckFd(fd, 0)) return -1;
  return fd->header.mapEntries - fd->header.freeEntries;
}
