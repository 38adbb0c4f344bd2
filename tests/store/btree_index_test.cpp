// B-tree index: page layout, splits and merges, key types, duplicates,
// partial search, cursor ends, saving and restoring the cursor, limits.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/store/btree_fixture.h"

namespace {

using btreetest::BtreeFile;
using btreetest::decodePage;
using btreetest::DiskPage;
using btreetest::int16Key;
using btreetest::int32Key;
using btreetest::textKey;
using storetest::historyHas;
using storetest::readAll;

using Key = std::vector<uint8_t>;

// Walks the index forward from the first entry: keys (cmpLen bytes) and records.
std::vector<std::pair<Key, int32_t>> walkForward(LioFd* d, int cmpLen) {
  // An empty index and a failing lioFirst both give an empty list, so callers check the size of
  // the result before they index into it.
  std::vector<std::pair<Key, int32_t>> out;
  Key key(cmpLen);
  int32_t r = lioFirst(d, key.data());
  if (r <= 0) return out;
  out.emplace_back(key, r);
  storetest::WalkBound bound(1000000, "the forward walk");
  while (bound.step()) {
    Key prev = key;
    r = lioNext(d, key.data());
    EXPECT_GT(r, 0) << errFormat();
    // lioNext does not report the end: on the last entry it returns that entry again. The walk
    // therefore stops when key and record both repeat. The key alone would not do, since in a
    // suffix-form index neighbouring duplicates give back the same four key bytes and differ only
    // in the record.
    if (r <= 0 || (key == prev && r == out.back().second)) break;
    out.emplace_back(key, r);
  }
  return out;
}

// Checks the page bytes against fixed offsets. An order 7 page has room for 14 items of 18 + 4 + 4
// = 26 bytes after a 5-byte head, 5 + 14 * 26 = 369 bytes, within the page size of 370. The first
// page is added only by the first insert and lands at the old end offset, 2500.
TEST(BtreeLayout, NewIndexFileAndItsFirstPage) {
  BtreeFile f({{18, kLioKeyBytes, 7}});
  EXPECT_EQ(readAll(f.path()).size(), 2500u);  // the header block of capacity 10
  EXPECT_EQ(f.header32(0, lioHdr::kEndOffset), 2500);
  EXPECT_EQ(f.header16(0, lioHdr::kPageSize), 370);
  EXPECT_EQ(f.header32(0, lioHdr::kPages), 0);
  Key key(18);
  // Bytes 0xF0 to 0xFF, then 0xF0 and 0xF1: each has its top bit set, so a key altered by sign
  // handling on its way to the page would show in the comparison below.
  for (int i = 0; i < 18; ++i) key[i] = static_cast<uint8_t>(0xF0 + i % 16);
  ASSERT_EQ(lioInsert(f.index(), key.data(), 42), 42);
  EXPECT_EQ(f.header32(0, lioHdr::kRoot), 2500);
  f.close();

  // Read only after the close, so the checks see what reached the file and not what the open
  // descriptor holds in memory.
  std::vector<uint8_t> file = readAll(f.path());
  ASSERT_EQ(file.size(), 2500u + 370u);
  EXPECT_EQ(file[2500], 1);                    // one item
  EXPECT_EQ(storetest::le32(file, 2501), 0);   // child 0: a leaf
  EXPECT_TRUE(std::equal(key.begin(), key.end(), file.begin() + 2505));
  EXPECT_EQ(storetest::le32(file, 2505 + 18), 0);      // child right of the item
  EXPECT_EQ(storetest::le32(file, 2505 + 22), 42);     // record number
  EXPECT_EQ(storetest::le32(file, 24), 1);             // pages in use
  EXPECT_EQ(storetest::le32(file, 36), 1);             // keys
}

// Fifteen ascending int32 keys at order 7: the 15th splits the full root leaf;
// deleting key 1 then merges the two leaves and the empty root goes away.
TEST(BtreeLayout, RootLeafSplitsAndMergesBack) {
  BtreeFile f({{4, kLioKeyInt32, 7}});
  LioFd* d = f.index();
  const int32_t pageSize = f.header16(0, lioHdr::kPageSize);
  for (int k = 1; k <= 14; ++k) ASSERT_EQ(lioInsert(d, int32Key(k).data(), 10 * k), 10 * k);
  EXPECT_EQ(f.header32(0, lioHdr::kPages), 1);
  ASSERT_EQ(lioInsert(d, int32Key(15).data(), 150), 150);
  // Three pages: the old leaf, the new leaf to its right and a new root above them.
  EXPECT_EQ(f.header32(0, lioHdr::kPages), 3);
  EXPECT_EQ(f.header32(0, lioHdr::kKeys), 15);
  const int32_t rootAddress = f.header32(0, lioHdr::kRoot);
  f.close();

  // The middle one of the 15 keys moves up: 8 goes to the root together with its record 80, 1 to 7
  // stay in the left leaf and 9 to 15 go to the right one. Both leaves then hold exactly the
  // order, 7, which is the least a page other than the root may have.
  std::vector<uint8_t> file = readAll(f.path());
  DiskPage root = decodePage(file, rootAddress, 4);
  ASSERT_EQ(root.count, 1);
  EXPECT_EQ(storetest::le32(root.items[0].key, 0), 8);
  EXPECT_EQ(root.items[0].record, 80);
  DiskPage left = decodePage(file, root.child0, 4);
  DiskPage right = decodePage(file, root.items[0].child, 4);
  ASSERT_EQ(left.count, 7);
  ASSERT_EQ(right.count, 7);
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(storetest::le32(left.items[i].key, 0), 1 + i);
    EXPECT_EQ(storetest::le32(right.items[i].key, 0), 9 + i);
    EXPECT_EQ(right.items[i].record, 10 * (9 + i));
    EXPECT_EQ(left.items[i].child, 0);
  }

  f.open();
  // The old pointer ended with the close, so the descriptor is fetched again after each open.
  d = f.index();
  // Six keys are left in the left leaf, one below the order, and the right leaf has none to spare
  // with its 7. The two leaves and the root's key 8 become one page of 6 + 1 + 7 = 14 items,
  // exactly full. It stays at the left leaf's address, which becomes the root.
  ASSERT_EQ(lioDelete(d, int32Key(1).data()), 10);
  EXPECT_EQ(f.header32(0, lioHdr::kPages), 1);
  EXPECT_EQ(f.header32(0, lioHdr::kFreed), 2);
  EXPECT_EQ(f.header32(0, lioHdr::kKeys), 14);
  const int32_t newRoot = f.header32(0, lioHdr::kRoot);
  EXPECT_EQ(newRoot, root.child0);
  f.close();

  file = readAll(f.path());
  DiskPage merged = decodePage(file, newRoot, 4);
  ASSERT_EQ(merged.count, 14);
  for (int i = 0; i < 14; ++i) EXPECT_EQ(storetest::le32(merged.items[i].key, 0), 2 + i);
  // The old root and the right leaf keep their place in the file. They are recognised by the
  // marker written over their first bytes.
  for (int32_t freed : {rootAddress, root.items[0].child}) {
    ASSERT_LE(static_cast<size_t>(freed + pageSize), file.size());
    EXPECT_TRUE(std::equal(std::begin(kLioFreedMarker), std::end(kLioFreedMarker), file.begin() + freed));
  }
}

// An application order: the bytes compared from the last to the first.
int16_t reverseBytes(int16_t length, int16_t, const void* a, const void* b) {
  // Unsigned bytes, so 0x80 and above sort after 0x7F. By this order {5,5,0} comes before {2,0,1},
  // as the last bytes 0 and 1 decide, and {2,0,1} before {0,9,1}, where the last bytes tie and the
  // middle ones decide.
  const auto* x = static_cast<const uint8_t*>(a);
  const auto* y = static_cast<const uint8_t*>(b);
  for (int i = length - 1; i >= 0; --i)
    if (x[i] != y[i]) return x[i] < y[i] ? -1 : 1;
  return 0;
}

// One key type with its sample keys. The two lengths differ where the type fixes the size itself:
// an int16 key asked for with 10 bytes is stored in 2, an int32 key asked for with 9 bytes in 4.
// The samples must be distinct, because a unique index would answer a repeated key with the
// earlier record.
struct KeyTypeCase {
  const char* name;
  int16_t givenLength;
  int16_t type;
  int16_t storedLength;
  std::vector<Key> keys;         // inserted in this order, record i + 1
  std::vector<int> ascending;    // positions in keys, in ascending index order
};

void PrintTo(const KeyTypeCase& c, std::ostream* os) { *os << c.name; }

class BtreeKeyTypes : public ::testing::TestWithParam<KeyTypeCase> {};

// At order 1 a page holds two items at most, so even four keys need several pages, and the walks
// have to climb and descend between them in both directions.
TEST_P(BtreeKeyTypes, WalkInKeyOrderBothDirections) {
  const KeyTypeCase& c = GetParam();
  // Installed for every case, though only the application type is expected to follow it. The
  // built-in types must keep their own order: by reverseBytes the int32 key -1, all 0xFF bytes,
  // would come last and not before 0.
  lioSetCmpFunc(reverseBytes);
  for (bool descending : {false, true}) {
    SCOPED_TRACE(descending ? "descending" : "ascending");
    int16_t type = static_cast<int16_t>(c.type | (descending ? kLioKeyDescending : 0));
    BtreeFile f({{c.givenLength, type, 1}});
    LioFd* d = f.index();
    EXPECT_EQ(f.header16(0, lioHdr::kKeyLength), c.storedLength);
    for (size_t i = 0; i < c.keys.size(); ++i)
      ASSERT_EQ(lioInsert(d, c.keys[i].data(), static_cast<int32_t>(i + 1)), static_cast<int32_t>(i + 1));
    std::vector<int> expected = c.ascending;
    // With distinct keys, descending order is the exact reverse. With duplicates it would not be,
    // see the suffix form below.
    if (descending) std::reverse(expected.begin(), expected.end());
    auto walk = walkForward(d, c.storedLength);
    ASSERT_EQ(walk.size(), expected.size());
    for (size_t i = 0; i < walk.size(); ++i) {
      EXPECT_EQ(walk[i].second, expected[i] + 1) << "position " << i;
      EXPECT_EQ(walk[i].first, c.keys[expected[i]]);
    }
    // And back from the last entry.
    Key key(c.storedLength);
    ASSERT_EQ(lioLast(d, key.data()), expected.back() + 1);
    // Stops at position 1, whose step leads to the first entry. One more lioPrev would return that
    // first entry again.
    for (size_t i = expected.size() - 1; i > 0; --i)
      ASSERT_EQ(lioPrev(d, key.data()), expected[i - 1] + 1) << "position " << i - 1;
    for (size_t i = 0; i < c.keys.size(); ++i)
      EXPECT_EQ(lioSearch(d, c.keys[i].data()), static_cast<int32_t>(i + 1));
  }
}

// The samples sit where a careless comparison goes wrong. The text starting with 0xE9 must come
// last, so bytes count as unsigned, and the empty text comes first. For int16, 30000 - (-30000) =
// 60000 does not fit 16 bits and would turn into -5536, putting the greater key first. The int32
// case has both ends of the range, and the bytes case has 0x80 right after 0x7F 0xFF 0xFF.
INSTANTIATE_TEST_SUITE_P(
    Types, BtreeKeyTypes,
    ::testing::Values(
        KeyTypeCase{"Text", 8, kLioKeyText, 8,
                    {textKey("b", 8), textKey("a", 8), textKey("ab", 8), textKey("\xE9t\xE9", 8),
                     textKey("", 8), textKey("abc", 8)},
                    {4, 1, 2, 5, 0, 3}},
        // The full range, where a 16-bit difference would wrap.
        KeyTypeCase{"Int16", 10, kLioKeyInt16, 2,
                    {int16Key(30000), int16Key(-30000), int16Key(0), int16Key(-1), int16Key(32767),
                     int16Key(-32768)},
                    {5, 1, 3, 2, 0, 4}},
        KeyTypeCase{"Int32", 9, kLioKeyInt32, 4,
                    {int32Key(INT32_MAX), int32Key(-1), int32Key(0), int32Key(INT32_MIN), int32Key(1)},
                    {3, 1, 2, 4, 0}},
        KeyTypeCase{"Bytes", 3, kLioKeyBytes, 3,
                    {Key{0x80, 0, 0}, Key{0x7F, 0xFF, 0xFF}, Key{0, 0, 1}, Key{0, 0, 0}, Key{0xFF, 0, 0}},
                    {3, 2, 1, 0, 4}},
        KeyTypeCase{"Application", 3, 7, 3,
                    {Key{1, 0, 2}, Key{2, 0, 1}, Key{0, 9, 1}, Key{5, 5, 0}},
                    {3, 1, 2, 0}}),
    [](const ::testing::TestParamInfo<KeyTypeCase>& i) { return i.param.name; });

TEST(BtreeKeys, TextComparisonEndsAfterTheFirstZeroByte) {
  BtreeFile f({{6, kLioKeyText, 7}});
  Key a = {'a', 'b', 0, 'x', 'x', 'x'};
  Key b = {'a', 'b', 0, 'y', 'z', 'z'};
  ASSERT_EQ(lioInsert(f.index(), a.data(), 1), 1);
  EXPECT_EQ(lioInsert(f.index(), b.data(), 2), 1);  // the same key: the existing record
  EXPECT_EQ(f.header32(0, lioHdr::kKeys), 1);
}

TEST(BtreeKeys, UnknownTypeWithoutRoutineFailsEveryOperation) {
  // The comparison routine is process-wide and cannot be unset: a fresh process.
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  // The child reports through its exit code. 1: the first insert did not fail with
  // kErrBtNoCmpFunc; 2: the refused key was counted; 3: the insert failed although a routine was
  // set. A later failure overwrites an earlier one.
  if (pid == 0) {
    int code = 0;
    {
      // The inner block closes the index and lets its destructor run before _exit, which would
      // skip it.
      BtreeFile f({{4, 7, 7}});
      Key key = int32Key(1);
      if (lioInsert(f.index(), key.data(), 1) != -1 || storeError.code != kErrBtNoCmpFunc) code = 1;
      if (f.header32(0, lioHdr::kKeys) != 0) code = 2;
      lioSetCmpFunc(reverseBytes);
      if (lioInsert(f.index(), key.data(), 1) != 1) code = 3;
    }
    // _exit and not exit or return: the child must not run the parent's exit handlers, flush its
    // copied output buffers or go on with the remaining tests.
    _exit(code);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  // The exit code means something only after a normal exit; a child killed by a signal is caught
  // here.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// ---------------------------------------------------------------------------
// Duplicates.

struct DupCase {
  const char* name;
  int16_t type;
};

void PrintTo(const DupCase& c, std::ostream* os) { *os << c.name; }

class BtreeDuplicates : public ::testing::TestWithParam<DupCase> {};

// Suffix form: a key and its serial; equal keys keep the order of insertion in
// either direction, and the search finds the first even when it was deleted.
TEST_P(BtreeDuplicates, SuffixFormKeepsInsertionOrderOfEqualKeys) {
  const bool descending = (GetParam().type & kLioKeyDescending) != 0;
  BtreeFile f({{4, GetParam().type, 1}});
  LioFd* d = f.index();
  EXPECT_EQ(lioDup(d), 1);
  // The 4 bytes of the caller's key plus a 4-byte serial that the index adds. Callers go on
  // passing and receiving 4 bytes.
  ASSERT_EQ(f.header16(0, lioHdr::kKeyLength), 8);
  // Key 5 comes four times, with keys 4 and 6 inserted in between, so its serials must count per
  // key and not per insert.
  const std::vector<std::pair<int32_t, int32_t>> inserts = {{5, 1}, {4, 10}, {5, 2}, {6, 20}, {5, 3}, {5, 4}};
  for (auto [key, record] : inserts) ASSERT_EQ(lioInsert(d, int32Key(key).data(), record), record);

  // Descending turns round the order of the keys 6, 5, 4, but not the order within key 5, whose
  // records stay 1, 2, 3, 4.
  std::vector<int32_t> expected = descending ? std::vector<int32_t>{20, 1, 2, 3, 4, 10}
                                             : std::vector<int32_t>{10, 1, 2, 3, 4, 20};
  auto walk = walkForward(d, 4);
  ASSERT_EQ(walk.size(), expected.size());
  for (size_t i = 0; i < walk.size(); ++i) EXPECT_EQ(walk[i].second, expected[i]);

  // Serials 0, 1, 2, 3 in the stored keys, read through the cursor image.
  std::vector<uint8_t> cursor(lioCursorBytes(8));
  ASSERT_EQ(lioSearch(d, int32Key(5).data()), 1);
  for (int32_t serial = 0; serial < 4; ++serial) {
    ASSERT_EQ(lioRdKey(d, cursor.data()), lioCursorBytes(8));
    // The stored key follows the fixed part of the cursor image, and its serial follows the 4 key
    // bytes.
    EXPECT_EQ(storetest::le32(cursor, kLioCursorFixedBytes + 4), serial);
    lioNext(d, nullptr);
  }

  // Looks among the entries of key 5 for the one with record 3 and leaves the cursor on it, which
  // the step to record 4 confirms. Record 10 exists too, but under key 4, so asking for it under
  // key 5 gives 0.
  EXPECT_EQ(lioSerNum(d, int32Key(5).data(), 3), 3);
  Key key(4);
  EXPECT_EQ(lioNext(d, key.data()), 4);
  EXPECT_EQ(lioSerNum(d, int32Key(5).data(), 10), 0);
  EXPECT_EQ(lioSerNum(d, int32Key(6).data(), 20), 20);

  ASSERT_EQ(lioDelete(d, int32Key(5).data()), 1);  // the first of the duplicates
  EXPECT_EQ(lioSearch(d, int32Key(5).data()), 2);
  EXPECT_EQ(lioSearch(d, int32Key(7).data()), 0);
  EXPECT_EQ(f.header32(0, lioHdr::kKeys), 5);
  EXPECT_EQ(descending, f.header16(0, lioHdr::kDirection) == -1);
}

INSTANTIATE_TEST_SUITE_P(Directions, BtreeDuplicates,
                         ::testing::Values(DupCase{"Ascending", kLioKeyInt32 | kLioKeyDuplicates},
                                           DupCase{"Descending", kLioKeyInt32 | kLioKeyDuplicates | kLioKeyDescending}),
                         [](const ::testing::TestParamInfo<DupCase>& i) { return i.param.name; });

// Builds the 12-byte key of the prefix form: 4 bytes of number, then 8 bytes of zero-padded text.
Key prefixKey(int32_t number, const std::string& text) {
  Key k = int32Key(number);
  Key t = textKey(text, 8);
  k.insert(k.end(), t.begin(), t.end());
  return k;
}

// Prefix form: the caller's number in front, ordered after the key part.
TEST(BtreeDuplicates, PrefixFormOrdersByKeyThenNumber) {
  BtreeFile f({{12, kLioKeyText | kLioKeyPrefixDup | kLioKeyDuplicates, 7}});
  LioFd* d = f.index();
  EXPECT_EQ(f.header16(0, lioHdr::kKeyLength), 12);
  ASSERT_EQ(lioInsert(d, prefixKey(3, "bob").data(), 3), 3);
  ASSERT_EQ(lioInsert(d, prefixKey(7, "al").data(), 7), 7);
  ASSERT_EQ(lioInsert(d, prefixKey(1, "bob").data(), 1), 1);
  ASSERT_EQ(lioInsert(d, prefixKey(2, "bob").data(), 2), 2);
  auto walk = walkForward(d, 12);
  std::vector<int32_t> records;
  for (auto& e : walk) records.push_back(e.second);
  // The text decides first, so "al" with number 7 comes before each "bob". Among those the number
  // decides: 1, 2, 3, whatever the order of insertion.
  EXPECT_EQ(records, (std::vector<int32_t>{7, 1, 2, 3}));
  EXPECT_EQ(walk[1].first, prefixKey(1, "bob"));  // the whole stored key comes back

  // Number 0 was never inserted, yet the search finds the first "bob"; with another number it
  // finds that very entry.
  EXPECT_EQ(lioSearch(d, prefixKey(0, "bob").data()), 1);  // the first of that key
  EXPECT_EQ(lioSearch(d, prefixKey(2, "bob").data()), 2);
  EXPECT_EQ(lioSearch(d, prefixKey(0, "carl").data()), 0);
  EXPECT_EQ(lioSerNum(d, prefixKey(0, "bob").data(), 3), 3);
  Key out(12);
  // "b" sorts before "bob" whatever its number, so the 9 does not matter and the first "bob" is
  // found. With a last argument of 1 the number takes part: 2 leads to record 2 and not to the
  // first "bob".
  EXPECT_EQ(lioSrPrtl(d, prefixKey(9, "b").data(), out.data(), 0), 1);
  EXPECT_EQ(lioSrPrtl(d, prefixKey(2, "bob").data(), out.data(), 1), 2);
  EXPECT_EQ(lioSrPrtl(d, prefixKey(9, "bob").data(), out.data(), 1), 3);  // none after: the last
  ASSERT_EQ(lioDelete(d, prefixKey(2, "bob").data()), 2);
  EXPECT_EQ(lioSerNum(d, prefixKey(0, "bob").data(), 2), 0);
}

// ---------------------------------------------------------------------------
// Partial search, ends, empty index, arguments.

TEST(BtreeSearch, PartialSearchFindsTheFirstKeyNotBefore) {
  BtreeFile f({{10, kLioKeyText, 7}});
  LioFd* d = f.index();
  ASSERT_EQ(lioInsert(d, textKey("Alpha", 10).data(), 1), 1);
  ASSERT_EQ(lioInsert(d, textKey("Bravo", 10).data(), 2), 2);
  ASSERT_EQ(lioInsert(d, textKey("Charlie", 10).data(), 3), 3);
  struct Case {
    const char* key;
    int32_t record;
    const char* found;
  };
  // Covers a beginning of a key, a key past the end, which gives the last entry, the empty key,
  // which gives the first, an exact match, and "Bravp", which lies just after "Bravo" and so goes
  // on to "Charlie".
  for (const Case& c : {Case{"Br", 2, "Bravo"}, Case{"Zulu", 3, "Charlie"}, Case{"", 1, "Alpha"},
                        Case{"Bravo", 2, "Bravo"}, Case{"Bravp", 3, "Charlie"}}) {
    Key out(10);
    EXPECT_EQ(lioSrPrtl(d, textKey(c.key, 10).data(), out.data(), 0), c.record) << c.key;
    EXPECT_EQ(out, textKey(c.found, 10)) << c.key;
  }
  Key out(10);
  ASSERT_EQ(lioSrPrtl(d, textKey("B", 10).data(), out.data(), 1), 2);
  EXPECT_EQ(lioNext(d, out.data()), 3);  // the cursor stands on Bravo
}

TEST(BtreeSearch, CursorStaysOnTheEndsAndEmptyIndexReportsIt) {
  BtreeFile f({{4, kLioKeyInt32, 7}});
  LioFd* d = f.index();
  Key key = int32Key(1), out(4);
  storetest::resetErrors();
  // On an empty index the calls differ: search and next return -1, while first, last, partial
  // search and delete return 0. The errors are reset in between so that the second code check
  // cannot pass on the code left by the search.
  EXPECT_EQ(lioSearch(d, key.data()), -1);
  EXPECT_EQ(storeError.code, kErrBtEmpty);
  storetest::resetErrors();
  EXPECT_EQ(lioFirst(d, out.data()), 0);
  EXPECT_EQ(storeError.code, kErrBtEmpty);
  EXPECT_EQ(lioLast(d, out.data()), 0);
  EXPECT_EQ(lioNext(d, out.data()), -1);
  EXPECT_EQ(lioSrPrtl(d, key.data(), out.data(), 0), 0);
  EXPECT_EQ(lioDelete(d, key.data()), 0);

  for (int k = 1; k <= 3; ++k) ASSERT_EQ(lioInsert(d, int32Key(k).data(), k), k);
  EXPECT_EQ(lioInsert(d, int32Key(2).data(), 99), 2);  // unique: the existing record
  EXPECT_EQ(f.header32(0, lioHdr::kKeys), 3);
  EXPECT_EQ(lioLast(d, out.data()), 3);
  // A step past either end returns the end entry again, so a caller sees the end only by the
  // repetition. The cursor stays usable: from the first entry, next leads to 2.
  EXPECT_EQ(lioNext(d, out.data()), 3);
  EXPECT_EQ(lioNext(d, out.data()), 3);
  EXPECT_EQ(lioFirst(d, out.data()), 1);
  EXPECT_EQ(lioPrev(d, out.data()), 1);
  EXPECT_EQ(lioNext(d, out.data()), 2);
  EXPECT_EQ(out, int32Key(2));
  // In an index that has keys, a missing key gives 0; -1 is for failures.
  EXPECT_EQ(lioSearch(d, int32Key(4).data()), 0);

  // Deleting the last key frees the root: the index is empty again.
  for (int k = 1; k <= 3; ++k) ASSERT_EQ(lioDelete(d, int32Key(k).data()), k);
  EXPECT_EQ(f.header32(0, lioHdr::kPages), 0);
  EXPECT_EQ(f.header32(0, lioHdr::kRoot), 0);
  EXPECT_EQ(lioFirst(d, out.data()), 0);
}

TEST(BtreeSearch, BadArgumentsAndDescriptors) {
  BtreeFile f({{4, kLioKeyInt32, 7}});
  LioFd bogus{};
  Key key = int32Key(1);
  std::vector<uint8_t> cursor(lioCursorBytes(4), 0);
  // The cursor image starts with its number of levels; 11 is one more than a cursor can hold.
  storetest::put16(cursor, 0, 11);
  struct Case {
    const char* what;
    std::function<int32_t()> call;
    int16_t code;
  };
  const std::vector<Case> cases = {
      {"record 0", [&] { return lioInsert(f.index(), key.data(), 0); }, kErrBadArgs},
      {"record -1", [&] { return lioInsert(f.index(), key.data(), -1); }, kErrBadArgs},
      {"null key", [&] { return lioInsert(f.index(), nullptr, 1); }, kErrBadArgs},
      {"order 13", [] { return lioSetOrder(13); }, kErrBadArgs},
      {"order -1", [] { return lioSetOrder(-1); }, kErrBadArgs},
      {"bogus insert", [&] { return lioInsert(&bogus, key.data(), 1); }, kErrBadDesc},
      {"bogus next", [&] { return lioNext(&bogus, key.data()); }, kErrBadDesc},
      {"bogus dup", [&] { return lioDup(&bogus); }, kErrBadDesc},
      {"cursor of 11 levels", [&] { return lioWrtKey(f.index(), cursor.data()); }, kErrBadArgs},
  };
  // Order 0 changes nothing and returns the order in force. Asking again after the loop shows that
  // the refused 13 and -1 left it alone. The 12 set at the end does not reach other tests, since
  // BtreeFile sets its own order before it creates an index.
  const int16_t order = lioSetOrder(0);
  for (const Case& c : cases) {
    storetest::resetErrors();
    EXPECT_EQ(c.call(), -1) << c.what;
    EXPECT_EQ(storeError.code, c.code) << c.what;
  }
  EXPECT_EQ(lioSetOrder(0), order);
  EXPECT_EQ(lioSetOrder(12), 12);
  EXPECT_EQ(lioSetOrder(0), 12);
  EXPECT_EQ(lioDup(f.index()), 0);
  EXPECT_EQ(f.header32(0, lioHdr::kKeys), 0);
}

// ---------------------------------------------------------------------------
// Cursor save and restore, the cursor after changes.

TEST(BtreeCursor, RestoredCursorContinuesAfterTheTreeChanged) {
  // Throughout, the record is the key plus 1, as record 0 is refused: key 100 has record 101.
  // Order 2 keeps pages at four items or fewer, so the changes below reshape the tree thoroughly.
  BtreeFile f({{4, kLioKeyInt32, 2}});
  LioFd* d = f.index();
  for (int k = 0; k < 400; k += 2) ASSERT_EQ(lioInsert(d, int32Key(k).data(), k + 1), k + 1);
  ASSERT_EQ(lioSearch(d, int32Key(100).data()), 101);
  std::vector<uint8_t> saved(lioCursorBytes(4));
  ASSERT_EQ(lioRdKey(d, saved.data()), lioCursorBytes(4));

  // Splits, merges and other positions in between.
  Key out(4);
  lioFirst(d, out.data());
  for (int k = 1; k < 400; k += 2) ASSERT_EQ(lioInsert(d, int32Key(k).data(), k + 1), k + 1);
  for (int k = 150; k < 300; ++k) ASSERT_EQ(lioDelete(d, int32Key(k).data()), k + 1);
  for (int k = 0; k < 90; ++k) ASSERT_EQ(lioDelete(d, int32Key(k).data()), k + 1);

  // Key 100 itself survives the deletes, but the pages noted in the saved image may since have
  // been split, merged or freed, so the position has to be found again by the key. Next is then
  // 101 (record 102), and two steps back are 100 and 99.
  ASSERT_EQ(lioWrtKey(d, saved.data()), lioCursorBytes(4));
  EXPECT_EQ(lioNext(d, out.data()), 102);
  EXPECT_EQ(lioPrev(d, out.data()), 101);
  EXPECT_EQ(lioPrev(d, out.data()), 100);

  // After a delete the cursor is empty; a step goes on from the deleted key.
  ASSERT_EQ(lioDelete(d, int32Key(120).data()), 121);
  EXPECT_EQ(lioNext(d, out.data()), 122);
  ASSERT_EQ(lioDelete(d, nullptr), 122);  // the cursor's entry
  // Key 121 has just gone and 120 went before it, so the step back lands on 119, record 120.
  EXPECT_EQ(lioPrev(d, out.data()), 120);
}

// Two shared descriptors on one file. The first stands on key 50 while the second inserts the odd
// keys, which splits pages, and deletes 52. The position of the first is then out of date and has
// to be found again by its key.
TEST(BtreeCursor, SharedUseReFindsTheKeyAfterAnotherOpenerChangedTheFile) {
  BtreeFile f({{4, kLioKeyInt32, 2}});
  for (int k = 0; k < 100; k += 2) ASSERT_EQ(lioInsert(f.index(), int32Key(k).data(), k + 1), k + 1);
  f.close();
  LioFd* a = lioOpen(f.path().c_str(), kModeShared | kModeReadWrite);
  LioFd* b = lioOpen(f.path().c_str(), kModeShared | kModeReadWrite);
  ASSERT_NE(a, nullptr) << errFormat();
  ASSERT_NE(b, nullptr) << errFormat();
  ASSERT_EQ(lioSearch(a, int32Key(50).data()), 51);
  for (int k = 1; k < 100; k += 2) ASSERT_EQ(lioInsert(b, int32Key(k).data(), k + 1), k + 1);
  ASSERT_EQ(lioDelete(b, int32Key(52).data()), 53);
  Key out(4);
  EXPECT_EQ(lioNext(a, out.data()), 52);  // 51, inserted by the other opener
  // Key 52 was deleted by the other opener, so the step from 51 goes to 53, record 54.
  EXPECT_EQ(lioNext(a, out.data()), 54);
  // 50 even keys and 50 odd ones, less the deleted 52.
  EXPECT_EQ(lioSize(a), 99);
  EXPECT_EQ(lioClose(a), 0);
  EXPECT_EQ(lioClose(b), 0);
  f.open();
}

// ---------------------------------------------------------------------------
// Limits.

// Order 1 grows one level per doubling: the insert that would need an 11th
// level is refused, and the tree stays whole.
TEST(BtreeLimits, TreeDoesNotGrowPastTheCursorsTenLevels) {
  BtreeFile f({{4, kLioKeyInt32, 1}});
  LioFd* d = f.index();
  int32_t inserted = 0;
  int32_t r = 0;
  // Ten levels of pages with two items and three children each hold at most 3^10 - 1 = 59048 keys,
  // so the refusal must come before the bound. If it did not, r would still be positive and the
  // check after the loop would fail.
  while (inserted < 100000) {
    r = lioInsert(d, int32Key(inserted + 1).data(), inserted + 1);
    if (r < 0) break;
    ASSERT_EQ(r, inserted + 1);
    ++inserted;
  }
  ASSERT_EQ(r, -1);
  EXPECT_EQ(storeError.code, kErrBtOverflow);
  // The refused insert must leave nothing half done: the key is not counted, and after the reopen
  // the walk finds exactly the keys 1 to inserted, each once.
  EXPECT_EQ(f.header32(0, lioHdr::kKeys), inserted);
  Key out(4);
  ASSERT_EQ(lioLast(d, out.data()), inserted);
  // Read after lioLast, which has taken the cursor down to the rightmost leaf, so the depth of the
  // cursor is the height of the tree.
  EXPECT_EQ(d->depth, kLioMaxDepth);
  f.reopen();
  d = f.index();
  auto walk = walkForward(d, 4);
  ASSERT_EQ(static_cast<int32_t>(walk.size()), inserted);
  for (int32_t i = 0; i < inserted; ++i) ASSERT_EQ(walk[i].second, i + 1);
  // Room made lower down takes new keys again.
  ASSERT_EQ(lioDelete(d, int32Key(1).data()), 1);
  ASSERT_EQ(lioDelete(d, int32Key(2).data()), 2);
  // Needs no new level: the deletes left room in the leftmost leaf, so the key goes in without a
  // split reaching the root.
  EXPECT_EQ(lioInsert(d, int32Key(1).data(), 1), 1);
}

TEST(BtreeLimits, ReadOnlyIndexRefusesChanges) {
  BtreeFile f({{4, kLioKeyInt32, 7}});
  ASSERT_EQ(lioInsert(f.index(), int32Key(1).data(), 1), 1);
  f.close();
  LioFd* d = lioOpen(f.path().c_str(), kModeShared | kModeReadOnly);
  ASSERT_NE(d, nullptr) << errFormat();
  EXPECT_EQ(lioInsert(d, int32Key(2).data(), 2), -1);
  EXPECT_EQ(storeError.code, kErrModePrecludes);
  // Key 1 is in the index, so -1 comes from the mode; a key merely missing would give 0. Searching
  // stays allowed and still finds it.
  EXPECT_EQ(lioDelete(d, int32Key(1).data()), -1);
  EXPECT_EQ(lioSearch(d, int32Key(1).data()), 1);
  EXPECT_EQ(lioClose(d), 0);
  f.open();
}

}  // namespace
