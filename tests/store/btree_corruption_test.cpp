// Damaged index pages: one damage per case, each failing with its exact code,
// never reading outside a page, never looping.
#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/store/btree_fixture.h"

namespace {

using btreetest::BtreeFile;
using btreetest::decodePage;
using btreetest::DiskPage;
using btreetest::int32Key;
using Bytes = std::vector<uint8_t>;

constexpr int kKeys = 60;  // three levels at order 2

struct Tree {
  int32_t root;
  int32_t pageSize;
  int32_t leftLeaf;   // the leftmost leaf
  int32_t rightLeaf;  // the leftmost leaf right of the root's first key
};

int32_t leftmostLeaf(const Bytes& file, int32_t address) {
  for (int level = 0; level < kLioMaxDepth; ++level) {
    DiskPage p = decodePage(file, address, 4);
    if (p.child0 == 0) break;
    address = p.child0;
  }
  return address;
}

int32_t rightmostLeaf(const Bytes& file, int32_t address) {
  for (int level = 0; level < kLioMaxDepth; ++level) {
    DiskPage p = decodePage(file, address, 4);
    if (p.child0 == 0) break;
    address = p.items.back().child;
  }
  return address;
}

// The child field of the last item of the page at address (int32 keys).
size_t lastChildAt(const Bytes& file, int32_t address) {
  return static_cast<size_t>(address + 5 + (file[static_cast<size_t>(address)] - 1) * 12 + 4);
}

enum class Op { Walk, WalkBack, Search, SearchAboveAll, Insert, Delete };

struct CorruptCase {
  const char* name;
  std::function<void(Bytes&, const Tree&)> damage;
  Op op;
  int16_t code;
  bool openMayRefuse = false;  // a header value the file layer checks at open
};

void PrintTo(const CorruptCase& c, std::ostream* os) { *os << c.name; }

int32_t run(LioFd* d, Op op) {
  Bytes key(4);
  switch (op) {
    case Op::Walk: {
      int32_t r = lioFirst(d, key.data());
      for (int i = 0; i < 4 * kKeys && r > 0; ++i) r = lioNext(d, key.data());
      return r;
    }
    case Op::WalkBack: {
      int32_t r = lioLast(d, key.data());
      for (int i = 0; i < 4 * kKeys && r > 0; ++i) r = lioPrev(d, key.data());
      return r;
    }
    case Op::Search:
      return lioSearch(d, int32Key(2).data());
    case Op::SearchAboveAll:  // down the last child of every page
      return lioSearch(d, int32Key(2 * kKeys + 1).data());
    case Op::Insert:
      return lioInsert(d, int32Key(1000).data(), 1000);
    case Op::Delete:
      return lioDelete(d, int32Key(2).data());
  }
  return 0;
}

class BtreeCorruption : public ::testing::TestWithParam<CorruptCase> {};

TEST_P(BtreeCorruption, FailsWithItsCode) {
  const CorruptCase& c = GetParam();
  BtreeFile f({{4, kLioKeyInt32, 2}});
  for (int k = 1; k <= kKeys; ++k) ASSERT_EQ(lioInsert(f.index(), int32Key(2 * k).data(), k), k);
  Tree t{f.header32(0, lioHdr::kRoot), f.header16(0, lioHdr::kPageSize), 0, 0};
  f.close();

  Bytes file = storetest::readAll(f.path());
  t.leftLeaf = leftmostLeaf(file, t.root);
  t.rightLeaf = leftmostLeaf(file, decodePage(file, t.root, 4).items.at(0).child);
  ASSERT_NE(t.leftLeaf, t.root);
  ASSERT_NE(t.rightLeaf, t.leftLeaf);
  c.damage(file, t);
  storetest::writeAll(f.path(), file);

  storetest::resetErrors();
  LioFd* d = lioOpen(f.path().c_str(), kModeExclusive | kModeReadWrite);
  if (d == nullptr) {
    EXPECT_TRUE(c.openMayRefuse) << errFormat();
    EXPECT_EQ(storeError.code, c.code) << errFormat();
    return;
  }
  EXPECT_EQ(run(d, c.op), -1);
  EXPECT_EQ(storeError.code, c.code) << errFormat();
  EXPECT_EQ(lioClose(d), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Pages, BtreeCorruption,
    ::testing::Values(
        CorruptCase{"CountAboveTwiceTheOrder", [](Bytes& b, const Tree& t) { b[t.root] = 5; }, Op::Search,
                    kErrInternal},
        CorruptCase{"NegativeCount", [](Bytes& b, const Tree& t) { b[t.root] = 0xFF; }, Op::Walk, kErrInternal},
        CorruptCase{"FreedPageInTheTree",
                    [](Bytes& b, const Tree& t) {
                      std::copy(std::begin(kLioFreedMarker), std::end(kLioFreedMarker), b.begin() + t.leftLeaf);
                    },
                    Op::Walk, kErrInternal},
        CorruptCase{"ChildBeyondTheFile",
                    [](Bytes& b, const Tree& t) { storetest::put32(b, t.root + 1, 0x7FFFFF00); }, Op::Walk,
                    kErrInternal},
        CorruptCase{"ChildInsideTheHeaderBlock", [](Bytes& b, const Tree& t) { storetest::put32(b, t.root + 1, 250); },
                    Op::Search, kErrInternal},
        CorruptCase{"RootBeyondTheFile",
                    [](Bytes& b, const Tree& t) { storetest::put32(b, lioHdr::kRoot, t.root + 100 * t.pageSize); },
                    Op::Search, kErrInternal, true},
        CorruptCase{"ChildPointingToItsParent",
                    [](Bytes& b, const Tree& t) { storetest::put32(b, t.root + 1, t.root); }, Op::Walk,
                    kErrInternal},
        // The search looks at a few items of a page only: the child it
        // follows is checked.
        CorruptCase{"SearchFollowsAMissingChild",
                    [](Bytes& b, const Tree& t) { storetest::put32(b, lastChildAt(b, t.root), 0); },
                    Op::SearchAboveAll, kErrInternal},
        CorruptCase{"SearchFollowsAChildBeyondTheFile",
                    [](Bytes& b, const Tree& t) { storetest::put32(b, lastChildAt(b, t.root), 0x7FFFFF00); },
                    Op::SearchAboveAll, kErrInternal},
        CorruptCase{"SearchMeetsALeafItemWithAChild",
                    [](Bytes& b, const Tree& t) {
                      storetest::put32(b, lastChildAt(b, rightmostLeaf(b, t.root)), t.root);
                    },
                    Op::SearchAboveAll, kErrInternal},
        CorruptCase{"InnerPageWithALeafChild",
                    [](Bytes& b, const Tree& t) { storetest::put32(b, t.root + 5 + 4, 0); }, Op::Insert,
                    kErrInternal},
        // A key below the root's first key in the subtree right of it: the
        // walk would step back.
        CorruptCase{"KeyOnTheWrongSideOfItsParent",
                    [](Bytes& b, const Tree& t) { storetest::put32(b, t.rightLeaf + 5, 0); }, Op::Walk,
                    kErrInternal},
        // The rightmost key made the smallest: at the end of the walk the
        // last entry lies before the cursor, and going there would start the
        // walk over for ever.
        CorruptCase{"RightmostKeyNotTheGreatest",
                    [](Bytes& b, const Tree& t) {
                      int32_t leaf = rightmostLeaf(b, t.root);
                      int count = b[leaf];
                      storetest::put32(b, leaf + 5 + (count - 1) * (4 + 8), 1);
                    },
                    Op::Walk, kErrInternal},
        // The leftmost leaf's keys out of order (1000, 1): a search within
        // the page misses the cursor on 1, and going to the first entry
        // from there would lead round to 1 again for ever.
        CorruptCase{"LeafKeysOutOfOrder",
                    [](Bytes& b, const Tree& t) {
                      storetest::put32(b, t.leftLeaf + 5, 1000);
                      storetest::put32(b, t.leftLeaf + 5 + (4 + 8), 1);
                    },
                    Op::WalkBack, kErrInternal},
        CorruptCase{"LeafBelowTheOrder", [](Bytes& b, const Tree& t) { b[t.leftLeaf] = 1; }, Op::Delete,
                    kErrInternal},
        CorruptCase{"EmptyLeaf", [](Bytes& b, const Tree& t) { b[t.leftLeaf] = 0; }, Op::Walk, kErrInternal},
        CorruptCase{"TruncatedFile", [](Bytes& b, const Tree& t) { b.resize(b.size() - t.pageSize / 2); },
                    Op::Walk, kErrRead}),
    [](const ::testing::TestParamInfo<CorruptCase>& i) { return i.param.name; });

// Failed operations give their temporary page blocks back: a damaged index
// fails as often as it is used, and the other index of the file keeps working.
TEST(BtreeCorruptionRecovery, FailuresLeaveTheOtherIndexWorking) {
  BtreeFile f({{4, kLioKeyInt32, 2}, {4, kLioKeyInt32, 2}});
  for (int k = 1; k <= kKeys; ++k) {
    ASSERT_EQ(lioInsert(f.index(0), int32Key(k).data(), k), k);
    ASSERT_EQ(lioInsert(f.index(1), int32Key(k).data(), k), k);
  }
  const int32_t root0 = f.header32(0, lioHdr::kRoot);
  f.close();
  Bytes file = storetest::readAll(f.path());
  file[root0] = 0x7F;
  storetest::writeAll(f.path(), file);
  f.open();
  for (int i = 0; i < 200; ++i) {
    ASSERT_EQ(lioSearch(f.index(0), int32Key(i).data()), -1);
    ASSERT_EQ(lioInsert(f.index(0), int32Key(i).data(), i + 1), -1);
  }
  EXPECT_EQ(storeError.code, kErrInternal);
  for (int k = kKeys + 1; k <= 3 * kKeys; ++k) ASSERT_EQ(lioInsert(f.index(1), int32Key(k).data(), k), k);
  EXPECT_EQ(lioSearch(f.index(1), int32Key(7).data()), 7);
  EXPECT_EQ(lioSize(f.index(1)), 3 * kKeys);
}

}  // namespace
