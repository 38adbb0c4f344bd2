// The Catalog menu's View: every disc of the current catalog in artist order, with
// deletion.
#pragma once

#include <cstdint>
#include <string>

#include "platform/types.h"

void viewCatalog();  // command 129

// How many records the list reads at a time, the catalog open only meanwhile: the first
// batch is shown at once, the others follow from the dialog's timer.
extern std::int32_t viewBatchRecords;

plat::LResult VIEWCATALOGPROC(plat::WindowHandle dialog, std::uint32_t message, plat::WParam wParam,
                              plat::LParam lParam);

// Shortens `text` (in place) until it is at most `width` pixels wide in `dc`; a width
// below 10 leaves it unchanged.
void fitText(plat::DcHandle dc, char* text, std::int32_t width);
