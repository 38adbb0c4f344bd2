// A disc's titles as the catalog keeps them, found by the disc's key (its length, track
// count and first three track lengths in ms, as the player computes them), read without
// holding the catalog for more than the one lookup.
#pragma once

#include <string>

#include "platform/mci/drive.h"
#include "rip/disc_titles.h"

namespace rip {

enum class CatalogFind { found, notFound, failed };

// Looks the disc up in the catalog of base name `base` (".../cddat"). failed: the
// catalog cannot be opened or read (`error` says why; a missing catalog is notFound).
CatalogFind findCatalogTitles(const std::string& base, const plat::DriveToc& toc, DiscTitles& titles,
                              std::string& error);

}  // namespace rip
