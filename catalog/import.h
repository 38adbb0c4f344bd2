// The File menu's Import: the records of other catalogs are copied into the current one.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/types.h"

// The catalog being imported and its number of records (shown in the dialog).
extern std::string importSource;
extern std::int32_t importCount;
// How many records are copied as one batch: one transaction of the destination, with
// neither catalog held between two batches; an import of more shows its progress.
extern std::int32_t importBatchRecords;

// The paths of a multiple selection from the file dialog's NUL-separated result:
// one full path, or a directory followed by names.
std::vector<std::string> splitSelection(const char* result, std::size_t size);

// `path` as it fits where `fits` says: whole, or shortened in its middle to "...": the
// start and the catalog's whole name ("/home/ann/Mu.../rock"), or, for a name too long
// for that, the start and the longer end. Whole characters only.
std::string pathInMiddleToFit(const std::string& path, const std::function<bool(const std::string&)>& fits);

void importCatalogs();                        // command 116
void importCatalog(const std::string& path);  // one source

// The dialog INSERT_CATALOG: -1 Cancel, 0 all records, 1 selected.
plat::LResult INSERTCATALOGPROC(plat::WindowHandle dialog, std::uint32_t message, plat::WParam wParam,
                                plat::LParam lParam);
