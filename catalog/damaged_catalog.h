// A catalog whose files are damaged: the question that offers the repair, the repair
// (catalog/catalog_check.h) and what it did, in message boxes owned by the main window.
#pragma once

#include <cstdint>

// True when the store's latest failure (storeError) says the current catalog's files
// are damaged, so that a repair may help.
bool catalogDamaged();

// Asks whether to repair the current catalog, naming the store's message, and on Yes
// repairs it and says what was kept and left out. Returns true when the catalog was
// repaired (the operation may try again); false when the user declined or the repair
// failed (which was said).
bool repairDamagedCatalog();

// True while the question or the repair runs (a tick then leaves the catalog alone).
bool catalogRepairRunning();
