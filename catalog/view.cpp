#include "catalog/view.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "catalog/damaged_catalog.h"
#include "catalog/disc_lookup.h"
#include "catalog/record.h"
#include "catalog/working_copy.h"
#include "panel/dialog_runner.h"
#include "panel/resources/strings.h"
#include "panel/texts.h"
#include "platform/control.h"
#include "platform/dialog.h"
#include "platform/msgbox.h"
#include "platform/paint.h"
#include "platform/resource.h"
#include "platform/timer.h"
#include "platform/text/codepage.h"
#include "platform/window.h"
#include "player/app_state.h"
#include "player/mci_channel.h"
#include "store/isamv3.h"

std::int32_t viewBatchRecords = 5000;

namespace {

namespace viewId {
constexpr std::uint16_t list = 1000;
constexpr std::uint16_t artistLabel = 1031;
constexpr std::uint16_t titleLabel = 1032;
constexpr std::uint16_t remove = 1043;
}  // namespace viewId

constexpr std::int16_t artistIndex = 1;

void noMemory() { plat::messageBox(appState.mainWindow, text(str::notEnoughMemory), text(str::error)); }

// A disc of the list: what its line is made of when the line is shown.
struct ViewRow {
    std::int32_t number;  // the record's number in the store
    std::string artist, title;
};

// What the open dialog lists. The rows are read a batch at a time in artist order, each
// batch with the catalog open only meanwhile; the list makes a line when it shows it.
struct ViewState {
    plat::WindowHandle dialog = 0;
    plat::DcHandle dc = 0;
    std::int32_t artistWidth = 0, titleWidth = 0;
    std::vector<ViewRow> rows;
    bool more = false;          // records are left to read
    std::int32_t lastNumber = 0;  // the last record read: the next batch starts after it
    std::string lastArtist;
};
ViewState* shown = nullptr;

// The timer that reads the batches after the first, a batch a tick.
constexpr std::uint32_t loadTimer = 1;

std::string lineOf(const ViewState& view, std::int32_t line) {
    if (line < 0 || std::size_t(line) >= view.rows.size()) return {};
    const ViewRow& row = view.rows[std::size_t(line)];
    char artist[titleSize], title[titleSize];
    std::snprintf(artist, sizeof artist, "%s", row.artist.c_str());
    std::snprintf(title, sizeof title, "%s", row.title.c_str());
    fitText(view.dc, artist, view.artistWidth);
    fitText(view.dc, title, view.titleWidth);
    return codepage::joinStored({artist, "\t", title, "\t", std::to_string(long(row.number))});
}

// Puts the walk on the first record after the last one read: that record again and one
// step on, or, when it is gone (another program deleted it), the first of its artist
// not listed yet. Returns the length read, 0 at the end, -1.
std::int16_t resumeWalk(ViewState& view, char* buffer) {
    auto* record = reinterpret_cast<std::uint8_t*>(buffer);
    std::int16_t length = bt3SetCur(catalogHandle, view.lastNumber, buffer);
    char artist[titleSize] = "";
    if (length > 0) readTextField(record, rec::artist, artist);
    if (length > 0 && view.lastArtist == artist) {
        length = bt3Next(catalogHandle, buffer);
        return length > 0 && bt3Status(catalogHandle) == kIsAtEnd ? 0 : length;
    }
    std::memset(buffer, 0, rec::trackTitles);
    std::snprintf(buffer + rec::artist, titleSize, "%s", view.lastArtist.c_str());
    length = bt3FindRel(catalogHandle, buffer, 4);
    std::vector<std::int32_t> listed;
    for (auto row = view.rows.rbegin(); row != view.rows.rend() && row->artist == view.lastArtist; ++row)
        listed.push_back(row->number);
    while (length > 0 && bt3Status(catalogHandle) != kIsAtEnd) {
        readTextField(record, rec::artist, artist);
        const std::int32_t number = bt3GetCur(catalogHandle);
        if (view.lastArtist != artist || std::find(listed.begin(), listed.end(), number) == listed.end()) break;
        length = bt3Next(catalogHandle, buffer);
    }
    return length > 0 && bt3Status(catalogHandle) == kIsAtEnd ? 0 : length;
}

bool readBatch(ViewState& view);

// The list read again from its first record (the catalog was repaired: new numbers).
bool restartList(ViewState& view) {
    plat::killTimer(view.dialog, loadTimer);
    view.rows.clear();
    view.lastNumber = 0;
    plat::listSetLineCount(plat::dialogItem(view.dialog, viewId::list), 0);
    if (!readBatch(view)) return false;
    if (view.more) plat::setTimer(view.dialog, loadTimer, 1);
    return true;
}

// Reads the next batch of rows; false when no record buffer could be had.
bool readBatch(ViewState& view) {
    const plat::WindowHandle list = plat::dialogItem(view.dialog, viewId::list);
    const bool first = view.rows.empty() && view.lastNumber == 0;
    view.more = false;
    if (openCatalog() != 0) return true;
    char* buffer = bt3GetBuff(nullptr, catalogReadBufferSize);
    if (buffer == nullptr) {
        noMemory();
        closeCatalog();
        return false;
    }
    bt3Select(catalogHandle, artistIndex);
    std::int16_t length = first ? bt3Start(catalogHandle, buffer) : resumeWalk(view, buffer);
    auto* record = reinterpret_cast<std::uint8_t*>(buffer);
    for (int read = 0; bt3Status(catalogHandle) != kIsAtEnd && length > 0; ++read) {
        if (read == viewBatchRecords) {
            view.more = true;
            break;
        }
        char artist[titleSize], title[titleSize];
        readTextField(record, rec::artist, artist);
        readTextField(record, rec::title, title);
        view.lastNumber = bt3GetCur(catalogHandle);
        view.lastArtist = artist;
        view.rows.push_back(ViewRow{view.lastNumber, artist, title});
        length = bt3Next(catalogHandle, buffer);
    }
    const bool failed = length < 0;
    const bool damaged = failed && catalogDamaged();
    bt3FreeBuff(buffer);
    closeCatalog();
    plat::listSetLineCount(list, std::int32_t(view.rows.size()));
    // A walk that failed ends the list there: the store says why, or a damaged catalog
    // is offered its repair and, repaired, listed again.
    if (damaged && repairDamagedCatalog()) return restartList(view);
    if (failed && !damaged) showStoreError();
    return true;
}

// Fills the list with its first batch (the others follow from the timer); false when
// no record buffer could be had.
bool startList(ViewState& view) {
    const plat::WindowHandle dialog = view.dialog;
    view.dc = plat::getDc(dialog);
    view.artistWidth = plat::clientRect(plat::dialogItem(dialog, viewId::artistLabel)).width();
    view.titleWidth = plat::clientRect(plat::dialogItem(dialog, viewId::titleLabel)).width();
    plat::listSetLineSource(plat::dialogItem(dialog, viewId::list), 0,
                            [&view](std::int32_t line) { return lineOf(view, line); });
    return restartList(view);
}

void readNextBatch(ViewState& view) {
    plat::killTimer(view.dialog, loadTimer);
    if (view.more && readBatch(view) && view.more) plat::setTimer(view.dialog, loadTimer, 1);
}

void deleteSelected(ViewState& view) {
    const plat::WindowHandle dialog = view.dialog;
    const plat::WindowHandle list = plat::dialogItem(dialog, viewId::list);
    const std::int32_t index = plat::listCurSel(list);
    if (index < 0) return;
    const std::string row = plat::listText(list, index);
    const std::size_t tab = row.find_last_of('\t');
    if (tab == std::string::npos) return;
    // A catalog found damaged is not written; once repaired its records have new
    // numbers, so the list is made anew and the choice made again.
    const int repairs = catalogRepairCount();
    if (!catalogWritable()) return;
    if (catalogRepairCount() != repairs) {
        restartList(view);
        return;
    }
    // No batch is read while the catalog is open here (its question waits in a loop).
    plat::killTimer(dialog, loadTimer);
    if (openCatalog() == 0) {
        if (char* buffer = bt3GetBuff(nullptr, catalogReadBufferSize)) {
            const std::int32_t number = parseInt32(row.c_str() + tab + 1);
            if (bt3SetCur(catalogHandle, number, buffer) <= 0) {
                // The record is gone (another program changed the catalog): no question built
                // from stale bytes.
                plat::messageBox(dialog, text(str::cannotDelete), text(str::error));
            } else {
                const std::string question =
                    formatArtistTitle(text(str::okToDelete), reinterpret_cast<std::uint8_t*>(buffer));
                if (plat::messageBox(dialog, question, appState.caption, plat::MessageBoxButtons::yesNo) ==
                    plat::answer::yes) {
                    if (bt3Delete(catalogHandle) != 0) {
                        plat::messageBox(dialog, text(str::cannotDelete), text(str::error));
                    } else {
                        view.rows.erase(view.rows.begin() + index);
                        plat::listDeleteString(list, index);
                    }
                }
            }
            bt3FreeBuff(buffer);
        } else {
            noMemory();
        }
        closeCatalog();
    }
    if (view.more) plat::setTimer(dialog, loadTimer, 1);
}

}  // namespace

void fitText(plat::DcHandle dc, char* text, std::int32_t width) {
    if (width < 10) return;
    std::string fitted = text;
    while (!fitted.empty() && plat::textWidth(dc, fitted) > width) fitted = codepage::withoutLastCharacter(fitted);
    // The text only ever gets shorter, so it fits with its terminator where the original stood. It
    // can end up empty when not even one character fits.
    std::memcpy(text, fitted.c_str(), fitted.size() + 1);
}

void viewCatalog() {
    ViewState view;
    shown = &view;
    runDialog("DLG_CATALOG_VIEW", appState.mainWindow, VIEWCATALOGPROC);
    shown = nullptr;
    if (view.dc != 0) plat::releaseDc(view.dialog, view.dc);
}

plat::LResult VIEWCATALOGPROC(plat::WindowHandle dialog, std::uint32_t message, plat::WParam wParam,
                              plat::LParam lParam) {
    switch (message) {
    case plat::msg::InitDialog:
        plat::listSetTabStops(plat::dialogItem(dialog, viewId::list), {106, 2000});
        if (shown == nullptr) return 1;
        shown->dialog = dialog;
        return startList(*shown) ? 1 : 0;
    case plat::msg::Timer:
        if (shown != nullptr && plat::lowWord(wParam) == loadTimer) readNextBatch(*shown);
        return 0;
    case plat::msg::CtlColor: return greyDialogColors(wParam, lParam);
    case plat::msg::Command:
        switch (plat::lowWord(wParam)) {
        case plat::dialogId::ok:
        case plat::dialogId::cancel: plat::endDialog(dialog, 0); break;  // Escape, the close button
        case viewId::remove:
            if (shown != nullptr) deleteSelected(*shown);
            break;
        default: break;
        }
        return 0;
    default: return 0;
    }
}
