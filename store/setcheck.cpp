// Checking a vFile set from its bytes. The layouts are those drawn at the top
// of flen3.h (index file header), btreev33.cpp (pages), vlen3.cpp (mapper and
// store) and isamv3.h (key block, stored record); the offsets used here:
//
//   mapper header     0 version  2 extension  4 map entries  8 first free entry
//                    12 free entries  16 store end  20 delete total  24 state
//                    30 min slot  32 max slot  34 granule  36 map start
//                    40 stash length  42 last serial  48 open handles
//                    50 owner  52 lock count  54 lock table (30 x 6)
//   free heads      234 + 4k, one per size class k
//   map entry n     map start + 6(n - 1): i32 slot offset, u16 stored length
//   store           0 min  2 max  4 granule  6 stash; slots after it:
//                   u16 slot size, then the stored record (i32 serial, bytes)
//   free slot       u16 old length, ESC "del" ESC, i32 next free slot
//   index header i  at 250i (flen3.h); page: i8 m, i32 child 0, m items of
//                   L key bytes, i32 child, i32 record
#include "store/setcheck.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <utility>

#include "store/btreev33.h"
#include "store/flen3.h"
#include "store/isamv3.h"
#include "store/journal.h"
#include "store/lock.h"
#include "store/names.h"
#include "store/presence.h"
#include "store/setfile.h"
#include "store/setsalvage.h"
#include "store/vlen3.h"

namespace {

// Sits at byte 2 of a free slot, behind the old length, so the offset of the next free slot
// follows at byte 2 + 5 = 7.
constexpr uint8_t kDeletedMark[5] = {0x1B, 'd', 'e', 'l', 0x1B};
// The mapper header ends with its lock table, 54 + 30 x 6 = 234, and the heads of the free lists
// start right there.
constexpr int kMapHeadsOffset = kVlHeaderSize;

// Little-endian and unsigned: the bytes 36 01 (hex) give 310. Callers cast to int16_t where the
// field is signed, as for counts and process ids.
uint16_t get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
int32_t get32(const uint8_t* p) { return lioGet32(p); }

std::string num(int64_t v) { return std::to_string(v); }


// One key of the key block: type word and {offset, length} parts.
struct KeyDef {
  int16_t type = 0;
  std::vector<int16_t> parts;
  // Adds up the odd elements, since parts alternates offset and length: {0, 4, 10, 6} gives 10.
  // The four serial bytes of a duplicates key are not in the sum; checkTree adds them.
  int total() const {
    int t = 0;
    for (size_t i = 1; i < parts.size(); i += 2) t += parts[i];
    return t;
  }
  bool dup() const { return (type & kIsDuplicates) != 0; }
};

// Parses a key block (the stash's words); "" when it parses, else why not.
std::string parseKeyBlock(const uint8_t* block, size_t bytes, int32_t recordBytes, std::vector<KeyDef>& keys) {
  keys.clear();
  size_t w = 0;
  const size_t words = bytes / 2;
  // Hands out the next word and refuses at the end of the block, so a key block that never closes
  // is reported instead of read past. An odd last byte is not part of any word.
  auto get = [&](int16_t& v) {
    if (w >= words) return false;
    v = static_cast<int16_t>(get16(block + 2 * w++));
    return true;
  };
  int16_t count = 0;
  if (!get(count) || count < 1 || count > kIsMaxIndexes) return "its key count " + num(count) + " is not 1 to 10";
  for (int i = 0; i < count; ++i) {
    KeyDef k;
    if (!get(k.type)) return "key " + num(i) + " runs past the stash";
    // Each key is its type word, then offset and length pairs up to an end word. One key with two
    // parts reads: 1, type, 0, 4, 10, 6, end, and then the closing end word of the whole block.
    for (;;) {
      int16_t offset = 0, length = 0;
      if (!get(offset)) return "key " + num(i) + " runs past the stash";
      if (offset == kIsEndWord) break;
      if (!get(length)) return "key " + num(i) + " runs past the stash";
      // checkStore passes the smallest slot size as recordBytes, so each part must lie within that
      // many bytes. The sum is formed in int, where two large 16-bit values cannot wrap round to a
      // small one.
      if (offset < 0 || length < 0 || length > kIsMaxKeyLength || offset + length > recordBytes)
        return "key " + num(i) + " has a part outside the record";
      k.parts.push_back(offset);
      k.parts.push_back(length);
    }
    // Parts of length 0 pass the test above, so the total is tested too: a key needs at least one
    // byte.
    if (k.parts.empty() || k.total() < 1 || k.total() > kIsMaxKeyLength) return "key " + num(i) + " has a bad length";
    keys.push_back(std::move(k));
  }
  // This end word is a second one, after the end word of the last key. Words behind it are not
  // looked at, so a stash may be longer than its key block.
  int16_t closing = 0;
  if (!get(closing) || closing != kIsEndWord) return "its closing word is missing";
  return "";
}

// The same from a definition list of {offset, length, type} entries.
bool keysOfList(const int16_t* list, std::vector<KeyDef>& keys) {
  keys.clear();
  for (const int16_t* e = list; e[0] != kIsEndWord; e += 3) {
    // A continuation entry adds a part to the key before it, so the list cannot begin with one.
    // The key keeps the type of its first entry; later entries give only offset and length.
    if ((e[2] & kIsContinuation) != 0) {
      if (keys.empty()) return false;
    } else {
      keys.emplace_back();
      keys.back().type = e[2];
    }
    keys.back().parts.push_back(e[0]);
    keys.back().parts.push_back(e[1]);
  }
  return !keys.empty() && keys.size() <= kIsMaxIndexes;
}

// A record's stored key for key k: the serial in front for duplicates, then
// the parts; bytes beyond the record count as zero (as the keyed layer builds it).
std::vector<uint8_t> keyOfRecord(const KeyDef& k, int32_t serial, const std::vector<uint8_t>& bytes) {
  std::vector<uint8_t> key;
  // For a duplicates key with one part of 4 bytes this gives 8 bytes, serial first. The length
  // must equal the index's key length, because compareKeys reads that many bytes from both sides.
  if (k.dup()) {
    key.resize(4);
    lioPut32(key.data(), serial);
  }
  for (size_t i = 0; i < k.parts.size(); i += 2) {
    for (int j = 0; j < k.parts[i + 1]; ++j) {
      const size_t at = static_cast<size_t>(k.parts[i] + j);
      key.push_back(at < bytes.size() ? bytes[at] : 0);
    }
  }
  return key;
}

// Reads the files of one set, gathers what contradicts itself or another file, and changes nothing
// in them. The mapper gives the slot sizes and the map; the store check adds the keys, the record
// check fills records_, slots_ and sound_, and the index check holds each tree against these.
// Damage is noted and the walk goes on wherever the rest can still be read. One object serves one
// run, since the counters and sets are not reset and the result is moved out.
class Checker {
 public:
  Checker(const std::string& base, const SetCheckOptions& options)
      : base_(base), options_(options), nx_(setFileName(base, ".nx")), mp_(setFileName(base, ".mp")),
        st_(setFileName(base, ".st")) {}

  SetCheck run() {
    // Asked before anything else because checkJournal depends on it. A probe that the system
    // refuses counts as a live handle, so in doubt the set is taken to be in use.
    result_.inUse = (nx_.open() && presenceOthers(nx_.fd())) || (mp_.open() && presenceOthers(mp_.fd()));
    if (!nx_.open()) missing(".nx");
    if (!mp_.open()) missing(".mp");
    if (!st_.open()) missing(".st");
    // The order matters: checkMapper sets the sizes that every later step divides and compares by,
    // and checkOverlaps needs the slots collected by both checkRecords and checkFreeSlots. When
    // checkMapper fails, records_ and keys_ stay empty.
    if (mp_.open() && st_.open() && checkMapper()) {
      checkStore();
      checkRecords();
      checkFreeSlots();
      checkOverlaps();
    }
    // Runs even without a usable mapper. With records_ and keys_ empty the page structure and the
    // key order are still checked, and the comparisons with records fall away.
    if (nx_.open()) checkIndexFile();
    checkJournal();
    // Comes after the other checks because any problem noted for the mapper on the way, bar a
    // stale claim, may have set mapDamaged. Without a measuring function from the caller nothing
    // is salvaged.
    if (options_.salvageMeasure && st_.open() && (result_.mapDamaged || !mp_.open())) salvage();
    finish();
    return std::move(result_);
  }

 private:
  // A stretch of the store taken by a record or a free slot, with its size rounded up to the slot
  // size rather than the stored length, so that checkOverlaps compares whole slots.
  struct Slot {
    int64_t offset;
    int64_t size;
    int32_t number;  // record number, 0 for a free slot
  };
  struct RecordState {
    int64_t slot = 0;  // slot offset, 0 when the entry holds no sound record
    int32_t length = 0;  // stored length
    int32_t serial = 0;
    bool good = false;   // sound and parses: the repair keeps it
    bool sound = false;  // its slot can be read, whatever its bytes say
  };

  void missing(const char* ext) {
    result_.filesMissing = true;
    if (ext[1] == 'm') result_.mapDamaged = true;
    problem(ext, "the file is missing or cannot be read");
  }

  // A problem of the mapper other than a stale claim (owner, open count, lock)
  // means the map may not name every record the store holds.
  void problem(const char* file, const std::string& text) {
    if (file[1] == 'm' && !inClaim_) result_.mapDamaged = true;
    ++result_.problemCount;
    // The count goes on rising after the list is full, so finish can tell how many were left out.
    // With a limit of 2, the third problem of a file is only counted.
    if (listed_[file]++ < options_.problemsListed) result_.problems.push_back({file, text});
  }

  // The second character tells the files apart: n for the index, m for the mapper, and the store
  // for anything else.
  const SetFile& fileOf(const char* ext) const { return ext[1] == 'n' ? nx_ : (ext[1] == 'm' ? mp_ : st_); }

  // A field naming process id: nothing while that process has the file open
  // (it is using the set), a problem when it has not (a stale field).
  void owner(const char* file, const std::string& what, int16_t id) {
    if (id == 0) return;
    // presenceProcAlive is true only for ids above 0, so a negative id is reported as a process
    // that is gone.
    if (presenceProcAlive(fileOf(file).fd(), id)) return;
    claim(file, what + " names process " + num(id) + ", which no longer has the set open");
  }

  void claim(const char* file, const std::string& text) {
    // The flag keeps problem from setting mapDamaged: an owner or lock left by a dead process says
    // nothing against the map, and must not by itself start a salvage.
    inClaim_ = true;
    problem(file, text);
    inClaim_ = false;
  }

  // An open count is stale when no handle is open on the file.
  void openCount(const char* file, int16_t count) {
    // Only none against some is tested. A count of 3 while a single handle is open raises no
    // problem, as the number of live handles cannot be had from the presence mark.
    if (count == 0 || presenceOthers(fileOf(file).fd())) return;
    claim(file, "open count " + num(count) + ", but no program has the set open");
  }

  void lockTable(const char* file, const std::string& where, const uint8_t* list, int count) {
    // A bad count is a real problem, not a stale claim, so in the mapper it marks the map as
    // damaged. The entries are then left alone, since the count would lead past the 30 places of
    // the table.
    if (count < 0 || count > kLockListEntries) {
      problem(file, where + "lock count " + num(count) + " is not 0 to 30");
      return;
    }
    for (int i = 0; i < count; ++i)
      owner(file, where + "record lock " + num(i) + " (record " + num(get32(list + 6 * i)) + ")",
            static_cast<int16_t>(get16(list + 6 * i + 4)));
  }

  // ---- mapper -------------------------------------------------------------

  int32_t classes() const { return (maxSlot_ - minSlot_) / granule_ + 1; }
  // With a smallest slot of 32 and a granule of 32, length 20 gives 32, 33 gives 64 and 64 stays
  // 64. The largest slot is a multiple of the granule, so a length up to it never rounds past it.
  int64_t roundSize(int64_t length) const {
    if (length <= minSlot_) return minSlot_;
    return (length + granule_ - 1) / granule_ * granule_;
  }
  int64_t dataStart() const { return kVlStoreHeaderSize + stashLength_; }

  // Returns false only when the header, the heads or the map cannot be used, and the store checks
  // are then skipped. A wrong version, state or count is noted, and the check goes on with what
  // can be read.
  bool checkMapper() {
    uint8_t h[kVlHeaderSize];
    if (!mp_.read(0, h, sizeof h)) {
      problem(".mp", "the header is cut short (" + num(mp_.size()) + " bytes)");
      return false;
    }
    if (get16(h) != kVlVersion || get16(h + 2) != 0)
      problem(".mp", "version " + num(get16(h)) + "." + num(get16(h + 2)) + " is not 310.0");
    const uint16_t state = get16(h + 24);
    if (state != kVlStateClean)
      problem(".mp", state == kVlStateInUpdate ? "state 38: left in the middle of a change"
                                               : "state " + num(state) + " is neither 42 nor 38");
    mapEntries_ = get32(h + 4);
    firstFree_ = get32(h + 8);
    freeEntries_ = get32(h + 12);
    storeEnd_ = get32(h + 16);
    deleteTotal_ = get32(h + 20);
    minSlot_ = get16(h + 30);
    maxSlot_ = get16(h + 32);
    granule_ = get16(h + 34);
    mapStart_ = get32(h + 36);
    stashLength_ = get16(h + 40);
    lastSerial_ = get32(h + 42);
    // The granule is tested first, so the remainders here and the divisions in classes and
    // roundSize never divide by 0. The smallest slot must have room for the fields of a free slot,
    // because checkFreeSlots reads them from slots of every class.
    if (granule_ < 1 || minSlot_ < kVlFreeSlotSize || maxSlot_ < minSlot_ || minSlot_ % granule_ != 0 ||
        maxSlot_ % granule_ != 0) {
      problem(".mp", "slot sizes " + num(minSlot_) + " to " + num(maxSlot_) + " in steps of " + num(granule_) +
                         " cannot be");
      return false;
    }
    if (mapStart_ != kMapHeadsOffset + 4 * classes())
      problem(".mp", "the map starts at " + num(mapStart_) + ", not after the " + num(classes()) + " free-space heads");
    // A map that starts later than expected is noted and read from where the header says. One that
    // starts earlier would lie over the free-space heads, so its entries could not be told from
    // them.
    if (mapStart_ < kMapHeadsOffset + 4 * classes()) return false;
    if (mapEntries_ < 0 || int64_t{mapStart_} + int64_t{mapEntries_} * kVlMapEntrySize > mp_.size()) {
      problem(".mp", "the map's " + num(mapEntries_) + " entries do not fit the file of " + num(mp_.size()) + " bytes");
      if (mapEntries_ < 0) return false;
      // Goes on with the entries that the file has room for: 1000 bytes with the map at 400 hold
      // (1000 - 400) / 6 = 100 entries, even if the header says 500. A map start behind the end of
      // the file gives 0, not a negative count.
      mapEntries_ = static_cast<int32_t>(std::max<int64_t>(0, (mp_.size() - mapStart_) / kVlMapEntrySize));
    }
    if (freeEntries_ < 0 || freeEntries_ > mapEntries_)
      problem(".mp", "free entry count " + num(freeEntries_) + " is not 0 to " + num(mapEntries_));
    // The end may lie past the file's size by up to one largest slot: it counts slots at their
    // rounded size, while slotProblem asks only that a record's stored length is inside the file.
    if (storeEnd_ < dataStart() || storeEnd_ > st_.size() + maxSlot_)
      problem(".mp", "the store's end " + num(storeEnd_) + " lies outside the store file");
    if (deleteTotal_ < 0) problem(".mp", "free-slot total " + num(deleteTotal_) + " is negative");
    openCount(".mp", static_cast<int16_t>(get16(h + 48)));
    owner(".mp", "the owner field", static_cast<int16_t>(get16(h + 50)));
    lockTable(".mp", "", h + 54, static_cast<int16_t>(get16(h + 52)));

    heads_.resize(static_cast<size_t>(classes()));
    std::vector<uint8_t> hb(static_cast<size_t>(classes()) * 4);
    if (!mp_.read(kMapHeadsOffset, hb.data(), hb.size())) {
      problem(".mp", "the free-space heads are cut short");
      return false;
    }
    // Head k starts the list of free slots of size smallest + k x granule; 0 means the list is
    // empty.
    for (size_t k = 0; k < heads_.size(); ++k) heads_[k] = get32(hb.data() + 4 * k);

    map_.resize(static_cast<size_t>(mapEntries_) * kVlMapEntrySize);
    if (!map_.empty() && !mp_.read(mapStart_, map_.data(), map_.size())) {
      problem(".mp", "the record map cannot be read");
      return false;
    }
    return true;
  }

  // Entries are numbered from 1, so entry 3 starts at byte 12 of the map. n must be 1 to
  // mapEntries_; the callers test it, nothing is tested here. In a free entry this field holds the
  // number of the next free entry.
  int32_t entryOffset(int32_t n) const { return get32(map_.data() + static_cast<size_t>(n - 1) * kVlMapEntrySize); }
  int32_t entryLength(int32_t n) const {
    return get16(map_.data() + static_cast<size_t>(n - 1) * kVlMapEntrySize + 4);
  }

  // ---- store --------------------------------------------------------------

  void checkStore() {
    uint8_t h[kVlStoreHeaderSize];
    if (!st_.read(0, h, sizeof h)) {
      problem(".st", "the header is cut short");
    } else if (get16(h) != minSlot_ || get16(h + 2) != maxSlot_ || get16(h + 4) != granule_) {
      // The mapper's sizes stay in force for the rest of the check; those in the store header are
      // only compared with them.
      problem(".st", "slot sizes " + num(get16(h)) + ", " + num(get16(h + 2)) + ", " + num(get16(h + 4)) +
                         " differ from the mapper's " + num(minSlot_) + ", " + num(maxSlot_) + ", " + num(granule_));
    }
    std::vector<uint8_t> stash(stashLength_);
    std::string why;
    if (!st_.read(kVlStoreHeaderSize, stash.data(), stash.size())) why = "the stash is cut short";
    else why = parseKeyBlock(stash.data(), stash.size(), minSlot_, keys_);
    if (!why.empty()) {
      problem(".st", "the key block in the stash does not parse: " + why);
      keys_.clear();
    }
    std::vector<KeyDef> expected;
    // The caller's list stands in only when the stash gave no keys, and a list that does not parse
    // is ignored. Without either, the index keys are not compared with the records.
    if (options_.fallbackKeys != nullptr && keysOfList(options_.fallbackKeys, expected)) {
      if (keys_.empty()) keys_ = expected;
    }
  }

  // ---- records ------------------------------------------------------------

  void checkRecords() {
    // Element 0 is unused, so that a record number is its own index. Even an empty map gives one
    // element, which is how the index checks tell an empty map from one that could not be read.
    records_.assign(static_cast<size_t>(mapEntries_) + 1, RecordState{});
    std::vector<bool> isFree(static_cast<size_t>(mapEntries_) + 1, false);
    // The chain of free entries.
    int32_t n = firstFree_, walked = 0;
    // The marks in isFree end a chain that runs in a circle. When the walk breaks off, the entries
    // behind the break stay unmarked, and the loop below then judges them as records.
    while (n != 0) {
      if (n < 0 || n > mapEntries_) {
        problem(".mp", "the free-entry chain leads to entry " + num(n) + ", outside the map");
        break;
      }
      if (isFree[static_cast<size_t>(n)]) {
        problem(".mp", "the free-entry chain returns to entry " + num(n));
        break;
      }
      isFree[static_cast<size_t>(n)] = true;
      ++walked;
      if (entryLength(n) != 0) problem(".mp", "free entry " + num(n) + " has a stored length");
      n = entryOffset(n);
    }
    if (walked != freeEntries_)
      problem(".mp", "the free-entry chain holds " + num(walked) + " entries, the header counts " + num(freeEntries_));

    std::set<int32_t> serials;
    std::vector<uint8_t> bytes;
    for (int32_t r = 1; r <= mapEntries_; ++r) {
      if (isFree[static_cast<size_t>(r)]) continue;
      const int32_t offset = entryOffset(r);
      const int32_t length = entryLength(r);
      // Length 0 is proper only for an entry on the free chain, and those were skipped above.
      if (length == 0) {
        problem(".mp", "map entry " + num(r) + " was handed out but holds no record");
        result_.dropped.push_back({r, "its map entry holds no record"});
        continue;
      }
      std::string why = slotProblem(offset, length);
      if (!why.empty()) {
        problem(".mp", "map entry " + num(r) + ": " + why);
        result_.dropped.push_back({r, why, offset});
        continue;
      }
      RecordState& s = records_[static_cast<size_t>(r)];
      s.slot = offset;
      s.length = length;
      // Set before the content is looked at: a record whose bytes break the caller's rule still
      // occupies its slot and is still expected in every index, so it counts in sound_ and slots_.
      s.sound = true;
      ++sound_;
      slots_.push_back({offset, roundSize(length), r});
      uint8_t serial[4];
      // slotProblem has made sure that the stored length is at least 6 and inside the file, which
      // covers the size word and the serial read here.
      st_.read(offset + 2, serial, 4);
      s.serial = get32(serial);
      // A bad or repeated serial is noted but does not drop the record. Only serials in range
      // enter the set, so one bad serial is not reported twice over.
      if (s.serial <= 0 || s.serial > lastSerial_)
        problem(".st", "record " + num(r) + ": serial " + num(s.serial) + " is not 1 to the last one handed out, " +
                           num(lastSerial_));
      else if (!serials.insert(s.serial).second)
        problem(".st", "record " + num(r) + ": serial " + num(s.serial) + " is another record's too");
      readBytes(s, bytes);
      why = options_.recordRule ? options_.recordRule(bytes.data(), bytes.size()) : std::string();
      if (!why.empty()) {
        problem(".st", "record " + num(r) + " does not parse: " + why);
        result_.dropped.push_back({r, why, offset});
        continue;
      }
      s.good = true;
      // The stored length counts the size word and the serial, 2 + 4 bytes. A stored length of 26
      // at offset 1000 is therefore a record of 20 bytes at 1006; a stored length of 6 is an empty
      // record.
      result_.records.push_back({r, s.serial, offset + 6, length - 6});
    }
  }

  // Why a map entry {offset, stored length} cannot be a record's, "" when it can.
  std::string slotProblem(int64_t offset, int32_t length) const {
    // The tests build on each other: the length must be in range before it is rounded, and the
    // slot inside the file before its size word is read. That word must hold the rounded size, so
    // with a granule and smallest slot of 32, length 40 needs 64 there.
    if (length < 2 + 4 || length > maxSlot_) return "stored length " + num(length) + " is not 6 to " + num(maxSlot_);
    if (offset < dataStart() || offset + roundSize(length) > storeEnd_)
      return "its slot at " + num(offset) + " lies outside the store's slots";
    if (offset + length > st_.size()) return "its slot at " + num(offset) + " runs past the store file's end";
    uint8_t w[2];
    if (!st_.read(offset, w, 2)) return "its slot at " + num(offset) + " cannot be read";
    if (get16(w) != roundSize(length))
      return "its slot at " + num(offset) + " says size " + num(get16(w)) + ", not " + num(roundSize(length));
    return "";
  }

  bool readBytes(const RecordState& s, std::vector<uint8_t>& bytes) const {
    bytes.assign(static_cast<size_t>(s.length - 6), 0);
    return st_.read(s.slot + 6, bytes.data(), bytes.size());
  }

  void checkFreeSlots() {
    int64_t total = 0;
    std::set<int64_t> seen;
    for (size_t k = 0; k < heads_.size(); ++k) {
      // The size follows from the list a slot hangs on, not from the slot itself, which keeps only
      // the length of the record it last held.
      const int64_t size = minSlot_ + static_cast<int64_t>(k) * granule_;
      int64_t at = heads_[k];
      while (at != 0) {
        const std::string where = "free slot at " + num(at) + " (size " + num(size) + ")";
        if (at < dataStart() || at + size > storeEnd_) {
          problem(".mp", "the free list of size " + num(size) + " leads to " + num(at) + ", outside the store's slots");
          break;
        }
        // The set is shared by all lists, so it catches a list that runs in a circle as well as a
        // slot that hangs on two lists. A break ends only this list; the next size is still
        // walked.
        if (!seen.insert(at).second) {
          problem(".st", where + " comes round again");
          break;
        }
        uint8_t b[kVlFreeSlotSize];
        if (!st_.read(at, b, sizeof b)) {
          problem(".st", where + " cannot be read");
          break;
        }
        if (std::memcmp(b + 2, kDeletedMark, sizeof kDeletedMark) != 0) {
          problem(".st", where + " carries no deleted mark");
          break;
        }
        // An old length of 0 is accepted in every list. Any other must round to this list's size:
        // with steps of 32, length 40 belongs on the list of 64.
        if (roundSize(get16(b)) != size && get16(b) != 0)
          problem(".st", where + " held a record of length " + num(get16(b)) + ", which belongs to another size");
        slots_.push_back({at, size, 0});
        total += size;
        at = get32(b + 7);
      }
    }
    if (total != deleteTotal_)
      problem(".mp", "free slots hold " + num(total) + " bytes, the header counts " + num(deleteTotal_));
  }

  void checkOverlaps() {
    std::sort(slots_.begin(), slots_.end(), [](const Slot& a, const Slot& b) { return a.offset < b.offset; });
    for (size_t i = 1; i < slots_.size(); ++i) {
      const Slot& a = slots_[i - 1];
      const Slot& b = slots_[i];
      // After the sort each slot is held against the one before it. A slot at 100 of size 64 ends
      // at 164, so a next one at 164 is fine and one at 150 overlaps.
      if (a.offset + a.size <= b.offset) continue;
      auto name = [](const Slot& s) { return s.number ? "record " + num(s.number) : "a free slot"; };
      problem(".st", "the slot of " + name(b) + " at " + num(b.offset) + " overlaps the slot of " + name(a) + " at " +
                         num(a.offset));
      // A record whose slot another uses cannot be trusted: the later one is left out.
      if (b.number != 0 && records_[static_cast<size_t>(b.number)].good) {
        // Only good is taken back, which also keeps the record from being dropped twice. sound
        // stays set, so the indexes must still name the record and salvage still gets its slot as
        // a known one.
        records_[static_cast<size_t>(b.number)].good = false;
        result_.dropped.push_back({b.number, "its slot overlaps another", b.offset});
        result_.records.erase(std::remove_if(result_.records.begin(), result_.records.end(),
                                             [&](const SetRecord& r) { return r.number == b.number; }),
                              result_.records.end());
      }
    }
  }

  // ---- index file ---------------------------------------------------------

  struct Tree {
    int index;
    int order, keyLength, pageSize, cmpLen, keyOffset, direction;
    int16_t type;
    bool dup, prefix;
    const KeyDef* key;  // null when the key block is unknown
  };

  void checkIndexFile() {
    uint8_t h0[lioHdr::kSize];
    if (!nx_.read(0, h0, sizeof h0)) {
      problem(".nx", "the header is cut short (" + num(nx_.size()) + " bytes)");
      return;
    }
    if (get32(h0 + lioHdr::kVersion) != kLioVersion)
      problem(".nx", "version " + num(get32(h0 + lioHdr::kVersion)) + " is not 310");
    const int16_t state = lioGet16(h0 + lioHdr::kState);
    if (state != kStateClean)
      problem(".nx", state == kStateChanged ? "state 38: changed and not closed" : "state " + num(state) + " is neither 42 nor 38");
    const int capacity = lioGet16(h0 + lioHdr::kCapacity);
    const int files = get32(h0 + lioHdr::kFiles);
    // Both numbers size what follows: the capacity gives the header area to read, and files says
    // how many headers in it are used. Out of range, there is nothing to go on with.
    if (capacity < 1 || capacity > 255 || files < 0 || files > capacity) {
      problem(".nx", "capacity " + num(capacity) + " with " + num(files) + " indexes cannot be");
      return;
    }
    headerArea_ = lioHdr::kSize * capacity;
    endOffset_ = get32(h0 + lioHdr::kEndOffset);
    if (get32(h0 + lioHdr::kHeaderArea) != headerArea_)
      problem(".nx", "the header area is given as " + num(get32(h0 + lioHdr::kHeaderArea)) + ", not " + num(headerArea_));
    if (endOffset_ < headerArea_ || endOffset_ > nx_.size()) {
      problem(".nx", "the end offset " + num(endOffset_) + " lies outside the file of " + num(nx_.size()) + " bytes");
      endOffset_ = std::clamp<int64_t>(endOffset_, headerArea_, nx_.size());
    }
    std::vector<uint8_t> block(static_cast<size_t>(headerArea_));
    if (!nx_.read(0, block.data(), block.size())) {
      problem(".nx", "the header block is cut short");
      return;
    }
    openCount(".nx", lioGet16(h0 + lioHdr::kOpenCount));
    owner(".nx", "the owner field", lioGet16(h0 + lioHdr::kOwner));
    if (!keys_.empty() && files != static_cast<int>(keys_.size()))
      problem(".nx", "the file holds " + num(files) + " indexes for " + num(keys_.size()) + " keys");
    // The end offset, open count and owner are taken from the first header alone, while lock list,
    // root and page counts are read from each index's own header.
    for (int i = 0; i < files; ++i) {
      const uint8_t* h = block.data() + lioHdr::kSize * i;
      lockTable(".nx", "index " + num(i) + ": ", h + lioHdr::kLockList, lioGet16(h + lioHdr::kLockCount));
      checkTree(i, h);
    }
    checkPageOverlaps();
  }

  void checkTree(int i, const uint8_t* h) {
    const std::string name = "index " + num(i);
    Tree t{};
    t.index = i;
    t.order = lioGet16(h + lioHdr::kOrder);
    t.keyLength = lioGet16(h + lioHdr::kKeyLength);
    t.pageSize = lioGet16(h + lioHdr::kPageSize);
    t.type = lioGet16(h + lioHdr::kType);
    t.direction = lioGet16(h + lioHdr::kDirection);
    const int16_t dupFlag = lioGet16(h + lioHdr::kDuplicates);
    t.dup = dupFlag == 1;
    t.prefix = t.dup && (t.type & kLioKeyPrefixDup) != 0;
    // The compared bytes run from keyOffset to cmpLen. For a key of 12 bytes with its serial in
    // front that is 4 to 12, with the serial at the end 0 to 8; both leave 8 bytes of key proper.
    t.cmpLen = t.dup && !t.prefix ? t.keyLength - 4 : t.keyLength;
    t.keyOffset = t.prefix ? 4 : 0;
    t.key = i < static_cast<int>(keys_.size()) ? &keys_[static_cast<size_t>(i)] : nullptr;
    const int kind = t.type & kLioKeyTypeMask;
    // The walk computes item addresses from these values, so an index that fails here is not
    // walked at all. The page size must be the one that order and key length give, and at least
    // one byte must remain beside the serial.
    if (t.order < 1 || t.order > kLioMaxOrder || t.keyLength < 1 || t.keyLength > kLioMaxKeyLength ||
        (dupFlag != 0 && dupFlag != 1) || (t.direction != 1 && t.direction != -1) ||
        t.pageSize != lioPageSize(t.order, t.keyLength) || t.cmpLen - t.keyOffset < 1 ||
        (kind != kLioKeyText && kind != kLioKeyInt16 && kind != kLioKeyInt32 && kind != kLioKeyBytes)) {
      problem(".nx", name + ": its parameters cannot be (order " + num(t.order) + ", key length " + num(t.keyLength) +
                         ", page size " + num(t.pageSize) + ", type " + num(t.type) + ")");
      return;
    }
    if (t.key != nullptr) {
      // A key block entry of 10 bytes that allows duplicates needs a key length of 14 in the
      // index.
      const int expected = t.key->total() + (t.key->dup() ? 4 : 0);
      if (t.keyLength != expected || t.dup != t.key->dup() || kind != (t.key->type & kLioKeyTypeMask)) {
        problem(".nx", name + ": its key (length " + num(t.keyLength) + ", type " + num(t.type) +
                           ") is not the key block's (length " + num(expected) + ", type " + num(t.key->type) + ")");
        // Without this each entry would be reported as a wrong key, and compareKeys could read
        // past the end of a built key that is shorter than the index's. Order, counts and record
        // numbers are still checked.
        t.key = nullptr;
      }
    }
    const int32_t root = get32(h + lioHdr::kRoot);
    const int32_t pages = get32(h + lioHdr::kPages);
    const int32_t keys = get32(h + lioHdr::kKeys);
    // The walk keeps its state in members, so it is reset for each index. pagesUsed_ is not: it
    // gathers the pages of all indexes, which is what lets a page shared by two of them be found.
    seenRecords_.assign(records_.size(), false);
    keysFound_ = 0;
    pagesFound_ = 0;
    havePrevious_ = false;
    leafDepth_ = -1;
    if (root != 0) walkPage(t, root, 0, name);
    if (pagesFound_ != pages) problem(".nx", name + ": its tree has " + num(pagesFound_) + " pages, the header counts " + num(pages));
    if (keysFound_ != keys) problem(".nx", name + ": its tree has " + num(keysFound_) + " keys, the header counts " + num(keys));
    if (keysFound_ != sound_ && !records_.empty())
      problem(".nx", name + ": it holds " + num(keysFound_) + " keys for " + num(sound_) + " records");
    if (t.key != nullptr) {
      for (size_t r = 1; r < records_.size(); ++r) {
        if (records_[r].sound && !seenRecords_[r])
          problem(".nx", name + ": record " + num(static_cast<int64_t>(r)) + " has no key in it");
      }
    }
    // Must follow the walk, whose pages are then in pagesUsed_: a freed page that the tree still
    // uses is found by that.
    checkFreePages(t, get32(h + lioHdr::kFreeHead), get32(h + lioHdr::kFreed), name);
  }

  bool pageAddressOk(const Tree& t, int64_t address) const {
    return address >= headerArea_ && address + t.pageSize <= endOffset_;
  }

  int compareKeys(const Tree& t, const uint8_t* a, const uint8_t* b) const {
    const int c = ndxCmp1(static_cast<int16_t>(t.cmpLen - t.keyOffset), t.type, a + t.keyOffset, b + t.keyOffset);
    const int s = (c > 0) - (c < 0);
    // The direction turns only the order of the key bytes. Between equal keys the lower serial
    // comes first in both directions: with direction -1, serial 5 still sorts before 9.
    if (!t.dup || s != 0) return t.direction * s;
    const int at = t.prefix ? 0 : t.keyLength - 4;
    const int32_t x = get32(a + at), y = get32(b + at);
    return (x > y) - (x < y);
  }

  // Walks the subtree at address (depth levels below the root) in key order.
  void walkPage(const Tree& t, int32_t address, int depth, const std::string& name) {
    // The first child comes first, then each item followed by its own child. Entries thus reach
    // checkEntry in index order, and comparing each with the one before it is enough to check the
    // order of the whole tree.
    const std::string where = name + ", page " + num(address);
    // Bounds the recursion, whatever the child addresses say.
    if (depth >= kLioMaxDepth) {
      problem(".nx", where + ": the tree is deeper than 10 levels");
      return;
    }
    if (!pageAddressOk(t, address)) {
      problem(".nx", where + ": the address lies outside the file's pages");
      return;
    }
    // Pages are told apart by address alone, so this also stops at a page that another index has
    // already used. It keeps damaged links from being walked in circles.
    if (!pagesUsed_.insert({address, t.pageSize, t.index}).second) {
      problem(".nx", where + ": the page is reached twice");
      return;
    }
    ++pagesFound_;
    std::vector<uint8_t> page(static_cast<size_t>(t.pageSize), 0);
    if (!nx_.read(address, page.data(), std::min<int64_t>(t.pageSize, nx_.size() - address))) {
      problem(".nx", where + ": the page cannot be read");
      return;
    }
    const int count = static_cast<int8_t>(page[0]);
    // Only the root may hold fewer than order items. With order 5 the root has 1 to 10 and every
    // other page 5 to 10.
    if (count < (depth == 0 ? 1 : t.order) || count > 2 * t.order) {
      problem(".nx", where + ": " + num(count) + " items, not " + num(depth == 0 ? 1 : t.order) + " to " +
                         num(2 * t.order));
      // A page with too few items can still be read and is walked on. One with too many could lead
      // past the page buffer, so its subtree is left out and the key and page totals will show the
      // gap.
      if (count < 0 || count > 2 * t.order) return;
    }
    const int32_t child0 = get32(page.data() + 1);
    const bool leaf = child0 == 0;
    if (leaf) {
      // The first leaf reached sets the depth that all the others must share, as a B-tree keeps
      // its leaves on one level.
      if (leafDepth_ < 0) leafDepth_ = depth;
      else if (leafDepth_ != depth)
        problem(".nx", where + ": a leaf at depth " + num(depth) + ", others at " + num(leafDepth_));
    }
    const size_t itemSize = static_cast<size_t>(t.keyLength) + 8;
    if (!leaf) walkPage(t, child0, depth + 1, name);
    for (int i = 0; i < count; ++i) {
      // Items start behind the count byte and the first child, at 1 + 4 = 5, and take key length +
      // 8 bytes. With a key of 14 bytes, item 2 starts at 5 + 2 x 22 = 49.
      const uint8_t* item = page.data() + 5 + itemSize * static_cast<size_t>(i);
      const int32_t child = get32(item + t.keyLength);
      const int32_t record = get32(item + t.keyLength + 4);
      if ((child == 0) != leaf) problem(".nx", where + ", item " + num(i) + ": leaf and inner page at once");
      checkEntry(t, item, record, where + ", item " + num(i));
      if (!leaf && child != 0) walkPage(t, child, depth + 1, name);
    }
  }

  void checkEntry(const Tree& t, const uint8_t* key, int32_t record, const std::string& where) {
    ++keysFound_;
    // Equal counts as a problem too: a unique index may not hold a key twice, and in a duplicates
    // index the serial has to set equal keys apart.
    if (havePrevious_ && compareKeys(t, previous_.data(), key) >= 0)
      problem(".nx", where + ": its key is not after the key before it");
    // Copied, not pointed to, because the entry before may come from a child page whose buffer is
    // gone once its walkPage returns.
    previous_.assign(key, key + t.keyLength);
    havePrevious_ = true;
    if (records_.empty()) return;  // the map could not be read: nothing to hold the keys against
    if (record < 1 || record >= static_cast<int32_t>(records_.size()) || !records_[static_cast<size_t>(record)].sound) {
      problem(".nx", where + ": its key names record " + num(record) + ", which the map does not hold");
      return;
    }
    if (seenRecords_[static_cast<size_t>(record)]) {
      problem(".nx", where + ": record " + num(record) + " has a second key in this index");
      return;
    }
    // checkTree goes through these marks after the walk to find sound records without a key.
    seenRecords_[static_cast<size_t>(record)] = true;
    if (t.key == nullptr) return;
    const RecordState& s = records_[static_cast<size_t>(record)];
    std::vector<uint8_t> bytes;
    readBytes(s, bytes);
    const std::vector<uint8_t> expected = keyOfRecord(*t.key, s.serial, bytes);
    // Compared by the index's own ordering, serial included. checkTree has made sure that both
    // keys have the same length, or t.key would be null here.
    if (compareKeys(t, expected.data(), key) != 0)
      problem(".nx", where + ": its key is not the key of record " + num(record));
  }

  void checkFreePages(const Tree& t, int32_t head, int32_t freed, const std::string& name) {
    int32_t found = 0;
    int32_t at = head;
    while (at != 0) {
      const std::string where = name + ", freed page " + num(at);
      if (!pageAddressOk(t, at)) {
        problem(".nx", name + ": the chain of freed pages leads to " + num(at) + ", outside the file's pages");
        break;
      }
      // The insertion does two jobs: it fails for a page the trees already use, and it ends a
      // chain that comes back to itself.
      if (!pagesUsed_.insert({at, t.pageSize, t.index}).second) {
        problem(".nx", where + ": the page is also in use, or comes round again");
        break;
      }
      // A freed page begins with the 5 marker bytes and the i32 address of the next one, 9 bytes
      // in all.
      uint8_t b[9];
      if (!nx_.read(at, b, sizeof b) || std::memcmp(b, kLioFreedMarker, 5) != 0) {
        problem(".nx", where + ": it carries no freed mark");
        break;
      }
      ++found;
      at = get32(b + 5);
    }
    if (found != freed) problem(".nx", name + ": " + num(found) + " freed pages on its chain, the header counts " + num(freed));
  }

  void checkPageOverlaps() {
    const PageUse* before = nullptr;
    // The set runs in address order, so each page is held against its neighbour. Page sizes differ
    // between indexes: a page at 750 of 225 bytes ends at 975 and overlaps another index's page at
    // 900.
    for (const PageUse& p : pagesUsed_) {
      if (before != nullptr && before->address + before->size > p.address && before->address != p.address)
        problem(".nx", "page " + num(p.address) + " of index " + num(p.index) + " overlaps page " +
                           num(before->address) + " of index " + num(before->index));
      before = &p;
    }
  }

  // A journal left by an operation that did not finish (its writer is gone when no
  // program has the set open): the next open of the set rolls it back.
  void checkJournal() {
    struct stat st {};
    // While the set is in use the journal may belong to an operation still running, so it is
    // passed over. An empty journal file means nothing is pending.
    if (result_.inUse || ::stat((base_ + ".jn").c_str(), &st) != 0 || st.st_size == 0) return;
    problem(".jn", "the journal of an operation that did not finish (" + num(st.st_size) +
                       " bytes): the next open rolls it back");
  }

  // The records of the store file that the map no longer names: found by its
  // slot layout alone. A record the map left out whose slot is among them is
  // recovered, no longer dropped.
  void salvage() {
    std::map<int64_t, int64_t> known;
    // Every sound slot is passed on as known, also those of records that were dropped for their
    // content. If the map could not be read the list is empty.
    for (const RecordState& s : records_)
      if (s.sound) known[s.slot] = roundSize(s.length);
    SetSalvage found = salvageVlStore(setFileName(base_, ".st"), setFileName(base_, ".mp"), known,
                                      options_.salvageMeasure);
    if (!found.problem.empty()) problem(".st", "no records could be salvaged: " + found.problem);
    for (const SetRecord& r : found.records) {
      // A record's offset points at its bytes; its slot starts 6 earlier, before size word and
      // serial. Dropped entries keep the slot offset, so the two are matched on that, and only
      // entries that the map had numbered are removed.
      const int64_t slot = r.offset - 6;
      result_.dropped.erase(std::remove_if(result_.dropped.begin(), result_.dropped.end(),
                                           [slot](const SetDropped& d) { return d.number != 0 && d.slot == slot; }),
                            result_.dropped.end());
      result_.records.push_back(r);
    }
    result_.salvaged = found.records.size();
    for (SetDropped& d : found.unreadable) {
      problem(".st", "the slot at " + num(d.slot) + ", which the map does not name, does not parse: " + d.reason);
      result_.dropped.push_back(std::move(d));
    }
  }

  void finish() {
    for (const auto& [file, count] : listed_) {
      // Added straight to the list, not through problem, so the total stays right. With a limit of
      // 20 and 27 problems the last line tells of 7 more.
      if (count > options_.problemsListed)
        result_.problems.push_back({file, "... and " + num(static_cast<int64_t>(count - options_.problemsListed)) +
                                              " more problems"});
    }
    std::sort(result_.dropped.begin(), result_.dropped.end(), droppedOrder);
  }

  struct PageUse {
    int64_t address;
    int64_t size;
    int index;
    // Size and index take no part, so the set holds one page for each address; the insertions in
    // walkPage and checkFreePages rely on it to notice second use.
    bool operator<(const PageUse& o) const { return address < o.address; }
  };

  std::string base_;
  // Held by reference, so the options must outlive the checker; checkVlSet runs it and drops it
  // within one call.
  const SetCheckOptions& options_;
  SetFile nx_, mp_, st_;
  SetCheck result_;
  std::map<std::string, size_t> listed_;
  bool inClaim_ = false;

  int32_t mapEntries_ = 0, firstFree_ = 0, freeEntries_ = 0, storeEnd_ = 0, deleteTotal_ = 0;
  int32_t minSlot_ = 0, maxSlot_ = 0, granule_ = 1, mapStart_ = 0, stashLength_ = 0, lastSerial_ = 0;
  std::vector<int32_t> heads_;
  std::vector<uint8_t> map_;
  // Tree::key points into this vector, so it must not change while checkIndexFile runs.
  std::vector<KeyDef> keys_;
  std::vector<RecordState> records_;  // by record number; empty when the map could not be read
  std::vector<Slot> slots_;
  int32_t sound_ = 0;  // records whose slots can be read

  int64_t headerArea_ = 0, endOffset_ = 0;
  std::set<PageUse> pagesUsed_;
  std::vector<bool> seenRecords_;
  int32_t keysFound_ = 0, pagesFound_ = 0;
  bool havePrevious_ = false;
  std::vector<uint8_t> previous_;
  int leafDepth_ = -1;
};

}  // namespace

bool droppedOrder(const SetDropped& a, const SetDropped& b) {
  // Entries without a record number sort last, by slot. Numbers 7, 0 (slot 900), 3 and 0 (slot
  // 500) come out as 3, 7, then slots 500 and 900.
  const auto key = [](const SetDropped& d) { return std::make_pair(d.number == 0 ? INT32_MAX : d.number, d.slot); };
  return key(a) < key(b);
}

SetCheck checkVlSet(const std::string& base, const SetCheckOptions& options) {
  return Checker(base, options).run();
}

// Goes by the record's offset and length alone, without the map, so it serves salvaged records as
// well. The store file is opened anew on each call.
bool readSetRecord(const std::string& base, const SetRecord& record, std::vector<uint8_t>& bytes) {
  SetFile st(setFileName(base, ".st"));
  // Tested before the cast, which would turn a negative length into a huge size. bytes is left as
  // it was in that case.
  if (record.length < 0) return false;
  bytes.assign(static_cast<size_t>(record.length), 0);
  return st.read(record.offset, bytes.data(), bytes.size());
}
