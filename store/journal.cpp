// The store's file transfers and the rollback journal (layout and commit
// order drawn in journal.h).
#include "store/journal.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <map>
#include <new>
#include <string>
#include <vector>

#include "store/errors.h"
#include "store/lock.h"
#include "store/names.h"

#define FAIL(code) errSet(kModJournal, 0, (code), __LINE__)

namespace {

constexpr uint8_t kMagic[4] = {'S', 'V', 'J', 'N'};
constexpr uint32_t kFormat = 1;
constexpr size_t kHeadBytes = 16;
constexpr size_t kEntryHeadBytes = 14;
constexpr uint8_t kKindBytes = 1, kKindLength = 2;
// The set's files by their number in journal entries.
constexpr const char* kExtensions[] = {".nx", ".nx$", ".mp", ".st", ".dt"};
constexpr int kRoles = static_cast<int>(std::size(kExtensions));
// The files that carry a header lock (the store file goes with the mapper).
constexpr int kLockedRoles[] = {2, 0, 1, 4};

JnDurability durability = kJnDurable;
IoWriteHook writeHook = nullptr;
int64_t fileLimit = INT32_MAX;
void* writeHookContext = nullptr;

// The system's id of this process, asked once; a fork() child asks again.
pid_t ownPid = 0;
void forgetPidInChild() { ownPid = 0; }
pid_t processId() {
  static const bool forgetsInChild = pthread_atfork(nullptr, nullptr, forgetPidInChild) == 0;
  if (ownPid == 0 || !forgetsInChild) ownPid = ::getpid();
  return ownPid;
}

// ---------------------------------------------------------------------------
// Little-endian fields and the checksum.

void put32(std::vector<uint8_t>& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void put64(std::vector<uint8_t>& b, int64_t value) {
  auto v = static_cast<uint64_t>(value);
  for (int i = 0; i < 8; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
uint32_t get32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
int64_t get64(const uint8_t* p) {
  uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = (v << 8) | p[i];
  return static_cast<int64_t>(v);
}
uint32_t checksum(const uint8_t* p, size_t n) {
  uint32_t h = 2166136261u;
  for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 16777619u;
  return h;
}

// ---------------------------------------------------------------------------
// System calls, each write point asking the hook first.

int hookSays(const IoCall& call) { return writeHook != nullptr ? writeHook(writeHookContext, call) : 0; }

// Moves size bytes at offset with pread or pwrite, again after a signal or a short
// transfer; the count moved (less at the file's end or on an error).
template <typename Byte, typename Transfer>
ssize_t transferFully(Transfer transfer, int fd, Byte* bytes, size_t size, int64_t offset) {
  size_t done = 0;
  while (done < size) {
    ssize_t n = transfer(fd, bytes + done, size - done, static_cast<off_t>(offset + static_cast<int64_t>(done)));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  return static_cast<ssize_t>(done);
}

ssize_t readFully(int fd, void* buffer, size_t size, int64_t offset) {
  return transferFully(::pread, fd, static_cast<uint8_t*>(buffer), size, offset);
}

ssize_t writeFully(int fd, const void* buffer, size_t size, int64_t offset) {
  if (int e = hookSays(IoCall{IoCall::kWrite, fd, offset, buffer, size})) {
    errno = e;
    return 0;
  }
  return transferFully(::pwrite, fd, static_cast<const uint8_t*>(buffer), size, offset);
}

uint64_t truncations = 0;  // cuts of the set's files (not of the journal's own)

bool cut(int fd, int64_t length) {
  if (int e = hookSays(IoCall{IoCall::kCut, fd, length})) {
    errno = e;
    return false;
  }
  int r;
  do {
    r = ::ftruncate(fd, static_cast<off_t>(length));
  } while (r < 0 && errno == EINTR);
  return r == 0;
}

// A cut of one of the set's files, counted for ioTruncations().
bool cutSetFile(int fd, int64_t length) {
  ++truncations;
  return cut(fd, length);
}

// Whether the commit under way syncs (kJnDurable and a commit that asks).
bool syncing = true;

bool sync(int fd) {
  if (durability != kJnDurable || !syncing) return true;
  if (int e = hookSays(IoCall{IoCall::kSync, fd})) {
    errno = e;
    return false;
  }
  return ::fdatasync(fd) == 0;
}

void syncDirectoryOf(const std::string& path) {
  if (durability != kJnDurable) return;
  size_t slash = path.find_last_of('/');
  std::string dir = slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
  IoCall call{IoCall::kSyncDirectory};
  call.path = dir.c_str();
  hookSays(call);  // told only: a failed sync of the directory is not reported
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// ---------------------------------------------------------------------------
// Writes kept in memory for one file.

using Extents = std::map<int64_t, std::vector<uint8_t>>;

struct FileChanges {
  dev_t dev = 0;
  ino_t ino = 0;
  int fd = -1;           // a descriptor of the file to write with
  int64_t length = 0;    // the file's length when the transaction first wrote it
  Extents extents;       // kept writes, neither overlapping nor touching
  int role = -1;         // its number in journal entries, -1 when not a set file
  // The original bytes of every extent, read at commit, for the rollback.
  std::vector<std::pair<int64_t, std::vector<uint8_t>>> originals;

  int64_t end() const {
    if (extents.empty()) return length;
    auto last = std::prev(extents.end());
    return std::max(length, last->first + static_cast<int64_t>(last->second.size()));
  }
};

void keep(Extents& extents, int64_t start, const uint8_t* bytes, size_t size) {
  const int64_t end = start + static_cast<int64_t>(size);
  auto it = extents.upper_bound(start);
  if (it != extents.begin()) {
    auto before = std::prev(it);
    int64_t beforeEnd = before->first + static_cast<int64_t>(before->second.size());
    if (beforeEnd >= end) {  // inside one extent: the usual header rewrite
      std::memcpy(before->second.data() + (start - before->first), bytes, size);
      return;
    }
    if (beforeEnd >= start) it = before;
  }
  int64_t mergedStart = start, mergedEnd = end;
  auto last = it;
  for (; last != extents.end() && last->first <= end; ++last) {
    mergedStart = std::min(mergedStart, last->first);
    mergedEnd = std::max(mergedEnd, last->first + static_cast<int64_t>(last->second.size()));
  }
  std::vector<uint8_t> merged(static_cast<size_t>(mergedEnd - mergedStart));
  for (auto e = it; e != last; ++e)
    std::memcpy(merged.data() + (e->first - mergedStart), e->second.data(), e->second.size());
  std::memcpy(merged.data() + (start - mergedStart), bytes, size);
  extents.erase(it, last);
  extents.emplace(mergedStart, std::move(merged));
}

// ---------------------------------------------------------------------------
// The transaction.

// A descriptor met in the transaction and the file it is open on. No
// descriptor of the store is closed before the transaction ends (ioClose), so
// its file stays the same until then.
struct DescriptorFile {
  int fd;
  dev_t dev;
  ino_t ino;
};

// Where the process's one transaction stands. A journal whose rollback
// failed is hot besides (Journal::hot): the next jnBegin on it undoes first.
enum class TxnState {
  idle,          // no transaction: reads and writes go straight to the files
  keeping,       // after jnBegin: writes are kept in memory, the files untouched
  journaling,    // jnCommit writes the journal: a failure only empties it again
  writingFiles,  // jnCommit writes the files: a failure rolls them back
};

struct Transaction {
  TxnState state = TxnState::idle;
  bool journaled = false;  // the commit under way wrote the journal's file
  Journal* journal = nullptr;
  std::vector<FileChanges> files;
  std::vector<DescriptorFile> descriptors;
  std::vector<int> closeAtEnd;
  std::vector<int> releaseAtEnd;  // header locks given back once it ends
};
Transaction txn;

bool transactionActive() { return txn.state != TxnState::idle; }

FileChanges* changesOf(int fd, bool create) {
  auto known = std::find_if(txn.descriptors.begin(), txn.descriptors.end(),
                            [fd](const DescriptorFile& d) { return d.fd == fd; });
  struct stat st {};
  bool looked = false;
  DescriptorFile file{fd, 0, 0};
  if (known != txn.descriptors.end()) {
    file = *known;
  } else {
    if (::fstat(fd, &st) != 0) return nullptr;
    looked = true;
    file = DescriptorFile{fd, st.st_dev, st.st_ino};
    try {
      txn.descriptors.push_back(file);
    } catch (const std::bad_alloc&) {
      // not remembered: looked up again next time
    }
  }
  for (FileChanges& f : txn.files)
    if (f.dev == file.dev && f.ino == file.ino) return &f;
  if (!create) return nullptr;
  // The file's first change: its length now is the one to restore.
  if (!looked && ::fstat(fd, &st) != 0) return nullptr;
  FileChanges f;
  f.dev = st.st_dev;
  f.ino = st.st_ino;
  f.fd = fd;
  f.length = st.st_size;
  txn.files.push_back(std::move(f));
  return &txn.files.back();
}

// Ends the transaction: gives back the header locks and closes the descriptors
// it kept. False when a close failed (a file system that could not write back
// what it held): the descriptor is gone all the same.
bool endTransaction() {
  for (int fd : txn.releaseAtEnd)
    if (std::find(txn.closeAtEnd.begin(), txn.closeAtEnd.end(), fd) == txn.closeAtEnd.end()) hdrUnlock(fd);
  bool closed = true;
  for (int fd : txn.closeAtEnd)
    if (::close(fd) != 0 && errno != EINTR) closed = false;
  txn = Transaction{};
  return closed;
}

}  // namespace

struct Journal {
  std::string base;
  std::string path;  // base + ".jn"
  int fd = -1;
  // The set's files met so far, by device and inode, with their numbers.
  struct Known {
    dev_t dev;
    ino_t ino;
    int role;
  };
  std::vector<Known> known;
  // A rollback that failed: the changes to undo, with descriptors of their
  // own (which keep the set's locks until the undo succeeds).
  bool hot = false;
  std::vector<FileChanges> undo;
};

namespace {

// The journal's file, made when first needed; one removed from the disk since
// (a repair, an unlink of the set) is made anew.
int16_t journalFile(Journal* j) {
  struct stat held {};
  if (j->fd >= 0 && ::fstat(j->fd, &held) == 0 && held.st_nlink > 0) return 0;
  if (j->fd >= 0) ::close(j->fd);
  // The open itself tells whether the journal is there already.
  j->fd = ::open(j->path.c_str(), O_RDWR | O_CLOEXEC);
  if (j->fd >= 0) return 0;
  if (errno != ENOENT) return FAIL(kErrOpen);
  j->fd = ::open(j->path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (j->fd < 0) return FAIL(kErrCreat);
  syncDirectoryOf(j->path);
  return 0;
}

// The set file of a file (its number in entries), -1 when none. A handle's
// files keep their inodes while it is open; one made since (an added index
// file) is looked up on disk.
int roleOf(Journal* j, dev_t dev, ino_t ino) {
  for (const Journal::Known& k : j->known)
    if (k.dev == dev && k.ino == ino) return k.role;
  for (int r = 0; r < kRoles; ++r) {
    struct stat st {};
    if (::stat(setFileName(j->base, kExtensions[r]).c_str(), &st) == 0 && st.st_dev == dev && st.st_ino == ino) {
      j->known.push_back(Journal::Known{dev, ino, r});
      return r;
    }
  }
  return -1;
}

}  // namespace

void jnKnowFile(Journal* j, int fd, const char* extension) {
  struct stat st {};
  if (j == nullptr || ::fstat(fd, &st) != 0) return;
  for (int r = 0; r < kRoles; ++r) {
    if (std::strcmp(kExtensions[r], extension) != 0) continue;
    try {
      j->known.push_back(Journal::Known{st.st_dev, st.st_ino, r});
    } catch (const std::bad_alloc&) {
      // found on disk at the commit instead
    }
  }
}

namespace {

void addEntry(std::vector<uint8_t>& image, int role, uint8_t kind, int64_t offset, const std::vector<uint8_t>* bytes) {
  size_t at = image.size();
  image.push_back(static_cast<uint8_t>(role));
  image.push_back(kind);
  put64(image, offset);
  put32(image, bytes != nullptr ? static_cast<uint32_t>(bytes->size()) : 0);
  if (bytes != nullptr) image.insert(image.end(), bytes->begin(), bytes->end());
  put32(image, checksum(image.data() + at, image.size() - at));
}

// Writes back the original bytes and lengths. True when all of it worked.
bool undoChanges(const std::vector<FileChanges>& files) {
  bool ok = true;
  for (const FileChanges& f : files) {
    for (const auto& [offset, bytes] : f.originals)
      if (writeFully(f.fd, bytes.data(), bytes.size(), offset) != static_cast<ssize_t>(bytes.size())) ok = false;
    if (f.end() > f.length && !cutSetFile(f.fd, f.length)) ok = false;
  }
  for (const FileChanges& f : files)
    if (ok && !sync(f.fd)) ok = false;
  return ok;
}

// After a failure inside the commit: puts the files back and empties the
// journal; when that fails too, the journal stays hot (see Journal::undo).
void rollBack(Journal* j) {
  assert(txn.state == TxnState::writingFiles);
  if (undoChanges(txn.files) && (!txn.journaled || cut(j->fd, 0))) return;
  j->hot = true;
  j->undo = txn.files;
  for (FileChanges& f : j->undo) f.fd = ::dup(f.fd);
}

// One write of a commit: a stretch of a kept extent.
struct Write {
  int fd;
  int64_t offset;
  const uint8_t* bytes;
  size_t size;
};

// A stretch [from, to) of a kept extent.
struct Stretch {
  size_t from;
  size_t to;
};

// Unchanged bytes between two changed ones that are still written with them:
// one write costs more than the bytes (a header block changes at a few places
// up to 2 500 bytes apart).
constexpr size_t kJoinGap = 2048;

// The stretches of kept that differ from original (the file's bytes under its
// first original.size() bytes), joined across short unchanged gaps; whatever
// lies past original is one stretch (the file grows there).
std::vector<Stretch> changedStretches(const std::vector<uint8_t>& kept, const std::vector<uint8_t>& original) {
  std::vector<Stretch> out;
  const size_t n = original.size();
  // The first and the last changed byte, found a block at a time: between
  // them lies one stretch unless the gaps between changes are long.
  constexpr size_t kBlock = 32;
  size_t first = 0, last = n;
  while (first + kBlock <= n && std::memcmp(kept.data() + first, original.data() + first, kBlock) == 0) first += kBlock;
  while (first < n && kept[first] == original[first]) ++first;
  while (last >= first + kBlock &&
         std::memcmp(kept.data() + last - kBlock, original.data() + last - kBlock, kBlock) == 0)
    last -= kBlock;
  while (last > first && kept[last - 1] == original[last - 1]) --last;
  if (last - first <= kJoinGap) {
    if (first < last) out.push_back(Stretch{first, last});
    first = last;  // nothing left to look at
  }
  for (size_t i = first; i < last; ++i) {
    if (kept[i] == original[i]) continue;
    if (!out.empty() && i - out.back().to <= kJoinGap) {
      out.back().to = i + 1;
    } else {
      out.push_back(Stretch{i, i + 1});
    }
  }
  if (kept.size() > n) {
    if (!out.empty() && n - out.back().to <= kJoinGap) {
      out.back().to = kept.size();
    } else {
      out.push_back(Stretch{n, kept.size()});
    }
  }
  return out;
}

// Ends a commit that failed with code: the files are rolled back when it had
// begun to write them, else only the journal is emptied again.
int16_t failCommit(Journal* j, int16_t code) {
  if (txn.state == TxnState::writingFiles)
    rollBack(j);
  else if (txn.journaled && j->fd >= 0)
    cut(j->fd, 0);
  endTransaction();
  return FAIL(code);
}

}  // namespace

JnDurability jnSetDurability(JnDurability mode) {
  JnDurability old = durability;
  durability = mode;
  return old;
}

Journal* jnOpen(const char* base) {
  auto* j = new (std::nothrow) Journal;
  if (j == nullptr) return nullptr;
  try {
    j->base = base;
    j->path = j->base + ".jn";
  } catch (const std::bad_alloc&) {
    delete j;
    return nullptr;
  }
  return j;
}

void jnClose(Journal* j, bool removeFile) {
  if (j == nullptr) return;
  for (FileChanges& f : j->undo)
    if (f.fd >= 0) ::close(f.fd);
  if (j->fd >= 0) {
    struct stat st {};
    if (removeFile && !j->hot && ::fstat(j->fd, &st) == 0 && st.st_size == 0) ::unlink(j->path.c_str());
    ::close(j->fd);
  }
  delete j;
}

int16_t jnBegin(Journal* j) {
  if (transactionActive()) return FAIL(kErrInternal);
  syncing = true;
  if (j->hot) {
    if (!undoChanges(j->undo) || journalFile(j) < 0 || !cut(j->fd, 0)) return FAIL(kErrWrite);
    for (FileChanges& f : j->undo) ::close(f.fd);
    j->undo.clear();
    j->hot = false;
  }
  txn = Transaction{};
  txn.state = TxnState::keeping;
  txn.journal = j;
  return 0;
}

bool jnActive() { return transactionActive(); }

void jnAbort() { endTransaction(); }

int16_t jnCommit(bool syncFiles) {
  if (txn.state != TxnState::keeping) {
    endTransaction();
    return FAIL(kErrInternal);
  }
  Journal* j = txn.journal;
  syncing = syncFiles;
  bool changed = false;
  for (const FileChanges& f : txn.files) changed = changed || !f.extents.empty();
  if (!changed) return endTransaction() ? 0 : FAIL(kErrClose);
  // A commit that changes only who holds the set (syncFiles false) needs no
  // journal on disk: cut short by a kill it leaves claims of a process that
  // is gone, which the next open clears; a failed write is undone from memory.
  txn.journaled = syncFiles;
  // The journal: what the files hold now where they are about to change.
  // Only the stretches of a kept write that differ from the file's bytes are
  // written (and journaled): a header block written back whole usually
  // changes in a few fields, often in none.
  std::vector<uint8_t> image(std::begin(kMagic), std::end(kMagic));
  std::vector<Write> writes;
  uint32_t entries = 0;
  try {
    put32(image, kFormat);
    put32(image, static_cast<uint32_t>(processId()));
    put32(image, 0);
    for (FileChanges& f : txn.files) {
      if (f.extents.empty()) continue;
      f.role = txn.journaled ? roleOf(j, f.dev, f.ino) : -1;
      for (const auto& [offset, bytes] : f.extents) {
        const size_t n = offset >= f.length ? 0
                         : static_cast<size_t>(std::min<int64_t>(f.length - offset, static_cast<int64_t>(bytes.size())));
        std::vector<uint8_t> original(n);
        if (n > 0 && readFully(f.fd, original.data(), n, offset) != static_cast<ssize_t>(n))
          return failCommit(j, kErrRead);
        for (const Stretch& d : changedStretches(bytes, original)) {
          writes.push_back(Write{f.fd, offset + static_cast<int64_t>(d.from), bytes.data() + d.from, d.to - d.from});
          if (d.from >= n) continue;  // past the file's end: its length entry restores it
          std::vector<uint8_t> before(original.begin() + static_cast<std::ptrdiff_t>(d.from),
                                      original.begin() + static_cast<std::ptrdiff_t>(std::min(d.to, n)));
          const int64_t at = offset + static_cast<int64_t>(d.from);
          if (f.role >= 0) {
            addEntry(image, f.role, kKindBytes, at, &before);
            ++entries;
          }
          f.originals.emplace_back(at, std::move(before));
        }
      }
      if (f.role >= 0 && f.end() > f.length) {
        addEntry(image, f.role, kKindLength, f.length, nullptr);
        ++entries;
      }
    }
  } catch (const std::bad_alloc&) {
    return failCommit(j, kErrNoMemory);
  }
  if (writes.empty())  // every kept byte is what the files hold already
    return endTransaction() ? 0 : FAIL(kErrClose);
  for (int i = 0; i < 4; ++i) image[12 + i] = static_cast<uint8_t>(entries >> (8 * i));

  txn.state = TxnState::journaling;
  if (txn.journaled && journalFile(j) < 0) {
    endTransaction();
    return FAIL(0);
  }
  if (txn.journaled && writeFully(j->fd, image.data(), image.size(), 0) != static_cast<ssize_t>(image.size()))
    return failCommit(j, kErrWrite);
  if (txn.journaled && !sync(j->fd)) return failCommit(j, kErrLioFsync);
  txn.state = TxnState::writingFiles;
  for (const Write& w : writes)
    if (writeFully(w.fd, w.bytes, w.size, w.offset) != static_cast<ssize_t>(w.size))
      return failCommit(j, kErrWrite);
  for (const FileChanges& f : txn.files) {
    const bool written = std::any_of(writes.begin(), writes.end(), [&f](const Write& w) { return w.fd == f.fd; });
    if (written && !sync(f.fd)) return failCommit(j, kErrLioFsync);
  }
  if (txn.journaled && !cut(j->fd, 0)) return failCommit(j, kErrWrite);
  return endTransaction() ? 0 : FAIL(kErrClose);
}

// ---------------------------------------------------------------------------
// Header locks inside a transaction: one given back stays held until the
// transaction's end, so no other process reads the header before the commit
// wrote it.

namespace {

// True when fd's lock is queued for the end; false outside a transaction or
// without the memory to queue it.
bool queueReleaseAtEnd(int fd) {
  if (!transactionActive()) return false;
  try {
    if (std::find(txn.releaseAtEnd.begin(), txn.releaseAtEnd.end(), fd) == txn.releaseAtEnd.end())
      txn.releaseAtEnd.push_back(fd);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

void dropQueuedRelease(int fd) {
  txn.releaseAtEnd.erase(std::remove(txn.releaseAtEnd.begin(), txn.releaseAtEnd.end(), fd), txn.releaseAtEnd.end());
}

}  // namespace

int16_t jnTakeHeaderLock(int fd) {
  if (hdrLockWait(fd) != 0) return -1;
  dropQueuedRelease(fd);
  return 0;
}

int16_t jnGiveBackHeaderLock(int fd) {
  if (queueReleaseAtEnd(fd)) return 0;
  return hdrUnlock(fd);
}

// ---------------------------------------------------------------------------
// Transfers.

bool jnKeeps(int fd, int64_t offset, size_t size) {
  if (!transactionActive()) return false;
  const FileChanges* f = txn.files.empty() ? nullptr : changesOf(fd, false);
  if (f == nullptr) return false;
  const int64_t stop = offset + static_cast<int64_t>(size);
  if (stop > f->length) return true;
  auto it = f->extents.upper_bound(offset);
  if (it != f->extents.begin() && std::prev(it)->first + static_cast<int64_t>(std::prev(it)->second.size()) > offset)
    return true;
  return it != f->extents.end() && it->first < stop;
}

ssize_t ioRead(int fd, void* buffer, size_t size, int64_t offset) {
  FileChanges* f = transactionActive() && !txn.files.empty() ? changesOf(fd, false) : nullptr;
  if (f == nullptr) return readFully(fd, buffer, size, offset);
  auto* out = static_cast<uint8_t*>(buffer);
  const int64_t end = f->end();
  if (offset >= end) return 0;
  const auto avail = static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(size), end - offset));
  size_t fromFile = offset < f->length ? static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(avail), f->length - offset)) : 0;
  if (fromFile > 0) {
    ssize_t got = readFully(fd, out, fromFile, offset);
    if (got != static_cast<ssize_t>(fromFile)) return got;
  }
  std::memset(out + fromFile, 0, avail - fromFile);
  auto it = f->extents.upper_bound(offset);
  if (it != f->extents.begin()) --it;
  const int64_t stop = offset + static_cast<int64_t>(avail);
  for (; it != f->extents.end() && it->first < stop; ++it) {
    int64_t from = std::max(offset, it->first);
    int64_t to = std::min(stop, it->first + static_cast<int64_t>(it->second.size()));
    if (from < to) std::memcpy(out + (from - offset), it->second.data() + (from - it->first), static_cast<size_t>(to - from));
  }
  return static_cast<ssize_t>(avail);
}

ssize_t ioWrite(int fd, const void* buffer, size_t size, int64_t offset) {
  if (!transactionActive()) return writeFully(fd, buffer, size, offset);
  if (size == 0) return 0;
  try {
    FileChanges* f = changesOf(fd, true);
    if (f == nullptr) return 0;
    keep(f->extents, offset, static_cast<const uint8_t*>(buffer), size);
  } catch (const std::bad_alloc&) {
    errno = ENOMEM;
    return 0;
  }
  return static_cast<ssize_t>(size);
}

int ioClose(int fd) {
  if (!transactionActive()) return ::close(fd);
  try {
    txn.closeAtEnd.push_back(fd);
  } catch (const std::bad_alloc&) {
    return -1;
  }
  return 0;
}

bool ioPlaceFile(const char* from, const char* to) {
  if (durability == kJnDurable) {
    const int fd = ::open(from, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const int hooked = hookSays(IoCall{IoCall::kSync, fd});
    const bool synced = hooked == 0 && ::fdatasync(fd) == 0;
    const int e = hooked != 0 ? hooked : errno;
    ::close(fd);
    if (!synced) {
      errno = e;
      return false;
    }
  }
  IoCall move{IoCall::kRename};
  move.path = from;
  move.to = to;
  if (int e = hookSays(move)) {
    errno = e;
    return false;
  }
  if (::rename(from, to) != 0) return false;
  syncDirectoryOf(to);
  return true;
}

int64_t ioSetFileLimit(int64_t bytes) {
  const int64_t old = fileLimit;
  fileLimit = bytes;
  return old;
}

int64_t ioFileLimit() { return fileLimit; }

void ioSetWriteHook(IoWriteHook hook, void* context) {
  writeHook = hook;
  writeHookContext = context;
}

// ---------------------------------------------------------------------------
// Recovery.

int16_t jnRecover(const char* base) {
  const std::string b(base);
  const std::string path = b + ".jn";
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || st.st_size == 0) return 0;
  syncing = true;

  int fds[kRoles];
  std::fill(std::begin(fds), std::end(fds), -1);
  int journal = -1;
  const auto done = [&](int16_t result) {
    for (int fd : fds)
      if (fd >= 0) ::close(fd);
    if (journal >= 0) ::close(journal);
    return result;
  };
  for (int r = 0; r < kRoles; ++r) fds[r] = ::open(setFileName(b, kExtensions[r]).c_str(), O_RDWR | O_CLOEXEC);
  // Under every header lock of the set no operation of a live process is
  // under way: what the journal holds was left by one that is gone.
  for (int r : kLockedRoles)
    if (fds[r] >= 0 && hdrLockWait(fds[r]) != 0) return done(0);
  journal = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  if (journal < 0 || ::fstat(journal, &st) != 0) return done(0);
  std::vector<uint8_t> image;
  try {
    image.resize(static_cast<size_t>(st.st_size));
  } catch (const std::bad_alloc&) {
    return done(FAIL(kErrNoMemory));
  }
  if (readFully(journal, image.data(), image.size(), 0) != static_cast<ssize_t>(image.size()))
    return done(FAIL(kErrRead));
  if (image.size() < kHeadBytes || std::memcmp(image.data(), kMagic, sizeof kMagic) != 0 ||
      get32(image.data() + 4) != kFormat)
    return done(0);  // not a journal of this store: left as it is

  const uint32_t entries = get32(image.data() + 12);
  bool touched[kRoles] = {};
  bool ok = true;
  size_t at = kHeadBytes;
  for (uint32_t i = 0; i < entries && ok; ++i) {
    if (image.size() - at < kEntryHeadBytes + 4) break;
    const uint8_t* e = image.data() + at;
    const uint32_t n = get32(e + 10);
    if (n > image.size() - at - kEntryHeadBytes - 4) break;
    if (get32(e + kEntryHeadBytes + n) != checksum(e, kEntryHeadBytes + n)) break;
    at += kEntryHeadBytes + n + 4;
    const int role = e[0];
    const int64_t offset = get64(e + 2);
    if (role >= kRoles || fds[role] < 0 || offset < 0) continue;
    touched[role] = true;
    if (e[1] == kKindBytes)
      ok = writeFully(fds[role], e + kEntryHeadBytes, n, offset) == static_cast<ssize_t>(n);
    else if (e[1] == kKindLength)
      ok = cutSetFile(fds[role], offset);
  }
  for (int r = 0; r < kRoles && ok; ++r)
    if (touched[r]) ok = sync(fds[r]);
  if (!ok || !cut(journal, 0)) return done(FAIL(kErrWrite));
  return done(0);
}

uint64_t ioTruncations() { return truncations; }
