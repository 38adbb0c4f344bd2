// A catalog set after its user was killed: the next process gets in, finds
// what was there, saves, and nothing the dead process claimed stays behind.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <map>

#include "store/errors.h"
#include "store/isamv3.h"
#include "store/lock.h"
#include "store/mu.h"
#include "tests/store/catalog_changes.h"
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
    IsamFd* h = openSetForProcesses();
    ASSERT_NE(h, nullptr);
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
    if (b == nullptr || findKey(h, b, 1) != 300) return 1;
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
    if (b == nullptr || findKey(h, b, 1) != 300) return 1;  // record 1 is locked now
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
  ASSERT_EQ(findKey(h, b, 1), 300) << bt3ErrText();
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

// The player's lookup (open, find, close) and its save (open, find, rewrite,
// close) in two processes, each in a tight loop for a bounded time: each waits
// for the other's brief hold (an open refused with 13 after the bounded wait
// is reported, nothing else fails), every save that reported success is what
// the set holds at the end, every index agrees with the data, and no open
// count or owner is left behind.
TEST_F(SetRecovery, LookupAndSaveInTwoProcessesAtOnce) {
  using Clock = std::chrono::steady_clock;
  const auto until = Clock::now() + std::chrono::seconds(3);
  auto artistOf = [](uint32_t key, int round) { return "Saved " + std::to_string(key) + "/" + std::to_string(round); };
  int reports[2];
  ASSERT_EQ(::pipe(reports), 0);
  auto report = [&](const std::vector<int>& figures) {
    std::string line;
    for (int f : figures) line += std::to_string(f) + " ";
    return ::write(reports[1], line.data(), line.size()) == static_cast<ssize_t>(line.size());
  };
  Child finder([&](Child&) {
    int found = 0, refused = 0;
    for (uint32_t round = 0; Clock::now() < until; ++round) {
      IsamFd* h = bt3Open("cddat", 0x4001);
      if (h == nullptr) {
        if (storeError.code != kErrFileLock) return 1;
        ++refused;
        continue;
      }
      char* b = bt3GetBuff(h, 0);
      if (findKey(h, b, 1 + round % 2) <= 0) return 2;
      bt3FreeBuff(b);
      if (bt3Close(h) != 0) return 4;
      ++found;
    }
    return report({0, found, refused}) ? 0 : 5;
  });
  Child saver([&](Child&) {
    int saves = 0, refused = 0;
    int last[3] = {-1, -1, -1};  // per disc key, the round of its last save
    for (int round = 0; Clock::now() < until; ++round) {
      uint32_t key = 1 + round % 2;
      IsamFd* h = bt3Open("cddat", 0x4001);
      if (h == nullptr) {
        if (storeError.code != kErrFileLock) return 1;
        ++refused;
        continue;
      }
      char* b = bt3GetBuff(h, 0);
      if (findKey(h, b, key) <= 0) return 2;
      // Lengths alternate, so the records move between slots.
      auto length = static_cast<int16_t>(round % 4 < 2 ? 300 : 1300);
      std::vector<char> r = catalogRecord(discKey(key), artistOf(key, round), "Title", static_cast<size_t>(length));
      std::memcpy(b, r.data(), r.size());
      if (bt3VlWrite(h, b, length) != length) return 6;
      bt3FreeBuff(b);
      if (bt3Close(h) != 0) return 4;
      last[key] = round;
      ++saves;
    }
    return report({1, saves, refused, last[1], last[2]}) ? 0 : 7;
  });
  ::close(reports[1]);
  EXPECT_EQ(finder.join(), 0);
  EXPECT_EQ(saver.join(), 0);
  std::string text(256, '\0');
  ssize_t got = 0, n;
  while ((n = ::read(reports[0], text.data() + got, text.size() - static_cast<size_t>(got))) > 0) got += n;
  ::close(reports[0]);
  std::map<int, std::vector<int>> figures;  // 0 finder, 1 saver
  {
    std::vector<int> all;
    for (size_t at = 0; at < static_cast<size_t>(got);) {
      size_t end = text.find(' ', at);
      if (end == std::string::npos) break;
      all.push_back(std::atoi(text.c_str() + at));
      at = end + 1;
    }
    for (size_t i = 0; i < all.size();) {
      int who = all[i];
      size_t count = who == 0 ? 3 : 5;
      if (i + count > all.size()) break;
      figures[who].assign(all.begin() + static_cast<long>(i) + 1, all.begin() + static_cast<long>(i + count));
      i += count;
    }
  }
  ASSERT_EQ(figures[0].size(), 2u);
  ASSERT_EQ(figures[1].size(), 4u);
  const int lookups = figures[0][0], lookupsRefused = figures[0][1];
  const int saves = figures[1][0], savesRefused = figures[1][1];
  std::printf("[ contention ] %d lookups (%d refused), %d saves (%d refused) in 3 s\n", lookups, lookupsRefused,
              saves, savesRefused);
  // Both went on: a refusal is the rare exception, after a wait of a second.
  EXPECT_GT(lookups, 10);
  EXPECT_GT(saves, 10);
  EXPECT_LT(lookupsRefused + savesRefused, (lookups + saves) / 10 + 3);

  IsamFd* h = bt3Open("cddat", 0x4001);  // also checks every index's count
  ASSERT_NE(h, nullptr) << bt3ErrText();
  EXPECT_EQ(bt3Count(h), 2);
  char* b = bt3GetBuff(h, 0);
  for (uint32_t key : {1u, 2u}) {
    int round = figures[1][1 + key];
    if (round < 0) continue;
    ASSERT_GT(findKey(h, b, key), 0) << bt3ErrText();
    EXPECT_EQ(std::string(b + kArtistAt), artistOf(key, round)) << "a save that reported success is lost";
    char artist[kTextBytes] = {};
    std::string a = artistOf(key, round);
    std::memcpy(artist, a.data(), a.size());
    EXPECT_NE(bt3Check(h, 1, artist), 0) << "the artist index is out of step";
  }
  bt3FreeBuff(b);
  EXPECT_EQ(bt3Close(h), 0);
  expectNothingClaimed();
}

}  // namespace

namespace {

// A read-only open, exclusive or shared, writes nothing: after its close the
// files are byte for byte as before, no count or owner left behind.
TEST_F(SetRecovery, ReadOnlyOpenLeavesNoClaim) {
  for (uint16_t mode : {uint16_t{0x4002}, uint16_t{0x8002}}) {
    SCOPED_TRACE(mode);
    const std::vector<uint8_t> nx = readFile("cddat.nx"), mp = readFile("cddat.mp"), st = readFile("cddat.st");
    IsamFd* h = bt3Open("cddat", mode);
    ASSERT_NE(h, nullptr) << bt3ErrText();
    char* b = bt3GetBuff(h, 0);
    EXPECT_EQ(findKey(h, b, 1), 300) << bt3ErrText();
    bt3FreeBuff(b);
    EXPECT_EQ(bt3Close(h), 0) << bt3ErrText();
    EXPECT_TRUE(readFile("cddat.nx") == nx && readFile("cddat.mp") == mp && readFile("cddat.st") == st);
    expectNothingClaimed();
  }
}

// While one process holds the set and saves, another keeps trying to open
// it and is refused each time: none of the holder's saves, nor its close,
// fails, and no count is left behind.
TEST_F(SetRecovery, RefusedOpensNeverHarmTheHolder) {
  using Clock = std::chrono::steady_clock;
  IsamFd* h = bt3Open("cddat", 0x4001);
  ASSERT_NE(h, nullptr) << bt3ErrText();
  const auto until = Clock::now() + std::chrono::milliseconds(700);
  Child intruder([&](Child& c) {
    lockSetWait(0);
    c.ready();
    int refused = 0;
    for (int i = 0; Clock::now() < until; ++i) {
      IsamFd* other = bt3Open("cddat", i % 2 ? 0x8001 : 0x4001);
      if (other != nullptr) return 1;
      if (storeError.code != kErrFileLock) return 2;
      ++refused;
    }
    return refused > 100 ? 0 : 3;
  });
  intruder.waitReady();
  char* b = bt3GetBuff(h, 0);
  int saves = 0;
  for (int round = 0; Clock::now() < until; ++round) {
    uint32_t key = 1 + round % 2;
    ASSERT_GT(findKey(h, b, key), 0) << bt3ErrText();
    auto length = static_cast<int16_t>(round % 4 < 2 ? 300 : 1300);
    std::vector<char> r = catalogRecord(discKey(key), "Round " + std::to_string(round), "Title", static_cast<size_t>(length));
    std::memcpy(b, r.data(), r.size());
    ASSERT_EQ(bt3VlWrite(h, b, length), length) << "save " << round << ": " << bt3ErrText();
    ++saves;
  }
  bt3FreeBuff(b);
  EXPECT_EQ(intruder.join(), 0);
  EXPECT_EQ(bt3Close(h), 0) << bt3ErrText();
  expectNothingClaimed();
  h = bt3Open("cddat", 0x4001);
  ASSERT_NE(h, nullptr) << bt3ErrText();
  EXPECT_EQ(bt3Count(h), 2);
  EXPECT_EQ(bt3Close(h), 0);
  std::printf("[ refusals ] %d saves while another process was refused every open for 0.7 s\n", saves);
}

}  // namespace
