// Keyed record operations on a catalog-shaped set: finds in every mode,
// adds with duplicate keys, moves, rewrites, deletes, index changes, and
// records that do not fit the caller's buffer.
#include <gtest/gtest.h>

#include <filesystem>

#include "store/errors.h"
#include "store/isamv3.h"
#include "tests/store/isam_fixture.h"
#include "tests/store/store_test_util.h"

namespace {

using namespace isamtest;

class IsamRecords : public StoreDir {
 protected:
  void SetUp() override {
    StoreDir::SetUp();
    ASSERT_EQ(bt3VlCreate("cddat", kCatalogKeys, 200, 5000, 64), 0) << bt3ErrText();
    h_ = bt3Open("cddat", 0x4001);
    ASSERT_NE(h_, nullptr) << bt3ErrText();
    buf_ = bt3GetBuff(h_, 0);
    ASSERT_NE(buf_, nullptr);
  }
  void TearDown() override {
    if (buf_ != nullptr) bt3FreeBuff(buf_);
    if (h_ != nullptr) {
      EXPECT_EQ(bt3Close(h_), 0) << bt3ErrText();
    }
    StoreDir::TearDown();
  }

  int16_t add(uint32_t key, const std::string& artist, const std::string& title, size_t length = 200) {
    std::vector<char> r = catalogRecord(discKey(key), artist, title, length);
    std::memcpy(buf_, r.data(), r.size());
    return bt3VlAdd(h_, buf_, static_cast<int16_t>(r.size()));
  }
  int16_t find(uint32_t key, int16_t mode = kIsFindEqual) {
    std::memset(buf_, 0, 200);
    std::string k = discKey(key);
    std::memcpy(buf_ + kKeyAt, k.data(), k.size());
    return bt3FindRel(h_, buf_, mode);
  }
  std::string artistOf(const char* b) const { return std::string(b + kArtistAt); }

  IsamFd* h_ = nullptr;
  char* buf_ = nullptr;
};

TEST_F(IsamRecords, FindOnAnAbsentKeyLeavesNoCurrentRecord) {
  ASSERT_EQ(add(10, "A", "T"), 200);
  ASSERT_EQ(find(10), 200);
  EXPECT_EQ(bt3GetCur(h_), 1);
  std::memset(buf_ - 4, 0x55, 4);
  EXPECT_EQ(find(11), 0);
  EXPECT_EQ(bt3GetCur(h_), 0);
  EXPECT_EQ(le32(std::vector<uint8_t>(buf_ - 4, buf_), 0), 0);
  EXPECT_EQ(bt3VlWrite(h_, buf_, 200), -1);
  EXPECT_EQ(storeError.code, kErrIsNoCurrent);
}

TEST_F(IsamRecords, DuplicateDiscKeyStoresNothing) {
  ASSERT_EQ(add(10, "A", "T"), 200);
  EXPECT_EQ(add(10, "B", "U", 300), 0);
  EXPECT_EQ(storeError.code, kErrIsDuplicate);
  EXPECT_EQ(bt3Count(h_), 1);
  // Nothing of the refused record reached the other indexes.
  ASSERT_EQ(bt3Select(h_, 1), 0);
  ASSERT_EQ(bt3Start(h_, buf_), 200);
  EXPECT_EQ(artistOf(buf_), "A");
  EXPECT_EQ(bt3Next(h_, buf_), 200);
  EXPECT_EQ(bt3Status(h_), kIsAtEnd);
  // The freed number is handed out again.
  ASSERT_EQ(add(11, "B", "U"), 200);
  EXPECT_EQ(bt3GetCur(h_), 2);
  EXPECT_EQ(bt3Close(h_), 0);
  h_ = bt3Open("cddat", 0x4001);
  ASSERT_NE(h_, nullptr) << bt3ErrText();
  EXPECT_EQ(bt3Count(h_), 2);
}

TEST_F(IsamRecords, StartAndNextOnSmallSets) {
  EXPECT_EQ(bt3Start(h_, buf_), 0);
  EXPECT_EQ(bt3Next(h_, buf_), 0);  // no current record: a start
  ASSERT_EQ(add(10, "A", "T"), 200);
  EXPECT_EQ(bt3Start(h_, buf_), 200);
  EXPECT_EQ(bt3Status(h_), kIsAtStart);
  EXPECT_EQ(bt3Next(h_, buf_), 200);
  EXPECT_EQ(bt3Status(h_), kIsAtEnd);
  EXPECT_EQ(bt3GetCur(h_), 1);
  EXPECT_EQ(bt3Prev(h_, buf_), 200);
  EXPECT_EQ(bt3Status(h_), kIsAtStart);
}

TEST_F(IsamRecords, MovesReportWhetherTheKeyChanged) {
  ASSERT_EQ(add(1, "Same", "x"), 200);
  ASSERT_EQ(add(2, "Same", "y"), 200);
  ASSERT_EQ(add(3, "Zed", "z"), 200);
  ASSERT_EQ(bt3Select(h_, 1), 0);
  ASSERT_EQ(bt3Start(h_, buf_), 200);
  EXPECT_EQ(bt3GetCur(h_), 1);
  EXPECT_EQ(bt3Next(h_, buf_), 200);
  EXPECT_EQ(bt3GetCur(h_), 2);  // duplicates in the order they were added
  EXPECT_EQ(bt3Status(h_), kIsSameKey);
  EXPECT_EQ(bt3Next(h_, buf_), 200);
  EXPECT_EQ(bt3Status(h_), kIsOtherKey);
  EXPECT_EQ(bt3Move(h_, buf_, -5), 200);  // stops at the first record
  EXPECT_EQ(bt3GetCur(h_), 1);
  EXPECT_EQ(bt3Move(h_, buf_, 2), 200);
  EXPECT_EQ(bt3GetCur(h_), 3);
  EXPECT_EQ(bt3Move(h_, buf_, 0), 200);
  EXPECT_EQ(bt3GetCur(h_), 3);
}

TEST_F(IsamRecords, FindModes) {
  for (uint32_t k : {10u, 20u, 30u}) ASSERT_EQ(add(k, "A", "T"), 200);
  // Records 1, 2, 3 hold keys 10, 20, 30; 0 = none found.
  struct Case {
    uint32_t key;
    int16_t mode;
    int32_t record;
  };
  const Case cases[] = {
      {20, kIsFindLess, 1},         {25, kIsFindLess, 2},          {10, kIsFindLess, 0},
      {35, kIsFindLess, 3},         {20, kIsFindGreater, 3},       {25, kIsFindGreater, 3},
      {30, kIsFindGreater, 0},      {5, kIsFindGreater, 1},        {20, kIsFindLessEqual, 2},
      {25, kIsFindLessEqual, 2},    {5, kIsFindLessEqual, 0},      {20, kIsFindGreaterEqual, 2},
      {25, kIsFindGreaterEqual, 3}, {35, kIsFindGreaterEqual, 0},  {20, kIsFindEqual, 2},
      {25, kIsFindEqual, 0},        {25, kIsFindPosition, 3},      {35, kIsFindPosition, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "key " << c.key << " mode " << c.mode);
    EXPECT_EQ(find(c.key, c.mode), c.record == 0 ? 0 : 200);
    EXPECT_EQ(bt3GetCur(h_), c.record);
  }
  // Positioning only: the record becomes current, the buffer stays as it was.
  EXPECT_EQ(find(20, kIsFindEqual | kIsFindNoRead), 200);
  EXPECT_EQ(bt3GetCur(h_), 2);
  EXPECT_EQ(buf_[kArtistAt], 0);
  EXPECT_EQ(find(20, 8), -1);
  EXPECT_EQ(storeError.code, kErrBadArgs);
}

// In an index with duplicates, "greater" passes over every equal key and
// "equal" finds the first of them.
TEST_F(IsamRecords, FindModesOverDuplicates) {
  ASSERT_EQ(add(1, "Same", "x"), 200);
  ASSERT_EQ(add(2, "Same", "y"), 200);
  ASSERT_EQ(add(3, "Zed", "z"), 200);
  ASSERT_EQ(add(4, "Alpha", "a"), 200);
  ASSERT_EQ(bt3Select(h_, 1), 0);
  struct Case {
    int16_t mode;
    int32_t record;
  };
  for (Case c : {Case{kIsFindGreater, 3}, Case{kIsFindEqual, 1}, Case{kIsFindGreaterEqual, 1},
                 Case{kIsFindLess, 4}, Case{kIsFindLessEqual, 1}}) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode);
    std::memset(buf_, 0, 200);
    std::memcpy(buf_ + kArtistAt, "Same", 4);
    EXPECT_EQ(bt3FindRel(h_, buf_, c.mode), 200);
    EXPECT_EQ(bt3GetCur(h_), c.record);
  }
}

TEST_F(IsamRecords, RewriteAndDelete) {
  ASSERT_EQ(add(1, "A", "T"), 200);
  ASSERT_EQ(add(2, "B", "U"), 200);
  ASSERT_EQ(add(3, "C", "V"), 200);
  h_->recordState = 0;
  EXPECT_EQ(bt3VlWrite(h_, buf_, 200), -1);
  EXPECT_EQ(storeError.code, kErrIsNotRead);

  // A rewrite to another length and another artist moves the record in index 1.
  ASSERT_EQ(find(1), 200);
  std::vector<char> r = catalogRecord(discKey(1), "Z", "T", 900);
  std::memcpy(buf_, r.data(), r.size());
  ASSERT_EQ(bt3VlWrite(h_, buf_, 900), 900) << bt3ErrText();
  ASSERT_EQ(bt3Select(h_, 1), 0);
  ASSERT_EQ(bt3End(h_, buf_), 900);
  EXPECT_EQ(bt3GetCur(h_), 1);

  // A rewrite that would give the disc key of another record is undone.
  ASSERT_EQ(bt3Select(h_, 0), 0);
  ASSERT_EQ(find(2), 200);
  std::string k = discKey(3);
  std::memcpy(buf_ + kKeyAt, k.data(), k.size());
  buf_[kArtistAt] = 'Q';
  EXPECT_EQ(bt3VlWrite(h_, buf_, 200), -1);
  EXPECT_EQ(storeError.code, kErrIsDuplicate);
  EXPECT_EQ(bt3Check(h_, 0, discKey(2).c_str()), 2);
  char q[kTextBytes] = "Q";
  EXPECT_EQ(bt3Check(h_, 1, q), 0);

  // Delete moves to the next record; a second delete needs it read.
  ASSERT_EQ(find(2), 200);
  EXPECT_EQ(bt3Delete(h_), 0);
  EXPECT_EQ(bt3GetCur(h_), 3);
  EXPECT_EQ(bt3Delete(h_), -1);
  EXPECT_EQ(storeError.code, kErrIsNotRead);
  EXPECT_EQ(bt3Select(h_, 1), 0);  // the moved-to record is found in index 1
  EXPECT_EQ(bt3GetCur(h_), 3);
  EXPECT_EQ(bt3Select(h_, 3), -1);
  EXPECT_EQ(storeError.code, kErrIsBadIndex);
  EXPECT_EQ(bt3Count(h_), 2);
  EXPECT_EQ(find(2), 0);

  // Deleting the last record leaves no current record.
  ASSERT_EQ(bt3Select(h_, 0), 0);
  ASSERT_EQ(find(1), 900);
  ASSERT_EQ(bt3Delete(h_), 0);
  ASSERT_EQ(find(3), 200);
  ASSERT_EQ(bt3Delete(h_), 0);
  EXPECT_EQ(bt3GetCur(h_), 0);
  EXPECT_EQ(bt3Delete(h_), -1);
  EXPECT_EQ(storeError.code, kErrIsNoCurrent);
  EXPECT_EQ(bt3Count(h_), 0);
}

TEST_F(IsamRecords, SetCurReadsByNumberAndPositions) {
  for (uint32_t k : {10u, 20u, 30u}) ASSERT_EQ(add(k, "A", "T"), 200);
  EXPECT_EQ(bt3SetCur(h_, 0, buf_), 0);
  EXPECT_EQ(bt3SetCur(h_, 2, buf_), 200);
  EXPECT_EQ(std::string(buf_ + kKeyAt, kKeyBytes), discKey(20));
  EXPECT_EQ(bt3Next(h_, buf_), 200);
  EXPECT_EQ(bt3GetCur(h_), 3);
  EXPECT_EQ(bt3SetCur(h_, 7, buf_), -1);
  EXPECT_EQ(bt3GetLen(h_, 2), 200 + 4 + 2);
}

// A stored record longer than the caller's buffer is refused, never copied
// past the buffer's end.
TEST_F(IsamRecords, RecordLongerThanTheBufferIsRefused) {
  ASSERT_EQ(add(1, "A", "T", 3000), 3000);
  char* small = bt3GetBuff(h_, 1000);
  ASSERT_NE(small, nullptr);
  std::memset(small, 0, 1000);
  std::string k = discKey(1);
  std::memcpy(small + kKeyAt, k.data(), k.size());
  EXPECT_EQ(bt3Find(h_, small), -1);
  EXPECT_EQ(storeError.code, kErrVlTooLong);
  EXPECT_EQ(bt3SetCur(h_, 1, small), -1);
  // A length beyond the buffer is refused when adding.
  EXPECT_EQ(bt3VlAdd(h_, small, 1001), -1);
  EXPECT_EQ(storeError.code, kErrBadArgs);
  // A record beyond the set's maximum.
  EXPECT_EQ(bt3VlAdd(h_, buf_, 5051), -1);  // 5050 fill the largest slot
  EXPECT_EQ(storeError.code, kErrVlTooLong);
  bt3FreeBuff(small);
}

TEST_F(IsamRecords, AddedIndexIsFilledAndRemoved) {
  ASSERT_EQ(add(3, "A", "Gamma"), 200);
  ASSERT_EQ(add(1, "B", "Alpha"), 200);
  ASSERT_EQ(add(2, "C", "Beta"), 200);
  // A second key on the first 4 track bytes of the title, unique.
  const int16_t titleKey[] = {71, 4, 5, -1};
  std::vector<int32_t> seen;
  static std::vector<int32_t>* progress;
  progress = &seen;
  ASSERT_EQ(bt3AddInx(h_, titleKey, 0, [](int32_t r) { progress->push_back(r); }), 0) << bt3ErrText();
  EXPECT_EQ(seen, (std::vector<int32_t>{1, 2, 3}));
  EXPECT_TRUE(std::filesystem::exists("cddat.nx$"));
  ASSERT_EQ(bt3Close(h_), 0);
  h_ = bt3Open("cddat", 0x4001);
  ASSERT_NE(h_, nullptr) << bt3ErrText();
  ASSERT_EQ(h_->keyCount, 4);
  ASSERT_EQ(bt3Select(h_, 3), 0);
  std::vector<int32_t> order;
  storetest::WalkBound bound(10, "the walk over the new index");
  for (int16_t r = bt3Start(h_, buf_); r > 0 && bt3Status(h_) != kIsAtEnd && bound.step(); r = bt3Next(h_, buf_)) {
    order.push_back(bt3GetCur(h_));
  }
  EXPECT_EQ(order, (std::vector<int32_t>{2, 3, 1}));  // Alph, Beta, Gamm
  // The new index is kept in step by adds.
  ASSERT_EQ(add(4, "D", "Alpha"), 0);
  EXPECT_EQ(storeError.code, kErrIsDuplicate);
  EXPECT_EQ(bt3Count(h_), 3);

  EXPECT_EQ(bt3DelInx(h_), 0);
  EXPECT_FALSE(std::filesystem::exists("cddat.nx$"));
  EXPECT_EQ(bt3DelInx(h_), -1);
  EXPECT_EQ(storeError.code, kErrIsNoTempIndex);
  ASSERT_EQ(bt3Close(h_), 0);
  h_ = bt3Open("cddat", 0x4001);
  ASSERT_NE(h_, nullptr) << bt3ErrText();
  EXPECT_EQ(h_->keyCount, 3);

  // Into ".nx" itself (flag set): no temporary file, nothing to remove. With a
  // temporary file present, a key for ".nx" goes before the temporary keys.
  const int16_t artistKey[] = {20, 1, 0x85, -1};
  ASSERT_EQ(bt3AddInx(h_, titleKey, 1, nullptr), 0) << bt3ErrText();
  EXPECT_FALSE(std::filesystem::exists("cddat.nx$"));
  ASSERT_EQ(bt3AddInx(h_, artistKey, 0, nullptr), 0) << bt3ErrText();
  const int16_t titleByte[] = {72, 1, 0x85, -1};
  ASSERT_EQ(bt3AddInx(h_, titleByte, 1, nullptr), 0) << bt3ErrText();
  // A unique key that the records do not keep apart: the fill fails, the set
  // keeps its six keys.
  const int16_t clash[] = {21, 1, 5, -1};
  EXPECT_EQ(bt3AddInx(h_, clash, 0, nullptr), -1);
  EXPECT_EQ(storeError.code, kErrIsDuplicate);
  EXPECT_EQ(h_->keyCount, 6);
  ASSERT_EQ(bt3Close(h_), 0);
  h_ = bt3Open("cddat", 0x4001);
  ASSERT_NE(h_, nullptr) << bt3ErrText();
  ASSERT_EQ(h_->keyCount, 6);
  EXPECT_EQ(h_->nxCount, 5);
  struct Walk {
    int16_t index;
    std::vector<int32_t> order;
  };
  for (const Walk& w : {Walk{3, {2, 3, 1}}, Walk{4, {1, 3, 2}}, Walk{5, {1, 2, 3}}}) {
    ASSERT_EQ(bt3Select(h_, w.index), 0);
    order.clear();
    storetest::WalkBound bound(10, "the walk over index " + std::to_string(w.index));
    for (int16_t r = bt3Start(h_, buf_); r > 0 && bt3Status(h_) != kIsAtEnd && bound.step(); r = bt3Next(h_, buf_)) {
      order.push_back(bt3GetCur(h_));
    }
    EXPECT_EQ(order, w.order) << "index " << w.index;
  }
  // The failed fill was undone whole, its B-tree too: the next index is
  // made and filled as if it had never been tried.
  EXPECT_EQ(bt3AddInx(h_, titleKey, 0, nullptr), 0) << bt3ErrText();
  EXPECT_EQ(h_->keyCount, 7);
  EXPECT_EQ(bt3Count(h_), 3);
}

TEST_F(IsamRecords, KeyListsComeInAscendingOrder) {
  for (uint32_t k : {5u, 1u, 4u, 2u, 3u}) ASSERT_EQ(add(k, "A", "T"), 200);
  IsamKeyList* list = bt3MakeList(h_, 3);
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(bt3FillList(h_, list, 0, 1), 3);
  EXPECT_EQ(std::string(list->keys, kKeyBytes), discKey(1));
  EXPECT_EQ(std::string(list->keys + 2 * kKeyBytes, kKeyBytes), discKey(3));
  ASSERT_EQ(bt3FillList(h_, list, 0, -1), 3);
  EXPECT_EQ(std::string(list->keys, kKeyBytes), discKey(3));
  EXPECT_EQ(std::string(list->keys + 2 * kKeyBytes, kKeyBytes), discKey(5));
  EXPECT_EQ(list->records[2], 1);
  // From a given record (key 2 is record 4), forward and backward.
  ASSERT_EQ(bt3FillList(h_, list, 4, 1), 3);
  EXPECT_EQ(std::vector<int32_t>(list->records, list->records + 3), (std::vector<int32_t>{4, 5, 3}));
  ASSERT_EQ(bt3FillList(h_, list, 4, -1), 2);
  EXPECT_EQ(std::vector<int32_t>(list->records, list->records + 2), (std::vector<int32_t>{2, 4}));
  EXPECT_EQ(bt3FillList(h_, list, 9, 1), -1);
  EXPECT_EQ(bt3FreeList(list), 0);
}

TEST_F(IsamRecords, ModeSwitchesKeepTheSetWorking) {
  ASSERT_EQ(add(1, "A", "T"), 200);
  ASSERT_EQ(bt3SetMode(h_, 0x8001), 0x8001) << bt3ErrText();
  EXPECT_EQ(bt3GetCur(h_), 0);
  EXPECT_EQ(bt3SetCache(h_, -1, 1, 10), -1);  // a shared set keeps no private cache
  EXPECT_EQ(storeError.code, kErrModePrecludes);
  ASSERT_EQ(add(2, "B", "U"), 200) << bt3ErrText();
  ASSERT_EQ(find(1), 200);
  ASSERT_EQ(bt3SetMode(h_, 0x4001), 0x4001) << bt3ErrText();
  EXPECT_EQ(bt3SetCache(h_, -1, 1, 10), 0);
  EXPECT_EQ(bt3SetCache(h_, 3, 1, 10), -1);
  EXPECT_EQ(storeError.code, kErrIsBadIndex);
  ASSERT_EQ(find(2), 200);
  ASSERT_EQ(bt3Close(h_), 0);
  h_ = bt3Open("cddat", 0x4001);
  ASSERT_NE(h_, nullptr) << bt3ErrText();
  EXPECT_EQ(bt3Count(h_), 2);
}

class IsamFixedSet : public StoreDir {};

TEST_F(IsamFixedSet, AddWriteAndWrongKind) {
  const int16_t keys[] = {0, 8, 5, 8, 8, 0x81, -1};
  ASSERT_EQ(bt3Creat("fixed", 40, keys), 0) << bt3ErrText();
  std::vector<uint8_t> dt = readFile("fixed.dt");
  ASSERT_EQ(dt.size(), 250u + 1024u);
  EXPECT_EQ(le16(dt, 58), 44);  // slot: record plus serial
  IsamFd* h = bt3Open("fixed", 0x4001);
  ASSERT_NE(h, nullptr) << bt3ErrText();
  char* b = bt3GetBuff(h, 0);
  std::memcpy(b, "key00001group001", 16);
  EXPECT_EQ(bt3VlAdd(h, b, 40), -1);
  EXPECT_EQ(storeError.code, kErrIsWrongKind);
  ASSERT_EQ(bt3Add(h, b), 40) << bt3ErrText();
  EXPECT_EQ(le32(std::vector<uint8_t>(b - 4, b), 0), 1);  // first serial
  std::memcpy(b, "key00002", 8);
  ASSERT_EQ(bt3Add(h, b), 40);
  EXPECT_EQ(bt3Add(h, b), 0);
  EXPECT_EQ(storeError.code, kErrIsDuplicate);
  // Rewriting needs the buffer to carry the current record.
  ASSERT_EQ(bt3Find(h, b), 40);
  char* other = bt3GetBuff(h, 0);
  std::memcpy(other - 4, b - 4, 44);  // carries record 2's serial, but was never read
  EXPECT_EQ(bt3Write(h, other), -1);
  EXPECT_EQ(storeError.code, kErrIsBufferSerial);
  std::memcpy(b + 8, "group002", 8);
  EXPECT_EQ(bt3Write(h, b), 40);
  std::memcpy(b, "key00001", 8);
  EXPECT_EQ(bt3Write(h, b), 0);  // key00001 is taken
  EXPECT_EQ(storeError.code, kErrIsDuplicate);
  EXPECT_EQ(bt3Count(h), 2);
  bt3FreeBuff(other);
  bt3FreeBuff(b);
  EXPECT_EQ(bt3Close(h), 0);
}

}  // namespace
