// Keyed file sets: creation layout, key lists, opening, record buffers, and
// sets whose files disagree or whose key block is damaged.
#include <gtest/gtest.h>

#include <filesystem>

#include "store/errors.h"
#include "store/isamv3.h"
#include "tests/store/isam_fixture.h"

namespace {

using namespace isamtest;

// Adds nothing to StoreDir. Each test makes its own sets, because the shapes differ and several
// tests damage or swap the files between closing and opening.
class IsamSet : public StoreDir {};

// The files are read raw before the set is first opened, so the bytes compared are those that
// creation itself wrote.
TEST_F(IsamSet, CatalogCreationGivesTheKnownLayout) {
  ASSERT_EQ(bt3VlCreate("cddat", kCatalogKeys, 200, 5000, 64), 0);

  std::vector<uint8_t> mp = readFile("cddat.mp");
  ASSERT_GE(mp.size(), 538u);
  // A 200-byte record takes 6 more bytes in its slot, and 206 rounds up to 4 granules of 64, which
  // is 256.
  EXPECT_EQ(le16(mp, 30), 256);    // minimum slot
  // Likewise 5000 + 6 = 5006 rounds up to 79 granules, 5056. A record of up to 5050 bytes
  // therefore still fits.
  EXPECT_EQ(le16(mp, 32), 5056);   // maximum slot
  EXPECT_EQ(le16(mp, 34), 64);     // granule
  EXPECT_EQ(le32(mp, 36), 538);    // map start
  // 1030 is 6 + 1024: the stash so far holds just the one entry with the key block, which is
  // checked below.
  EXPECT_EQ(le32(mp, 16), 1030);   // end of store
  // The 76 words fill bytes 234 to 537 and so end where the map starts. 76 is also the number of
  // slot sizes from 256 to 5056 in steps of 64.
  for (int k = 0; k < 76; ++k) EXPECT_EQ(le32(mp, 234 + 4 * static_cast<size_t>(k)), 0) << k;

  std::vector<uint8_t> st = readFile("cddat.st");
  ASSERT_GE(st.size(), 6u + 1024u);
  // The block is not a copy of the caller's list. It starts with the key count, then gives each
  // key as flags, its parts as offset and length, and -1; a last -1 closes the whole. The first
  // key reads 5, 2, 18, -1: flags 5, then 18 bytes at offset 2.
  const int16_t block[] = {3, 5, 2, 18, -1, 0x81, 20, 51, -1, 0x81, 71, 51, -1, -1};
  for (size_t i = 0; i < std::size(block); ++i) EXPECT_EQ(le16(st, 6 + 2 * i), block[i]) << i;
  // The 14 words take 28 bytes, and the rest of the 1024 must be zero.
  for (size_t i = 6 + 28; i < 6 + 1024; ++i) ASSERT_EQ(st[i], 0) << i;

  std::vector<uint8_t> nx = readFile("cddat.nx");
  // There is room for ten B-tree headers of 250 bytes, though only three are in use. Index k has
  // its header at 250 * k, hence the offsets below.
  ASSERT_GE(nx.size(), 2500u);
  EXPECT_EQ(le32(nx, 8), 3);            // three B-trees in one index file
  EXPECT_EQ(le16(nx, 20), 10);          // capacity
  EXPECT_EQ(le16(nx, 52), 18);          // disc key
  // An index that allows duplicates puts a 4-byte serial into the key to keep equal keys apart, so
  // 51 becomes 55. The disc key is unique and keeps its 18 bytes.
  EXPECT_EQ(le16(nx, 250 + 52), 55);    // artist: serial prefix + 51
  EXPECT_EQ(le16(nx, 250 + 48), 1);     // duplicates
  EXPECT_EQ(le16(nx, 500 + 52), 55);
  EXPECT_EQ(le16(nx, 250 + 56), 12);    // order rule: L = 59 gives 12
  EXPECT_EQ(le16(nx, 500 + 56), 12);

  IsamFd* h = bt3Open("cddat", 0x4001);
  ASSERT_NE(h, nullptr) << bt3ErrText();
  EXPECT_EQ(h->keyCount, 3);
  // This is 4 more than the minimum slot of 256, not the 200 given at creation.
  EXPECT_EQ(h->recordLength, 260);
  EXPECT_EQ(bt3Count(h), 0);
  EXPECT_EQ(bt3Close(h), 0);
  EXPECT_EQ(bt3Kind("cddat"), kIsKindVariable);
}

struct BadList {
  const char* name;
  std::vector<int16_t> list;
  int16_t code;
};

// The record length is 50 for every case. A list holds triples of offset, length and flags and
// ends with -1; flag 0x20 makes a triple a further part of the key before it, so it can neither
// come first nor carry other bits.
TEST_F(IsamSet, BadKeyListsAreRefused) {
  std::vector<int16_t> eleven;
  // Each of the eleven keys is valid by itself, one byte at offset i, so only their number can be
  // the reason for the refusal.
  for (int i = 0; i < 11; ++i) eleven.insert(eleven.end(), {static_cast<int16_t>(i), 1, 5});
  eleven.push_back(-1);
  const BadList cases[] = {
      {"no key", {-1}, kErrIsBadIndexCount},
      {"eleven keys", eleven, kErrIsBadIndexCount},
      {"part of 101 bytes", {0, 101, 5, -1}, kErrIsBadKeyDef},
      {"negative offset", {-2, 4, 5, -1}, kErrIsBadKeyDef},
      {"key of 0 bytes", {0, 0, 5, -1}, kErrIsBadKeyDef},
      {"key of 101 bytes", {0, 51, 5, 51, 50, 0x20, -1}, kErrIsBadKeyDef},
      {"key longer than the record", {0, 60, 5, -1}, kErrIsBadKeyDef},
      {"part beyond the record", {40, 20, 5, -1}, kErrIsBadKeyDef},
      {"continuation with other bits", {0, 4, 5, 4, 4, 0x21, -1}, kErrIsBadKeyDef},
      {"continuation first", {0, 4, 0x20, -1}, kErrIsBadKeyDef},
  };
  for (const BadList& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(bt3Creat("bad", 50, c.list.data()), -1);
    EXPECT_EQ(storeError.code, c.code);
    // A refused list must leave no files behind. The cases share one name, and creating over an
    // existing set fails with another code.
    EXPECT_FALSE(std::filesystem::exists("bad.nx"));
    EXPECT_FALSE(std::filesystem::exists("bad.dt"));
  }
}

TEST_F(IsamSet, OpenFindsTheKindOfSet) {
  EXPECT_EQ(bt3Open("none", 0x4001), nullptr);
  EXPECT_EQ(storeError.code, kErrNoFile);
  EXPECT_EQ(bt3Kind("none"), kIsKindNone);

  const int16_t fixedKeys[] = {0, 8, 5, -1};
  ASSERT_EQ(bt3Creat("both", 40, fixedKeys), 0);
  ASSERT_EQ(bt3VlCreate("other", kCatalogKeys, 200, 5000, 64), 0);
  // With the copied pair, files of both kinds stand under one name. The fixed-length files win, in
  // bt3Kind and in bt3Open alike.
  std::filesystem::copy_file("other.mp", "both.mp");
  std::filesystem::copy_file("other.st", "both.st");
  EXPECT_EQ(bt3Kind("both"), kIsKindFixed);
  IsamFd* h = bt3Open("both", 0x4001);
  ASSERT_NE(h, nullptr) << bt3ErrText();
  EXPECT_NE(h->dataFile, nullptr);
  EXPECT_EQ(h->vlFile, nullptr);
  // The 40 bytes asked for at creation plus the 4-byte serial.
  EXPECT_EQ(h->recordLength, 44);
  EXPECT_EQ(bt3Close(h), 0);

  // Creating over an existing set is refused.
  EXPECT_EQ(bt3Creat("both", 40, fixedKeys), -1);
  EXPECT_EQ(storeError.code, kErrExists);
  // All four files must go, also the .mp and .st pair that the fixed-length set does not use.
  bt3Unlink("both");
  for (const char* ext : {".dt", ".nx", ".mp", ".st"}) {
    EXPECT_FALSE(std::filesystem::exists(std::string("both") + ext)) << ext;
  }
}

TEST_F(IsamSet, RecordBuffers) {
  ASSERT_EQ(bt3VlCreate("cddat", kCatalogKeys, 200, 5000, 64), 0);
  IsamFd* h = bt3Open("cddat", 0x4001);
  ASSERT_NE(h, nullptr) << bt3ErrText();
  struct Case {
    int16_t asked;
    int32_t capacity;
  };
  // A size of 0 gives the set's maximum slot, 5056. A size below the set's record length is raised
  // to it, so 10 becomes 260, while 3000 is taken as asked.
  for (Case c : {Case{3000, 3000}, Case{0, 5056}, Case{10, 260}}) {
    char* b = bt3GetBuff(h, c.asked);
    ASSERT_NE(b, nullptr);
    IsamBuffNode* node = buffValidate(b, 0);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->capacity, c.capacity) << c.asked;
    EXPECT_EQ(bt3FreeBuff(b), 0);
    // The pointer is no longer known after the first call, so the second is refused instead of
    // releasing the memory twice.
    EXPECT_EQ(bt3FreeBuff(b), -1);
    EXPECT_EQ(storeError.code, kErrIsBadBuffer);
  }
  // Without a set there is no maximum to fall back on, so a size of 0 cannot be met. A given size
  // works without a set, as the next buffers show.
  EXPECT_EQ(bt3GetBuff(nullptr, 0), nullptr);
  EXPECT_EQ(storeError.code, kErrNoMemory);

  // Freeing the first of several buffers keeps the others known.
  char* a = bt3GetBuff(nullptr, 16);
  char* b = bt3GetBuff(nullptr, 16);
  char* c = bt3GetBuff(nullptr, 16);
  EXPECT_EQ(bt3FreeBuff(a), 0);
  EXPECT_NE(buffValidate(b, 0), nullptr);
  EXPECT_NE(buffValidate(c, 0), nullptr);
  char local[16];
  // An address that bt3GetBuff never gave out. It lies 8 bytes into the array, so the 4 serial
  // bytes that precede a record buffer would still fall inside it.
  EXPECT_EQ(buffValidate(local + 8, 0), nullptr);
  EXPECT_EQ(storeError.code, kErrIsBadBuffer);
  EXPECT_EQ(bt3FreeBuff(c), 0);
  EXPECT_EQ(bt3FreeBuff(b), 0);
  EXPECT_EQ(bt3Close(h), 0);
}

// A key block in the stash that cannot be right: the open fails with the
// fitting code, and releases everything (the repaired set opens again).
TEST_F(IsamSet, DamagedKeyBlockFailsTheOpenCleanly) {
  ASSERT_EQ(bt3VlCreate("cddat", kCatalogKeys, 200, 5000, 64), 0);
  const std::vector<uint8_t> good = readFile("cddat.st");
  struct Damage {
    const char* name;
    size_t word;   // word of the block (stash offset / 2)
    int16_t value;
    int16_t code;
  };
  // Word w lies at byte 6 + 2 * w of the file. Word 3, for example, is the length of the first
  // key's part at byte 12, where 200 replaces 18.
  const Damage cases[] = {
      {"no keys", 0, 0, kErrIsBadIndexCount},
      {"eleven keys", 0, 11, kErrIsBadIndexCount},
      {"negative key count", 0, -3, kErrIsBadIndexCount},
      {"part of 200 bytes", 3, 200, kErrIsBadKeyDef},
      {"part beyond the record", 2, 250, kErrIsBadKeyDef},
      {"negative offset", 2, -7, kErrIsBadKeyDef},
      {"closing word missing", 13, 0, kErrIsBadKeyDef},
  };
  for (const Damage& d : cases) {
    SCOPED_TRACE(d.name);
    // Each case starts from the good bytes, so damages do not add up and the code belongs to one
    // changed word.
    std::vector<uint8_t> bad = good;
    putLe16(bad, 6 + 2 * d.word, d.value);
    writeFile("cddat.st", bad);
    EXPECT_EQ(bt3Open("cddat", 0x4001), nullptr);
    EXPECT_EQ(storeError.code, d.code);
  }
  // No terminator anywhere: the parse stops at the end of the stash.
  std::vector<uint8_t> bad = good;
  // Words 0 and 1 keep a believable key count and flags. Words 2 to 511 all become 1, so every
  // part looks valid and no -1 ends the key.
  for (size_t i = 2; i < 512; ++i) putLe16(bad, 6 + 2 * i, 1);
  writeFile("cddat.st", bad);
  EXPECT_EQ(bt3Open("cddat", 0x4001), nullptr);
  EXPECT_EQ(storeError.code, kErrIsBadKeyDef);

  writeFile("cddat.st", good);
  IsamFd* h = bt3Open("cddat", 0x4001);
  ASSERT_NE(h, nullptr) << bt3ErrText();
  EXPECT_EQ(bt3Close(h), 0);
}

// A data file left in the middle of a change: a fixed-length set is refused
// with 142; a variable-length pair opens read-only, reads work, changes are
// refused with 21.
TEST_F(IsamSet, DataFileLeftInUpdate) {
  const int16_t fixedKeys[] = {0, 8, 5, -1};
  ASSERT_EQ(bt3Creat("fixed", 40, fixedKeys), 0);
  std::vector<uint8_t> dt = readFile("fixed.dt");
  // Only this field changes in an otherwise good file, so the refusal rests on it alone. In the
  // .mp file below, the matching field is at byte 24.
  putLe16(dt, 18, 38);
  writeFile("fixed.dt", dt);
  EXPECT_EQ(bt3Open("fixed", 0x4001), nullptr);
  EXPECT_EQ(storeError.code, kErrLioCorrupt);

  ASSERT_EQ(bt3VlCreate("cddat", kCatalogKeys, 200, 5000, 64), 0);
  IsamFd* h = bt3Open("cddat", 0x4001);
  ASSERT_NE(h, nullptr) << bt3ErrText();
  char* b = bt3GetBuff(h, 0);
  std::vector<char> r = catalogRecord(discKey(1), "Artist", "Title", 200);
  std::memcpy(b, r.data(), r.size());
  ASSERT_EQ(bt3VlAdd(h, b, 200), 200);
  ASSERT_EQ(bt3Close(h), 0);
  std::vector<uint8_t> mp = readFile("cddat.mp");
  putLe16(mp, 24, 38);
  writeFile("cddat.mp", mp);
  h = bt3Open("cddat", 0x4001);
  ASSERT_NE(h, nullptr) << bt3ErrText();
  // The buffer outlives the handle it was made with and still holds the record added earlier, so
  // its key bytes serve for this find.
  EXPECT_EQ(bt3Find(h, b), 200);
  // The key is already stored, yet the answer is the mode error and not a duplicate: the mode is
  // checked first.
  EXPECT_EQ(bt3VlAdd(h, b, 200), -1);
  EXPECT_EQ(storeError.code, kErrModePrecludes);
  EXPECT_EQ(bt3Delete(h), -1);
  EXPECT_EQ(storeError.code, kErrModePrecludes);
  EXPECT_EQ(bt3Count(h), 1);
  bt3FreeBuff(b);
  EXPECT_EQ(bt3Close(h), 0);
}

TEST_F(IsamSet, IndexesThatDisagreeWithTheDataAreRefused) {
  ASSERT_EQ(bt3VlCreate("full", kCatalogKeys, 200, 5000, 64), 0);
  ASSERT_EQ(bt3VlCreate("empty", kCatalogKeys, 200, 5000, 64), 0);
  IsamFd* h = bt3Open("full", 0x4001);
  ASSERT_NE(h, nullptr) << bt3ErrText();
  char* b = bt3GetBuff(h, 0);
  std::vector<char> r = catalogRecord(discKey(1), "Artist", "Title", 200);
  std::memcpy(b, r.data(), r.size());
  ASSERT_EQ(bt3VlAdd(h, b, static_cast<int16_t>(r.size())), 200) << bt3ErrText();
  bt3FreeBuff(b);
  ASSERT_EQ(bt3Close(h), 0);

  // The data file now counts one record and the indexes none. The set must be closed first, or the
  // swap would happen under an open handle.
  std::filesystem::copy_file("empty.nx", "full.nx", std::filesystem::copy_options::overwrite_existing);
  EXPECT_EQ(bt3Open("full", 0x4001), nullptr);
  EXPECT_EQ(storeError.code, kErrIsCountMismatch);

  // Indexes of another shape (the key block says 18 bytes, the B-tree not).
  const int16_t otherKeys[] = {2, 10, 5, 20, 51, 0x81, 71, 51, 0x81, -1};
  ASSERT_EQ(bt3VlCreate("shape", otherKeys, 200, 5000, 64), 0);
  // Both sets are empty, so the record counts agree and only the key length can give the indexes
  // away.
  std::filesystem::copy_file("shape.nx", "empty.nx", std::filesystem::copy_options::overwrite_existing);
  EXPECT_EQ(bt3Open("empty", 0x4001), nullptr);
  EXPECT_EQ(storeError.code, kErrInternal);
}

}  // namespace
