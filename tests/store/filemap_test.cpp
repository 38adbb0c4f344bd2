// The read-only mapping of a file this process holds: it shows what the
// process's own writes put there, also after the file outgrew the mapping,
// never serves bytes past the end of the file, and inside a journal
// transaction never the bytes the transaction has written.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "store/filemap.h"
#include "store/journal.h"
#include "tests/store/store_test_util.h"

namespace {

class FileMapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fd_ = ::open("mapped.bin", O_RDWR | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd_, 0);
  }
  void TearDown() override { ::close(fd_); }

  void writeAt(int64_t offset, uint8_t value, size_t n) {
    std::vector<uint8_t> bytes(n, value);
    ASSERT_EQ(::pwrite(fd_, bytes.data(), n, offset), static_cast<ssize_t>(n));
  }
  // Reads through the map; -1 when it hands the read back to the caller.
  int firstByte(FileMap& map, int64_t offset, size_t n) {
    std::vector<uint8_t> out(n, 0xEE);
    if (!map.read(fd_, offset, out.data(), n)) return -1;
    for (uint8_t b : out)
      if (b != out[0]) return -2;  // torn: not one value throughout
    return out[0];
  }
  // Lets the map pass its first reads on to the caller, as a new handle's are.
  void warm(FileMap& map) {
    for (int i = 0; i < 64; ++i) firstByte(map, 0, 1);
  }

  storetest::ScratchDir dir_;
  int fd_ = -1;
};

TEST_F(FileMapTest, ShowsEveryWriteOfTheProcessAlsoPastTheFirstMapping) {
  writeAt(0, 1, 4096);
  FileMap map;
  warm(map);
  ASSERT_EQ(firstByte(map, 100, 500), 1);
  writeAt(100, 2, 500);  // changed after it was mapped
  EXPECT_EQ(firstByte(map, 100, 500), 2);
  const int64_t far = int64_t{5} << 20;  // past the first mapping's length
  writeAt(far, 3, 8192);
  EXPECT_EQ(firstByte(map, far, 8192), 3);
  EXPECT_EQ(firstByte(map, 100, 500), 2) << "the earlier bytes after mapping anew";
}

TEST_F(FileMapTest, LeavesReadsPastTheEndToTheCaller) {
  writeAt(0, 7, 1000);
  FileMap map;
  warm(map);
  EXPECT_EQ(firstByte(map, 0, 1000), 7);
  EXPECT_EQ(firstByte(map, 900, 101), -1) << "one byte past the end";
  EXPECT_EQ(firstByte(map, -1, 1), -1);
  writeAt(1000, 8, 1);
  EXPECT_EQ(firstByte(map, 1000, 1), 8) << "the file grew: the byte is there now";
}

TEST_F(FileMapTest, InATransactionLeavesTheBytesItWroteToTheCaller) {
  writeAt(0, 1, 8192);
  FileMap map;
  warm(map);
  Journal* journal = jnOpen("mapped");
  ASSERT_NE(journal, nullptr);
  ASSERT_EQ(jnBegin(journal), 0);
  const std::vector<uint8_t> kept(100, 9);
  ASSERT_EQ(ioWrite(fd_, kept.data(), kept.size(), 1000), 100);
  EXPECT_EQ(firstByte(map, 0, 1000), 1) << "before the kept bytes";
  EXPECT_EQ(firstByte(map, 1100, 500), 1) << "after them";
  EXPECT_EQ(firstByte(map, 1099, 1), -1) << "their last byte";
  EXPECT_EQ(firstByte(map, 900, 101), -1) << "a range reaching into them";
  std::vector<uint8_t> seen(300);
  ASSERT_EQ(ioRead(fd_, seen.data(), seen.size(), 900), 300);
  EXPECT_EQ(seen[99], 1);
  EXPECT_EQ(seen[100], 9);
  EXPECT_EQ(seen[199], 9);
  EXPECT_EQ(seen[200], 1);
  jnAbort();
  EXPECT_EQ(firstByte(map, 1000, 100), 1) << "the transaction is over";
  jnClose(journal, false);
}

}  // namespace
