// A keyed-set operation as a transaction (see settxn.h).
#include "store/settxn.h"

#include <sys/stat.h>

#include <cstring>
#include <string>

#include "store/errors.h"
#include "store/journal.h"

namespace {

// The image starts 4 bytes before recordImage; the constructor and putBack() both copy
// recordLength bytes from there, so the two must agree on this start.
uint8_t* imageBytes(const IsamFd* h) { return reinterpret_cast<uint8_t*>(h->recordImage) - 4; }

uint16_t dataModeOf(const IsamFd* h) { return h->vlFile != nullptr ? h->vlFile->mode : h->dataFile->mode; }

// A journal left behind by another process: only possible in shared use
// (an exclusive holder keeps everyone out of the set).
bool journalWaiting(const IsamFd* h) {
  // An empty journal counts as none: only one with bytes in it needs rolling back.
  struct stat st {};
  return ::stat((std::string(h->name) + ".jn").c_str(), &st) == 0 && st.st_size > 0;
}

}  // namespace

// The operation may have closed a file since keepFile(), so the descriptor is checked before use;
// the equal header size keeps the copy in putBack() within bounds.
bool SetTxn::stillOpen(const FileState& f) {
  return lioValid(f.master) && f.master->master == f.master &&
         static_cast<size_t>(f.master->headerSize) == f.header.size();
}

SetTxn::SetTxn(IsamFd* h) : h_(h) {
  // A nested SetTxn keeps no state: its finish() passes the result through and its destructor does
  // nothing, so the outer one alone commits or drops the writes.
  if (jnActive()) {
    nested_ = started_ = true;
    return;
  }
  if (h->journal == nullptr) {
    errSet(kModJournal, 0, kErrNoMemory, __LINE__);
    return;
  }
  // The rollback runs before any state is kept; if it fails, started_ stays false and the
  // operation must not go on.
  if ((dataModeOf(h) & kIsShared) != 0 && journalWaiting(h) && jnRecover(h->name) < 0) return;
  for (LioFd* d : {h->index[0], h->tempIndex, h->dataFile})
    if (d != nullptr) keepFile(d);
  if (h->vlFile != nullptr) vlHeader_ = h->vlFile->header;
  currentRecord_ = h->currentRecord;
  recordState_ = h->recordState;
  positionStatus_ = h->positionStatus;
  currentIndex_ = h->currentIndex;
  if (h->recordImage != nullptr) image_.assign(imageBytes(h), imageBytes(h) + h->recordLength);
  if (jnBegin(h->journal) < 0) return;
  started_ = true;
}

SetTxn::~SetTxn() {
  if (started_ && !nested_ && !done_) {
    jnAbort();
    putBack();
  }
}

void SetTxn::keepFile(LioFd* desc) {
  LioFd* m = desc->master;
  FileState f{m, std::vector<uint8_t>(m->header, m->header + m->headerSize), m->changeSeen, {}};
  for (int i = 0; i < m->count && !m->isData; ++i) {
    const LioFd& d = m[i];
    // Slots not in use are skipped here and in putBack(), which pairs cursors by order: with slots
    // 0 and 2 in use, cursors 0 and 1 belong to them. The same slots must therefore be in use both
    // times.
    if (d.self != &d) continue;
    Cursor c{d.depth, {}, d.pagesMoved, {}};
    std::memcpy(c.path, d.path, sizeof c.path);
    c.key.assign(d.curKey, d.curKey + lioGet16(d.header + lioHdr::kKeyLength));
    f.cursors.push_back(std::move(c));
  }
  files_.push_back(std::move(f));
}

int16_t SetTxn::storeHeaders() {
  for (const FileState& f : files_) {
    if (!stillOpen(f)) continue;  // closed by the operation (added indexes removed)
    if (std::memcmp(f.master->header, f.header.data(), f.header.size()) == 0) continue;
    if (lioStoreHeader(f.master) < 0) return -1;
  }
  return 0;
}

void SetTxn::putBack() {
  for (const FileState& f : files_) {
    if (!stillOpen(f)) continue;
    LioFd* m = f.master;
    std::memcpy(m->header, f.header.data(), f.header.size());
    m->changeSeen = f.changeSeen;
    size_t next = 0;
    for (int i = 0; i < m->count && !m->isData; ++i) {
      LioFd& d = m[i];
      if (d.self != &d || next >= f.cursors.size()) continue;
      const Cursor& c = f.cursors[next++];
      d.depth = c.depth;
      std::memcpy(d.path, c.path, sizeof c.path);
      std::memcpy(d.curKey, c.key.data(), c.key.size());
      d.pagesMoved = c.pagesMoved;
    }
    // Cached pages may still hold the dropped writes.
    lioForgetPages(m);
  }
  if (h_->vlFile != nullptr) {
    h_->vlFile->header = vlHeader_;
    // Passing heldHere back in leaves the hold unchanged while the kept map entries and records
    // are dropped.
    vlResetReads(h_->vlFile, h_->vlFile->heldHere);
  }
  h_->currentRecord = currentRecord_;
  h_->recordState = recordState_;
  h_->positionStatus = positionStatus_;
  h_->currentIndex = currentIndex_;
  if (!image_.empty()) std::memcpy(imageBytes(h_), image_.data(), image_.size());
}

int16_t SetTxn::finish(int16_t result, bool keep, bool syncFiles) {
  if (!started_ || nested_ || done_) return result;
  // Set first, so that the destructor does not undo the operation a second time.
  done_ = true;
  if (!keep) {
    jnAbort();
    putBack();
    return result;
  }
  // Headers are written while the transaction is still open, so they commit together with the
  // pages they describe.
  if (storeHeaders() < 0 || jnCommit(syncFiles) < 0) {
    if (jnActive()) jnAbort();
    putBack();
    return -1;
  }
  return result;
}
