// Damaged pairs: each case corrupts one field of a known pair and checks that
// the operation touching it fails with the exact code, reading and writing
// nothing outside the files' structures.
#include <unistd.h>

#include <functional>

#include "tests/store/vlen_fixture.h"

namespace vltest {
namespace {

// The known pair: records 1 (300 bytes) and 3 (900 bytes); record 2 was freed,
// so number 2 heads the free entries and its 320-byte slot heads its class.
class VlDamaged : public VlPair {
 protected:
  // The offset of slot 2 must be noted before the free, because the entry then holds a link to the
  // next free entry instead. The pair is closed at the end so that each test can damage the files
  // first and open them after.
  void SetUp() override {
    VlPair::SetUp();
    create();
    open();
    add(300, 'a');
    add(300, 'b');
    add(900, 'c');
    slot1_ = entryOffset(1);
    slot2_ = entryOffset(2);
    slot3_ = entryOffset(3);
    ASSERT_EQ(vlFree(fd_, 2), 300);
    end_ = mapper32(kOffStoreEnd);
    closePair();
    storetest::resetErrors();
  }
  int32_t entry(int32_t n) const { return kMapStart + 6 * (n - 1); }

  int32_t slot1_ = 0, slot2_ = 0, slot3_ = 0, end_ = 0;
};

// What the damage cases need to know of the known pair.
struct Known {
  // The damage rows are plain functions outside the fixture and cannot reach its protected fields,
  // so what they need is handed to them in this form.
  std::string mapper, store;
  int32_t slot2, end;
  static int32_t entry(int32_t n) { return kMapStart + 6 * (n - 1); }
};

struct Damage {
  const char* name;
  std::function<void(const Known&)> corrupt;
  std::function<int32_t(VlFd*)> operation;  // expected to return -1
  int16_t code;
};
// The test library prints a parameter through this when it finds it, and would otherwise show the
// raw bytes of the struct.
void PrintTo(const Damage& c, std::ostream* os) { *os << c.name; }


class VlCorruptRecord : public VlDamaged, public ::testing::WithParamInterface<Damage> {};

int32_t read1(VlFd* fd) {
  std::vector<char> buf(5054);
  return vlRead(fd, 1, buf.data(), 0);
}
int32_t write1(VlFd* fd) { return vlWrite(fd, 1, "0123456789", 10); }
// A 300-byte record with the 6 bytes before it needs 306, which goes into a slot of 320, so the
// write has to take the freed slot of record 2. A refusal to hand out a number also returns -1;
// the error code tells which step failed.
int32_t addInClass320(VlFd* fd) {
  const int32_t n = vlAvl(fd);
  if (n <= 0) return -1;
  const std::string rec(300, 'n');
  return vlWrite(fd, n, rec.data(), 300);
}

TEST_P(VlCorruptRecord, FailsWithExactCode) {
  const Damage& d = GetParam();
  d.corrupt(Known{mapper(), store(), slot2_, end_});
  // The bytes are taken after the damage and before the open, so a later difference is the work of
  // the operation. Errors are cleared after the open for the same reason.
  const std::vector<uint8_t> storeBefore = storeBytes();
  open();
  storetest::resetErrors();
  EXPECT_EQ(d.operation(fd_), -1);
  EXPECT_EQ(storeError.code, d.code);
  // A bad map entry must be refused before the store is touched, and that holds for the rewrite
  // and the free among these rows as well as for the reads.
  if (d.code == kErrVlIntegrity) {
    EXPECT_EQ(storeBytes(), storeBefore);
  }
}

using V = const Known;
// The rows follow the layout. A map entry is a four-byte offset and a two-byte length, and a free
// entry keeps the next free number in place of the offset. A free slot has its size at 0, its
// deleted mark from 2 and its link at 7. With one entry free, a free count of 2 promises an entry
// that the chain does not have.
const Damage kRecordDamage[] = {
    {"entryPastStoreEnd", [](V& t) { patch(t.mapper, t.entry(1), le32(t.end)); }, read1,
     kErrVlIntegrity},
    {"entryInsideStash", [](V& t) { patch(t.mapper, t.entry(1), le32(100)); }, read1,
     kErrVlIntegrity},
    {"entryRunsPastEnd", [](V& t) { patch(t.mapper, t.entry(1), le32(t.end - 100)); },
     read1, kErrVlIntegrity},
    {"lengthAboveMaximum", [](V& t) { patch(t.mapper, t.entry(1) + 4, le16(6000)); }, read1,
     kErrVlIntegrity},
    {"lengthBelowSizeWord", [](V& t) { patch(t.mapper, t.entry(1) + 4, le16(1)); }, read1,
     kErrVlIntegrity},
    {"badEntryOnRewrite", [](V& t) { patch(t.mapper, t.entry(1), le32(t.end)); }, write1,
     kErrVlIntegrity},
    {"badEntryOnFree", [](V& t) { patch(t.mapper, t.entry(1), le32(-64)); },
     [](VlFd* fd) { return vlFree(fd, 1); }, kErrVlIntegrity},
    {"headPastStoreEnd", [](V& t) { patch(t.mapper, 234 + 4, le32(t.end + 64)); },
     addInClass320, kErrVlCorrupt},
    {"headWithoutDeletedMark", [](V& t) { patch(t.store, t.slot2 + 2, {'x'}); },
     addInClass320, kErrVlCorrupt},
    {"freeSlotLinksToItself", [](V& t) { patch(t.store, t.slot2 + 7, le32(t.slot2)); },
     addInClass320, kErrVlCorrupt},
    {"freeSlotLinksOutside", [](V& t) { patch(t.store, t.slot2 + 7, le32(t.end)); },
     addInClass320, kErrVlCorrupt},
    {"freeSlotOfOtherClass", [](V& t) { patch(t.store, t.slot2, le16(1000)); },
     addInClass320, kErrVlCorrupt},
    {"freeEntryLinksToItself", [](V& t) { patch(t.mapper, t.entry(2), le32(2)); }, vlAvl,
     kErrVlCorrupt},
    {"freeEntryHoldsRecord", [](V& t) { patch(t.mapper, kOffFirstFree, le32(1)); }, vlAvl,
     kErrVlCorrupt},
    {"freeCountTooHigh", [](V& t) { patch(t.mapper, kOffFreeCount, le32(2)); }, vlAvl,
     kErrVlCorrupt},
    {"storeCutShort", [](V& t) { ASSERT_EQ(::truncate(t.store.c_str(), kDataStart + 100), 0); },
     read1, kErrRead},
};
INSTANTIATE_TEST_SUITE_P(Cases, VlCorruptRecord, ::testing::ValuesIn(kRecordDamage),
                         [](const auto& info) { return std::string(info.param.name); });

// Headers that cannot be right refuse the open.
struct HeaderDamage {
  const char* name;
  size_t offset;
  int32_t value;
  int width;
};
void PrintTo(const HeaderDamage& c, std::ostream* os) { *os << c.name; }


class VlCorruptHeader : public VlDamaged, public ::testing::WithParamInterface<HeaderDamage> {};

TEST_P(VlCorruptHeader, OpenFails) {
  const HeaderDamage& d = GetParam();
  // The width must match the field: four bytes written to a two-byte field would also change the
  // field after it, and the open might fail for that instead.
  patch(mapper(), static_cast<off_t>(d.offset), d.width == 2 ? le16(d.value) : le32(d.value));
  EXPECT_EQ(vlOpen(base().c_str(), 0x4001), nullptr);
  EXPECT_EQ(storeError.code, kErrVlCorrupt);
}

// The pair has three entries, one of them free, so a free count of 4 and a first free entry of 9
// are both out of range. A map start of 300 falls among the list heads, which begin at 234.
const HeaderDamage kHeaderDamage[] = {
    {"granuleZero", kOffGranule, 0, 2},
    {"minimumNotOnGranule", kOffGranule, 7, 2},
    {"maximumBelowMinimum", kOffMax, 192, 2},
    {"mapOverlapsHeads", kOffMapStart, 300, 4},
    {"lockCountAbove30", kOffLockCount, 31, 2},
    {"moreFreeThanEntries", kOffFreeCount, 4, 4},
    {"firstFreePastEntries", kOffFirstFree, 9, 4},
    {"storeEndInsideStash", kOffStoreEnd, 500, 4},
};
INSTANTIATE_TEST_SUITE_P(Fields, VlCorruptHeader, ::testing::ValuesIn(kHeaderDamage),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(VlDamaged, ShortMapperFailsTheOpen) {
  ASSERT_EQ(::truncate(mapper().c_str(), 100), 0);
  EXPECT_EQ(vlOpen(base().c_str(), 0x4001), nullptr);
  // The caller sees the general code for an open that failed; the short header read behind it is
  // found in the history.
  EXPECT_EQ(storeError.code, kErrFileLock);
  EXPECT_TRUE(storetest::historyHas(kErrHeadRead));
}

// A map cut short inside an entry, read by a handle that keeps its reads: the
// entries before it still read, the cut one fails as a short read.
TEST_F(VlDamaged, MapCutShortFailsOnlyTheCutEntryWhenReadsAreKept) {
  // Entry 3 starts 12 bytes into the map, so this leaves entries 1 and 2 whole and 3 of the 6
  // bytes of entry 3.
  ASSERT_EQ(::truncate(mapper().c_str(), entry(3) + 3), 0);
  open(0x8001);
  ASSERT_EQ(vlSetMode(fd_, 0x4001), 0x4005);
  EXPECT_EQ(read(1), std::string(300, 'a'));
  std::vector<char> buf(5054);
  EXPECT_EQ(vlRead(fd_, 3, buf.data(), 0), -1);
  EXPECT_EQ(storeError.code, kErrRead);
  // Reading record 1 again shows that the failed read did not spoil the handle.
  EXPECT_EQ(read(1), std::string(300, 'a'));
}

// A free list that runs back into itself never hands one slot out twice.
TEST_F(VlDamaged, FreeSlotCycleIsCaughtBeforeReuse) {
  open();
  ASSERT_EQ(vlFree(fd_, 1), 300);  // class 320: slot1 -> slot2 -> 0
  ASSERT_EQ(head(320), slot1_);
  patch(store(), slot2_ + 7, le32(slot1_));  // slot2 -> slot1: a cycle
  // Two free slots make 640 bytes, but a third take needs 960. With the total raised, the count
  // cannot give the cycle away and the list itself has to.
  patch(mapper(), kOffDeleteTotal, le32(3 * 320));  // and a count that agrees
  const std::string x(300, 'x'), y(300, 'y');
  const int32_t a = vlAvl(fd_);
  ASSERT_EQ(vlWrite(fd_, a, x.data(), 300), 300);
  const int32_t b = vlAvl(fd_);
  ASSERT_EQ(vlWrite(fd_, b, y.data(), 300), 300);
  EXPECT_NE(entryOffset(a), entryOffset(b));
  // The first two adds used up slot1 and slot2, and the link leads back to slot1, which now holds
  // a live record. The third add must fail rather than overwrite it.
  EXPECT_EQ(addInClass320(fd_), -1);
  EXPECT_EQ(storeError.code, kErrVlCorrupt);
  EXPECT_EQ(read(a), x);
  EXPECT_EQ(read(b), y);
  EXPECT_EQ(read(3), std::string(900, 'c'));
}

TEST_F(VlDamaged, DeleteHeapCountBelowSlotIsReportedAndNeverGoesNegative) {
  patch(mapper(), kOffDeleteTotal, le32(10));
  open();
  ::testing::internal::CaptureStdout();
  const int32_t n = addInClass320(fd_);
  // The capture ends before the expectations, so that their own failure messages are not swallowed
  // by it.
  const std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(n, 300);
  EXPECT_EQ(out, "Weirdness has occurred in delete heap count\n\a");
  // Taking 320 from a total of 10 would give -310; the total stops at 0 and the add still
  // succeeds, using the freed slot again.
  EXPECT_EQ(mapper32(kOffDeleteTotal), 0);
  EXPECT_EQ(entryOffset(2), slot2_);
}

}  // namespace
}  // namespace vltest
