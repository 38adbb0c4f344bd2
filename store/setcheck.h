// Checking a vFile set (index file base + ".nx", mapper base + ".mp", store
// base + ".st") structure by structure, straight from the bytes on disk: the
// store's own routines refuse a damaged set at its open, this module reads
// through the damage, lists every problem it finds and hands back the records
// the map and store still hold, so that a repair can rebuild the set from them.
//
// What is checked:
//   mapper   header (version, state, geometry, counts, owner, open count,
//            lock table), free-space heads and their chains of free slots,
//            the record map and its chain of free entries
//   store    header (geometry as in the mapper), the key block in the stash,
//            every record's slot (inside the store, size word, no overlap with
//            another slot), serials, and the application's rule for records
//   index    header block (version, state, capacity, owner, open count, lock
//            lists), every B-tree (parameters, page addresses, item counts,
//            leaves all at one depth, keys in strict order, counts of pages and
//            keys, the chain of freed pages, no page used twice), and every key
//            against the record it names (each live record once in each index,
//            its key built from its bytes)
//   journal  a journal left by an operation that did not finish
// A field naming a process (owner, open count, lock) is stale when that
// process has no handle open on the file any more (store/presence.h).
//
// Bytes read are untrusted: nothing here trusts a count, an offset or a chain
// before checking it, every walk is bounded, and nothing is written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct SetProblem {
  std::string file;  // ".nx", ".mp", ".st" or ".jn" (the journal)
  std::string text;  // what is wrong and where
};

// A record the map and store hold: its number, the keyed layer's serial and
// where its bytes lie (the application's bytes follow the 4-byte serial).
// A record salvaged from the store file without the map (store/setsalvage.h)
// has number 0.
struct SetRecord {
  int32_t number;
  int32_t serial;
  int64_t offset;  // store offset of the application's bytes
  int32_t length;  // application bytes
  bool salvaged() const { return number == 0; }
};

// A record left out: its number (0 for a slot the map does not name) and why;
// slot: the store offset of its slot where one is known, else 0.
struct SetDropped {
  int32_t number;
  std::string reason;
  int64_t slot = 0;
};

// Tells why an application record does not parse; "" when it does.
using SetRecordRule = std::function<std::string(const uint8_t* bytes, size_t length)>;

// Measures an application record at the start of bytes (available of them):
// its length, or -1 with why set when they do not begin with one. Without the
// map nothing else tells where a record ends.
using SetRecordMeasure = std::function<int64_t(const uint8_t* bytes, size_t available, std::string& why)>;

struct SetCheckOptions {
  // The set's key definition list, used when the stash holds none that parses.
  const int16_t* fallbackKeys = nullptr;
  SetRecordRule recordRule;
  // When set and the map is missing or damaged, the store file is scanned for
  // the records the map no longer names (store/setsalvage.h); they join the
  // records with number 0.
  SetRecordMeasure salvageMeasure;
  // Problems listed per file before the rest are only counted.
  size_t problemsListed = 200;
};

struct SetCheck {
  std::vector<SetProblem> problems;  // at most problemsListed per file
  size_t problemCount = 0;           // all problems, listed or not
  std::vector<SetRecord> records;    // sound and parsing records, by number, then salvaged ones
  std::vector<SetDropped> dropped;   // records that are not
  size_t salvaged = 0;               // records found in the store file without the map
  bool mapDamaged = false;           // the map is missing or does not describe the store
  // A process holds the set open (its marks, store/presence.h, are on a file):
  // the owner, open counts and locks may be its own, and no repair may touch it.
  bool inUse = false;
  bool filesMissing = false;         // a file of the set does not exist
  bool ok() const { return problemCount == 0; }
};

// Checks the set base (no extension). Never fails: a file that cannot be read
// is one of the problems.
SetCheck checkVlSet(const std::string& base, const SetCheckOptions& options);

// The order records left out are listed in: by number, then those the map does
// not name by their slot.
bool droppedOrder(const SetDropped& a, const SetDropped& b);

// Reads the application's bytes of a record checkVlSet handed back.
// Returns true, or false when they cannot be read any more.
bool readSetRecord(const std::string& base, const SetRecord& record, std::vector<uint8_t>& bytes);
