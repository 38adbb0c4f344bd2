#include "store/filemap.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "store/journal.h"

namespace {

constexpr int64_t kMinimumMapping = int64_t{1} << 20;

}  // namespace

FileMap::~FileMap() {
  if (base_ != nullptr) ::munmap(const_cast<uint8_t*>(base_), length_);
}

// Makes [0, end) readable: the size is looked at again (it may have grown by
// this process's writes) and the mapping made long enough, with room to grow
// so that a file that keeps growing is mapped again only now and then. Pages
// past the end of the file are mapped but never touched.
bool FileMap::cover(int fd, int64_t end) {
  if (end > fileSize_) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return false;
    fileSize_ = st.st_size;
    if (end > fileSize_) return false;
  }
  if (end <= static_cast<int64_t>(length_)) return true;
  const long page = ::sysconf(_SC_PAGESIZE);
  int64_t want = std::max(kMinimumMapping, fileSize_ + fileSize_ / 2);
  want = (want + page - 1) / page * page;
  if (base_ != nullptr) ::munmap(const_cast<uint8_t*>(base_), length_);
  base_ = nullptr;
  length_ = 0;
  void* fresh = ::mmap(nullptr, static_cast<size_t>(want), PROT_READ, MAP_SHARED, fd, 0);
  if (fresh == MAP_FAILED) return false;
  base_ = static_cast<const uint8_t*>(fresh);
  length_ = static_cast<size_t>(want);
  return true;
}

const uint8_t* FileMap::view(int fd, int64_t offset, size_t n) {
  if (offset < 0 || jnKeeps(fd, offset, n)) return nullptr;
  if (ioTruncations() != truncationsSeen_) {
    truncationsSeen_ = ioTruncations();
    fileSize_ = 0;  // look at the size again before touching the mapping
  }
  if (base_ == nullptr && readsLeftUnmapped_ > 0) {
    --readsLeftUnmapped_;
    return nullptr;
  }
  const int64_t end = offset + static_cast<int64_t>(n);
  if ((end > fileSize_ || end > static_cast<int64_t>(length_)) && !cover(fd, end)) return nullptr;
  return base_ + offset;
}

bool FileMap::read(int fd, int64_t offset, void* out, size_t n) {
  const uint8_t* bytes = view(fd, offset, n);
  if (bytes == nullptr) return false;
  std::memcpy(out, bytes, n);
  return true;
}
