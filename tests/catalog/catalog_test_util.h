// Catalog files made directly through the store, for the catalog's tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "catalog/record.h"
#include "platform/mci/disc_description.h"

namespace sonavel_test {

struct StoredDisc {
    plat::DiscDescription disc;  // the key comes from its table of contents
    std::string artist;
    std::string title;
    std::vector<std::string> tracks;
    std::int16_t version = 100;
};

// Creates the catalog `base` (no extension) holding `discs`; `maxRecord`: the longest
// record the set is made for (another writer's sets may admit more than the player's).
void makeCatalog(const std::string& base, const std::vector<StoredDisc>& discs, std::int16_t maxRecord = catalogMaxRecord);

// The raw record stored for `disc` in `base`, or empty when there is none.
std::vector<std::uint8_t> storedRecord(const std::string& base, const plat::DiscDescription& disc);
std::int32_t recordCount(const std::string& base);

}  // namespace sonavel_test
