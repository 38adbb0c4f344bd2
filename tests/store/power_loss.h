// What a power loss can leave of a set's files.
//
// PowerLossRecorder follows, through the store's write hook, every call that
// changes the files of one set (writes, cuts, syncs, moves into place, syncs
// of the directory), and sees, by looking at the directory at each call, the
// files made and removed in between. From that record PowerLossRecording
// builds the states a power cut after any of those calls can leave on a disk
// that keeps what it was told to keep, and nothing more:
//   - a file holds every write and cut made to it before its last sync; a
//     name made, moved or removed stays so once its directory was synced;
//   - of the later calls all reached the disk, none did, or all but one
//     (each in turn);
//   - the last call, a write, was torn: only its first sectors (512 bytes
//     each, counted from the file's start) reached the disk.
// Each state tells how many changes the program had reported done by then.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "store/journal.h"

namespace storetest {

struct DiskCall {
  enum Kind { Write, Cut, Sync, Create, Rename, Remove, SyncDirectory } kind = Write;
  int file = -1;               // Write, Cut, Sync, Create: which file
  int64_t offset = 0;          // Write: where; Cut: the new length
  std::vector<uint8_t> bytes;  // Write
  std::string name, to;        // Create, Remove, Rename: the name; Rename: the new one
};

// A directory's files by name.
using DiskFiles = std::map<std::string, std::vector<uint8_t>>;

struct PowerLossState {
  size_t calls = 0;   // made before the power failed
  int reported = 0;   // changes reported done by then
  std::string how;    // which of the calls reached the disk
  DiskFiles files;
};

struct PowerLossRecording {
  std::vector<DiskCall> calls;
  std::vector<size_t> reported;                // calls made when each change was reported done
  std::vector<std::vector<uint8_t>> initial;   // each file's bytes when the recording began
  std::vector<std::string> fileNames;          // each file's last name
  std::map<std::string, int> initialNames;
  std::string problem;                         // what the recorder could not follow, "" when nothing

  // Hands every distinct state to visit, which returns false to stop.
  // Returns how many it handed over; built (when given) counts the states
  // built, the same ones met again included.
  size_t forEachState(const std::function<bool(const PowerLossState&)>& visit, size_t* built = nullptr) const;

  // The files as they are after the first n calls, those flagged in skip
  // left out, and call torn (if any) cut to its first tornBytes bytes.
  DiskFiles replay(size_t n, const std::vector<bool>& skip, size_t torn = SIZE_MAX, size_t tornBytes = 0) const;

  // The same record without the syncs of the file last named name, as a
  // store that never synced it would have made it.
  PowerLossRecording withoutSyncsOf(const std::string& name) const;

  // "call 12, a write of 180 bytes at 1024 to cddat.mp", for messages.
  std::string describe(size_t call) const;

  // The file last named name, -1 when none.
  int fileNamed(const std::string& name) const;
};

class PowerLossRecorder {
 public:
  // Records the files of directory dir whose names begin with prefix; what
  // they hold now counts as being on the disk. Sets the write hook.
  PowerLossRecorder(std::string dir, std::string prefix);
  ~PowerLossRecorder();
  PowerLossRecorder(const PowerLossRecorder&) = delete;
  PowerLossRecorder& operator=(const PowerLossRecorder&) = delete;

  // The program reported a change done.
  void reported();

  // Removes the hook and hands over the record, its problem set when the
  // files on disk are not what the recorded calls make of them.
  PowerLossRecording finish();

 private:
  static int hook(void* context, const IoCall& call);
  void record(const IoCall& call);
  void catchUp();
  int fileOf(int fd);
  std::map<std::string, std::pair<uint64_t, uint64_t>> listing() const;
  void compareWithDisk(const char* when);

  std::string dir_, prefix_;
  PowerLossRecording rec_;
  std::map<std::string, int> names_;                     // the files' names now
  std::map<std::pair<uint64_t, uint64_t>, int> inodes_;  // (device, inode) -> file
  bool hooked_ = true;
};

}  // namespace storetest
