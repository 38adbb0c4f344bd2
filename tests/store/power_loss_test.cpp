// What a power cut can leave of the catalog. The set is made and changed as
// the catalog does it (each change an open, the change, a close), its commits
// synced as the player's are, while every call that changes its files is
// recorded at the store's write hook; then every state a power loss after
// any call can leave (tests/store/power_loss.h) is built in a directory of
// its own and opened. Each opens, every index walks over the same records,
// each record is found by its key, the set checks clean once closed, and it
// holds what the reported changes made (at most the last one rolled back) or
// also the change under way; before the creation was reported there may be
// no set, and a new one can be made there.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "store/isamv3.h"
#include "store/journal.h"
#include "store/setcheck.h"
#include "tests/store/catalog_changes.h"
#include "tests/store/isam_fixture.h"
#include "tests/store/power_loss.h"

namespace {

using namespace isamtest;
using storetest::DiskCall;
using storetest::PowerLossRecorder;
using storetest::PowerLossRecording;
using storetest::PowerLossState;

constexpr const char* kStateBase = "state/cddat";
const char* const kSetNames[] = {"cddat.nx", "cddat.mp", "cddat.st"};

bool createSet(const char* base) { return bt3VlCreate(base, kCatalogKeys, 200, 5000, 64) == 0; }

class PowerLoss : public StoreDir {
 protected:
  void SetUp() override {
    StoreDir::SetUp();
    durability_ = jnSetDurability(kJnKillSafe);  // a state is checked without syncs
    ASSERT_EQ(::mkdir("state", 0777), 0);
    // The records after each step: after[j] once j steps are done (after[0]:
    // no set yet, after[1]: the empty set).
    after_.resize(2);
    Model start;
    for (uint32_t k : {1u, 2u, 3u}) {
      start[k] = recordFor(setupChange(k));
      after_.push_back(start);
    }
    std::vector<Model> rest = models(start);
    after_.insert(after_.end(), rest.begin() + 1, rest.end());
  }
  void TearDown() override {
    ioSetWriteHook(nullptr, nullptr);
    jnSetDurability(durability_);
    StoreDir::TearDown();
  }

  // The set made, three records added, the catalog's sequence of changes,
  // each step reported to the recorder when it returned.
  PowerLossRecording recordSequence() {
    const Synced synced;
    PowerLossRecorder recorder(".", "cddat");
    EXPECT_TRUE(createSet("cddat")) << bt3ErrText();
    recorder.reported();
    for (uint32_t k : {1u, 2u, 3u}) {
      EXPECT_TRUE(runStep(setupChange(k))) << bt3ErrText();
      recorder.reported();
    }
    for (const Change& c : kSequence) {
      EXPECT_TRUE(runStep(c)) << c.name << ": " << bt3ErrText();
      recorder.reported();
    }
    return recorder.finish();
  }

  // Commits synced as the player's are, while it lives.
  struct Synced {
    JnDurability before = jnSetDurability(kJnDurable);
    ~Synced() { jnSetDurability(before); }
  };

  // What is wrong with the set a state holds, "" when nothing.
  std::string problemOf(const PowerLossState& state) {
    std::filesystem::remove_all("state");
    std::filesystem::create_directory("state");
    for (const auto& [name, bytes] : state.files) writeFile("state/" + name, bytes);
    if (!std::filesystem::exists("state/cddat.st")) {
      if (state.reported > 0) return "the set is gone although its creation was reported";
      if (!createSet(kStateBase)) return std::string("no set, and none can be made: ") + bt3ErrText();
      IsamFd* h = bt3Open(kStateBase, 0x4001);
      if (h == nullptr) return std::string("the set made anew does not open: ") + bt3ErrText();
      const int32_t count = bt3Count(h);
      bt3Close(h);
      return count == 0 ? "" : "the set made anew holds records";
    }
    IsamFd* h = bt3Open(kStateBase, 0x4001);
    if (h == nullptr) return std::string("the set does not open: ") + bt3ErrText();
    std::string problem;
    const Seen byKey = walk(h, 0);
    if (!byKey.ok) problem = byKey.problem;
    for (int16_t idx : {1, 2}) {
      const Seen other = walk(h, idx);
      if (problem.empty() && !other.ok) problem = other.problem;
      if (problem.empty() && other.records != byKey.records)
        problem = "index " + std::to_string(idx) + " holds other records than index 0";
    }
    if (problem.empty() && bt3Count(h) != static_cast<int32_t>(byKey.records.size()))
      problem = "the count is " + std::to_string(bt3Count(h)) + " for " + std::to_string(byKey.records.size()) +
                " records";
    char* b = bt3GetBuff(h, 0);
    bt3Select(h, 0);
    for (const auto& [key, record] : byKey.records) {
      if (!problem.empty()) break;
      if (findKey(h, b, key) != static_cast<int16_t>(record.size()) ||
          !std::equal(record.begin(), record.end(), b))
        problem = "disc " + std::to_string(key) + " is not found by its key";
    }
    bt3FreeBuff(b);
    if (bt3Close(h) != 0 && problem.empty()) problem = std::string("the close failed: ") + bt3ErrText();
    if (!problem.empty()) return problem;
    SetCheckOptions options;
    options.fallbackKeys = kCatalogKeys;
    const SetCheck check = checkVlSet(kStateBase, options);
    if (!check.ok())
      return "the closed set does not check clean: " + check.problems.front().file + ": " + check.problems.front().text;
    const int r = state.reported;
    const int last = static_cast<int>(after_.size()) - 1;
    for (int j = std::max(1, r - 1); j <= std::min(last, r + 1); ++j)
      if (byKey.records == after_[static_cast<size_t>(j)]) return "";
    return "it holds " + std::to_string(byKey.records.size()) + " records, none of the sets " +
           std::to_string(std::max(1, r - 1)) + " to " + std::to_string(std::min(last, r + 1)) + " changes make";
  }

  JnDurability durability_ = kJnKillSafe;
  std::vector<Model> after_;
};

TEST_F(PowerLoss, EveryStateALossCanLeaveOpensCleanWithTheReportedChanges) {
  const PowerLossRecording rec = recordSequence();
  ASSERT_EQ(rec.problem, "");
  ASSERT_EQ(rec.reported.size(), after_.size() - 1);
  int failures = 0;
  size_t built = 0;
  const size_t states = rec.forEachState([&](const PowerLossState& state) {
    const std::string problem = problemOf(state);
    if (problem.empty()) return true;
    ADD_FAILURE() << "power lost " << state.how << " (" << state.reported << " changes reported): " << problem;
    return ++failures < 5;
  }, &built);
  std::printf("[ power    ] %zu calls recorded, %zu states built, %zu of them distinct and opened\n",
              rec.calls.size(), built, states);
  RecordProperty("states", static_cast<int>(states));
  EXPECT_GT(states, rec.calls.size());
}

// The check can fail: the same record without the journal's syncs, as a
// store that wrote the set's files before its journal was on the disk would
// leave it, gives a state the journal cannot put right.
TEST_F(PowerLoss, WithoutTheJournalsSyncSomeStateIsDamaged) {
  const PowerLossRecording synced = recordSequence();
  ASSERT_EQ(synced.problem, "");
  const PowerLossRecording unsynced = synced.withoutSyncsOf("cddat.jn");
  ASSERT_LT(unsynced.calls.size(), synced.calls.size());
  std::string found;
  unsynced.forEachState([&](const PowerLossState& state) {
    found = problemOf(state);
    return found.empty();
  });
  EXPECT_NE(found, "");
}

// A change's journal is written and synced before the first write to a file
// of the set, and every file it wrote is synced before the journal is
// emptied, which commits it.
TEST_F(PowerLoss, JournalIsOnTheDiskBeforeTheSetFilesAreWritten) {
  ASSERT_TRUE(createSet("cddat")) << bt3ErrText();
  for (uint32_t k : {1u, 2u, 3u}) ASSERT_TRUE(runStep(setupChange(k))) << bt3ErrText();
  for (const Change& c : kSequence) {
    SCOPED_TRACE(c.name);
    IsamFd* h = bt3Open("cddat", 0x4001);
    ASSERT_NE(h, nullptr) << bt3ErrText();
    PowerLossRecording rec;
    {
      const Synced synced;
      PowerLossRecorder recorder(".", "cddat");
      EXPECT_TRUE(apply(h, c)) << bt3ErrText();
      rec = recorder.finish();
    }
    ASSERT_EQ(bt3Close(h), 0) << bt3ErrText();
    ASSERT_EQ(rec.problem, "");
    const int journal = rec.fileNamed("cddat.jn");
    ASSERT_GE(journal, 0);
    const auto first = [&](auto is, size_t from = 0) {
      for (size_t i = from; i < rec.calls.size(); ++i)
        if (is(rec.calls[i])) return i;
      return rec.calls.size();
    };
    const auto isSetFile = [&](int file) {
      return std::find(std::begin(kSetNames), std::end(kSetNames), rec.fileNames.at(static_cast<size_t>(file))) !=
             std::end(kSetNames);
    };
    const size_t journalWrite = first([&](const DiskCall& d) { return d.kind == DiskCall::Write && d.file == journal; });
    const size_t journalSync =
        first([&](const DiskCall& d) { return d.kind == DiskCall::Sync && d.file == journal; }, journalWrite);
    const size_t setWrite = first([&](const DiskCall& d) { return d.kind == DiskCall::Write && isSetFile(d.file); });
    const size_t commit = first([&](const DiskCall& d) { return d.kind == DiskCall::Cut && d.file == journal; }, setWrite);
    ASSERT_LT(setWrite, rec.calls.size()) << "the change wrote no file of the set";
    EXPECT_LT(journalWrite, setWrite) << rec.describe(setWrite) << " before the journal was written";
    EXPECT_LT(journalSync, setWrite) << rec.describe(setWrite) << " before the journal was synced";
    ASSERT_LT(commit, rec.calls.size()) << "the journal was never emptied";
    for (size_t i = setWrite; i < commit; ++i) {
      const DiskCall& w = rec.calls[i];
      if (w.kind != DiskCall::Write) continue;
      const size_t synced = first([&](const DiskCall& d) { return d.kind == DiskCall::Sync && d.file == w.file; }, i);
      EXPECT_LT(synced, commit) << rec.describe(i) << " is not synced before the journal is emptied";
    }
  }
}

}  // namespace
