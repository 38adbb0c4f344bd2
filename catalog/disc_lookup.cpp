#include "catalog/disc_lookup.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "catalog/damaged_catalog.h"
#include "catalog/outside_titles.h"
#include "catalog/record.h"
#include "catalog/store_message.h"
#include "catalog/working_copy.h"
#include "panel/resources/strings.h"
#include "panel/texts.h"
#include "panel/title_area.h"
#include "platform/msgbox.h"
#include "platform/resource.h"
#include "platform/window.h"
#include "player/app_state.h"
#include "player/mci_channel.h"
#include "store/isamv3.h"
#include "store/names.h"

// Nonzero makes askSaveChanges ask. A successful save clears it, and so does the answer No.
std::int16_t catalogDirty = 0;
IsamFd* catalogHandle = nullptr;
// 1 from a successful openCatalog until closeCatalog, otherwise 0.
std::int16_t catalogOpen = 0;

namespace {

// The length of the record the last successful findDisc read.
int lastFoundLength = 0;

// Room for 99 titles of 50 characters: such a record is longer than a catalog admits,
// and the store refuses it with its own message instead of a buffer being overrun.
constexpr std::int16_t saveBufferSize = std::int16_t(rec::trackTitles + 99 * titleSize);

// A path that cannot be examined counts as missing, and openCatalog then tries to create the
// catalog.
bool fileExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

void errorBox(std::uint32_t number, plat::MessageBoxIcon icon) {
    plat::messageBox(appState.mainWindow, text(number), text(str::error), plat::MessageBoxButtons::ok, icon);
}

}  // namespace

namespace {
bool importRunning = false;
}  // namespace

// An import or a repair counts as use even at moments when catalogOpen is 0.
bool catalogInUse() { return catalogOpen != 0 || importRunning || catalogRepairRunning(); }
void setImportRunning(bool running) { importRunning = running; }

std::string fileNamePart(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

void showStoreError() { showStoreError(appState.catalogBase); }

void showStoreError(const std::string& base) {
    plat::messageBox(appState.mainWindow, storeErrorMessage(base), text(str::error), plat::MessageBoxButtons::ok,
                     plat::MessageBoxIcon::information);
}

// Shows the store's message itself, so a caller only has to pass the -1 on.
int createCatalog() {
    if (bt3VlCreate(appState.catalogBase.c_str(), catalogKeys, catalogMinRecord, catalogMaxRecord, catalogGranule) == 0)
        return 0;
    showStoreError();
    return -1;
}

int openCatalog() {
    catalogOpen = 0;
    // A catalog is made only where none of its three files is there.
    if (!fileExists(setFileName(appState.catalogBase, ".st")) &&
        (!catalogFilesWhole(appState.catalogBase, true) || createCatalog() != 0))
        return -1;
    catalogHandle = bt3Open(appState.catalogBase.c_str(), catalogOpenMode);
    // Damaged files (the open checks them, and refuses a catalog that fails, so that
    // nothing is written into it), or a ".st" without its ".mp" or ".nx": the question
    // that offers the repair instead of the store's message.
    if (catalogHandle == nullptr && catalogDamaged()) {
        if (!repairDamagedCatalog()) return -1;
        catalogHandle = bt3Open(appState.catalogBase.c_str(), catalogOpenMode);
    }
    if (catalogHandle == nullptr) {
        showStoreError();
        return -1;
    }
    catalogOpen = 1;
    return 0;
}

void closeCatalog() {
    // Makes a call without an open catalog harmless.
    if (!catalogOpen) return;
    // The handle and the files are released whatever a step of the close answered, so
    // the catalog is free again either way; a failure is still reported.
    const bool failed = bt3Close(catalogHandle) != 0;
    catalogHandle = nullptr;
    catalogOpen = 0;
    if (failed) showStoreError();
}

int findDisc() {
    // Without a disc record there is no key to look for, so the catalog is not opened at all.
    const bool opened = discRecord != nullptr && openCatalog() == 0;
    int found = 0;
    bool damaged = false;
    if (opened) {
        // discRecord goes in holding the key and comes back holding the stored record. The answer
        // is the record's length, 0 when the key is unknown, or -1 on failure.
        found = bt3Find(catalogHandle, reinterpret_cast<char*>(discRecord));
        // Noted before the close, because a failing close could replace the store error that
        // catalogDamaged reads.
        damaged = found == -1 && catalogDamaged();
        closeCatalog();
    }
    // Set even when the open failed, so the title bar names the catalog in appState.catalogBase
    // either way.
    const std::string caption = appState.caption + " - " + fileNamePart(appState.catalogBase);
    setSavedCaption(caption);
    plat::setWindowText(appState.mainWindow, caption);
    if (!opened) return -1;
    // Only a record that was really read has a version to check; 0 and -1 are handled below.
    if (found != 0 && found != -1 && readLe16(discRecord + rec::version) != rec::currentVersion) {
        errorBox(str::unsupportedVersion, plat::MessageBoxIcon::stop);
        return -1;
    }
    if (found == 0) return 1;
    if (found == -1) {
        if (!damaged) showStoreError();
        else if (repairDamagedCatalog()) return findDisc();  // a rebuilt catalog opens and finds
        return -1;
    }
    // Kept for showDisc, which needs the length to know where the packed track titles end.
    lastFoundLength = found;
    return 0;
}

void showDisc() {
    const int result = findDisc();
    const plat::WindowHandle w = appState.mainWindow;
    if (result != 0) {
        // Titles are indexed by track number, 1 to 99.
        for (int t = 1; t < 100; ++t) trackTitles[t][0] = '\0';
        for (int id = ctl::firstTrackField; id <= ctl::lastTrackField; ++id) plat::setDialogItemText(w, std::uint16_t(id), "");
        plat::setDialogItemText(w, ctl::artist, "");
        plat::setDialogItemText(w, ctl::title, "");
        artistText[0] = '\0';
        titleText[0] = '\0';
        // A disc the catalog does not know may carry its own titles.
        if (result == 1 && discToc.trackCount > 0) {
            const OutsideTitles cdText = readCdText();
            if (!cdText.empty()) fillTitlesFromOutside(cdText);
        }
        return;
    }
    readTextField(discRecord, rec::artist, artistText);
    readTextField(discRecord, rec::title, titleText);
    // Cleared before unpacking, so titles of the previous disc cannot remain in entries the new
    // record does not fill.
    for (int t = 1; t < 100; ++t) trackTitles[t][0] = '\0';
    unpackTrackTitles(discRecord, std::size_t(lastFoundLength), discToc.trackCount);
    showTitleFields();
}

void showTitleFields() {
    const plat::WindowHandle w = appState.mainWindow;
    plat::setDialogItemText(w, ctl::artist, artistText);
    plat::setDialogItemText(w, ctl::title, titleText);
    for (int j = 1; j <= 10; ++j) {
        const int track = trackOfField(std::uint16_t(ctl::firstTrackField - 1 + j));
        plat::setDialogItemText(w, std::uint16_t(199 + j),
                                track >= 1 && track <= discToc.trackCount ? trackTitles[track] : "");
    }
}

int saveDisc(bool artistRequired) {
    if (discToc.trackCount == 0) return 0;
    if (artistRequired && artistText[0] == '\0') {
        plat::messageBox(appState.mainWindow, text(str::artistMissing), text(str::warning),
                         plat::MessageBoxButtons::ok, plat::MessageBoxIcon::information);
        return 1;
    }
    if (!catalogWritable() || openCatalog() != 0) return -1;
    auto* buffer = reinterpret_cast<std::uint8_t*>(bt3GetBuff(nullptr, saveBufferSize));
    if (buffer == nullptr) {
        plat::messageBox(appState.mainWindow, text(str::notEnoughMemory), text(str::error));
        closeCatalog();
        return -1;
    }
    std::memset(buffer, 0, std::size_t(saveBufferSize));
    writeLe16(buffer + rec::version, rec::currentVersion);
    writeDiscKey(buffer, discToc.discLength, discToc.trackCount, discToc.trackLength[1], discToc.trackLength[2],
                 discToc.trackLength[3]);
    bt3Select(catalogHandle, 0);
    const int found = bt3Find(catalogHandle, reinterpret_cast<char*>(buffer));
    writeTextField(buffer, rec::artist, artistText);
    writeTextField(buffer, rec::title, titleText);
    const std::int32_t packed = packTrackTitles(buffer, std::size_t(saveBufferSize), discToc.trackCount);
    const auto length = std::int16_t(rec::trackTitles + std::size_t(packed < 0 ? 0 : packed));
    bool ok;
    if (found != 0) ok = bt3VlWrite(catalogHandle, reinterpret_cast<char*>(buffer), length) >= 0;
    else ok = bt3VlAdd(catalogHandle, reinterpret_cast<char*>(buffer), length) != -1;
    if (!ok) {
        const bool damaged = catalogDamaged();
        if (!damaged) showStoreError();
        bt3FreeBuff(reinterpret_cast<char*>(buffer));
        closeCatalog();
        // After a repair the save is tried once more, on the rebuilt catalog.
        return damaged && repairDamagedCatalog() ? saveDisc(artistRequired) : -1;
    }
    bt3FreeBuff(reinterpret_cast<char*>(buffer));
    closeCatalog();
    catalogDirty = 0;
    return 0;
}

// Returns 0 when the caller may go on and -1 when the user cancelled. Leaving a disc offers no
// Cancel button.
int askSaveChanges(Leaving leaving) {
    if (settings.AutoSave) {
        // Empty fields hold nothing typed: no record of blanks is filed for them.
        if (!workingCopyEmpty()) saveDisc(false);
        return 0;
    }
    if (catalogDirty) {
        const auto buttons =
            leaving == Leaving::disc ? plat::MessageBoxButtons::yesNo : plat::MessageBoxButtons::yesNoCancel;
        const int answer = plat::messageBox(appState.mainWindow, formatText(str::saveChanges, appState.catalogBase),
                                            appState.caption, buttons);
        if (answer == plat::answer::yes) saveDisc(false);
        else if (answer == plat::answer::no) catalogDirty = 0;
        else return -1;
    }
    return 0;
}

void onSaveCommand() {
    // The answer 1, artist missing, has already been explained by saveDisc, so only failures get
    // the further message.
    if (saveDisc(true) >= 0) return;
    plat::messageBox(appState.mainWindow, formatText(str::cannotWrite, appState.catalogBase), text(str::error));
}
