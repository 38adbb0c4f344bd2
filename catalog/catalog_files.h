// The File menu's Open and Save as: another catalog becomes the current one.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/types.h"

// "Catalog-Files (*.st)\0*.st\0All Files (*.*)\0*.*\0\0", from strings 15 and 16.
std::vector<char> catalogFilter();

// A chosen path as a catalog's base: the path as chosen (file names are case-
// sensitive here), less a trailing ".st" whatever its case.
std::string catalogBaseOf(const std::string& chosen);

// The directory part of catalogBase, without its last "/" ("" when it has none).
std::string catalogDirectory();

// Runs the open (or save) file dialog with the catalog filter, COMMONHOOK and the
// directory of catalogBase. Returns the file dialog's result (NUL-separated, see
// platform/filedialog.h), or an empty vector when the user cancelled.
std::vector<char> chooseCatalogFiles(bool save, std::uint32_t titleString, const std::string& initialName,
                                     std::uint32_t extraFlags);

void openCatalogFile();  // command 120
void saveCatalogAs();    // command 121

// The common dialogs' hook: the dialogs' light grey colouring.
plat::LResult COMMONHOOK(plat::WindowHandle dialog, std::uint32_t message, plat::WParam wParam, plat::LParam lParam);

// Room for a chosen path (or a multiple selection) of any reasonable length.
constexpr std::size_t fileBufferSize = 64 * 1024;
