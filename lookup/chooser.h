// The chooser: when a lookup finds several discs, a dialog lists them (artist, title,
// year, country, track count) and the user picks the one in the drive, or none.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "lookup/title_match.h"
#include "platform/types.h"

namespace lookup {

// The dialog's list: one line per match, columns separated by tabs; `displayForm`
// turns a UTF-8 text into the form the program's windows show. With the disc's track
// count given (not 0), a match of another count shows both: "96 (disc 5)".
std::vector<std::string> chooserLines(const std::vector<TitleMatch>& matches,
                                      std::string (*displayForm)(const std::string& utf8),
                                      std::size_t discTrackCount = 0);

// The first match with `discTrackCount` tracks, else 0: the line the chooser selects first.
std::size_t firstMatchOfTrackCount(const std::vector<TitleMatch>& matches, std::size_t discTrackCount);

// Runs the dialog DLG_LOOKUP_CHOOSER over `owner` with these lines, line `selected`
// selected. Returns the index of the line picked, or -1 when the user picked none.
int chooseMatch(plat::WindowHandle owner, const std::vector<std::string>& lines, std::size_t selected = 0);

plat::LResult LOOKUPCHOOSERPROC(plat::WindowHandle dialog, std::uint32_t message, plat::WParam wParam,
                                plat::LParam lParam);

namespace chooserId {
constexpr std::uint16_t list = 1000;
constexpr std::uint16_t use = 1;    // "&Use these titles"
constexpr std::uint16_t none = 2;   // "&None"
}  // namespace chooserId

}  // namespace lookup
