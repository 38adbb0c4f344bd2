#include "catalog/view.h"

#include <cstring>
#include <string>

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
#include "platform/text/codepage.h"
#include "platform/window.h"
#include "player/app_state.h"
#include "player/mci_channel.h"
#include "store/isamv3.h"

namespace {

namespace viewId {
constexpr std::uint16_t list = 1000;
constexpr std::uint16_t artistLabel = 1031;
constexpr std::uint16_t titleLabel = 1032;
constexpr std::uint16_t remove = 1043;
}  // namespace viewId

constexpr std::int16_t artistIndex = 1;

void noMemory() { plat::messageBox(appState.mainWindow, text(str::notEnoughMemory), text(str::error)); }

// Fills the list; false when no record buffer could be had.
bool fillList(plat::WindowHandle dialog) {
    const plat::WindowHandle list = plat::dialogItem(dialog, viewId::list);
    if (openCatalog() != 0) return true;
    char* buffer = bt3GetBuff(nullptr, catalogReadBufferSize);
    if (buffer == nullptr) {
        noMemory();
        closeCatalog();
        return false;
    }
    bt3Select(catalogHandle, artistIndex);
    std::int16_t length = bt3Start(catalogHandle, buffer);
    const plat::DcHandle dc = plat::getDc(dialog);
    const std::int32_t artistWidth = plat::clientRect(plat::dialogItem(dialog, viewId::artistLabel)).width();
    const std::int32_t titleWidth = plat::clientRect(plat::dialogItem(dialog, viewId::titleLabel)).width();
    auto* record = reinterpret_cast<std::uint8_t*>(buffer);
    while (bt3Status(catalogHandle) != kIsAtEnd && length > 0) {
        char artist[titleSize], title[titleSize];
        readTextField(record, rec::artist, artist);
        readTextField(record, rec::title, title);
        fitText(dc, artist, artistWidth);
        fitText(dc, title, titleWidth);
        const std::string number = std::to_string(long(bt3GetCur(catalogHandle)));
        plat::listAddString(list, codepage::joinStored({artist, "\t", title, "\t", number}));
        length = bt3Next(catalogHandle, buffer);
    }
    const bool failed = length < 0;
    const bool damaged = failed && catalogDamaged();
    plat::releaseDc(dialog, dc);
    bt3FreeBuff(buffer);
    closeCatalog();
    // A walk that failed ends the list there: the store says why, or a damaged catalog
    // is offered its repair and, repaired, listed again.
    if (damaged && repairDamagedCatalog()) {
        plat::listResetContent(list);
        return fillList(dialog);
    }
    if (failed && !damaged) showStoreError();
    return true;
}

void deleteSelected(plat::WindowHandle dialog) {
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
        plat::listResetContent(list);
        fillList(dialog);
        return;
    }
    if (openCatalog() != 0) return;
    char* buffer = bt3GetBuff(nullptr, catalogReadBufferSize);
    if (buffer == nullptr) {
        noMemory();
        closeCatalog();
        return;
    }
    const std::int32_t number = parseInt32(row.c_str() + tab + 1);
    if (bt3SetCur(catalogHandle, number, buffer) <= 0) {
        // The record is gone (another program changed the catalog): no question built
        // from stale bytes.
        plat::messageBox(dialog, text(str::cannotDelete), text(str::error));
    } else {
        const std::string question =
            formatArtistTitle(text(str::okToDelete), reinterpret_cast<std::uint8_t*>(buffer));
        if (plat::messageBox(dialog, question, appState.caption, plat::MessageBoxButtons::yesNo) == plat::answer::yes) {
            if (bt3Delete(catalogHandle) != 0) plat::messageBox(dialog, text(str::cannotDelete), text(str::error));
            else plat::listDeleteString(list, index);
        }
    }
    bt3FreeBuff(buffer);
    closeCatalog();
}

}  // namespace

void fitText(plat::DcHandle dc, char* text, std::int32_t width) {
    if (width < 10) return;
    std::string fitted = text;
    while (!fitted.empty() && plat::textWidth(dc, fitted) > width) fitted = codepage::withoutLastCharacter(fitted);
    std::memcpy(text, fitted.c_str(), fitted.size() + 1);
}

void viewCatalog() { runDialog("DLG_CATALOG_VIEW", appState.mainWindow, VIEWCATALOGPROC); }

plat::LResult VIEWCATALOGPROC(plat::WindowHandle dialog, std::uint32_t message, plat::WParam wParam,
                              plat::LParam lParam) {
    switch (message) {
    case plat::msg::InitDialog:
        plat::listSetTabStops(plat::dialogItem(dialog, viewId::list), {106, 2000});
        return fillList(dialog) ? 1 : 0;
    case plat::msg::CtlColor: return greyDialogColors(wParam, lParam);
    case plat::msg::Command:
        switch (plat::lowWord(wParam)) {
        case plat::dialogId::ok:
        case plat::dialogId::cancel: plat::endDialog(dialog, 0); break;  // Escape, the close button
        case viewId::remove: deleteSelected(dialog); break;
        default: break;
        }
        return 0;
    default: return 0;
    }
}
