// Repairing a vFile set. The map and store are the truth: every record they
// still hold whose slot is sound and whose bytes parse is kept, and the set is
// built anew from those records (index file, mapper and store; records are
// added in the order of their serials, so duplicates keep their order, and of
// two records with one unique key the one added first is kept). A map that is
// missing or damaged loses nothing the store file still holds: its records are
// salvaged from the store's slots (store/setsalvage.h) where the options give
// the application's measure. What cannot be kept is listed. The damaged files are copied first, beside the
// set under base + "-damaged-YYYYMMDD-HHMMSS", and are never removed.
//
// The rebuilt set is made under a temporary name in the set's directory and
// then renamed over the set's files. While the renames run, base + ".rp"
// names the copy; a repair that finds it (a repair cut short) starts again
// from that copy, so no crash leaves a mix of old and new files for good.
//
// A set that a running process has open is not touched.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "store/setcheck.h"

struct SetRepairOptions {
  SetCheckOptions check;  // its fallbackKeys also define the rebuilt set when the stash does not
  // Creation of the rebuilt set (bt3VlCreate).
  const int16_t* keys = nullptr;
  int16_t minLength = 0;
  int16_t maxLength = 0;
  int16_t granule = 0;
};

struct SetRepair {
  bool done = false;                // the set was rebuilt
  std::string error;                // when not done: why (nothing of the set was changed)
  SetCheck before;                  // what the check found
  std::string copyBase;             // the damaged files' copy (base name, no extension)
  std::vector<SetDropped> dropped;  // records left out, with the reason
  int32_t kept = 0;                 // records in the rebuilt set
  int32_t recovered = 0;            // of them, salvaged from the store file without the map
};

// Repairs the set base (no extension). The store's process id file must be
// set up as for any open (store/lock.h).
SetRepair repairVlSet(const std::string& base, const SetRepairOptions& options);
