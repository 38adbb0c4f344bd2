// Byte layout of a newly created pair, and the refusals of creation.
#include <sys/stat.h>

#include "tests/store/vlen_fixture.h"

namespace vltest {
namespace {

// Creates pairs from a table of requested geometries and compares the bytes of both files with the
// geometry that creation should settle on. A row holds the arguments for vlCreat first and then
// the expected results, and one parameterized test walks through the mapper header, the list heads
// and the store. Two further tests use the plain fixture to show that creation keeps existing
// files and leaves none behind when it fails.
struct LayoutCase {
  const char* name;
  int32_t min, maxRecord, granule, stash;
  // The last two follow from the first three: wantHeads is (wantMax - wantMin) / wantGranule + 1,
  // and wantMapStart is 234 + 4 * wantHeads.
  int32_t wantMin, wantMax, wantGranule, wantMapStart, wantHeads;
};
// GoogleTest finds this by argument-dependent lookup and prints the row's name in failure messages
// instead of its raw bytes.
void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }


// The maximum makes room for the 2-byte size word before it is rounded up: 5004 + 2 = 5006 becomes
// 5056 with a granule of 64 and 5010 with 10.
const LayoutCase kLayouts[] = {
    {"catalog", 200, 5004, 64, 1024, 256, 5056, 64, 538, 76},
    {"granule0", 200, 5004, 0, 1024, 200, 5010, 10, 2162, 482},
    {"max40000", 200, 40000, 64, 0, 256, 10048, 64, 850, 154},
    {"min5", 5, 100, 10, 16, 20, 110, 10, 274, 10},
    // A minimum of 9 or 10 would make slots too small for a free slot's block.
    {"min9", 9, 20, 1, 0, 11, 22, 1, 286, 12},
    {"defaults", 0, 0, 0, 0, 20, 10000, 10, 4230, 999},
    {"granuleTooBig", 100, 1000, 2000, 8, 100, 1010, 10, 234 + 4 * 92, 92},
};

class VlLayout : public VlPair, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(VlLayout, HeaderHeadsAndStoreAsCreated) {
  const LayoutCase& c = GetParam();
  ASSERT_EQ(vlCreat(base().c_str(), c.min, c.maxRecord, c.granule, c.stash), 0);

  const std::vector<uint8_t> m = mapperBytes();
  // A new pair has no map entries, so the mapper ends exactly where its map would start.
  ASSERT_EQ(m.size(), static_cast<size_t>(234 + 4 * c.wantHeads));
  EXPECT_EQ(storetest::le16(m, 0), 310);
  EXPECT_EQ(storetest::le16(m, 2), 0);
  for (size_t off : {kOffEntries, kOffFirstFree, kOffFreeCount, kOffDeleteTotal})
    EXPECT_EQ(storetest::le32(m, off), 0) << off;
  // With no slots yet, the end of the store is the end of the stash.
  EXPECT_EQ(storetest::le32(m, kOffStoreEnd), 6 + c.stash);
  EXPECT_EQ(storetest::le16(m, kOffState), 42);
  EXPECT_EQ(storetest::le16(m, kOffMin), c.wantMin);
  EXPECT_EQ(storetest::le16(m, kOffMax), c.wantMax);
  EXPECT_EQ(storetest::le16(m, kOffGranule), c.wantGranule);
  EXPECT_EQ(storetest::le32(m, kOffMapStart), c.wantMapStart);
  EXPECT_EQ(storetest::le16(m, kOffStash), c.stash);
  for (size_t off = 42; off < 234; ++off) EXPECT_EQ(m[off], 0) << off;  // serial, counts, locks
  // ASSERT stops at the first wrong byte; the heads can run to thousands of bytes.
  for (size_t off = 234; off < m.size(); ++off) ASSERT_EQ(m[off], 0) << off;  // heads

  const std::vector<uint8_t> s = storeBytes();
  ASSERT_EQ(s.size(), static_cast<size_t>(6 + c.stash));
  EXPECT_EQ(storetest::le16(s, 0), c.wantMin);
  EXPECT_EQ(storetest::le16(s, 2), c.wantMax);
  EXPECT_EQ(storetest::le16(s, 4), c.wantGranule);
  for (size_t off = 6; off < s.size(); ++off) ASSERT_EQ(s[off], 0) << off;
}

INSTANTIATE_TEST_SUITE_P(Geometries, VlLayout, ::testing::ValuesIn(kLayouts),
                         [](const auto& info) { return std::string(info.param.name); });

using VlCreate = VlPair;

TEST_F(VlCreate, RefusesAnExistingMapperOrStore) {
  create();
  EXPECT_EQ(vlCreat(base().c_str(), kMin, kMaxRecord, kGranule, kStash), -1);
  EXPECT_EQ(storeError.code, kErrExists);

  // A store left without its mapper is not truncated.
  ASSERT_EQ(::unlink(mapper().c_str()), 0);
  // Marks the first stash byte, which creation leaves at zero, so that a truncated or rebuilt
  // store would show.
  patch(store(), 6, {0xAB});
  EXPECT_EQ(vlCreat(base().c_str(), kMin, kMaxRecord, kGranule, kStash), -1);
  EXPECT_EQ(storeError.code, kErrExists);
  EXPECT_EQ(storeBytes().at(6), 0xAB);
}

TEST_F(VlCreate, FailureLeavesNoFilesBehind) {
  const std::string missing = dir_.file("no/such/dir/cat");
  EXPECT_EQ(vlCreat(missing.c_str(), kMin, kMaxRecord, kGranule, kStash), -1);
  EXPECT_EQ(storeError.code, kErrCreat);

  // Uses a directory that exists, so the negative stash size is the reason for the refusal and
  // files could have been left here.
  EXPECT_EQ(vlCreat(base().c_str(), kMin, kMaxRecord, kGranule, -1), -1);
  EXPECT_EQ(storeError.code, kErrBadArgs);
  struct stat st {};
  EXPECT_NE(stat(mapper().c_str(), &st), 0);
  EXPECT_NE(stat(store().c_str(), &st), 0);
}

}  // namespace
}  // namespace vltest
