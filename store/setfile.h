// A file of a set opened for reading by the set's check and salvage: its length
// when opened, reads by positioned transfers (ioRead, store/journal.h).
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "store/journal.h"

class SetFile {
 public:
  explicit SetFile(const std::string& path) {
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    if (fd_ >= 0 && ::fstat(fd_, &st) == 0) size_ = st.st_size;
  }
  ~SetFile() {
    if (fd_ >= 0) ::close(fd_);
  }
  SetFile(const SetFile&) = delete;
  SetFile& operator=(const SetFile&) = delete;

  bool open() const { return fd_ >= 0; }
  int fd() const { return fd_; }
  int64_t size() const { return size_; }

  // Reads size bytes at offset; false when they are not all there.
  bool read(int64_t offset, void* buffer, size_t size) const {
    if (fd_ < 0 || offset < 0) return false;
    return ioRead(fd_, buffer, size, offset) == static_cast<ssize_t>(size);
  }

 private:
  int fd_ = -1;
  int64_t size_ = 0;
};

