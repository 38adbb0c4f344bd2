// Reads what the panel's display shows from the main window's backing image, by
// matching the display's own glyph bitmaps, so that tests assert what a user sees.
#pragma once

#include <string>
#include <vector>

#include "platform/types.h"

namespace sonavel_test {

struct LcdReading {
    std::string track;   // "05", "1-", "1 " …
    std::string single;  // "01:05"
    std::string total;   // "123:04"
    bool lap = false, rem = false, shuf = false, prog = false, repe = false;
    std::vector<int> nextTracks;  // the ten places of the row, 0 for blank
    std::string cells;            // the 19 track cells: '1' lit, '.' dim, '?' neither
};

// Reads the display of `window` ("?" for a glyph that matches none; a blank time, as
// a paused time blinks, reads as blanks, its colon too).
LcdReading readLcd(plat::WindowHandle window);

}  // namespace sonavel_test
