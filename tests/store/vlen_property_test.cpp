// Random adds, rewrites, frees and reads against an in-memory model, with the
// pair closed and reopened in between, over a table of geometries and modes.
#include <map>
#include <random>

#include "tests/store/vlen_fixture.h"

namespace vltest {
namespace {

// Drives a pair and a std::map through the same random operations and requires them to agree. A
// row fixes the geometry, the open mode and the seed; the test creates the pair, then adds,
// rewrites, frees or reads records for 1500 steps, updating the map after each successful change.
// Every 100 steps it compares all records and the space accounting, closes and reopens the pair,
// and compares again. Standard output is captured throughout, since it must stay empty.
struct Config {
  const char* name;
  int32_t min, maxRecord, granule;
  uint16_t mode;
  // A fixed seed makes a failing sequence repeatable with the same standard library.
  uint32_t seed;
  bool owned = false;  // then taken exclusively, making this process the owner
};
void PrintTo(const Config& c, std::ostream* os) { *os << c.name; }


const Config kConfigs[] = {
    {"catalogExclusive", 200, 5004, 64, 0x4001, 1},
    {"catalogShared", 200, 5004, 64, 0x8001, 2},
    {"catalogWriteThrough", 200, 5004, 64, 0x4008, 3},
    {"fineGranule", 11, 300, 1, 0x4001, 4},
    {"coarseGranule", 16, 3000, 1024, 0x8001, 5},
    {"catalogOwned", 200, 5004, 64, 0x8001, 6, true},
};

// Captures standard output until taken, also when an assertion ends the test.
class StdoutCapture {
 public:
  StdoutCapture() { ::testing::internal::CaptureStdout(); }
  // GoogleTest allows one stdout capture at a time, so a capture left running would break the next
  // one.
  ~StdoutCapture() {
    if (!taken_) take();
  }
  std::string take() {
    taken_ = true;
    return ::testing::internal::GetCapturedStdout();
  }

 private:
  bool taken_ = false;
};

class VlRandomOps : public VlPair, public ::testing::WithParamInterface<Config> {
 protected:
  // Works out the slot size for a stored length, size word included. With a minimum of 256 and a
  // granule of 64, 102 gives 256 and 302 gives (302 + 63) / 64 * 64 = 320.
  int32_t roundSize(int32_t stored) const {
    const VlStats* st = vlStats(fd_, &stats_);
    if (stored < st->minSlot) return st->minSlot;
    return (stored + st->granule - 1) / st->granule * st->granule;
  }

  // Every byte after the stash is a live record's slot or a free slot.
  void checkAgainst(const std::map<int32_t, std::string>& model) {
    ASSERT_EQ(vlSize(fd_), static_cast<int32_t>(model.size()));
    int64_t live = 0;
    for (const auto& [n, bytes] : model) {
      ASSERT_EQ(read(n), bytes) << "record " << n;
      // The 2 is the size word in front of the data; an empty record still takes a minimum slot.
      live += roundSize(static_cast<int32_t>(bytes.size()) + 2);
    }
    vlStats(fd_, &stats_);
    // Space is neither lost nor counted twice: a single 300-byte record gives 320 = 320 + 0, and
    // after its free 320 = 0 + 320.
    ASSERT_EQ(stats_.storeEnd - kDataStart, live + stats_.deleteTotal);
  }

  void openAs(const Config& c) {
    open(c.mode);
    if (c.owned) {
      ASSERT_EQ(vlSetMode(fd_, 0x4001), 0x4005);
    }
  }

  // Scratch space that vlStats refills on each call; mutable because roundSize is const.
  mutable VlStats stats_{};
};

TEST_P(VlRandomOps, MatchesTheModel) {
  const Config& c = GetParam();
  ASSERT_EQ(vlCreat(base().c_str(), c.min, c.maxRecord, c.granule, kStash), 0);
  openAs(c);
  const int32_t longest = vlStats(fd_, &stats_)->maxSlot - 2;

  std::mt19937 rng(c.seed);
  const auto pick = [&](int32_t lo, int32_t hi) {
    return std::uniform_int_distribution<int32_t>(lo, hi)(rng);
  };
  const auto record = [&](int32_t length) {
    std::string s(static_cast<size_t>(length), '\0');
    // Covers all byte values, zero included, so the data cannot pass for a terminated string.
    for (char& ch : s) ch = static_cast<char>(pick(0, 255));
    return s;
  };
  // Lengths cluster around a few sizes so that size classes get reused.
  const auto length = [&] {
    const int32_t base = pick(0, 3) * (longest / 4);
    // The cap matters for small geometries: with a longest record of 300, 225 + 80 = 305 is cut to
    // 300.
    return std::min(longest, base + pick(0, 80));
  };

  std::map<int32_t, std::string> model;
  StdoutCapture output;
  for (int step = 0; step < 1500; ++step) {
    // Of ten values, 0 to 3 add, 4 to 6 rewrite, 7 and 8 free, and 9 reads. An empty model forces
    // an add, so the pick of an existing record below has something to choose from.
    const int op = pick(0, 9);
    if (op < 4 || model.empty()) {
      const int32_t n = vlAvl(fd_);
      ASSERT_GT(n, 0);
      ASSERT_EQ(model.count(n), 0u) << "number handed out twice: " << n;
      std::string bytes = record(length());
      ASSERT_EQ(vlWrite(fd_, n, bytes.data(), static_cast<int32_t>(bytes.size())),
                static_cast<int32_t>(bytes.size()));
      model[n] = std::move(bytes);
    } else {
      auto it = model.begin();
      std::advance(it, pick(0, static_cast<int32_t>(model.size()) - 1));
      if (op < 7) {
        // Value 4 keeps the length, so the slot can stay; 5 and 6 draw a new length and may move
        // the record.
        std::string bytes = op == 4 ? record(static_cast<int32_t>(it->second.size())) : record(length());
        ASSERT_EQ(vlWrite(fd_, it->first, bytes.data(), static_cast<int32_t>(bytes.size())),
                  static_cast<int32_t>(bytes.size()));
        it->second = std::move(bytes);
      } else if (op < 9) {
        ASSERT_EQ(vlFree(fd_, it->first), static_cast<int32_t>(it->second.size()));
        // With a null buffer a live record reports its stored length, at least 2 even when empty,
        // so 0 proves that the record is gone.
        ASSERT_EQ(vlRead(fd_, it->first, nullptr, 0), 0);
        model.erase(it);
      } else {
        ASSERT_EQ(read(it->first), it->second);
      }
    }
    if (step % 100 == 99) {
      // Checking on both sides of the reopen tells a wrong change from one that was not carried
      // over to the files.
      checkAgainst(model);
      closePair();
      openAs(c);
      checkAgainst(model);
    }
  }
  checkAgainst(model);
  EXPECT_EQ(output.take(), "");  // no delete heap complaint
}

INSTANTIATE_TEST_SUITE_P(Configs, VlRandomOps, ::testing::ValuesIn(kConfigs),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vltest
