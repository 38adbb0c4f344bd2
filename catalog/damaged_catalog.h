// A catalog whose files are damaged or incomplete: the question that offers the
// repair, the repair (catalog/catalog_check.h) and what it did, in message boxes owned
// by the main window; and the memory, for the session, of a catalog found damaged whose
// repair was declined, which is then never written.
#pragma once

#include <cstdint>
#include <string>

// True when the store's latest failure (storeError) says the current catalog's files
// are damaged, or its ".st" is there without its ".mp" or ".nx", so that a repair may
// help.
bool catalogDamaged();

// Asks whether to repair the current catalog, naming the store's message, and on Yes
// repairs it and says what was kept and left out. Returns true when the catalog was
// repaired (the operation may try again); false when the user declined or the repair
// failed (which was said): writes to the catalog then stop for the session, and the
// question is not put again here (a lookup then finds nothing) until a write.
bool repairDamagedCatalog();

// Before a write into the current catalog: true when it may be written. A catalog
// found damaged earlier in the session whose repair was not made is offered the repair
// again; it may be written once repaired.
bool catalogWritable();

// The user chose the current catalog anew (File > Open): an earlier No no longer holds.
void forgetDeclinedRepair();

// True when `base` is a whole catalog (its three files are there) or, with `orNone`, no
// catalog at all; else says "not a whole catalog", naming the files not found.
bool catalogFilesWhole(const std::string& base, bool orNone);

// The repairs made this session.
int catalogRepairCount();

// True while the question or the repair runs (a tick then leaves the catalog alone).
bool catalogRepairRunning();
