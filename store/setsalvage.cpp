// Salvaging a store file's records slot by slot. The offsets used (vlen3.cpp):
//
//   store header   0 min slot  2 max slot  4 granule  6 stash; slots after it
//   record slot    0 u16 slot size  2 i32 serial  6 application bytes
//   free slot      0 u16 old stored length  2 ESC "del" ESC  7 i32 next
//   mapper header  40 u16 stash length (the only field taken from the mapper)
#include "store/setsalvage.h"

#include <algorithm>
#include <cstring>

#include "store/isamv3.h"
#include "store/journal.h"
#include "store/setfile.h"
#include "store/vlen3.h"

namespace {

constexpr uint8_t kDeletedMark[5] = {0x1B, 'd', 'e', 'l', 0x1B};
constexpr int kMapperStashAt = 40;
constexpr int64_t kWindowBytes = 4 << 20;

uint16_t get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
int32_t get32(const uint8_t* p) {
  return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                              (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24));
}

// A file read through a window of a few megabytes that moves forward with the scan.
class Window {
 public:
  explicit Window(const std::string& path) : file_(path) {}

  bool open() const { return file_.open(); }
  int64_t size() const { return file_.size(); }

  // The bytes at offset, as many as the file holds of the n asked (available);
  // null when none can be read.
  const uint8_t* at(int64_t offset, int64_t n, int64_t& available) {
    available = std::min(n, size() - offset);
    if (offset < 0 || available <= 0) return nullptr;
    if (offset < start_ || offset + available > start_ + static_cast<int64_t>(bytes_.size())) {
      start_ = offset;
      bytes_.resize(static_cast<size_t>(std::min(std::max(kWindowBytes, available), size() - offset)));
      const ssize_t got = ioRead(file_.fd(), bytes_.data(), bytes_.size(), offset);
      bytes_.resize(got > 0 ? static_cast<size_t>(got) : 0);
      available = std::min(available, static_cast<int64_t>(bytes_.size()));
      if (available <= 0) return nullptr;
    }
    return bytes_.data() + (offset - start_);
  }

 private:
  SetFile file_;
  int64_t start_ = 0;
  std::vector<uint8_t> bytes_;
};

struct Geometry {
  int64_t minSlot = 0, maxSlot = 0, granule = 0;
  int64_t roundSize(int64_t stored) const {
    if (stored <= minSlot) return minSlot;
    return (stored + granule - 1) / granule * granule;
  }
  bool slotSize(int64_t size) const { return size >= minSlot && size <= maxSlot && size % granule == 0; }
};

// The stash length the mapper gives, or -1 when its header is not there.
int64_t mapperStash(const std::string& mapperPath) {
  Window mapper(mapperPath);
  int64_t n = 0;
  const uint8_t* h = mapper.open() ? mapper.at(0, kVlHeaderSize, n) : nullptr;
  if (h == nullptr || n < kVlHeaderSize || get16(h) != kVlVersion) return -1;
  return get16(h + kMapperStashAt);
}

void scan(Window& store, const Geometry& g, int64_t dataStart, const std::map<int64_t, int64_t>& knownSlots,
          const SetRecordMeasure& measure, SetSalvage& out) {
  int64_t expected = dataStart;  // where the chain of slots puts the next one
  for (int64_t p = dataStart; p + 2 <= store.size();) {
    const auto known = knownSlots.find(p);
    if (known != knownSlots.end()) {
      p += known->second;
      expected = p;
      continue;
    }
    int64_t n = 0;
    const uint8_t* slot = store.at(p, g.maxSlot, n);
    if (slot == nullptr) break;
    const int64_t word = get16(slot);
    if (n >= 7 && std::memcmp(slot + 2, kDeletedMark, sizeof kDeletedMark) == 0 && word > 0 &&
        g.slotSize(g.roundSize(word))) {
      p += g.roundSize(word);  // a free slot
      expected = p;
      continue;
    }
    if (g.slotSize(word)) {
      std::string why;
      const int64_t room = std::min(word, n) - 6;
      const int32_t serial = room >= 0 ? get32(slot + 2) : 0;
      const int64_t length = room >= 0 ? measure(slot + 6, static_cast<size_t>(room), why) : -1;
      if (length >= 0 && g.roundSize(length + 6) == word && serial > 0) {
        out.records.push_back({0, serial, p + 6, static_cast<int32_t>(length)});
        p += word;
        expected = p;
        continue;
      }
      if (p == expected) {
        if (length >= 0 && serial <= 0) why = "serial " + std::to_string(serial);
        else if (length >= 0) why = "its length does not fill a slot of " + std::to_string(word) + " bytes";
        else if (n < word) why += " (the file ends inside the slot)";
        out.unreadable.push_back({0, why, p});
        expected = p + word;
      }
    } else if (p == expected && word != 0) {
      out.unreadable.push_back({0, "its size word " + std::to_string(word) + " cannot be", p});
      expected = -1;  // the chain is lost until a slot parses again
    } else if (p == expected) {
      expected = -1;  // zeros: nothing to tell
    }
    p += g.granule;
  }
}

}  // namespace

SetSalvage salvageVlStore(const std::string& storePath, const std::string& mapperPath,
                          const std::map<int64_t, int64_t>& knownSlots, const SetRecordMeasure& measure) {
  SetSalvage out;
  Window store(storePath);
  int64_t n = 0;
  const uint8_t* h = store.open() ? store.at(0, kVlStoreHeaderSize, n) : nullptr;
  if (h == nullptr || n < kVlStoreHeaderSize) {
    out.problem = "the store file has no header";
    return out;
  }
  Geometry g{get16(h), get16(h + 2), get16(h + 4)};
  if (g.granule < 1 || g.minSlot < kVlFreeSlotSize || g.maxSlot < g.minSlot || g.minSlot % g.granule != 0 ||
      g.maxSlot % g.granule != 0) {
    out.problem = "the store file's header gives slot sizes that cannot be";
    return out;
  }
  // The mapper's stash length where it is known, else the one every set of this
  // store is made with; the first that finds records is taken.
  std::vector<int64_t> stashes;
  const int64_t fromMapper = mapperStash(mapperPath);
  if (fromMapper >= 0) stashes.push_back(fromMapper);
  if (fromMapper != kIsStashSize) stashes.push_back(kIsStashSize);
  for (const int64_t stash : stashes) {
    SetSalvage tried;
    scan(store, g, kVlStoreHeaderSize + stash, knownSlots, measure, tried);
    if (!tried.records.empty() || &stash == &stashes.back()) return tried;
  }
  return out;
}
