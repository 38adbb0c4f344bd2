// Cursors: the arrow and the hourglass.
#pragma once

#include "platform/types.h"

namespace plat {

enum class StockCursor : std::uint8_t { arrow, wait };
CursorHandle loadCursor(StockCursor cursor);
// Shows `cursor` over every window of the program (the hourglass while the program
// is busy); returns the previous one. 0 and the arrow show the normal cursor.
CursorHandle setCursor(CursorHandle cursor);
CursorHandle currentCursor();

}  // namespace plat
