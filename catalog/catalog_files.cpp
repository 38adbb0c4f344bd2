/*
 * Switches the program to another catalog picked in a file dialog. Each command gets a path from
 * chooseCatalogFiles, cuts it to a base and lets catalogFilesWhole refuse an incomplete set. The
 * base goes into appState.catalogBase before the catalog is used, because openCatalog and saveDisc
 * take the path from there, and the previous base is put back when they fail.
 */
#include "catalog/catalog_files.h"

#include <algorithm>
#include <cstring>

#include "catalog/damaged_catalog.h"
#include "catalog/disc_lookup.h"
#include "panel/dialog_runner.h"
#include "panel/resources/strings.h"
#include "platform/filedialog.h"
#include "platform/resource.h"
#include "player/app_state.h"

std::vector<char> catalogFilter() {
    const std::string files = plat::loadString(appState.instance, str::catalogFiles) + " (*.st)";
    const std::string all = plat::loadString(appState.instance, str::allFiles) + " (*.*)";
    std::vector<char> filter;
    for (const std::string& part : {files, std::string("*.st"), all, std::string("*.*")}) {
        filter.insert(filter.end(), part.begin(), part.end());
        filter.push_back('\0');
    }
    // A second NUL in a row, an empty string, marks the end of the label and pattern pairs.
    filter.push_back('\0');
    return filter;
}

std::string catalogBaseOf(const std::string& chosen) {
    const std::size_t n = chosen.size();
    // The length is tested first because n - 3 is unsigned and would wrap on a shorter path.
    // "/cds/a.ST" gives "/cds/a", while "a.st.old" stays as it is.
    if (n >= 3 && chosen[n - 3] == '.' && (chosen[n - 2] == 's' || chosen[n - 2] == 'S') &&
        (chosen[n - 1] == 't' || chosen[n - 1] == 'T'))
        return chosen.substr(0, n - 3);
    return chosen;
}

std::string catalogDirectory() {
    const std::size_t slash = appState.catalogBase.find_last_of('/');
    return slash == std::string::npos ? std::string() : appState.catalogBase.substr(0, slash);
}

plat::LResult COMMONHOOK(plat::WindowHandle dialog, std::uint32_t message, plat::WParam wParam, plat::LParam lParam) {
    (void)dialog;
    if (message == plat::msg::InitDialog) return 1;
    if (message == plat::msg::CtlColor) return greyDialogColors(wParam, lParam);
    return 0;
}

std::vector<char> chooseCatalogFiles(bool save, std::uint32_t titleString, const std::string& initialName,
                                     std::uint32_t extraFlags) {
    // The request holds bare pointers into these locals, so they must outlive the dialog call.
    const std::vector<char> filter = catalogFilter();
    const std::string title = plat::loadString(appState.instance, titleString);
    const std::string directory = catalogDirectory();
    std::vector<char> file(fileBufferSize, '\0');
    // Copying at most one byte less than the zeroed buffer keeps a closing NUL; a longer name is
    // cut.
    std::memcpy(file.data(), initialName.data(), std::min(initialName.size(), fileBufferSize - 1));
    plat::FileDialogRequest request;
    request.owner = appState.mainWindow;
    request.filter = filter.data();
    request.file = file.data();
    request.fileSize = file.size();
    request.initialDir = directory.empty() ? nullptr : directory.c_str();
    request.title = title.c_str();
    request.flags = plat::ofn::hideReadOnly | plat::ofn::enableHook | extraFlags;
    request.hook = COMMONHOOK;
    const bool chosen = save ? plat::getSaveFileName(request) : plat::getOpenFileName(request);
    if (!chosen) file.clear();
    return file;
}

void openCatalogFile() {
    const std::vector<char> chosen = chooseCatalogFiles(false, str::openCatalog, "", plat::ofn::fileMustExist);
    if (chosen.empty()) return;
    // Read as a C string, the result counts only up to its first NUL.
    const std::string base = catalogBaseOf(chosen.data());
    // Only a whole catalog is opened; one that does not open (said so) leaves the
    // current catalog in use, its titles as they are.
    if (!catalogFilesWhole(base, false)) return;
    const std::string previous = appState.catalogBase;
    appState.catalogBase = base;
    // Must follow the assignment, since it clears the mark of the catalog that
    // appState.catalogBase names, and precede openCatalog, which offers no repair while that mark
    // stands.
    forgetDeclinedRepair();
    if (openCatalog() != 0) {
        appState.catalogBase = previous;
        return;
    }
    // The open was only a trial: showDisc opens the catalog again through findDisc.
    closeCatalog();
    showDisc();
}

void saveCatalogAs() {
    const std::vector<char> chosen = chooseCatalogFiles(true, str::saveCatalogAs, fileNamePart(appState.catalogBase), 0);
    if (chosen.empty()) return;
    const std::string base = catalogBaseOf(chosen.data());
    if (!catalogFilesWhole(base, true)) return;
    // Saved there, it becomes the current catalog; a save that fails (said so) leaves
    // the current one in use and the titles unsaved.
    const std::string previous = appState.catalogBase;
    appState.catalogBase = base;
    // A missing artist (1) restores the old base just as a failed write (-1) does.
    if (saveDisc(true) != 0) appState.catalogBase = previous;
}
