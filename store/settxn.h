// One operation of a keyed set as a transaction (store/journal.h): its writes
// reach the set's files together at its end, or none of them does.
//
// The keyed layer's changing operations run inside a SetTxn. It starts the
// journal's transaction and keeps what the handle holds in memory (the file
// headers, the B-tree cursors, the current record and its image). finish()
// with keep commits: the index and data file headers go to disk with the
// pages and records they describe, marked clean. A failed commit, a finish
// without keep (a refused add), or a SetTxn given up without finish, drops the
// writes and puts the memory back: cached pages and kept reads are forgotten,
// headers, cursors and the current record are as they were.
#pragma once

#include <cstdint>
#include <vector>

#include "store/isamv3.h"

class SetTxn {
 public:
  // Starts the transaction; for a set in shared use a hot journal that a dead
  // process left is rolled back first. Inside another operation's transaction
  // (one public operation calling another) it is part of that one.
  explicit SetTxn(IsamFd* h);
  ~SetTxn();
  SetTxn(const SetTxn&) = delete;
  SetTxn& operator=(const SetTxn&) = delete;

  // False when the transaction could not start (error recorded).
  bool started() const { return started_; }

  // Ends the operation that returned result. keep: commit its writes (synced
  // when syncFiles, see jnCommit); the result stands, or -1 when the commit
  // failed (its error recorded, the files and the memory as before). Without
  // keep the writes are dropped.
  int16_t finish(int16_t result, bool keep, bool syncFiles = true);

 private:
  struct Cursor {
    int16_t depth;
    int32_t path[kLioMaxDepth];
    int16_t pagesMoved;
    std::vector<uint8_t> key;
  };
  struct FileState {
    LioFd* master;
    std::vector<uint8_t> header;
    int16_t changeSeen;
    std::vector<Cursor> cursors;
  };

  static bool stillOpen(const FileState& f);
  void keepFile(LioFd* desc);
  int16_t storeHeaders();
  void putBack();

  IsamFd* h_;
  bool nested_ = false;  // inside another operation's transaction: nothing of its own
  bool started_ = false;
  bool done_ = false;
  std::vector<FileState> files_;
  VlHeader vlHeader_{};
  int32_t currentRecord_ = 0;
  int16_t recordState_ = 0, positionStatus_ = 0, currentIndex_ = 0;
  std::vector<uint8_t> image_;
};
