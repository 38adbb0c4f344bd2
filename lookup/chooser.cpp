/*
 * Lets the user pick one of several lookup matches: chooserLines turns each match into a
 * tab-separated line, and chooseMatch shows these lines in a dialog. It parks them in file-level
 * state for the time runDialog runs, where LOOKUPCHOOSERPROC reads them to fill the list. The
 * index given to endDialog comes back as the dialog's result. Lines are made in the order of the
 * matches, so a line's index is also its match's index. The state holds one chooser at a time.
 */
#include "lookup/chooser.h"

#include <optional>

#include "panel/dialog_runner.h"
#include "platform/control.h"
#include "platform/dialog.h"
#include "platform/message.h"
#include "platform/text/codepage.h"
#include "platform/window.h"

namespace lookup {
namespace {

// What the open chooser lists and what was picked; lives while the dialog runs.
const std::vector<std::string>* shownLines = nullptr;
// Set together with shownLines before the dialog starts; chooseMatch has already replaced an index
// past the end by 0.
std::size_t selectedLine = 0;

// Where the list's columns start, in dialog units: title, year, country, tracks.
const std::vector<std::int32_t> columnStops = {80, 170, 194, 226};
// Room left between a column's text and the next column, in dialog units.
constexpr std::int32_t columnGap = 2;

// `line` with each of its cells but the last cut (by whole characters) to its column in
// the list's own font, so that every column starts at its tab stop however long an
// artist or a title is.
std::string fittedToColumns(plat::WindowHandle dialog, plat::WindowHandle list, const std::string& line) {
    std::string fitted;
    std::size_t from = 0;
    // Four stops bound the first four cells; the track count after them has no stop and is never
    // cut.
    for (std::size_t column = 0; column < columnStops.size(); ++column) {
        const std::size_t tab = line.find('\t', from);
        if (tab == std::string::npos) break;
        std::string cell = line.substr(from, tab - from);
        // The second cell runs from 80 to 170, so it gets 170 - 80 - 2 = 88 dialog units.
        const std::int32_t start = column == 0 ? 0 : columnStops[column - 1];
        const std::optional<plat::Rect> room =
            plat::mapDialogRect(dialog, {0, 0, columnStops[column] - start - columnGap, 0});
        // Without a mapped width the cell stays uncut.
        while (room && !cell.empty() && plat::controlTextWidth(list, cell) > room->width())
            cell = codepage::withoutLastCharacter(cell);
        fitted += cell + '\t';
        from = tab + 1;
    }
    // Adds the last cell, or whatever is left of a line that ran out of tabs early.
    return fitted + line.substr(from);
}

// Dereferences shownLines unchecked, so the dialog has to be started through chooseMatch.
void onInit(plat::WindowHandle dialog) {
    const plat::WindowHandle list = plat::dialogItem(dialog, chooserId::list);
    plat::listSetTabStops(list, columnStops);
    for (const std::string& line : *shownLines) plat::listAddString(list, fittedToColumns(dialog, list, line));
    plat::listSetCurSel(list, std::int32_t(selectedLine));
}

void onUse(plat::WindowHandle dialog) {
    const std::int32_t picked = plat::listCurSel(plat::dialogItem(dialog, chooserId::list));
    // No selection gives -1, the same result as the button for none.
    plat::endDialog(dialog, picked < 0 ? -1 : picked);
}

}  // namespace

std::vector<std::string> chooserLines(const std::vector<TitleMatch>& matches,
                                      std::string (*displayForm)(const std::string& utf8),
                                      std::size_t discTrackCount) {
    std::vector<std::string> lines;
    for (const TitleMatch& m : matches) {
        // A tab inside a text would shift the cells after it by a column, so it becomes a space
        // once the text is converted.
        auto cell = [&](const std::string& text) {
            std::string out = displayForm(text);
            for (char& c : out)
                if (c == '\t') c = ' ';
            return out;
        };
        std::string tracks = std::to_string(m.trackTitles.size());
        if (discTrackCount != 0 && m.trackTitles.size() != discTrackCount)
            tracks += " (disc " + std::to_string(discTrackCount) + ")";
        lines.push_back(cell(m.artist) + "\t" + cell(m.title) + "\t" + cell(m.year) + "\t" + cell(m.country) + "\t" +
                        tracks);
    }
    return lines;
}

// For a 10-track disc, matches of 12, 10 and 10 tracks give 1. A result of 0 may also mean that no
// count fits or that the list is empty.
std::size_t firstMatchOfTrackCount(const std::vector<TitleMatch>& matches, std::size_t discTrackCount) {
    for (std::size_t i = 0; i < matches.size(); ++i)
        if (matches[i].trackTitles.size() == discTrackCount) return i;
    return 0;
}

int chooseMatch(plat::WindowHandle owner, const std::vector<std::string>& lines, std::size_t selected) {
    shownLines = &lines;
    selectedLine = selected < lines.size() ? selected : 0;
    const plat::LResult result = runDialog("DLG_LOOKUP_CHOOSER", owner, LOOKUPCHOOSERPROC);
    // The pointer refers to the caller's vector, which need not outlive this call.
    shownLines = nullptr;
    // Whatever is not an index into the lines counts as no pick, a negative dialog result
    // included.
    return result < 0 || result >= plat::LResult(lines.size()) ? -1 : int(result);
}

plat::LResult LOOKUPCHOOSERPROC(plat::WindowHandle dialog, std::uint32_t message, plat::WParam wParam,
                                plat::LParam lParam) {
    switch (message) {
    case plat::msg::InitDialog: onInit(dialog); return 1;
    case plat::msg::CtlColor: return greyDialogColors(wParam, lParam);
    case plat::msg::Command:
        switch (plat::lowWord(wParam)) {
        case chooserId::use: onUse(dialog); return 1;
        case chooserId::none: plat::endDialog(dialog, -1); return 1;
        case chooserId::list:
            // The list reports other events under the same id; a double click alone picks.
            if (plat::highWord(wParam) == plat::notify::listDblClk) onUse(dialog);
            return 1;
        default: return 0;
        }
    default: return 0;
    }
}

}  // namespace lookup
