// The file layer: slots behind a 250-byte header, the free chain, the page
// cache. The file layout is drawn in flen3.h.
//
// Page cache block (one allocation):
//   CacheHead { page size, slot count } | n LioCacheSlot | n page buffers
#include "store/flen3.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#include "store/btreev33.h"
#include "store/errors.h"
#include "store/filemap.h"
#include "store/journal.h"
#include "store/lock.h"
#include "store/mu.h"
#include "store/presence.h"

// Opens, grows, reads and writes slotted files: a data file holds numbered records, an index file
// holds pages addressed by byte offset. lioCreat and lioOpen build a block of descriptors whose
// first one, the master, carries the state common to the whole file. In shared mode an operation
// runs between muEntry and either muExit or muAbort, while an exclusive handle works on the header
// it holds in memory. Index pages pass through rdCache and wrtCache, and dirty ones reach the file
// through lioWrite when their slot is reused or flushed. A flush writes pages first and the header
// last.
#define FAIL(fn, code) errSet(kModFlen3, (fn), (code), __LINE__)

namespace {

int16_t get16(const LioFd* d, int off) { return lioGet16(d->header + off); }
int32_t get32(const LioFd* d, int off) { return lioGet32(d->header + off); }
void put16(LioFd* d, int off, int16_t v) { lioPut16(d->header + off, v); }
void put32(LioFd* d, int off, int32_t v) { lioPut32(d->header + off, v); }
// The h0 forms go to the master's header, because header 0 also holds the fields of the whole
// file, such as the end offset, the state and the change counter. For index 2 of a file, get16
// reads that index's own header and get16h0 reads header 0.
int16_t get16h0(const LioFd* d, int off) { return lioGet16(d->master->header + off); }
int32_t get32h0(const LioFd* d, int off) { return lioGet32(d->master->header + off); }
void put16h0(LioFd* d, int off, int16_t v) { lioPut16(d->master->header + off, v); }
void put32h0(LioFd* d, int off, int32_t v) { lioPut32(d->master->header + off, v); }

// The mode is looked up on the master, so all indexes of one file share it and a change of mode
// needs to be made in one place.
uint16_t modeOf(const LioFd* d) { return d->master->mode; }
bool shared(const LioFd* d) { return (modeOf(d) & kModeShared) != 0; }
bool readOnly(const LioFd* d) { return (modeOf(d) & kModeReadOnly) != 0; }

// Slot size of a data file, page size of an index.
int slotSize(const LioFd* d) { return get16(d, lioHdr::kSlotSize); }

// ---------------------------------------------------------------------------
// Descriptor blocks. Every block handed out is listed here, so a descriptor
// check never touches memory this layer did not hand out or already freed.

struct Block {
  // The first descriptor is the master, and freeKeyDes finds the block by this address.
  LioFd* descs;
  // One unbroken array of count headers, laid out as in the file. Transfers of the whole header
  // area start at the master's header pointer and run over all of them, so the headers must not be
  // allocated singly.
  uint8_t* headers;
  int count;
};
std::vector<Block> blocks;

// Allocates zeroed descriptor and header blocks for n descriptors.
LioFd* makeKeyDes(int n) {
  if (n < 1) {
    FAIL(kFnMakeKeyDes, kErrBadArgs);
    return nullptr;
  }
  // Both allocations report failure by a null pointer and push_back by an exception; all three end
  // in the one cleanup below, where deleting a null array is harmless.
  auto* descs = new (std::nothrow) LioFd[n]();
  auto* headers = new (std::nothrow) uint8_t[static_cast<size_t>(n) * lioHdr::kSize]();
  bool listed = false;
  if (descs && headers) {
    try {
      blocks.push_back(Block{descs, headers, n});
      listed = true;
    } catch (const std::bad_alloc&) {
    }
  }
  if (!listed) {
    delete[] descs;
    delete[] headers;
    FAIL(kFnMakeKeyDes, kErrNoMemory);
    return nullptr;
  }
  for (int i = 0; i < n; ++i) {
    // Header i starts i header sizes into the array: with 250-byte headers, descriptor 2 begins at
    // byte 500. The self pointer stays null, so lioValid refuses the descriptor until an open or
    // create has finished preparing it.
    descs[i].header = headers + static_cast<size_t>(i) * lioHdr::kSize;
    descs[i].master = descs;
    descs[i].fd = -1;
  }
  // The count is set in the master alone, so code that needs it must go through master.
  descs[0].count = static_cast<int16_t>(n);
  return descs;
}

// Takes the master, since a pointer to a later descriptor matches no block. It removes the mapping
// and the two arrays but neither closes the file nor frees keys and caches; releaseIndex has to
// run first for the indexes that were prepared.
void freeKeyDes(LioFd* master) {
  delete master->map;
  master->map = nullptr;
  for (auto it = blocks.begin(); it != blocks.end(); ++it) {
    if (it->descs == master) {
      delete[] it->descs;
      delete[] it->headers;
      blocks.erase(it);
      return;
    }
  }
}

// ---------------------------------------------------------------------------
// Process-wide state of the layer.

std::vector<LioFd*> openIndexes;  // in order of opening
// Kind 1 gives an index a cache of its own, kind 2 puts it on the common pool. Both defaults
// follow the last successful lioSetCache call and are what prepIndex asks for.
int16_t defaultCacheKind = 1;
int16_t defaultCacheSlots = kLioDefaultCacheSlots;
// The cache shared by the indexes of kind 2, whatever file they belong to. It is made by
// lioSetCache and freed when the last open index is released.
LioCacheSlot* pool = nullptr;
int16_t poolSlots = kLioDefaultCacheSlots;
// Taken as the stamp of a slot and then raised at each use, so a lower stamp means an older use.
uint64_t useClock = 0;

// Lies directly in front of the slot records, so that the plain slot pointer kept in a descriptor
// is enough to find the buffer size and the real number of slots.
struct CacheHead {
  int32_t pageSize;
  int32_t slots;
  // Keeps the slot records that follow suitably aligned.
  alignas(LioCacheSlot) unsigned char pad[1];
};
// The offset of pad is already rounded up to the alignment of a slot record: the two 4-byte fields
// fill 8 bytes, and a record that needed 16-byte alignment would move the offset to 16.
constexpr size_t kCacheHeadBytes = offsetof(CacheHead, pad);

// Works only for the pointer allocCache returned, which is the first slot; the address of a later
// slot would lead into the middle of the records.
CacheHead* headOf(LioCacheSlot* cache) {
  return reinterpret_cast<CacheHead*>(reinterpret_cast<unsigned char*>(cache) - kCacheHeadBytes);
}

LioCacheSlot* allocCache(int pageSize, int n) {
  if (pageSize < 1 || n < 1) {
    FAIL(kFnAllocCache, kErrBadArgs);
    return nullptr;
  }
  // The sum is made in size_t, as the product of slots and page size could pass the range of int.
  // With 4 slots and 1000-byte pages, 4000 bytes of buffers follow the records, and slot 2's
  // buffer starts 2000 bytes into them.
  size_t bytes = kCacheHeadBytes + static_cast<size_t>(n) * sizeof(LioCacheSlot) +
                 static_cast<size_t>(n) * static_cast<size_t>(pageSize);
  // Memory from the aligned form of operator new has to go back through the aligned form of delete
  // with the same alignment, as freeCache does.
  auto* raw = static_cast<unsigned char*>(::operator new(bytes, std::align_val_t{alignof(LioCacheSlot)},
                                                         std::nothrow));
  if (!raw) {
    FAIL(kFnAllocCache, kErrNoMemory);
    return nullptr;
  }
  // Only the slot records start out zero: a page buffer is always filled
  // before it is read.
  std::memset(raw, 0, kCacheHeadBytes + static_cast<size_t>(n) * sizeof(LioCacheSlot));
  auto* head = reinterpret_cast<CacheHead*>(raw);
  head->pageSize = pageSize;
  head->slots = n;
  auto* slots = reinterpret_cast<LioCacheSlot*>(raw + kCacheHeadBytes);
  unsigned char* buffers = raw + kCacheHeadBytes + static_cast<size_t>(n) * sizeof(LioCacheSlot);
  for (int i = 0; i < n; ++i) {
    new (&slots[i]) LioCacheSlot{};
    slots[i].buffer = buffers + static_cast<size_t>(i) * static_cast<size_t>(pageSize);
  }
  return slots;
}

// Releases the block as it is, dirty pages included, so a caller that still needs them in the file
// must run flCache first.
void freeCache(LioCacheSlot* cache) {
  if (cache)
    ::operator delete(reinterpret_cast<unsigned char*>(headOf(cache)),
                      std::align_val_t{alignof(LioCacheSlot)});
}

int cacheSlots(const LioFd* d) {
  if (!d->cache || !d->slotCount) return 0;
  // The count in the descriptor may be set apart from the block, so the smaller of the two is used
  // and no loop over the slots can run past the allocation.
  return std::min<int>(*d->slotCount, headOf(d->cache)->slots);
}

int largestOpenPageSize() {
  // Looks at all open indexes, not just those on the pool, so a pool made with this size also fits
  // an index that moves to it later. The result is 0 while no index is open.
  int largest = 0;
  for (const LioFd* d : openIndexes) largest = std::max(largest, slotSize(d));
  return largest;
}

// Forgets every cached page of index d (its pages are written back first by
// the caller), so no slot keeps a pointer to a descriptor that goes away.
void dropCachedPages(LioFd* d) {
  // Handles the pool alone; a cache of kind 1 belongs to one index and is freed whole by
  // releaseIndex.
  if (!pool) return;
  auto* head = headOf(pool);
  for (int i = 0; i < head->slots; ++i) {
    if (pool[i].owner == d) {
      // Address 0 marks an empty slot. It cannot be the address of a page because the header area
      // occupies the start of the file.
      pool[i].address = 0;
      pool[i].owner = nullptr;
      pool[i].dirty = 0;
      pool[i].stamp = 0;
    }
  }
}

// Clears the dirty flag of address in d's cache.
void cleanCachedPage(LioFd* d, int32_t address) {
  int n = cacheSlots(d);
  for (int i = 0; i < n; ++i)
    if (d->cache[i].address == address && d->cache[i].owner == d) d->cache[i].dirty = 0;
}

// ---------------------------------------------------------------------------
// File access.

// Positioned transfers (store/journal.h): the file offset is given with each
// call, so no seek precedes them; inside a keyed-set operation the writes
// wait in memory for its commit. Each returns the count transferred.
ssize_t readFully(int fd, void* buf, size_t n, int64_t offset) {
  // A negative offset gives a count of 0, which callers see as a short transfer because they
  // compare the count with the size they asked for.
  if (offset < 0) return 0;
  return ioRead(fd, buf, n, offset);
}

ssize_t writeFully(int fd, const void* buf, size_t n, int64_t offset) {
  if (offset < 0) return 0;
  return ioWrite(fd, buf, n, offset);
}

// Highest record number of a data file.
int64_t highestRecord(const LioFd* d) {
  // Record numbers run from 1 to live plus freed without gaps: reusing a freed slot moves one from
  // freed to live and leaves the sum alone. With 7 live and 2 freed the highest number is 9. The
  // sum is 64 bits wide so that two large counts cannot overflow.
  return static_cast<int64_t>(get32(d, lioHdr::kLive)) + get32(d, lioHdr::kFreed);
}

// The number check of lioRead, lioWrite and lioFree.
bool numberInRange(const LioFd* d, int32_t number) {
  // A data file is addressed by record number, counted from 1, and an index by the byte offset of
  // the page, which may not fall inside the header area. The limits come from the header in
  // memory, so in shared mode they are as fresh as the last time it was read.
  if (d->master->isData) return number >= 1 && number <= highestRecord(d);
  return number >= d->master->headerSize && number <= get32h0(d, lioHdr::kEndOffset);
}

int64_t slotOffset(const LioFd* d, int32_t number) {
  // Records follow the header and the stash. With a 250-byte header, a 20-byte stash and 100-byte
  // slots, record 3 starts at 250 + 20 + 2 * 100 = 470. The 64-bit product keeps high record
  // numbers from overflowing.
  if (d->master->isData)
    return int64_t{lioHdr::kSize} + get16(d, lioHdr::kStashSize) +
           (static_cast<int64_t>(number) - 1) * slotSize(d);
  return number;
}

void bumpChangeCounter(LioFd* d) {
  // The step is taken on the unsigned value, so after 32767 the counter goes on at -32768 without
  // signed overflow. Compare it for equality, not for order.
  auto next = static_cast<int16_t>(static_cast<uint16_t>(get16h0(d, lioHdr::kChangeCount)) + 1);
  put16h0(d, lioHdr::kChangeCount, next);
  // The handle remembers the value it has just set itself, so its own change leaves the counter
  // and changeSeen equal.
  d->master->changeSeen = next;
}

// While this handle owns the file no other process changes it: slots are
// copied out of a mapping of the file, without a system call.
bool mappedRead(LioFd* d, int64_t offset, void* buf, size_t size) {
  LioFd* m = d->master;
  // FileMap relies on this process being the only one that changes the file. Once the handle no
  // longer holds the file, the mapping and the file size it remembers are dropped, and the caller
  // reads with a system call.
  if (!m->holdsFile) {
    delete m->map;
    m->map = nullptr;
    return false;
  }
  // The mapping object is made at the first read that can use it. If there is no memory for it the
  // read still succeeds by the ordinary path, so this is not reported as an error.
  if (m->map == nullptr) m->map = new (std::nothrow) FileMap;
  return m->map != nullptr && m->map->read(m->fd, offset, buf, size);
}

const uint8_t* mappedView(LioFd* d, int64_t offset, size_t size) {
  LioFd* m = d->master;
  // The pointer handed out stays good only until the next call on the same map, and mappedRead
  // uses that map too. A caller must be done with the bytes before it reads another slot of the
  // file.
  if (!m->holdsFile) return nullptr;
  if (m->map == nullptr) m->map = new (std::nothrow) FileMap;
  return m->map != nullptr ? m->map->view(m->fd, offset, size) : nullptr;
}

int16_t rawRead(LioFd* d, int32_t number, void* buf) {
  // Checks neither the number nor the locks; lioRead and lioAvl do that before they come here. The
  // result is the slot size, or negative on failure.
  int size = slotSize(d);
  int64_t offset = slotOffset(d, number);
  if (offset < 0) return FAIL(kFnRawRead, kErrLseek);
  // A refusal by the mapping is no error yet: it may be one of the first reads, or the bytes may
  // still wait in the journal. The system call below settles whether they can be read.
  if (mappedRead(d, offset, buf, static_cast<size_t>(size))) return static_cast<int16_t>(size);
  if (readFully(d->fd, buf, static_cast<size_t>(size), offset) != size)
    return FAIL(kFnRawRead, kErrRead);
  return static_cast<int16_t>(size);
}

int16_t rawWrite(LioFd* d, int32_t number, const void* buf) {
  int size = slotSize(d);
  int64_t offset = slotOffset(d, number);
  if (offset < 0) return FAIL(kFnRawWrite, kErrLseek);
  if (writeFully(d->fd, buf, static_cast<size_t>(size), offset) != size)
    return FAIL(kFnRawWrite, kErrWrite);
  // This changes the counter in memory; the file gets it with the next write of the header.
  bumpChangeCounter(d);
  return static_cast<int16_t>(size);
}

// ---------------------------------------------------------------------------
// Header checks: a header block read from disk is accepted only when it holds
// values this layer can write.

bool inFile(int32_t address, int32_t headerArea, int32_t end) {
  // Zero stands for no page and is accepted. Otherwise the range is half open: with a header area
  // of 750 and an end of 1750, address 750 passes and 1750 does not.
  return address == 0 || (address >= headerArea && address < end);
}

bool lockCountValid(const uint8_t* h) {
  int16_t n = lioGet16(h + lioHdr::kLockCount);
  return n >= 0 && n <= kLockListEntries;
}

bool headerBlockValid(const LioFd* m, const uint8_t* block) {
  const uint8_t* h0 = block;
  int16_t capacity = lioGet16(h0 + lioHdr::kCapacity);
  bool isData = (lioGet16(h0 + lioHdr::kType) & 15) == kLioDataType;
  // The descriptors were allocated from an earlier look at the first header, so a block with
  // another capacity or type would not fit the memory it is to be copied into.
  if (capacity != m->count || isData != (m->isData != 0)) return false;
  if (!lockCountValid(h0)) return false;
  if (isData) {
    int16_t stash = lioGet16(h0 + lioHdr::kStashSize);
    int16_t slot = lioGet16(h0 + lioHdr::kSlotSize);
    int32_t live = lioGet32(h0 + lioHdr::kLive);
    int32_t freed = lioGet32(h0 + lioHdr::kFreed);
    int32_t head = lioGet32(h0 + lioHdr::kFreeHead);
    if (stash < 0 || slot < 1 || live < 0 || freed < 0) return false;
    // The sum is 64 bits wide, so damaged counts near the 32-bit limit cannot wrap and let a bad
    // head through.
    if (head < 0 || head > static_cast<int64_t>(live) + freed) return false;
    // The chain has a head exactly when something is freed. lioAvl decides by the head whether to
    // reuse a slot, so the two fields must agree.
    if ((head == 0) != (freed == 0)) return false;
    // self is set once the file is open, so the first load of the header has nothing to be
    // compared with. After that the stash and slot sizes must stay, because offsets and callers'
    // buffers depend on them.
    if (m->self == m &&
        (stash != get16(m, lioHdr::kStashSize) || slot != get16(m, lioHdr::kSlotSize)))
      return false;
    return true;
  }
  int32_t headerArea = lioHdr::kSize * capacity;
  int32_t files = lioGet32(h0 + lioHdr::kFiles);
  int32_t end = lioGet32(h0 + lioHdr::kEndOffset);
  if (files < 0 || files > capacity || end < headerArea) return false;
  for (int i = 0; i < capacity; ++i) {
    const uint8_t* h = block + static_cast<size_t>(i) * lioHdr::kSize;
    if (!lockCountValid(h)) return false;
    // Headers past the number of files are reserved for indexes not created yet; apart from the
    // lock count their contents are not checked.
    if (i >= files) continue;
    int16_t keyLength = lioGet16(h + lioHdr::kKeyLength);
    int16_t order = lioGet16(h + lioHdr::kOrder);
    int16_t duplicates = lioGet16(h + lioHdr::kDuplicates);
    int16_t direction = lioGet16(h + lioHdr::kDirection);
    if (keyLength < 1 || keyLength > kLioMaxKeyLength) return false;
    if (order < 1 || order > kLioMaxOrder) return false;
    // The page size follows from order and key length. Working it out again catches a stored size
    // that would make page buffers too small for the keys they are said to hold.
    if (lioGet16(h + lioHdr::kPageSize) != lioPageSize(order, keyLength)) return false;
    if (duplicates != 0 && duplicates != 1) return false;
    // A duplicate key includes a 4-byte number, so 5 is the least length that leaves a byte for
    // the key itself.
    if (duplicates && keyLength < 5) return false;
    if (direction != 1 && direction != -1) return false;
    if (lioGet32(h + lioHdr::kPages) < 0 || lioGet32(h + lioHdr::kFreed) < 0 ||
        lioGet32(h + lioHdr::kKeys) < 0)
      return false;
    int32_t head = lioGet32(h + lioHdr::kFreeHead);
    if (!inFile(head, headerArea, end) || !inFile(lioGet32(h + lioHdr::kRoot), headerArea, end))
      return false;
    if ((head == 0) != (lioGet32(h + lioHdr::kFreed) == 0)) return false;
    const LioFd& d = m[i];
    // An open index has a key buffer, a compare length and a key limit worked out from these
    // fields. Taking in other values would leave those standing for a different layout.
    if (d.self == &d) {
      for (int off : {lioHdr::kKeyLength, lioHdr::kOrder, lioHdr::kType, lioHdr::kDuplicates,
                      lioHdr::kDirection})
        if (lioGet16(h + off) != lioGet16(d.header + off)) return false;
    }
  }
  return true;
}

// ---------------------------------------------------------------------------
// Index preparation and release.

int16_t prepIndex(LioFd* d, uint16_t mode) {
  // Expects the header of d to be filled in already, as everything here is derived from it. On
  // failure the key buffer, the list entry and self are taken back, so the descriptor counts as
  // unopened again.
  int keyLength = get16(d, lioHdr::kKeyLength);
  d->curKey = new (std::nothrow) uint8_t[static_cast<size_t>(keyLength)]();
  if (!d->curKey) return FAIL(kFnPrepIndex, kErrNoMemory);
  d->keyOffset = 0;
  // The 4-byte number of a duplicate key is left out of the compare length when it stands at the
  // end: a stored length of 14 gives cmpLen 10 and keyOffset 0. With type bit 0x10 the same length
  // gives cmpLen 14 and keyOffset 4.
  if (get16(d, lioHdr::kDuplicates)) {
    if (get16(d, lioHdr::kType) & 0x10) {
      d->cmpLen = static_cast<int16_t>(keyLength);
      d->keyOffset = 4;
    } else {
      d->cmpLen = static_cast<int16_t>(keyLength - 4);
    }
  } else {
    d->cmpLen = static_cast<int16_t>(keyLength);
  }
  // A page holds up to twice the order in keys, so order 50 allows 100.
  d->maxKeys = static_cast<int16_t>(2 * get16(d, lioHdr::kOrder));
  d->master->changeSeen = get16h0(d, lioHdr::kChangeCount);
  // self and mode must be set before lioSetCache is called below: it refuses a descriptor that is
  // not valid, and it reads the mode to force the one-slot pool on a shared file.
  d->self = d;
  d->master->mode = mode;
  d->depth = 0;
  std::fill(std::begin(d->path), std::end(d->path), 0);
  d->headerSize = lioHdr::kSize * d->master->count;
  put32h0(d, lioHdr::kHeaderArea, d->headerSize);
  try {
    // The index joins the list before its cache is made, so a new pool is sized for its pages as
    // well. If the cache then fails, d is still the last entry and pop_back removes the right one.
    openIndexes.push_back(d);
  } catch (const std::bad_alloc&) {
    delete[] d->curKey;
    d->curKey = nullptr;
    d->self = nullptr;
    return FAIL(kFnPrepIndex, kErrNoMemory);
  }
  if (lioSetCache(d, defaultCacheKind, defaultCacheSlots) < 0) {
    openIndexes.pop_back();
    delete[] d->curKey;
    d->curKey = nullptr;
    d->self = nullptr;
    return FAIL(kFnPrepIndex, kFnLioSetCache);
  }
  return 0;
}

// Releases what prepIndex gave index d.
void releaseIndex(LioFd* d) {
  // Pool slots must forget d before the descriptor goes, or a later eviction would write through a
  // dangling owner. Nothing is written back here; lioClose flushes first.
  dropCachedPages(d);
  if (d->cacheKind == 1) {
    freeCache(d->cache);
    // The count of a kind 1 cache was allocated for this index. For kind 2 the pointer leads to
    // poolSlots, which is not on the heap and must not be deleted.
    delete d->slotCount;
  }
  d->cache = nullptr;
  d->slotCount = nullptr;
  d->cacheKind = 0;
  delete[] d->curKey;
  d->curKey = nullptr;
  d->self = nullptr;
  openIndexes.erase(std::remove(openIndexes.begin(), openIndexes.end(), d), openIndexes.end());
  if (openIndexes.empty() && pool) {
    freeCache(pool);
    pool = nullptr;
  }
}

void releaseAllIndexes(LioFd* master) {
  for (int i = 0; i < master->count; ++i)
    if (master[i].self == &master[i] && !master->isData) releaseIndex(&master[i]);
}

// Frees everything a failed open holds and closes the file.
void abandonOpen(LioFd* master) {
  muForget(master);
  if (!master->isData) releaseAllIndexes(master);
  // The file descriptor is copied out because freeKeyDes destroys the block it is stored in.
  int fd = master->fd;
  master->self = nullptr;
  freeKeyDes(master);
  ioClose(fd);
}

}  // namespace

// ---------------------------------------------------------------------------
// Descriptors.

uint8_t* lioHeader0(const LioFd* desc) { return desc->master->header; }

bool lioValid(const LioFd* desc) {
  // The address is looked up among the listed blocks before self is read, so a stale pointer is
  // turned down without being followed. A match still fails when self is null, as in a reserved
  // index that was not created.
  for (const Block& b : blocks) {
    if (desc >= b.descs && desc < b.descs + b.count) return desc->self == desc;
  }
  return false;
}

bool lioIsData(const LioFd* desc) { return desc->master->isData != 0; }

// ---------------------------------------------------------------------------
// Header block transfers.

int16_t readHead(LioFd* desc) {
  LioFd* m = desc->master;
  // The block is read into a buffer of its own and copied over only after it has passed the
  // checks, so a short read or damaged block leaves the header in memory as it was.
  std::vector<uint8_t> block;
  try {
    block.resize(static_cast<size_t>(m->headerSize));
  } catch (const std::bad_alloc&) {
    return FAIL(kFnReadHead, kErrNoMemory);
  }
  if (readFully(m->fd, block.data(), block.size(), 0) != static_cast<ssize_t>(block.size()))
    return FAIL(kFnReadHead, kErrRead);
  if (!headerBlockValid(m, block.data())) return FAIL(kFnReadHead, kErrInternal);
  std::memcpy(m->header, block.data(), block.size());
  return 0;
}

int16_t lioStoreHeader(LioFd* desc) {
  LioFd* m = desc->master;
  if (m->mode & (kModeReadOnly | kModeShared)) return 0;
  // The clean state is put into a copy. The header in memory keeps its real state, so later writes
  // still know whether the file has been marked as changed.
  std::vector<uint8_t> block(m->header, m->header + m->headerSize);
  lioPut16(block.data() + lioHdr::kState, kStateClean);
  if (writeFully(m->fd, block.data(), block.size(), 0) != m->headerSize)
    return FAIL(kFnWriteHead, kErrWrite);
  return 0;
}

// Dirty pages are discarded, not written, so changes that exist only in the cache are gone
// afterwards.
void lioForgetPages(LioFd* desc) {
  LioFd* m = desc->master;
  for (int i = 0; i < m->count; ++i) {
    LioFd* d = &m[i];
    if (d->self != d || m->isData) continue;
    dropCachedPages(d);
    for (int k = 0, n = cacheSlots(d); k < n; ++k) {
      d->cache[k].address = 0;
      d->cache[k].owner = nullptr;
      d->cache[k].dirty = 0;
    }
    d->pagesMoved = 1;
  }
}

int16_t writeHead(LioFd* desc, int16_t state) {
  LioFd* m = desc->master;
  // A read-only handle reports success without writing, which lets callers use one path for all
  // modes.
  if (m->mode & kModeReadOnly) return 0;
  put16h0(m, lioHdr::kState, state);
  // The counter is raised before the write so that the stored header carries the new value.
  bumpChangeCounter(m);
  if (writeFully(m->fd, m->header, static_cast<size_t>(m->headerSize), 0) != m->headerSize)
    return FAIL(kFnWriteHead, kErrWrite);
  return 0;
}

// ---------------------------------------------------------------------------
// Create, open, flush, close.

int16_t lioCreat(const char* path, int16_t size, int16_t type, int16_t stash, int16_t count) {
  if (lioInit() < 0) return FAIL(kFnLioCreat, 0);
  if (!path) return FAIL(kFnLioCreat, kErrBadArgs);
  // Gives a clear error for the usual case. A file that appears between this test and the creation
  // is caught by O_EXCL, which reports the same code.
  if (::access(path, F_OK) == 0) return FAIL(kFnLioCreat, kErrExists);
  bool isData = (type & 15) == kLioDataType;
  if (isData && size < kLioMinSlotSize) return FAIL(kFnLioCreat, kErrLioSmallRecord);
  if ((isData && stash < 0) || (!isData && count < 1)) return FAIL(kFnLioCreat, kErrBadArgs);
  LioFd* d = makeKeyDes(isData ? 1 : count);
  if (!d) return FAIL(kFnLioCreat, kFnMakeKeyDes);
  d->isData = isData ? 1 : 0;

  // 0666 less the umask, as the set's other files.
  int fd = ::open(path, O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666);
  if (fd < 0) {
    freeKeyDes(d);
    return FAIL(kFnLioCreat, errno == EEXIST ? kErrExists : kErrCreat);
  }
  if (::close(fd) != 0) {
    freeKeyDes(d);
    return FAIL(kFnLioCreat, kErrClose);
  }
  fd = ::open(path, O_RDWR | O_CLOEXEC);
  if (fd < 0) {
    freeKeyDes(d);
    return FAIL(kFnLioCreat, kErrOpen);
  }
  d->fd = fd;
  put32(d, lioHdr::kVersion, kLioVersion);

  if (isData) {
    put16(d, lioHdr::kStashSize, stash);
    // The end starts just behind the stash: with a 250-byte header and a 20-byte stash, at 270.
    // The first record that lioAvl hands out lies there.
    put32(d, lioHdr::kEndOffset, lioHdr::kSize + stash);
    put32(d, lioHdr::kHeaderArea, lioHdr::kSize);
    put16(d, lioHdr::kSlotSize, size);
    put16(d, lioHdr::kType, kLioDataType);
    put32(d, lioHdr::kFiles, 1);
    put16(d, lioHdr::kCapacity, 1);
    d->headerSize = lioHdr::kSize;
    // lioWStash accepts valid descriptors only, so the descriptor counts as open for these few
    // steps; self is cleared again before the block is freed.
    d->self = d;
    d->mode = kModeReadWrite;
    int16_t rc = 0;
    if (writeHead(d, kStateClean) < 0) {
      rc = FAIL(kFnLioCreat, kFnWriteHead);
    } else if (stash != 0) {
      // The stash is written out as zeros so that lioRStash can read its full length from a file
      // to which no stash was stored yet.
      std::vector<uint8_t> zeros(static_cast<size_t>(stash));
      if (lioWStash(d, zeros.data()) < 0) rc = FAIL(kFnLioCreat, kFnLioWStash);
    }
    d->self = nullptr;
    freeKeyDes(d);
    // A failed close is reported only when nothing failed earlier, so the first cause is kept.
    if (ioClose(fd) != 0 && rc == 0) rc = FAIL(kFnLioCreat, kErrClose);
    return rc;
  }

  d->mode = kModeReadWrite;
  put16(d, lioHdr::kCapacity, count);
  d->headerSize = lioHdr::kSize * count;
  d->self = d;  // descriptor 0 is handed to lioInxCreat as the file's master
  if (lioInxCreat(d, size, type) < 0) {
    d->self = nullptr;
    abandonOpen(d);
    return FAIL(kFnLioCreat, 0);
  }
  // Flushes the header with the new index and frees the descriptor block, so d must not be used
  // after this call whatever it returns.
  if (lioClose(d) < 0) return FAIL(kFnLioCreat, 0);
  return 0;
}

LioFd* lioOpen(const char* path, uint16_t mode) {
  if (lioInit() < 0) {
    FAIL(kFnLioOpen, 0);
    return nullptr;
  }
  if (!path) {
    FAIL(kFnLioOpen, kErrLioNoFile);
    return nullptr;
  }
  // A caller that names neither way of sharing gets shared use.
  if (!(mode & (kModeShared | kModeExclusive))) mode |= kModeShared;
  // Only a regular file can be one of ours; a pipe or a device picked by the
  // user must not leave the open waiting for bytes that never come. The open
  // itself tells whether the file exists.
  int fd = ::open(path, O_RDWR | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0 && (errno == ENOENT || errno == ENOTDIR)) {
    FAIL(kFnLioOpen, kErrLioNoFile);
    return nullptr;
  }
  struct stat st;
  if (fd >= 0 && (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
    ::close(fd);
    fd = -1;
  }
  if (fd < 0) {
    FAIL(kFnLioOpen, kErrOpen);
    return nullptr;
  }
  uint8_t first[lioHdr::kSize];
  size_t got = 0;
  // A short read is continued where it stopped. An attempt that brings nothing counts too, so an
  // empty or cut file ends the loop after ten tries.
  for (int attempt = 0; attempt < 10 && got < sizeof first; ++attempt) {
    ssize_t r = ioRead(fd, first + got, sizeof first - got, static_cast<int64_t>(got));
    if (r > 0) got += static_cast<size_t>(r);
  }
  if (got < sizeof first) {
    ioClose(fd);
    FAIL(kFnLioOpen, kErrLioInitialHead);
    return nullptr;
  }
  // The differing version is recorded but does not stop the open; for an index file, lioCheckFile
  // is the call that turns it down.
  if (lioGet32(first + lioHdr::kVersion) != kLioVersion) FAIL(kFnLioOpen, kErrVersion);

  int16_t count = lioGet16(first + lioHdr::kCapacity);
  bool isData = (lioGet16(first + lioHdr::kType) & 15) == kLioDataType;
  // The capacity sizes the descriptor block, so it is checked before anything is allocated; a data
  // file has exactly one header.
  if (count < 1 || (isData && count != 1)) {
    ioClose(fd);
    FAIL(kFnLioOpen, kErrInternal);
    return nullptr;
  }
  LioFd* d = makeKeyDes(count);
  if (!d) {
    ioClose(fd);
    FAIL(kFnLioOpen, kErrLioHeadAlloc);
    return nullptr;
  }
  d->fd = fd;
  // Device and inode identify the file itself, whichever path it was opened by.
  d->fileDev = static_cast<uint64_t>(st.st_dev);
  d->fileIno = static_cast<uint64_t>(st.st_ino);
  d->isData = isData ? 1 : 0;
  d->headerSize = lioHdr::kSize * count;
  // Only the first header is known at this point. The others are still zero until muEntry has
  // loaded the whole block, which must happen before prepIndex looks at them.
  std::memcpy(d->header, first, sizeof first);
  d->mode = mode;

  int16_t took = muEntry(d);
  if (took < 0) {
    // A header block that is cut short or cannot be keeps its own cause;
    // a lock that could not be had, or a foreign owner, gives 13.
    int16_t cause = storeError.code;
    abandonOpen(d);
    FAIL(kFnLioOpen, cause == kErrInternal || cause == kErrHeadRead ? 0 : kErrFileLock);
    return nullptr;
  }
  // A file not marked clean is still opened, but for reading only. The caller gets a descriptor
  // together with a recorded error.
  if (get16(d, lioHdr::kState) != kStateClean) {
    mode = kModeShared | kModeReadOnly;
    FAIL(kFnLioOpen, kErrLioCorrupt);
  }
  if (!(mode & kModeReadOnly)) {
    muClearDead(d);
    if (presenceJoin(fd, getProcId()) != 0) {
      muAbort(d, took);
      abandonOpen(d);
      FAIL(kFnLioOpen, kErrFileLock);
      return nullptr;
    }
  }
  if (isData) {
    d->self = d;
    d->headerSize = lioHdr::kSize;
    d->mode = mode;
  } else {
    // Just the created indexes are prepared; the reserved descriptors behind them keep a null
    // self. If one fails, abandonOpen releases those already prepared.
    int32_t files = get32(d, lioHdr::kFiles);
    for (int i = 0; i < files; ++i) {
      d[i].fd = fd;
      d[i].master = d;
      if (prepIndex(&d[i], mode) < 0) {
        muAbort(d, took);
        abandonOpen(d);
        FAIL(kFnLioOpen, 0);
        return nullptr;
      }
    }
  }
  // The count is raised in memory and stored by muExit below; lioClose lowers it again.
  put16(d, lioHdr::kOpenCount, static_cast<int16_t>(get16(d, lioHdr::kOpenCount) + 1));
  // lioSetMode starts from shared use whatever was asked for, and makes the change to the
  // requested mode itself.
  d->mode = kModeShared;
  if (lioSetMode(d, mode) < 0) {
    muAbort(d, took);
    abandonOpen(d);
    FAIL(kFnLioOpen, 0);
    return nullptr;
  }
  // The open's header (its count, the owner) did not reach the file: no open.
  if (muExit(d, took) < 0) {
    abandonOpen(d);
    FAIL(kFnLioOpen, 0);
    return nullptr;
  }
  return d;
}

int16_t lioCheckFile(LioFd* desc) {
  if (!lioValid(desc) || desc->master != desc || desc->isData) return FAIL(0, kErrBadDesc);
  if (get32(desc, lioHdr::kVersion) != kLioVersion) return FAIL(kFnLioOpen, kErrVersion);
  struct stat st {};
  if (::fstat(desc->fd, &st) != 0) return FAIL(kFnLioOpen, kErrLseek);
  // The end recorded in the header must lie within the real file, or pages near the end would have
  // no bytes behind them.
  const int64_t end = get32(desc, lioHdr::kEndOffset);
  if (end > st.st_size) return FAIL(kFnLioOpen, kErrLioCorrupt);
  int64_t pageBytes = 0;
  for (int i = 0; i < get32(desc, lioHdr::kFiles) && i < desc->count; ++i) {
    const uint8_t* h = desc->header + static_cast<size_t>(i) * lioHdr::kSize;
    // Live and freed pages both take up room, and the total must fit between the header area and
    // the end. With a 750-byte header area and 5 pages of 1024 bytes, the end must be at least 750
    // + 5120 = 5870. The 64-bit sum cannot wrap on large counts.
    pageBytes += (static_cast<int64_t>(lioGet32(h + lioHdr::kPages)) + lioGet32(h + lioHdr::kFreed)) *
                 lioGet16(h + lioHdr::kPageSize);
  }
  if (pageBytes > end - desc->headerSize) return FAIL(kFnLioOpen, kErrLioCorrupt);
  return 0;
}

int16_t lioFlush(LioFd* desc) {
  if (!lioValid(desc)) return FAIL(0, kErrBadDesc);
  if (readOnly(desc)) return 0;
  int16_t took = 0;
  if (shared(desc) && (took = muEntry(desc)) < 0) return FAIL(kFnLioFlush, kErrFileLock);
  LioFd* m = desc->master;
  if (!m->isData) {
    // Covers all open indexes, those of other files too, since pool slots may belong to any of
    // them. The pages must be in the file before the header below declares it clean.
    for (LioFd* d : openIndexes) {
      if (d->cache && flCache(d->cache, static_cast<int16_t>(cacheSlots(d)), 1) < 0) {
        muAbort(m, took);
        return FAIL(kFnLioFlush, 0);
      }
    }
  } else {
    // A data file has no cached pages; flushing it drops the record locks of this process instead,
    // and the header write that follows stores the shortened list.
    int16_t n = get16(m, lioHdr::kLockCount);
    lockRemoveAll(m->header + lioHdr::kLockList, &n, getProcId());
    put16(m, lioHdr::kLockCount, n);
  }
  if (writeHead(m, kStateClean) < 0) {
    muAbort(m, took);
    return FAIL(kFnLioFlush, 0);
  }
  // The header has already been written above, so the section is left by muAbort even on success.
  muAbort(m, took);
  return 0;
}

int16_t lioClose(LioFd* desc) {
  // An index file must be closed through its master, as closing frees the descriptors of all its
  // indexes at once.
  if (!lioValid(desc) || (!desc->master->isData && desc != desc->master))
    return FAIL(kFnLioClose, kErrBadArgs);
  LioFd* m = desc->master;
  int16_t took = 0;
  if (shared(m) && !readOnly(m) && (took = muEntry(m)) < 0)
    return FAIL(kFnLioClose, kErrFileLock);
  int16_t rc = 0;
  bool writeBack = !readOnly(m);
  // Pages that could not be written: the header is not written back, so the
  // file stays marked as changed (never clean over missing pages); the
  // descriptor is closed and freed all the same.
  if (lioFlush(m) < 0) {
    rc = FAIL(kFnLioClose, 0);
    writeBack = false;
  }
  int16_t openCount = get16(m, lioHdr::kOpenCount);
  if (openCount > 0) put16(m, lioHdr::kOpenCount, static_cast<int16_t>(openCount - 1));
  if (m->mode & kModeExclusive) {
    if (get16(m, lioHdr::kOwner) != getProcId()) {
      rc = FAIL(kFnLioClose, kErrInternal);
      writeBack = false;  // the owner field is not ours to clear
    } else {
      put16(m, lioHdr::kOwner, 0);
    }
  }
  if (!m->isData) {
    for (int i = 0; i < m->count; ++i)
      if (m[i].self == &m[i]) lioUnLock(&m[i], 0);
    releaseAllIndexes(m);
  }
  // The header goes back with the lowered open count and the cleared owner.
  if (took) {
    if (!writeBack) {
      muAbort(m, took);
    } else if (muExit(m, took) < 0) {
      muAbort(m, took);
      rc = FAIL(kFnLioClose, kErrUnlock);
    }
  } else if (writeBack && writeHead(m, kStateClean) < 0) {
    rc = FAIL(kFnLioClose, kErrUnlock);
  }
  muForget(m);
  // Copied before the block that holds it is freed; the file is closed last, after the header and
  // the locks are dealt with.
  int fd = m->fd;
  m->self = nullptr;
  freeKeyDes(m);
  if (ioClose(fd) != 0) rc = FAIL(kFnLioClose, kErrClose);
  return rc;
}

// ---------------------------------------------------------------------------
// Indexes.

int16_t lioInxCreat(LioFd* desc, int16_t keyLength, int16_t type) {
  if (!lioValid(desc) || desc != desc->master) return FAIL(kFnLioInxCreat, kErrLioBadFd);
  if (readOnly(desc)) return FAIL(kFnLioInxCreat, kErrModePrecludes);
  int16_t took = 0;
  if (shared(desc) && (took = muEntry(desc)) < 0) return FAIL(kFnLioInxCreat, 0);
  // The number of files is also the position of the next unused descriptor and header, and it
  // becomes the number this call returns.
  int32_t files = get32(desc, lioHdr::kFiles);
  if (desc->isData || files >= desc->count) {
    muAbort(desc, took);
    return FAIL(kFnLioInxCreat, kErrLioMaxFiles);
  }
  LioFd* d = &desc[files];
  // The type carries flags: 0x80 allows duplicates, 0x40 reverses the direction, and 0x10 selects
  // the prefix form and stays in the stored type. For example 0xC3 means duplicates, direction -1
  // and type 3, which gives a stored length of 2 + 4 = 6.
  bool duplicates = (type & 0x80) != 0;
  type = static_cast<int16_t>(type & ~0x80);
  bool prefix = (type & 0x10) != 0;
  // A key needs at least one byte; a duplicate key also its 4-byte number.
  if (keyLength < 1 || keyLength + (duplicates ? 4 : 0) > kLioMaxKeyLength ||
      (duplicates && prefix && keyLength < 5)) {
    muAbort(desc, took);
    return FAIL(kFnLioInxCreat, kErrLioBadKeySize);
  }
  int16_t direction = 1;
  if (type & 0x40) {
    direction = -1;
    type = static_cast<int16_t>(type & ~0x40);
  }
  // Types 3 and 4 have a fixed length that replaces the one passed in, though the passed length
  // must still have met the limits above.
  switch (type) {
    case 2:
      muAbort(desc, took);
      return FAIL(kFnLioInxCreat, kErrLioFloatKeys);
    case 3: keyLength = 2; break;
    case 4: keyLength = 4; break;
    default: break;
  }
  // Room for the number of a duplicate is added here, so a caller's length of 10 is stored as 14.
  // In the prefix form the caller's length already includes it.
  if (duplicates && !prefix) keyLength = static_cast<int16_t>(keyLength + 4);
  int16_t order = lioSetOrder(0);
  if (order < 1 || order > kLioMaxOrder) {
    muAbort(desc, took);
    return FAIL(kFnLioInxCreat, 0);
  }
  d->master = desc;
  d->fd = desc->fd;
  if (files == 0) {
    // header 0 also holds the fields of the whole file: keep those
    for (int off : {lioHdr::kPages, lioHdr::kFreed, lioHdr::kFreeHead, lioHdr::kKeys,
                    lioHdr::kRoot, lioHdr::kSerial})
      put32(d, off, 0);
    put32(d, lioHdr::kEndOffset, desc->headerSize);
  } else {
    std::memset(d->header, 0, lioHdr::kSize);
  }
  put16(d, lioHdr::kDuplicates, duplicates ? 1 : 0);
  put16(d, lioHdr::kDirection, direction);
  put16(d, lioHdr::kKeyLength, keyLength);
  put16(d, lioHdr::kType, type);
  put16(d, lioHdr::kOrder, order);
  put16(d, lioHdr::kPageSize, static_cast<int16_t>(lioPageSize(order, keyLength)));
  put16h0(desc, lioHdr::kState, kStateChanged);
  // Reads the header fields set above, so it comes after them. The file count is raised only once
  // it has succeeded, and a failed index therefore leaves its place free for the next try.
  if (prepIndex(d, desc->mode) < 0) {
    muAbort(desc, took);
    return FAIL(kFnLioInxCreat, 0);
  }
  put32(desc, lioHdr::kFiles, files + 1);
  if (muExit(desc, took) < 0) {
    muAbort(desc, took);
    return FAIL(kFnLioInxCreat, kErrUnlock);
  }
  return static_cast<int16_t>(files);
}

// ---------------------------------------------------------------------------
// Slots.

int16_t lioRead(LioFd* desc, int32_t number, void* buf) {
  if (!lioValid(desc)) return FAIL(kFnLioRead, kErrLioBadFd);
  if (!buf) return FAIL(kFnLioRead, kErrBadArgs);
  if (!numberInRange(desc, number)) return FAIL(kFnLioRead, kErrLioBadRecord);
  int16_t took = 0;
  if (shared(desc) && (took = muEntry(desc)) < 0) return FAIL(kFnLioRead, kErrFileLock);
  int16_t result = rawRead(desc, number, buf);
  if (shared(desc)) {
    // With kModeLockReads the record stays locked after the read, and muExit is needed to store
    // that lock. A plain read changes nothing in the header, so the section is just left.
    if (modeOf(desc) & kModeLockReads) {
      if (lioLock(desc, number) < 0) {
        muAbort(desc, took);
        return FAIL(kFnLioRead, kErrFileLock);
      }
      if (muExit(desc, took) < 0) {
        muAbort(desc, took);
        return FAIL(kFnLioRead, kErrUnlock);
      }
    } else {
      muAbort(desc, took);
    }
  }
  return result;
}

int16_t lioWrite(LioFd* desc, int32_t number, const void* buf) {
  if (!lioValid(desc)) return FAIL(kFnLioWrite, kErrLioBadFd);
  if (!buf) return FAIL(kFnLioWrite, kErrBadArgs);
  if (!numberInRange(desc, number)) return FAIL(kFnLioWrite, kErrLioBadRecord);
  if (readOnly(desc)) return FAIL(kFnLioWrite, kErrModePrecludes);
  int16_t took = 0;
  if (shared(desc) && (took = muEntry(desc)) < 0) return FAIL(kFnLioWrite, 0);
  LioFd* m = desc->master;
  if (m->isData) {
    int16_t me = getProcId();
    // A record of a data file may be written only when lockOwner answers with this process;
    // otherwise the write is refused before a byte changes.
    if (lockOwner(m->header + lioHdr::kLockList, get16(m, lioHdr::kLockCount), number, me) != me) {
      muAbort(m, took);
      return FAIL(kFnLioWrite, kErrRecordLock);
    }
  }
  int16_t result = rawWrite(desc, number, buf);
  if (result < 0) {
    muAbort(m, took);
    return FAIL(kFnLioWrite, 0);
  }
  // Ends the lock that a read under kModeLockReads took on this number, so that read and write
  // form a pair.
  if (shared(desc) && (modeOf(desc) & kModeLockReads) && lioUnLock(desc, number) < 0) {
    muAbort(m, took);
    return FAIL(kFnLioWrite, kErrUnlock);
  }
  // On a handle that is not shared, the first write after a clean header stores the changed state,
  // and later writes find it set and skip this. Under kModeSyncHeader the state stays clean, so
  // the header is stored again after each write.
  if (!shared(desc) && get16(m, lioHdr::kState) == kStateClean &&
      writeHead(m, (m->mode & kModeSyncHeader) ? kStateClean : kStateChanged) < 0)
    return FAIL(kFnLioWrite, 0);
  if (muExit(m, took) < 0) {
    muAbort(m, took);
    return FAIL(kFnLioWrite, kErrUnlock);
  }
  return result;
}

int32_t lioAvl(LioFd* desc) {
  if (!lioValid(desc)) return FAIL(0, kErrBadDesc);
  if (readOnly(desc)) return FAIL(kFnLioAvl, kErrModePrecludes);
  int16_t took = 0;
  if (shared(desc) && (took = muEntry(desc)) < 0) return FAIL(kFnLioAvl, kErrFileLock);
  LioFd* m = desc->master;
  int32_t head = get32(desc, lioHdr::kFreeHead);
  int32_t result;
  if (head != 0) {
    // The head slot must be a freed slot inside the file, and its link must
    // lead to another slot inside the file; anything else is a damaged chain.
    if (get32(desc, lioHdr::kFreed) <= 0 || !numberInRange(desc, head)) {
      muAbort(m, took);
      return FAIL(kFnLioAvl, kErrInternal);
    }
    std::vector<uint8_t> slot;
    try {
      slot.resize(static_cast<size_t>(slotSize(desc)));
    } catch (const std::bad_alloc&) {
      muAbort(m, took);
      return FAIL(kFnLioAvl, kErrNoMemory);
    }
    if (rawRead(desc, head, slot.data()) < 0) {
      muAbort(m, took);
      return FAIL(kFnLioAvl, 0);
    }
    // A freed slot holds a 5-byte marker and then the 4-byte number of the next freed slot, so
    // fewer than 9 bytes cannot hold both.
    int32_t next = slot.size() >= 9 ? lioGet32(slot.data() + 5) : -1;
    // The link may be 0 only on the last freed slot: with a freed count of 3 and a link of 0 the
    // chain is broken. All of this is checked before any count changes.
    if (slot.size() < 9 || std::memcmp(slot.data(), kLioFreedMarker, 5) != 0 ||
        next == head || (next != 0 && !numberInRange(desc, next)) ||
        (next == 0) != (get32(desc, lioHdr::kFreed) == 1)) {
      muAbort(m, took);
      return FAIL(kFnLioAvl, kErrInternal);
    }
    result = head;
    put32(desc, lioHdr::kFreeHead, next);
    put32(desc, lioHdr::kLive, get32(desc, lioHdr::kLive) + 1);
    put32(desc, lioHdr::kFreed, get32(desc, lioHdr::kFreed) - 1);
  } else {
    // The new end is worked out in 64 bits and compared with the limit before it is narrowed for
    // the header.
    int64_t end = static_cast<int64_t>(get32h0(desc, lioHdr::kEndOffset)) + slotSize(desc);
    if (end > ioFileLimit() || get32(desc, lioHdr::kLive) == INT32_MAX) {
      muAbort(m, took);
      return FAIL(kFnLioAvl, kErrStoreFull);
    }
    if (m->isData) {
      // There are no freed slots on this path, so the live count is also the highest record
      // number: 7 live records make the new one number 8.
      put32(desc, lioHdr::kLive, get32(desc, lioHdr::kLive) + 1);
      result = get32(desc, lioHdr::kLive);
    } else {
      // A new page lies at the old end: with an end of 1750 and 1000-byte pages the result is 1750
      // and the end moves to 2750. The page gets its bytes when the caller writes it.
      result = get32h0(desc, lioHdr::kEndOffset);
      put32(desc, lioHdr::kPages, get32(desc, lioHdr::kPages) + 1);
    }
    put32h0(desc, lioHdr::kEndOffset, static_cast<int32_t>(end));
  }
  if (!shared(desc) && get16(m, lioHdr::kState) == kStateClean &&
      writeHead(m, kStateChanged) < 0)
    return FAIL(kFnLioAvl, 0);
  if (!m->isData) {
    desc->pagesMoved = 1;
    // A cached page left from an earlier use of this address must not be written over the new one.
    cleanCachedPage(desc, result);
  }
  if (muExit(m, took) < 0) {
    muAbort(m, took);
    return FAIL(kFnLioAvl, kErrUnlock);
  }
  return result;
}

int16_t lioFree(LioFd* desc, int32_t number) {
  if (!lioValid(desc)) return FAIL(kFnLioFree, kErrLioBadFd);
  if (!numberInRange(desc, number)) return FAIL(kFnLioFree, kErrLioBadRecord);
  if (readOnly(desc)) return FAIL(kFnLioFree, kErrLioReadOnly);
  LioFd* m = desc->master;
  int16_t took = 0;
  if (shared(desc)) {
    if ((took = muEntry(desc)) < 0) return FAIL(kFnLioFree, kErrFileLock);
    if (m->isData && lioUnLock(desc, number) < 0) {
      muAbort(m, took);
      return FAIL(kFnLioFree, kErrUnlock);
    }
  }
  // If the page stayed dirty, a later eviction or flush would write it over the marker and link
  // stored below and break the free chain.
  if (!m->isData) cleanCachedPage(desc, number);
  int size = slotSize(desc);
  if (size < kLioMinSlotSize) {  // no room for the marker and the link
    muAbort(m, took);
    return FAIL(kFnLioFree, kErrLioSmallRecord);
  }
  std::vector<uint8_t> image;
  try {
    image.assign(static_cast<size_t>(size), 0);
  } catch (const std::bad_alloc&) {
    muAbort(m, took);
    return FAIL(kFnLioFree, kErrNoMemory);
  }
  // Freed slots form a stack. With head 5, freeing 8 stores link 5 in slot 8 and makes 8 the head,
  // so lioAvl hands out 8 first and then 5.
  int32_t head = get32(desc, lioHdr::kFreeHead);
  std::memcpy(image.data(), kLioFreedMarker, 5);
  lioPut32(image.data() + 5, head);
  // The number may have left the file when shared use re-read the header; the
  // current head freed again would make the chain point at itself.
  if (!numberInRange(desc, number) || number == head) {
    muAbort(m, took);
    return FAIL(kFnLioFree, kErrLioBadPointer);
  }
  // The slot is written before the header fields change, so if the write fails the chain in memory
  // still starts at the old head.
  if (rawWrite(desc, number, image.data()) < 0) {
    muAbort(m, took);
    return FAIL(kFnLioFree, kErrWrite);
  }
  put32(desc, lioHdr::kFreeHead, number);
  put32(desc, lioHdr::kFreed, get32(desc, lioHdr::kFreed) + 1);
  put32(desc, lioHdr::kLive, get32(desc, lioHdr::kLive) - 1);
  if (!shared(desc) && get16(m, lioHdr::kState) == kStateClean &&
      writeHead(m, (m->mode & kModeSyncHeader) ? kStateClean : kStateChanged) < 0)
    return FAIL(kFnLioFree, 0);
  if (muExit(m, took) < 0) {
    muAbort(m, took);
    return FAIL(kFnLioFree, kErrUnlock);
  }
  return 0;
}

// ---------------------------------------------------------------------------
// Stash.

int16_t lioWStash(LioFd* desc, const void* buf) {
  if (!lioValid(desc)) return FAIL(0, kErrBadDesc);
  LioFd* m = desc->master;
  if (!m->isData) return FAIL(kFnLioWStash, kErrLioBadType);
  if (readOnly(m)) return FAIL(kFnLioWStash, kErrLioReadOnly);
  if (!buf) return FAIL(kFnLioWStash, kErrBadArgs);
  int16_t took = 0;
  if (shared(m) && (took = muEntry(m)) < 0) return FAIL(kFnLioWStash, kErrFileLock);
  // The length comes from the header, not from the caller, so buf must hold at least that many
  // bytes; lioRStash with a null buffer tells how many.
  int16_t size = get16(m, lioHdr::kStashSize);
  if (writeFully(m->fd, buf, static_cast<size_t>(size), lioHdr::kSize) != size) {
    muAbort(m, took);
    return FAIL(kFnLioWStash, kErrWrite);
  }
  if (muExit(m, took) < 0) {
    muAbort(m, took);
    return FAIL(kFnLioWStash, kErrUnlock);
  }
  return size;
}

int16_t lioRStash(LioFd* desc, void* buf) {
  if (!lioValid(desc)) return FAIL(0, kErrBadDesc);
  LioFd* m = desc->master;
  if (!m->isData) return FAIL(kFnLioRStash, kErrLioBadType);
  // A null buffer asks for the size alone and touches neither the file nor the shared section.
  if (!buf) return get16(m, lioHdr::kStashSize);
  int16_t took = 0;
  if (shared(m) && (took = muEntry(m)) < 0) return FAIL(kFnLioRStash, kErrFileLock);
  int16_t size = get16(m, lioHdr::kStashSize);
  if (readFully(m->fd, buf, static_cast<size_t>(size), lioHdr::kSize) != size) {
    muAbort(m, took);
    return FAIL(kFnLioRStash, kErrRead);
  }
  if (muExit(m, took) < 0) {
    muAbort(m, took);
    return FAIL(kFnLioRStash, kErrUnlock);
  }
  return size;
}

int32_t lioSize(LioFd* desc) {
  if (!lioValid(desc)) return FAIL(kFnLioSize, kErrLioBadFd);
  int16_t took = 0;
  if (shared(desc) && (took = muEntry(desc)) < 0) return FAIL(kFnLioSize, kErrFileLock);
  // Entering served to bring the counts up to date. Nothing was changed, so there is no header to
  // store on leaving.
  muAbort(desc, took);
  return desc->master->isData ? get32(desc, lioHdr::kLive) : get32(desc, lioHdr::kKeys);
}

// ---------------------------------------------------------------------------
// Page cache.

int16_t lioSetCache(LioFd* desc, int16_t kind, int16_t slots) {
  if (kind == 0) kind = defaultCacheKind;
  if (slots == 0) slots = defaultCacheSlots;
  // Without a descriptor the call just sets what later opens will use, and no existing cache
  // changes.
  if (!desc) {
    if ((kind != 1 && kind != 2) || slots < 1) return FAIL(kFnLioSetCache, kErrBadArgs);
    defaultCacheKind = kind;
    defaultCacheSlots = slots;
    return 0;
  }
  if (!lioValid(desc) || desc->master->isData || slots < 1 || (kind != 1 && kind != 2))
    return FAIL(kFnLioSetCache, kErrBadArgs);
  // Other processes may change a shared file, so rdCache reads its pages afresh each time and has
  // use for a single buffer only.
  if (shared(desc)) {
    kind = 2;
    slots = 1;
  }
  if (kind == 2) {
    // The new pool is made before the old one goes, so no index is ever left
    // pointing at freed memory.
    int pageSize = std::max(largestOpenPageSize(), slotSize(desc));
    LioCacheSlot* fresh = allocCache(pageSize, slots);
    if (!fresh) return FAIL(kFnLioSetCache, kErrNoMemory);
    if (pool) {
      // The old pool may hold dirty pages of several files. They must be written before it is
      // freed, and if that fails the old pool stays in use.
      if (flCache(pool, static_cast<int16_t>(std::min<int>(poolSlots, headOf(pool)->slots)), 1) <
          0) {
        freeCache(fresh);
        return FAIL(kFnLioSetCache, 0);
      }
      freeCache(pool);
    }
    pool = fresh;
    poolSlots = slots;
    // The indexes on the pool still point at the block just freed and must be moved to the new one
    // before anything looks at their slots.
    for (LioFd* d : openIndexes) {
      if (d->cacheKind == 2) {
        d->cache = pool;
        d->slotCount = &poolSlots;
      }
    }
    if (desc->cacheKind == 1) {
      if (flCache(desc->cache, static_cast<int16_t>(cacheSlots(desc)), 1) < 0)
        return FAIL(kFnLioSetCache, 0);
      freeCache(desc->cache);
      delete desc->slotCount;
    }
    desc->cache = pool;
    desc->slotCount = &poolSlots;
    desc->cacheKind = 2;
    defaultCacheKind = 2;
    defaultCacheSlots = slots;
    return 0;
  }
  if (desc->cache) {
    // An index on the pool flushes the whole pool, not just its own pages, and below drops only
    // its own, because the pool lives on for the others.
    if (flCache(desc->cache, static_cast<int16_t>(cacheSlots(desc)), 1) < 0)
      return FAIL(kFnLioSetCache, 0);
    if (desc->cacheKind == 1) {
      freeCache(desc->cache);
      delete desc->slotCount;
    } else {
      dropCachedPages(desc);
    }
    desc->cache = nullptr;
    desc->slotCount = nullptr;
    desc->cacheKind = 0;
  }
  defaultCacheKind = 1;
  defaultCacheSlots = slots;
  // The count is allocated because a descriptor refers to it by pointer, which lets indexes on the
  // pool share poolSlots. If either allocation fails the index is left without a cache, and
  // cacheUsable refuses it from then on.
  auto* count = new (std::nothrow) int16_t(slots);
  LioCacheSlot* cache = count ? allocCache(slotSize(desc), slots) : nullptr;
  if (!cache) {
    delete count;
    return FAIL(kFnLioSetCache, kErrNoMemory);
  }
  desc->cache = cache;
  desc->slotCount = count;
  desc->cacheKind = 1;
  return 0;
}

int32_t lioCacheSize(LioFd* desc, int16_t kind, int16_t slots) {
  if (desc && (!lioValid(desc) || desc->master->isData))
    return FAIL(kFnLioCacheSize, kErrBadArgs);
  int pageSize;
  // A cache of kind 1 is reckoned with the page size of the given index, the pool with the largest
  // page of all open indexes.
  if (kind == 1) {
    if (!desc) return FAIL(kFnLioCacheSize, kErrBadArgs);
    pageSize = slotSize(desc);
  } else {
    pageSize = largestOpenPageSize();
  }
  return (pageSize + 16) * static_cast<int32_t>(slots);
}

namespace {

// The slot for address of index d: a hit, else the first empty slot, else
// the least recently stamped one. *hit tells which.
int findSlot(LioFd* d, int32_t address, bool* hit) {
  int n = cacheSlots(d);
  int victim = -1;
  // Starts above any real stamp, so the first filled slot becomes a candidate. With stamps 5, 3
  // and 9 and no empty slot, the one stamped 3 is reused. The result is -1 only for a cache with
  // no slots, which cacheUsable rules out.
  uint64_t lowest = UINT64_MAX;
  int empty = -1;
  for (int i = 0; i < n; ++i) {
    const LioCacheSlot& s = d->cache[i];
    // The owner has to match as well: in the pool, two indexes of different files can each have a
    // page at the same address.
    if (s.address == address && s.owner == d) {
      *hit = true;
      return i;
    }
    if (s.address == 0) {
      if (empty < 0) empty = i;
    } else if (s.stamp < lowest) {
      lowest = s.stamp;
      victim = i;
    }
  }
  *hit = false;
  return empty >= 0 ? empty : victim;
}

bool cacheUsable(LioFd* d, int16_t fn) {
  if (!lioValid(d) || d->master->isData || cacheSlots(d) < 1) {
    FAIL(fn, kErrBadArgs);
    return false;
  }
  // An index whose pages are larger than the buffers would run over into the next one.
  if (headOf(d->cache)->pageSize < slotSize(d)) {
    FAIL(fn, kErrInternal);
    return false;
  }
  return true;
}

// Writes back a dirty slot about to be reused.
bool writeBack(LioCacheSlot& s, int16_t fn) {
  if (!s.dirty || !s.owner) return true;
  s.dirty = 0;
  // The page goes out through its owner, as a pool slot may belong to another index than the one
  // that needs it. lioWrite also applies that file's mode and marks its header.
  if (lioWrite(s.owner, s.address, s.buffer) != slotSize(s.owner)) {
    FAIL(fn, 0);
    return false;
  }
  return true;
}

}  // namespace

const uint8_t* lioViewPage(LioFd* desc, int32_t address) {
  if (!lioValid(desc) || desc->master->isData || shared(desc)) return nullptr;
  // In these two modes wrtCache leaves no page dirty, so the file holds the newest version. In
  // others a cached page may be newer than the mapping, and null sends the caller elsewhere for
  // it.
  if (!(modeOf(desc) & (kModeWriteThrough | kModeSyncHeader))) return nullptr;
  return mappedView(desc, address, static_cast<size_t>(slotSize(desc)));
}

uint8_t* rdCache(LioFd* desc, int32_t address) {
  if (!cacheUsable(desc, kFnRdCache)) return nullptr;
  if (shared(desc)) {
    // The one buffer is overwritten by the next page read, so a caller must copy what it wants to
    // keep.
    if (lioRead(desc, address, desc->cache[0].buffer) != slotSize(desc)) {
      FAIL(kFnRdCache, 0);
      return nullptr;
    }
    return desc->cache[0].buffer;
  }
  bool hit = false;
  LioCacheSlot& s = desc->cache[findSlot(desc, address, &hit)];
  if (hit) {
    s.stamp = useClock++;
    return s.buffer;
  }
  if (!writeBack(s, kFnRdCache)) return nullptr;
  // The slot counts as empty while it is being filled. If the read fails, its half-changed buffer
  // cannot be found later as the old page.
  s.address = 0;
  s.owner = nullptr;
  if (lioRead(desc, address, s.buffer) != slotSize(desc)) {
    FAIL(kFnRdCache, 0);
    return nullptr;
  }
  s.address = address;
  s.owner = desc;
  s.dirty = 0;
  s.stamp = useClock++;
  return s.buffer;
}

// A caller fills a page only as far as its items reach; a buffer that never
// held a page is cleared first, so that the rest of the page is written as 0.
uint8_t* wrtCache(LioFd* desc, int32_t address) {
  if (!cacheUsable(desc, kFnWrtCache)) return nullptr;
  const size_t pageBytes = static_cast<size_t>(headOf(desc->cache)->pageSize);
  // No address or dirty flag is recorded for a shared file, so a later flush will not store this
  // buffer; the caller has to write the page itself.
  if (shared(desc)) {
    std::memset(desc->cache[0].buffer, 0, pageBytes);
    return desc->cache[0].buffer;
  }
  bool hit = false;
  LioCacheSlot& s = desc->cache[findSlot(desc, address, &hit)];
  if (hit) {
    s.dirty = 0;
  } else if (s.address == 0) {
    std::memset(s.buffer, 0, pageBytes);
  } else if (!writeBack(s, kFnWrtCache)) {
    return nullptr;
  }
  s.address = address;
  s.owner = desc;
  s.stamp = useClock++;
  // When pages are written through, the caller stores the page itself and a dirty flag would only
  // cause a second write. Otherwise the flag is what brings the page to the file later.
  s.dirty = (modeOf(desc) & (kModeWriteThrough | kModeSyncHeader)) ? 0 : 1;
  return s.buffer;
}

int16_t flCache(LioCacheSlot* cache, int16_t n, int16_t /*reset*/) {
  // The use clock is 64 bits wide and never wraps, so a flush keeps it:
  // setting it back would make recently used pages look oldest.
  if (!cache) return 0;
  n = static_cast<int16_t>(std::min<int>(n, headOf(cache)->slots));
  for (int i = 0; i < n; ++i) {
    // Stops at the first page that cannot be written, leaving the slots behind it untouched. Pages
    // written here stay cached and can still be hit.
    if (cache[i].address != 0 && !writeBack(cache[i], kFnFlCache)) return -1;
  }
  return 0;
}

int16_t flAllCache(LioFd* desc) {
  if (!lioValid(desc)) return FAIL(0, kErrBadDesc);
  for (LioFd* d : openIndexes) {
    // Picks the indexes of this one file, unlike lioFlush, and leaves the header alone. An index
    // on the pool still has the whole pool written, pages of other files included.
    if (d->master == desc->master && d->cache &&
        flCache(d->cache, static_cast<int16_t>(cacheSlots(d)), 1) < 0)
      return FAIL(kFnFlAllCache, 0);
  }
  return 0;
}
