// The keyed layer: records in a data file, one B-tree per key (see isamv3.h).
//
// Key definition list (caller's words, int16):
//   {offset, length, type} {offset, length, 0x0020} ... {offset, length, type} ... 0xFFFF
//
// Key block in the data file's stash (int16 LE words):
//   OFFSET  SIZE  DESCRIPTION
//      0      2   k, number of keys
//      2      2   key 0: type word (0x20 clear)
//      4      4   key 0: {offset, length} of its first part, further pairs follow
//      .      2   0xFFFF ending key 0
//      .      .   keys 1 .. k-1 alike
//      .      2   0xFFFF closing the block; zero to the end of the stash
// The catalog's block: 3; 5, 2, 18, -1; 0x81, 20, 51, -1; 0x81, 71, 51, -1; -1.
//
// Stored record (data slot, or vFile store record):
//   OFFSET  SIZE  DESCRIPTION
//      0      4   serial number (int32 LE), 1 for the first record of a set
//      4      n   the application's bytes
//
// Stored key of a record in index i:
//   unique       the key's parts joined                      (length = sum of parts)
//   duplicates   int32 serial of the record | the key's parts (length = 4 + sum)
//
// A record buffer handed out by bt3GetBuff (block of length + 8 bytes):
//   OFFSET  SIZE  DESCRIPTION
//      0      4   reserved
//      4      4   serial of the record last read into / added from the buffer
//      8 length   the buffer the caller sees
#include "store/isamv3.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <new>
#include <string>
#include <vector>

#include "store/errors.h"
#include "store/ismu.h"
#include "store/journal.h"
#include "store/lock.h"
#include "store/mu.h"
#include "store/names.h"
#include "store/settxn.h"
#include "store/vlmu.h"

namespace {

constexpr const char* kMod = kModIsamv3;
constexpr int kKeyBufferBytes = 4 + kIsMaxKeyLength + 4;  // prefix, key, slack
constexpr int kStashWords = kIsStashSize / 2;
constexpr int16_t kOrderPageLimit = 1800;
constexpr int16_t kDuplicateResult = -2;  // internal: a key exists in a unique index
constexpr uint16_t kIndexFileMode = 0x4001;

// ---------------------------------------------------------------------------
// Small helpers.

int32_t get32(const void* p) { return lioGet32(static_cast<const uint8_t*>(p)); }
void put32(void* p, int32_t v) { lioPut32(static_cast<uint8_t*>(p), v); }

// The serial and record bytes in front of / in a buffer, and the image.
uint8_t* recordOf(char* buffer) { return reinterpret_cast<uint8_t*>(buffer) - 4; }
uint8_t* imageOf(const IsamFd* h) { return recordOf(h->recordImage); }

uint16_t dataMode(const IsamFd* h) {
  return h->vlFile != nullptr ? h->vlFile->mode : h->dataFile->mode;
}

// The mode index files get: record locking (0x10) is for data records only; a
// page read must never enter the lock list.
uint16_t indexModeOf(uint16_t mode) {
  if ((mode & kIsLockRecords) == 0) return mode;
  return static_cast<uint16_t>((mode & ~kIsLockRecords) | kIsReadWrite);
}

// Page layout figures of one index, from its header.
int16_t indexType(const LioFd* d) { return lioGet16(d->header + lioHdr::kType); }
int16_t indexDirection(const LioFd* d) {
  int16_t dir = lioGet16(d->header + lioHdr::kDirection);
  return dir < 0 ? -1 : 1;
}

// ---------------------------------------------------------------------------
// Process-wide state: initialisation and the list of live record buffers.

bool gInitDone = false;

int16_t isamInit() {
  if (gInitDone) return 0;
  if (lioInit() < 0) return -1;
  if (errRegister(errKeyedTexts, 300) < 0) return -1;
  // The text of 437 "record length too great" is also needed by sets of
  // fixed-length records; the variable-length file registers the same table.
  errRegister(errVlTexts, 400);
  gInitDone = true;
  return 0;
}

IsamBuffNode gFirstBuffer = {nullptr, 0, 0, nullptr};

IsamBuffNode* findBuffer(const char* buffer) {
  if (buffer == nullptr) return nullptr;
  for (IsamBuffNode* n = &gFirstBuffer; n != nullptr; n = n->next) {
    if (n->buffer == buffer) return n;
  }
  return nullptr;
}

// ---------------------------------------------------------------------------
// Keys.

// Builds index idx's stored key from rec (the serial, then the record bytes;
// avail bytes readable). Bytes beyond avail count as zero. Returns the length.
int buildKey(const IsamFd* h, int idx, const uint8_t* rec, int32_t avail, uint8_t* out) {
  int n = 0;
  if (h->duplicates[idx]) {
    std::memcpy(out, rec, 4);
    n = 4;
  }
  for (const int16_t* p = h->keyParts + h->keyStart[idx]; *p != kIsEndWord; p += 2) {
    int32_t from = 4 + p[0];
    int32_t len = p[1];
    int32_t inside = std::clamp<int32_t>(avail - from, 0, len);
    if (inside > 0) std::memcpy(out + n, rec + from, static_cast<size_t>(inside));
    if (len > inside) std::memset(out + n + inside, 0, static_cast<size_t>(len - inside));
    n += len;
  }
  return n;
}

int buildImageKey(const IsamFd* h, int idx, uint8_t* out) {
  return buildKey(h, idx, imageOf(h), h->recordLength, out);
}

// Compares two stored keys of index idx by the bytes after the prefix, in
// index order: below, equal to or above 0 as a is before, equal to or after b.
int compareKeys(const IsamFd* h, int idx, const uint8_t* a, const uint8_t* b) {
  LioFd* d = h->index[idx];
  int off = h->duplicates[idx] ? 4 : 0;
  int16_t len = static_cast<int16_t>(h->keyLength[idx] - off);
  int c = ndxCmp1(len, indexType(d), a + off, b + off);
  return indexDirection(d) * (c < 0 ? -1 : (c > 0 ? 1 : 0));
}

// The order a new B-tree gets: the largest order up to 12 whose pages stay
// within 1800 bytes (4 at least).
int16_t orderFor(int16_t keyLength, int16_t flags) {
  int len = keyLength + ((flags & kIsDuplicates) != 0 ? 4 : 0);
  for (int n = 5; n <= 11; ++n) {
    if (lioPageSize(n, len) > kOrderPageLimit) return static_cast<int16_t>(n == 5 ? 4 : n - 1);
  }
  return 12;
}

// One key as the definition list and the stash know it.
struct KeyDef {
  int16_t type = 0;
  std::vector<int16_t> parts;  // offset, length, offset, length ...
  int total() const {
    int t = 0;
    for (size_t i = 1; i < parts.size(); i += 2) t += parts[i];
    return t;
  }
};

// Parses a key definition list (keyDefine). Returns the keys, or fails with
// 344 (an entry out of range, a continuation without key or with other type
// bits, a block that would not fit the stash).
int16_t keyDefine(const int16_t* list, std::vector<KeyDef>& keys) {
  keys.clear();
  int words = 2;  // count and closing word
  for (const int16_t* e = list; e[0] != kIsEndWord; e += 3) {
    int16_t offset = e[0], length = e[1], type = e[2];
    if (offset < 0 || length < 0 || length > kIsMaxKeyLength) {
      return errSet(kMod, kFnKeyDefine, kErrIsBadKeyDef, __LINE__);
    }
    if ((type & kIsContinuation) != 0) {
      if (type != kIsContinuation || keys.empty()) {
        return errSet(kMod, kFnKeyDefine, kErrIsBadKeyDef, __LINE__);
      }
      words += 2;
    } else {
      keys.emplace_back();
      keys.back().type = type;
      words += 4;
    }
    if (words > kStashWords) return errSet(kMod, kFnKeyDefine, kErrIsBadKeyDef, __LINE__);
    keys.back().parts.push_back(offset);
    keys.back().parts.push_back(length);
  }
  return static_cast<int16_t>(keys.size());
}

// Checks keys against the limits of a set with records of recordBytes bytes.
int16_t checkKeys(const std::vector<KeyDef>& keys, int32_t recordBytes, int16_t function) {
  if (keys.empty() || keys.size() > kIsMaxIndexes) {
    return errSet(kMod, function, kErrIsBadIndexCount, __LINE__);
  }
  for (const KeyDef& k : keys) {
    int total = k.total();
    if (total < 1 || total > kIsMaxKeyLength || total > recordBytes) {
      return errSet(kMod, function, kErrIsBadKeyDef, __LINE__);
    }
    for (size_t i = 0; i < k.parts.size(); i += 2) {
      if (k.parts[i] < 0 || k.parts[i + 1] < 0 || k.parts[i + 1] > kIsMaxKeyLength ||
          k.parts[i] + k.parts[i + 1] > recordBytes) {
        return errSet(kMod, function, kErrIsBadKeyDef, __LINE__);
      }
    }
  }
  return 0;
}

// Encodes keys as the stash's key block (kIsStashSize bytes, zero filled).
void encodeKeyBlock(const std::vector<KeyDef>& keys, uint8_t* stash) {
  std::memset(stash, 0, kIsStashSize);
  int w = 0;
  auto put = [&](int16_t v) { lioPut16(stash + 2 * w++, v); };
  put(static_cast<int16_t>(keys.size()));
  for (const KeyDef& k : keys) {
    put(static_cast<int16_t>(k.type & ~kIsContinuation));
    for (int16_t v : k.parts) put(v);
    put(kIsEndWord);
  }
  put(kIsEndWord);
}

// Decodes the stash's key block (untrusted bytes): 345 for a key count
// outside 1 .. 10, 344 for a part outside its limits or a block without its
// end words.
int16_t decodeKeyBlock(const uint8_t* stash, int32_t recordBytes, std::vector<KeyDef>& keys,
                       int16_t function) {
  keys.clear();
  int w = 0;
  auto get = [&](int16_t& v) {
    if (w >= kStashWords) return false;
    v = lioGet16(stash + 2 * w++);
    return true;
  };
  int16_t count = 0;
  get(count);
  if (count < 1 || count > kIsMaxIndexes) {
    return errSet(kMod, function, kErrIsBadIndexCount, __LINE__);
  }
  for (int i = 0; i < count; ++i) {
    KeyDef k;
    if (!get(k.type)) return errSet(kMod, function, kErrIsBadKeyDef, __LINE__);
    for (;;) {
      int16_t offset = 0, length = 0;
      if (!get(offset)) return errSet(kMod, function, kErrIsBadKeyDef, __LINE__);
      if (offset == kIsEndWord) break;
      if (!get(length)) return errSet(kMod, function, kErrIsBadKeyDef, __LINE__);
      k.parts.push_back(offset);
      k.parts.push_back(length);
    }
    if (k.parts.empty()) return errSet(kMod, function, kErrIsBadKeyDef, __LINE__);
    keys.push_back(std::move(k));
  }
  int16_t closing = 0;
  if (!get(closing) || closing != kIsEndWord) {
    return errSet(kMod, function, kErrIsBadKeyDef, __LINE__);
  }
  if (checkKeys(keys, recordBytes, function) < 0) return -1;
  return count;
}

// Builds the handle's in-memory key block (pairs per key, each list ending
// with -1). Returns 0, or 6.
int16_t setKeyParts(IsamFd* h, const std::vector<KeyDef>& keys, int16_t function) {
  size_t words = 0;
  for (const KeyDef& k : keys) words += k.parts.size() + 1;
  auto* parts = static_cast<int16_t*>(std::malloc(words * sizeof(int16_t)));
  if (parts == nullptr) return errSet(kMod, function, kErrNoMemory, __LINE__);
  size_t w = 0;
  for (size_t i = 0; i < keys.size(); ++i) {
    h->keyStart[i] = static_cast<int16_t>(w);
    for (int16_t v : keys[i].parts) parts[w++] = v;
    parts[w++] = kIsEndWord;
  }
  std::free(h->keyParts);
  h->keyParts = parts;
  h->keyCount = static_cast<int16_t>(keys.size());
  return 0;
}

// Reads the key block from the data file's stash.
int16_t readKeyBlock(IsamFd* h, std::vector<KeyDef>& keys, int16_t function) {
  std::vector<uint8_t> stash;
  if (h->vlFile != nullptr) {
    stash.assign(kIsStashSize, 0);
    if (vlRStash(h->vlFile, stash.data(), kIsStashSize) < 0) {
      return errSet(kMod, function, 0, __LINE__);
    }
  } else {
    int16_t size = lioRStash(h->dataFile, nullptr);
    if (size < 0) return errSet(kMod, function, 0, __LINE__);
    stash.assign(std::max<size_t>(static_cast<size_t>(size), kIsStashSize), 0);
    if (size > 0 && lioRStash(h->dataFile, stash.data()) < 0) {
      return errSet(kMod, function, 0, __LINE__);
    }
  }
  return decodeKeyBlock(stash.data(), h->recordLength - 4, keys, function);
}

// Writes keys into the data file's stash (its other bytes are kept).
int16_t writeKeyBlock(IsamFd* h, const std::vector<KeyDef>& keys, int16_t function) {
  std::vector<uint8_t> stash(kIsStashSize, 0);
  encodeKeyBlock(keys, stash.data());
  if (h->vlFile != nullptr) {
    if (vlWStash(h->vlFile, stash.data(), kIsStashSize) != kIsStashSize) {
      return errSet(kMod, function, 0, __LINE__);
    }
    return 0;
  }
  int16_t size = lioRStash(h->dataFile, nullptr);
  if (size < kIsStashSize) return errSet(kMod, function, kErrInternal, __LINE__);
  std::vector<uint8_t> whole(static_cast<size_t>(size), 0);
  if (lioRStash(h->dataFile, whole.data()) < 0) return errSet(kMod, function, 0, __LINE__);
  std::memcpy(whole.data(), stash.data(), kIsStashSize);
  if (lioWStash(h->dataFile, whole.data()) != size) return errSet(kMod, function, 0, __LINE__);
  return 0;
}

// Checks that index i's B-tree has the shape its key needs and notes it.
int16_t noteIndex(IsamFd* h, int i, int16_t function) {
  LioFd* d = h->index[i];
  int16_t dup = lioDup(d);
  if (dup < 0) return errSet(kMod, function, 0, __LINE__);
  int total = 0;
  for (const int16_t* p = h->keyParts + h->keyStart[i]; *p != kIsEndWord; p += 2) total += p[1];
  int expected = total + (dup != 0 ? 4 : 0);
  if (d->cmpLen != expected || d->keyOffset != (dup != 0 ? 4 : 0)) {
    return errSet(kMod, function, kErrInternal, __LINE__);
  }
  h->duplicates[i] = dup != 0;
  h->keyLength[i] = static_cast<int16_t>(expected);
  return 0;
}

// The order in which keys are inserted: unique indexes, then those with
// duplicates, the current index last (its B-tree ends on the record).
int insertionOrder(const IsamFd* h, int* order) {
  int n = 0;
  for (int pass = 0; pass < 2; ++pass) {
    for (int i = 0; i < h->keyCount; ++i) {
      if (i == h->currentIndex) continue;
      if (h->duplicates[i] == (pass == 1)) order[n++] = i;
    }
  }
  order[n++] = h->currentIndex;
  return n;
}

// ---------------------------------------------------------------------------
// Data file access.

int32_t dataHighest(const IsamFd* h) {
  if (h->vlFile != nullptr) return h->vlFile->header.mapEntries;
  const uint8_t* hd = h->dataFile->header;
  return lioGet32(hd + lioHdr::kLive) + lioGet32(hd + lioHdr::kFreed);
}

int32_t nextSerial(IsamFd* h) {
  if (h->vlFile != nullptr) return ++h->vlFile->header.lastSerial;
  uint8_t* field = h->dataFile->header + lioHdr::kSerial;
  int32_t serial = lioGet32(field) + 1;
  lioPut32(field, serial);
  return serial;
}

void clearCurrent(IsamFd* h) {
  h->currentRecord = 0;
  h->recordState = 0;
  h->positionStatus = kIsSameKey;
  if (h->recordImage != nullptr) std::memset(imageOf(h), 0, static_cast<size_t>(h->recordLength));
}

// Copies a record (serial in front) into the record image.
void setImage(IsamFd* h, const uint8_t* rec, int32_t avail) {
  int32_t n = std::min<int32_t>(avail, h->recordLength);
  std::memmove(imageOf(h), rec, static_cast<size_t>(n));
  if (n < h->recordLength) std::memset(imageOf(h) + n, 0, static_cast<size_t>(h->recordLength - n));
}

// Reads record number into rec (cap bytes, serial included) without making it
// current. Returns the bytes read (serial included), 0 when the number holds
// no record (vFile), or -1 (437 a record longer than cap).
int32_t readRecord(IsamFd* h, int32_t number, uint8_t* rec, int32_t cap, int16_t function) {
  if (h->vlFile != nullptr) {
    int32_t n = vlRead(h->vlFile, number, rec, cap);
    if (n < 0) return errSet(kMod, function, 0, __LINE__);
    if (n == cap) {
      int32_t stored = vlRead(h->vlFile, number, nullptr, 0);
      if (stored < 0) return errSet(kMod, function, 0, __LINE__);
      if (stored - 2 > cap) return errSet(kMod, function, kErrVlTooLong, __LINE__);
    }
    if (n > 0 && n < 4) return errSet(kMod, function, kErrInternal, __LINE__);
    return n;
  }
  if (cap < h->recordLength) return errSet(kMod, function, kErrVlTooLong, __LINE__);
  int16_t n = lioRead(h->dataFile, number, rec);
  if (n < 0) return errSet(kMod, function, 0, __LINE__);
  return n;
}

// Unlocks a record that a read in mode 0x10 locked.
void unlockRecord(IsamFd* h, int32_t number) {
  if ((dataMode(h) & kIsLockRecords) == 0) return;
  if (h->vlFile != nullptr) {
    vlUnLock(h->vlFile, number);
  } else {
    lioUnLock(h->dataFile, number);
  }
}

// Frees a record number handed out for an add that did not complete.
void freeRecord(IsamFd* h, int32_t number) {
  if (h->vlFile != nullptr) {
    vlFree(h->vlFile, number);
  } else {
    lioFree(h->dataFile, number);
  }
}

// ---------------------------------------------------------------------------
// Key maintenance.

// Replaces oldKey by newKey for record in index idx (oldKey null: inserts).
// Returns 0, kDuplicateResult (357) or -1.
int16_t keyInsert(IsamFd* h, int idx, int32_t record, const uint8_t* oldKey, const uint8_t* newKey) {
  LioFd* d = h->index[idx];
  if (oldKey != nullptr && std::memcmp(oldKey, newKey, static_cast<size_t>(h->keyLength[idx])) == 0) {
    return 0;
  }
  int32_t target = record;
  if (oldKey != nullptr) {
    int32_t found = lioSearch(d, oldKey);
    if (found <= 0) return errSet(kMod, kFnKeyInsert, kErrIsKeyNotFound, __LINE__);
    if (lioDelete(d, oldKey) < 0) return errSet(kMod, kFnKeyInsert, 0, __LINE__);
    target = found;
  }
  int32_t r = lioInsert(d, newKey, target);
  if (r == target) return 0;
  bool failed = r < 0;
  if (oldKey != nullptr && lioInsert(d, oldKey, target) != target) {
    return errSet(kMod, kFnKeyInsert, kErrIsKeyInsert, __LINE__);
  }
  if (failed) return errSet(kMod, kFnKeyInsert, 0, __LINE__);
  errSet(kMod, kFnKeyInsert, kErrIsDuplicate, __LINE__);
  return kDuplicateResult;
}

// Puts the keys of newRec into every index for record, replacing those of
// oldRec (null when adding). On a duplicate every index already changed is
// put back. Returns 0, kDuplicateResult or -1.
int16_t insertAll(IsamFd* h, int32_t record, const uint8_t* oldRec, int32_t oldAvail,
                  const uint8_t* newRec, int32_t newAvail) {
  int order[kIsMaxIndexes];
  int n = insertionOrder(h, order);
  uint8_t oldKeys[kIsMaxIndexes][kKeyBufferBytes];
  uint8_t newKeys[kIsMaxIndexes][kKeyBufferBytes];
  int16_t took = isamLockUp(h, kIsLockIndex);
  if (took < 0) return errSet(kMod, kFnInsertAll, kErrFileLock, __LINE__);
  for (int done = 0; done < n; ++done) {
    int idx = order[done];
    buildKey(h, idx, newRec, newAvail, newKeys[done]);
    if (oldRec != nullptr) buildKey(h, idx, oldRec, oldAvail, oldKeys[done]);
    int16_t r = keyInsert(h, idx, record, oldRec != nullptr ? oldKeys[done] : nullptr, newKeys[done]);
    if (r == 0) continue;
    if (r != kDuplicateResult) {
      isamUnLock(h, took);
      return errSet(kMod, kFnInsertAll, 0, __LINE__);
    }
    bool undoFailed = false;
    for (int j = done - 1; j >= 0; --j) {
      int k = order[j];
      if (oldRec == nullptr) {
        if (lioDelete(h->index[k], newKeys[j]) != record) undoFailed = true;
      } else if (keyInsert(h, k, record, newKeys[j], oldKeys[j]) != 0) {
        undoFailed = true;
      }
    }
    if (isamUnLock(h, took) < 0) errSet(kMod, kFnInsertAll, kErrUnlock, __LINE__);
    if (undoFailed) return errSet(kMod, kFnInsertAll, 0, __LINE__);
    errSet(kMod, kFnInsertAll, kErrIsDuplicate, __LINE__);
    return kDuplicateResult;
  }
  if (isamUnLock(h, took) < 0) errSet(kMod, kFnInsertAll, kErrUnlock, __LINE__);
  return 0;
}

// ---------------------------------------------------------------------------
// Creating the index file.

int16_t bt3InxCreate(const char* base, const int16_t* keyList, uint8_t* stash, int16_t recordLength) {
  std::vector<KeyDef> keys;
  if (keyDefine(keyList, keys) < 0) return errSet(kMod, kFnBt3InxCreate, 0, __LINE__);
  if (checkKeys(keys, recordLength, kFnBt3InxCreate) < 0) return -1;
  encodeKeyBlock(keys, stash);
  std::string name = setFileName(base, ".nx");
  LioFd* nx = nullptr;
  for (size_t i = 0; i < keys.size(); ++i) {
    bool dup = (keys[i].type & kIsDuplicates) != 0;
    auto keyLength = static_cast<int16_t>(keys[i].total() + (dup ? 4 : 0));
    auto flags = static_cast<int16_t>(dup ? keys[i].type + 0x10 : keys[i].type);
    if (i == 0) {
      if (lioCreat(name.c_str(), keyLength, flags, 0, kIsMaxIndexes) < 0) {
        return errSet(kMod, kFnBt3InxCreate, 0, __LINE__);
      }
      nx = lioOpen(name.c_str(), kIndexFileMode);
      if (nx == nullptr) return errSet(kMod, kFnBt3InxCreate, 0, __LINE__);
      continue;
    }
    lioSetOrder(orderFor(keyLength, flags));
    if (lioInxCreat(nx, keyLength, flags) < 0) {
      lioClose(nx);
      return errSet(kMod, kFnBt3InxCreate, 0, __LINE__);
    }
  }
  if (lioClose(nx) < 0) return errSet(kMod, kFnBt3InxCreate, 0, __LINE__);
  return 0;
}

// Closes whatever a handle holds open and frees it (used by bt3Open's
// failure paths, with any header lock released first).
// Inside the open's transaction: whatever the closes write is dropped with
// it, so a refused or failed open leaves the files exactly as they were.
void discardHandle(IsamFd* h, int16_t took) {
  if (took > 0) isamRelease(h, took);
  if (h->tempIndex != nullptr) lioClose(h->tempIndex);
  if (h->index[0] != nullptr) lioClose(h->index[0]);
  if (h->vlFile != nullptr) vlClose(h->vlFile);
  if (h->dataFile != nullptr) lioClose(h->dataFile);
  if (h->recordImage != nullptr) bt3FreeBuff(h->recordImage);
  if (jnActive()) jnAbort();
  jnClose(h->journal, false);
  std::free(h->keyParts);
  std::free(h->name);
  std::free(h);
}

// Reads record number into buffer (or only its length) and makes it current.
int16_t dataRead(IsamFd* h, int32_t number, char* buffer, int16_t function) {
  if (number == 0) {
    errSet(kMod, function, storeError.code == kErrFileLock ? kErrFileLock : 0, __LINE__);
    return 0;
  }
  if (number < 0) return errSet(kMod, function, kErrLioBadRecord, __LINE__);
  int32_t length;
  if (buffer != nullptr) {
    IsamBuffNode* node = findBuffer(buffer);
    if (node == nullptr) return errSet(kMod, function, kErrIsBadBuffer, __LINE__);
    uint8_t* rec = recordOf(buffer);
    int32_t cap = node->capacity + 4;
    if (h->vlFile != nullptr) {
      int32_t n = readRecord(h, number, rec, cap, function);
      if (n < 0) return -1;
      if (n == 0) return errSet(kMod, function, kErrLioBadRecord, __LINE__);
      setImage(h, rec, cap);
      length = n - 4;
    } else {
      if (cap < h->recordLength) return errSet(kMod, function, kErrVlTooLong, __LINE__);
      if (lioRead(h->dataFile, number, imageOf(h)) < 0) return errSet(kMod, function, 0, __LINE__);
      std::memcpy(rec, imageOf(h), static_cast<size_t>(h->recordLength));
      length = h->recordLength - 4;
    }
    h->recordState = 2;
    node->serial = get32(rec);
  } else {
    if (h->vlFile != nullptr) {
      int32_t stored = vlRead(h->vlFile, number, nullptr, 0);
      if (stored < 0) return errSet(kMod, function, 0, __LINE__);
      if (stored < 6) return errSet(kMod, function, kErrLioBadRecord, __LINE__);
      length = stored - 6;
    } else {
      if (number > dataHighest(h)) return errSet(kMod, function, kErrLioBadRecord, __LINE__);
      length = h->recordLength - 4;
    }
    h->recordState = 0;
  }
  h->currentRecord = number;
  return static_cast<int16_t>(length);
}

// Makes the image hold the current record again (after a delete moved the
// current record without reading it). The record state is kept.
int16_t refreshImage(IsamFd* h, int16_t function) {
  if (h->recordState == 2 || h->currentRecord == 0) return 0;
  int16_t state = h->recordState;
  if (dataRead(h, h->currentRecord, h->recordImage, function) < 0) return -1;
  h->recordState = state;
  return 0;
}

// Positions index idx on the current record. Returns 0, or -1 (352 another
// record or none, a trace when the search failed).
int16_t positionOnCurrent(IsamFd* h, int idx, int16_t function) {
  uint8_t key[kKeyBufferBytes];
  buildImageKey(h, idx, key);
  int32_t found = lioSearch(h->index[idx], key);
  if (found == h->currentRecord) return 0;
  if (found < 0) return errSet(kMod, function, 0, __LINE__);
  return errSet(kMod, function, kErrIsKeysDiffer, __LINE__);
}

int16_t startOrEnd(IsamFd* h, char* buffer, bool first, int16_t function) {
  if (findBuffer(buffer) == nullptr) return errSet(kMod, function, kErrIsBadBuffer, __LINE__);
  int16_t took = isamLockRead(h);
  if (took < 0) return errSet(kMod, function, kErrFileLock, __LINE__);
  uint8_t key[kKeyBufferBytes];
  LioFd* d = h->index[h->currentIndex];
  int32_t record = first ? lioFirst(d, key) : lioLast(d, key);
  if (record < 0) {
    isamRelease(h, took);
    return errSet(kMod, function, 0, __LINE__);
  }
  if (record == 0) {
    clearCurrent(h);
    h->positionStatus = first ? kIsAtStart : kIsAtEnd;
    isamRelease(h, took);
    return 0;
  }
  int16_t length = dataRead(h, record, buffer, function);
  if (length < 0) {
    isamRelease(h, took);
    return errSet(kMod, function, 0, __LINE__);
  }
  h->positionStatus = first ? kIsAtStart : kIsAtEnd;
  if (isamRelease(h, took) < 0) return errSet(kMod, function, kErrFileUnlock, __LINE__);
  return length;
}

int16_t checkAddBuffer(IsamFd* h, char* buffer, int32_t length, int16_t function, IsamBuffNode** node) {
  *node = findBuffer(buffer);
  if (*node == nullptr) return errSet(kMod, function, kErrIsBadBuffer, __LINE__);
  if (length < 0 || length > (*node)->capacity) return errSet(kMod, function, kErrBadArgs, __LINE__);
  if ((dataMode(h) & kIsReadOnly) != 0) return errSet(kMod, function, kErrModePrecludes, __LINE__);
  return 0;
}

// While this process owns the set's index file no other process can open the
// set, so the data pair may keep its reads in memory even though its own
// owner field stays 0 after an exclusive open.
void noteSetHolder(IsamFd* h) {
  if (h->vlFile == nullptr || h->index[0] == nullptr) return;
  const LioFd* index = h->index[0];
  const bool held = (index->master->mode & kModeExclusive) != 0 &&
                    lioGet16(lioHeader0(index) + lioHdr::kOwner) == getProcId();
  vlSetHeldBySet(h->vlFile, held);
}

// The batch under way (bt3BatchBegin): at most one in a process, since the
// journal runs one transaction at a time.
IsamFd* gBatchSet = nullptr;
SetTxn* gBatch = nullptr;

// Ends the batch; unless it was finished, its writes are dropped and the
// handle's memory put back (~SetTxn).
void endBatch() {
  delete gBatch;
  gBatch = nullptr;
  gBatchSet = nullptr;
}

// Before a handle's first change: the root page of every tree (the open
// checked the first one). A tree that fails refuses the change with 142.
int16_t checkRootsOnce(IsamFd* h) {
  if (h->rootsChecked) return 0;
  for (int i = 1; i < h->keyCount; ++i)
    if (lioCheckRoot(h->index[i]) < 0) return -1;
  h->rootsChecked = true;
  return 0;
}

// Runs one changing operation of the set as a transaction (store/settxn.h):
// its writes are kept when it succeeded (a result above 0, or 0 when
// keepZero: for an add a result of 0 is a duplicate that stores nothing),
// else dropped, with the handle's memory put back. Inside a batch it is part
// of the batch's transaction; one that would be dropped drops the batch.
template <typename Body>
int16_t asOperation(IsamFd* h, int16_t function, bool keepZero, Body body, bool syncFiles = true) {
  if (checkRootsOnce(h) < 0) {
    if (gBatch != nullptr && h == gBatchSet) endBatch();
    return errSet(kMod, function, 0, __LINE__);
  }
  if (gBatch != nullptr) {
    if (h != gBatchSet) return errSet(kMod, function, kErrInternal, __LINE__);
    int16_t result = body();
    if (!(result > 0 || (result == 0 && keepZero))) endBatch();
    return result;
  }
  SetTxn txn(h);
  if (!txn.started()) return errSet(kMod, function, 0, __LINE__);
  int16_t result = body();
  int16_t out = txn.finish(result, result > 0 || (result == 0 && keepZero), syncFiles);
  if (out < 0 && result >= 0) errSet(kMod, function, 0, __LINE__);
  return out;
}

// A read that locks its record (mode 0x10) writes the lock table: it is a
// changing operation then (not synced: it changes only who holds what); any
// other read goes straight on.
template <typename Body>
int16_t asRead(IsamFd* h, int16_t function, Body body) {
  if ((dataMode(h) & kIsLockRecords) == 0) return body();
  return asOperation(h, function, true, body, false);
}

}  // namespace

// ===========================================================================
// Record buffers.

char* bt3GetBuff(IsamFd* h, int16_t length) {
  int32_t size = length;
  if (h != nullptr) {
    if (h->vlFile == nullptr) {
      size = h->recordLength;
    } else {
      if (size == 0) size = h->vlFile->header.maxSlot;
      size = std::max<int32_t>(size, h->recordLength);
    }
  } else if (size == 0) {
    errSet(kMod, kFnBt3GetBuff, kErrNoMemory, __LINE__);
    return nullptr;
  }
  if (size < 0) {
    errSet(kMod, kFnBt3GetBuff, kErrBadArgs, __LINE__);
    return nullptr;
  }
  auto* block = static_cast<char*>(std::calloc(static_cast<size_t>(size) + 8, 1));
  if (block == nullptr) return nullptr;
  char* buffer = block + 8;
  if (gFirstBuffer.buffer == nullptr) {
    gFirstBuffer = {buffer, 0, size, nullptr};
    return buffer;
  }
  auto* node = new (std::nothrow) IsamBuffNode{buffer, 0, size, nullptr};
  if (node == nullptr) {
    std::free(block);
    errSet(kMod, kFnBt3GetBuff, kErrNoMemory, __LINE__);
    return nullptr;
  }
  IsamBuffNode* last = &gFirstBuffer;
  while (last->next != nullptr) last = last->next;
  last->next = node;
  return buffer;
}

int16_t bt3FreeBuff(char* buffer) {
  IsamBuffNode* prev = nullptr;
  IsamBuffNode* node = &gFirstBuffer;
  while (node != nullptr && (buffer == nullptr || node->buffer != buffer)) {
    prev = node;
    node = node->next;
  }
  if (node == nullptr) return errSet(kMod, kFnBt3FreeBuff, kErrIsBadBuffer, __LINE__);
  if (node == &gFirstBuffer) {
    IsamBuffNode* second = gFirstBuffer.next;
    if (second != nullptr) {
      gFirstBuffer = *second;
      delete second;
    } else {
      gFirstBuffer = {nullptr, 0, 0, nullptr};
    }
  } else {
    prev->next = node->next;
    delete node;
  }
  std::free(buffer - 8);
  return 0;
}

IsamBuffNode* buffValidate(char* buffer, int16_t check) {
  IsamBuffNode* node = findBuffer(buffer);
  if (node == nullptr) {
    errSet(kMod, kFnBuffValidate, kErrIsBadBuffer, __LINE__);
    return nullptr;
  }
  int32_t serial = get32(recordOf(buffer));
  if (check != 0) {
    if (serial != node->serial) {
      errSet(kMod, kFnBuffValidate, kErrIsBufferSerial, __LINE__);
      return nullptr;
    }
  } else {
    node->serial = serial;
  }
  return node;
}

// ===========================================================================
// The set as a whole.

namespace {

// A new set is made whole under names of its own (base + ".new" and the
// process id), then moved to the set's names, the file that shows the set is
// there (".st", ".dt") last: a creation cut short by a kill or a failed write
// leaves no set, and what it left at the set's names is replaced by the next
// creation. A journal beside no set belongs to none and goes.
template <typename Make>
int16_t createSet(const char* base, int16_t function, std::initializer_list<const char*> extensions, Make make) {
  const std::string b(base);
  if (!existingSetFile(b, ".st").empty() || !existingSetFile(b, ".dt").empty()) {
    return errSet(kMod, function, kErrExists, __LINE__);
  }
  const std::string draft = b + ".new" + std::to_string(::getpid());
  const auto removeDraft = [&] {
    for (const char* ext : extensions) ::unlink((draft + ext).c_str());
  };
  removeDraft();
  if (make(draft.c_str()) < 0) {
    removeDraft();
    return errSet(kMod, function, 0, __LINE__);
  }
  ::unlink((b + ".jn").c_str());
  for (const char* ext : extensions) {
    if (!ioPlaceFile((draft + ext).c_str(), setFileName(b, ext).c_str())) {
      removeDraft();
      return errSet(kMod, function, kErrCreat, __LINE__);
    }
  }
  return 0;
}

int16_t createFixedSet(const char* base, int16_t recordLength, const int16_t* keyList) {
  auto* stash = static_cast<uint8_t*>(std::calloc(kIsStashSize, 1));
  if (stash == nullptr) return errSet(kMod, kFnBt3Creat, kErrNoMemory, __LINE__);
  int16_t result = -1;
  std::string name = setFileName(base, ".dt");
  LioFd* dt = nullptr;
  if (bt3InxCreate(base, keyList, stash, recordLength) < 0) {
    errSet(kMod, kFnBt3Creat, 0, __LINE__);
  } else if (lioCreat(name.c_str(), static_cast<int16_t>(recordLength + 4), kLioDataType,
                      kIsStashSize, 0) < 0 ||
             (dt = lioOpen(name.c_str(), kIndexFileMode)) == nullptr) {
    errSet(kMod, kFnBt3Creat, 0, __LINE__);
  } else if (lioWStash(dt, stash) != kIsStashSize) {
    lioClose(dt);
    errSet(kMod, kFnBt3Creat, 0, __LINE__);
  } else if (lioClose(dt) < 0) {
    errSet(kMod, kFnBt3Creat, 0, __LINE__);
  } else {
    result = 0;
  }
  std::free(stash);
  return result;
}

int16_t createVlSet(const char* base, const int16_t* keyList, int16_t minLength, int16_t maxLength,
                    int16_t granule) {
  auto* stash = static_cast<uint8_t*>(std::calloc(kIsStashSize, 1));
  if (stash == nullptr) return errSet(kMod, kFnBt3VlCreate, kErrNoMemory, __LINE__);
  int16_t result = -1;
  VlFd* vl = nullptr;
  if (bt3InxCreate(base, keyList, stash, minLength) < 0 ||
      vlCreat(base, minLength, static_cast<int32_t>(maxLength) + 4, granule, kIsStashSize) < 0 ||
      (vl = vlOpen(base, 1)) == nullptr) {
    errSet(kMod, kFnBt3VlCreate, 0, __LINE__);
  } else if (vlWStash(vl, stash, kIsStashSize) != kIsStashSize) {
    vlClose(vl);
    errSet(kMod, kFnBt3VlCreate, 0, __LINE__);
  } else if (vlClose(vl) < 0) {
    errSet(kMod, kFnBt3VlCreate, 0, __LINE__);
  } else {
    result = 0;
  }
  std::free(stash);
  return result;
}

}  // namespace

int16_t bt3Creat(const char* base, int16_t recordLength, const int16_t* keyList) {
  if (isamInit() < 0) return errSet(kMod, kFnBt3Creat, kErrNoMemory, __LINE__);
  if (recordLength < 1 || recordLength > INT16_MAX - 4) {
    return errSet(kMod, kFnBt3Creat, kErrBadArgs, __LINE__);
  }
  if (base == nullptr) return errSet(kMod, kFnBt3Creat, kErrBadArgs, __LINE__);
  return createSet(base, kFnBt3Creat, {".nx", ".dt"},
                   [&](const char* draft) { return createFixedSet(draft, recordLength, keyList); });
}

int16_t bt3VlCreate(const char* base, const int16_t* keyList, int16_t minLength, int16_t maxLength,
                    int16_t granule) {
  if (isamInit() < 0) return errSet(kMod, kFnBt3VlCreate, kErrNoMemory, __LINE__);
  if (base == nullptr) return errSet(kMod, kFnBt3VlCreate, kErrBadArgs, __LINE__);
  return createSet(base, kFnBt3VlCreate, {".nx", ".mp", ".st"}, [&](const char* draft) {
    return createVlSet(draft, keyList, minLength, maxLength, granule);
  });
}

// What an open checks before anything of the set is written, cheaply (the
// headers against each other and the files' lengths, the root page of the
// first tree, which a lookup reads anyway): a set that fails is refused with
// the cause (22, 142, 435), so a damaged set is never written into. The root
// pages of the other trees are checked before the handle's first change
// (checkRootsOnce). The whole check reads every byte (store/setcheck.h).
static int16_t checkIndexesAtOpen(IsamFd* h) {
  for (LioFd* file : {h->index[0], h->tempIndex})
    if (file != nullptr && lioCheckFile(file) < 0) return -1;
  return lioCheckRoot(h->index[0]);
}

IsamFd* bt3Open(const char* base, uint16_t mode) {
  if (isamInit() < 0) {
    errSet(kMod, kFnBt3Open, kErrNoMemory, __LINE__);
    return nullptr;
  }
  // An operation of a process that died in it is undone before anything
  // of the set is read.
  if (jnRecover(base) < 0) {
    errSet(kMod, kFnBt3Open, 0, __LINE__);
    return nullptr;
  }
  auto* h = static_cast<IsamFd*>(std::calloc(1, sizeof(IsamFd)));
  if (h != nullptr) h->journal = jnOpen(base);
  if (h == nullptr || h->journal == nullptr) {
    std::free(h);
    errSet(kMod, kFnBt3Open, kErrNoMemory, __LINE__);
    return nullptr;
  }
  // The open's own writes (open counts, owners) reach the files together.
  if (jnBegin(h->journal) < 0) {
    discardHandle(h, 0);
    errSet(kMod, kFnBt3Open, 0, __LINE__);
    return nullptr;
  }
  std::string b(base);
  const std::string fixedFile = existingSetFile(b, ".dt");
  if (!fixedFile.empty()) {
    h->dataFile = lioOpen(fixedFile.c_str(), mode);
    if (h->dataFile == nullptr) {
      discardHandle(h, 0);
      errSet(kMod, kFnBt3Open, 0, __LINE__);
      return nullptr;
    }
    // A file that was not closed cleanly came up read-only: refuse it.
    if ((h->dataFile->mode & kIsReadOnly) != 0 &&
        lioGet16(lioHeader0(h->dataFile) + lioHdr::kState) != kStateClean) {
      discardHandle(h, 0);
      errSet(kMod, kFnBt3Open, kErrLioCorrupt, __LINE__);
      return nullptr;
    }
    h->recordLength = lioGet16(h->dataFile->header + lioHdr::kSlotSize);
    jnKnowFile(h->journal, h->dataFile->fd, ".dt");
  } else if (!existingSetFile(b, ".st").empty()) {
    h->vlFile = vlOpen(base, mode);
    if (h->vlFile == nullptr) {
      discardHandle(h, 0);
      errSet(kMod, kFnBt3Open, 0, __LINE__);
      return nullptr;
    }
    h->recordLength = static_cast<int16_t>(std::min<int32_t>(h->vlFile->header.minSlot + 4, INT16_MAX));
    jnKnowFile(h->journal, h->vlFile->mapFd, ".mp");
    jnKnowFile(h->journal, h->vlFile->storeFd, ".st");
  } else {
    discardHandle(h, 0);
    errSet(kMod, kFnBt3Open, kErrNoFile, __LINE__);
    return nullptr;
  }
  if (h->recordLength <= 4) {
    discardHandle(h, 0);
    errSet(kMod, kFnBt3Open, kErrInternal, __LINE__);
    return nullptr;
  }
  int16_t took = isamLockUp(h, kIsLockData);
  if (took < 0) {
    discardHandle(h, 0);
    errSet(kMod, kFnBt3Open, kErrFileLock, __LINE__);
    return nullptr;
  }
  // The map and store against their lengths before the key block is read from the store.
  if (h->vlFile != nullptr && vlCheckFiles(h->vlFile) < 0) {
    discardHandle(h, took);
    errSet(kMod, kFnBt3Open, 0, __LINE__);
    return nullptr;
  }
  std::vector<KeyDef> keys;
  if (readKeyBlock(h, keys, kFnBt3Open) < 0 || setKeyParts(h, keys, kFnBt3Open) < 0) {
    discardHandle(h, took);
    errSet(kMod, kFnBt3Open, 0, __LINE__);
    return nullptr;
  }
  // Index files: the B-trees of ".nx", then those of ".nx$".
  h->index[0] = lioOpen(setFileName(b, ".nx").c_str(), indexModeOf(mode));
  if (h->index[0] == nullptr) {
    discardHandle(h, took);
    errSet(kMod, kFnBt3Open, 0, __LINE__);
    return nullptr;
  }
  jnKnowFile(h->journal, h->index[0]->fd, ".nx");
  int32_t nxTrees = lioGet32(lioHeader0(h->index[0]) + lioHdr::kFiles);
  h->nxCount = static_cast<int16_t>(std::clamp<int32_t>(nxTrees, 0, h->keyCount));
  for (int i = 1; i < h->nxCount; ++i) h->index[i] = h->index[0] + i;
  if (h->nxCount < h->keyCount) {
    h->tempIndex = lioOpen(setFileName(b, ".nx$").c_str(), indexModeOf(mode));
    if (h->tempIndex == nullptr) {
      discardHandle(h, took);
      errSet(kMod, kFnBt3Open, 0, __LINE__);
      return nullptr;
    }
    jnKnowFile(h->journal, h->tempIndex->fd, ".nx$");
    int32_t tempTrees = lioGet32(lioHeader0(h->tempIndex) + lioHdr::kFiles);
    if (tempTrees < h->keyCount - h->nxCount) {
      discardHandle(h, took);
      errSet(kMod, kFnBt3Open, kErrInternal, __LINE__);
      return nullptr;
    }
    for (int i = h->nxCount; i < h->keyCount; ++i) h->index[i] = h->tempIndex + (i - h->nxCount);
  }
  for (int i = 0; i < h->keyCount; ++i) {
    if (noteIndex(h, i, kFnBt3Open) < 0) {
      discardHandle(h, took);
      errSet(kMod, kFnBt3Open, 0, __LINE__);
      return nullptr;
    }
  }
  int32_t records = h->vlFile != nullptr ? vlSize(h->vlFile) : lioSize(h->dataFile);
  if (records < 0) {
    discardHandle(h, took);
    errSet(kMod, kFnBt3Open, 0, __LINE__);
    return nullptr;
  }
  for (int i = 0; i < h->keyCount; ++i) {
    int32_t keys_in_index = lioSize(h->index[i]);
    if (keys_in_index != records) {
      discardHandle(h, took);
      errSet(kMod, kFnBt3Open, keys_in_index < 0 ? 0 : kErrIsCountMismatch, __LINE__);
      return nullptr;
    }
  }
  if (checkIndexesAtOpen(h) < 0) {
    discardHandle(h, took);
    errSet(kMod, kFnBt3Open, 0, __LINE__);
    return nullptr;
  }
  if (isamUnLock(h, took) < 0) {
    discardHandle(h, 0);
    errSet(kMod, kFnBt3Open, kErrFileLock, __LINE__);
    return nullptr;
  }
  h->name = static_cast<char*>(std::malloc(b.size() + 1));
  h->recordImage = bt3GetBuff(h, 0);
  if (h->name == nullptr || h->recordImage == nullptr) {
    discardHandle(h, 0);
    errSet(kMod, kFnBt3Open, kErrNoMemory, __LINE__);
    return nullptr;
  }
  std::memcpy(h->name, b.c_str(), b.size() + 1);
  if (jnCommit(false) < 0) {
    // Nothing of the open reached the files: close them as they are.
    jnBegin(h->journal);
    discardHandle(h, 0);
    errSet(kMod, kFnBt3Open, 0, __LINE__);
    return nullptr;
  }
  h->currentIndex = 0;
  clearCurrent(h);
  noteSetHolder(h);
  return h;
}

// An index file opened without writing its pages through keeps changed pages
// back until it is flushed.
static bool keepsPagesBack(const IsamFd* h) {
  constexpr uint16_t kWritten = kModeWriteThrough | kModeSyncHeader | kModeShared | kModeReadOnly;
  for (const LioFd* d : {h->index[0], h->tempIndex})
    if (d != nullptr && (d->master->mode & kWritten) == 0) return true;
  return false;
}

int16_t bt3Close(IsamFd* h) {
  if (h == nullptr) return errSet(kMod, kFnBt3Close, kErrBadArgs, __LINE__);
  if (h == gBatchSet) endBatch();
  int16_t result = 0;
  // Pages kept back go to disk in a transaction of their own, so that the
  // close writes only who holds the set: its header writes reach the files
  // together, without the journal's file (see jnCommit). The journal stays,
  // empty, for the next open: making it anew at every open costs more than
  // the lookup itself.
  if (keepsPagesBack(h) && bt3Sync(h) < 0) result = errSet(kMod, kFnBt3Close, 0, __LINE__);
  bool inTxn = jnBegin(h->journal) == 0;
  if (!inTxn) result = errSet(kMod, kFnBt3Close, 0, __LINE__);
  if (h->vlFile != nullptr ? vlClose(h->vlFile) < 0 : lioClose(h->dataFile) < 0) {
    result = errSet(kMod, kFnBt3Close, 0, __LINE__);
  }
  if (h->tempIndex != nullptr && lioClose(h->tempIndex) < 0) {
    result = errSet(kMod, kFnBt3Close, 0, __LINE__);
  }
  if (lioClose(h->index[0]) < 0) result = errSet(kMod, kFnBt3Close, 0, __LINE__);
  if (bt3FreeBuff(h->recordImage) < 0) result = errSet(kMod, kFnBt3Close, 0, __LINE__);
  if (inTxn && jnCommit(false) < 0) result = errSet(kMod, kFnBt3Close, 0, __LINE__);
  jnClose(h->journal, false);
  std::free(h->name);
  std::free(h->keyParts);
  std::free(h);
  return result;
}

int16_t bt3BatchBegin(IsamFd* h) {
  if (h == nullptr) return errSet(kMod, kFnBt3Sync, kErrBadArgs, __LINE__);
  if (gBatch != nullptr || jnActive()) return errSet(kMod, kFnBt3Sync, kErrInternal, __LINE__);
  gBatch = new (std::nothrow) SetTxn(h);
  if (gBatch == nullptr) return errSet(kMod, kFnBt3Sync, kErrNoMemory, __LINE__);
  gBatchSet = h;
  if (!gBatch->started()) {
    endBatch();
    return errSet(kMod, kFnBt3Sync, 0, __LINE__);
  }
  return 0;
}

int16_t bt3BatchCommit(IsamFd* h) {
  if (h == nullptr || h != gBatchSet) return errSet(kMod, kFnBt3Sync, kErrInternal, __LINE__);
  const int16_t result = gBatch->finish(0, true);
  endBatch();
  return result < 0 ? errSet(kMod, kFnBt3Sync, 0, __LINE__) : 0;
}

void bt3BatchDrop(IsamFd* h) {
  if (h != nullptr && h == gBatchSet) endBatch();
}

bool bt3InBatch(const IsamFd* h) { return h != nullptr && h == gBatchSet; }

static int16_t syncSet(IsamFd* h);

int16_t bt3Sync(IsamFd* h) {
  return asOperation(h, kFnBt3Sync, true, [&] { return syncSet(h); });
}

static int16_t syncSet(IsamFd* h) {
  int16_t result = 0;
  if (h->vlFile != nullptr ? vlFlush(h->vlFile) < 0 : lioFlush(h->dataFile) < 0) {
    result = errSet(kMod, kFnBt3Sync, 0, __LINE__);
  }
  if (lioFlush(h->index[0]) < 0) result = errSet(kMod, kFnBt3Sync, 0, __LINE__);
  if (h->tempIndex != nullptr && lioFlush(h->tempIndex) < 0) {
    result = errSet(kMod, kFnBt3Sync, 0, __LINE__);
  }
  return result;
}

static int32_t setMode(IsamFd* h, uint16_t mode);

int32_t bt3SetMode(IsamFd* h, uint16_t mode) {
  int32_t result = 0;
  int16_t done = asOperation(h, kFnBt3SetMode, true, [&] {
    result = setMode(h, mode);
    return static_cast<int16_t>(result < 0 ? -1 : 1);
  });
  return done < 0 ? -1 : result;
}

static int32_t setMode(IsamFd* h, uint16_t mode) {
  int16_t took = isamLockUp(h, kIsLockData);
  if (took < 0) return errSet(kMod, kFnBt3SetMode, kErrFileLock, __LINE__);
  constexpr uint16_t kBoth = kIsWriteThrough | kIsExclusive | kIsShared;
  int32_t result = mode;
  if ((mode & (kIsReadWrite | kIsReadOnly | kIsLockRecords | kBoth)) != 0) {
    int32_t r = h->vlFile != nullptr ? vlSetMode(h->vlFile, mode) : lioSetMode(h->dataFile, mode);
    if (r < 0) result = errSet(kMod, kFnBt3SetMode, 0, __LINE__);
  }
  if (result >= 0 && (mode & (0x0004 | kBoth)) != 0) {
    uint16_t indexMode = indexModeOf(mode);
    if (lioSetMode(h->index[0], indexMode) < 0) result = errSet(kMod, kFnBt3SetMode, 0, __LINE__);
    if (h->tempIndex != nullptr && lioSetMode(h->tempIndex, indexMode) < 0) {
      result = errSet(kMod, kFnBt3SetMode, 0, __LINE__);
    }
  }
  if (result >= 0 && (dataMode(h) & kIsReadOnly) == 0) {
    std::vector<KeyDef> keys;
    if (readKeyBlock(h, keys, kFnBt3SetMode) < 0 || static_cast<int>(keys.size()) != h->keyCount ||
        setKeyParts(h, keys, kFnBt3SetMode) < 0) {
      result = errSet(kMod, kFnBt3SetMode, 0, __LINE__);
    }
    h->currentIndex = 0;
    clearCurrent(h);
  }
  noteSetHolder(h);
  if (isamUnLock(h, took) < 0) return errSet(kMod, kFnBt3SetMode, kErrFileLock, __LINE__);
  return result;
}

int16_t bt3SetCache(IsamFd* h, int16_t index, int16_t kind, int16_t slots) {
  if (h == nullptr) {
    if (lioSetCache(nullptr, kind, slots) < 0) return errSet(kMod, kFnBt3SetCache, 0, __LINE__);
    return 0;
  }
  if ((dataMode(h) & kIsShared) != 0) return errSet(kMod, kFnBt3SetCache, kErrModePrecludes, __LINE__);
  if (index != -1 && (index < 0 || index >= h->keyCount)) {
    return errSet(kMod, kFnBt3SetCache, kErrIsBadIndex, __LINE__);
  }
  for (int i = 0; i < h->keyCount; ++i) {
    if (index != -1 && i != index) continue;
    if (lioSetCache(h->index[i], kind, slots) < 0) return errSet(kMod, kFnBt3SetCache, 0, __LINE__);
  }
  return 0;
}

int32_t bt3Count(IsamFd* h) {
  int32_t n = h->vlFile != nullptr ? vlSize(h->vlFile) : lioSize(h->dataFile);
  return n < 0 ? -1 : n;
}

int16_t bt3Unlink(const char* base) {
  for (const char* ext : {".dt", ".nx", ".nx$", ".mp", ".st", ".jn"}) {
    ::unlink(setFileName(base, ext).c_str());
  }
  return 0;
}

int16_t bt3Kind(const char* base) {
  std::string b(base);
  if (!existingSetFile(b, ".dt").empty()) return kIsKindFixed;
  if (!existingSetFile(b, ".mp").empty()) return kIsKindVariable;
  return kIsKindNone;
}

LioCmpFunc bt3SetCompare(LioCmpFunc cmp) { return lioSetCmpFunc(cmp); }

const char* bt3ErrText() { return errFormat(); }

// ===========================================================================
// Records.

int16_t bt3DataRead(IsamFd* h, int32_t number, char* buffer) {
  return dataRead(h, number, buffer, kFnBt3DataRead);
}

static int16_t findRelative(IsamFd* h, char* buffer, int16_t mode) {
  clearCurrent(h);
  IsamBuffNode* node = findBuffer(buffer);
  if (node == nullptr) return errSet(kMod, kFnBt3FindRel, kErrIsBadBuffer, __LINE__);
  int idx = h->currentIndex;
  LioFd* d = h->index[idx];
  uint8_t* rec = recordOf(buffer);
  put32(rec, (mode & ~kIsFindNoRead) == kIsFindGreater ? INT32_MAX : 0);
  uint8_t key[kKeyBufferBytes];
  int keyLength = buildKey(h, idx, rec, node->capacity + 4, key);
  bool noRead = (mode & kIsFindNoRead) != 0;
  mode = static_cast<int16_t>(mode & ~kIsFindNoRead);
  if (mode == kIsFindComplement) {
    for (int i = 0; i < keyLength; ++i) key[i] = static_cast<uint8_t>(~key[i]);
  }
  int16_t took = isamLockRead(h);
  if (took < 0) return errSet(kMod, kFnBt3Find, kErrFileLock, __LINE__);
  uint8_t found[kKeyBufferBytes];
  int32_t record = lioSrPrtl(d, key, found, mode == kIsFindGreater ? 1 : 0);
  if (record < 0) {
    isamRelease(h, took);
    return errSet(kMod, kFnBt3Find, 0, __LINE__);
  }
  if (record > 0) {
    if (mode < kIsFindLess || mode > kIsFindPosition) {
      isamRelease(h, took);
      return errSet(kMod, kFnBt3FindRel, kErrBadArgs, __LINE__);
    }
    int c = compareKeys(h, idx, found, key);
    int32_t step = 0;
    switch (mode) {
      case kIsFindLess:
      case kIsFindLessEqual:
        if (mode == kIsFindLess ? c < 0 : c <= 0) break;
        step = lioPrev(d, found);
        if (step < 0) {
          isamRelease(h, took);
          return errSet(kMod, kFnBt3Find, 0, __LINE__);
        }
        record = step == record ? 0 : step;
        break;
      case kIsFindGreater:
        if (c > 0) break;
        if (c < 0) {
          record = 0;
          break;
        }
        step = lioNext(d, found);
        if (step < 0) {
          isamRelease(h, took);
          return errSet(kMod, kFnBt3Find, 0, __LINE__);
        }
        record = step == record ? 0 : step;
        break;
      case kIsFindGreaterEqual:
        if (c < 0) record = 0;
        break;
      case kIsFindEqual:
        if (c != 0) record = 0;
        break;
      default:
        break;
    }
  }
  if (record == 0) {
    if (isamRelease(h, took) < 0) return errSet(kMod, kFnBt3Find, kErrFileUnlock, __LINE__);
    return 0;
  }
  h->positionStatus = kIsSameKey;
  int16_t length = dataRead(h, record, noRead ? nullptr : buffer, kFnBt3Find);
  if (length < 0) {
    isamRelease(h, took);
    return errSet(kMod, kFnBt3Find, 0, __LINE__);
  }
  if (isamRelease(h, took) < 0) return errSet(kMod, kFnBt3Find, kErrFileUnlock, __LINE__);
  return length;
}

int16_t bt3FindRel(IsamFd* h, char* buffer, int16_t mode) {
  return asRead(h, kFnBt3FindRel, [&] { return findRelative(h, buffer, mode); });
}

int16_t bt3Find(IsamFd* h, char* buffer) { return bt3FindRel(h, buffer, kIsFindEqual); }

int16_t bt3Start(IsamFd* h, char* buffer) {
  return asRead(h, kFnBt3Start, [&] { return startOrEnd(h, buffer, true, kFnBt3Start); });
}
int16_t bt3End(IsamFd* h, char* buffer) {
  return asRead(h, kFnBt3End, [&] { return startOrEnd(h, buffer, false, kFnBt3End); });
}

static int16_t move(IsamFd* h, char* buffer, int32_t count) {
  if (h->currentRecord == 0) return bt3Start(h, buffer);
  if (count == 0) return bt3SetCur(h, h->currentRecord, buffer);
  if (findBuffer(buffer) == nullptr) return errSet(kMod, kFnBt3Move, kErrIsBadBuffer, __LINE__);
  int idx = h->currentIndex;
  LioFd* d = h->index[idx];
  int16_t took = isamLockRead(h);
  if (took < 0) return errSet(kMod, kFnBt3Move, kErrFileLock, __LINE__);
  // The key the cursor stands on: the current record's.
  uint8_t cursor[kLioCursorFixedBytes + kKeyBufferBytes];
  if (lioRdKey(d, cursor) < 0) {
    isamRelease(h, took);
    return errSet(kMod, kFnBt3Move, 0, __LINE__);
  }
  const uint8_t* startKey = cursor + kLioCursorFixedBytes;
  uint8_t key[kKeyBufferBytes];
  std::memcpy(key, startKey, static_cast<size_t>(h->keyLength[idx]));
  int32_t reached = h->currentRecord;
  int64_t steps = count < 0 ? -static_cast<int64_t>(count) : count;
  for (int64_t i = 0; i < steps; ++i) {
    uint8_t next[kKeyBufferBytes];
    int32_t r = count > 0 ? lioNext(d, next) : lioPrev(d, next);
    if (r < 0) {
      isamRelease(h, took);
      return errSet(kMod, kFnBt3Move, 0, __LINE__);
    }
    if (r == reached) break;
    reached = r;
    std::memcpy(key, next, static_cast<size_t>(h->keyLength[idx]));
  }
  if (reached == h->currentRecord) {
    h->positionStatus = count > 0 ? kIsAtEnd : kIsAtStart;
  } else {
    h->positionStatus = compareKeys(h, idx, key, startKey) == 0 ? kIsSameKey : kIsOtherKey;
  }
  int16_t length = dataRead(h, reached, buffer, kFnBt3Move);
  if (length < 0) {
    isamRelease(h, took);
    return errSet(kMod, kFnBt3Move, 0, __LINE__);
  }
  if (isamRelease(h, took) < 0) return errSet(kMod, kFnBt3Move, kErrFileUnlock, __LINE__);
  return length;
}

int16_t bt3Move(IsamFd* h, char* buffer, int32_t count) {
  return asRead(h, kFnBt3Move, [&] { return move(h, buffer, count); });
}

int16_t bt3Next(IsamFd* h, char* buffer) { return bt3Move(h, buffer, 1); }
int16_t bt3Prev(IsamFd* h, char* buffer) { return bt3Move(h, buffer, -1); }

int16_t bt3Status(IsamFd* h) { return h->positionStatus; }
int32_t bt3GetCur(IsamFd* h) { return h->currentRecord; }

static int16_t setCurrent(IsamFd* h, int32_t number, char* buffer) {
  if (number == 0) return 0;
  int16_t took = isamLockRead(h);
  if (took < 0) return errSet(kMod, kFnBt3SetCur, kErrFileLock, __LINE__);
  int16_t length = dataRead(h, number, buffer, kFnBt3SetCur);
  if (length < 0) {
    isamRelease(h, took);
    return errSet(kMod, kFnBt3SetCur, 0, __LINE__);
  }
  if (buffer != nullptr) {
    h->positionStatus = kIsSameKey;
    if (positionOnCurrent(h, h->currentIndex, kFnBt3SetCur) < 0) {
      unlockRecord(h, number);
      clearCurrent(h);
      isamRelease(h, took);
      return -1;
    }
  }
  if (isamUnLock(h, took) < 0) return errSet(kMod, kFnBt3SetCur, kErrFileLock, __LINE__);
  return length;
}

int16_t bt3SetCur(IsamFd* h, int32_t number, char* buffer) {
  return asRead(h, kFnBt3SetCur, [&] { return setCurrent(h, number, buffer); });
}

int16_t bt3Select(IsamFd* h, int16_t index) {
  if (index < 0 || index >= h->keyCount) return errSet(kMod, kFnBt3Select, kErrIsBadIndex, __LINE__);
  h->positionStatus = kIsSameKey;
  int16_t previous = h->currentIndex;
  h->currentIndex = index;
  if (h->currentRecord != 0 && lioSize(h->index[index]) > 0) {
    if (refreshImage(h, kFnBt3Select) < 0 || positionOnCurrent(h, index, kFnBt3Select) < 0) {
      h->currentIndex = previous;
      return errSet(kMod, kFnBt3Select, 0, __LINE__);
    }
  }
  return 0;
}

int32_t bt3Check(IsamFd* h, int16_t index, const char* key) {
  if (index < 0 || index >= h->keyCount) {
    errSet(kMod, kFnBt3Check, kErrIsBadIndex, __LINE__);
    return 0;
  }
  LioFd* d = h->index[index];
  uint8_t local[kKeyBufferBytes] = {};
  int prefix = h->duplicates[index] ? 4 : 0;
  std::memcpy(local + prefix, key, static_cast<size_t>(h->keyLength[index] - prefix));
  std::vector<uint8_t> cursor;
  if (index == h->currentIndex) {
    cursor.resize(static_cast<size_t>(lioCursorBytes(h->keyLength[index])));
    lioRdKey(d, cursor.data());
  }
  int32_t found = lioSize(d) > 0 ? lioSearch(d, local) : 0;
  if (!cursor.empty()) lioWrtKey(d, cursor.data());
  return found > 0 ? found : 0;
}

int16_t bt3GetLen(IsamFd* h, int32_t number) {
  if (number == 0) number = h->currentRecord;
  if (number == 0) return errSet(kMod, kFnBt3GetLen, kErrIsNoCurrent, __LINE__);
  if (h->vlFile == nullptr) return h->recordLength;
  int32_t stored = vlRead(h->vlFile, number, nullptr, 0);
  if (stored < 0) return errSet(kMod, kFnBt3GetLen, 0, __LINE__);
  return static_cast<int16_t>(stored);
}

// ---------------------------------------------------------------------------
// Adding, rewriting, deleting.

static int16_t addVl(IsamFd* h, char* buffer, int16_t length) {
  if (h->vlFile == nullptr) return errSet(kMod, kFnBt3VlAdd, kErrIsWrongKind, __LINE__);
  IsamBuffNode* node = nullptr;
  if (checkAddBuffer(h, buffer, length, kFnBt3VlAdd, &node) < 0) return -1;
  if (length + 4 + 2 > h->vlFile->header.maxSlot) {
    return errSet(kMod, kFnBt3VlAdd, kErrVlTooLong, __LINE__);
  }
  int32_t cap = node->capacity + 4;
  int16_t took = isamLockUp(h, kIsLockData | kIsLockIndex);
  if (took < 0) return errSet(kMod, kFnBt3VlAdd, kErrFileLock, __LINE__);
  int32_t record = vlAvl(h->vlFile);
  if (record <= 0) {
    isamUnLock(h, took);
    return errSet(kMod, kFnBt3VlAdd, record == 0 ? kErrModePrecludes : 0, __LINE__);
  }
  uint8_t* rec = recordOf(buffer);
  int32_t serial = nextSerial(h);
  put32(rec, serial);
  node->serial = serial;
  if (vlWrite(h->vlFile, record, rec, length + 4) != length + 4) {
    freeRecord(h, record);
    isamUnLock(h, took);
    return errSet(kMod, kFnBt3VlAdd, 0, __LINE__);
  }
  int16_t r = insertAll(h, record, nullptr, 0, rec, cap);
  if (r < 0) {
    freeRecord(h, record);
    isamUnLock(h, took);
    if (r == kDuplicateResult) return 0;
    return errSet(kMod, kFnBt3VlAdd, 0, __LINE__);
  }
  if (isamUnLock(h, took) < 0) return errSet(kMod, kFnBt3VlAdd, kErrFileLock, __LINE__);
  setImage(h, rec, cap);
  h->currentRecord = record;
  h->recordState = 2;
  h->positionStatus = kIsSameKey;
  return length;
}

int16_t bt3VlAdd(IsamFd* h, char* buffer, int16_t length) {
  return asOperation(h, kFnBt3VlAdd, false, [&] { return addVl(h, buffer, length); });
}

static int16_t addFixed(IsamFd* h, char* buffer) {
  if (h->dataFile == nullptr) return errSet(kMod, kFnBt3Add, kErrIsWrongKind, __LINE__);
  IsamBuffNode* node = nullptr;
  if (checkAddBuffer(h, buffer, h->recordLength - 4, kFnBt3Add, &node) < 0) return -1;
  int32_t cap = node->capacity + 4;
  int16_t took = isamLockUp(h, kIsLockData | kIsLockIndex);
  if (took < 0) return errSet(kMod, kFnBt3Add, kErrFileLock, __LINE__);
  int32_t record = lioAvl(h->dataFile);
  if (record <= 0) {
    isamUnLock(h, took);
    return errSet(kMod, kFnBt3Add, 0, __LINE__);
  }
  uint8_t* rec = recordOf(buffer);
  int32_t serial = nextSerial(h);
  put32(rec, serial);
  node->serial = serial;
  if (lioWrite(h->dataFile, record, rec) != h->recordLength) {
    freeRecord(h, record);
    isamUnLock(h, took);
    return errSet(kMod, kFnBt3Add, 0, __LINE__);
  }
  int16_t r = insertAll(h, record, nullptr, 0, rec, cap);
  if (r < 0) {
    freeRecord(h, record);
    isamUnLock(h, took);
    if (r == kDuplicateResult) return 0;
    return errSet(kMod, kFnBt3Add, 0, __LINE__);
  }
  if (isamUnLock(h, took) < 0) return errSet(kMod, kFnBt3Add, kErrFileLock, __LINE__);
  setImage(h, rec, cap);
  h->currentRecord = record;
  h->recordState = 2;
  h->positionStatus = kIsSameKey;
  return static_cast<int16_t>(h->recordLength - 4);
}

int16_t bt3Add(IsamFd* h, char* buffer) {
  return asOperation(h, kFnBt3Add, false, [&] { return addFixed(h, buffer); });
}

static int16_t rewriteVl(IsamFd* h, char* buffer, int16_t length) {
  if (h->currentRecord == 0) return errSet(kMod, kFnBt3VlWrite, kErrIsNoCurrent, __LINE__);
  if (h->recordState != 2) return errSet(kMod, kFnBt3VlWrite, kErrIsNotRead, __LINE__);
  if (h->vlFile == nullptr) return errSet(kMod, kFnBt3VlWrite, kErrIsWrongKind, __LINE__);
  IsamBuffNode* node = nullptr;
  if (checkAddBuffer(h, buffer, length, kFnBt3VlWrite, &node) < 0) return -1;
  if (length + 4 + 2 > h->vlFile->header.maxSlot) {
    return errSet(kMod, kFnBt3VlWrite, kErrVlTooLong, __LINE__);
  }
  int32_t cap = node->capacity + 4;
  uint8_t* rec = recordOf(buffer);
  // The record keeps its serial, whatever buffer the new contents come in.
  int32_t serial = get32(imageOf(h));
  put32(rec, serial);
  node->serial = serial;
  if (insertAll(h, h->currentRecord, imageOf(h), h->recordLength, rec, cap) < 0) {
    return errSet(kMod, kFnBt3VlWrite, 0, __LINE__);
  }
  if (vlWrite(h->vlFile, h->currentRecord, rec, length + 4) != length + 4) {
    // Put the old keys back so that the indexes still match the data.
    insertAll(h, h->currentRecord, rec, cap, imageOf(h), h->recordLength);
    return errSet(kMod, kFnBt3VlWrite, 0, __LINE__);
  }
  setImage(h, rec, cap);
  return length;
}

int16_t bt3VlWrite(IsamFd* h, char* buffer, int16_t length) {
  return asOperation(h, kFnBt3VlWrite, true, [&] { return rewriteVl(h, buffer, length); });
}

static int16_t rewriteFixed(IsamFd* h, char* buffer) {
  if (h->currentRecord == 0) return errSet(kMod, kFnBt3Write, kErrIsNoCurrent, __LINE__);
  if (h->recordState != 2) return errSet(kMod, kFnBt3Write, kErrIsNotRead, __LINE__);
  if (h->dataFile == nullptr) return errSet(kMod, kFnBt3Write, kErrIsWrongKind, __LINE__);
  IsamBuffNode* node = buffValidate(buffer, 1);
  if (node == nullptr) return errSet(kMod, kFnBt3Write, 0, __LINE__);
  if (checkAddBuffer(h, buffer, h->recordLength - 4, kFnBt3Write, &node) < 0) return -1;
  int32_t cap = node->capacity + 4;
  uint8_t* rec = recordOf(buffer);
  int16_t took = isamLockUp(h, kIsLockData | kIsLockIndex);
  if (took < 0) return errSet(kMod, kFnBt3Write, kErrFileLock, __LINE__);
  int16_t r = insertAll(h, h->currentRecord, imageOf(h), h->recordLength, rec, cap);
  if (r < 0) {
    isamUnLock(h, took);
    if (r == kDuplicateResult) return 0;
    return errSet(kMod, kFnBt3Write, 0, __LINE__);
  }
  if (lioWrite(h->dataFile, h->currentRecord, rec) != h->recordLength) {
    insertAll(h, h->currentRecord, rec, cap, imageOf(h), h->recordLength);
    isamUnLock(h, took);
    return errSet(kMod, kFnBt3Write, 0, __LINE__);
  }
  if (isamUnLock(h, took) < 0) return errSet(kMod, kFnBt3Write, kErrFileLock, __LINE__);
  setImage(h, rec, cap);
  h->positionStatus = kIsSameKey;
  return static_cast<int16_t>(h->recordLength - 4);
}

int16_t bt3Write(IsamFd* h, char* buffer) {
  return asOperation(h, kFnBt3Write, false, [&] { return rewriteFixed(h, buffer); });
}

static int16_t deleteCurrent(IsamFd* h) {
  if (h->currentRecord == 0) return errSet(kMod, kFnBt3Delete, kErrIsNoCurrent, __LINE__);
  if (h->recordState != 2) return errSet(kMod, kFnBt3Delete, kErrIsNotRead, __LINE__);
  if ((dataMode(h) & kIsReadOnly) != 0) return errSet(kMod, kFnBt3Delete, kErrModePrecludes, __LINE__);
  int16_t took = isamLockUp(h, kIsLockData | kIsLockIndex);
  if (took < 0) return errSet(kMod, kFnBt3Delete, kErrFileLock, __LINE__);
  int order[kIsMaxIndexes];
  int n = insertionOrder(h, order);
  uint8_t keys[kIsMaxIndexes][kKeyBufferBytes];
  // Every index must lead to the record before anything is changed.
  for (int i = 0; i < n; ++i) {
    buildImageKey(h, order[i], keys[i]);
    int32_t found = lioSearch(h->index[order[i]], keys[i]);
    if (found != h->currentRecord) {
      isamUnLock(h, took);
      if (found < 0) return errSet(kMod, kFnBt3Delete, 0, __LINE__);
      return errSet(kMod, kFnBt3Delete, found == 0 ? kErrIsNoCurrent : kErrIsKeysDiffer, __LINE__);
    }
  }
  int32_t freed = h->vlFile != nullptr ? vlFree(h->vlFile, h->currentRecord)
                                       : lioFree(h->dataFile, h->currentRecord);
  if (freed < 0) {
    isamUnLock(h, took);
    return errSet(kMod, kFnBt3Delete, 0, __LINE__);
  }
  int16_t result = 0;
  for (int i = 0; i < n; ++i) {
    if (lioDelete(h->index[order[i]], keys[i]) < 0) result = errSet(kMod, kFnBt3Delete, 0, __LINE__);
  }
  // The next record in order becomes current (the last when none follows).
  LioFd* d = h->index[h->currentIndex];
  uint8_t found[kKeyBufferBytes];
  int32_t next = lioSize(d) > 0 ? lioSrPrtl(d, keys[n - 1], found, 1) : 0;
  if (next > 0) {
    if (dataRead(h, next, nullptr, kFnBt3Delete) < 0) result = errSet(kMod, kFnBt3Delete, 0, __LINE__);
  } else {
    clearCurrent(h);
  }
  if (isamUnLock(h, took) < 0) return errSet(kMod, kFnBt3Delete, kErrFileLock, __LINE__);
  return result;
}

int16_t bt3Delete(IsamFd* h) {
  return asOperation(h, kFnBt3Delete, true, [&] { return deleteCurrent(h); });
}

// ---------------------------------------------------------------------------
// Adding and removing indexes.

// What the handle was before an index was added to it: put back when the
// add fails, its commit included, as the files then are without the index.
struct IndexUndo {
  bool armed = false;
  IsamFd saved{};
  int16_t* savedParts = nullptr;
  LioFd* tree = nullptr;      // the new index's B-tree
  LioFd* madeTemp = nullptr;  // the ".nx$" the add made for it
  std::string tempName;
};

static void undoAddIndex(IsamFd* h, IndexUndo& undo) {
  std::free(h->keyParts);
  *h = undo.saved;
  h->keyParts = undo.savedParts;
  if (undo.madeTemp != nullptr) {
    lioClose(undo.madeTemp);
    ::unlink(undo.tempName.c_str());
  }
  clearCurrent(h);
  undo.armed = false;
}

static int16_t addIndex(IsamFd* h, const int16_t* keyList, int16_t flag, IsamProgressFn progress,
                        IndexUndo& undo) {
  if ((dataMode(h) & kIsExclusive) == 0) return errSet(kMod, kFnBt3AddInx, kErrModePrecludes, __LINE__);
  if (h->keyCount >= 9) return errSet(kMod, kFnBt3AddInx, kErrIsMaxKeys, __LINE__);
  std::vector<KeyDef> added;
  if (keyDefine(keyList, added) < 0) return errSet(kMod, kFnBt3AddInx, 0, __LINE__);
  if (added.size() != 1) return errSet(kMod, kFnBt3AddInx, kErrIsBadIndexCount, __LINE__);
  KeyDef key = added[0];
  bool dup = (key.type & kIsDuplicates) != 0;
  auto keyLength = static_cast<int16_t>(key.total() + (dup ? 4 : 0));
  auto flags = static_cast<int16_t>(dup ? key.type + 0x10 : key.type);
  if (keyLength >= 101) return errSet(kMod, kFnBt3AddInx, kErrLioBadKeySize, __LINE__);
  if (checkKeys(added, h->recordLength - 4, kFnBt3AddInx) < 0) return -1;
  std::vector<KeyDef> keys;
  if (readKeyBlock(h, keys, kFnBt3AddInx) < 0) return errSet(kMod, kFnBt3AddInx, 0, __LINE__);
  if (static_cast<int>(keys.size()) < h->nxCount) {
    return errSet(kMod, kFnBt3AddInx, kErrInternal, __LINE__);
  }
  bool intoNx = flag != 0;
  int position = (intoNx && h->tempIndex != nullptr) ? h->nxCount : h->keyCount;
  std::vector<KeyDef> merged = keys;
  merged.insert(merged.begin() + position, key);

  lioSetOrder(orderFor(keyLength, flags));
  LioFd* tree = nullptr;
  bool madeTemp = false;
  std::string tempName = setFileName(h->name, ".nx$");
  if (intoNx || h->tempIndex != nullptr) {
    LioFd* file = intoNx ? h->index[0] : h->tempIndex;
    // Keys find their B-trees by position: the new B-tree must come right
    // after those in use (a B-tree left by a failed fill would shift it).
    int32_t inUse = intoNx ? h->nxCount : h->keyCount - h->nxCount;
    if (lioGet32(lioHeader0(file) + lioHdr::kFiles) != inUse) {
      return errSet(kMod, kFnBt3AddInx, kErrInternal, __LINE__);
    }
    int16_t n = lioInxCreat(file, keyLength, flags);
    if (n < 0) return errSet(kMod, kFnBt3AddInx, 0, __LINE__);
    tree = file + n;
  } else {
    ::unlink(tempName.c_str());  // a leftover that no key uses
    if (lioCreat(tempName.c_str(), keyLength, flags, 0, kIsMaxIndexes) < 0) {
      return errSet(kMod, kFnBt3AddInx, 0, __LINE__);
    }
    tree = lioOpen(tempName.c_str(), kIndexFileMode);
    if (tree == nullptr) {
      ::unlink(tempName.c_str());
      return errSet(kMod, kFnBt3AddInx, 0, __LINE__);
    }
    madeTemp = true;
  }
  // The handle with the new index in its place.
  undo.armed = true;
  undo.saved = *h;
  undo.savedParts = h->keyParts;
  undo.tree = tree;
  undo.madeTemp = madeTemp ? tree : nullptr;
  undo.tempName = tempName;
  h->keyParts = nullptr;
  bool ok = setKeyParts(h, merged, kFnBt3AddInx) == 0;
  if (ok) {
    for (int i = h->keyCount - 1; i > position; --i) {
      h->index[i] = h->index[i - 1];
      h->duplicates[i] = h->duplicates[i - 1];
      h->keyLength[i] = h->keyLength[i - 1];
    }
    h->index[position] = tree;
    if (madeTemp) h->tempIndex = tree;
    if (intoNx) h->nxCount++;
    ok = noteIndex(h, position, kFnBt3AddInx) == 0;
  }
  // Fill the new B-tree from every record.
  if (ok) {
    std::vector<uint8_t> rec(static_cast<size_t>(std::max<int32_t>(
        h->recordLength, h->vlFile != nullptr ? h->vlFile->header.maxSlot + 4 : 0)));
    int32_t highest = dataHighest(h);
    for (int32_t r = 1; ok && r <= highest; ++r) {
      int32_t n = readRecord(h, r, rec.data(), static_cast<int32_t>(rec.size()), kFnBt3AddInx);
      if (n < 0) {
        ok = false;
        break;
      }
      if (n == 0) continue;
      if (h->vlFile == nullptr && std::memcmp(rec.data(), kLioFreedMarker, 5) == 0) continue;
      uint8_t k[kKeyBufferBytes];
      buildKey(h, position, rec.data(), n, k);
      int32_t ins = lioInsert(tree, k, r);
      if (ins != r) {
        errSet(kMod, kFnBt3AddInx, ins < 0 ? 0 : kErrIsDuplicate, __LINE__);
        ok = false;
        break;
      }
      if (progress != nullptr) progress(r);
    }
  }
  if (ok && (writeKeyBlock(h, merged, kFnBt3AddInx) < 0 || lioFlush(tree->master) < 0)) ok = false;
  if (!ok) {
    undoAddIndex(h, undo);
    return errSet(kMod, kFnBt3AddInx, 0, __LINE__);
  }
  clearCurrent(h);
  return 0;
}

int16_t bt3AddInx(IsamFd* h, const int16_t* keyList, int16_t flag, IsamProgressFn progress) {
  IndexUndo undo;
  int16_t result = asOperation(h, kFnBt3AddInx, true, [&] { return addIndex(h, keyList, flag, progress, undo); });
  if (!undo.armed) return result;
  if (result < 0) {  // the commit failed: the files are without the index
    undoAddIndex(h, undo);
    return result;
  }
  std::free(undo.savedParts);
  lioSetCache(undo.tree, 1, 20);
  return result;
}

// Takes the added indexes out of the key block. The handle lets go of them
// and their file only once that is committed (bt3DelInx): a failed commit
// leaves the files and the handle with them.
static int16_t removeAddedIndexes(IsamFd* h) {
  if ((dataMode(h) & kIsExclusive) == 0) return errSet(kMod, kFnBt3DelInx, kErrModePrecludes, __LINE__);
  if (h->keyCount <= h->nxCount || h->tempIndex == nullptr) {
    return errSet(kMod, kFnBt3DelInx, kErrIsNoTempIndex, __LINE__);
  }
  std::vector<KeyDef> keys;
  if (readKeyBlock(h, keys, kFnBt3DelInx) < 0) return errSet(kMod, kFnBt3DelInx, 0, __LINE__);
  keys.resize(static_cast<size_t>(h->nxCount));
  if (writeKeyBlock(h, keys, kFnBt3DelInx) < 0) return errSet(kMod, kFnBt3DelInx, 0, __LINE__);
  return 0;
}

int16_t bt3DelInx(IsamFd* h) {
  if (asOperation(h, kFnBt3DelInx, true, [&] { return removeAddedIndexes(h); }) < 0) return -1;
  // The first keys' parts lead the handle's list, so dropping the rest is a
  // shorter count.
  h->keyCount = h->nxCount;
  // The file is removed next: what its close would write is dropped (a
  // transaction of its own, given up), so the close cannot fail half done.
  const bool dropped = jnBegin(h->journal) == 0;
  lioClose(h->tempIndex);
  if (dropped) jnAbort();
  ::unlink(setFileName(h->name, ".nx$").c_str());
  h->tempIndex = nullptr;
  for (int i = h->nxCount; i < kIsMaxIndexes; ++i) h->index[i] = nullptr;
  if (h->currentIndex >= h->keyCount) h->currentIndex = 0;
  clearCurrent(h);
  return 0;
}

// ---------------------------------------------------------------------------
// Key lists.

IsamKeyList* bt3MakeList(IsamFd* h, int16_t n) {
  if (n < 1) {
    errSet(kMod, kFnBt3MakeList, kErrBadArgs, __LINE__);
    return nullptr;
  }
  int idx = h->currentIndex;
  auto keyLength = static_cast<int16_t>(h->keyLength[idx] - (h->duplicates[idx] ? 4 : 0));
  auto* list = static_cast<IsamKeyList*>(std::calloc(1, sizeof(IsamKeyList)));
  if (list != nullptr) {
    list->keys = static_cast<char*>(std::calloc(static_cast<size_t>(n), static_cast<size_t>(keyLength)));
    list->records = static_cast<int32_t*>(std::calloc(static_cast<size_t>(n), sizeof(int32_t)));
  }
  if (list == nullptr || list->keys == nullptr || list->records == nullptr) {
    bt3FreeList(list);
    errSet(kMod, kFnBt3MakeList, kErrNoMemory, __LINE__);
    return nullptr;
  }
  list->capacity = n;
  list->keyLength = keyLength;
  return list;
}

int16_t bt3FillList(IsamFd* h, IsamKeyList* list, int32_t from, int16_t direction) {
  if (list == nullptr) return errSet(kMod, kFnBt3FillList, kErrBadArgs, __LINE__);
  int idx = h->currentIndex;
  LioFd* d = h->index[idx];
  int prefix = h->duplicates[idx] ? 4 : 0;
  if (list->keyLength != h->keyLength[idx] - prefix) {
    return errSet(kMod, kFnBt3FillList, kErrBadArgs, __LINE__);
  }
  bool forward = direction >= 0;
  int16_t took = isamLockRead(h);
  if (took < 0) return errSet(kMod, kFnBt3FillList, kErrFileLock, __LINE__);
  uint8_t key[kKeyBufferBytes];
  int32_t record;
  if (from == 0) {
    record = forward ? lioFirst(d, key) : lioLast(d, key);
  } else {
    std::vector<uint8_t> rec(static_cast<size_t>(std::max<int32_t>(
        h->recordLength, h->vlFile != nullptr ? h->vlFile->header.maxSlot + 4 : 0)));
    int32_t n = readRecord(h, from, rec.data(), static_cast<int32_t>(rec.size()), kFnBt3FillList);
    if (n <= 0) {
      isamRelease(h, took);
      return n < 0 ? -1 : errSet(kMod, kFnBt3FillList, kErrLioBadRecord, __LINE__);
    }
    buildKey(h, idx, rec.data(), n, key);
    record = lioSearch(d, key);
    if (record >= 0 && record != from) {
      isamRelease(h, took);
      return errSet(kMod, kFnBt3FillList, kErrIsKeysDiffer, __LINE__);
    }
  }
  list->count = 0;
  while (record > 0 && list->count < list->capacity) {
    std::memcpy(list->keys + static_cast<size_t>(list->count) * list->keyLength, key + prefix,
                static_cast<size_t>(list->keyLength));
    list->records[list->count++] = record;
    if (list->count == list->capacity) break;
    int32_t next = forward ? lioNext(d, key) : lioPrev(d, key);
    if (next == record) break;
    record = next;
  }
  isamRelease(h, took);
  if (record < 0) return errSet(kMod, kFnBt3FillList, 0, __LINE__);
  if (!forward) {
    for (int i = 0, j = list->count - 1; i < j; ++i, --j) {
      std::swap(list->records[i], list->records[j]);
      std::swap_ranges(list->keys + static_cast<size_t>(i) * list->keyLength,
                       list->keys + static_cast<size_t>(i + 1) * list->keyLength,
                       list->keys + static_cast<size_t>(j) * list->keyLength);
    }
  }
  return list->count;
}

int16_t bt3FreeList(IsamKeyList* list) {
  if (list == nullptr) return -1;
  std::free(list->keys);
  std::free(list->records);
  std::free(list);
  return 0;
}
