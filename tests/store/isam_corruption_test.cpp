// A catalog set whose files were damaged (one byte at a time, in every file):
// opening, finding, walking and rewriting either work or fail with an error
// recorded; nothing reads or writes out of bounds, crashes or hangs.
#include <gtest/gtest.h>

#include <random>

#include "store/errors.h"
#include "store/isamv3.h"
#include "tests/store/isam_fixture.h"

namespace {

using namespace isamtest;

class IsamDamagedFiles : public StoreDir {};

// Walks index idx forward; -1 on a failure, else the records seen (at most
// limit, so a damaged tree that leads in a circle ends the walk too).
int walk(IsamFd* h, char* b, int16_t idx, int limit) {
  if (bt3Select(h, idx) < 0) return -1;
  int seen = 0;
  for (int16_t r = bt3Start(h, b); r > 0 && seen < limit; r = bt3Next(h, b)) {
    ++seen;
    if (bt3Status(h) == kIsAtEnd) break;
  }
  return seen;
}

TEST_F(IsamDamagedFiles, EveryDamageFailsCleanly) {
  ASSERT_EQ(bt3VlCreate("cddat", kCatalogKeys, 200, 5000, 64), 0) << bt3ErrText();
  {
    IsamFd* h = bt3Open("cddat", 0x4001);
    ASSERT_NE(h, nullptr) << bt3ErrText();
    char* b = bt3GetBuff(h, 0);
    for (uint32_t k = 0; k < 40; ++k) {
      std::vector<char> r = catalogRecord(discKey(k), "Artist " + std::to_string(k % 7),
                                          "Title " + std::to_string(k), 130 + 37 * k);
      std::memcpy(b, r.data(), r.size());
      ASSERT_GT(bt3VlAdd(h, b, static_cast<int16_t>(r.size())), 0) << bt3ErrText();
    }
    bt3FreeBuff(b);
    ASSERT_EQ(bt3Close(h), 0);
  }
  const char* const files[] = {"cddat.mp", "cddat.st", "cddat.nx"};
  std::vector<std::vector<uint8_t>> pristine;
  for (const char* f : files) pristine.push_back(readFile(f));

  std::mt19937 rng(20261222);
  int opened = 0, refused = 0;
  for (int round = 0; round < 600; ++round) {
    size_t which = static_cast<size_t>(round) % std::size(files);
    std::vector<uint8_t> bytes = pristine[which];
    // Half the damage lands in the headers, map and stash, half anywhere.
    size_t span = round % 2 == 0 ? std::min<size_t>(bytes.size(), 1100) : bytes.size();
    size_t at = rng() % span;
    uint8_t value = static_cast<uint8_t>(rng() % 3 == 0 ? 0xFF : rng());
    if (bytes[at] == value) value = static_cast<uint8_t>(value ^ 0x5A);
    bytes[at] = value;
    for (size_t i = 0; i < std::size(files); ++i) writeFile(files[i], i == which ? bytes : pristine[i]);
    SCOPED_TRACE(testing::Message() << files[which] << " byte " << at << " = " << int{value});

    IsamFd* h = bt3Open("cddat", 0x4001);
    if (h == nullptr) {
      EXPECT_NE(storeError.code, 0);
      ++refused;
      continue;
    }
    ++opened;
    char* b = bt3GetBuff(h, 0);
    for (int16_t idx = 0; idx < 3; ++idx) walk(h, b, idx, 200);
    bt3Select(h, 0);
    for (uint32_t k = 0; k < 40; k += 7) {
      std::memset(b, 0, kTracksAt);
      std::string key = discKey(k);
      std::memcpy(b + kKeyAt, key.data(), key.size());
      int16_t length = bt3Find(h, b);
      if (length > 0 && k % 2 == 0) {
        b[kArtistAt] = 'X';
        bt3VlWrite(h, b, length);
      }
    }
    bt3FreeBuff(b);
    bt3Close(h);
  }
  // The sweep reached both kinds of outcome.
  EXPECT_GT(opened, 0);
  EXPECT_GT(refused, 0);
}

}  // namespace
