// Repairing a vFile set: copy, rebuild beside, rename over. The marker file
// base + ".rp" holds one line, the copy's base name, while the renames run.
#include "store/setrepair.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "store/errors.h"
#include "store/isamv3.h"
#include "store/names.h"

namespace {

// Every file a set may have: its three files, added indexes and the journal.
const char* const kSetFiles[] = {".nx", ".mp", ".st", ".nx$", ".jn"};

bool exists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

std::string directoryOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string(".") : (slash == 0 ? std::string("/") : path.substr(0, slash));
}

bool syncDirectory(const std::string& path) {
  const int fd = ::open(directoryOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

bool writeAll(int fd, const char* p, size_t n) {
  while (n > 0) {
    const ssize_t w = ::write(fd, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    p += w;
    n -= static_cast<size_t>(w);
  }
  return true;
}

// Copies from to a new file to (which must not exist), synced. "" or why not.
std::string copyFile(const std::string& from, const std::string& to) {
  const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return "cannot read " + from + ": " + std::strerror(errno);
  struct stat st {};
  ::fstat(in, &st);
  const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, st.st_mode & 0777);
  if (out < 0) {
    const std::string why = "cannot create " + to + ": " + std::strerror(errno);
    ::close(in);
    return why;
  }
  std::vector<char> buffer(1 << 16);
  std::string why;
  for (;;) {
    const ssize_t n = ::read(in, buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      why = "cannot read " + from + ": " + std::strerror(errno);
      break;
    }
    if (n == 0) break;
    if (!writeAll(out, buffer.data(), static_cast<size_t>(n))) {
      why = "cannot write " + to + ": " + std::strerror(errno);
      break;
    }
  }
  if (why.empty() && ::fsync(out) != 0) why = "cannot write " + to + ": " + std::strerror(errno);
  ::close(out);
  ::close(in);
  return why;
}

// A base name for the copy that no file uses yet.
std::string freshCopyBase(const std::string& base) {
  char stamp[32];
  const std::time_t now = std::time(nullptr);
  std::tm local {};
  localtime_r(&now, &local);
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  for (int n = 1;; ++n) {
    std::string candidate = base + "-damaged-" + stamp + (n > 1 ? "-" + std::to_string(n) : "");
    bool taken = false;
    for (const char* ext : kSetFiles) taken = taken || exists(candidate + ext);
    if (!taken) return candidate;
  }
}

// Copies the set's files that exist to copyBase; an empty journal (a committed
// one) holds nothing to keep. "" or why not (the partial copy is removed).
std::string copySet(const std::string& base, const std::string& copyBase) {
  for (const char* ext : kSetFiles) {
    const std::string from = setFileName(base, ext);
    struct stat st {};
    if (::stat(from.c_str(), &st) != 0) continue;
    if (std::strcmp(ext, ".jn") == 0 && st.st_size == 0) continue;
    const std::string why = copyFile(from, copyBase + ext);
    if (!why.empty()) {
      for (const char* e : kSetFiles) ::unlink((copyBase + e).c_str());
      return why;
    }
  }
  return syncDirectory(base) ? "" : "cannot sync the directory of " + base;
}

std::string readMarker(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return "";
  char line[4096] = {};
  const size_t n = std::fread(line, 1, sizeof line - 1, f);
  std::fclose(f);
  std::string s(line, n);
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
  return s;
}

bool writeMarker(const std::string& path, const std::string& copyBase) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  const std::string line = copyBase + "\n";
  const bool ok = writeAll(fd, line.data(), line.size()) && ::fsync(fd) == 0;
  ::close(fd);
  return ok && syncDirectory(path);
}

void unlinkSet(const std::string& base) {
  for (const char* ext : kSetFiles) ::unlink((base + ext).c_str());
}

// Builds the set tmp from the kept records of source. Returns "" or the store's
// message; records the store refuses as duplicates or as too long are dropped.
std::string rebuild(const std::string& source, const std::string& tmp, const SetRepairOptions& options,
                    std::vector<SetRecord> records, SetRepair& result) {
  unlinkSet(tmp);
  if (bt3VlCreate(tmp.c_str(), options.keys, options.minLength, options.maxLength, options.granule) != 0)
    return bt3ErrText();
  IsamFd* h = bt3Open(tmp.c_str(), kIsExclusive | kIsReadWrite);
  if (h == nullptr) return bt3ErrText();
  // Holds any record a set can keep (16-bit lengths), whatever this one admits.
  char* buffer = bt3GetBuff(h, INT16_MAX);
  if (buffer == nullptr) {
    bt3Close(h);
    return "out of memory";
  }
  std::stable_sort(records.begin(), records.end(),
                   [](const SetRecord& a, const SetRecord& b) { return a.serial < b.serial; });
  std::string error;
  std::vector<uint8_t> bytes;
  for (const SetRecord& r : records) {
    if (!readSetRecord(source, r, bytes)) {
      result.dropped.push_back({r.number, "its bytes can no longer be read", r.offset - 6});
      continue;
    }
    // The rebuilt set admits what the store admits (maxLength and its granule's
    // rounding), so every record it took before is kept; a longer one is refused
    // by the add before anything changes.
    if (bytes.size() > static_cast<size_t>(INT16_MAX)) {
      result.dropped.push_back({r.number, "it is longer than the set admits", r.offset - 6});
      continue;
    }
    std::memcpy(buffer, bytes.data(), bytes.size());
    const int16_t added = bt3VlAdd(h, buffer, static_cast<int16_t>(bytes.size()));
    if (added == 0) {
      result.dropped.push_back({r.number, "an earlier record has the same unique key", r.offset - 6});
    } else if (added < 0 && storeError.code == kErrVlTooLong) {
      result.dropped.push_back({r.number, "it is longer than the set admits", r.offset - 6});
    } else if (added < 0) {
      error = bt3ErrText();
      break;
    } else {
      ++result.kept;
      if (r.salvaged()) ++result.recovered;
    }
  }
  bt3FreeBuff(buffer);
  if (bt3Close(h) != 0 && error.empty()) error = bt3ErrText();
  return error;
}

}  // namespace

SetRepair repairVlSet(const std::string& base, const SetRepairOptions& options) {
  SetRepair result;
  const std::string marker = base + ".rp";
  std::string source = base;
  const std::string earlierCopy = readMarker(marker);
  if (!earlierCopy.empty() && exists(earlierCopy + ".st")) {
    // An earlier repair stopped during its renames: its copy holds the damaged set.
    source = earlierCopy;
    result.copyBase = earlierCopy;
  }
  // An operation cut short leaves a journal: an open rolls it back first, so that the
  // records are those before the operation.
  struct stat journal {};
  if (source == base && ::stat((base + ".jn").c_str(), &journal) == 0 && journal.st_size > 0) {
    if (IsamFd* h = bt3Open(base.c_str(), kIsExclusive | kIsReadWrite)) bt3Close(h);
  }
  result.before = checkVlSet(source, options.check);
  if (result.before.inUse) {
    result.error = "a program has the set open; close it first";
    return result;
  }
  // Without the map the records are salvaged from the store file, where the
  // options tell how.
  if (!exists(setFileName(source, ".st")) || (!exists(setFileName(source, ".mp")) && !options.check.salvageMeasure)) {
    result.error = "the map and store files are missing: there are no records to rebuild from";
    return result;
  }
  if (result.copyBase.empty()) {
    result.copyBase = freshCopyBase(base);
    const std::string why = copySet(base, result.copyBase);
    if (!why.empty()) {
      result.error = "no copy of the damaged files could be made (" + why + ")";
      result.copyBase.clear();
      return result;
    }
  }
  result.dropped = result.before.dropped;

  const std::string tmp = base + ".repairing";
  const std::string why = rebuild(source, tmp, options, result.before.records, result);
  if (!why.empty()) {
    unlinkSet(tmp);
    result.error = "the set could not be rebuilt: " + why;
    return result;
  }
  if (!writeMarker(marker, result.copyBase)) {
    unlinkSet(tmp);
    result.error = "cannot write " + marker + ": " + std::strerror(errno);
    return result;
  }
  // A journal of the damaged set must never be rolled back over the new files.
  ::unlink((base + ".jn").c_str());
  for (const char* ext : {".nx", ".st", ".mp"}) {
    // Onto the set's own names, in capitals where the set has them.
    if (::rename((tmp + ext).c_str(), setFileName(base, ext).c_str()) != 0) {
      result.error = "cannot rename " + tmp + ext + ": " + std::strerror(errno) +
                     "; the next repair starts again from the copy";
      return result;
    }
  }
  ::unlink(setFileName(base, ".nx$").c_str());
  syncDirectory(base);
  ::unlink(marker.c_str());
  syncDirectory(base);
  unlinkSet(tmp);
  std::sort(result.dropped.begin(), result.dropped.end(), droppedOrder);
  result.done = true;
  return result;
}
