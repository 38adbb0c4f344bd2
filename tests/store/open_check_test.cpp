// The open's cheap check: a set whose headers disagree with each other or with the
// files' lengths, or whose root page cannot be, is refused with the cause and left
// byte for byte as it was; a sound set, also one worn by changes, opens.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "store/errors.h"
#include "store/isamv3.h"
#include "tests/store/isam_fixture.h"

namespace {

using namespace isamtest;

constexpr int kRecords = 40;  // the disc-key tree has two levels

void putLe32(std::vector<uint8_t>& b, size_t at, int32_t v) {
  for (int i = 0; i < 4; ++i) b.at(at + static_cast<size_t>(i)) = static_cast<uint8_t>((v >> (8 * i)) & 0xFF);
}

class OpenCheck : public StoreDir {
 protected:
  void SetUp() override {
    StoreDir::SetUp();
    ASSERT_EQ(bt3VlCreate("cddat", kCatalogKeys, 200, 5000, 64), 0) << bt3ErrText();
    IsamFd* h = bt3Open("cddat", 0x4001);
    ASSERT_NE(h, nullptr) << bt3ErrText();
    char* b = bt3GetBuff(h, 0);
    for (uint32_t k = 0; k < kRecords; ++k) {
      const std::vector<char> r = catalogRecord(discKey(k), "Artist " + std::to_string(k % 3), "T", 130 + 20 * k);
      std::memcpy(b, r.data(), r.size());
      ASSERT_GT(bt3VlAdd(h, b, static_cast<int16_t>(r.size())), 0) << bt3ErrText();
    }
    // Some deleted: freed pages, free slots and entries.
    for (uint32_t k = 0; k < kRecords; k += 9) {
      const std::vector<char> r = catalogRecord(discKey(k), "", "", 130);
      std::memcpy(b, r.data(), r.size());
      ASSERT_GT(bt3Find(h, b), 0);
      ASSERT_EQ(bt3Delete(h), 0);
    }
    bt3FreeBuff(b);
    ASSERT_EQ(bt3Close(h), 0);
  }
};

TEST_F(OpenCheck, ASoundSetOpens) {
  IsamFd* h = bt3Open("cddat", 0x4001);
  ASSERT_NE(h, nullptr) << bt3ErrText();
  EXPECT_EQ(bt3Close(h), 0);
  // Also an empty one, and one whose trees are a single page.
  ASSERT_EQ(bt3VlCreate("empty", kCatalogKeys, 200, 5000, 64), 0);
  h = bt3Open("empty", 0x4001);
  ASSERT_NE(h, nullptr) << bt3ErrText();
  char* b = bt3GetBuff(h, 0);
  const std::vector<char> r = catalogRecord(discKey(1), "A", "T", 130);
  std::memcpy(b, r.data(), r.size());
  ASSERT_GT(bt3VlAdd(h, b, 130), 0);
  bt3FreeBuff(b);
  ASSERT_EQ(bt3Close(h), 0);
  h = bt3Open("empty", 0x4001);
  ASSERT_NE(h, nullptr) << bt3ErrText();
  EXPECT_EQ(bt3Close(h), 0);
}

struct Damage {
  const char* name;
  const char* file;
  int16_t code;
  std::function<void(std::vector<uint8_t>&)> change;
};

class OpenCheckDamage : public OpenCheck, public ::testing::WithParamInterface<Damage> {};

int32_t rootOf(const std::vector<uint8_t>& nx, int index) { return le32(nx, static_cast<size_t>(250 * index + 40)); }

TEST_P(OpenCheckDamage, IsRefusedAndNothingIsWritten) {
  const Damage& d = GetParam();
  ASSERT_GT(le32(readFile("cddat.nx"), 24), 1) << "the disc-key tree has more than its root";
  std::vector<uint8_t> bytes = readFile(d.file);
  d.change(bytes);
  writeFile(d.file, bytes);
  const std::vector<uint8_t> nx = readFile("cddat.nx"), mp = readFile("cddat.mp"), st = readFile("cddat.st");
  EXPECT_EQ(bt3Open("cddat", 0x4001), nullptr);
  EXPECT_EQ(storeError.code, d.code) << bt3ErrText();
  EXPECT_EQ(readFile("cddat.nx"), nx);
  EXPECT_EQ(readFile("cddat.mp"), mp);
  EXPECT_EQ(readFile("cddat.st"), st);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OpenCheckDamage,
    ::testing::Values(
        Damage{"IndexVersion", "cddat.nx", kErrVersion, [](auto& b) { putLe32(b, 0, 311); }},
        Damage{"IndexCutShort", "cddat.nx", kErrLioCorrupt, [](auto& b) { b.resize(b.size() - 100); }},
        Damage{"IndexCountsMorePagesThanItHolds", "cddat.nx", kErrLioCorrupt,
               [](auto& b) { putLe32(b, 250 + 24, le32(b, 250 + 24) + 40); }},
        Damage{"RootPageWithoutItems", "cddat.nx", kErrLioCorrupt, [](auto& b) { b.at(size_t(rootOf(b, 0))) = 0; }},
        Damage{"RootPageWithTooManyItems", "cddat.nx", kErrLioCorrupt,
               [](auto& b) { b.at(size_t(rootOf(b, 0))) = 30; }},
        Damage{"InnerRootOfATreeOfOnePage", "cddat.nx", kErrLioCorrupt,
               [](auto& b) { putLe32(b, 24, 1); }},  // index 0 counts one page
        // The first item of the disc-key tree's root (18 key bytes, then its child and record).
        Damage{"RootNamingRecordZero", "cddat.nx", kErrLioCorrupt,
               [](auto& b) { putLe32(b, size_t(rootOf(b, 0)) + 5 + 18 + 4, 0); }},
        Damage{"MapCutShort", "cddat.mp", kErrVlCorrupt, [](auto& b) { b.resize(300); }},
        Damage{"MapVersion", "cddat.mp", kErrVersion, [](auto& b) { putLe16(b, 0, 311); }},
        Damage{"StoreCutBeforeItsSlots", "cddat.st", kErrVlCorrupt, [](auto& b) { b.resize(500); }}),
    [](const ::testing::TestParamInfo<Damage>& info) { return std::string(info.param.name); });

// The root pages of the other trees are checked before the handle's first change: a
// lookup by disc key still works, every change is refused and nothing is written.
TEST_F(OpenCheck, ADamagedRootOfAnotherTreeRefusesTheFirstChange) {
  std::vector<uint8_t> nx = readFile("cddat.nx");
  nx.at(size_t(rootOf(nx, 1))) = 30;  // more items than a page holds
  writeFile("cddat.nx", nx);
  const std::vector<uint8_t> mp = readFile("cddat.mp"), st = readFile("cddat.st");
  IsamFd* h = bt3Open("cddat", 0x4001);
  ASSERT_NE(h, nullptr) << bt3ErrText();
  char* b = bt3GetBuff(h, 0);
  std::vector<char> r = catalogRecord(discKey(1), "", "", 130);
  std::memcpy(b, r.data(), r.size());
  EXPECT_GT(bt3Find(h, b), 0);
  r = catalogRecord(discKey(1000), "New", "T", 130);
  std::memcpy(b, r.data(), r.size());
  EXPECT_EQ(bt3VlAdd(h, b, 130), -1);
  EXPECT_EQ(storeError.code, kErrLioCorrupt);
  bt3FreeBuff(b);
  EXPECT_EQ(bt3Close(h), 0);
  EXPECT_EQ(readFile("cddat.mp"), mp);
  EXPECT_EQ(readFile("cddat.st"), st);
}

}  // namespace
