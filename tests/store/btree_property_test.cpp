// Random inserts, deletes and searches on three indexes of one file (unique
// byte keys; duplicates in prefix form, descending; duplicates in suffix
// form) against ordered models, for every order 1 to 12. At every checkpoint
// both walks are compared with the model, the pages are checked straight from
// the file, and the file is closed and reopened.
#include <algorithm>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "tests/store/btree_fixture.h"

namespace {

using btreetest::BtreeFile;
using btreetest::DiskPage;
using btreetest::int32Key;
using btreetest::readPageOf;
using btreetest::textKey;
using Key = std::vector<uint8_t>;

constexpr int kUnique = 0, kPrefix = 1, kSuffix = 2;
constexpr int kTextLength = 6;

// An entry as the index orders it, with its stored key (cmpLen bytes).
struct Entry {
  Key key;
  int32_t record;
  bool operator==(const Entry&) const = default;
};

// The three models, each giving its entries in index order.
struct Model {
  std::map<Key, int32_t> unique;
  // Text descending, then the prefix (the record number) ascending.
  struct PrefixOrder {
    bool operator()(const std::pair<std::string, int32_t>& a, const std::pair<std::string, int32_t>& b) const {
      return a.first != b.first ? a.first > b.first : a.second < b.second;
    }
  };
  std::map<std::pair<std::string, int32_t>, int32_t, PrefixOrder> prefix;
  std::multimap<int32_t, int32_t> suffix;  // equal keys in the order of insertion

  static Key prefixKey(const std::string& text, int32_t number) {
    Key k = int32Key(number);
    Key t = textKey(text, kTextLength);
    k.insert(k.end(), t.begin(), t.end());
    return k;
  }

  std::vector<Entry> entries(int index) const {
    std::vector<Entry> out;
    if (index == kUnique)
      for (auto& [k, r] : unique) out.push_back({k, r});
    if (index == kPrefix)
      for (auto& [k, r] : prefix) out.push_back({prefixKey(k.first, k.second), r});
    if (index == kSuffix)
      for (auto& [k, r] : suffix) out.push_back({int32Key(k), r});
    return out;
  }
  size_t size(int index) const {
    return index == kUnique ? unique.size() : index == kPrefix ? prefix.size() : suffix.size();
  }
};

std::vector<Entry> walk(LioFd* d, int cmpLen, bool forward) {
  std::vector<Entry> out;
  Key key(cmpLen);
  int32_t r = forward ? lioFirst(d, key.data()) : lioLast(d, key.data());
  storetest::WalkBound bound(100000, forward ? "the forward walk" : "the backward walk");
  while (r > 0 && bound.step()) {
    if (!out.empty() && out.back().key == key && out.back().record == r) break;  // the end
    out.push_back({key, r});
    r = forward ? lioNext(d, key.data()) : lioPrev(d, key.data());
  }
  EXPECT_GE(r, 0) << errFormat();
  return out;
}

// Checks the tree's shape from the file: item counts, leaves on one level,
// pages and keys as the header counts them. Returns the number of levels.
int checkTree(LioFd* d) {
  const int order = lioGet16(d->header + lioHdr::kOrder);
  const int32_t root = lioGet32(d->header + lioHdr::kRoot);
  int32_t pages = 0, keys = 0;
  int leafLevel = -1;
  std::function<void(int32_t, int)> visit = [&](int32_t address, int level) {
    ASSERT_LT(level, kLioMaxDepth);
    DiskPage p = readPageOf(d, address);
    ++pages;
    keys += p.count;
    ASSERT_LE(p.count, 2 * order);
    ASSERT_GE(p.count, level == 0 ? 1 : order) << "page " << address << " level " << level;
    if (p.child0 == 0) {
      if (leafLevel < 0) leafLevel = level;
      ASSERT_EQ(level, leafLevel);
      return;
    }
    visit(p.child0, level + 1);
    for (auto& item : p.items) visit(item.child, level + 1);
  };
  if (root != 0) visit(root, 0);
  EXPECT_EQ(pages, lioGet32(d->header + lioHdr::kPages));
  EXPECT_EQ(keys, lioGet32(d->header + lioHdr::kKeys));
  return leafLevel + 1;
}

// (order, shared): shared use re-reads the header for every operation and
// keeps no page between operations.
class BtreeProperty : public ::testing::TestWithParam<std::tuple<int, bool>> {};

TEST_P(BtreeProperty, RandomChangesMatchTheModel) {
  const int16_t order = static_cast<int16_t>(std::get<0>(GetParam()));
  BtreeFile f({{18, kLioKeyBytes, order},
               {4 + kTextLength, kLioKeyText | kLioKeyPrefixDup | kLioKeyDuplicates | kLioKeyDescending, order},
               {4, kLioKeyInt32 | kLioKeyDuplicates, order}});
  if (std::get<1>(GetParam())) {
    f.setMode(kModeShared | kModeReadWrite);
    f.reopen();
  }
  const int cmpLen[3] = {18, 4 + kTextLength, 4};
  std::mt19937 rng(1000u + order);
  auto pick = [&](size_t n) { return static_cast<size_t>(rng() % n); };

  std::vector<Key> byteKeys(2500);
  for (Key& k : byteKeys) {
    k.resize(18);
    for (auto& b : k) b = static_cast<uint8_t>(rng());
  }
  const std::vector<std::string> words = {"a", "ab", "abc", "b", "ba", "bob", "c", "carl", "d", "zz"};

  Model m;
  int32_t nextRecord = 1;
  size_t peak = 0;
  const size_t cap = 1600;  // keeps order 1 inside the cursor's 10 levels
  const int rounds = 6, opsPerRound = 2500;

  for (int round = 0; round < rounds; ++round) {
    for (int op = 0; op < opsPerRound; ++op) {
      const int ix = static_cast<int>(pick(3));
      LioFd* d = f.index(ix);
      const int dice = static_cast<int>(pick(100));
      const bool full = m.size(ix) >= cap;
      const int insertShare = round < 3 ? 75 : 35;  // grow, then shrink
      if (dice < insertShare && !full) {
        int32_t record = nextRecord++;
        if (ix == kUnique) {
          const Key& k = byteKeys[pick(byteKeys.size())];
          auto it = m.unique.find(k);
          int32_t expected = it == m.unique.end() ? record : it->second;
          ASSERT_EQ(lioInsert(d, k.data(), record), expected) << errFormat();
          m.unique.emplace(k, record);
        } else if (ix == kPrefix) {
          const std::string& w = words[pick(words.size())];
          ASSERT_EQ(lioInsert(d, Model::prefixKey(w, record).data(), record), record) << errFormat();
          m.prefix.emplace(std::make_pair(w, record), record);
        } else {
          int32_t k = static_cast<int32_t>(pick(300)) - 150;
          ASSERT_EQ(lioInsert(d, int32Key(k).data(), record), record) << errFormat();
          m.suffix.emplace(k, record);
        }
      } else if (dice < 90 || full) {
        // Delete an existing entry two times in three, else a random key.
        const bool existing = m.size(ix) > 0 && pick(3) != 0;
        if (ix == kUnique) {
          Key k = byteKeys[pick(byteKeys.size())];
          if (existing) k = std::next(m.unique.begin(), static_cast<long>(pick(m.unique.size())))->first;
          auto it = m.unique.find(k);
          ASSERT_EQ(lioDelete(d, k.data()), it == m.unique.end() ? 0 : it->second) << errFormat();
          if (it != m.unique.end()) m.unique.erase(it);
        } else if (ix == kPrefix) {
          // By the exact stored key, as the keyed layer deletes.
          std::pair<std::string, int32_t> k{words[pick(words.size())], static_cast<int32_t>(pick(nextRecord))};
          if (existing) k = std::next(m.prefix.begin(), static_cast<long>(pick(m.prefix.size())))->first;
          auto it = m.prefix.find(k);
          int32_t expected = it == m.prefix.end() ? 0 : it->second;
          if (it == m.prefix.end() && !m.prefix.empty()) {
            // An absent exact key: the search steps on to the entry after it
            // (the last entry when none follows) and takes it when its text matches.
            auto next = m.prefix.upper_bound(k);
            if (next == m.prefix.end()) next = std::prev(m.prefix.end());
            if (next->first.first == k.first) {
              expected = next->second;
              it = next;
            }
          }
          ASSERT_EQ(lioDelete(d, Model::prefixKey(k.first, k.second).data()), expected) << errFormat();
          if (it != m.prefix.end()) m.prefix.erase(it);
        } else {
          int32_t k = static_cast<int32_t>(pick(300)) - 150;
          if (existing) k = std::next(m.suffix.begin(), static_cast<long>(pick(m.suffix.size())))->first;
          auto it = m.suffix.lower_bound(k);
          bool present = it != m.suffix.end() && it->first == k;
          ASSERT_EQ(lioDelete(d, int32Key(k).data()), present ? it->second : 0) << errFormat();
          if (present) m.suffix.erase(it);
        }
      } else {
        if (m.size(ix) == 0) continue;
        if (ix == kUnique) {
          const Key& k = byteKeys[pick(byteKeys.size())];
          auto it = m.unique.find(k);
          ASSERT_EQ(lioSearch(d, k.data()), it == m.unique.end() ? 0 : it->second);
          // Partial search: the first key not below, or the last entry.
          auto lb = m.unique.lower_bound(k);
          int32_t expected = lb == m.unique.end() ? std::prev(m.unique.end())->second : lb->second;
          Key out(18);
          ASSERT_EQ(lioSrPrtl(d, k.data(), out.data(), 1), expected);
        } else if (ix == kPrefix) {
          auto it = std::next(m.prefix.begin(), static_cast<long>(pick(m.prefix.size())));
          ASSERT_EQ(lioSerNum(d, Model::prefixKey(it->first.first, 0).data(), it->second), it->second);
        } else {
          int32_t k = static_cast<int32_t>(pick(300)) - 150;
          auto it = m.suffix.lower_bound(k);
          bool present = it != m.suffix.end() && it->first == k;
          ASSERT_EQ(lioSearch(d, int32Key(k).data()), present ? it->second : 0);
        }
      }
    }
    SCOPED_TRACE("round " + std::to_string(round));
    for (int ix = 0; ix < 3; ++ix) peak = std::max(peak, m.size(ix));
    int32_t used = 0;
    for (int ix = 0; ix < 3; ++ix) {
      SCOPED_TRACE("index " + std::to_string(ix));
      LioFd* d = f.index(ix);
      std::vector<Entry> expected = m.entries(ix);
      ASSERT_EQ(walk(d, cmpLen[ix], true), expected);
      std::reverse(expected.begin(), expected.end());
      ASSERT_EQ(walk(d, cmpLen[ix], false), expected);
      EXPECT_EQ(lioSize(d), static_cast<int32_t>(m.size(ix)));
      checkTree(d);
      used += (lioGet32(d->header + lioHdr::kPages) + lioGet32(d->header + lioHdr::kFreed)) *
              lioGet16(d->header + lioHdr::kPageSize);
    }
    // Every page of the file belongs to one index, in use or on its free chain.
    EXPECT_EQ(lioGet32(lioHeader0(f.index()) + lioHdr::kEndOffset), 2500 + used);
    f.reopen();
  }
  EXPECT_GT(peak, 1000u);  // deep enough trees: three levels even at order 12
}

std::string propertyName(const ::testing::TestParamInfo<std::tuple<int, bool>>& i) {
  return "Order" + std::to_string(std::get<0>(i.param)) + (std::get<1>(i.param) ? "Shared" : "");
}

INSTANTIATE_TEST_SUITE_P(Exclusive, BtreeProperty, ::testing::Combine(::testing::Range(1, 13), ::testing::Values(false)),
                         propertyName);
INSTANTIATE_TEST_SUITE_P(Shared, BtreeProperty, ::testing::Combine(::testing::Values(1, 7, 12), ::testing::Values(true)),
                         propertyName);

}  // namespace
