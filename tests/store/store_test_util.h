// Helpers shared by the store's tests: a fresh scratch directory per test and
// a clean error state.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "store/errors.h"

namespace storetest {

// A fresh directory made with mkdtemp; the test's working directory while it
// lives (the store keeps "proc.id" in the current directory).
class ScratchDir {
 public:
  ScratchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "storetest.XXXXXX").string();
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    // mkdtemp fills in the name in place, which is why it gets a writable buffer with a closing
    // zero. Without the directory the tests would work on files in the caller's own, so the run
    // stops here.
    if (!mkdtemp(buf.data())) std::abort();
    path_ = buf.data();
    old_ = std::filesystem::current_path();
    std::filesystem::current_path(path_);
  }
  ~ScratchDir() {
    std::error_code ec;
    // The directory is left before it is removed. The error codes are ignored because a destructor
    // must not throw.
    std::filesystem::current_path(old_, ec);
    std::filesystem::remove_all(path_, ec);
  }
  // A copy would remove the same directory a second time, while the other object still used it.
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
  std::filesystem::path old_;
};

inline void resetErrors() {
  storeError = StoreError{};
  errClearHistory();
}

// A file that cannot be opened reads as empty, just like one of no bytes.
inline std::vector<uint8_t> readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

inline void writeAll(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The top byte is shifted as unsigned, so a set high bit gives a negative number without signed
// overflow: four bytes of 0xFF read as -1. at() throws when the bytes run past the end.
inline int32_t le32(const std::vector<uint8_t>& b, size_t off) {
  return static_cast<int32_t>(b.at(off) | (b.at(off + 1) << 8) | (b.at(off + 2) << 16) |
                              (static_cast<uint32_t>(b.at(off + 3)) << 24));
}
inline int16_t le16(const std::vector<uint8_t>& b, size_t off) {
  return static_cast<int16_t>(b.at(off) | (b.at(off + 1) << 8));
}
inline void put32(std::vector<uint8_t>& b, size_t off, int32_t v) {
  for (int i = 0; i < 4; ++i) b.at(off + i) = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i));
}
inline void put16(std::vector<uint8_t>& b, size_t off, int16_t v) {
  b.at(off) = static_cast<uint8_t>(v);
  b.at(off + 1) = static_cast<uint8_t>(static_cast<uint16_t>(v) >> 8);
}

// A bound on a test's walk over an index or a file: a store fault that sends the walk
// round in circles fails the test at once, with a message, instead of running into
// the test's time limit. step() is asked before each step.
class WalkBound {
 public:
  WalkBound(size_t limit, std::string what) : limit_(limit), what_(std::move(what)) {}
  bool step() {
    if (++steps_ <= limit_) return true;
    if (steps_ == limit_ + 1) ADD_FAILURE() << what_ << " did not end within " << limit_ << " steps";
    return false;
  }

 private:
  size_t limit_;
  size_t steps_ = 0;
  std::string what_;
};

// True when some history entry carries code.
inline bool historyHas(int16_t code) {
  // Entries with no module are unused and skipped, so asking for code 0 does not match them.
  for (const StoreError& e : errHistory)
    if (e.module && e.code == code) return true;
  return false;
}

}  // namespace storetest
