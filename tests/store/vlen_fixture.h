// A scratch directory holding one variable-length pair, with raw access to the
// bytes of its mapper and store.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "store/vlen3.h"
#include "store/vlmu.h"
#include "tests/store/store_test_util.h"

namespace vltest {

// The catalog's geometry: slots 256 .. 5056 in steps of 64, a 1024-byte stash.
inline constexpr int32_t kMin = 200, kMaxRecord = 5004, kGranule = 64, kStash = 1024;
// Creation rounds the slots to 256 .. 5056, which gives (5056 - 256) / 64 + 1 = 76 free-list heads
// of 4 bytes from offset 234, so the map starts at 234 + 304 = 538. The store opens with three
// 16-bit words and then the stash, so the first slot lies at 6 + 1024 = 1030.
inline constexpr int32_t kMapStart = 538, kDataStart = 6 + kStash;

// Mapper header offsets.
enum : size_t {
  // The fields differ in width, so the accessor must match: the first five and kOffMapStart are
  // read as 32-bit values, the others as 16-bit ones.
  kOffEntries = 4, kOffFirstFree = 8, kOffFreeCount = 12, kOffStoreEnd = 16,
  kOffDeleteTotal = 20, kOffState = 24, kOffMin = 30, kOffMax = 32, kOffGranule = 34,
  kOffMapStart = 36, kOffStash = 40, kOffOpen = 48, kOffOwner = 50, kOffLockCount = 52,
};

// Overwrites bytes of a file in place.
inline void patch(const std::string& path, off_t offset, const std::vector<uint8_t>& bytes) {
  // Opened without O_CREAT or O_TRUNC: a missing file fails the test, and bytes outside the patch
  // stay as they are.
  const int f = ::open(path.c_str(), O_RDWR);
  ASSERT_GE(f, 0);
  ASSERT_EQ(pwrite(f, bytes.data(), bytes.size(), offset), static_cast<ssize_t>(bytes.size()));
  ::close(f);
}
// Low byte first, as on disk: 311 becomes 0x37, 0x01.
inline std::vector<uint8_t> le16(int32_t v) { return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)}; }
inline std::vector<uint8_t> le32(int32_t v) {
  const auto u = static_cast<uint32_t>(v);
  return {static_cast<uint8_t>(u), static_cast<uint8_t>(u >> 8), static_cast<uint8_t>(u >> 16),
          static_cast<uint8_t>(u >> 24)};
}

class VlPair : public ::testing::Test {
 protected:
  // The error state is global to the process, so it must not carry over from an earlier test.
  void SetUp() override { storetest::resetErrors(); }
  void TearDown() override {
    if (fd_ != nullptr) vlClose(fd_);
  }

  std::string base() const { return dir_.file("cat"); }
  std::string mapper() const { return base() + ".mp"; }
  std::string store() const { return base() + ".st"; }

  void create() { ASSERT_EQ(vlCreat(base().c_str(), kMin, kMaxRecord, kGranule, kStash), 0); }
  // Overwrites fd_, so a handle that is already open has to be closed first.
  void open(uint16_t mode = 0x4001) {
    fd_ = vlOpen(base().c_str(), mode);
    ASSERT_NE(fd_, nullptr) << storeError.code;
  }
  void reopen(uint16_t mode = 0x4001) {
    ASSERT_EQ(vlClose(fd_), 0);
    fd_ = nullptr;
    open(mode);
  }
  void closePair() {
    ASSERT_EQ(vlClose(fd_), 0);
    fd_ = nullptr;
  }

  // Adds a record of `length` bytes of `fill`; returns its number.
  int32_t add(int32_t length, char fill) {
    const int32_t n = vlAvl(fd_);
    EXPECT_GT(n, 0);
    const std::string bytes(static_cast<size_t>(length), fill);
    EXPECT_EQ(vlWrite(fd_, n, bytes.data(), length), length);
    return n;
  }
  std::string read(int32_t n) {
    // Holds the longest record, 5054 bytes, with room to spare; the length 0 below asks for the
    // whole record. A missing record and an empty one both come back as "".
    std::string out(5056, '\0');
    const int32_t got = vlRead(fd_, n, out.data(), 0);
    EXPECT_GE(got, 0);
    out.resize(got < 0 ? 0 : static_cast<size_t>(got));
    return out;
  }

  std::vector<uint8_t> mapperBytes() const { return storetest::readAll(mapper()); }
  std::vector<uint8_t> storeBytes() const { return storetest::readAll(store()); }
  // Reads the file anew on every call, so it shows what is on disk and not what the handle keeps
  // in memory.
  int32_t mapper32(size_t off) const { return storetest::le32(mapperBytes(), off); }
  int32_t mapper16(size_t off) const { return static_cast<uint16_t>(storetest::le16(mapperBytes(), off)); }
  // Entries are 6 bytes, a 32-bit slot offset and a 16-bit stored length, and numbers start at 1:
  // record 3 is at 538 + 12 = 550.
  int32_t entryOffset(int32_t n) const { return mapper32(kMapStart + 6 * (n - 1)); }
  int32_t entryLength(int32_t n) const { return mapper16(kMapStart + 6 * (n - 1) + 4); }
  // slotSize must be a rounded slot size: 320 gives 234 + 4 * 1 = 238.
  int32_t head(int32_t slotSize) const { return mapper32(234 + 4 * ((slotSize - 256) / 64)); }

  storetest::ScratchDir dir_;
  VlFd* fd_ = nullptr;
};

}  // namespace vltest
