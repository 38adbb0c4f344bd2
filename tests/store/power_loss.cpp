// The recorder of a set's file calls and the states a power loss can leave
// (see power_loss.h).
#include "tests/store/power_loss.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <fstream>
#include <iterator>
#include <string_view>
#include <unordered_set>
#include <utility>

namespace storetest {

namespace {

// The unit a write can be torn at: forEachState cuts the last write only at file offsets that are
// multiples of this, never inside a sector.
constexpr int64_t kSector = 512;

// Marks change no bytes and no names; they only decide which earlier calls must have lasted, so
// forEachState never offers a state with a mark left out.
bool isMark(DiskCall::Kind kind) { return kind == DiskCall::Sync || kind == DiskCall::SyncDirectory; }

// A file that cannot be opened reads as empty, with no error to the caller.
std::vector<uint8_t> bytesOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

std::string baseName(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A state's identity: the changes reported and every file's name and bytes.
size_t identity(int reported, const DiskFiles& files) {
  // The count of reported changes is part of the identity because the same files can be right
  // before a change was reported and wrong after it. DiskFiles must iterate in a fixed order, as
  // the mixing depends on the order.
  size_t h = std::hash<int>{}(reported);
  const auto mix = [&h](size_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
  for (const auto& [name, bytes] : files) {
    mix(std::hash<std::string>{}(name));
    mix(std::hash<std::string_view>{}(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())));
  }
  return h;
}

}  // namespace

// ---------------------------------------------------------------------------
// The record.

int PowerLossRecording::fileNamed(const std::string& name) const {
  // A recorded move overwrites the entry in fileNames, so a moved file is found under its last
  // name, not the one it had at the start.
  for (size_t f = 0; f < fileNames.size(); ++f)
    if (fileNames[f] == name) return static_cast<int>(f);
  return -1;
}

std::string PowerLossRecording::describe(size_t call) const {
  const DiskCall& c = calls.at(call);
  // For writes, cuts and syncs this is the file's name at the end of the record, which can differ
  // from its name when the call was made. Creations, moves and removals carry their own names
  // instead.
  const std::string file = c.file >= 0 ? fileNames.at(static_cast<size_t>(c.file)) : "";
  std::string what;
  switch (c.kind) {
    case DiskCall::Write:
      what = "a write of " + std::to_string(c.bytes.size()) + " bytes at " + std::to_string(c.offset) + " to " + file;
      break;
    case DiskCall::Cut: what = "a cut of " + file + " to " + std::to_string(c.offset) + " bytes"; break;
    case DiskCall::Sync: what = "a sync of " + file; break;
    case DiskCall::Create: what = "the creation of " + c.name; break;
    case DiskCall::Rename: what = "the move of " + c.name + " to " + c.to; break;
    case DiskCall::Remove: what = "the removal of " + c.name; break;
    case DiskCall::SyncDirectory: what = "a sync of the directory"; break;
  }
  return "call " + std::to_string(call) + ", " + what;
}

// Builds the files from the starting contents and the first n calls, leaving out those marked in
// skip and cutting call number torn to tornBytes. A skip shorter than n leaves out nothing past
// its end, and a torn of SIZE_MAX tears nothing. Contents are kept by file index apart from the
// names, so bytes written to a file whose creation was left out are absent from the result, and
// two names of one file share their bytes.
DiskFiles PowerLossRecording::replay(size_t n, const std::vector<bool>& skip, size_t torn, size_t tornBytes) const {
  std::vector<std::vector<uint8_t>> content = initial;
  // Files that appeared during the recording have indices past the initial ones; they start empty.
  content.resize(fileNames.size());
  std::map<std::string, int> names = initialNames;
  for (size_t i = 0; i < n && i < calls.size(); ++i) {
    if (i < skip.size() && skip[i]) continue;
    const DiskCall& c = calls[i];
    switch (c.kind) {
      case DiskCall::Write: {
        std::vector<uint8_t>& f = content[static_cast<size_t>(c.file)];
        const size_t size = i == torn ? tornBytes : c.bytes.size();
        const auto at = static_cast<size_t>(c.offset);
        // A write past the end fills the gap with zeros. If a 100 byte write at 0 is left out and
        // 50 bytes at 100 are kept, the file has 150 bytes, the first 100 of them zero.
        if (f.size() < at + size) f.resize(at + size);
        std::copy_n(c.bytes.begin(), size, f.begin() + static_cast<std::ptrdiff_t>(at));
        break;
      }
      case DiskCall::Cut: content[static_cast<size_t>(c.file)].resize(static_cast<size_t>(c.offset)); break;
      case DiskCall::Create: names[c.name] = c.file; break;
      case DiskCall::Rename: {
        auto it = names.find(c.name);
        // The name is missing when the creation it depends on was left out; the move then does
        // nothing and a file already under the target name stays.
        if (it == names.end()) break;
        const int f = it->second;
        names.erase(it);
        names[c.to] = f;
        break;
      }
      case DiskCall::Remove: names.erase(c.name); break;
      case DiskCall::Sync:
      case DiskCall::SyncDirectory: break;
    }
  }
  DiskFiles out;
  for (const auto& [name, f] : names) out[name] = content[static_cast<size_t>(f)];
  return out;
}

// For every prefix of the calls, offers the state with all of them on disk, with no unsynced one,
// with each single unsynced one missing, and with a last write torn at sector bounds. It returns
// the number of distinct states visited. When built is given, it is increased for each state
// replayed, duplicates included, and is not set to zero first.
size_t PowerLossRecording::forEachState(const std::function<bool(const PowerLossState&)>& visit,
                                        size_t* built) const {
  // For each call, the first later call that makes it last: a sync of its
  // file, or of the directory for a name's change.
  std::vector<size_t> lastsFrom(calls.size(), SIZE_MAX);
  // The search starts after the call itself, since a sync covers only what came before it. A call
  // that no later mark covers keeps SIZE_MAX and so stays open in every prefix that holds it.
  for (size_t i = 0; i < calls.size(); ++i) {
    if (isMark(calls[i].kind)) continue;
    const bool ofName = calls[i].kind == DiskCall::Create || calls[i].kind == DiskCall::Rename ||
                        calls[i].kind == DiskCall::Remove;
    for (size_t j = i + 1; j < calls.size(); ++j) {
      const DiskCall& s = calls[j];
      if (ofName ? s.kind == DiskCall::SyncDirectory : (s.kind == DiskCall::Sync && s.file == calls[i].file)) {
        lastsFrom[i] = j;
        break;
      }
    }
  }
  std::unordered_set<size_t> seen;
  size_t visited = 0;
  bool going = true;
  for (size_t n = 0; n <= calls.size() && going; ++n) {
    PowerLossState state;
    state.calls = n;
    // An entry of reported is the number of calls made when the change was reported. With entries
    // 3 and 7, the state after 5 calls has one reported change, whose effect has to survive.
    state.reported = static_cast<int>(std::count_if(reported.begin(), reported.end(), [n](size_t r) { return r <= n; }));
    const std::string after = n == 0 ? "before the first call" : "after " + describe(n - 1);
    std::vector<size_t> open;  // calls not yet made to last
    for (size_t i = 0; i < n; ++i)
      if (!isMark(calls[i].kind) && lastsFrom[i] >= n) open.push_back(i);
    const auto offer = [&](const std::vector<bool>& skip, size_t torn, size_t tornBytes, const std::string& how) {
      state.files = replay(n, skip, torn, tornBytes);
      if (built != nullptr) ++*built;
      // A state seen before is not visited again and leaves going as it is, so the enumeration
      // continues.
      if (!seen.insert(identity(state.reported, state.files)).second) return;
      state.how = after + ": " + how;
      ++visited;
      going = visit(state);
    };
    std::vector<bool> skip(n, false);
    offer(skip, SIZE_MAX, 0, "every call reached the disk");
    for (size_t i : open) skip[i] = true;
    if (going && !open.empty()) offer(skip, SIZE_MAX, 0, "none of the " + std::to_string(open.size()) + " unsynced calls reached the disk");
    for (size_t i : open) skip[i] = false;
    // With a single open call, leaving it out is the state already offered above.
    for (size_t k = 0; going && open.size() > 1 && k < open.size(); ++k) {
      skip[open[k]] = true;
      offer(skip, SIZE_MAX, 0, "all but " + describe(open[k]) + " reached the disk");
      skip[open[k]] = false;
    }
    if (n > 0 && calls[n - 1].kind == DiskCall::Write) {
      const DiskCall& w = calls[n - 1];
      const int64_t end = w.offset + static_cast<int64_t>(w.bytes.size());
      // The first cut is the first sector bound strictly after the offset, so a tear always keeps
      // at least one byte. A write of 600 bytes at 500 ends at 1100 and is cut at 512 and 1024,
      // keeping 12 and then 524 bytes. Here skip is all false again, so every earlier call is on
      // disk.
      for (int64_t cut = (w.offset / kSector + 1) * kSector; going && cut < end; cut += kSector)
        offer(skip, n - 1, static_cast<size_t>(cut - w.offset),
              "it was torn after " + std::to_string(cut - w.offset) + " of its bytes");
    }
  }
  return visited;
}

// Gives the same record as if the named file had never been synced, so that a test can ask whether
// those syncs matter. Directory syncs stay, and an unknown name removes nothing.
PowerLossRecording PowerLossRecording::withoutSyncsOf(const std::string& name) const {
  PowerLossRecording out = *this;
  const int file = fileNamed(name);
  out.calls.clear();
  out.reported.clear();
  size_t r = 0;
  for (size_t i = 0; i < calls.size(); ++i) {
    // Report positions count calls, so they are moved to the shortened list. For write, sync,
    // write, sync with reports at 2 and 4, dropping both syncs gives reports at 1 and 2.
    while (r < reported.size() && reported[r] <= i) {
      out.reported.push_back(out.calls.size());
      ++r;
    }
    if (calls[i].kind == DiskCall::Sync && calls[i].file == file) continue;
    out.calls.push_back(calls[i]);
  }
  // Reports made after the last call are not reached inside the loop.
  for (; r < reported.size(); ++r) out.reported.push_back(out.calls.size());
  return out;
}

// ---------------------------------------------------------------------------
// The recorder.

PowerLossRecorder::PowerLossRecorder(std::string dir, std::string prefix)
    : dir_(std::move(dir)), prefix_(std::move(prefix)) {
  // What is on disk now becomes the base of every replayed state and is taken as lasting, so it is
  // read before the hook is set.
  for (const auto& [name, id] : listing()) {
    const int f = static_cast<int>(rec_.fileNames.size());
    rec_.fileNames.push_back(name);
    rec_.initial.push_back(bytesOf(dir_ + "/" + name));
    rec_.initialNames[name] = f;
    names_[name] = f;
    inodes_[id] = f;
  }
  ioSetWriteHook(&PowerLossRecorder::hook, this);
}

PowerLossRecorder::~PowerLossRecorder() {
  // After finish() the hook may belong to another recorder, so it is cleared only while this one
  // still holds it; left set, it would call into a destroyed object.
  if (hooked_) ioSetWriteHook(nullptr, nullptr);
}

int PowerLossRecorder::hook(void* context, const IoCall& call) {
  static_cast<PowerLossRecorder*>(context)->record(call);
  // The result is 0 even when record() met something it cannot model; that is kept in the
  // recording's problem instead.
  return 0;
}

std::map<std::string, std::pair<uint64_t, uint64_t>> PowerLossRecorder::listing() const {
  std::map<std::string, std::pair<uint64_t, uint64_t>> out;
  DIR* d = ::opendir(dir_.c_str());
  if (d == nullptr) return out;
  while (const dirent* e = ::readdir(d)) {
    const std::string name = e->d_name;
    struct stat st {};
    if (name.compare(0, prefix_.size(), prefix_) != 0) continue;
    // lstat does not follow symbolic links, so a link is left out even when it points to a regular
    // file.
    if (::lstat((dir_ + "/" + name).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    out[name] = {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
  }
  ::closedir(d);
  return out;
}

// Names removed or made since the last call: removals first, so that an
// inode number given to a new file is not taken for the old one.
void PowerLossRecorder::catchUp() {
  const auto now = listing();
  for (auto it = names_.begin(); it != names_.end();) {
    auto found = now.find(it->first);
    auto inode = std::find_if(inodes_.begin(), inodes_.end(), [&](const auto& p) { return p.second == it->second; });
    // The name alone is not enough: a file removed and made anew under the same name has another
    // inode, and is recorded as a removal followed by a creation.
    if (found != now.end() && inode != inodes_.end() && found->second == inode->first) {
      ++it;
      continue;
    }
    DiskCall c;
    c.kind = DiskCall::Remove;
    c.name = it->first;
    rec_.calls.push_back(c);
    const int f = it->second;
    it = names_.erase(it);
    const bool named = std::any_of(names_.begin(), names_.end(), [f](const auto& p) { return p.second == f; });
    // The inode is forgotten only with its last name, as a file with a second name still takes
    // writes under the same index.
    if (!named && inode != inodes_.end()) inodes_.erase(inode);
  }
  for (const auto& [name, id] : now) {
    if (names_.count(name) != 0) continue;
    int f;
    auto known = inodes_.find(id);
    if (known != inodes_.end()) {
      f = known->second;  // a second name of a file
    } else {
      f = static_cast<int>(rec_.fileNames.size());
      rec_.fileNames.push_back(name);
      rec_.initial.emplace_back();
      inodes_[id] = f;
      // The hook runs before a call takes effect, so a new file should still be empty when first
      // seen here. Bytes already in it came from a write that was not recorded, and replay could
      // not give them.
      const size_t size = bytesOf(dir_ + "/" + name).size();
      if (size != 0 && rec_.problem.empty())
        rec_.problem = name + " appeared holding " + std::to_string(size) + " bytes the hook was not told of";
    }
    DiskCall c;
    c.kind = DiskCall::Create;
    c.file = f;
    c.name = name;
    rec_.calls.push_back(c);
    names_[name] = f;
  }
}

int PowerLossRecorder::fileOf(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) == 0) {
    auto it = inodes_.find({static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)});
    if (it != inodes_.end()) return it->second;
  }
  if (rec_.problem.empty()) rec_.problem = "a call on descriptor " + std::to_string(fd) + ", a file not in the set";
  return -1;
}

void PowerLossRecorder::record(const IoCall& call) {
  // Creations and removals have no hook call of their own. Finding them first puts them before
  // this call in the record and gives a new file its index before fileOf looks for it.
  catchUp();
  DiskCall c;
  switch (call.kind) {
    case IoCall::kWrite:
      c.file = fileOf(call.fd);
      c.offset = call.offset;
      c.bytes.assign(static_cast<const uint8_t*>(call.bytes), static_cast<const uint8_t*>(call.bytes) + call.size);
      break;
    case IoCall::kCut:
      c.kind = DiskCall::Cut;
      c.file = fileOf(call.fd);
      c.offset = call.offset;
      break;
    case IoCall::kSync:
      c.kind = DiskCall::Sync;
      c.file = fileOf(call.fd);
      break;
    case IoCall::kRename: {
      c.kind = DiskCall::Rename;
      c.name = baseName(call.path);
      c.to = baseName(call.to);
      auto it = names_.find(c.name);
      if (it == names_.end()) {
        if (rec_.problem.empty()) rec_.problem = "a move of " + c.name + ", a file not in the set";
        return;
      }
      // The names are changed here, ahead of the move itself, so that the next catchUp finds the
      // disk as expected and does not record the move again as a removal and a creation.
      const int f = it->second;
      names_.erase(it);
      names_[c.to] = f;
      rec_.fileNames[static_cast<size_t>(f)] = c.to;
      break;
    }
    case IoCall::kSyncDirectory: {
      struct stat synced {}, ours {};
      // Directories are compared by device and inode because the same one can be given by
      // different paths.
      if (call.path == nullptr || ::stat(call.path, &synced) != 0 || ::stat(dir_.c_str(), &ours) != 0 ||
          synced.st_ino != ours.st_ino || synced.st_dev != ours.st_dev)
        return;  // another directory
      c.kind = DiskCall::SyncDirectory;
      break;
    }
  }
  // replay uses the file index without a check, so a call on an unknown file must not enter the
  // record; fileOf has already noted the problem.
  if (c.file < 0 && (c.kind == DiskCall::Write || c.kind == DiskCall::Cut || c.kind == DiskCall::Sync)) return;
  rec_.calls.push_back(std::move(c));
}

// Replays the whole record and compares it with the disk. This holds only between calls: inside
// the hook the call at hand is not on disk yet. The first problem found is kept, and later
// comparisons are then skipped.
void PowerLossRecorder::compareWithDisk(const char* when) {
  if (!rec_.problem.empty()) return;
  const DiskFiles model = rec_.replay(rec_.calls.size(), {});
  DiskFiles disk;
  for (const auto& [name, id] : listing()) disk[name] = bytesOf(dir_ + "/" + name);
  if (model == disk) return;
  for (const auto& [name, bytes] : disk) {
    auto m = model.find(name);
    if (m == model.end()) {
      rec_.problem = std::string(when) + ": " + name + " is on the disk, not in the record";
    } else if (m->second != bytes) {
      rec_.problem = std::string(when) + ": " + name + " holds other bytes than the record gives";
    }
    if (!rec_.problem.empty()) return;
  }
  rec_.problem = std::string(when) + ": the record holds a file the disk does not";
}

void PowerLossRecorder::reported() {
  // Names changed since the last call belong to this change, so they are recorded before its
  // position is taken.
  catchUp();
  rec_.reported.push_back(rec_.calls.size());
  compareWithDisk(("change " + std::to_string(rec_.reported.size())).c_str());
}

PowerLossRecording PowerLossRecorder::finish() {
  ioSetWriteHook(nullptr, nullptr);
  hooked_ = false;
  catchUp();
  compareWithDisk("at the end");
  // The record is moved out, so finish() is to be called once, as the last use of the recorder.
  return std::move(rec_);
}

}  // namespace storetest
