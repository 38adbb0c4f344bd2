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
// turns a UTF-8 text into the form the program's windows show.
std::vector<std::string> chooserLines(const std::vector<TitleMatch>& matches,
                                      std::string (*displayForm)(const std::string& utf8));

// Runs the dialog DLG_LOOKUP_CHOOSER over `owner` with these lines. Returns the index
// of the line picked, or -1 when the user picked none.
int chooseMatch(plat::WindowHandle owner, const std::vector<std::string>& lines);

plat::LResult LOOKUPCHOOSERPROC(plat::WindowHandle dialog, std::uint32_t message, plat::WParam wParam,
                                plat::LParam lParam);

namespace chooserId {
constexpr std::uint16_t list = 1000;
constexpr std::uint16_t use = 1;    // "&Use these titles"
constexpr std::uint16_t none = 2;   // "&None"
}  // namespace chooserId

}  // namespace lookup
