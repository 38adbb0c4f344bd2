// A read-only view of a file that only this process may change (it holds the
// file exclusively): reads are copied out of a shared mapping of the file, so
// they cost no system call. The mapping shares the kernel's page cache with
// the process's own positioned writes, so it always shows the file's bytes as
// they are now. It grows with the file: a read past the end it knows looks at
// the file's size once and maps further, and so does the first read after a
// rollback cut a store file shorter. The first few reads are left to the
// caller's system calls, so a handle opened for one lookup maps nothing.
// Inside a transaction of the journal bytes the transaction has written are
// not read through it: they are not in the file yet.
#pragma once

#include <cstddef>
#include <cstdint>

class FileMap {
 public:
  FileMap() = default;
  ~FileMap();
  FileMap(const FileMap&) = delete;
  FileMap& operator=(const FileMap&) = delete;

  // Copies n bytes at offset of the file open as fd into out. False when they
  // do not lie within the file (or it cannot be mapped): the caller then reads
  // them with a system call, which reports what is wrong. fd must be the same
  // for every call on one FileMap.
  bool read(int fd, int64_t offset, void* out, size_t n);
  // The n bytes at offset where they lie in the mapping, or null as read()
  // fails. Valid until the next call on this FileMap.
  const uint8_t* view(int fd, int64_t offset, size_t n);

 private:
  bool cover(int fd, int64_t end);

  int readsLeftUnmapped_ = 16;
  uint64_t truncationsSeen_ = 0;
  const uint8_t* base_ = nullptr;
  size_t length_ = 0;     // bytes mapped (may reach past the end of the file)
  int64_t fileSize_ = 0;  // the file's size when last looked at
};
