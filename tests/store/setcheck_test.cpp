// Checking and repairing a vFile set from its bytes: a set the store wrote is clean;
// one damaged field or byte is found and named; a repair keeps a copy, rebuilds the
// set from its map and store, and leaves out what does not parse.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "store/isamv3.h"
#include "store/setcheck.h"
#include "store/setrepair.h"
#include "tests/store/child_process.h"
#include "tests/store/isam_fixture.h"
#include "tests/store/store_test_util.h"

using namespace isamtest;

namespace {

// After SetUp deletes discs 5, 16, 27, 38, 49 and 60, 54 of these 60 stay live. The damage cases
// and the repair tests address records 1 to 9 by number, so changes to the count or to the
// deletion pattern must keep the ones they use live.
constexpr int kRecords = 60;

// Records of version 100 parse; anything else does not.
std::string versionRule(const uint8_t* bytes, size_t length) {
  // The length is tested first so that a record shorter than two bytes is never read past its end.
  // The version is a little-endian word: bytes 100, 0. Two tests below expect this exact refusal
  // text, once as a problem and once as the reason for a drop.
  return length >= 2 && bytes[0] == 100 && bytes[1] == 0 ? "" : "not version 100";
}

SetCheckOptions options() {
  SetCheckOptions o;
  o.fallbackKeys = kCatalogKeys;
  o.recordRule = versionRule;
  return o;
}

SetRepairOptions repairOptions() {
  SetRepairOptions o;
  // The repair judges records by the same rule as the check, so what one reports as not parsing
  // the other leaves out.
  o.check = options();
  o.keys = kCatalogKeys;
  // These three figures repeat the ones SetUp gives bt3VlCreate and have to change together with
  // them.
  o.minLength = 200;
  o.maxLength = 5000;
  o.granule = 64;
  return o;
}

bool hasProblem(const SetCheck& c, const std::string& file, const std::string& text) {
  return std::any_of(c.problems.begin(), c.problems.end(), [&](const SetProblem& p) {
    // The file must match exactly but the text only in part, so a case can leave out page numbers
    // and offsets that depend on how the set was built.
    return p.file == file && p.text.find(text) != std::string::npos;
  });
}

std::string problemsOf(const SetCheck& c) {
  std::string s;
  for (const SetProblem& p : c.problems) s += p.file + ": " + p.text + "\n";
  return s;
}

class SetCheckTest : public StoreDir {
 protected:
  // A set of kRecords discs with repeated artists (trees of several pages),
  // rewritten larger and smaller and some deleted (free slots, entries, pages).
  void SetUp() override {
    StoreDir::SetUp();
    // The set is written through the store itself, so the tests start from real bytes and not from
    // a hand-made image.
    ASSERT_EQ(bt3VlCreate("cat", kCatalogKeys, 200, 5000, 64), 0);
    IsamFd* h = bt3Open("cat", 0x4001);
    ASSERT_NE(h, nullptr);
    char* buf = bt3GetBuff(h, 0);
    for (int i = 1; i <= kRecords; ++i) {
      // Seven artist names over 60 discs give the artist index many equal keys, while the disc
      // keys stay unique. Lengths run from 122 to 282 bytes.
      const std::vector<char> r = catalogRecord(discKey(i), "Artist " + std::to_string(i % 7),
                                                "Title " + std::to_string(i), 122 + (i % 5) * 40);
      std::memcpy(buf, r.data(), r.size());
      ASSERT_GT(bt3VlAdd(h, buf, static_cast<int16_t>(r.size())), 0);
    }
    // Discs 1, 4, 7 up to 58 get a length of 122, 422, 722 or 1022 bytes. Disc 1 grows from 162 to
    // 422, disc 4 shrinks from 282 to 122.
    for (int i = 1; i <= kRecords; i += 3) {
      const std::vector<char> r = catalogRecord(discKey(i), "Rewritten " + std::to_string(i), "T", 122 + (i % 4) * 300);
      std::memcpy(buf, r.data(), r.size());
      ASSERT_GT(bt3Find(h, buf), 0);
      // The find brings the stored record into the same buffer, so the new contents have to be
      // copied in again before the write.
      std::memcpy(buf, r.data(), r.size());
      ASSERT_GE(bt3VlWrite(h, buf, static_cast<int16_t>(r.size())), 0);
    }
    // Six discs go. 16 and 49 were also rewritten above, so their deletion frees slots that had
    // already changed.
    for (int i = 5; i <= kRecords; i += 11) {
      const std::vector<char> r = catalogRecord(discKey(i), "", "", 122);
      std::memcpy(buf, r.data(), r.size());
      ASSERT_GT(bt3Find(h, buf), 0);
      // The delete takes no key: it acts on the record the find just made current, so the find has
      // to come first and succeed.
      ASSERT_EQ(bt3Delete(h), 0);
      ++deleted_;
    }
    bt3FreeBuff(buf);
    ASSERT_EQ(bt3Close(h), 0);
  }

 public:
  using StoreDir::readFile;
  // The map's start is read from the mapper's header on each call, not assumed. These helpers are
  // public because the lambdas of the damage table, which are not members, call them.
  int32_t mapStart() { return le32(readFile("cat.mp"), 36); }
  // Store offset of record n's slot, from its map entry.
  int32_t slotOf(int32_t n) { return le32(readFile("cat.mp"), static_cast<size_t>(mapStart() + 6 * (n - 1))); }
  // Each index has a 250-byte header with its root page's address at offset 40, so the root of
  // index 1 is read at byte 290.
  int32_t rootOf(int index) { return le32(readFile("cat.nx"), static_cast<size_t>(250 * index + 40)); }

  // The file is written only after the change has run. A change that calls slotOf or rootOf
  // therefore still reads the undamaged files from disk.
  void patch(const std::string& file, const std::function<void(std::vector<uint8_t>&)>& change) {
    std::vector<uint8_t> b = readFile(file);
    change(b);
    writeFile(file, b);
  }

  // Counted during SetUp, so the expected record totals follow the deletion loop without a second
  // constant.
  int deleted_ = 0;
};

TEST_F(SetCheckTest, ASetTheStoreWroteIsClean) {
  const SetCheck c = checkVlSet("cat", options());
  EXPECT_TRUE(c.ok()) << problemsOf(c);
  EXPECT_EQ(c.records.size(), static_cast<size_t>(kRecords - deleted_));
  EXPECT_TRUE(c.dropped.empty());
}

struct Damage {
  const char* name;
  const char* file;      // the file changed
  // Given as an extension, and not always that of the changed file: a wrong size word in the store
  // shows up as a map entry that disagrees with its slot, so it is listed for .mp.
  const char* reported;  // the file the problem is listed for
  const char* text;      // a part of the problem's text
  std::function<void(SetCheckTest&, std::vector<uint8_t>&)> change;
};

// SetUp builds a new set for every entry of the table, so one damage never adds to another.
class SetDamage : public SetCheckTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(SetDamage, IsFoundAndNamed) {
  const Damage& d = GetParam();
  patch(d.file, [&](std::vector<uint8_t>& b) { d.change(*this, b); });
  const SetCheck c = checkVlSet("cat", options());
  EXPECT_FALSE(c.ok());
  EXPECT_TRUE(hasProblem(c, d.reported, d.text)) << problemsOf(c);
}

// The last argument turns each entry's name into the test's name, so names must be unique and made
// of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    OneField, SetDamage,
    ::testing::Values(
        Damage{"MapperInUpdate", "cat.mp", ".mp", "state 38", [](SetCheckTest&, auto& b) { putLe16(b, 24, 38); }},
        Damage{"StaleMapperOwner", "cat.mp", ".mp", "names process 7, which no longer has the set open",
               [](SetCheckTest&, auto& b) { putLe16(b, 50, 7); }},
        Damage{"MapperOpenCount", "cat.mp", ".mp", "open count 2, but no program has the set open", [](SetCheckTest&, auto& b) { putLe16(b, 48, 2); }},
        Damage{"MapperLockTable", "cat.mp", ".mp", "record lock 0 (record 9) names process 4",
               [](SetCheckTest&, auto& b) {
                 // A lock count of one makes the first table entry count. That entry has the
                 // record number at 54 and the process at 58, which gives the 9 and the 4 in the
                 // expected text.
                 putLe16(b, 52, 1);
                 b[54] = 9;
                 putLe16(b, 58, 4);
               }},
        Damage{"MapEntryLength", "cat.mp", ".mp", "map entry 2: its slot",
               [](SetCheckTest& t, auto& b) { putLe16(b, static_cast<size_t>(t.mapStart() + 6 + 4), 2000); }},
        Damage{"MapEntryOutsideStore", "cat.mp", ".mp", "map entry 3: its slot at 99999999 lies outside",
               [](SetCheckTest& t, auto& b) {
                 const size_t at = static_cast<size_t>(t.mapStart() + 12);
                 // 99999999 is 0x05F5E0FF, stored lowest byte first.
                 b[at] = 0xFF, b[at + 1] = 0xE0, b[at + 2] = 0xF5, b[at + 3] = 0x05;
               }},
        Damage{"FreeEntryChainLoops", "cat.mp", ".mp", "returns to entry",
               [](SetCheckTest&, auto& b) {
                 // The header names the first free entry, counted from 1, and a free entry's first
                 // four bytes name the next one. Writing the entry's own number there makes a
                 // chain of one that never ends. The deletions in SetUp ensure there is a free
                 // entry.
                 const int32_t first = le32(b, 8), start = le32(b, 36);
                 const size_t at = static_cast<size_t>(start + 6 * (first - 1));
                 for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(first >> (8 * i));
               }},
        Damage{"SlotSizeWord", "cat.st", ".mp", "map entry 4: its slot at",
               [](SetCheckTest& t, auto& b) { putLe16(b, static_cast<size_t>(t.slotOf(4)), 64); }},
        Damage{"FreeSlotMark", "cat.st", ".st", "carries no deleted mark",
               [](SetCheckTest& t, auto& b) {
                 const auto mp = t.readFile("cat.mp");
                 // The words from 234 up to the map's start are heads of free-slot lists, zero
                 // where a list is empty. The first one in use leads to a slot whose mark is
                 // overwritten.
                 for (size_t k = 234; k < static_cast<size_t>(le32(mp, 36)); k += 4) {
                   if (le32(mp, k) != 0) {
                     b[static_cast<size_t>(le32(mp, k)) + 3] = 'x';
                     return;
                   }
                 }
                 // Without this a set with no free slot would go unchanged, and the failure would
                 // wrongly point at the check.
                 FAIL() << "no free slot";
               }},
        Damage{"StashKeyBlock", "cat.st", ".st", "the key block in the stash does not parse",
               [](SetCheckTest&, auto& b) { putLe16(b, 6, 0); }},
        Damage{"RecordThatDoesNotParse", "cat.st", ".st", "record 6 does not parse: not version 100",
               [](SetCheckTest& t, auto& b) { b[static_cast<size_t>(t.slotOf(6) + 6)] = 99; }},
        Damage{"IndexFileChanged", "cat.nx", ".nx", "state 38: changed and not closed",
               [](SetCheckTest&, auto& b) { putLe16(b, 18, 38); }},
        Damage{"StaleIndexOwner", "cat.nx", ".nx", "the owner field names process 3",
               [](SetCheckTest&, auto& b) { putLe16(b, 66, 3); }},
        Damage{"KeyCountOfAnIndex", "cat.nx", ".nx", "keys, the header counts",
               [](SetCheckTest&, auto& b) { b[36] = static_cast<uint8_t>(b[36] + 1); }},
        Damage{"RootOutsideTheFile", "cat.nx", ".nx", "index 2, page 9999999: the address lies outside",
               [](SetCheckTest&, auto& b) {
                 const size_t at = 500 + 40;
                 // 9999999 is 0x0098967F, lowest byte first, written as the root address in the
                 // third index header.
                 b[at] = 0x7F, b[at + 1] = 0x96, b[at + 2] = 0x98, b[at + 3] = 0x00;
               }},
        Damage{"OneByteOfAnArtistKey", "cat.nx", ".nx", "index 1, page",
               [](SetCheckTest& t, auto& b) {
                 // The first key of the root page of the artist index: its text made greatest.
                 b[static_cast<size_t>(t.rootOf(1) + 5 + 4)] = 0xFF;
               }},
        Damage{"KeyNamingAnotherRecord", "cat.nx", ".nx", "is not the key of record",
               [](SetCheckTest& t, auto& b) {
                 // The record number of the root's first item of the disc-key index, to its neighbour's.
                 const size_t item = static_cast<size_t>(t.rootOf(0) + 5);
                 const size_t next = item + 18 + 8;
                 // An item here is 26 bytes: an 18-byte key, four bytes, then the record number.
                 // Swapping bytes 22 to 25 of two neighbours leaves the keys in order and the
                 // count right, so only a comparison with the records themselves can show the
                 // damage.
                 for (int i = 0; i < 4; ++i) std::swap(b[item + 18 + 4 + i], b[next + 18 + 4 + i]);
               }}),
    [](const ::testing::TestParamInfo<Damage>& info) { return std::string(info.param.name); });

TEST_F(SetCheckTest, MissingFilesAreNamed) {
  std::filesystem::remove("cat.nx");
  const SetCheck c = checkVlSet("cat", options());
  EXPECT_TRUE(c.filesMissing);
  EXPECT_TRUE(hasProblem(c, ".nx", "missing"));
  // The records are reached through the map and the store, so losing the index file does not lower
  // their number.
  EXPECT_EQ(c.records.size(), static_cast<size_t>(kRecords - deleted_));  // the records are still there
}

TEST_F(SetCheckTest, AJournalLeftBehindIsNamed) {
  writeFile("cat.jn", std::vector<uint8_t>(300, 1));
  EXPECT_TRUE(hasProblem(checkVlSet("cat", options()), ".jn", "the journal of an operation that did not finish (300 bytes)"));
  writeFile("cat.jn", {});
  EXPECT_TRUE(checkVlSet("cat", options()).ok());  // an empty journal is a committed one
}

TEST_F(SetCheckTest, GarbageNeverHangsOrCrashes) {
  // Every byte of every file set to 0xA5 in turn, a stretch at a time: the check ends.
  for (const char* file : {"cat.nx", "cat.mp"}) {
    const std::vector<uint8_t> original = readFile(file);
    // Stretches of 16 bytes start 97 apart: 0 to 15, 97 to 112, and so on. As 97 is one more than
    // a multiple of six, the starts shift by a byte against the six-byte map entries.
    for (size_t at = 0; at < original.size(); at += 97) {
      // Each round starts from the original bytes, so only one stretch is damaged at a time.
      std::vector<uint8_t> b = original;
      for (size_t i = at; i < std::min(b.size(), at + 16); ++i) b[i] = 0xA5;
      writeFile(file, b);
      (void)checkVlSet("cat", options());
    }
    // Put back before the next file's turn, and for the final check, which expects a sound set.
    writeFile(file, original);
  }
  EXPECT_TRUE(checkVlSet("cat", options()).ok());
}

// ---------------------------------------------------------------------------
// Repair.

// Disc keys of the records in index 0, and artists in the order of index 1.
struct Contents {
  std::vector<std::string> keys;
  std::vector<std::string> artists;
};

Contents contentsOf(const char* base) {
  Contents c;
  IsamFd* h = bt3Open(base, 0x4001);
  // EXPECT and not ASSERT, since gtest's ASSERT macros need a function that returns void. The
  // early return keeps a failed open from being used.
  EXPECT_NE(h, nullptr) << bt3ErrText();
  if (h == nullptr) return c;
  char* buf = bt3GetBuff(h, 0);
  for (int index : {0, 1}) {
    bt3Select(h, static_cast<int16_t>(index));
    // The bound stops the walk if a badly linked index leads round in a circle, so the test fails
    // instead of hanging.
    storetest::WalkBound bound(100000, "the walk over index " + std::to_string(index));
    for (int16_t n = bt3Start(h, buf); n > 0 && bt3Status(h) != kIsAtEnd && bound.step(); n = bt3Next(h, buf)) {
      // Disc keys are taken at their fixed width, since they may contain zero bytes; artists are
      // read up to their terminating zero.
      if (index == 0) c.keys.emplace_back(buf + kKeyAt, kKeyBytes);
      else c.artists.emplace_back(buf + kArtistAt);
    }
  }
  bt3FreeBuff(buf);
  EXPECT_EQ(bt3Close(h), 0);
  return c;
}

TEST_F(SetCheckTest, RepairRebuildsTheIndexesFromTheRecordsAndKeepsACopy) {
  // Has to be taken before the patch, because the damaged set can no longer be opened.
  const Contents before = contentsOf("cat");
  // The disc-key index counts one key too many: every open fails with 362.
  patch("cat.nx", [](std::vector<uint8_t>& b) { b[36] = static_cast<uint8_t>(b[36] + 1); });
  ASSERT_EQ(bt3Open("cat", 0x4001), nullptr);
  EXPECT_EQ(storeError.code, kErrIsCountMismatch);
  const std::vector<uint8_t> damaged = readFile("cat.nx");

  const SetRepair r = repairVlSet("cat", repairOptions());
  ASSERT_TRUE(r.done) << r.error;
  EXPECT_EQ(r.kept, kRecords - deleted_);
  EXPECT_TRUE(r.dropped.empty());
  // The copy must hold the damaged bytes, not the rebuilt ones, so that nothing is lost if the
  // repair turns out badly.
  EXPECT_EQ(readFile(r.copyBase + ".nx"), damaged);
  EXPECT_FALSE(std::filesystem::exists("cat.rp"));
  EXPECT_FALSE(std::filesystem::exists("cat.repairing.nx"));

  const Contents after = contentsOf("cat");
  EXPECT_EQ(after.keys, before.keys);
  // Compares the order of the artist texts only. Two records with the same artist could change
  // places unnoticed.
  EXPECT_EQ(after.artists, before.artists);
  EXPECT_TRUE(checkVlSet("cat", options()).ok());
}

TEST_F(SetCheckTest, RepairKeepsRecordsUpToWhatTheStoreAdmits) {
  // The set is made for 5000 bytes; the store admits 50 more (its granule's rounding).
  IsamFd* h = bt3Open("cat", 0x4001);
  ASSERT_NE(h, nullptr);
  char* buf = bt3GetBuff(h, 0);
  const std::vector<char> longest = catalogRecord(discKey(kRecords + 1), "Longest", "L", 5050);
  std::memcpy(buf, longest.data(), longest.size());
  ASSERT_GT(bt3VlAdd(h, buf, static_cast<int16_t>(longest.size())), 0) << bt3ErrText();
  bt3FreeBuff(buf);
  ASSERT_EQ(bt3Close(h), 0);
  const Contents before = contentsOf("cat");
  patch("cat.nx", [](std::vector<uint8_t>& b) { b[36] = static_cast<uint8_t>(b[36] + 1); });

  const SetRepair r = repairVlSet("cat", repairOptions());
  ASSERT_TRUE(r.done) << r.error;
  // The message is evaluated only when the expectation fails, and then there is at least one
  // dropped record, so the index is in range.
  EXPECT_TRUE(r.dropped.empty()) << r.dropped[0].reason;
  EXPECT_EQ(r.kept, kRecords - deleted_ + 1);
  EXPECT_EQ(contentsOf("cat").keys, before.keys);
}

TEST_F(SetCheckTest, ASetNamedInCapitalsIsCheckedAndRepairedUnderItsOwnNames) {
  const Contents before = contentsOf("cat");
  for (const char* ext : {".nx", ".mp", ".st"}) {
    std::string upper = ext;
    // toupper is undefined for negative values, hence the cast to unsigned char.
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    std::filesystem::rename(std::string("cat") + ext, "cat" + upper);
  }
  const SetCheck c = checkVlSet("cat", options());
  EXPECT_TRUE(c.ok()) << problemsOf(c);
  EXPECT_EQ(c.records.size(), static_cast<size_t>(kRecords - deleted_));

  patch("cat.NX", [](std::vector<uint8_t>& b) { b[36] = static_cast<uint8_t>(b[36] + 1); });
  const SetRepair r = repairVlSet("cat", repairOptions());
  ASSERT_TRUE(r.done) << r.error;
  EXPECT_EQ(r.kept, kRecords - deleted_);
  EXPECT_TRUE(std::filesystem::exists(r.copyBase + ".nx"));
  for (const char* name : {"cat.NX", "cat.MP", "cat.ST"}) EXPECT_TRUE(std::filesystem::exists(name)) << name;
  // Holds only where file names are case-sensitive; elsewhere cat.nx would be found as cat.NX.
  for (const char* name : {"cat.nx", "cat.mp", "cat.st"}) EXPECT_FALSE(std::filesystem::exists(name)) << name;
  EXPECT_EQ(contentsOf("cat").keys, before.keys);
  EXPECT_TRUE(checkVlSet("cat", options()).ok());
}

TEST_F(SetCheckTest, RepairLeavesOutWhatDoesNotParseAndRepeatedUniqueKeys) {
  // Record 6 is not a version 100 record; record 8 carries record 7's disc key.
  const int32_t slot6 = slotOf(6), slot7 = slotOf(7), slot8 = slotOf(8);
  patch("cat.st", [&](std::vector<uint8_t>& b) {
    // The record starts six bytes into its slot and opens with the version word, so this turns 100
    // into 99.
    b[static_cast<size_t>(slot6 + 6)] = 99;
    std::copy_n(b.begin() + slot7 + 6 + kKeyAt, kKeyBytes, b.begin() + slot8 + 6 + kKeyAt);
  });
  const SetRepair r = repairVlSet("cat", repairOptions());
  ASSERT_TRUE(r.done) << r.error;
  EXPECT_EQ(r.kept, kRecords - deleted_ - 2);
  std::map<int32_t, std::string> dropped;
  for (const SetDropped& d : r.dropped) dropped[d.number] = d.reason;
  EXPECT_EQ(dropped[6], "not version 100");
  // The lower record number keeps the key: 7 stays and 8 is dropped, which together with 6 leaves
  // 52 of the 54.
  EXPECT_EQ(dropped[8], "an earlier record has the same unique key");
  EXPECT_EQ(dropped.size(), 2u);
  EXPECT_TRUE(checkVlSet("cat", options()).ok());
}

TEST_F(SetCheckTest, ASetAnotherProcessHasOpenIsInUseAndNotRepaired) {
  storetest::Child holder([](storetest::Child& self) {
    IsamFd* h = bt3Open("cat", 0x4001);
    self.ready();
    self.waitForGo();
    if (h != nullptr) bt3Close(h);
    return 0;
  });
  holder.waitReady();
  const std::vector<uint8_t> mp = readFile("cat.mp"), nx = readFile("cat.nx");
  const SetCheck c = checkVlSet("cat", options());
  const SetRepair r = repairVlSet("cat", repairOptions());
  // Compared while the holder still waits, because its close writes to these files. The
  // expectations come after the join, so a failure cannot leave the child waiting.
  const bool unchanged = readFile("cat.mp") == mp && readFile("cat.nx") == nx;
  holder.go();
  EXPECT_EQ(holder.join(), 0);
  EXPECT_TRUE(unchanged);
  EXPECT_TRUE(c.inUse);
  EXPECT_TRUE(c.ok()) << problemsOf(c);  // the holder's owner and open count are its own, not stale
  EXPECT_FALSE(r.done);
  EXPECT_EQ(r.error, "a program has the set open; close it first");
  // The refusal comes before any copy is made.
  EXPECT_TRUE(r.copyBase.empty());
}

TEST_F(SetCheckTest, ARepairCutShortStartsAgainFromItsCopy) {
  const Contents before = contentsOf("cat");
  // The renames stopped after the index file: the marker names the copy, and the
  // set is a mix (here: an index file that belongs to no map).
  for (const char* ext : {".nx", ".mp", ".st"})
    std::filesystem::copy_file(std::string("cat") + ext, std::string("saved") + ext);
  // The marker is the base name of the copy followed by a newline.
  writeFile("cat.rp", {'s', 'a', 'v', 'e', 'd', '\n'});
  // Done after the copying, so only the live set is broken. A repair that worked from the live
  // files, or copied them again, would not get the old contents back.
  patch("cat.mp", [](std::vector<uint8_t>& b) { putLe16(b, 4, 1); });

  const SetRepair r = repairVlSet("cat", repairOptions());
  ASSERT_TRUE(r.done) << r.error;
  EXPECT_EQ(r.copyBase, "saved");
  EXPECT_EQ(contentsOf("cat").keys, before.keys);
  EXPECT_FALSE(std::filesystem::exists("cat.rp"));
}

}  // namespace
