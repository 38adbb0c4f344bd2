// Random adds, rewrites, deletes and finds on catalog-shaped sets of both
// kinds, checked against an in-memory model; every index walked in both
// directions, with the set closed and reopened in between.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>

#include "store/errors.h"
#include "store/isamv3.h"
#include "tests/store/isam_fixture.h"
#include "tests/store/store_test_util.h"

namespace {

using namespace isamtest;

// The expected state of one stored record, kept in model_ under its record number. The serial is
// read back from the store when the record is added and stays the same through rewrites, because
// it settles the order of equal keys.
struct ModelRecord {
  std::vector<char> bytes;
  int32_t serial;
};

struct Config {
  const char* name;
  bool fixed;       // an ffile of 200-byte records, else a vFile of 122 .. 1500 bytes
  int operations;
  uint32_t seed;
};

class IsamProperty : public StoreDir, public ::testing::WithParamInterface<Config> {
 protected:
  void open() {
    h_ = bt3Open("prop", 0x4001);
    ASSERT_NE(h_, nullptr) << bt3ErrText();
    buf_ = bt3GetBuff(h_, 0);
    ASSERT_NE(buf_, nullptr);
  }
  // The buffer is freed while its handle is still open. buf_ keeps its old value until open()
  // replaces it, so nothing may use it in between.
  void close() {
    ASSERT_EQ(bt3FreeBuff(buf_), 0);
    ASSERT_EQ(bt3Close(h_), 0) << bt3ErrText();
    h_ = nullptr;
  }

  // With only seven artists and eight titles, equal keys are common in indexes 1 and 2. "Abb"
  // beside "Abba" and the empty title also test keys that are prefixes of others.
  std::vector<char> makeRecord(uint32_t key) {
    static const char* const artists[] = {"Abba", "Bach", "Cream", "Doors", "Eels", "Faust", "Abb"};
    static const char* const titles[] = {"Gold", "Mass", "Fresh", "L.A.", "Beautiful", "IV", "", "Go"};
    size_t length = GetParam().fixed ? 200 : std::uniform_int_distribution<size_t>(122, 1500)(rng_);
    return catalogRecord(discKey(key), artists[rng_() % std::size(artists)],
                         titles[rng_() % std::size(titles)], length);
  }

  // The record holding disc key `key`, or 0.
  int32_t modelFind(uint32_t key) const {
    std::string k = discKey(key);
    for (const auto& [n, r] : model_) {
      if (std::memcmp(r.bytes.data() + kKeyAt, k.data(), kKeyBytes) == 0) return n;
    }
    return 0;
  }

  // The number discKey() made the record's disc key from.
  uint32_t keyNumber(int32_t record) const {
    const auto* k = reinterpret_cast<const uint8_t*>(model_.at(record).bytes.data() + kKeyAt);
    return (uint32_t{k[0]} << 24) | (uint32_t{k[1]} << 16) | (uint32_t{k[2]} << 8) | k[3];
  }

  int16_t add(const std::vector<char>& r) {
    std::memcpy(buf_, r.data(), r.size());
    return GetParam().fixed ? bt3Add(h_, buf_) : bt3VlAdd(h_, buf_, static_cast<int16_t>(r.size()));
  }
  int16_t write(const std::vector<char>& r) {
    std::memcpy(buf_, r.data(), r.size());
    return GetParam().fixed ? bt3Write(h_, buf_) : bt3VlWrite(h_, buf_, static_cast<int16_t>(r.size()));
  }
  // Selects index 0 first, because a walk leaves another index selected. On success the record is
  // both current and in buf_, which the rewrite and delete steps depend on.
  int16_t find(uint32_t key) {
    EXPECT_EQ(bt3Select(h_, 0), 0);
    std::memset(buf_, 0, kTracksAt);
    std::string k = discKey(key);
    std::memcpy(buf_ + kKeyAt, k.data(), k.size());
    return bt3Find(h_, buf_);
  }
  // The length is compared first, so that memcmp covers exactly the bytes the store reported. The
  // serial sits in the four bytes just before the buffer.
  void expectBufferHolds(int32_t record, int16_t length) {
    const ModelRecord& m = model_.at(record);
    ASSERT_EQ(static_cast<size_t>(length), m.bytes.size()) << "record " << record;
    EXPECT_EQ(std::memcmp(buf_, m.bytes.data(), m.bytes.size()), 0) << "record " << record;
    EXPECT_EQ(le32(std::vector<uint8_t>(buf_ - 4, buf_), 0), m.serial) << "record " << record;
  }

  // The model's record numbers in the order of index idx.
  std::vector<int32_t> modelOrder(int idx) const {
    std::vector<int32_t> order;
    for (const auto& entry : model_) order.push_back(entry.first);
    int at = idx == 0 ? kKeyAt : (idx == 1 ? kArtistAt : kTitleAt);
    int bytes = idx == 0 ? kKeyBytes : kTextBytes;
    std::sort(order.begin(), order.end(), [&](int32_t a, int32_t b) {
      const ModelRecord& ra = model_.at(a);
      const ModelRecord& rb = model_.at(b);
      int c = std::memcmp(ra.bytes.data() + at, rb.bytes.data() + at, static_cast<size_t>(bytes));
      // Equal keys are expected in the order they were added. Record numbers could not decide
      // this, as a deleted record's number may be given to a later one.
      return c != 0 ? c < 0 : ra.serial < rb.serial;
    });
    return order;
  }

  void walkEveryIndex() {
    for (int16_t idx = 0; idx < 3; ++idx) {
      SCOPED_TRACE(testing::Message() << "index " << idx);
      ASSERT_EQ(bt3Select(h_, idx), 0) << bt3ErrText();
      std::vector<int32_t> expected = modelOrder(idx);
      for (bool forward : {true, false}) {
        std::vector<int32_t> seen;
        int16_t r = forward ? bt3Start(h_, buf_) : bt3End(h_, buf_);
        storetest::WalkBound bound(expected.size() + 1, forward ? "the forward walk" : "the backward walk");
        while (r > 0 && bound.step()) {
          seen.push_back(bt3GetCur(h_));
          expectBufferHolds(bt3GetCur(h_), r);
          r = forward ? bt3Next(h_, buf_) : bt3Prev(h_, buf_);
          ASSERT_GE(r, 0) << bt3ErrText();
          // Moving past the last record returns a positive length again and shows only in the
          // status. Without this break the end record would be collected twice. On an empty set
          // the first call returns 0 and both lists stay empty.
          if (bt3Status(h_) == (forward ? kIsAtEnd : kIsAtStart)) break;
        }
        if (!forward) std::reverse(seen.begin(), seen.end());
        EXPECT_EQ(seen, expected) << (forward ? "forward" : "backward");
      }
    }
  }

  // The seed is fixed per Config, so the same build repeats the same run. Adding or removing a
  // single draw changes every operation after it.
  std::mt19937 rng_{GetParam().seed};
  std::map<int32_t, ModelRecord> model_;
  IsamFd* h_ = nullptr;
  char* buf_ = nullptr;
};

TEST_P(IsamProperty, MatchesTheModel) {
  const Config& cfg = GetParam();
  if (cfg.fixed) {
    ASSERT_EQ(bt3Creat("prop", 200, kCatalogKeys), 0) << bt3ErrText();
  } else {
    ASSERT_EQ(bt3VlCreate("prop", kCatalogKeys, 200, 5000, 64), 0) << bt3ErrText();
  }
  open();
  int32_t lastSerial = 0;
  // Only 151 keys exist, so the set stays small, and adds and finds often meet a key already in
  // use.
  auto randomKey = [&] { return std::uniform_int_distribution<uint32_t>(0, 150)(rng_); };
  // Needs a non-empty model, as the modulo would otherwise divide by zero. The model_.empty() test
  // below turns such operations into adds.
  auto randomRecord = [&]() -> int32_t {
    auto it = model_.begin();
    std::advance(it, static_cast<long>(rng_() % model_.size()));
    return it->first;
  };
  for (int op = 1; op <= cfg.operations; ++op) {
    SCOPED_TRACE(testing::Message() << "operation " << op);
    // Of 100 values, 0 to 44 add, 45 to 69 rewrite, 70 to 84 delete and 85 to 99 find.
    int kind = static_cast<int>(rng_() % 100);
    if (kind < 45 || model_.empty()) {  // add
      uint32_t key = randomKey();
      std::vector<char> r = makeRecord(key);
      int16_t result = add(r);
      // The model has not been changed yet, so this tells whether the key was taken before the
      // add.
      if (modelFind(key) != 0) {
        ASSERT_EQ(result, 0);
        EXPECT_EQ(storeError.code, kErrIsDuplicate);
      } else {
        ASSERT_EQ(result, static_cast<int16_t>(r.size())) << bt3ErrText();
        int32_t serial = le32(std::vector<uint8_t>(buf_ - 4, buf_), 0);
        EXPECT_GT(serial, lastSerial);
        lastSerial = serial;
        // A number may come back after a delete, but never while a live record holds it.
        ASSERT_EQ(model_.count(bt3GetCur(h_)), 0u);
        model_[bt3GetCur(h_)] = {r, serial};
      }
    } else if (kind < 70) {  // rewrite, sometimes with a new disc key
      int32_t target = randomRecord();
      uint32_t key = keyNumber(target);
      // A write replaces the current record and needs it read into this buffer, so the find must
      // come first.
      int16_t length = find(key);
      ASSERT_GT(length, 0) << bt3ErrText();
      ASSERT_EQ(bt3GetCur(h_), target);
      expectBufferHolds(target, length);
      // About one rewrite in five draws a key, which may be free, the record's own or another
      // record's.
      uint32_t newKey = rng_() % 5 == 0 ? randomKey() : key;
      std::vector<char> r = makeRecord(newKey);
      // About half of the variable rewrites keep the stored length: with 300 bytes stored, a new
      // record of 900 is cut to 300 and one of 150 is padded with 'x'.
      if (!cfg.fixed && rng_() % 2 == 0) r.resize(model_[target].bytes.size(), 'x');
      int32_t holder = modelFind(newKey);
      int16_t result = write(r);
      // Finding the target itself is no clash, since a rewrite may keep its own key.
      if (holder != 0 && holder != target) {
        // A refused rewrite returns 0 for the fixed kind but -1 for the variable kind. The model
        // stays as it was, so later checks show whether the store did too.
        ASSERT_EQ(result, cfg.fixed ? 0 : -1);
        EXPECT_EQ(storeError.code, kErrIsDuplicate);
      } else {
        ASSERT_EQ(result, static_cast<int16_t>(r.size())) << bt3ErrText();
        model_[target].bytes = r;
      }
    } else if (kind < 85) {  // delete
      int32_t target = randomRecord();
      uint32_t key = keyNumber(target);
      ASSERT_GT(find(key), 0) << bt3ErrText();
      ASSERT_EQ(bt3Delete(h_), 0) << bt3ErrText();
      model_.erase(target);
    } else {  // find, present or absent
      uint32_t key = randomKey();
      int16_t result = find(key);
      int32_t expected = modelFind(key);
      if (expected == 0) {
        EXPECT_EQ(result, 0);
        EXPECT_EQ(bt3GetCur(h_), 0);
      } else {
        ASSERT_GT(result, 0) << bt3ErrText();
        EXPECT_EQ(bt3GetCur(h_), expected);
        expectBufferHolds(expected, result);
      }
    }
    ASSERT_EQ(bt3Count(h_), static_cast<int32_t>(model_.size()));
    if (op % 60 == 0) walkEveryIndex();
    // At operation 150 the indexes are walked only after reopening; at 300, which 60 also divides,
    // they are walked before and after.
    if (op % 150 == 0) {
      close();
      open();
      walkEveryIndex();
    }
    // A failed ASSERT inside a helper or walk returns from that function alone. This stops the
    // test before later operations pile errors on the first.
    if (HasFatalFailure()) return;
  }
  walkEveryIndex();
  close();
}

// The name of each Config ends the test's name, so it must be unique and hold only letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Sets, IsamProperty,
                         ::testing::Values(Config{"variable", false, 900, 7}, Config{"fixed", true, 900, 11}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
