// Two real processes on one set: exclusive ownership keeps the second out;
// shared use with record locks (mode 0x10) keeps a record read by one process
// from being read by the other until it is written back.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "store/errors.h"
#include "store/isamv3.h"
#include "store/ismu.h"
#include "store/lock.h"
#include "tests/store/catalog_changes.h"
#include "tests/store/child_process.h"
#include "tests/store/isam_fixture.h"

namespace {

using namespace isamtest;

class IsamProcesses : public StoreDir {
 protected:
  void SetUp() override {
    StoreDir::SetUp();
    IsamFd* h = openSetForProcesses();
    ASSERT_NE(h, nullptr);
    char* b = bt3GetBuff(h, 0);
    for (uint32_t k : {1u, 2u}) {
      std::vector<char> r = catalogRecord(discKey(k), "Artist", "Title", 300);
      std::memcpy(b, r.data(), r.size());
      ASSERT_EQ(bt3VlAdd(h, b, 300), 300) << bt3ErrText();
    }
    bt3FreeBuff(b);
    ASSERT_EQ(bt3Close(h), 0);
  }

  // Waits for the child and returns its exit code (-1 when it did not exit).
  static int reap(pid_t child) {
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
  }
};

TEST_F(IsamProcesses, ExclusiveOwnerKeepsTheSecondProcessOut) {
  IsamFd* h = bt3Open("cddat", 0x4001);
  ASSERT_NE(h, nullptr) << bt3ErrText();
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    errClearHistory();
    IsamFd* other = bt3Open("cddat", 0x4001);
    _exit(other == nullptr && historyHas(kErrOwned) ? 0 : 1);
  }
  EXPECT_EQ(reap(child), 0);
  EXPECT_EQ(bt3Close(h), 0);

  // Once the owner has closed, the second process gets in.
  child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    IsamFd* other = bt3Open("cddat", 0x4001);
    _exit(other != nullptr && bt3Count(other) == 2 && bt3Close(other) == 0 ? 0 : 1);
  }
  EXPECT_EQ(reap(child), 0);
}

// A process refused because a live owner holds the set leaves every header
// lock free: the owner goes on working at once (it would wait for a lock the
// refused process kept, and fail). An owner that took the set over from
// shared use takes the pair's header lock for each operation; the refused
// process stays alive, its open refused, or an operation of a handle it had
// open before.
TEST_F(IsamProcesses, ProcessRefusedByALiveOwnerLeavesTheOwnerWorking) {
  struct Case {
    const char* name;
    bool takenOver;     // the owner opened in shared use, then took the set
    bool openedBefore;  // the refused process's handle was open before
  };
  const Case cases[] = {
      {"owner opened exclusively, open refused", false, false},
      {"owner took the set over, open refused", true, false},
      {"owner took the set over, a find and an add of an open handle refused", true, true},
  };
  uint32_t key = 10;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    storetest::Child other([&c](storetest::Child& self) {
      lockSetWait(50);
      IsamFd* h = c.openedBefore ? bt3Open("cddat", 0x8001) : nullptr;
      self.ready();
      self.waitForGo();  // the owner holds the set
      errClearHistory();
      bool refused;
      if (h != nullptr) {
        char* b = bt3GetBuff(h, 0);
        refused = findKey(h, b, 1) < 0 && historyHas(kErrOwned);
        std::vector<char> r = catalogRecord(discKey(99), "Refused", "Title", 300);
        std::memcpy(b, r.data(), r.size());
        refused = refused && bt3VlAdd(h, b, 300) < 0;
        bt3FreeBuff(b);
      } else {
        refused = bt3Open("cddat", 0x8001) == nullptr && historyHas(kErrOwned);
      }
      self.ready();
      self.waitForGo();  // the owner has closed
      if (!refused) return 2;
      if (h == nullptr && (h = bt3Open("cddat", 0x8001)) == nullptr) return 3;
      char* b = bt3GetBuff(h, 0);
      const bool found = findKey(h, b, 1) == 300;
      bt3FreeBuff(b);
      return found && bt3Close(h) == 0 ? 0 : 4;
    });
    other.waitReady();
    IsamFd* owner = bt3Open("cddat", c.takenOver ? 0x8001 : 0x4001);
    ASSERT_NE(owner, nullptr) << bt3ErrText();
    if (c.takenOver) {
      ASSERT_GE(bt3SetMode(owner, 0x4001), 0) << bt3ErrText();
    }
    other.go();
    other.waitReady();
    const int32_t wait = lockSetWait(50);
    char* b = bt3GetBuff(owner, 0);
    std::vector<char> r = catalogRecord(discKey(++key), "Owner", "Title", 300);
    std::memcpy(b, r.data(), r.size());
    EXPECT_EQ(bt3VlAdd(owner, b, 300), 300) << "the owner's add: " << bt3ErrText();
    ASSERT_EQ(findKey(owner, b, 1), 300) << "the owner's find: " << bt3ErrText();
    b[kArtistAt] = 'O';
    EXPECT_EQ(bt3VlWrite(owner, b, 300), 300) << "the owner's rewrite: " << bt3ErrText();
    bt3FreeBuff(b);
    lockSetWait(wait);
    EXPECT_EQ(bt3Close(owner), 0) << bt3ErrText();
    other.go();
    EXPECT_EQ(other.join(), 0);
  }
}

TEST_F(IsamProcesses, SharedRecordLocksAreHonoured) {
  int toChild[2], toParent[2];
  ASSERT_EQ(::pipe(toChild), 0);
  ASSERT_EQ(::pipe(toParent), 0);
  IsamFd* h = bt3Open("cddat", 0x8010);
  ASSERT_NE(h, nullptr) << bt3ErrText();
  char* b = bt3GetBuff(h, 0);
  ASSERT_EQ(findKey(h, b, 1), 300) << bt3ErrText();  // record 1 is now locked for us

  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    char step = 0;
    IsamFd* c = bt3Open("cddat", 0x8010);
    char* cb = c != nullptr ? bt3GetBuff(c, 0) : nullptr;
    // 1: the locked record is refused, the other one is read.
    bool ok = c != nullptr && findKey(c, cb, 1) == -1 && storeError.code == kErrRecordLock &&
              findKey(c, cb, 2) == 300;
    step = ok ? 'y' : 'n';
    if (::write(toParent[1], &step, 1) != 1) _exit(3);
    if (::read(toChild[0], &step, 1) != 1) _exit(3);
    // 2: after the owner of the lock wrote the record back, it is read with
    // the new contents.
    ok = ok && findKey(c, cb, 1) == 300 && cb[kArtistAt] == 'N' && bt3Close(c) == 0;
    _exit(ok ? 0 : 2);
  }
  char step = 0;
  ASSERT_EQ(::read(toParent[0], &step, 1), 1);
  EXPECT_EQ(step, 'y');
  b[kArtistAt] = 'N';
  EXPECT_EQ(bt3VlWrite(h, b, 300), 300) << bt3ErrText();
  ASSERT_EQ(::write(toChild[1], &step, 1), 1);
  EXPECT_EQ(reap(child), 0);
  bt3FreeBuff(b);
  EXPECT_EQ(bt3Close(h), 0) << bt3ErrText();
  for (int fd : {toChild[0], toChild[1], toParent[0], toParent[1]}) ::close(fd);
}

// A rewrite whose data write is refused (another process holds the record)
// leaves the indexes with the record's old keys.
// A set opened exclusively keeps the records it reads; given up to shared
// use, it reads what another process wrote since.
TEST_F(IsamProcesses, SetGivenUpToSharedUseSeesTheOtherProcessesRewrite) {
  IsamFd* h = bt3Open("cddat", 0x4001);
  ASSERT_NE(h, nullptr) << bt3ErrText();
  char* b = bt3GetBuff(h, 0);
  ASSERT_EQ(findKey(h, b, 1), 300) << bt3ErrText();
  ASSERT_EQ(b[kTracksAt], 'a' + kTracksAt % 26);
  ASSERT_GE(bt3SetMode(h, 0x8001), 0) << bt3ErrText();

  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    IsamFd* c = bt3Open("cddat", 0x8001);
    char* cb = c != nullptr ? bt3GetBuff(c, 0) : nullptr;
    if (c == nullptr || findKey(c, cb, 1) != 300) _exit(1);
    cb[kTracksAt] = '#';
    _exit(bt3VlWrite(c, cb, 300) == 300 && bt3Close(c) == 0 ? 0 : 2);
  }
  ASSERT_EQ(reap(child), 0);
  ASSERT_EQ(findKey(h, b, 1), 300) << bt3ErrText();
  EXPECT_EQ(b[kTracksAt], '#');
  bt3FreeBuff(b);
  EXPECT_EQ(bt3Close(h), 0) << bt3ErrText();
}

TEST_F(IsamProcesses, RefusedRewriteKeepsTheOldKeys) {
  int toChild[2], toParent[2];
  ASSERT_EQ(::pipe(toChild), 0);
  ASSERT_EQ(::pipe(toParent), 0);
  IsamFd* h = bt3Open("cddat", 0x8010);
  ASSERT_NE(h, nullptr) << bt3ErrText();
  char* b = bt3GetBuff(h, 0);
  ASSERT_EQ(findKey(h, b, 1), 300) << bt3ErrText();
  ASSERT_EQ(bt3UnLock(h), 0);  // the record stays read, its lock is given up

  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    char step = 0;
    IsamFd* c = bt3Open("cddat", 0x8010);
    char* cb = c != nullptr ? bt3GetBuff(c, 0) : nullptr;
    step = c != nullptr && findKey(c, cb, 1) == 300 ? 'y' : 'n';  // now locked for the child
    if (::write(toParent[1], &step, 1) != 1) _exit(3);
    if (::read(toChild[0], &step, 1) != 1) _exit(3);
    _exit(bt3Close(c) == 0 ? 0 : 2);
  }
  char step = 0;
  ASSERT_EQ(::read(toParent[0], &step, 1), 1);
  EXPECT_EQ(step, 'y');
  std::memcpy(b + kArtistAt, "Nobody", 7);
  EXPECT_EQ(bt3VlWrite(h, b, 300), -1);
  EXPECT_EQ(storeError.code, kErrRecordLock);
  char oldArtist[kTextBytes] = "Artist";
  char newArtist[kTextBytes] = "Nobody";
  EXPECT_NE(bt3Check(h, 1, oldArtist), 0);
  EXPECT_EQ(bt3Check(h, 1, newArtist), 0);
  ASSERT_EQ(::write(toChild[1], &step, 1), 1);
  EXPECT_EQ(reap(child), 0);
  bt3FreeBuff(b);
  EXPECT_EQ(bt3Close(h), 0) << bt3ErrText();
  for (int fd : {toChild[0], toChild[1], toParent[0], toParent[1]}) ::close(fd);
}

}  // namespace
