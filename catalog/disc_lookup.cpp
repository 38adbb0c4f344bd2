#include "catalog/disc_lookup.h"

#include <string>

#include "catalog/working_copy.h"
#include "panel/main_window.h"
#include "panel/resources/strings.h"
#include "platform/msgbox.h"
#include "platform/resource.h"
#include "platform/window.h"
#include <cstdio>
#include "player/app_state.h"

std::int16_t catalogDirty = 0;

// The catalog of this build holds no records yet: every disc is new to it.
void showDisc() {
    const std::string& base = appState.catalogBase;
    const std::size_t slash = base.find_last_of('/');
    const std::string caption = appState.caption + " - " + (slash == std::string::npos ? base : base.substr(slash + 1));
    setSavedCaption(caption);
    plat::setWindowText(appState.mainWindow, caption);
    for (int t = 1; t < 100; ++t) trackTitles[t][0] = '\0';
    for (int id = 200; id <= 209; ++id) plat::setDialogItemText(appState.mainWindow, std::uint16_t(id), "");
    plat::setDialogItemText(appState.mainWindow, 100, "");
    plat::setDialogItemText(appState.mainWindow, 101, "");
    artistText[0] = '\0';
    titleText[0] = '\0';
}

int saveDisc() { return 0; }

int askSaveChanges() { return 0; }

void onSaveCommand() {
    if (saveDisc() == 0) return;
    char text[64];
    const std::string format = plat::loadString(appState.instance, str::cannotWrite);
    const int needed = std::snprintf(text, sizeof text, format.c_str(), appState.catalogBase.c_str());
    std::string message(text);
    if (needed >= int(sizeof text)) {
        message.resize(std::size_t(needed) + 1);
        std::snprintf(message.data(), message.size(), format.c_str(), appState.catalogBase.c_str());
        message.resize(std::size_t(needed));
    }
    plat::messageBox(appState.mainWindow, message, plat::loadString(appState.instance, str::error));
}
