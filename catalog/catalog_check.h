// Verifying and repairing a catalog's files: the store's check and repair of a set
// (store/setcheck.h, store/setrepair.h) with the catalog's own rule for its records,
// its key definition and its creation parameters. Shared by the player and the
// catalog tool.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "store/setcheck.h"
#include "store/setrepair.h"

// Why bytes are not a catalog record this program could have written, "" when they
// are: at least 122 bytes, a track count of 1 to 99, the artist and the title each
// ended within their 51 bytes, and exactly one ended title of at most 50 characters
// per track after them, nothing beyond.
std::string catalogRecordProblem(const std::uint8_t* bytes, std::size_t length);

// Checks the catalog `base` (no extension).
SetCheck verifyCatalog(const std::string& base);

// Repairs it: a copy of the damaged files first, then the catalog rebuilt from the
// records its map and store hold.
SetRepair repairCatalog(const std::string& base);

// The files of the catalog `base` (".st", ".mp", ".nx", found under the names the store
// opens, capitals included) that are not there, by their names: empty when all three
// are, all three when there is no catalog of that name.
std::vector<std::string> missingCatalogFiles(const std::string& base);

// True when a store error code says the catalog's files are damaged (as opposed to
// in use, missing, or a failing disk), so that a repair may help.
bool isDamageCode(std::int16_t code);
