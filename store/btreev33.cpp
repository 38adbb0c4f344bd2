// B-tree indexes in the pages of an index file.
//
// Page of an index of order n with stored key length L, page size
// 2 * (n * (L + 8) + 3) bytes at its page address. All integers little-endian.
//
//   OFFSET            SIZE    DESCRIPTION
//      0               i8     m, the number of items (0 .. 2n)
//      1               i32    child 0: page of the keys below item 0 (0 in a leaf)
//      5               L      item 0: stored key
//      5 + L           i32    item 0: child 1, page of the keys between items 0 and 1
//      9 + L           i32    item 0: record number
//     13 + L          ...     items 1 .. m - 1, (L + 8) bytes each; item i holds child i + 1
//      5 + m(L + 8)   rest    left as the buffer held it
//
//   +---+---------+-------+---------+-------+-----+---------+---------+---------+------+
//   | m | child 0 | key 0 | child 1 | rec 0 | ... | key m-1 | child m | rec m-1 | rest |
//   +---+---------+-------+---------+-------+-----+---------+---------+---------+------+
//
// A page of 2n items uses 5 + 2n(L + 8) bytes, one less than the page size.
// Freed pages carry the file layer's freed-slot marker and sit on the index's
// free chain.
//
// Every page read from disk is checked before use: the item count, every
// child address (inside the file's page area) and the leaf/inner shape; the
// descent is bounded by the cursor's 10 levels, so a damaged tree (a child
// pointing back up, a cycle) fails with 23 instead of looping.
#include "store/btreev33.h"

#include <cstring>
#include <memory>
#include <new>

#include "store/errors.h"
#include "store/flen3.h"
#include "store/mu.h"

namespace {

constexpr int kMaxItems = 2 * kLioMaxOrder;
// Temporary key blocks one operation may hold: room for a search, a lookup of
// the previous or next entry and a rebalancing delete on every level of a
// 10-level tree.
constexpr int kTempBlocks = 64;
constexpr int kSearchKeyBytes = kLioMaxKeyLength + 4;

struct BtItem {
  const uint8_t* key;  // L bytes, in a key block of the operation or the search key
  int32_t record;
  int32_t child;       // page of the keys right of this item
};

struct BtPage {
  int16_t count;
  int32_t child0;
  BtItem items[kMaxItems];
};

// The parameters of one index, taken from its header at the start of an
// operation and checked once.
struct Index {
  LioFd* desc;
  uint8_t* hdr;
  uint8_t* hdr0;
  int order;
  int maxKeys;
  int keyLength;   // L, the stored key length
  int cmpLen;
  int keyOffset;
  int pageSize;
  int16_t type;
  bool dup;
  bool prefix;
  int direction;
};

struct Block {
  std::unique_ptr<uint8_t[]> bytes;
  size_t size = 0;
};

// Process-wide working state: one operation at a time.
struct WorkState {
  uint8_t searchKey[kSearchKeyBytes] = {};
  BtPage rootPage = {};
  BtItem itemUp = {};
  int32_t insertRecord = 0;
  int32_t found = 0;
  bool insertMode = false;
  bool h = false;
  int16_t order = kLioDefaultOrder;
  LioCmpFunc cmpFunc = nullptr;
  bool initDone = false;
  int16_t pathCounts[kLioMaxDepth] = {};  // item counts along an insert's path
  Block blocks[kTempBlocks];
  int blocksUsed = 0;
  LioPageCounts pages = {};
};

WorkState w;

#define BT_ERR(fn, code) errSet(kModBtreev33, (fn), (code), __LINE__)

// ---------------------------------------------------------------------------
// Temporary blocks.

uint8_t* nodAlloc(size_t size) {
  if (w.blocksUsed >= kTempBlocks) {
    BT_ERR(kFnNodAlloc, kErrBtOverflow);
    return nullptr;
  }
  Block& b = w.blocks[w.blocksUsed];
  if (b.size < size) {
    b.bytes.reset(new (std::nothrow) uint8_t[size]);
    if (!b.bytes) {
      b.size = 0;
      BT_ERR(kFnNodAlloc, kErrNoMemory);
      return nullptr;
    }
    b.size = size;
  }
  ++w.blocksUsed;
  return b.bytes.get();
}

void nodFreeAll() { w.blocksUsed = 0; }

// ---------------------------------------------------------------------------
// Comparison.

int sign(int v) { return (v > 0) - (v < 0); }

// Adds delta to the int32 field at p (wrapping, as the counters on disk do).
int32_t addTo32(uint8_t* p, int32_t delta) {
  int32_t v = static_cast<int32_t>(static_cast<uint32_t>(lioGet32(p)) + static_cast<uint32_t>(delta));
  lioPut32(p, v);
  return v;
}

int16_t compareBuiltIn(int16_t length, int16_t kind, const uint8_t* a, const uint8_t* b) {
  switch (kind) {
    case kLioKeyText:
      for (int i = 0; i < length; ++i) {
        if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
        if (a[i] == 0) return 0;
      }
      return 0;
    case kLioKeyInt16:
      if (length >= 2) return static_cast<int16_t>(sign(lioGet16(a) - lioGet16(b)));
      break;
    case kLioKeyInt32:
      if (length >= 4) {
        int32_t x = lioGet32(a), y = lioGet32(b);
        return static_cast<int16_t>((x > y) - (x < y));
      }
      break;
    default:
      break;
  }
  // kLioKeyBytes, and too short an integer key
  for (int i = 0; i < length; ++i) {
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
  }
  return 0;
}

bool hasBuiltInComparison(int16_t type) {
  int16_t kind = type & kLioKeyTypeMask;
  return kind == kLioKeyText || kind == kLioKeyInt16 || kind == kLioKeyInt32 || kind == kLioKeyBytes;
}

int compareParts(const Index& ix, const uint8_t* a, const uint8_t* b) {
  return ndxCmp1(static_cast<int16_t>(ix.cmpLen - ix.keyOffset), ix.type, a + ix.keyOffset,
                 b + ix.keyOffset);
}

// Order of two stored keys in the index. The direction turns the key part
// round; the distinguishing number of duplicates (the caller's prefix or the
// serial suffix) ascends in either direction, so that number 0 always comes
// before its equals and a new duplicate, which takes the highest serial, after
// them.
int lioKeyCmp(const Index& ix, const uint8_t* a, const uint8_t* b) {
  int c = sign(compareParts(ix, a, b));
  if (!ix.dup || c != 0) return ix.direction * c;
  int at = ix.prefix ? 0 : ix.keyLength - 4;
  int32_t x = lioGet32(a + at), y = lioGet32(b + at);
  return (x > y) - (x < y);
}

// lioKeyCmp of the search key against b. In insert mode a duplicate of the
// suffix form still without serial takes the next serial on meeting its first
// equal key, and goes after it.
int compareSearchKey(const Index& ix, const uint8_t* b) {
  uint8_t* a = w.searchKey;
  if (w.insertMode && ix.dup && !ix.prefix && lioGet32(a + ix.keyLength - 4) == 0 &&
      compareParts(ix, a, b) == 0) {
    int32_t serial = addTo32(ix.hdr + lioHdr::kSerial, 1);
    lioPut32(a + ix.keyLength - 4, serial);
    return 1;
  }
  return lioKeyCmp(ix, a, b);
}

// ---------------------------------------------------------------------------
// The index and its pages.

// Takes the index's parameters from its header; 23 when they cannot be.
int16_t loadIndex(LioFd* desc, Index& ix, int16_t fn) {
  ix.desc = desc;
  ix.hdr = desc->header;
  ix.hdr0 = lioHeader0(desc);
  ix.order = lioGet16(ix.hdr + lioHdr::kOrder);
  ix.keyLength = lioGet16(ix.hdr + lioHdr::kKeyLength);
  ix.pageSize = lioGet16(ix.hdr + lioHdr::kPageSize);
  ix.type = lioGet16(ix.hdr + lioHdr::kType);
  int16_t dup = lioGet16(ix.hdr + lioHdr::kDuplicates);
  ix.direction = lioGet16(ix.hdr + lioHdr::kDirection);
  ix.dup = dup != 0;
  ix.prefix = ix.dup && (ix.type & kLioKeyPrefixDup) != 0;
  ix.maxKeys = 2 * ix.order;
  ix.cmpLen = ix.dup && !ix.prefix ? ix.keyLength - 4 : ix.keyLength;
  ix.keyOffset = ix.prefix ? 4 : 0;
  int32_t root = lioGet32(ix.hdr + lioHdr::kRoot);
  int32_t pages = lioGet32(ix.hdr + lioHdr::kPages);
  int compared = ix.cmpLen - ix.keyOffset;
  int16_t kind = ix.type & kLioKeyTypeMask;
  bool sane = ix.order >= 1 && ix.order <= kLioMaxOrder && ix.keyLength >= 1 &&
              ix.keyLength <= kLioMaxKeyLength && (dup == 0 || dup == 1) &&
              (ix.direction == 1 || ix.direction == -1) &&
              ix.pageSize == lioPageSize(ix.order, ix.keyLength) && compared >= 0 &&
              ix.cmpLen >= 1 && (kind != kLioKeyInt16 || compared >= 2) &&
              (kind != kLioKeyInt32 || compared >= 4) && (root == 0) == (pages == 0) &&
              pages >= 0 && desc->curKey != nullptr;
  if (!sane) return BT_ERR(fn, kErrInternal);
  if (!hasBuiltInComparison(ix.type) && w.cmpFunc == nullptr) return BT_ERR(fn, kErrBtNoCmpFunc);
  return 0;
}

int32_t rootOf(const Index& ix) { return lioGet32(ix.hdr + lioHdr::kRoot); }

// A page address of this file: inside the page area, the whole page before the end.
bool pageAddressOk(const Index& ix, int32_t address) {
  int64_t end = lioGet32(ix.hdr0 + lioHdr::kEndOffset);
  return address >= ix.desc->headerSize && address <= end - ix.pageSize;
}

int16_t readPage(const Index& ix, int32_t address, BtPage& page) {
  if (!pageAddressOk(ix, address)) return BT_ERR(kFnReadPage, kErrInternal);
  const uint8_t* buf = lioViewPage(ix.desc, address);
  if (buf == nullptr) buf = rdCache(ix.desc, address);
  if (buf == nullptr) return BT_ERR(kFnReadPage, 0);
  ++w.pages.reads;
  uint8_t* keys = nodAlloc(static_cast<size_t>(ix.maxKeys) * ix.keyLength);
  if (keys == nullptr) return BT_ERR(kFnReadPage, 0);
  int count = static_cast<int8_t>(buf[0]);
  if (count < 0 || count > ix.maxKeys) return BT_ERR(kFnReadPage, kErrInternal);
  page.count = static_cast<int16_t>(count);
  page.child0 = lioGet32(buf + 1);
  bool leaf = page.child0 == 0;
  if (!leaf && !pageAddressOk(ix, page.child0)) return BT_ERR(kFnReadPage, kErrInternal);
  const uint8_t* p = buf + 5;
  for (int i = 0; i < count; ++i) {
    uint8_t* key = keys + static_cast<size_t>(i) * ix.keyLength;
    std::memcpy(key, p, ix.keyLength);
    BtItem& item = page.items[i];
    item.key = key;
    item.child = lioGet32(p + ix.keyLength);
    item.record = lioGet32(p + ix.keyLength + 4);
    if ((item.child == 0) != leaf || (!leaf && !pageAddressOk(ix, item.child)))
      return BT_ERR(kFnReadPage, kErrInternal);
    p += ix.keyLength + 8;
  }
  return 0;
}

int16_t writePage(const Index& ix, int32_t address, const BtPage& page) {
  uint8_t* buf = wrtCache(ix.desc, address);
  if (buf == nullptr) return BT_ERR(kFnWritePage, 0);
  ++w.pages.writes;
  buf[0] = static_cast<uint8_t>(page.count);
  lioPut32(buf + 1, page.child0);
  uint8_t* p = buf + 5;
  for (int i = 0; i < page.count; ++i) {
    std::memcpy(p, page.items[i].key, ix.keyLength);
    lioPut32(p + ix.keyLength, page.items[i].child);
    lioPut32(p + ix.keyLength + 4, page.items[i].record);
    p += ix.keyLength + 8;
  }
  if (ix.desc->master->mode & (kModeWriteThrough | kModeSyncHeader | kModeShared)) {
    if (lioWrite(ix.desc, address, buf) != ix.pageSize) return BT_ERR(kFnWritePage, 0);
  }
  lioPut16(ix.hdr0 + lioHdr::kState, kStateChanged);
  return 0;
}

// A new empty page: returns its address, or -1.
int32_t makNod(const Index& ix, BtPage& page) {
  if (nodAlloc(static_cast<size_t>(ix.maxKeys) * ix.keyLength) == nullptr)
    return BT_ERR(kFnMakNod, 0);
  page = BtPage{};
  int32_t address = lioAvl(ix.desc);
  if (address < 0) return BT_ERR(kFnMakNod, 0);
  return address;
}

void clearCursor(const Index& ix) {
  LioFd* d = ix.desc;
  d->depth = 0;
  std::memset(d->path, 0, sizeof d->path);
  std::memset(d->curKey, 0, ix.keyLength);
}

int16_t pushPath(const Index& ix, int32_t address, int16_t fn) {
  LioFd* d = ix.desc;
  if (d->depth < 0 || d->depth >= kLioMaxDepth) return BT_ERR(fn, kErrInternal);
  d->path[d->depth++] = address;
  return 0;
}

// Binary search of the search key in page a: k is the last item compared,
// R the last item below the key (-1 when none); returns the last comparison.
int searchPage(const Index& ix, const BtPage& a, int& k, int& R) {
  int L = 0, c = 1;
  k = 0;
  R = a.count - 1;
  while (L <= R) {
    k = (L + R) / 2;
    c = compareSearchKey(ix, a.items[k].key);
    if (c <= 0) R = k - 1;
    if (c >= 0) L = k + 1;
  }
  return c;
}

// ---------------------------------------------------------------------------
// Search and insert.

// Inserts u as item R + 1 of page a; a full page splits and v receives the item
// moving up (w.h stays set).
int16_t btreeInsert(const Index& ix, BtPage& a, const BtItem& u, int R, BtItem& v) {
  const int n = ix.order;
  if (a.count < ix.maxKeys) {
    for (int i = a.count; i > R + 1; --i) a.items[i] = a.items[i - 1];
    a.items[R + 1] = u;
    ++a.count;
    w.h = false;
    return 0;
  }
  BtPage b;
  int32_t bAddress = makNod(ix, b);
  if (bAddress < 0) return BT_ERR(kFnBtreeInsert, 0);
  if (R < n - 1) {
    v = a.items[n - 1];
    for (int i = n - 1; i > R + 1; --i) a.items[i] = a.items[i - 1];
    a.items[R + 1] = u;
    for (int i = 0; i < n; ++i) b.items[i] = a.items[n + i];
  } else if (R == n - 1) {
    v = u;
    for (int i = 0; i < n; ++i) b.items[i] = a.items[n + i];
  } else {
    v = a.items[n];
    for (int i = 0; i < R - n; ++i) b.items[i] = a.items[n + 1 + i];
    b.items[R - n] = u;
    for (int i = R - n + 1; i < n; ++i) b.items[i] = a.items[i + n];
  }
  a.count = b.count = static_cast<int16_t>(n);
  b.child0 = v.child;
  v.child = bAddress;
  if (writePage(ix, bAddress, b) < 0) return BT_ERR(kFnBtreeInsert, 0);
  return 0;
}

// Searches the subtree of page a (at address; 0 below a leaf) for the search
// key, inserting it in insert mode. w.h set on return: v must go one level up.
int16_t btreeSearch(const Index& ix, BtPage& a, BtItem& v, int32_t address) {
  LioFd* d = ix.desc;
  if (address == 0) {
    if (w.insertMode) {
      // Refuse to grow a tree whose every page on the path is full past the
      // cursor's levels; nothing has been changed yet.
      bool allFull = d->depth >= kLioMaxDepth;
      for (int i = 0; allFull && i < d->depth; ++i) allFull = w.pathCounts[i] == ix.maxKeys;
      if (allFull) return BT_ERR(kFnBtreeSearch, kErrBtOverflow);
      addTo32(ix.hdr + lioHdr::kKeys, 1);
      w.found = w.insertRecord;
    }
    w.h = true;
    v = BtItem{w.searchKey, w.insertRecord, 0};
    std::memcpy(d->curKey, w.searchKey, ix.keyLength);
    return 0;
  }
  int k, R;
  int c = searchPage(ix, a, k, R);
  if (c == 0 && a.count > 0) {
    w.found = a.items[k].record;
    std::memcpy(d->curKey, w.searchKey, ix.keyLength);
    w.h = false;
    return 0;
  }
  int32_t q = R < 0 ? a.child0 : a.items[R].child;
  BtPage below;
  below.count = 0;
  below.child0 = 0;
  if (q != 0) {
    if (pushPath(ix, q, kFnBtreeSearch) < 0) return -1;
    if (readPage(ix, q, below) < 0) return BT_ERR(kFnBtreeSearch, 0);
    w.pathCounts[d->depth - 1] = below.count;
  }
  BtItem u;
  if (btreeSearch(ix, below, u, q) < 0) return BT_ERR(kFnBtreeSearch, 0);
  if (w.h) {
    if (!w.insertMode) {
      w.h = false;
    } else {
      if (btreeInsert(ix, a, u, R, v) < 0) return BT_ERR(kFnBtreeSearch, 0);
      if (writePage(ix, address, a) < 0) return BT_ERR(kFnBtreeSearch, 0);
    }
  }
  return 0;
}

// A page as it lies in the cache, not copied: items are read where they are.
// Its count and first child are checked as readPage checks them; a search
// looks at a few items only and checks each child it follows
// (childFollowed). Null on a failure (recorded).
const uint8_t* viewPage(const Index& ix, int32_t address) {
  if (!pageAddressOk(ix, address)) {
    BT_ERR(kFnReadPage, kErrInternal);
    return nullptr;
  }
  const uint8_t* buf = lioViewPage(ix.desc, address);
  if (buf == nullptr) buf = rdCache(ix.desc, address);
  if (buf == nullptr) {
    BT_ERR(kFnReadPage, 0);
    return nullptr;
  }
  ++w.pages.reads;
  const int count = static_cast<int8_t>(buf[0]);
  const int32_t child0 = lioGet32(buf + 1);
  if (count < 0 || count > ix.maxKeys || (child0 != 0 && !pageAddressOk(ix, child0))) {
    BT_ERR(kFnReadPage, kErrInternal);
    return nullptr;
  }
  return buf;
}

// The child a search goes down to from a page whose first child is child0:
// 0 below a leaf. -1 (recorded) when it does not fit the page: an item of a
// leaf with a child, or of an inner page without one or outside the file.
int32_t childFollowed(const Index& ix, int32_t child0, int32_t child) {
  if (child0 == 0 ? child == 0 : pageAddressOk(ix, child)) return child;
  BT_ERR(kFnReadPage, kErrInternal);
  return -1;
}

// The search of trInsert without insert mode: from the root down, each page
// searched in place in the cache. Leaves the cursor, the found record and the
// trace of a failure as the recursive search does.
int32_t trFind(const Index& ix) {
  LioFd* d = ix.desc;
  const int itemSize = ix.keyLength + 8;
  int32_t address = rootOf(ix);
  for (int level = 0; address != 0; ++level) {
    if (level > 0 && pushPath(ix, address, kFnBtreeSearch) < 0) {
      for (int i = 1; i < level; ++i) BT_ERR(kFnBtreeSearch, 0);
      return BT_ERR(kFnTrInsert, 0);
    }
    const uint8_t* page = viewPage(ix, address);
    if (page == nullptr) {
      for (int i = 0; i < level; ++i) BT_ERR(kFnBtreeSearch, 0);
      return BT_ERR(kFnTrInsert, 0);
    }
    const int count = static_cast<int8_t>(page[0]);
    w.pathCounts[d->depth - 1] = static_cast<int16_t>(count);
    const uint8_t* items = page + 5;
    int L = 0, R = count - 1, k = 0, c = 1;
    while (L <= R) {
      k = (L + R) / 2;
      c = compareSearchKey(ix, items + static_cast<ptrdiff_t>(k) * itemSize);
      if (c <= 0) R = k - 1;
      if (c >= 0) L = k + 1;
    }
    if (c == 0 && count > 0) {
      w.found = lioGet32(items + static_cast<ptrdiff_t>(k) * itemSize + ix.keyLength + 4);
      std::memcpy(d->curKey, w.searchKey, ix.keyLength);
      return w.found;
    }
    const int32_t child0 = lioGet32(page + 1);
    address = R < 0 ? child0
                    : childFollowed(ix, child0, lioGet32(items + static_cast<ptrdiff_t>(R) * itemSize + ix.keyLength));
    if (address < 0) {
      for (int i = 0; i < level; ++i) BT_ERR(kFnBtreeSearch, 0);
      return BT_ERR(kFnTrInsert, 0);
    }
  }
  std::memcpy(d->curKey, w.searchKey, ix.keyLength);
  return 0;
}

// Searches from the root for key (cmpLen bytes; exact: the whole stored key),
// inserting it for record in insert mode. Returns the record found or
// inserted (0 none), or -1.
int32_t trInsert(const Index& ix, const void* key, int32_t record, bool exact) {
  LioFd* d = ix.desc;
  w.found = 0;
  if (exact) {
    std::memmove(w.searchKey, key, ix.keyLength);
  } else {
    std::memmove(w.searchKey, key, ix.cmpLen);
    if (ix.dup && !ix.prefix) std::memset(w.searchKey + ix.cmpLen, 0, 4);
  }
  w.insertRecord = record;
  clearCursor(ix);
  int32_t root = rootOf(ix);
  d->path[0] = root;
  d->depth = 1;
  w.rootPage.count = 0;
  w.rootPage.child0 = 0;
  w.pathCounts[0] = 0;
  if (!w.insertMode) return trFind(ix);
  if (root != 0) {
    if (readPage(ix, root, w.rootPage) < 0) return BT_ERR(kFnTrInsert, 0);
    w.pathCounts[0] = w.rootPage.count;
  }
  if (btreeSearch(ix, w.rootPage, w.itemUp, root) < 0) return BT_ERR(kFnTrInsert, 0);
  if (!w.h) return w.found;
  w.h = false;
  if (!w.insertMode) return w.found;  // an empty index: nothing to add
  // The root split (or the index was empty): a new root with the item moved up.
  BtPage newRoot;
  int32_t address = makNod(ix, newRoot);
  if (address < 0) return BT_ERR(kFnTrInsert, 0);
  newRoot.count = 1;
  newRoot.child0 = root;
  newRoot.items[0] = w.itemUp;
  lioPut32(ix.hdr + lioHdr::kRoot, address);
  if (writePage(ix, address, newRoot) < 0) return BT_ERR(kFnTrInsert, 0);
  return w.found;
}

// ---------------------------------------------------------------------------
// Delete.

// Page a (at aAddress) holds n - 1 items; s is the position in parent c of the
// item left of a (-1 when a is child 0). Borrows from or merges with a neighbour.
int16_t underflow(const Index& ix, BtPage& c, int32_t aAddress, int s) {
  const int n = ix.order;
  BtPage a, b;
  if (readPage(ix, aAddress, a) < 0) return BT_ERR(kFnUnderflow, 0);
  const int mc = c.count;
  if (a.count != n - 1 || mc < 1 || s < -1 || s >= mc) return BT_ERR(kFnUnderflow, kErrInternal);
  if (s + 1 < mc) {
    int32_t bAddress = c.items[s + 1].child;
    if (readPage(ix, bAddress, b) < 0) return BT_ERR(kFnUnderflow, 0);
    int mb = b.count;
    if (mb < n) return BT_ERR(kFnUnderflow, kErrInternal);
    int k = (mb - n + 1) / 2;
    a.items[n - 1] = c.items[s + 1];
    a.items[n - 1].child = b.child0;
    if (k > 0) {
      for (int i = 0; i < k - 1; ++i) a.items[n + i] = b.items[i];
      c.items[s + 1] = b.items[k - 1];
      c.items[s + 1].child = bAddress;
      b.child0 = b.items[k - 1].child;
      mb -= k;
      for (int i = 0; i < mb; ++i) b.items[i] = b.items[i + k];
      b.count = static_cast<int16_t>(mb);
      a.count = static_cast<int16_t>(n - 1 + k);
      w.h = false;
      if (writePage(ix, bAddress, b) < 0 || writePage(ix, aAddress, a) < 0)
        return BT_ERR(kFnUnderflow, 0);
    } else {
      for (int i = 0; i < n; ++i) a.items[n + i] = b.items[i];
      for (int i = s + 1; i < mc - 1; ++i) c.items[i] = c.items[i + 1];
      c.count = static_cast<int16_t>(mc - 1);
      a.count = static_cast<int16_t>(2 * n);
      if (lioFree(ix.desc, bAddress) < 0) return BT_ERR(kFnUnderflow, 0);
      w.h = c.count < n;
      if (writePage(ix, aAddress, a) < 0) return BT_ERR(kFnUnderflow, 0);
    }
    return 0;
  }
  int32_t bAddress = s == 0 ? c.child0 : c.items[s - 1].child;
  if (readPage(ix, bAddress, b) < 0) return BT_ERR(kFnUnderflow, 0);
  if (b.count < n) return BT_ERR(kFnUnderflow, kErrInternal);
  int mb = b.count + 1;
  int k = (mb - n) / 2;
  if (k > 0) {
    for (int i = n - 2; i >= 0; --i) a.items[i + k] = a.items[i];
    a.items[k - 1] = c.items[s];
    a.items[k - 1].child = a.child0;
    mb -= k;
    for (int i = 0; i < k - 1; ++i) a.items[i] = b.items[mb + i];
    a.child0 = b.items[mb - 1].child;
    c.items[s] = b.items[mb - 1];
    c.items[s].child = aAddress;
    b.count = static_cast<int16_t>(mb - 1);
    a.count = static_cast<int16_t>(n - 1 + k);
    w.h = false;
    if (writePage(ix, aAddress, a) < 0 || writePage(ix, bAddress, b) < 0)
      return BT_ERR(kFnUnderflow, 0);
  } else {
    b.items[mb - 1] = c.items[s];
    b.items[mb - 1].child = a.child0;
    for (int i = 0; i < n - 1; ++i) b.items[mb + i] = a.items[i];
    b.count = static_cast<int16_t>(2 * n);
    c.count = static_cast<int16_t>(mc - 1);
    if (lioFree(ix.desc, aAddress) < 0) return BT_ERR(kFnUnderflow, 0);
    w.h = c.count < n;
    if (writePage(ix, bAddress, b) < 0) return BT_ERR(kFnUnderflow, 0);
  }
  return 0;
}

// Replaces item k of page a by its predecessor, the last item of the rightmost
// leaf below page p.
int16_t getRep(const Index& ix, int32_t p, BtPage& a, int k, int level) {
  if (level >= kLioMaxDepth) return BT_ERR(kFnGetRep, kErrInternal);
  BtPage page;
  if (readPage(ix, p, page) < 0) return BT_ERR(kFnGetRep, 0);
  const int m = page.count;
  if (m < 1) return BT_ERR(kFnGetRep, kErrInternal);
  int32_t r = page.items[m - 1].child;
  if (r != 0) {
    if (getRep(ix, r, a, k, level + 1) < 0) return BT_ERR(kFnGetRep, 0);
    if (w.h) {
      if (underflow(ix, page, r, m - 1) < 0) return BT_ERR(kFnGetRep, 0);
      if (writePage(ix, p, page) < 0) return BT_ERR(kFnGetRep, 0);
    }
    return 0;
  }
  page.items[m - 1].child = a.items[k].child;
  a.items[k] = page.items[m - 1];
  page.count = static_cast<int16_t>(m - 1);
  w.h = page.count < ix.order;
  if (writePage(ix, p, page) < 0) return BT_ERR(kFnGetRep, 0);
  return 0;
}

// Deletes the search key (the exact stored key) from the subtree of page a.
int16_t btreeDelete(const Index& ix, BtPage& a, int32_t address, int level) {
  if (address == 0) {
    w.h = false;
    return 0;
  }
  int k, R;
  int c = searchPage(ix, a, k, R);
  int32_t q = R < 0 ? a.child0 : a.items[R].child;
  if (c == 0 && a.count > 0) {
    w.found = a.items[k].record;
    addTo32(ix.hdr + lioHdr::kKeys, -1);
    if (q == 0) {
      for (int i = k; i < a.count - 1; ++i) a.items[i] = a.items[i + 1];
      --a.count;
      w.h = a.count < ix.order;
    } else {
      if (getRep(ix, q, a, k, level + 1) < 0) return BT_ERR(kFnBtreeDelete, 0);
      if (w.h && underflow(ix, a, q, R) < 0) return BT_ERR(kFnBtreeDelete, 0);
    }
    if (writePage(ix, address, a) < 0) return BT_ERR(kFnBtreeDelete, 0);
    return 0;
  }
  if (q == 0) {
    w.h = false;
    return 0;
  }
  if (level + 1 >= kLioMaxDepth) return BT_ERR(kFnBtreeDelete, kErrInternal);
  BtPage below;
  if (readPage(ix, q, below) < 0) return BT_ERR(kFnBtreeDelete, 0);
  if (btreeDelete(ix, below, q, level + 1) < 0) return BT_ERR(kFnBtreeDelete, 0);
  if (w.h) {
    if (underflow(ix, a, q, R) < 0) return BT_ERR(kFnBtreeDelete, 0);
    if (writePage(ix, address, a) < 0) return BT_ERR(kFnBtreeDelete, 0);
  }
  return 0;
}

// ---------------------------------------------------------------------------
// Walking.

int32_t takeEntry(const Index& ix, const BtItem& item, void* keyOut) {
  std::memcpy(ix.desc->curKey, item.key, ix.keyLength);
  if (keyOut != nullptr) std::memcpy(keyOut, item.key, ix.cmpLen);
  return item.record;
}

// First (last) entry: descends from the root along child 0 (the last child).
int32_t btreeEnd(const Index& ix, void* keyOut, bool last) {
  const int16_t fn = last ? kFnBtreeLast : kFnBtreeFirst;
  clearCursor(ix);
  w.found = 0;
  BtPage page;
  int32_t address = rootOf(ix);
  for (;;) {
    if (pushPath(ix, address, fn) < 0) return -1;
    if (readPage(ix, address, page) < 0) return BT_ERR(fn, 0);
    if (page.count < 1) return BT_ERR(fn, kErrInternal);
    int32_t next = last ? page.items[page.count - 1].child : page.child0;
    if (next == 0) break;
    address = next;
  }
  const BtItem& item = last ? page.items[page.count - 1] : page.items[0];
  w.found = takeEntry(ix, item, keyOut);
  return w.found;
}

// Rebuilds the path to curKey when the tree may have changed under the cursor
// (another process wrote the file, a page was allocated, the cursor is empty).
int16_t prolog(const Index& ix, bool force) {
  LioFd* d = ix.desc;
  LioFd* m = d->master;
  int16_t counter = lioGet16(ix.hdr0 + lioHdr::kChangeCount);
  if (!force && counter == m->changeSeen && !d->pagesMoved && d->depth > 0 &&
      d->depth <= kLioMaxDepth)
    return 0;
  m->changeSeen = counter;
  d->pagesMoved = 0;
  bool mode = w.insertMode;
  w.insertMode = false;
  int32_t r = trInsert(ix, d->curKey, 0, true);
  w.insertMode = mode;
  if (r < 0) return BT_ERR(kFnProlog, 0);
  return 0;
}

// The entry after (before) the cursor; at the end the last (first) entry again.
int32_t btreeStep(const Index& ix, void* keyOut, bool forward, int16_t fn) {
  LioFd* d = ix.desc;
  if (d->depth <= 0 || d->depth > kLioMaxDepth) {
    if (prolog(ix, true) < 0) return BT_ERR(fn, 0);
  }
  const uint8_t* cur = d->curKey;
  BtPage page;
  if (readPage(ix, d->path[d->depth - 1], page) < 0) return BT_ERR(fn, 0);
  const int m = page.count;
  // The page's keys ascend: a binary search finds the last key not above the
  // cursor (forward) or the first not below it (backward).
  int below = -1;  // last item below the cursor
  int at = -1;     // the item equal to the cursor
  for (int lo = 0, hi = m - 1; lo <= hi;) {
    const int mid = (lo + hi) / 2;
    const int c = lioKeyCmp(ix, page.items[mid].key, cur);
    if (c == 0) {
      at = mid;
      break;
    }
    if (c < 0) {
      below = mid;
      lo = mid + 1;
    } else {
      hi = mid - 1;
    }
  }
  // A damaged page whose keys do not ascend can hide the cursor's own entry
  // from the search: it is looked for item by item before taken as absent.
  for (int j = 0; at < 0 && j < m; ++j)
    if (lioKeyCmp(ix, page.items[j].key, cur) == 0) at = j;
  if (at >= 0) below = at - 1;
  // A cursor on an entry of the tree (not a searched key that is absent).
  const bool onEntry = at >= 0;
  BtItem answer{};
  bool have = false;
  if (forward) {
    const int i = onEntry ? at : below;
    int32_t child = i < 0 ? page.child0 : page.items[i].child;
    if (child != 0) {
      for (;;) {
        if (pushPath(ix, child, fn) < 0) return -1;
        if (readPage(ix, child, page) < 0) return BT_ERR(fn, 0);
        if (page.count < 1) return BT_ERR(fn, kErrInternal);
        if (page.child0 == 0) break;
        child = page.child0;
      }
      answer = page.items[0];
      have = true;
    } else if (i < m - 1) {
      answer = page.items[i + 1];
      have = true;
    }
  } else {
    const int i = below + 1;
    if (page.child0 != 0) {
      int32_t child = i == 0 ? page.child0 : page.items[i - 1].child;
      for (;;) {
        if (pushPath(ix, child, fn) < 0) return -1;
        if (readPage(ix, child, page) < 0) return BT_ERR(fn, 0);
        if (page.count < 1) return BT_ERR(fn, kErrInternal);
        int32_t next = page.items[page.count - 1].child;
        if (next == 0) break;
        child = next;
      }
      answer = page.items[page.count - 1];
      have = true;
    } else if (i > 0) {
      answer = page.items[i - 1];
      have = true;
    }
  }
  while (!have) {
    --d->depth;
    if (d->depth <= 0) break;
    if (readPage(ix, d->path[d->depth - 1], page) < 0) return BT_ERR(fn, 0);
    if (forward) {
      for (int j = 0; j < page.count && !have; ++j) {
        if (lioKeyCmp(ix, page.items[j].key, cur) > 0) {
          answer = page.items[j];
          have = true;
        }
      }
    } else {
      for (int j = page.count - 1; j >= 0 && !have; --j) {
        if (lioKeyCmp(ix, page.items[j].key, cur) < 0) {
          answer = page.items[j];
          have = true;
        }
      }
    }
  }
  if (!have) {
    // No entry lies beyond the cursor: the walk stays on the end entry, which
    // must then be the cursor's own entry. A tree whose end entry is another
    // key is damaged, and going there would start the walk over.
    uint8_t before[kLioMaxKeyLength];
    std::memcpy(before, cur, static_cast<size_t>(ix.keyLength));
    d->depth = 0;
    int32_t r = btreeEnd(ix, keyOut, forward);
    if (r < 0) return BT_ERR(fn, forward ? 0 : kErrInternal);
    if (onEntry && lioKeyCmp(ix, d->curKey, before) != 0) return BT_ERR(fn, kErrInternal);
    return r;
  }
  // Each step must move on in index order; a damaged tree that leads back
  // would otherwise make a walk go round for ever.
  int c = lioKeyCmp(ix, answer.key, cur);
  if (forward ? c <= 0 : c >= 0) return BT_ERR(fn, kErrInternal);
  return takeEntry(ix, answer, keyOut);
}

// Positions on the entry with key (the first of its duplicates).
int32_t searchIndex(const Index& ix, const void* key) {
  w.insertMode = false;
  int32_t r = trInsert(ix, key, 0, false);
  if (r < 0) return BT_ERR(kFnLioSearch, 0);
  if (r != 0 || !ix.dup) return r;
  r = btreeStep(ix, nullptr, true, kFnLioNext);
  if (r < 0) return BT_ERR(kFnLioSearch, 0);
  const uint8_t* k = static_cast<const uint8_t*>(key);
  return compareParts(ix, ix.desc->curKey, k) == 0 ? r : 0;
}

// ---------------------------------------------------------------------------
// One public operation: the descriptor check, the header lock in shared mode
// and, whatever the outcome, the release of the temporary blocks.

class Operation {
 public:
  explicit Operation(int16_t fn) : fn_(fn) {}
  Operation(const Operation&) = delete;
  Operation& operator=(const Operation&) = delete;
  ~Operation() {
    nodFreeAll();
    w.insertMode = false;
    w.h = false;
    if (took_ == 1) muAbort(ix.desc, took_);
  }

  // Checks desc, takes the header lock in shared mode and loads the index.
  int16_t begin(LioFd* desc) {
    if (!lioValid(desc) || lioIsData(desc)) return BT_ERR(0, kErrBadDesc);
    ix.desc = desc;
    if (desc->master->mode & kModeShared) {
      int16_t took = muEntry(desc);
      if (took < 0) return BT_ERR(fn_, kErrFileLock);
      took_ = took;
    }
    return loadIndex(desc, ix, fn_);
  }

  bool readOnly() const { return (ix.desc->master->mode & kModeReadOnly) != 0; }
  bool empty() const { return lioGet32(ix.hdr + lioHdr::kPages) == 0; }

  // Ends a changing operation: writes the header back in shared mode.
  int16_t commit() {
    int16_t took = took_;
    took_ = 0;
    if (muExit(ix.desc, took) < 0) return BT_ERR(fn_, kErrUnlock);
    return 0;
  }

  Index ix{};

 private:
  int16_t fn_;
  int16_t took_ = 0;
};

}  // namespace

// ---------------------------------------------------------------------------
// Public operations.

int16_t ndxCmp1(int16_t length, int16_t type, const void* a, const void* b) {
  const auto* x = static_cast<const uint8_t*>(a);
  const auto* y = static_cast<const uint8_t*>(b);
  if (hasBuiltInComparison(type)) return compareBuiltIn(length, type & kLioKeyTypeMask, x, y);
  if (w.cmpFunc == nullptr) {
    BT_ERR(kFnNdxCmp1, kErrBtNoCmpFunc);
    return 0;
  }
  return w.cmpFunc(length, type, a, b);
}

int32_t lioInsert(LioFd* desc, const void* key, int32_t record) {
  Operation op(kFnLioInsert);
  if (op.begin(desc) < 0) return -1;
  if (key == nullptr || record < 1) return BT_ERR(kFnLioInsert, kErrBadArgs);
  if (op.readOnly()) return BT_ERR(kFnLioInsert, kErrModePrecludes);
  desc->pagesMoved = 0;
  w.insertMode = true;
  int32_t r = trInsert(op.ix, key, record, false);
  w.insertMode = false;
  if (r < 0) return BT_ERR(kFnLioInsert, 0);
  if (op.commit() < 0) return -1;
  return r;
}

int32_t lioSearch(LioFd* desc, const void* key) {
  Operation op(kFnLioSearch);
  if (op.begin(desc) < 0) return -1;
  if (key == nullptr) return BT_ERR(kFnLioSearch, kErrBadArgs);
  if (op.empty()) return BT_ERR(kFnLioSearch, kErrBtEmpty);
  return searchIndex(op.ix, key);
}

int32_t lioDelete(LioFd* desc, const void* key) {
  Operation op(kFnLioDelete);
  if (op.begin(desc) < 0) return -1;
  const Index& ix = op.ix;
  if (op.readOnly()) return BT_ERR(kFnLioDelete, kErrModePrecludes);
  if (op.empty()) return 0;
  if (key != nullptr) {
    int32_t r = searchIndex(ix, key);
    if (r <= 0) return r < 0 ? BT_ERR(kFnLioDelete, 0) : 0;
    nodFreeAll();
  }
  std::memcpy(w.searchKey, desc->curKey, ix.keyLength);
  desc->depth = 0;
  std::memset(desc->path, 0, sizeof desc->path);
  w.insertMode = false;
  w.found = 0;
  int32_t root = rootOf(ix);
  if (readPage(ix, root, w.rootPage) < 0) return BT_ERR(kFnLioDelete, 0);
  if (btreeDelete(ix, w.rootPage, root, 0) < 0) return BT_ERR(kFnLioDelete, kErrInternal);
  if (w.h) {
    if (w.rootPage.count > 0) {
      if (writePage(ix, root, w.rootPage) < 0) return BT_ERR(kFnLioDelete, 0);
    } else {
      lioPut32(ix.hdr + lioHdr::kRoot, w.rootPage.child0);
      if (lioFree(desc, root) < 0) return BT_ERR(kFnLioDelete, 0);
    }
  }
  // Keys may have moved between pages: a restored cursor re-finds its key.
  if (w.found != 0) desc->pagesMoved = 1;
  int32_t found = w.found;
  if (op.commit() < 0) return -1;
  return found;
}

static int32_t endEntry(LioFd* desc, void* keyOut, bool last) {
  const int16_t fn = last ? kFnLioLast : kFnLioFirst;
  Operation op(fn);
  if (op.begin(desc) < 0) return -1;
  if (op.empty()) {
    BT_ERR(fn, kErrBtEmpty);
    return 0;
  }
  int32_t r = btreeEnd(op.ix, keyOut, last);
  if (r < 0) return BT_ERR(fn, 0);
  return r;
}

int16_t lioCheckRoot(LioFd* desc) {
  Operation op(kFnLioSearch);
  if (op.begin(desc) < 0) return -1;
  const Index& ix = op.ix;
  const int32_t root = rootOf(ix);
  const int32_t keys = lioGet32(ix.hdr + lioHdr::kKeys);
  const int32_t pages = lioGet32(ix.hdr + lioHdr::kPages);
  if ((root == 0) != (keys == 0)) return BT_ERR(kFnLioSearch, kErrLioCorrupt);
  if (root == 0) return op.commit();
  BtPage page;
  if (readPage(ix, root, page) < 0) return BT_ERR(kFnLioSearch, kErrLioCorrupt);
  const bool leaf = page.child0 == 0;
  bool sound = page.count >= 1 && leaf == (pages == 1) && (leaf ? keys == page.count : keys > page.count);
  for (int i = 0; i < page.count && sound; ++i) sound = page.items[i].record >= 1;
  nodFreeAll();
  if (!sound) return BT_ERR(kFnLioSearch, kErrLioCorrupt);
  return op.commit();
}

int32_t lioFirst(LioFd* desc, void* keyOut) { return endEntry(desc, keyOut, false); }
int32_t lioLast(LioFd* desc, void* keyOut) { return endEntry(desc, keyOut, true); }

static int32_t stepEntry(LioFd* desc, void* keyOut, bool forward) {
  const int16_t fn = forward ? kFnLioNext : kFnLioPrev;
  Operation op(fn);
  if (op.begin(desc) < 0) return -1;
  if (op.empty()) return BT_ERR(fn, kErrBtEmpty);
  if (prolog(op.ix, false) < 0) return BT_ERR(fn, 0);
  int32_t r = btreeStep(op.ix, keyOut, forward, fn);
  if (r < 0) return BT_ERR(fn, 0);
  return r;
}

int32_t lioNext(LioFd* desc, void* keyOut) { return stepEntry(desc, keyOut, true); }
int32_t lioPrev(LioFd* desc, void* keyOut) { return stepEntry(desc, keyOut, false); }

int32_t lioSrPrtl(LioFd* desc, const void* key, void* keyOut, int16_t wholeKey) {
  Operation op(kFnLioSrPrtl);
  if (op.begin(desc) < 0) return -1;
  const Index& ix = op.ix;
  if (key == nullptr) return BT_ERR(kFnLioSrPrtl, kErrBadArgs);
  if (op.empty()) {
    BT_ERR(kFnLioSrPrtl, kErrBtEmpty);
    return 0;
  }
  w.insertMode = false;
  if (trInsert(ix, key, 0, false) < 0) return BT_ERR(kFnLioSrPrtl, 0);
  const int itemSize = ix.keyLength + 8;
  while (desc->depth > 0) {
    // The pages of the path were checked by the search just made.
    const uint8_t* page = viewPage(ix, desc->path[desc->depth - 1]);
    if (page == nullptr) return BT_ERR(kFnLioSrPrtl, kErrInternal);
    const int count = static_cast<int8_t>(page[0]);
    // The items are in index order: the first one not before the key by
    // binary search.
    int below = 0, above = count;
    while (below < above) {
      const int j = (below + above) / 2;
      const uint8_t* item = page + 5 + static_cast<ptrdiff_t>(j) * itemSize;
      int c = wholeKey ? lioKeyCmp(ix, w.searchKey, item)
                       : ix.direction * sign(compareParts(ix, w.searchKey, item));
      if (c <= 0) {
        above = j;
      } else {
        below = j + 1;
      }
    }
    if (below < count) {
      const uint8_t* item = page + 5 + static_cast<ptrdiff_t>(below) * itemSize;
      const BtItem entry{item, lioGet32(item + ix.keyLength + 4), lioGet32(item + ix.keyLength)};
      return takeEntry(ix, entry, keyOut);
    }
    desc->path[--desc->depth] = 0;
  }
  int32_t r = btreeEnd(ix, keyOut, true);
  if (r < 0) return BT_ERR(kFnLioSrPrtl, 0);
  return r;
}

int32_t lioSerNum(LioFd* desc, const void* key, int32_t record) {
  Operation op(kFnLioSerNum);
  if (op.begin(desc) < 0) return -1;
  const Index& ix = op.ix;
  if (key == nullptr) return BT_ERR(kFnLioSerNum, kErrBadArgs);
  if (op.empty()) {
    BT_ERR(kFnLioSerNum, kErrBtEmpty);
    return 0;
  }
  int32_t r = searchIndex(ix, key);
  if (r < 0) return BT_ERR(kFnLioSerNum, 0);
  if (!ix.dup || r == 0) return r == record ? record : 0;
  uint8_t before[kSearchKeyBytes];
  const uint8_t* k = static_cast<const uint8_t*>(key);
  while (r != record) {
    std::memcpy(before, desc->curKey, ix.keyLength);
    nodFreeAll();
    r = btreeStep(ix, nullptr, true, kFnLioNext);
    if (r < 0) return 0;
    // The walk ends where the cursor no longer moves (the last entry) or the
    // key part changes.
    if (std::memcmp(before, desc->curKey, ix.keyLength) == 0) return 0;
    if (compareParts(ix, desc->curKey, k) != 0) return 0;
  }
  return record;
}

int16_t lioRdKey(LioFd* desc, void* buf) {
  if (!lioValid(desc) || lioIsData(desc)) return BT_ERR(0, kErrBadDesc);
  int keyLength = lioGet16(desc->header + lioHdr::kKeyLength);
  if (keyLength < 1 || keyLength > kLioMaxKeyLength || desc->curKey == nullptr)
    return BT_ERR(kFnLioRdKey, kErrInternal);
  auto* out = static_cast<uint8_t*>(buf);
  lioPut16(out, desc->depth);
  for (int i = 0; i < kLioMaxDepth; ++i) lioPut32(out + 2 + 4 * i, desc->path[i]);
  std::memcpy(out + kLioCursorFixedBytes, desc->curKey, keyLength);
  return static_cast<int16_t>(lioCursorBytes(keyLength));
}

int16_t lioWrtKey(LioFd* desc, const void* buf) {
  if (!lioValid(desc) || lioIsData(desc)) return BT_ERR(0, kErrBadDesc);
  int keyLength = lioGet16(desc->header + lioHdr::kKeyLength);
  if (keyLength < 1 || keyLength > kLioMaxKeyLength || desc->curKey == nullptr)
    return BT_ERR(kFnLioWrtKey, kErrInternal);
  const auto* in = static_cast<const uint8_t*>(buf);
  int16_t depth = lioGet16(in);
  if (depth < 0 || depth > kLioMaxDepth) return BT_ERR(kFnLioWrtKey, kErrBadArgs);
  desc->depth = depth;
  for (int i = 0; i < kLioMaxDepth; ++i) desc->path[i] = lioGet32(in + 2 + 4 * i);
  std::memcpy(desc->curKey, in + kLioCursorFixedBytes, keyLength);
  // The tree may have changed since the cursor was saved: the next step
  // re-finds curKey from the root.
  desc->pagesMoved = 1;
  return static_cast<int16_t>(lioCursorBytes(keyLength));
}

int16_t lioSetOrder(int16_t n) {
  if (n == 0) return w.order;
  if (n < 1 || n > kLioMaxOrder) return BT_ERR(kFnLioSetOrder, kErrBadArgs);
  w.order = n;
  return n;
}

int16_t lioDup(LioFd* desc) {
  if (!lioValid(desc)) return BT_ERR(0, kErrBadDesc);
  if (lioIsData(desc)) return BT_ERR(kFnLioDup, kErrBadArgs);
  return lioGet16(desc->header + lioHdr::kDuplicates) != 0 ? 1 : 0;
}

LioCmpFunc lioSetCmpFunc(LioCmpFunc cmp) {
  if (cmp != nullptr) w.cmpFunc = cmp;
  return w.cmpFunc;
}

LioPageCounts lioPageCounts() { return w.pages; }

int16_t lioInit() {
  if (w.initDone) return 0;
  if (errRegister(errGenericTexts, 1) < 0 || errRegister(errFileLayerTexts, 100) < 0 ||
      errRegister(errBtreeTexts, 200) < 0)
    return -1;
  w.initDone = true;
  return 0;
}
