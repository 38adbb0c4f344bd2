// The catalog's changes to a set, as the tests of whole-or-absent operations
// run them (an open, one change, a close), the records the set should hold
// after each, and a walk that reads what it holds.
#pragma once

#include <cstdint>
#include <cstring>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "store/isamv3.h"
#include "tests/store/isam_fixture.h"

namespace isamtest {

using Model = std::map<uint32_t, std::vector<char>>;  // disc key number -> record

// One of the catalog's changes to an open set.
struct Change {
  const char* name;
  uint32_t key;
  enum Kind { Add, Rewrite, Delete } kind;
  size_t length;  // of the new record
  const char* artist;
};

// Adds, a rewrite that moves the record to a bigger slot, one that moves it to
// a smaller one, one in place that changes a duplicates key, a delete.
inline constexpr Change kSequence[] = {
    {"add", 10, Change::Add, 300, "Added"},
    {"growing rewrite", 10, Change::Rewrite, 1400, "Grown"},
    {"shrinking rewrite", 10, Change::Rewrite, 150, "Shrunk"},
    {"rewrite in place", 1, Change::Rewrite, 300, "Renamed"},
    {"delete", 2, Change::Delete, 0, ""},
    {"add", 11, Change::Add, 2000, "Another"},
};
inline constexpr int kSteps = static_cast<int>(std::size(kSequence));

// The three records the sequence starts from, each an add.
inline Change setupChange(uint32_t key) {
  return Change{"setup", key, Change::Add, 200 + 100 * key, "Artist"};
}

inline std::vector<char> recordFor(const Change& c) {
  return catalogRecord(discKey(c.key), c.artist, std::string("Title of ") + c.name, c.length);
}

// The set after each step: models[k] once k steps are done.
inline std::vector<Model> models(const Model& start) {
  std::vector<Model> m{start};
  for (const Change& c : kSequence) {
    Model next = m.back();
    if (c.kind == Change::Delete)
      next.erase(c.key);
    else
      next[c.key] = recordFor(c);
    m.push_back(next);
  }
  return m;
}

inline int16_t findKey(IsamFd* h, char* b, uint32_t key) {
  std::memset(b, 0, kTracksAt);
  std::string k = discKey(key);
  std::memcpy(b + kKeyAt, k.data(), k.size());
  return bt3Find(h, b);
}

// The change on an open set; true when it succeeded.
inline bool apply(IsamFd* h, const Change& c) {
  char* b = bt3GetBuff(h, 0);
  bool ok = false;
  std::vector<char> r = recordFor(c);
  auto length = static_cast<int16_t>(r.size());
  switch (c.kind) {
    case Change::Add:
      std::memcpy(b, r.data(), r.size());
      ok = bt3VlAdd(h, b, length) == length;
      break;
    case Change::Rewrite:
      if (findKey(h, b, c.key) > 0) {
        std::memcpy(b, r.data(), r.size());
        ok = bt3VlWrite(h, b, length) == length;
      }
      break;
    case Change::Delete:
      ok = findKey(h, b, c.key) > 0 && bt3Delete(h) == 0;
      break;
  }
  bt3FreeBuff(b);
  return ok;
}

// One step as the catalog does it: open, change, close.
inline bool runStep(const Change& c, const char* base = "cddat") {
  IsamFd* h = bt3Open(base, 0x4001);
  if (h == nullptr) return false;
  bool ok = apply(h, c);
  return bt3Close(h) == 0 && ok;
}

// The records the set holds, read through index idx in its order; every
// record of the walk must be in order by that index's key. ok is false, and
// problem says why, when the walk failed, went out of order or did not end
// within kWalkLimit records (a set of the tests holds a few).
inline constexpr size_t kWalkLimit = 50;
struct Seen {
  bool ok = true;
  std::string problem;
  Model records;
};

inline Seen walk(IsamFd* h, int16_t idx) {
  Seen s;
  const auto fail = [&s, idx](const std::string& why) {
    if (s.ok) s.problem = "index " + std::to_string(idx) + ": " + why;
    s.ok = false;
  };
  char* b = bt3GetBuff(h, 0);
  if (bt3Select(h, idx) < 0) fail(std::string("not selected: ") + bt3ErrText());
  std::string lastKey;
  size_t read = 0;
  for (int16_t r = s.ok ? bt3Start(h, b) : 0; r > 0; r = bt3Next(h, b)) {
    if (++read > kWalkLimit) {
      fail("the walk did not end within " + std::to_string(kWalkLimit) + " records");
      break;
    }
    std::string key = idx == 0 ? std::string(b + kKeyAt, kKeyBytes)
                               : std::string(b + (idx == 1 ? kArtistAt : kTitleAt));
    if (key < lastKey) fail("a key out of order");
    lastKey = key;
    uint32_t disc = 0;
    for (int i = 0; i < 4; ++i) disc = (disc << 8) | static_cast<uint8_t>(b[kKeyAt + i]);
    s.records[disc] = std::vector<char>(b, b + bt3GetLen(h, 0) - 6);
    if (bt3Status(h) == kIsAtEnd) break;
  }
  if (s.ok && bt3Status(h) != kIsAtEnd && !s.records.empty())
    fail(std::string("the walk stopped early: ") + bt3ErrText());
  bt3FreeBuff(b);
  return s;
}

}  // namespace isamtest
