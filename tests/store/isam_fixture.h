// Helpers for the keyed layer's tests: a fresh working directory per test and
// catalog-shaped records.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "store/errors.h"
#include "store/isamv3.h"
#include "store/lock.h"

namespace isamtest {

// The catalog's key list: disc key, artist, title.
inline constexpr int16_t kCatalogKeys[] = {2, 18, 5, 20, 51, 0x81, 71, 51, 0x81, -1};

// Offsets of a catalog record.
inline constexpr int kKeyAt = 2, kKeyBytes = 18, kArtistAt = 20, kTitleAt = 71, kTextBytes = 51;
inline constexpr int kTracksAt = 122;

// Runs each test in its own fresh directory (the store keeps "proc.id" in the
// current directory).
class StoreDir : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/isam-test-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    dir_ = pattern;
    ASSERT_EQ(::getcwd(oldDir_, sizeof oldDir_), oldDir_);
    ASSERT_EQ(::chdir(dir_.c_str()), 0);
  }
  void TearDown() override {
    EXPECT_EQ(::chdir(oldDir_), 0);
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  static std::vector<uint8_t> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
  }
  static void writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }

  // A catalog set "cddat" in the directory, open exclusively as the catalog
  // opens it, for processes to come: this process may have taken its id from
  // another directory's "proc.id", so the id file here hands the children ids
  // of their own. Null after a failure (recorded by the test).
  IsamFd* openSetForProcesses() {
    int16_t id = getProcId();
    EXPECT_GT(id, 0);
    writeFile(kProcIdFile, {static_cast<uint8_t>((id + 1) & 0xFF), static_cast<uint8_t>((id + 1) >> 8)});
    EXPECT_EQ(bt3VlCreate("cddat", kCatalogKeys, 200, 5000, 64), 0) << bt3ErrText();
    IsamFd* h = bt3Open("cddat", 0x4001);
    EXPECT_NE(h, nullptr) << bt3ErrText();
    return h;
  }

  std::string dir_;
  char oldDir_[4096] = {};
};

inline int16_t le16(const std::vector<uint8_t>& b, size_t at) {
  return static_cast<int16_t>(b.at(at) | (b.at(at + 1) << 8));
}
inline int32_t le32(const std::vector<uint8_t>& b, size_t at) {
  return static_cast<int32_t>(static_cast<uint32_t>(b.at(at)) | (static_cast<uint32_t>(b.at(at + 1)) << 8) |
                              (static_cast<uint32_t>(b.at(at + 2)) << 16) |
                              (static_cast<uint32_t>(b.at(at + 3)) << 24));
}
inline void putLe16(std::vector<uint8_t>& b, size_t at, int16_t v) {
  b.at(at) = static_cast<uint8_t>(v & 0xFF);
  b.at(at + 1) = static_cast<uint8_t>((v >> 8) & 0xFF);
}

// A catalog record: version 100, the disc key, artist, title, track titles.
inline std::vector<char> catalogRecord(const std::string& key, const std::string& artist,
                                       const std::string& title, size_t length) {
  std::vector<char> r(std::max<size_t>(length, kTracksAt), 0);
  r[0] = 100;
  std::memcpy(&r[kKeyAt], key.data(), std::min<size_t>(key.size(), kKeyBytes));
  std::memcpy(&r[kArtistAt], artist.data(), std::min<size_t>(artist.size(), kTextBytes - 1));
  std::memcpy(&r[kTitleAt], title.data(), std::min<size_t>(title.size(), kTextBytes - 1));
  for (size_t i = kTracksAt; i < r.size(); ++i) r[i] = static_cast<char>('a' + i % 26);
  return r;
}

// An 18-byte disc key made from a number (distinct numbers, distinct keys).
inline std::string discKey(uint32_t n) {
  std::string k(kKeyBytes, '\0');
  for (int i = 0; i < 4; ++i) k[static_cast<size_t>(3 - i)] = static_cast<char>((n >> (8 * i)) & 0xFF);
  k[4] = 'D';
  return k;
}

// True when the error history holds an entry with code.
inline bool historyHas(int16_t code) {
  for (const StoreError& e : errHistory) {
    if (e.module != nullptr && e.code == code) return true;
  }
  return false;
}

}  // namespace isamtest
