#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "store/errors.h"
#include "store/flen3.h"
#include "store/lock.h"
#include "store/mu.h"
#include "store/presence.h"
#include "tests/store/store_test_util.h"

namespace {

using storetest::le16;
using storetest::le32;
using storetest::put16;
using storetest::put32;
using storetest::readAll;
using storetest::writeAll;

// Read back through lioSetMode(d, 0), these two give 0x4005 and 0x8005.
constexpr uint16_t kExclusive = kModeExclusive | kModeReadWrite;
constexpr uint16_t kShared = kModeShared | kModeReadWrite;

// Runs body in a child process; returns its exit status (-1 when it died).
int inChild(const std::function<int()>& body) {
  // The child leaves through _exit, so it runs no destructors or exit handlers of the test program
  // it was copied from. Only the low 8 bits of the result survive: body should return 0 to 255,
  // and -1 would arrive as 255.
  pid_t pid = fork();
  if (pid == 0) _exit(body());
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// A child that runs `hold` after its setup and then waits until released.
class HeldChild {
 public:
  explicit HeldChild(const std::function<int()>& setup) {
    if (pipe(ready_) != 0 || pipe(release_) != 0) std::abort();
    pid_ = fork();
    if (pid_ == 0) {
      char c = static_cast<char>(setup());
      if (write(ready_[1], &c, 1) != 1) _exit(99);
      if (read(release_[0], &c, 1) < 0) _exit(98);
      _exit(0);
    }
    // Only the child writes here: a child that dies in its setup ends the read.
    close(ready_[1]);
    ready_[1] = -1;
    char c = 1;
    ready = read(ready_[0], &c, 1) == 1 ? c : -1;
  }
  ~HeldChild() {
    char c = 0;
    if (write(release_[1], &c, 1) != 1) {
    }
    int status;
    waitpid(pid_, &status, 0);
    for (int fd : {ready_[0], ready_[1], release_[0], release_[1]})
      if (fd >= 0) close(fd);
  }
  int ready = -1;  // what setup returned

 private:
  pid_t pid_ = -1;
  int ready_[2] = {-1, -1};
  int release_[2] = {-1, -1};
};

class Locking : public ::testing::Test {
 protected:
  // The error state is global, so what one test left there must not satisfy a check in the next.
  void SetUp() override { storetest::resetErrors(); }

  // The new file has 40-byte records and none in use, so reads and writes return 40 and the first
  // lioAvl gives record 1.
  std::string makeData(const char* name) {
    std::string path = dir.file(name);
    EXPECT_EQ(lioCreat(path.c_str(), 40, 6, 0, 0), 0) << errFormat();
    return path;
  }

  storetest::ScratchDir dir;
};

// ---------------------------------------------------------------------------
// The lock list.

TEST(LockList, AddFindRemove) {
  // Entries are 6 bytes in a plain byte array: the record number in 4, the process id in 2. The
  // caller keeps the count separately, as the file header does.
  uint8_t list[kLockListBytes] = {};
  int16_t count = 0;
  // The result is the process that holds the record after the call, so a caller has the lock only
  // if it gets its own id back. lockRemove answers in the same way, and lockOwner returns its last
  // argument when there is no entry.
  EXPECT_EQ(lockAdd(list, &count, 10, 1), 1);
  EXPECT_EQ(lockAdd(list, &count, 20, 2), 2);
  EXPECT_EQ(lockAdd(list, &count, 10, 2), 1);  // held by 1 already: no entry
  EXPECT_EQ(count, 2);
  EXPECT_EQ(lockOwner(list, count, 20, 7), 2);
  EXPECT_EQ(lockOwner(list, count, 30, 7), 7);
  EXPECT_EQ(lockRemove(list, &count, 20, 1), 2);  // not 1's: stays
  EXPECT_EQ(count, 2);
  EXPECT_EQ(lockRemove(list, &count, 30, 1), 1);  // no entry
  EXPECT_EQ(lockRemove(list, &count, 10, 1), 1);
  EXPECT_EQ(count, 1);
  int16_t position = -1;
  EXPECT_EQ(lockFind(list, count, 20, &position), 2);
  EXPECT_EQ(position, 0);  // the last entry moved into the freed place
  // Byte 6 starts the second entry. The place that the moved entry left is cleared, not just cut
  // off by the count.
  EXPECT_EQ(le32(std::vector<uint8_t>(list, list + 12), 6), 0);
}

TEST(LockList, RemoveAllLooksAtMovedInEntries) {
  uint8_t list[kLockListBytes] = {};
  int16_t count = 0;
  // Odd records go to process 1, even ones to process 2. Removing record 1 moves the last entry,
  // record 5, into its place, and that one is process 1's as well. A scan that stepped on at once
  // would miss it; the same place has to be looked at again.
  for (int32_t r : {1, 2, 3, 4, 5}) lockAdd(list, &count, r, r % 2 ? 1 : 2);
  EXPECT_EQ(lockRemoveAll(list, &count, 1), 2);
  EXPECT_EQ(lockOwner(list, count, 2, 0), 2);
  EXPECT_EQ(lockOwner(list, count, 4, 0), 2);
  // Process 0 stands for everybody: the entries of process 2 go too.
  EXPECT_EQ(lockRemoveAll(list, &count, 0), 0);
}

TEST(LockList, FullListAndImpossibleCounts) {
  uint8_t list[kLockListBytes] = {};
  int16_t count = 0;
  for (int32_t r = 1; r <= kLockListEntries; ++r) ASSERT_EQ(lockAdd(list, &count, r, 1), 1);
  // A full list gives -1, which differs from any holder's id, so the caller can tell it from a
  // record held by another process.
  EXPECT_EQ(lockAdd(list, &count, 31, 1), -1);
  EXPECT_EQ(count, kLockListEntries);
  count = 500;  // as a damaged header could give: the list ends at 30 entries
  EXPECT_EQ(lockFind(list, count, 31, nullptr), -1);
  EXPECT_EQ(lockAdd(list, &count, 31, 1), -1);
  // The failed add has also brought the impossible count of 500 back to 30.
  EXPECT_EQ(count, kLockListEntries);
  // A negative count is taken as an empty list, so record 1 is not found although its bytes are
  // still in the array.
  count = -3;
  EXPECT_EQ(lockFind(list, count, 1, nullptr), -1);
}

// ---------------------------------------------------------------------------
// Process ids. Each case runs in fresh child processes: an id, once taken,
// stays with its process.

TEST_F(Locking, ProcessIdsComeFromTheIdFile) {
  // The second call must return the same id and leave the file alone, which the 2 read below
  // confirms.
  EXPECT_EQ(inChild([] { return getProcId() == 1 && getProcId() == 1 ? 0 : 1; }), 0);
  // The file stores the next id to give out, not the last one given.
  EXPECT_EQ(le16(readAll(kProcIdFile), 0), 2);
  EXPECT_EQ(inChild([] { return getProcId(); }), 2);
  EXPECT_EQ(le16(readAll(kProcIdFile), 0), 3);
}

TEST_F(Locking, IdFileMayLiveElsewhere) {
  std::string elsewhere = dir.file("ids");
  EXPECT_EQ(inChild([&] {
              // Called in the child only, so the parent and later tests keep the default path.
              lockSetIdFile(elsewhere.c_str());
              return getProcId();
            }),
            1);
  EXPECT_EQ(le16(readAll(elsewhere), 0), 2);
  EXPECT_FALSE(std::filesystem::exists(kProcIdFile));
}

TEST_F(Locking, ProcessesStartingTogetherGetDistinctIds) {
  constexpr int kChildren = 8;
  int go[2], results[2];
  ASSERT_EQ(pipe(go), 0);
  ASSERT_EQ(pipe(results), 0);
  std::vector<pid_t> children;
  for (int i = 0; i < kChildren; ++i) {
    pid_t pid = fork();
    if (pid == 0) {
      // The read below ends only when no write end of the pipe is open any more. A child that kept
      // its own copy would wait for itself.
      close(go[1]);
      char c;
      if (read(go[0], &c, 1) < 0) _exit(1);  // returns 0 when the parent lets go
      int16_t id = getProcId();
      // Two bytes are far below the size up to which pipe writes are atomic, so the ids of
      // different children cannot mix.
      _exit(write(results[1], &id, sizeof id) == sizeof id ? 0 : 1);
    }
    children.push_back(pid);
  }
  close(go[0]);
  close(go[1]);  // all children start now
  std::set<int16_t> ids;
  for (int i = 0; i < kChildren; ++i) {
    int16_t id = 0;
    ASSERT_EQ(read(results[0], &id, sizeof id), static_cast<ssize_t>(sizeof id));
    ids.insert(id);
  }
  for (pid_t p : children) waitpid(p, nullptr, 0);
  close(results[0]);
  close(results[1]);
  EXPECT_EQ(ids.size(), static_cast<size_t>(kChildren));
  // Eight distinct values with 1 as the lowest and 8 as the highest leave no gap: no id was given
  // twice and none was lost.
  EXPECT_EQ(*ids.begin(), 1);
  EXPECT_EQ(*ids.rbegin(), kChildren);
  EXPECT_EQ(le16(readAll(kProcIdFile), 0), kChildren + 1);
}

TEST_F(Locking, IdFileValuesThatCannotBeAnId) {
  struct Case {
    std::vector<uint8_t> stored;
    int id;          // exit status of the child: the id, or 200 for failure
    int16_t next;    // stored afterwards (-1: unchanged)
  } cases[] = {
      {{0x00, 0x00}, 1, 2},          // 0 means "no owner"
      {{0xFF, 0xFF}, 1, 2},          // -1 is the failure value
      {{0xFF, 0x7F}, 255, 1},        // 32767 is the last id; the next wraps to 1
      {{0x05}, 200, -1},             // a cut-off file
  };
  for (const Case& c : cases) {
    writeAll(kProcIdFile, c.stored);
    int status = inChild([] {
      storetest::resetErrors();
      int16_t id = getProcId();
      // 200 stands for the expected read error and 201 for any other failure, so a wrong error
      // code does not pass as the right one.
      if (id == -1) return storeError.code == kErrRead ? 200 : 201;
      // An exit status has only 8 bits, so 32767 is reported as 255.
      return id == 32767 ? 255 : id;
    });
    EXPECT_EQ(status, c.id);
    // The cut-off file has a single byte and so no 16-bit value to compare.
    if (c.next >= 0) {
      EXPECT_EQ(le16(readAll(kProcIdFile), 0), c.next);
    }
  }
}

// ---------------------------------------------------------------------------
// The header lock.

TEST_F(Locking, HeaderLockConflictsBetweenDescriptorsOfOneProcess) {
  std::string path = makeData("d.dt");
  int a = open(path.c_str(), O_RDWR), b = open(path.c_str(), O_RDWR);
  ASSERT_EQ(hdrLock(a), 0);
  // Classic POSIX record locks belong to the process: a second descriptor would be granted the
  // lock, and closing any descriptor of the file would drop it. The header lock must do neither,
  // or two handles in one process would not keep each other out.
  EXPECT_EQ(hdrLock(b), -1);
  int c = open(path.c_str(), O_RDWR);
  close(c);  // closing another descriptor of the file keeps a's lock
  EXPECT_EQ(hdrLock(b), -1);
  ASSERT_EQ(hdrUnlock(a), 0);
  EXPECT_EQ(hdrLock(b), 0);
  EXPECT_EQ(hdrUnlock(b), 0);
  close(a);
  close(b);
}

TEST_F(Locking, SharedOperationMeetingAHeldHeaderLockFails) {
  std::string path = makeData("d.dt");
  LioFd* d = lioOpen(path.c_str(), kShared);
  ASSERT_NE(d, nullptr) << errFormat();
  int other = open(path.c_str(), O_RDWR);
  ASSERT_EQ(hdrLock(other), 0);
  // In shared use lioAvl needs the header lock for its change, and here another descriptor holds
  // it. The call fails and must not leave the handle believing that it has the lock.
  EXPECT_EQ(lioAvl(d), -1);
  EXPECT_EQ(storeError.code, kErrFileLock);
  EXPECT_EQ(d->headerLocked, 0);
  hdrUnlock(other);
  close(other);
  // Record 1 is still the next one, so the failed call used up no number.
  EXPECT_EQ(lioAvl(d), 1);
  EXPECT_EQ(lioClose(d), 0);
}

// ---------------------------------------------------------------------------
// Ownership.

TEST_F(Locking, SecondProcessIsRefusedAnExclusivelyHeldFile) {
  std::string path = makeData("d.dt");
  // The lambda drops the handle without closing it, so the file stays owned until the child ends.
  HeldChild owner([&] { return lioOpen(path.c_str(), kExclusive) ? 0 : 1; });
  ASSERT_EQ(owner.ready, 0);
  EXPECT_NE(le16(readAll(path), 66), 0);
  // Each step has its own exit code, so a failing run names the open that went wrong.
  int refused = inChild([&] {
    storetest::resetErrors();
    if (lioOpen(path.c_str(), kExclusive)) return 1;
    // The caller sees the general lock error, while the history keeps the narrower reason, that
    // the file has an owner.
    if (storeError.code != kErrFileLock || !storetest::historyHas(kErrOwned)) return 2;
    if (lioOpen(path.c_str(), kShared)) return 3;  // shared use is refused as well
    if (!lioOpen(path.c_str(), kModeShared | kModeReadOnly)) return 4;  // reading is not
    return 0;
  });
  EXPECT_EQ(refused, 0);
}

// An operation refused because a live process owns the file gives the header lock
// back: its handle stays open, and the owner must get in. The owner here marks its
// claim as the file layer's owner does (the owner mark, its id in the header) and
// holds no header lock between its operations.
TEST_F(Locking, OperationRefusedForALiveOwnerLeavesTheHeaderLockFree) {
  std::string path = makeData("d.dt");
  LioFd* d = lioOpen(path.c_str(), kShared);
  ASSERT_NE(d, nullptr) << errFormat();
  {
    HeldChild owner([&] {
      const int fd = open(path.c_str(), O_RDWR);
      if (fd < 0 || presenceTakeOwner(fd) != 0) return 1;
      const uint8_t id[2] = {0x21, 0x43};
      return pwrite(fd, id, sizeof id, lioHdr::kOwner) == 2 ? 0 : 2;
    });
    ASSERT_EQ(owner.ready, 0);
    storetest::resetErrors();
    EXPECT_EQ(lioLock(d, 1), -1);
    EXPECT_TRUE(storetest::historyHas(kErrOwned)) << errFormat();
    EXPECT_EQ(d->headerLocked, 0);
    const int other = open(path.c_str(), O_RDWR);
    EXPECT_EQ(hdrLock(other), 0) << "the refused handle kept the header lock";
    hdrUnlock(other);
    close(other);
  }
  // The owner gone, its claim is stale: the handle goes on and closes.
  EXPECT_EQ(lioLock(d, 1), 0) << errFormat();
  EXPECT_EQ(lioClose(d), 0) << errFormat();
}

TEST_F(Locking, SecondHandleInOneProcessIsRefusedAsAnotherProcessWouldBe) {
  std::string path = makeData("d.dt");
  LioFd* first = lioOpen(path.c_str(), kExclusive);
  ASSERT_NE(first, nullptr);
  // Both handles carry the same process id, so comparing the owner field with the caller's own id
  // would not be enough to refuse the second.
  for (uint16_t mode : {kExclusive, kShared}) {
    storetest::resetErrors();
    EXPECT_EQ(lioOpen(path.c_str(), mode), nullptr) << mode;
    EXPECT_EQ(storeError.code, kErrFileLock) << mode;
    EXPECT_TRUE(storetest::historyHas(kErrOwned)) << mode;
  }
  LioFd* reader = lioOpen(path.c_str(), kModeShared | kModeReadOnly);
  ASSERT_NE(reader, nullptr);
  EXPECT_EQ(lioClose(reader), 0);
  ASSERT_EQ(lioClose(first), 0);
  // Closing the first handle gave up the ownership, so the same open now succeeds.
  LioFd* again = lioOpen(path.c_str(), kExclusive);
  ASSERT_NE(again, nullptr) << errFormat();
  EXPECT_EQ(lioClose(again), 0);
}

TEST_F(Locking, SharedModeLetsTwoProcessesWork) {
  std::string path = makeData("d.dt");
  HeldChild writer([&] {
    LioFd* d = lioOpen(path.c_str(), kShared);
    std::vector<uint8_t> rec(40, 0x5A);
    // Takes record 1 and fills it. The reader can see both only if the data and the changed header
    // reach the file while this handle is still open.
    if (!d || lioAvl(d) != 1 || lioWrite(d, 1, rec.data()) != 40) return 1;
    return 0;  // stays open until released
  });
  ASSERT_EQ(writer.ready, 0);
  int reader = inChild([&] {
    LioFd* d = lioOpen(path.c_str(), kShared);
    std::vector<uint8_t> rec(40);
    if (!d) return 1;
    if (lioRead(d, 1, rec.data()) != 40 || rec[39] != 0x5A) return 2;
    // Getting 2 shows that the number comes from the shared header. A count private to the reader
    // would give 1 again.
    if (lioAvl(d) != 2) return 3;  // sees the other's header
    if (lioClose(d) != 0) return 4;
    return 0;
  });
  EXPECT_EQ(reader, 0);
  EXPECT_EQ(le32(readAll(path), 24), 2);
}

// An owner, open count and record locks left by processes that are gone (no
// handle holds their marks) are cleared by the next open.
TEST_F(Locking, WhatDeadProcessesLeftIsClearedByTheNextOpen) {
  std::string path = makeData("d.dt");
  std::vector<uint8_t> bytes = readAll(path);
  put16(bytes, 64, 3);      // open count
  put16(bytes, 66, 31000);  // owner
  put16(bytes, 68, 1);      // one record lock of process 31001
  put32(bytes, 70, 1);
  put16(bytes, 74, 31001);
  writeAll(path, bytes);
  LioFd* d = lioOpen(path.c_str(), kModeShared | kModeReadOnly);  // reads, changes nothing
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(lioClose(d), 0);
  // A read-only open leaves even stale marks as they are.
  EXPECT_EQ(le16(readAll(path), 66), 31000);

  d = lioOpen(path.c_str(), kExclusive);
  ASSERT_NE(d, nullptr) << errFormat();
  // The count is 1, not 4: the three opens left behind are dropped before this one is counted.
  EXPECT_EQ(le16(readAll(path), 64), 1);
  EXPECT_EQ(le16(readAll(path), 66), getProcId());
  EXPECT_EQ(le16(readAll(path), 68), 0);
  EXPECT_EQ(lioClose(d), 0);
  EXPECT_EQ(le16(readAll(path), 64), 0);
  EXPECT_EQ(le16(readAll(path), 66), 0);
}

// ---------------------------------------------------------------------------
// Modes.

TEST_F(Locking, SetModeRefusesBadBitsAndSwitchesOwnership) {
  std::string path = makeData("d.dt");
  LioFd* d = lioOpen(path.c_str(), kExclusive);
  ASSERT_NE(d, nullptr);
  // A mode of 0 only asks for the current mode and changes nothing.
  EXPECT_EQ(lioSetMode(d, 0), 0x4005);
  // 0xC001 asks for exclusive and shared use at once, and 0x0001 for neither.
  for (uint16_t bad : {uint16_t{0x8003}, uint16_t{0xC001}, uint16_t{0x0001}}) {
    storetest::resetErrors();
    EXPECT_EQ(lioSetMode(d, bad), -1) << bad;
    EXPECT_EQ(storeError.code, kErrBadArgs) << bad;
  }
  // The refused requests have left the old mode in force.
  EXPECT_EQ(lioSetMode(d, 0), 0x4005);
  // Going to shared use takes the owner out of the file at once, and going back to exclusive use
  // writes it in again, without a new open.
  EXPECT_EQ(lioSetMode(d, kShared), 0x8005);
  EXPECT_EQ(le16(readAll(path), 66), 0);
  EXPECT_EQ(lioSetMode(d, kModeExclusive | kModeSyncHeader), 0x400C);
  EXPECT_EQ(le16(readAll(path), 66), getProcId());
  EXPECT_EQ(lioClose(d), 0);
  EXPECT_EQ(le16(readAll(path), 66), 0);
}

// ---------------------------------------------------------------------------
// Record locks.

TEST_F(Locking, RecordLocksInSharedUse) {
  std::string path = makeData("d.dt");
  LioFd* d = lioOpen(path.c_str(), kShared);
  ASSERT_NE(d, nullptr);
  for (int32_t r = 1; r <= kLockListEntries; ++r) ASSERT_EQ(lioLock(d, r), 0) << r;
  // The list is full at this point, so the search for an existing entry must come before the check
  // for room.
  EXPECT_EQ(lioLock(d, 5), 0);  // already ours: no new entry
  EXPECT_EQ(lioLock(d, 31), -1);
  EXPECT_EQ(storeError.code, kErrLockOverflow);
  EXPECT_EQ(le16(readAll(path), 68), kLockListEntries);
  // Record 0 releases all locks of this process in one call.
  EXPECT_EQ(lioUnLock(d, 0), 0);
  EXPECT_EQ(le16(readAll(path), 68), 0);

  // Another process's lock, as it would stand in the header.
  std::vector<uint8_t> bytes = readAll(path);
  // Written to the file while d is open. The handle can meet this lock only because operations in
  // shared use read the header again.
  put16(bytes, 68, 1);
  put32(bytes, 70, 1);
  put16(bytes, 74, 31000);
  writeAll(path, bytes);
  std::vector<uint8_t> rec(40, 1);
  // A new record can still be taken, since the foreign lock covers just record 1. The write to
  // that record is what gets refused.
  ASSERT_EQ(lioAvl(d), 1);
  storetest::resetErrors();
  EXPECT_EQ(lioWrite(d, 1, rec.data()), -1);
  EXPECT_EQ(storeError.code, kErrRecordLock);
  EXPECT_EQ(lioLock(d, 1), -1);
  EXPECT_EQ(storeError.code, kErrRecordLock);
  EXPECT_EQ(lioUnLock(d, 1), -1);
  EXPECT_EQ(le16(readAll(path), 68), 1);  // the entry stays
  EXPECT_EQ(lioClose(d), 0);
}

TEST_F(Locking, LockedReadsAreReleasedByTheWrite) {
  std::string path = makeData("d.dt");
  LioFd* d = lioOpen(path.c_str(), kModeShared | kModeLockReads);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(lioSetMode(d, 0), 0x8014);
  std::vector<uint8_t> rec(40, 3);
  ASSERT_EQ(lioAvl(d), 1);
  ASSERT_EQ(lioWrite(d, 1, rec.data()), 40);
  // In this mode the read itself takes the lock on record 1, so nobody else can change the record
  // between the read and the write that follows.
  ASSERT_EQ(lioRead(d, 1, rec.data()), 40);
  EXPECT_EQ(le16(readAll(path), 68), 1);
  EXPECT_EQ(le32(readAll(path), 70), 1);
  // The write passes because the lock is our own, and it then removes the entry. A caller in this
  // mode needs no separate unlock after a rewrite.
  ASSERT_EQ(lioWrite(d, 1, rec.data()), 40);
  EXPECT_EQ(le16(readAll(path), 68), 0);
  EXPECT_EQ(lioClose(d), 0);
}

TEST_F(Locking, ExclusiveUseTakesNoRecordLocks) {
  std::string path = makeData("d.dt");
  LioFd* d = lioOpen(path.c_str(), kExclusive);
  ASSERT_NE(d, nullptr);
  // Succeeds without making an entry, since the owner already keeps other writers out.
  EXPECT_EQ(lioLock(d, 3), 0);
  // Looks at the handle's header in memory, because in exclusive use the file may lag behind it.
  EXPECT_EQ(lioGet16(d->header + lioHdr::kLockCount), 0);
  EXPECT_EQ(lioClose(d), 0);
}

TEST_F(Locking, ClearingLocksOfAnExclusiveFileKeepsItsLatestCounts) {
  std::string path = makeData("d.dt");
  LioFd* d = lioOpen(path.c_str(), kExclusive);
  ASSERT_NE(d, nullptr);
  for (int32_t n : {1, 2, 3}) ASSERT_EQ(lioAvl(d), n);  // only the first writes the header
  // The file still has the header from the first lioAvl, while the handle already counts 3
  // records. Clearing must start from the handle's copy: one read back from the file would lose
  // two records, and the next lioAvl would give out 2 again.
  EXPECT_EQ(muClearLocks(d), 0);
  EXPECT_EQ(le32(readAll(path), 24), 3);
  // Only the record locks go. The file is still open exclusively, so its owner stays.
  EXPECT_EQ(le16(readAll(path), 66), getProcId());
  EXPECT_EQ(lioAvl(d), 4);
  EXPECT_EQ(lioClose(d), 0);
}

TEST_F(Locking, ClearingLocksResetsTheHeader) {
  std::string path = makeData("d.dt");
  std::vector<uint8_t> bytes = readAll(path);
  put16(bytes, 64, 5);  // left high by processes that ended without closing
  put16(bytes, 68, 1);
  put32(bytes, 70, 9);
  put16(bytes, 74, 31000);
  writeAll(path, bytes);
  LioFd* d = lioOpen(path.c_str(), kShared);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(muClearLocks(d), 0);
  bytes = readAll(path);
  // One, not zero, because the handle that does the clearing is itself open.
  EXPECT_EQ(le16(bytes, 64), 1);
  EXPECT_EQ(le16(bytes, 66), 0);
  EXPECT_EQ(le16(bytes, 68), 0);
  // The old entry is wiped as well, not merely hidden by a count of 0.
  EXPECT_EQ(le32(bytes, 70), 0);
  EXPECT_EQ(lioClose(d), 0);
}

}  // namespace
