// Two processes on one pair: the header lock, the owner field and the lock
// table in the mapper header.
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include "store/lock.h"
#include "tests/store/child_process.h"
#include "tests/store/vlen_fixture.h"

namespace vltest {
namespace {

using storetest::Child;

class VlTwoProcesses : public VlPair {
 protected:
  void SetUp() override {
    VlPair::SetUp();
    // This process may have taken its id in another directory; children
    // must get a different one here.
    const int16_t id = vlProcId();
    ASSERT_GT(id, 0);
    storetest::writeAll(dir_.file("proc.id"), le16(id + 1));
    create();
    open(0x8001);
    first_ = add(100, 'p');
  }
  int32_t first_ = 0;
};

TEST_F(VlTwoProcesses, ExclusiveOwnerKeepsTheOtherProcessOut) {
  ASSERT_EQ(vlSetMode(fd_, 0x4001), 0x4005);
  EXPECT_EQ(mapper16(kOffOwner), vlProcId());
  Child refused([&](Child&) {
    storetest::resetErrors();
    VlFd* other = vlOpen(base().c_str(), 0x8001);
    if (other != nullptr) return 1;
    if (storeError.code != kErrFileLock || !storetest::historyHas(kErrOwned)) return 2;
    return 0;
  });
  EXPECT_EQ(refused.join(), 0);

  EXPECT_EQ(vlSetMode(fd_, 0x8001), 0);  // gives the pair up
  EXPECT_EQ(mapper16(kOffOwner), 0);
  Child admitted([&](Child&) {
    VlFd* other = vlOpen(base().c_str(), 0x8001);
    if (other == nullptr) return 1;
    return vlClose(other) == 0 ? 0 : 2;
  });
  EXPECT_EQ(admitted.join(), 0);
}

TEST_F(VlTwoProcesses, SharedHandlesSeeEachOthersChanges) {
  Child writer([&](Child&) {
    VlFd* other = vlOpen(base().c_str(), 0x8001);
    if (other == nullptr) return 1;
    const int32_t n = vlAvl(other);
    if (n != 2 || vlWrite(other, n, "from child", 10) != 10) return 2;
    if (vlFree(other, 1) != 100) return 3;
    return vlClose(other) == 0 ? 0 : 4;
  });
  ASSERT_EQ(writer.join(), 0);
  EXPECT_EQ(read(2), "from child");
  EXPECT_EQ(read(1), "");
  EXPECT_EQ(vlAvl(fd_), 1);  // the child's freed number
  EXPECT_EQ(mapper16(kOffOpen), 1);
}

TEST_F(VlTwoProcesses, HeaderLockHeldElsewhereFailsTheOperation) {
  Child holder([&](Child& self) {
    VlFd* other = vlOpen(base().c_str(), 0x8001);
    if (other == nullptr || vlMuEntry(other) != 1) return 1;
    self.ready();
    self.waitForGo();
    vlMuExit(other, 1);
    return vlClose(other) == 0 ? 0 : 2;
  });
  holder.waitReady();
  const int32_t wait = lockSetWait(50);  // the holder never lets go meanwhile
  char buf[200];
  EXPECT_EQ(vlRead(fd_, first_, buf, 0), -1);
  EXPECT_EQ(storeError.code, kErrFileLock);
  storetest::resetErrors();
  EXPECT_EQ(vlWrite(fd_, first_, "x", 1), -1);
  EXPECT_EQ(storeError.code, kErrFileLock);
  lockSetWait(wait);
  holder.go();
  EXPECT_EQ(holder.join(), 0);
  EXPECT_EQ(vlRead(fd_, first_, buf, 0), 100);
}

TEST_F(VlTwoProcesses, RecordReadWithLockIsHeldAgainstOthers) {
  Child locker([&](Child& self) {
    VlFd* other = vlOpen(base().c_str(), 0x8010);  // reads lock their record
    char buf[200];
    if (other == nullptr || vlRead(other, 1, buf, 0) != 100) return 1;
    self.ready();
    self.waitForGo();
    return vlClose(other) == 0 ? 0 : 2;  // its locks go with it
  });
  locker.waitReady();
  EXPECT_EQ(mapper16(kOffLockCount), 1);
  EXPECT_EQ(vlWrite(fd_, first_, "x", 1), -1);
  EXPECT_EQ(storeError.code, kErrRecordLock);
  EXPECT_EQ(vlFree(fd_, first_), -1);
  EXPECT_EQ(storeError.code, kErrRecordLock);
  EXPECT_EQ(vlLock(fd_, first_), -1);
  EXPECT_EQ(vlUnLock(fd_, first_), -1);
  EXPECT_EQ(vlLockCheck(fd_, first_), -1);
  storetest::resetErrors();
  EXPECT_EQ(vlSetMode(fd_, 0x4001), -1);  // another process holds a lock
  EXPECT_EQ(storeError.code, kErrFileLock);
  locker.go();
  ASSERT_EQ(locker.join(), 0);
  EXPECT_EQ(mapper16(kOffLockCount), 0);
  EXPECT_EQ(vlWrite(fd_, first_, "x", 1), 1);
}

// A process that stops in the middle of a change leaves state 38: the next
// open is read-only, and what was written before still reads back.
TEST_F(VlTwoProcesses, ProcessStoppedMidChangeLeavesPairReadOnly) {
  closePair();
  Child crasher([&](Child&) {
    VlFd* other = vlOpen(base().c_str(), 0x4001);
    if (other == nullptr || vlMuEntry(other) != 1) return 1;
    if (vlWrite(other, 1, "half", 4) != 4) return 2;
    return 0;  // ends without giving the lock back or closing
  });
  ASSERT_EQ(crasher.join(), 0);
  EXPECT_EQ(mapper16(kOffState), 38);
  fd_ = vlOpen(base().c_str(), 0x4001);
  ASSERT_NE(fd_, nullptr);
  EXPECT_EQ(storeError.code, kErrVlCorrupt);
  EXPECT_EQ(read(1), "half");
  EXPECT_EQ(vlWrite(fd_, 1, "more", 4), 0);
}

TEST_F(VlTwoProcesses, LockTableHoldsThirtyEntries) {
  for (int32_t n = 1; n <= 30; ++n) ASSERT_EQ(vlLock(fd_, n), 0) << n;
  EXPECT_EQ(mapper16(kOffLockCount), 30);
  EXPECT_EQ(vlLock(fd_, 31), -1);
  EXPECT_EQ(storeError.code, kErrLockOverflow);
  EXPECT_EQ(vlUnLock(fd_, 7), 0);
  EXPECT_EQ(vlLock(fd_, 1), 0);  // already this process's: no new entry
  EXPECT_EQ(mapper16(kOffLockCount), 29);
  EXPECT_EQ(vlUnLock(fd_, 0), 0);  // all of this process's locks
  EXPECT_EQ(mapper16(kOffLockCount), 0);
}

// Reads of a pair held exclusively are kept in memory; none of them may hide
// a change made through another handle or, after the pair is given up, by
// another process.
TEST_F(VlTwoProcesses, KeptReadsNeverHideAnotherHandlesChange) {
  const int32_t second = add(300, 's');
  ASSERT_EQ(vlSetMode(fd_, 0x4001), 0x4005);
  ASSERT_EQ(read(first_), std::string(100, 'p'));
  ASSERT_EQ(read(second), std::string(300, 's'));

  // Another handle of this process: an in-place rewrite, a free, a new record.
  VlFd* other = vlOpen(base().c_str(), 0x8001);
  ASSERT_NE(other, nullptr) << storeError.code;
  ASSERT_EQ(read(first_), std::string(100, 'p'));
  const std::string q(100, 'q');
  ASSERT_EQ(vlWrite(other, first_, q.data(), 100), 100);
  ASSERT_EQ(vlFree(other, second), 300);
  EXPECT_EQ(read(first_), q);
  EXPECT_EQ(read(second), "");
  ASSERT_EQ(vlClose(other), 0);
  EXPECT_EQ(vlAvl(fd_), second);  // the header on disk, not the one kept
  const std::string t(200, 't');
  ASSERT_EQ(vlWrite(fd_, second, t.data(), 200), 200);
  EXPECT_EQ(read(second), t);

  // Another process, once the pair is shared again.
  ASSERT_EQ(vlSetMode(fd_, 0x8001), 0);
  Child writer([&](Child&) {
    VlFd* child = vlOpen(base().c_str(), 0x8001);
    if (child == nullptr) return 1;
    if (vlWrite(child, first_, std::string("from child").data(), 10) != 10) return 2;
    const std::string u(200, 'u');
    if (vlWrite(child, second, u.data(), 200) != 200) return 3;  // in place
    return vlClose(child) == 0 ? 0 : 4;
  });
  ASSERT_EQ(writer.join(), 0);
  EXPECT_EQ(read(first_), "from child");
  EXPECT_EQ(read(second), std::string(200, 'u'));
}

TEST_F(VlTwoProcesses, ExclusiveModeTakesNoRecordLocks) {
  reopen(0x4001);
  EXPECT_EQ(vlLock(fd_, first_), 0);
  EXPECT_EQ(mapper16(kOffLockCount), 0);
}

}  // namespace
}  // namespace vltest
