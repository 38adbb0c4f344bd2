#include "catalog/import.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "catalog/catalog_files.h"
#include "catalog/damaged_catalog.h"
#include "catalog/disc_lookup.h"
#include "catalog/record.h"
#include "catalog/working_copy.h"
#include "panel/dialog_runner.h"
#include "panel/resources/strings.h"
#include "panel/texts.h"
#include "platform/control.h"
#include "platform/dialog.h"
#include "platform/filedialog.h"
#include "platform/msgbox.h"
#include "platform/resource.h"
#include "platform/window.h"
#include "player/app_state.h"
#include "store/isamv3.h"

std::string importSource;
std::int32_t importCount = 0;

namespace {

namespace insertId {
constexpr std::uint16_t allRecords = 1028;
constexpr std::uint16_t selected = 1029;
constexpr std::uint16_t text = 1027;
}  // namespace insertId

// "%s : %s"-style questions with the artist and title of `record`.
std::string recordQuestion(std::uint32_t number, const std::uint8_t* record) {
    return formatArtistTitle(text(number), record);
}

int ask(const std::string& question) {
    return plat::messageBox(appState.mainWindow, question, text(str::importCatalog),
                            plat::MessageBoxButtons::yesNoCancel, plat::MessageBoxIcon::question);
}

// Walks the source and adds (or, asked, overwrites) each record in the destination.
void copyRecords(IsamFd* source, IsamFd* destination, char* walk, char* copy, bool confirm) {
    std::int16_t length = bt3Start(source, walk);
    if (length <= 0) {
        // An empty source has no first record to test or copy.
        if (length < 0) showStoreError(importSource);
        return;
    }
    if (readLe16(reinterpret_cast<std::uint8_t*>(walk) + rec::version) != rec::currentVersion) {
        plat::messageBox(appState.mainWindow, text(str::unsupportedVersion), text(str::importCatalog),
                         plat::MessageBoxButtons::ok, plat::MessageBoxIcon::stop);
        return;
    }
    for (std::int32_t i = 0; i < importCount; ++i) {
        bool add = true;
        if (confirm) {
            const int answer = ask(recordQuestion(str::okToAdd, reinterpret_cast<std::uint8_t*>(walk)));
            if (answer == plat::answer::cancel) return;
            add = answer == plat::answer::yes;
        }
        if (add && bt3VlAdd(destination, walk, length) <= 0) {
            std::memcpy(copy, walk, std::size_t(length));
            const int found = bt3Find(destination, walk);
            if (found > 0) {
                const int answer = ask(recordQuestion(str::okToOverwrite, reinterpret_cast<std::uint8_t*>(walk)));
                if (answer == plat::answer::cancel) return;
                if (answer == plat::answer::yes && bt3VlWrite(destination, copy, length) < 0) showStoreError();
            } else {
                showStoreError();
            }
        }
        length = bt3Next(source, walk);
        if (length < 0) {
            showStoreError(importSource);
            return;
        }
    }
}

// String 19 with a path and a count.
std::string containsRecordsText(const std::string& path, std::int32_t count) {
    const std::string format = text(str::containsRecords);
    std::vector<char> out(format.size() + path.size() + 24);
    std::snprintf(out.data(), out.size(), format.c_str(), path.c_str(), long(count));
    return out.data();
}

}  // namespace

std::string pathInMiddleToFit(const std::string& path, const std::function<bool(const std::string&)>& fits) {
    if (fits(path)) return path;
    // Cuts fall between characters, never inside one of several UTF-8 bytes.
    const auto startsCharacter = [&path](std::size_t at) {
        return at == 0 || at >= path.size() || (static_cast<unsigned char>(path[at]) & 0xC0) != 0x80;
    };
    // The catalog's own name is kept whole while it fits, after as much of the start as fits.
    const std::size_t slash = path.find_last_of('/');
    if (slash != std::string::npos && slash > 0) {
        for (std::size_t head = slash; head-- > 0;) {
            if (!startsCharacter(head)) continue;
            const std::string candidate = path.substr(0, head) + "..." + path.substr(slash);
            if (fits(candidate)) return candidate;
        }
    }
    // A name too long for that: the end of the path keeps two thirds of what fits.
    for (std::size_t keep = path.size(); keep-- > 0;) {
        const std::size_t head = keep / 3;
        const std::size_t tail = path.size() - (keep - head);
        if (!startsCharacter(head) || !startsCharacter(tail)) continue;
        const std::string candidate = path.substr(0, head) + "..." + path.substr(tail);
        if (fits(candidate)) return candidate;
    }
    return "...";
}

std::vector<std::string> splitSelection(const char* result, std::size_t size) {
    std::vector<std::string> words;
    std::size_t at = 0;
    while (at < size && result[at] != '\0') {
        const std::size_t n = strnlen(result + at, size - at);
        words.emplace_back(result + at, n);
        at += n + 1;
    }
    if (words.size() <= 1) return words;
    std::string directory = words[0];
    if (directory.empty() || directory.back() != '/') directory += '/';
    std::vector<std::string> paths;
    for (std::size_t i = 1; i < words.size(); ++i) paths.push_back(directory + words[i]);
    return paths;
}

void importCatalogs() {
    const std::vector<char> chosen =
        chooseCatalogFiles(false, str::importCatalog, "", plat::ofn::allowMultiSelect | plat::ofn::fileMustExist);
    if (chosen.empty()) return;
    for (const std::string& path : splitSelection(chosen.data(), chosen.size())) importCatalog(path);
    showDisc();
}

namespace {

void importOne(const std::string& path);

}  // namespace

void importCatalog(const std::string& path) {
    if (!catalogWritable()) return;  // a catalog found damaged is not written
    setImportRunning(true);
    importOne(path);
    setImportRunning(false);
}

namespace {

void importOne(const std::string& path) {
    importSource = catalogBaseOf(path);
    IsamFd* destination = bt3Open(appState.catalogBase.c_str(), catalogOpenMode);
    if (destination == nullptr) {
        showStoreError();
        return;
    }
    IsamFd* source = bt3Open(importSource.c_str(), catalogOpenMode);
    if (source == nullptr) {
        showStoreError(importSource);
        bt3Close(destination);
        return;
    }
    char* walk = bt3GetBuff(nullptr, catalogReadBufferSize);
    char* copy = walk != nullptr ? bt3GetBuff(nullptr, catalogReadBufferSize) : nullptr;
    if (walk == nullptr || copy == nullptr) {
        plat::messageBox(appState.mainWindow, text(str::notEnoughMemory), text(str::error));
        if (walk != nullptr) bt3FreeBuff(walk);
        bt3Close(source);
        bt3Close(destination);
        return;
    }
    importCount = bt3Count(source);
    const plat::LResult choice = runDialog("INSERT_CATALOG", appState.mainWindow, INSERTCATALOGPROC);
    if (choice != -1) copyRecords(source, destination, walk, copy, choice == 1);
    bt3FreeBuff(walk);
    bt3FreeBuff(copy);
    bt3Close(source);
    bt3Close(destination);
}

}  // namespace

plat::LResult INSERTCATALOGPROC(plat::WindowHandle dialog, std::uint32_t message, plat::WParam wParam,
                                plat::LParam lParam) {
    switch (message) {
    case plat::msg::CtlColor: return greyDialogColors(wParam, lParam);
    case plat::msg::InitDialog: {
        const plat::WindowHandle label = plat::dialogItem(dialog, insertId::text);
        // The label spans the dialog: a blank's room is kept clear at either end.
        const std::int32_t width = plat::clientRect(label).width() - 2 * plat::controlTextWidth(label, " ");
        const std::string shown = pathInMiddleToFit(importSource, [&](const std::string& path) {
            const std::string line = containsRecordsText(path, importCount);
            return width <= 0 || plat::controlTextWidth(label, line) <= width;
        });
        plat::setDialogItemText(dialog, insertId::text, containsRecordsText(shown, importCount));
        plat::checkRadioButton(dialog, insertId::allRecords, insertId::selected, insertId::allRecords);
        return 1;
    }
    case plat::msg::Command: {
        const std::uint16_t id = plat::lowWord(wParam);
        if (id == plat::dialogId::ok) plat::endDialog(dialog, plat::isDialogButtonChecked(dialog, insertId::selected) ? 1 : 0);
        else if (id == plat::dialogId::cancel) plat::endDialog(dialog, -1);
        return 0;
    }
    default: return 0;
    }
}
