// An index file in a scratch directory for the B-tree tests, opened exclusively
// as the catalog opens it, and a reader of its pages straight from the file.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "store/btreev33.h"
#include "store/errors.h"
#include "store/flen3.h"
#include "tests/store/store_test_util.h"

namespace btreetest {

using storetest::le16;
using storetest::le32;

struct IndexSpec {
  int16_t keyLength;
  int16_t type;
  int16_t order;
};

inline std::vector<uint8_t> int32Key(int32_t v) {
  std::vector<uint8_t> k(4);
  storetest::put32(k, 0, v);
  return k;
}

inline std::vector<uint8_t> int16Key(int16_t v) {
  std::vector<uint8_t> k(2);
  storetest::put16(k, 0, v);
  return k;
}

// Text key of length bytes, zero-padded.
inline std::vector<uint8_t> textKey(const std::string& s, size_t length) {
  std::vector<uint8_t> k(length, 0);
  std::memcpy(k.data(), s.data(), std::min(s.size(), length));
  return k;
}

// An index file of capacity 10 holding one index per spec.
class BtreeFile {
 public:
  explicit BtreeFile(const std::vector<IndexSpec>& specs, const std::string& name = "test.nx")
      : path_(dir_.file(name)) {
    EXPECT_EQ(lioInit(), 0);
    EXPECT_EQ(lioSetOrder(specs[0].order), specs[0].order);
    EXPECT_EQ(lioCreat(path_.c_str(), specs[0].keyLength, specs[0].type, 0, 10), 0);
    open();
    for (size_t i = 1; i < specs.size(); ++i) {
      EXPECT_EQ(lioSetOrder(specs[i].order), specs[i].order);
      EXPECT_EQ(lioInxCreat(d0_, specs[i].keyLength, specs[i].type), static_cast<int16_t>(i));
    }
  }
  ~BtreeFile() {
    if (d0_ != nullptr) lioClose(d0_);
  }
  BtreeFile(const BtreeFile&) = delete;
  BtreeFile& operator=(const BtreeFile&) = delete;

  LioFd* index(int i = 0) { return d0_ + i; }
  const std::string& path() const { return path_; }

  // The mode of later opens: exclusive (as the catalog opens) or shared.
  void setMode(uint16_t mode) { mode_ = mode; }

  void open() {
    d0_ = lioOpen(path_.c_str(), mode_);
    ASSERT_NE(d0_, nullptr) << errFormat();
  }
  void close() {
    ASSERT_EQ(lioClose(d0_), 0) << errFormat();
    d0_ = nullptr;
  }
  void reopen() {
    close();
    open();
  }

  int32_t header32(int i, int offset) { return lioGet32(index(i)->header + offset); }
  int16_t header16(int i, int offset) { return lioGet16(index(i)->header + offset); }

 private:
  storetest::ScratchDir dir_;
  std::string path_;
  LioFd* d0_ = nullptr;
  uint16_t mode_ = kModeExclusive | kModeReadWrite;
};

// A page decoded from the bytes of the file.
struct DiskPage {
  int count = 0;
  int32_t child0 = 0;
  struct Item {
    std::vector<uint8_t> key;
    int32_t child;
    int32_t record;
  };
  std::vector<Item> items;
};

// Decodes the page whose bytes start at bytes.
inline DiskPage decodePage(const uint8_t* bytes, int keyLength) {
  auto get32 = [](const uint8_t* b) {
    return static_cast<int32_t>(b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<uint32_t>(b[3]) << 24));
  };
  DiskPage p;
  p.count = static_cast<int8_t>(bytes[0]);
  p.child0 = get32(bytes + 1);
  for (int i = 0; i < p.count; ++i) {
    const uint8_t* item = bytes + 5 + static_cast<size_t>(i) * (keyLength + 8);
    p.items.push_back({std::vector<uint8_t>(item, item + keyLength), get32(item + keyLength),
                       get32(item + keyLength + 4)});
  }
  return p;
}

inline DiskPage decodePage(const std::vector<uint8_t>& file, int32_t address, int keyLength) {
  EXPECT_LE(static_cast<size_t>(address) + 5, file.size());
  return decodePage(file.data() + address, keyLength);
}

// Reads a page of index desc through the file layer and decodes it.
inline DiskPage readPageOf(LioFd* desc, int32_t address) {
  int pageSize = lioGet16(desc->header + lioHdr::kPageSize);
  std::vector<uint8_t> buf(pageSize);
  EXPECT_EQ(lioRead(desc, address, buf.data()), pageSize) << errFormat();
  return decodePage(buf.data(), lioGet16(desc->header + lioHdr::kKeyLength));
}

}  // namespace btreetest
