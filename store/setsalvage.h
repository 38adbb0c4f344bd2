// Salvaging the records of a vFile set whose map is lost or damaged, from the
// store file alone. The store file keeps its own slot layout (vlen3.cpp): its
// header (minimum and maximum slot size, granule), the stash, then slots one
// after the other, each a multiple of the granule long and starting with its
// size word. A slot holds a record (size word, 4-byte serial, the
// application's bytes) or is free (the deleted mark after the size word).
//
// The scan walks the slot starts the layout allows (the data start plus a
// multiple of the granule) and takes a slot only when its bytes are a record
// of the application (the measure tells its length) whose rounded stored
// length is the slot's size word and whose serial is positive; it then goes on
// after that slot. Nothing is invented: a slot that does not parse is never
// taken. A slot where the chain of slots says one starts, with a size word
// that can be, but whose bytes do not parse, is listed as unreadable.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "store/setcheck.h"

struct SetSalvage {
  std::vector<SetRecord> records;     // found, salvaged set, number 0
  std::vector<SetDropped> unreadable;  // slots that looked like records and do not parse
  std::string problem;                 // "" or why the store file could not be scanned
};

// Scans the store file storePath. mapperPath: its mapper, read only for the
// stash length when its header is there (else the store's default stash is
// taken). knownSlots: slot offsets (and sizes) of records the map still names,
// which are stepped over and not listed again.
SetSalvage salvageVlStore(const std::string& storePath, const std::string& mapperPath,
                          const std::map<int64_t, int64_t>& knownSlots, const SetRecordMeasure& measure);
