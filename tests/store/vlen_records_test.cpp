// Records of a pair: writing, reading, rewriting, freeing and reusing space,
// the stash, the modes, and the in-update state word.
#include <cstring>

#include "tests/store/vlen_fixture.h"

namespace vltest {
namespace {

// Exercises a pair through one handle and checks the results both through the calls and in the raw
// bytes on disk. The fixture creates the catalog geometry and opens it in mode 0x4001; tests that
// need another mode or a damaged file close the pair, patch or delete files, and open it again.
// Slot positions are predicted from one rule: data length plus 2, rounded up to a multiple of 64
// and at least 256. Freed slots wait on a list for their size, and the tests follow these lists
// through the mapper heads and the links in the store.
class VlRecords : public VlPair {
 protected:
  void SetUp() override {
    VlPair::SetUp();
    create();
    open();
  }
};

TEST_F(VlRecords, WriteReadAndCountSurviveReopen) {
  const int32_t a = add(300, 'a');
  const int32_t b = add(0, 'x');
  // 5054 + 2 is 5056, exactly the largest slot.
  const int32_t c = add(5054, 'c');  // the longest record that fits
  EXPECT_EQ((std::vector<int32_t>{a, b, c}), (std::vector<int32_t>{1, 2, 3}));
  reopen();
  EXPECT_EQ(vlSize(fd_), 3);
  EXPECT_EQ(read(a), std::string(300, 'a'));
  EXPECT_EQ(read(b), "");
  EXPECT_EQ(read(c), std::string(5054, 'c'));
  // A null buffer copies nothing and returns the length with the 2-byte size word.
  EXPECT_EQ(vlRead(fd_, a, nullptr, 0), 302);  // stored length
  // Slots follow the stash in rounded sizes; the size word leads each one.
  EXPECT_EQ(entryOffset(a), kDataStart);
  // Record a needs 302 bytes and gets 320; the empty record b needs 2 and gets the minimum, 256.
  EXPECT_EQ(entryOffset(b), kDataStart + 320);
  EXPECT_EQ(entryOffset(c), kDataStart + 320 + 256);
  EXPECT_EQ(mapper32(kOffStoreEnd), kDataStart + 320 + 256 + 5056);
  // While a slot is live its leading word holds the slot size, 320; the stored length, 302, is in
  // the map entry.
  EXPECT_EQ(storetest::le16(storeBytes(), kDataStart), 320);
}

TEST_F(VlRecords, NumbersOutOfRangeOrWithoutRecordReadZero) {
  const int32_t n = vlAvl(fd_);  // handed out, never written
  char buf[8] = {};
  // Two numbers below the range, one with a map entry but no record, and one past the map: all
  // give 0, not an error.
  for (int32_t number : {0, -1, n, n + 1}) EXPECT_EQ(vlRead(fd_, number, buf, 0), 0) << number;
  EXPECT_EQ(vlFree(fd_, n + 1), 0);
}

TEST_F(VlRecords, RecordLongerThanLimitIsRefused) {
  const int32_t n = vlAvl(fd_);
  // 5055 + 2 is one byte more than the largest slot.
  const std::string big(5055, 'x');
  EXPECT_EQ(vlWrite(fd_, n, big.data(), 5055), -1);
  EXPECT_EQ(storeError.code, kErrVlTooLong);
  // The refusal does not use up the number; it still takes a record that fits.
  EXPECT_EQ(vlWrite(fd_, n, big.data(), 5054), 5054);
}

TEST_F(VlRecords, WriteToNumberNeverHandedOutIsRefused) {
  const char data[4] = {1, 2, 3, 4};
  // Entries for 0 and -3 would fall at 532 and 514, inside the heads at 234 .. 537. Number 1 is in
  // range but has not been handed out yet.
  for (int32_t n : {0, -3, 1}) {
    storetest::resetErrors();
    EXPECT_EQ(vlWrite(fd_, n, data, 4), -1) << n;
    EXPECT_EQ(storeError.code, kErrBadArgs);
  }
  // The free-space heads in front of the map are untouched.
  for (int32_t size = 256; size <= 5056; size += 64) ASSERT_EQ(head(size), 0);
}

TEST_F(VlRecords, ShortBufferGetsOnlyWhatItAskedFor) {
  const int32_t n = add(1000, 'r');
  // The last 16 bytes are a guard that must keep its fill, although the record is ten times longer
  // than the length asked for.
  std::vector<char> buf(100 + 16, '#');
  EXPECT_EQ(vlRead(fd_, n, buf.data(), 100), 100);
  EXPECT_EQ(std::string(buf.begin(), buf.begin() + 100), std::string(100, 'r'));
  EXPECT_EQ(std::string(buf.begin() + 100, buf.end()), std::string(16, '#'));
}

struct RewriteCase {
  const char* name;
  int32_t first, second;
  // True when both lengths round to the same slot size, so that the record's offset must not
  // change.
  bool sameSlot;
};
void PrintTo(const RewriteCase& c, std::ostream* os) { *os << c.name; }


class VlRewrite : public VlRecords, public ::testing::WithParamInterface<RewriteCase> {};

TEST_P(VlRewrite, KeepsOrMovesTheSlot) {
  const RewriteCase& c = GetParam();
  const int32_t n = add(c.first, '1');
  add(10, 'z');  // a neighbour, so the record is not the last slot
  // Offset and store end are taken before the rewrite, as the checks below compare against them.
  const int32_t before = entryOffset(n);
  const int32_t end = mapper32(kOffStoreEnd);
  const std::string next(static_cast<size_t>(c.second), '2');
  ASSERT_EQ(vlWrite(fd_, n, next.data(), c.second), c.second);
  EXPECT_EQ(read(n), next);
  EXPECT_EQ(entryLength(n), c.second + 2);
  if (c.sameSlot) {
    EXPECT_EQ(entryOffset(n), before);
    EXPECT_EQ(mapper32(kOffStoreEnd), end);
    // Also holds when the slot was freed on the way, because taking it back removes it from the
    // total again.
    EXPECT_EQ(mapper32(kOffDeleteTotal), 0);
  } else {
    // The old slot waits on its class's list; the new one came from the end.
    const int32_t oldSize = ((c.first + 2 + 63) / 64) * 64;
    // No free slot of the new size exists, so the store grows: going from 400 to 500 bytes leaves
    // a 448-byte slot and takes 512 bytes at the old end.
    EXPECT_EQ(entryOffset(n), end);
    EXPECT_EQ(head(oldSize < 256 ? 256 : oldSize), before);
    EXPECT_EQ(mapper32(kOffDeleteTotal), oldSize < 256 ? 256 : oldSize);
  }
}

// With the size word added, 402 and 422 share the 448 class, and 202 and 12 both fall to the
// minimum of 256. 1002 needs 1024 but 302 only 320, so a shorter record moves as well.
const RewriteCase kRewrites[] = {
    {"sameLength", 400, 400, true},
    {"otherLengthSameClass", 400, 420, true},  // freed and taken straight back
    {"shorterIntoMinimum", 200, 10, true},
    {"longer", 400, 500, false},
    {"shorter", 1000, 300, false},
};
INSTANTIATE_TEST_SUITE_P(Lengths, VlRewrite, ::testing::ValuesIn(kRewrites),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(VlRecords, FreedNumberAndSlotAreReused) {
  const int32_t a = add(700, 'a');
  const int32_t b = add(700, 'b');
  const int32_t slotA = entryOffset(a);
  EXPECT_EQ(vlFree(fd_, a), 700);
  EXPECT_EQ(vlFree(fd_, a), 0);  // nothing left to free
  EXPECT_EQ(vlSize(fd_), 1);
  EXPECT_EQ(mapper32(kOffFirstFree), a);
  EXPECT_EQ(mapper32(kOffDeleteTotal), 704);

  // The free block: last stored length, the deleted mark, the next free slot.
  const std::vector<uint8_t> s = storeBytes();
  // A free slot's leading word no longer holds the slot size, 704, but the stored length, 702.
  EXPECT_EQ(storetest::le16(s, slotA), 702);
  EXPECT_EQ(std::memcmp(s.data() + slotA + 2, "\033del\033", 5), 0);
  // The link follows the 2-byte length and the 5-byte mark; 0 ends the list.
  EXPECT_EQ(storetest::le32(s, slotA + 7), 0);

  // After this, the free number and the free slot can only be found through what is on disk.
  reopen();
  const int32_t end = mapper32(kOffStoreEnd);
  // 650 + 2 = 652 rounds up to 704, so the freed slot fits although the length differs.
  const int32_t again = add(650, 'c');  // same rounded size, 704
  EXPECT_EQ(again, a);
  EXPECT_EQ(entryOffset(again), slotA);
  EXPECT_EQ(mapper32(kOffStoreEnd), end);
  EXPECT_EQ(mapper32(kOffDeleteTotal), 0);
  EXPECT_EQ(read(again), std::string(650, 'c'));
  EXPECT_EQ(read(b), std::string(700, 'b'));
  EXPECT_EQ(add(5, 'd'), 3);  // no free number left: one past the highest
}

TEST_F(VlRecords, FreeListsAreLastInFirstOutPerClass) {
  const int32_t a = add(300, 'a'), b = add(300, 'b'), c = add(900, 'c');
  const int32_t slotA = entryOffset(a), slotB = entryOffset(b), slotC = entryOffset(c);
  // Slot c is freed between the other two to show that its class does not disturb their list.
  vlFree(fd_, a);
  vlFree(fd_, c);
  vlFree(fd_, b);
  EXPECT_EQ(head(320), slotB);
  // b was freed last, so it is the head and links to a.
  EXPECT_EQ(storetest::le32(storeBytes(), slotB + 7), slotA);
  EXPECT_EQ(head(960), slotC);
  EXPECT_EQ(mapper32(kOffDeleteTotal), 320 + 320 + 960);
  // 312 bytes round to 320, so these two adds empty that class and leave the 960-byte slot alone,
  // even though it is large enough.
  add(310, 'x');
  add(310, 'y');
  EXPECT_EQ(head(320), 0);
  EXPECT_EQ(head(960), slotC);
  EXPECT_EQ(mapper32(kOffDeleteTotal), 960);
}

TEST_F(VlRecords, StashRoundTripAndCapacity) {
  std::vector<uint8_t> out(1024), in(1024);
  // Neighbouring bytes differ, so a shifted or partial copy would show.
  for (size_t i = 0; i < out.size(); ++i) out[i] = static_cast<uint8_t>(i * 7);
  EXPECT_EQ(vlWStash(fd_, out.data(), 1024), 1024);
  reopen();
  EXPECT_EQ(vlRStash(fd_, in.data(), 1024), 1024);
  EXPECT_EQ(in, out);
  std::vector<uint8_t> small(100, 0xEE);
  // A buffer smaller than the stash is refused outright and gets no partial copy.
  EXPECT_EQ(vlRStash(fd_, small.data(), 100), -1);
  EXPECT_EQ(storeError.code, kErrBadArgs);
  EXPECT_EQ(small, std::vector<uint8_t>(100, 0xEE));
}

TEST_F(VlRecords, StatsAndModes) {
  add(300, 'a');
  // With a null second argument the result is allocated for the caller, hence the delete below.
  VlStats* st = vlStats(fd_, nullptr);
  ASSERT_NE(st, nullptr);
  EXPECT_EQ(st->minSlot, 256);
  EXPECT_EQ(st->maxSlot, 5056);
  EXPECT_EQ(st->granule, 64);
  EXPECT_EQ(st->mapEntries, 1);
  EXPECT_EQ(st->storeEnd, kDataStart + 320);
  EXPECT_EQ(st->mode, 0x4001);
  EXPECT_EQ(st->openHandles, 1);
  delete st;

  // Mode 0 asks for the current mode without changing it.
  EXPECT_EQ(vlSetMode(fd_, 0), 0x4001);
  EXPECT_EQ(vlSetMode(fd_, 0x4008), 0x400C);  // write-through brings 0x0004
  // 0xC001 sets both 0x4000 and 0x8000, and 0x0001 sets neither.
  for (uint16_t bad : {0x8003, 0xC001, 0x0001}) {
    EXPECT_EQ(vlSetMode(fd_, bad), -1) << bad;
    EXPECT_EQ(storeError.code, kErrBadArgs);
  }
  // The refused modes have left the earlier one in force.
  EXPECT_EQ(vlSetMode(fd_, 0), 0x400C);
}

TEST_F(VlRecords, BadHandleIsRefused) {
  VlFd copy = *fd_;  // its mark points at the original
  char buf[4];
  EXPECT_EQ(vlRead(&copy, 1, buf, 0), -1);
  EXPECT_EQ(storeError.code, kErrVlBadFd);
  EXPECT_EQ(storeError.function, 0);
  // Clears the history so that the entries checked next come from vlClose.
  storetest::resetErrors();
  EXPECT_EQ(vlClose(&copy), -1);
  EXPECT_EQ(errHistory[0].function, kFnVlClose);
  EXPECT_EQ(errHistory[1].function, 0);
  EXPECT_EQ(errHistory[1].code, kErrVlBadFd);
  EXPECT_EQ(vlWrite(nullptr, 1, buf, 4), -1);
}

// The state word is 38 on disk while a change is under way and 42 after it.
TEST_F(VlRecords, InUpdateStateWhileAChangeIsUnderWay) {
  // Without this outer lock the change would end inside vlAvl, and the state would be 42 again
  // before it could be read.
  ASSERT_EQ(vlMuEntry(fd_), 1);  // a caller holding the lock around the change
  const int32_t n = vlAvl(fd_);
  EXPECT_EQ(mapper16(kOffState), 38);
  vlWrite(fd_, n, "abc", 3);
  EXPECT_EQ(mapper16(kOffState), 38);
  ASSERT_EQ(vlMuExit(fd_, 1), 0);
  EXPECT_EQ(mapper16(kOffState), 42);
}

TEST_F(VlRecords, SharedModeNeverWritesTheInUpdateState) {
  reopen(0x8001);
  ASSERT_EQ(vlMuEntry(fd_), 1);
  vlWrite(fd_, vlAvl(fd_), "abc", 3);
  // The lock is still held and a record has been written, yet the word on disk stays 42 in shared
  // mode.
  EXPECT_EQ(mapper16(kOffState), 42);
  ASSERT_EQ(vlMuExit(fd_, 1), 0);
}

TEST_F(VlRecords, FreeingNothingLeavesThePairClean) {
  // Taken before the lock, so the change made by vlAvl is finished and the state is 42 when the
  // free starts.
  const int32_t n = vlAvl(fd_);
  ASSERT_EQ(vlMuEntry(fd_), 1);
  ASSERT_EQ(mapper16(kOffState), 42);
  EXPECT_EQ(vlFree(fd_, n), 0);
  // Finding no record to free does not start a change.
  EXPECT_EQ(mapper16(kOffState), 42);
  vlMuAbort(fd_, 1);
}

TEST_F(VlRecords, UncleanPairOpensReadOnly) {
  const int32_t n = add(40, 'k');
  closePair();
  // Imitates a process that stopped in the middle of a change; the pair is closed, so no handle
  // writes the word back.
  patch(mapper(), kOffState, le16(38));
  fd_ = vlOpen(base().c_str(), 0x4001);
  ASSERT_NE(fd_, nullptr);
  EXPECT_EQ(storeError.code, kErrVlCorrupt);
  // The mode asked for was 0x4001, but the handle reports 2, read-only.
  EXPECT_EQ(vlSetMode(fd_, 0), 2);
  EXPECT_EQ(read(n), std::string(40, 'k'));
  // On a read-only pair, changes return 0 rather than -1, so a caller has to compare with the
  // length it passed.
  EXPECT_EQ(vlWrite(fd_, n, "zz", 2), 0);
  EXPECT_EQ(vlFree(fd_, n), 0);
  EXPECT_EQ(vlAvl(fd_), 0);
  EXPECT_EQ(vlWStash(fd_, std::vector<uint8_t>(1024).data(), 1024), 0);
  // Taken while the handle is open, so the comparison shows that closing writes nothing either.
  const std::vector<uint8_t> before = mapperBytes();
  closePair();
  EXPECT_EQ(mapperBytes(), before);  // nothing written, state still 38
}

TEST_F(VlRecords, WrongVersionIsRecordedAndTheOpenGoesOn) {
  closePair();
  // One more than the 310 that creation writes; unlike a missing file, this does not stop the
  // open.
  patch(mapper(), 0, le16(311));
  fd_ = vlOpen(base().c_str(), 0x4001);
  ASSERT_NE(fd_, nullptr);
  EXPECT_EQ(storeError.code, kErrVersion);
}

TEST_F(VlRecords, MissingFilesFailTheOpen) {
  closePair();
  // The store goes first, so its own error shows while the mapper is still present; with both gone
  // the mapper's error is reported.
  ASSERT_EQ(::unlink(store().c_str()), 0);
  EXPECT_EQ(vlOpen(base().c_str(), 0x4001), nullptr);
  EXPECT_EQ(storeError.code, kErrVlStoreOpen);
  ASSERT_EQ(::unlink(mapper().c_str()), 0);
  EXPECT_EQ(vlOpen(base().c_str(), 0x4001), nullptr);
  EXPECT_EQ(storeError.code, kErrVlMapperOpen);
}

}  // namespace
}  // namespace vltest
