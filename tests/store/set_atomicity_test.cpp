// Every catalog operation is whole or absent: a fixed sequence of the
// catalog's operations (each an open, one change, a close) is cut at every
// write the store makes, by killing the process there (a real child killed
// with SIGKILL) and by failing the write. Afterwards the set opens, every
// operation that completed is there in every index, the one cut is whole or
// absent, and a save works.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "store/errors.h"
#include "store/isamv3.h"
#include "store/journal.h"
#include "store/lock.h"
#include "tests/store/catalog_changes.h"
#include "tests/store/child_process.h"
#include "tests/store/isam_fixture.h"

namespace {

using namespace isamtest;
using storetest::Child;

const char* const kSetFiles[] = {"cddat.mp", "cddat.st", "cddat.nx"};
const char* const kCapitalSetFiles[] = {"cddat.MP", "cddat.ST", "cddat.NX"};

// Counts write points; at the chosen one ends the process or fails the write.
// A directory's sync is no write point: the store does not report its failure.
struct Cutter {
  int count = 0;
  int at = 0;
  bool kill = false;
  static int hook(void* context, const IoCall& call) {
    if (call.kind == IoCall::kSyncDirectory) return 0;
    auto* c = static_cast<Cutter*>(context);
    if (++c->count != c->at) return 0;
    if (c->kill) raise(SIGKILL);
    return EIO;
  }
};

// Runs steps in a child process killed at write point at: the steps it
// completed (each returns true when it succeeded), and how it ended.
struct KilledRun {
  int status;  // 0: the steps ran past every write point; 100: a signal ended it
  int signal;
  int done;
};

KilledRun runKilledAt(int at, int steps, const std::function<bool(int)>& step) {
  int progress[2];
  if (::pipe(progress) != 0) return KilledRun{-1, 0, 0};
  Child child([&](Child&) {
    ::close(progress[0]);
    Cutter cutter{0, at, true};
    ioSetWriteHook(&Cutter::hook, &cutter);
    for (int s = 0; s < steps; ++s) {
      if (!step(s)) return 1;
      if (::write(progress[1], "s", 1) != 1) return 2;
    }
    return 0;
  });
  ::close(progress[1]);
  KilledRun run{0, 0, 0};
  char c;
  while (::read(progress[0], &c, 1) == 1) ++run.done;
  ::close(progress[0]);
  run.status = child.join();
  run.signal = child.signal();
  return run;
}

class SetAtomicity : public StoreDir {
 protected:
  void SetUp() override {
    StoreDir::SetUp();
    IsamFd* h = openSetForProcesses();
    ASSERT_NE(h, nullptr);
    for (uint32_t k : {1u, 2u, 3u}) {
      Change c = setupChange(k);
      ASSERT_TRUE(apply(h, c)) << bt3ErrText();
      start_[k] = recordFor(c);
    }
    ASSERT_EQ(bt3Close(h), 0);
    files_.assign(std::begin(kSetFiles), std::end(kSetFiles));
    for (const std::string& f : files_) pristine_.push_back(readFile(f));
    models_ = models(start_);
  }

  // The set's files named in capitals, as other systems write them.
  void useCapitals() {
    for (size_t i = 0; i < files_.size(); ++i) ASSERT_EQ(::rename(kSetFiles[i], kCapitalSetFiles[i]), 0);
    files_.assign(std::begin(kCapitalSetFiles), std::end(kCapitalSetFiles));
  }
  void TearDown() override {
    ioSetWriteHook(nullptr, nullptr);
    StoreDir::TearDown();
  }

  void restore() {
    for (size_t i = 0; i < files_.size(); ++i) writeFile(files_[i], pristine_[i]);
    ::unlink("cddat.jn");
    ::unlink("cddat.nx$");
  }

  std::vector<std::vector<uint8_t>> setBytes() {
    std::vector<std::vector<uint8_t>> b;
    for (const std::string& f : files_) b.push_back(readFile(f));
    return b;
  }

  // The set opens, every index holds the same records, they are models_[done]
  // or models_[done + 1], and a save works. Returns the step reached.
  int verify(int done) {
    IsamFd* h = bt3Open("cddat", 0x4001);
    EXPECT_NE(h, nullptr) << bt3ErrText();
    if (h == nullptr) return -1;
    Seen byKey = walk(h, 0);
    EXPECT_TRUE(byKey.ok) << byKey.problem;
    for (int16_t idx : {1, 2}) {
      Seen other = walk(h, idx);
      EXPECT_TRUE(other.ok) << other.problem;
      EXPECT_EQ(other.records, byKey.records) << "index " << idx;
    }
    EXPECT_EQ(bt3Count(h), static_cast<int32_t>(byKey.records.size()));
    int reached = -1;
    if (byKey.records == models_[done]) reached = done;
    else if (done < kSteps && byKey.records == models_[done + 1]) reached = done + 1;
    EXPECT_NE(reached, -1) << "after " << done << " steps the set holds neither state";
    EXPECT_TRUE(apply(h, Change{"save", 99, Change::Add, 500, "Saved"})) << bt3ErrText();
    EXPECT_EQ(bt3Close(h), 0) << bt3ErrText();
    h = bt3Open("cddat", 0x4001);
    EXPECT_NE(h, nullptr) << bt3ErrText();
    if (h != nullptr) {
      EXPECT_EQ(bt3Count(h), static_cast<int32_t>(byKey.records.size() + 1));
      EXPECT_EQ(bt3Close(h), 0);
    }
    return reached;
  }

  // Runs the sequence in a child killed at every write point in turn, and
  // checks the set after each kill. Returns the number of kills.
  int killAtEveryWritePoint() {
    int kills = 0, whole = 0;
    for (int at = 1;; ++at) {
      SCOPED_TRACE(testing::Message() << "killed at write point " << at);
      restore();
      KilledRun run = runKilledAt(at, kSteps, [](int s) { return runStep(kSequence[s]); });
      const int done = run.done;
      if (run.status == 0) {  // every write point of the sequence has been cut
        EXPECT_EQ(done, kSteps);
        break;
      }
      EXPECT_EQ(run.signal, SIGKILL) << "the child ended with " << run.status;
      ++kills;
      int reached = verify(done);
      if (reached == done + 1) ++whole;
      if (HasFailure()) break;
    }
    std::printf("[ kills    ] %d write points, %d cut operations found whole\n", kills, whole);
    return kills;
  }

  Model start_;
  std::vector<Model> models_;
  std::vector<std::string> files_;
  std::vector<std::vector<uint8_t>> pristine_;
};

TEST_F(SetAtomicity, KilledAtEveryWritePoint) {
  int kills = killAtEveryWritePoint();
  EXPECT_GT(kills, 3 * kSteps);
  RecordProperty("kills", kills);
}

// The journal finds a set named in capitals by those names: its operations
// are whole after a kill too.
TEST_F(SetAtomicity, CapitalLetterSetKilledAtEveryWritePoint) {
  useCapitals();
  EXPECT_GT(killAtEveryWritePoint(), 3 * kSteps);
}

// A failed write rolls the operation back at once: the files are byte for
// byte what they were before it, the journal is empty, and the handle goes
// on from there (the same change, tried again, succeeds).
TEST_F(SetAtomicity, WriteFailedAtEveryWritePoint) {
  for (JnDurability mode : {kJnKillSafe, kJnDurable}) {
    JnDurability old = jnSetDurability(mode);
    int failures = 0;
    // The synced commits add the syncs as write points of their own.
    for (int at = 1;; ++at) {
      SCOPED_TRACE(testing::Message() << (mode == kJnDurable ? "synced, " : "") << "failed write point " << at);
      restore();
      Cutter cutter{0, at, false};
      ioSetWriteHook(&Cutter::hook, &cutter);
      bool failed = false;
      for (int s = 0; s < kSteps && !HasFailure(); ++s) {
        const Change& c = kSequence[s];
        auto before = setBytes();
        IsamFd* h = bt3Open("cddat", 0x4001);
        if (h == nullptr) {
          failed = true;
          EXPECT_TRUE(setBytes() == before) << "a failed open changed the set";
          ioSetWriteHook(nullptr, nullptr);
          ASSERT_TRUE(runStep(c)) << bt3ErrText();
          continue;
        }
        before = setBytes();
        if (!apply(h, c)) {
          failed = true;
          EXPECT_NE(storeError.code, 0);
          EXPECT_TRUE(setBytes() == before) << "a failed " << c.name << " changed the set";
          ioSetWriteHook(nullptr, nullptr);
          EXPECT_TRUE(apply(h, c)) << "again after the failure: " << bt3ErrText();
        }
        before = setBytes();
        if (bt3Close(h) != 0) {
          failed = true;
          EXPECT_TRUE(setBytes() == before) << "a failed close changed the set";
          ioSetWriteHook(nullptr, nullptr);
        }
        struct stat st {};
        if (::stat("cddat.jn", &st) == 0) {
          EXPECT_EQ(st.st_size, 0);
        }
      }
      ioSetWriteHook(nullptr, nullptr);
      if (!failed) break;  // every write point of the sequence has been failed
      ++failures;
      EXPECT_EQ(verify(kSteps), kSteps);
      if (HasFailure()) break;
    }
    jnSetDurability(old);
    EXPECT_GT(failures, 3 * kSteps);
    std::printf("[ failures ] %s: %d write points failed\n", mode == kJnDurable ? "synced" : "unsynced", failures);
  }
}

// Batches: many adds in one transaction. Two batches of five adds, each an open, the
// batch, a close.
constexpr int kBatches = 2;
constexpr int kBatchAdds = 5;

Change batchAdd(int batch, int i) {
  static const char* const artists[] = {"Batch one", "Batch two"};
  return Change{"batch add", static_cast<uint32_t>(20 + 10 * batch + i), Change::Add,
                static_cast<size_t>(250 + 150 * i), artists[batch]};
}

bool runBatch(int batch) {
  IsamFd* h = bt3Open("cddat", 0x4001);
  if (h == nullptr) return false;
  bool ok = bt3BatchBegin(h) == 0;
  for (int i = 0; i < kBatchAdds && ok; ++i) ok = apply(h, batchAdd(batch, i)) && bt3InBatch(h);
  ok = ok && bt3BatchCommit(h) == 0;
  return bt3Close(h) == 0 && ok;
}

class SetBatch : public SetAtomicity {
 protected:
  // The set after each batch: batchModels_[k] once k batches are done.
  void SetUp() override {
    SetAtomicity::SetUp();
    batchModels_ = {start_};
    for (int b = 0; b < kBatches; ++b) {
      Model next = batchModels_.back();
      for (int i = 0; i < kBatchAdds; ++i) next[batchAdd(b, i).key] = recordFor(batchAdd(b, i));
      batchModels_.push_back(next);
    }
  }
  // The set opens, its indexes agree, and it holds the state after `done` or `done + 1`
  // whole batches. Returns the batches reached, -1 for any other state.
  int batchesReached(int done) {
    IsamFd* h = bt3Open("cddat", 0x4001);
    EXPECT_NE(h, nullptr) << bt3ErrText();
    if (h == nullptr) return -1;
    Seen byKey = walk(h, 0);
    EXPECT_TRUE(byKey.ok) << bt3ErrText();
    for (int16_t idx : {1, 2}) EXPECT_EQ(walk(h, idx).records, byKey.records) << "index " << idx;
    EXPECT_EQ(bt3Count(h), static_cast<int32_t>(byKey.records.size()));
    EXPECT_EQ(bt3Close(h), 0);
    if (byKey.records == batchModels_[done]) return done;
    if (done < kBatches && byKey.records == batchModels_[done + 1]) return done + 1;
    ADD_FAILURE() << "after " << done << " batches the set holds " << byKey.records.size() << " records";
    return -1;
  }
  std::vector<Model> batchModels_;
};

// A kill anywhere in a batch leaves it whole or absent: never some of its adds.
TEST_F(SetBatch, KilledAtEveryWritePointLeavesWholeBatches) {
  int kills = 0;
  for (int at = 1;; ++at) {
    SCOPED_TRACE(testing::Message() << "killed at write point " << at);
    restore();
    KilledRun run = runKilledAt(at, kBatches, runBatch);
    if (run.status == 0) {
      EXPECT_EQ(run.done, kBatches);
      break;
    }
    EXPECT_EQ(run.signal, SIGKILL) << "the child ended with " << run.status;
    ++kills;
    batchesReached(run.done);
    if (HasFailure()) break;
  }
  // Each batch commits like one add: its write points are few, not five adds' worth.
  EXPECT_GT(kills, 2 * kBatches);
  EXPECT_LT(kills, 2 * kBatches * 12);
  std::printf("[ kills    ] %d write points in %d batches of %d adds\n", kills, kBatches, kBatchAdds);
}

// A failed write at any point of a batch, synced or not, leaves the files byte for byte
// as they were at its start, and the same batch then succeeds.
TEST_F(SetBatch, AFailedWriteDropsTheWholeBatch) {
  for (JnDurability mode : {kJnKillSafe, kJnDurable}) {
    const JnDurability old = jnSetDurability(mode);
    for (int at = 1;; ++at) {
      SCOPED_TRACE(testing::Message() << (mode == kJnDurable ? "synced, " : "") << "failed write point " << at);
      restore();
      IsamFd* h = bt3Open("cddat", 0x4001);
      ASSERT_NE(h, nullptr) << bt3ErrText();
      const auto before = setBytes();
      Cutter cutter{0, at, false};
      ioSetWriteHook(&Cutter::hook, &cutter);
      bool ok = bt3BatchBegin(h) == 0;
      for (int i = 0; i < kBatchAdds && ok; ++i) ok = apply(h, batchAdd(0, i));
      ok = ok && bt3BatchCommit(h) == 0;
      ioSetWriteHook(nullptr, nullptr);
      EXPECT_FALSE(bt3InBatch(h));
      if (ok) {
        EXPECT_EQ(bt3Close(h), 0);
        EXPECT_EQ(batchesReached(0), 1);
        break;  // every write point of the batch has been failed
      }
      EXPECT_TRUE(setBytes() == before) << "a failed batch changed the set";
      ASSERT_EQ(bt3BatchBegin(h), 0) << bt3ErrText();
      for (int i = 0; i < kBatchAdds; ++i) EXPECT_TRUE(apply(h, batchAdd(0, i))) << bt3ErrText();
      EXPECT_EQ(bt3BatchCommit(h), 0) << bt3ErrText();
      EXPECT_EQ(bt3Close(h), 0);
      EXPECT_EQ(batchesReached(0), 1);
      if (HasFailure()) break;
    }
    jnSetDurability(old);
  }
}

// An add refused inside a batch (its disc is there) drops the batch: nothing of it is
// kept, the handle goes on as before the batch. Closing the set drops it too.
TEST_F(SetBatch, ARefusedAddOrACloseDropsTheBatch) {
  IsamFd* h = bt3Open("cddat", 0x4001);
  ASSERT_NE(h, nullptr);
  ASSERT_EQ(bt3BatchBegin(h), 0);
  EXPECT_EQ(bt3BatchBegin(h), -1) << "one batch at a time";
  EXPECT_TRUE(apply(h, batchAdd(0, 0)));
  EXPECT_TRUE(bt3InBatch(h));
  EXPECT_FALSE(apply(h, Change{"duplicate", 1, Change::Add, 300, "Again"}));
  EXPECT_FALSE(bt3InBatch(h));
  EXPECT_EQ(bt3BatchCommit(h), -1) << "no batch left to commit";
  EXPECT_EQ(bt3Count(h), 3);
  ASSERT_EQ(bt3BatchBegin(h), 0);
  EXPECT_TRUE(apply(h, batchAdd(0, 1)));
  EXPECT_EQ(bt3Close(h), 0);
  EXPECT_EQ(batchesReached(0), 0) << "the dropped batches left nothing";
}

}  // namespace

// Creating the set is whole or absent too: cut at every write point (a kill,
// a failed write), it leaves either the whole set or none, and the next
// creation makes the very files a creation never cut makes.
class SetCreation : public StoreDir {
 protected:
  void SetUp() override {
    StoreDir::SetUp();
    ASSERT_EQ(::mkdir("ref", 0777), 0);
    order_ = lioSetOrder(0);
    ASSERT_EQ(bt3VlCreate("ref/cddat", kCatalogKeys, 200, 5000, 64), 0) << bt3ErrText();
    for (const char* f : kSetFiles) reference_.push_back(readFile(std::string("ref/") + f));
  }
  void TearDown() override {
    ioSetWriteHook(nullptr, nullptr);
    StoreDir::TearDown();
  }

  bool setIsTheReference() {
    for (size_t i = 0; i < std::size(kSetFiles); ++i)
      if (readFile(kSetFiles[i]) != reference_[i]) return false;
    return true;
  }

  // After a cut creation: the whole set, or none and a creation that works.
  void expectWholeOrAbsent() {
    if (!std::filesystem::exists("cddat.st")) {
      lioSetOrder(order_);
      ASSERT_EQ(bt3VlCreate("cddat", kCatalogKeys, 200, 5000, 64), 0) << bt3ErrText();
    }
    EXPECT_TRUE(setIsTheReference());
    IsamFd* h = bt3Open("cddat", 0x4001);
    ASSERT_NE(h, nullptr) << bt3ErrText();
    EXPECT_EQ(bt3Count(h), 0);
    EXPECT_EQ(bt3Close(h), 0);
  }

  // The directory without the set; the order of a new set's first index (a
  // process-wide setting, left by the last index made) as for the reference.
  void clear() {
    lioSetOrder(order_);
    for (const auto& entry : std::filesystem::directory_iterator("."))
      if (entry.path().filename() != "ref" && entry.path().filename() != kProcIdFile)
        std::filesystem::remove(entry.path());
  }

  int16_t order_ = 0;
  std::vector<std::vector<uint8_t>> reference_;
};

TEST_F(SetCreation, CutAtEveryWritePoint) {
  for (bool kill : {true, false}) {
    int cuts = 0;
    for (int at = 1;; ++at) {
      SCOPED_TRACE(testing::Message() << (kill ? "killed" : "failed") << " at write point " << at);
      clear();
      if (kill) {
        KilledRun run = runKilledAt(at, 1, [](int) { return bt3VlCreate("cddat", kCatalogKeys, 200, 5000, 64) == 0; });
        if (run.status == 0) break;
        ASSERT_EQ(run.signal, SIGKILL) << "the child ended with " << run.status;
      } else {
        Cutter cutter{0, at, false};
        ioSetWriteHook(&Cutter::hook, &cutter);
        const int16_t made = bt3VlCreate("cddat", kCatalogKeys, 200, 5000, 64);
        ioSetWriteHook(nullptr, nullptr);
        if (cutter.count < at) {
          ASSERT_EQ(made, 0) << bt3ErrText();
          break;
        }
        EXPECT_EQ(made, -1);
        EXPECT_NE(storeError.code, 0);
        EXPECT_FALSE(std::filesystem::exists("cddat.st")) << "a failed creation left a set";
      }
      ++cuts;
      expectWholeOrAbsent();
      if (HasFailure()) return;
    }
    EXPECT_GE(cuts, 4);
    std::printf("[ creation ] %s at %d write points\n", kill ? "killed" : "failed", cuts);
  }
}

// An existing set is never created over; leftovers of a cut creation (an
// index file, a journal, with no store) are replaced.
TEST_F(SetCreation, ExistingSetIsKeptLeftoversAreReplaced) {
  lioSetOrder(order_);
  writeFile("cddat.nx", {1, 2, 3});
  writeFile("cddat.jn", {'S', 'V', 'J', 'N', 1, 0, 0, 0});
  ASSERT_EQ(bt3VlCreate("cddat", kCatalogKeys, 200, 5000, 64), 0) << bt3ErrText();
  EXPECT_TRUE(setIsTheReference());
  EXPECT_FALSE(std::filesystem::exists("cddat.jn"));
  EXPECT_EQ(bt3VlCreate("cddat", kCatalogKeys, 200, 5000, 64), -1);
  EXPECT_EQ(storeError.code, kErrExists);
  EXPECT_TRUE(setIsTheReference());
}

// At the size limit of its files an add or a growing rewrite is refused as
// the store being full: nothing changes (no map entry is kept, the files are
// byte for byte as before), and the handle goes on.
TEST_F(SetAtomicity, StoreFullRefusesBeforeAnythingChanges) {
  const Change cases[] = {
      {"add", 20, Change::Add, 4000, "Big"},
      {"growing rewrite", 1, Change::Rewrite, 4000, "Grown"},
  };
  for (const Change& c : cases) {
    SCOPED_TRACE(c.name);
    restore();
    IsamFd* h = bt3Open("cddat", 0x4001);
    ASSERT_NE(h, nullptr) << bt3ErrText();
    // Room for small records in the store; the index files take no new page.
    const int64_t limit = ioSetFileLimit(static_cast<int64_t>(readFile(files_[1]).size()) + 1000);
    auto before = setBytes();
    EXPECT_FALSE(apply(h, c));
    EXPECT_EQ(storeError.code, kErrStoreFull) << bt3ErrText();
    EXPECT_TRUE(setBytes() == before) << "a refused " << c.name << " changed the set";
    EXPECT_EQ(bt3Count(h), 3);
    Change small = c;
    small.length = 300;
    if (c.kind == Change::Add) small.key = 21;
    EXPECT_TRUE(apply(h, small)) << "a change that fits: " << bt3ErrText();
    ioSetFileLimit(limit);
    EXPECT_TRUE(apply(h, c)) << bt3ErrText();
    EXPECT_EQ(bt3Close(h), 0);
    h = bt3Open("cddat", 0x4001);
    ASSERT_NE(h, nullptr) << bt3ErrText();
    EXPECT_EQ(bt3Count(h), c.kind == Change::Add ? 5 : 3);
    EXPECT_EQ(bt3Close(h), 0);
  }
}

// Adding an index (into a file of its own, into the index file) and removing
// the added ones is whole or absent as well: cut at every write point by a
// kill or a failed write, the set opens with the keys before or after the
// step, every index holds every record, a save works; after a failed write
// the handle goes on with the keys the files have.
TEST_F(SetAtomicity, IndexAddAndRemoveCutAtEveryWritePoint) {
  static const int16_t discNumber[] = {2, 4, 5, -1};   // unique, into ".nx$"
  static const int16_t artistByte[] = {20, 1, 0x85, -1};  // duplicates, into ".nx"
  const std::function<int16_t(IsamFd*)> steps[] = {
      [](IsamFd* h) { return bt3AddInx(h, discNumber, 0, nullptr); },
      [](IsamFd* h) { return bt3AddInx(h, artistByte, 1, nullptr); },
      [](IsamFd* h) { return bt3DelInx(h); },
  };
  const int keysAfter[] = {3, 4, 5, 4};
  constexpr int kIndexSteps = 3;
  // Every index of an open set walks over all its records.
  auto expectIndexesWhole = [](IsamFd* h) {
    char* b = bt3GetBuff(h, 0);
    for (int16_t idx = 0; idx < h->keyCount; ++idx) {
      ASSERT_EQ(bt3Select(h, idx), 0);
      int32_t seen = 0;
      // A move past the last record reports the end and keeps that record.
      for (int16_t r = bt3Start(h, b); r > 0 && seen <= 50; r = bt3Next(h, b)) {
        if (seen > 0 && bt3Status(h) == kIsAtEnd) break;
        ++seen;
      }
      EXPECT_EQ(seen, bt3Count(h)) << "index " << idx << ": " << bt3ErrText();
    }
    EXPECT_EQ(bt3Select(h, 0), 0);
    bt3FreeBuff(b);
  };
  // The set opens with keys, its indexes whole, and takes a save.
  auto expectSet = [&](int keys, uint32_t saveKey) {
    IsamFd* h = bt3Open("cddat", 0x4001);
    ASSERT_NE(h, nullptr) << bt3ErrText();
    EXPECT_EQ(h->keyCount, keys);
    expectIndexesWhole(h);
    EXPECT_TRUE(apply(h, Change{"save", saveKey, Change::Add, 500, "Saved"})) << bt3ErrText();
    expectIndexesWhole(h);
    EXPECT_EQ(bt3Close(h), 0) << bt3ErrText();
  };
  for (bool kill : {true, false}) {
    int cuts = 0;
    for (int at = 1;; ++at) {
      SCOPED_TRACE(testing::Message() << (kill ? "killed" : "failed") << " at write point " << at);
      restore();
      int done = 0;
      bool cut = false;
      if (kill) {
        KilledRun run = runKilledAt(at, kIndexSteps, [&](int s) {
          IsamFd* h = bt3Open("cddat", 0x4001);
          if (h == nullptr) return false;
          const bool ok = steps[s](h) == 0;
          return bt3Close(h) == 0 && ok;
        });
        done = run.done;
        if (run.status == 0) break;
        ASSERT_EQ(run.signal, SIGKILL) << "the child ended with " << run.status;
        cut = true;
        IsamFd* h = bt3Open("cddat", 0x4001);
        ASSERT_NE(h, nullptr) << bt3ErrText();
        const int keys = h->keyCount;
        EXPECT_TRUE(keys == keysAfter[done] || (done < kIndexSteps && keys == keysAfter[done + 1]))
            << keys << " keys after " << done << " steps";
        EXPECT_EQ(bt3Close(h), 0);
        expectSet(keys, 99);
      } else {
        Cutter cutter{0, at, false};
        ioSetWriteHook(&Cutter::hook, &cutter);
        for (int s = 0; s < kIndexSteps && !cut && !HasFailure(); ++s) {
          auto before = setBytes();
          const bool temp = std::filesystem::exists("cddat.nx$");
          IsamFd* h = bt3Open("cddat", 0x4001);
          if (h == nullptr) {
            cut = true;
            EXPECT_TRUE(setBytes() == before) << "a failed open changed the set";
            break;
          }
          before = setBytes();
          if (steps[s](h) != 0) {
            cut = true;
            EXPECT_NE(storeError.code, 0);
            EXPECT_TRUE(setBytes() == before) << "a failed step " << s << " changed the set";
            EXPECT_EQ(std::filesystem::exists("cddat.nx$"), temp);
            EXPECT_EQ(h->keyCount, keysAfter[s]);
            ioSetWriteHook(nullptr, nullptr);
            expectIndexesWhole(h);  // the handle goes on from the files
            EXPECT_TRUE(apply(h, Change{"save", 98, Change::Add, 500, "Saved"})) << bt3ErrText();
          }
          const int keys = h->keyCount;
          if (bt3Close(h) != 0) cut = true;
          if (cut) {
            ioSetWriteHook(nullptr, nullptr);
            expectSet(keys, 99);
          }
        }
        ioSetWriteHook(nullptr, nullptr);
        if (!cut) break;
      }
      ++cuts;
      if (HasFailure()) return;
    }
    EXPECT_GT(cuts, 3 * kIndexSteps);
    std::printf("[ indexes  ] %s at %d write points\n", kill ? "killed" : "failed", cuts);
  }
}
