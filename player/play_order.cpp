/*
 * Builds the zero-terminated list of track numbers that playback follows, either shuffled,
 * programmed by the user or in disc order. Shuffle and the Program dialog both use
 * PermuteRandomly, but Shuffle writes straight into playOrder and starts playing, while the dialog
 * keeps its program as list box lines until OK copies them over. The orderedPlay, programActive
 * and orderPos fields of player change together with the array and tell the timer poll how to read
 * it. Except for the dialog's message handler, the entry points do nothing without a registered
 * disc.
 */
#include "player/play_order.h"

#include <cstdio>
#include <string>
#include <vector>

#include "catalog/working_copy.h"
#include "panel/dialog_runner.h"
#include "panel/display.h"
#include "panel/resources/strings.h"
#include "platform/control.h"
#include "platform/dialog.h"
#include "platform/clock.h"
#include "platform/msgbox.h"
#include "platform/resource.h"
#include "platform/window.h"
#include "player/app_state.h"
#include "player/mci_channel.h"
#include "player/transport.h"

// Tracks fill slots 0 to 99 at most, so slot 100 must stay 0 as the end marker; slot 101 is the
// guard and is not written here.
std::int16_t playOrder[playOrderSize + 2];

namespace {

RandomGenerator generator;

// The Program dialog's own Shuffle result.
std::int16_t programShuffle[playOrderSize + 1];

}  // namespace

// Draws a slot for each entry and draws again while that slot is taken. A 0 marks a free slot,
// which is why entries must be nonzero. Only the first n slots are drawn from, so the result has
// no gaps and ends at the first 0. With list 1 2 3 and seed 0 the draws 38, 7719 and 21238 give
// slots 2, 0 and 1, so target becomes 2 3 1.
void PermuteRandomly(const std::int16_t* list, std::int16_t* target) {
    // Clears 100 slots only; a caller that needs a marker after a full list must provide slot 100
    // itself.
    for (int i = 0; i < playOrderSize; ++i) target[i] = 0;
    int n = 0;
    while (n < playOrderSize && list[n] != 0) ++n;
    // An empty list must leave here, since n is the divisor below.
    if (n == 0) return;
    // Reseeded on every call, so the same list shuffled within the same second comes out in the
    // same order.
    generator.seed(static_cast<std::uint32_t>(plat::currentClock().calendarSeconds()) & 0xFFFFu);
    for (int j = 0; j < n; ++j) {
        int k;
        // Ends because at most n - 1 of the n slots are taken when an entry is placed.
        do {
            k = generator.next() % n;
        } while (target[k] != 0);
        target[k] = list[j];
    }
}

void resetPlayOrder() {
    // Clearing everything first removes the tail of a longer earlier order and leaves the end
    // marker behind the last track.
    for (int i = 0; i <= playOrderSize; ++i) playOrder[i] = 0;
    for (int t = 1; t <= discToc.trackCount; ++t) playOrder[t - 1] = static_cast<std::int16_t>(t);
}

void Shuffle() {
    if (!player.discPresent) return;
    // The extra slot keeps the list terminated even if all 100 entries were used.
    std::int16_t list[playOrderSize + 1] = {};
    for (int t = 1; t <= discToc.trackCount && t <= playOrderSize; ++t) list[t - 1] = static_cast<std::int16_t>(t);
    PermuteRandomly(list, playOrder);
    playOrder[playOrderSize] = 0;
    player.orderedPlay = 1;
    player.programActive = 0;
    player.orderPos = 0;
    player.paused = 0;
    // The state is set before playback starts, so the position and the display both refer to entry
    // 0 of the new order.
    playFrom(startOfTrack(playOrder[0]));
    RefreshDisplay();
}

void StraightPlay() {
    // Without ordered play there is nothing to leave, and the order is not rebuilt.
    if (!player.discPresent || !player.orderedPlay) return;
    player.orderedPlay = 0;
    player.programActive = 0;
    player.orderPos = 0;
    resetPlayOrder();
    RefreshDisplay();
}

void ProgramDialog() {
    if (!player.discPresent) return;
    plat::dialogBox(appState.instance, "DLG_PROGRAM", appState.mainWindow, SHUFFLE_EXT);
}

namespace {

// The number comes first because lineTrack reads it back from the text. An overlong title is cut
// at 79 characters, which never reaches the number; a track outside 1 to 99 gets an empty title.
std::string trackLine(int track) {
    char line[80];
    std::snprintf(line, sizeof line, "%d\t%s", track, track >= 1 && track <= maxTracks ? trackTitles[track] : "");
    return line;
}

// The line text is the program's only record of its track: parsing stops at the tab, so a line
// starting with 7 and a tab gives 7.
int lineTrack(plat::WindowHandle list, int index) { return parseInt16(plat::listText(list, index).c_str()); }

// Must run after each change of lines or selection, as the buttons do not follow the lists by
// themselves.
void setButtonStates(plat::WindowHandle dialog) {
    const plat::WindowHandle program = plat::dialogItem(dialog, programDlg::programList);
    const plat::WindowHandle tracks = plat::dialogItem(dialog, programDlg::tracksList);
    const bool hasLines = plat::listCount(program) > 0;
    plat::enableWindow(plat::dialogItem(dialog, programDlg::removeAll), hasLines);
    plat::enableWindow(plat::dialogItem(dialog, programDlg::shuffle), hasLines);
    plat::enableWindow(plat::dialogItem(dialog, programDlg::add), plat::listSelCount(tracks) > 0);
    plat::enableWindow(plat::dialogItem(dialog, programDlg::remove), plat::listSelCount(program) > 0);
}

void onProgramInit(plat::WindowHandle dialog) {
    const plat::WindowHandle program = plat::dialogItem(dialog, programDlg::programList);
    const plat::WindowHandle tracks = plat::dialogItem(dialog, programDlg::tracksList);
    plat::listSetTabStops(tracks, {14});
    plat::listSetTabStops(program, {14});
    // Track t lands on line t - 1, which onProgramShuffle relies on to find a track's line.
    for (int t = 1; t <= discToc.trackCount; ++t) plat::listAddString(tracks, trackLine(t));
    // A shuffled order is not shown as a program; the list then starts empty.
    if (player.programActive) {
        for (int i = 0; i < playOrderSize && playOrder[i] != 0; ++i) plat::listAddString(program, trackLine(playOrder[i]));
    }
    setButtonStates(dialog);
}

// Appends lines of the tracks list to the program; with `selectAdded` the lines just
// added become the selection and the first of them the top line.
void appendLines(plat::WindowHandle dialog, const std::vector<std::int32_t>& indices, bool selectAdded) {
    const plat::WindowHandle program = plat::dialogItem(dialog, programDlg::programList);
    const plat::WindowHandle tracks = plat::dialogItem(dialog, programDlg::tracksList);
    const std::int32_t first = plat::listCount(program);
    for (std::int32_t index : indices) plat::listAddString(program, plat::listText(tracks, index));
    if (indices.empty() || !selectAdded) return;
    // Index -1 addresses all lines, dropping the old selection first.
    plat::listSetSel(program, false, -1);
    plat::listSelItemRange(program, true, first, first + std::int32_t(indices.size()) - 1);
    plat::listSetTopIndex(program, first);
}

void onAdd(plat::WindowHandle dialog) {
    appendLines(dialog, plat::listSelItems(plat::dialogItem(dialog, programDlg::tracksList)), true);
}

void onAddAll(plat::WindowHandle dialog) {
    const std::int32_t count = plat::listCount(plat::dialogItem(dialog, programDlg::tracksList));
    std::vector<std::int32_t> all;
    for (std::int32_t i = 0; i < count; ++i) all.push_back(i);
    appendLines(dialog, all, false);
}

void onRemove(plat::WindowHandle dialog) {
    const plat::WindowHandle program = plat::dialogItem(dialog, programDlg::programList);
    const std::vector<std::int32_t> selected = plat::listSelItems(program);
    for (auto it = selected.rbegin(); it != selected.rend(); ++it) plat::listDeleteString(program, *it);
}

void onProgramShuffle(plat::WindowHandle dialog) {
    const plat::WindowHandle program = plat::dialogItem(dialog, programDlg::programList);
    const plat::WindowHandle tracks = plat::dialogItem(dialog, programDlg::tracksList);
    const std::int32_t count = plat::listCount(program);
    if (count == 0) return;
    // The dialog's own array has 100 slots: a longer list shuffles its first 100 lines.
    std::int16_t numbers[playOrderSize + 1] = {};
    const std::int32_t taken = count < playOrderSize ? count : playOrderSize;
    // The numbers must be copied out before the list is emptied below, as the lines are their only
    // source.
    for (std::int32_t i = 0; i < taken; ++i) numbers[i] = static_cast<std::int16_t>(lineTrack(program, i));
    player.orderedPlay = 1;
    player.programActive = 0;
    player.orderPos = 0;
    PermuteRandomly(numbers, programShuffle);
    plat::listResetContent(program);
    for (std::int32_t i = 0; i < taken; ++i) {
        const int track = programShuffle[i];
        // Copies the line as the tracks list shows it; a number outside the disc has no line there
        // and gets one built from its number.
        if (track >= 1 && track <= discToc.trackCount) plat::listAddString(program, plat::listText(tracks, track - 1));
        else plat::listAddString(program, trackLine(track));
    }
}

// Turns the lines into playOrder. The playing track is not restarted here; only the order and its
// flags change.
void onProgramOk(plat::WindowHandle dialog) {
    if (!player.discPresent) {
        // The disc left while the dialog was open: there is nothing to make an order of.
        plat::endDialog(dialog, 1);
        return;
    }
    const plat::WindowHandle program = plat::dialogItem(dialog, programDlg::programList);
    std::int32_t n = plat::listCount(program);
    if (n > playOrderSize) {
        char text[96];
        std::snprintf(text, sizeof text, plat::loadString(appState.instance, str::tooManyTracks).c_str(), playOrderSize);
        const int answer = plat::messageBox(appState.mainWindow, text, plat::loadString(appState.instance, str::warning),
                                            plat::MessageBoxButtons::yesNo);
        // Any answer but yes keeps the dialog open with its lines untouched, so the user can
        // shorten the program.
        if (answer != plat::answer::yes) return;
        n = playOrderSize;
    }
    // An empty program means leaving ordered play.
    if (n == 0) {
        player.orderedPlay = 0;
        player.programActive = 0;
    } else {
        // Zeroing all 101 slots first terminates the order for any n, including the full 100.
        for (int i = 0; i <= playOrderSize; ++i) playOrder[i] = 0;
        for (std::int32_t i = 0; i < n; ++i) playOrder[i] = static_cast<std::int16_t>(lineTrack(program, i));
        player.orderedPlay = 1;
        player.programActive = 1;
        player.orderPos = 0;
    }
    RefreshDisplay();
    plat::endDialog(dialog, 1);
}

}  // namespace

// Returns 1 for handled messages and 0 for the rest, except for the colour message, whose result
// comes from greyDialogColors. Double-clicking a line acts like the Add or Remove button of its
// list.
plat::LResult SHUFFLE_EXT(plat::WindowHandle dialog, std::uint32_t message, plat::WParam wParam, plat::LParam lParam) {
    (void)lParam;
    switch (message) {
    case plat::msg::InitDialog:
        onProgramInit(dialog);
        return 1;
    case plat::msg::CtlColor:
        return greyDialogColors(wParam, lParam);
    case plat::msg::Command: {
        const std::uint16_t id = plat::lowWord(wParam);
        const std::uint16_t code = plat::highWord(wParam);
        switch (id) {
        case programDlg::tracksList:
            // Other notifications of the lists do nothing here but still reach setButtonStates
            // below, so a changed selection updates Add and Remove.
            if (code == plat::notify::listDblClk) onAdd(dialog);
            break;
        case programDlg::programList:
            if (code == plat::notify::listDblClk) onRemove(dialog);
            break;
        case programDlg::add: onAdd(dialog); break;
        case programDlg::addAll: onAddAll(dialog); break;
        case programDlg::remove: onRemove(dialog); break;
        case programDlg::removeAll: plat::listResetContent(plat::dialogItem(dialog, programDlg::programList)); break;
        case programDlg::shuffle: onProgramShuffle(dialog); break;
        case plat::dialogId::ok: onProgramOk(dialog); break;
        case plat::dialogId::cancel: plat::endDialog(dialog, 1); return 1;
        default: return 0;
        }
        // OK may have ended the dialog, so the buttons are touched only while dialogOf still finds
        // it.
        if (plat::dialogOf(dialog) != 0) setButtonStates(dialog);
        return 1;
    }
    default:
        return 0;
    }
}
