// A catalog set after its user was killed: the next process gets in, finds
// what was there, saves, and nothing the dead process claimed stays behind.
#include <gtest/gtest.h>
#include <signal.h>

#include "store/errors.h"
#include "store/isamv3.h"
#include "store/lock.h"
#include "store/mu.h"
#include "tests/store/child_process.h"
#include "tests/store/isam_fixture.h"

namespace {

using namespace isamtest;
using storetest::Child;

constexpr int kNxOpenCount = 64, kNxOwner = 66;
constexpr int kMpOpenHandles = 48, kMpOwner = 50, kMpLockCount = 52;

class SetRecovery : public StoreDir {
 protected:
  void SetUp() override {
    StoreDir::SetUp();
    // This process may have taken its id in another directory: the id file
    // here hands the children ids of their own.
    int16_t id = getProcId();
    ASSERT_GT(id, 0);
    writeFile(kProcIdFile, {static_cast<uint8_t>((id + 1) & 0xFF), static_cast<uint8_t>((id + 1) >> 8)});
    ASSERT_EQ(bt3VlCreate("cddat", kCatalogKeys, 200, 5000, 64), 0) << bt3ErrText();
    IsamFd* h = bt3Open("cddat", 0x4001);
    ASSERT_NE(h, nullptr) << bt3ErrText();
    for (uint32_t k : {1u, 2u}) ASSERT_EQ(add(h, k, "Artist"), 300) << bt3ErrText();
    ASSERT_EQ(bt3Close(h), 0);
  }

  static int16_t add(IsamFd* h, uint32_t key, const std::string& artist) {
    char* b = bt3GetBuff(h, 0);
    std::vector<char> r = catalogRecord(discKey(key), artist, "Title", 300);
    std::memcpy(b, r.data(), r.size());
    int16_t result = bt3VlAdd(h, b, 300);
    bt3FreeBuff(b);
    return result;
  }

  // The record of key read into b; its length, 0 when absent, -1.
  static int16_t find(IsamFd* h, char* b, uint32_t key) {
    std::memset(b, 0, kTracksAt);
    std::string k = discKey(key);
    std::memcpy(b + kKeyAt, k.data(), k.size());
    return bt3Find(h, b);
  }

  // What an open of the set left in the headers once it is closed again.
  void expectNothingClaimed() {
    std::vector<uint8_t> nx = readFile("cddat.nx"), mp = readFile("cddat.mp");
    EXPECT_EQ(le16(nx, kNxOpenCount), 0);
    EXPECT_EQ(le16(nx, kNxOwner), 0);
    EXPECT_EQ(le16(mp, kMpOpenHandles), 0);
    EXPECT_EQ(le16(mp, kMpOwner), 0);
    EXPECT_EQ(le16(mp, kMpLockCount), 0);
  }
};

// The owner is killed while it holds the set (after a lookup): while it
// lives a second process is refused with 13 (19 in the history); once it is
// dead the next one gets in, saves, and the close leaves no claim behind.
TEST_F(SetRecovery, KilledOwnerLetsTheNextProcessIn) {
  Child owner([](Child& c) {
    IsamFd* h = bt3Open("cddat", 0x4001);
    char* b = h != nullptr ? bt3GetBuff(h, 0) : nullptr;
    if (b == nullptr || find(h, b, 1) != 300) return 1;
    c.ready();
    c.waitForGo();
    raise(SIGKILL);
    return 2;
  });
  owner.waitReady();
  int32_t wait = lockSetWait(50);
  errClearHistory();
  EXPECT_EQ(bt3Open("cddat", 0x4001), nullptr);
  EXPECT_EQ(storeError.code, kErrFileLock);
  EXPECT_TRUE(historyHas(kErrOwned));
  lockSetWait(wait);
  owner.go();
  EXPECT_EQ(owner.join(), 100);
  EXPECT_EQ(owner.signal(), SIGKILL);

  IsamFd* h = bt3Open("cddat", 0x4001);
  ASSERT_NE(h, nullptr) << bt3ErrText();
  EXPECT_EQ(bt3Count(h), 2);
  EXPECT_EQ(add(h, 3, "After"), 300) << bt3ErrText();
  EXPECT_EQ(bt3Close(h), 0) << bt3ErrText();
  expectNothingClaimed();
}

// A process that shares the set is killed holding a record lock: the lock
// goes with it, and the next opener reads and rewrites that record.
TEST_F(SetRecovery, KilledSharerLeavesNoRecordLock) {
  Child sharer([](Child& c) {
    IsamFd* h = bt3Open("cddat", 0x8010);
    char* b = h != nullptr ? bt3GetBuff(h, 0) : nullptr;
    if (b == nullptr || find(h, b, 1) != 300) return 1;  // record 1 is locked now
    c.ready();
    c.waitForGo();
    raise(SIGKILL);
    return 2;
  });
  sharer.waitReady();
  sharer.go();
  EXPECT_EQ(sharer.join(), 100);
  ASSERT_EQ(le16(readFile("cddat.mp"), kMpLockCount), 1);  // what the dead one left

  IsamFd* h = bt3Open("cddat", 0x8010);
  ASSERT_NE(h, nullptr) << bt3ErrText();
  char* b = bt3GetBuff(h, 0);
  ASSERT_EQ(find(h, b, 1), 300) << bt3ErrText();
  b[kTracksAt] = '#';
  EXPECT_EQ(bt3VlWrite(h, b, 300), 300) << bt3ErrText();
  bt3FreeBuff(b);
  EXPECT_EQ(bt3Close(h), 0) << bt3ErrText();
  expectNothingClaimed();
}

// A dead owner's id handed to a new process (its id file was set back): the
// new process still opens as the owner, and its close clears the field.
TEST_F(SetRecovery, DeadOwnersIdHandedOutAgain) {
  std::vector<uint8_t> idFile = readFile(kProcIdFile);
  Child owner([](Child&) {
    IsamFd* h = bt3Open("cddat", 0x4001);
    if (h == nullptr) return 1;
    raise(SIGKILL);
    return 2;
  });
  EXPECT_EQ(owner.join(), 100);
  writeFile(kProcIdFile, idFile);
  Child heir([](Child&) {
    IsamFd* h = bt3Open("cddat", 0x4001);
    if (h == nullptr) return 1;
    if ((lioSetMode(h->index[0], 0) & kModeExclusive) == 0) return 2;
    if (add(h, 3, "Heir") != 300) return 3;
    return bt3Close(h) == 0 ? 0 : 4;
  });
  EXPECT_EQ(heir.join(), 0);
  expectNothingClaimed();
}

}  // namespace
