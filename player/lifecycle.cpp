/*
 * Takes the program from its directories and settings through the main window and message loop to
 * its end. prepareProgram runs before the platform is set up; sonavelMain then calls startProgram,
 * starts the companion, runs the loop and stops the companion. The two closing functions settle
 * unsaved titles and the disc first and destroy the window last. Directories, catalog base and
 * window handle are shared through appState.
 */
#include "player/lifecycle.h"

#include <unistd.h>

#include <cstdio>
#include <string>

#include "catalog/disc_lookup.h"
#include "panel/dialogs.h"
#include "panel/main_window.h"
#include "panel/resources/resources.h"
#include "platform/accelerator.h"
#include "platform/message.h"
#include "platform/paint.h"
#include "platform/paths.h"
#include "platform/resource.h"
#include "platform/window.h"
#include "player/app_state.h"
#include "player/command_line.h"
#include "player/settings.h"
#include "player/transport.h"
#include "store/lock.h"

namespace {

plat::AcceleratorHandle accelerators = 0;

// What runs beside the main window for the program's life (setMainWindowCompanion).
struct Companion {
    std::function<void()> start, stop;
};
// Has to be set before sonavelMain reaches its start call; a companion set later is not started,
// though its stop would still run.
Companion companion;

bool registerMainClass(plat::InstanceHandle instance) {
    plat::WindowClass wc;
    wc.name = mainWindowClass;
    wc.proc = MAINWNDPROC;
    wc.icon = plat::loadIcon(instance, "ICON_CDAUDIO");
    wc.background = plat::stockObject(plat::Stock::lightGrayBrush);
    wc.menuName = "CDAudioMenu";
    return plat::registerClass(wc);
}

plat::WindowHandle createMainWindow(plat::InstanceHandle instance, plat::ShowMode show) {
    appState.instance = instance;
    appState.caption = applicationCaption;
    // The window is created by its outer size, so the frame, caption and menu are added to the
    // client area the panel needs.
    const int width = clientWidth + plat::systemMetric(plat::Metric::borderWidth);
    const int height = clientHeight + plat::systemMetric(plat::Metric::captionHeight) +
                       plat::systemMetric(plat::Metric::borderHeight) + plat::systemMetric(plat::Metric::menuHeight);
    const plat::WindowHandle window =
        plat::createWindow(mainWindowClass, appState.caption,
                           plat::style::caption | plat::style::systemMenu | plat::style::minimizeBox, settings.XPosition,
                           settings.YPosition, width, height, 0);
    // Leaves before appState.mainWindow is set, so a failed creation does not store a handle
    // there.
    if (window == 0) return 0;
    appState.mainWindow = window;
    // The saved position may lie outside the present screen, so it is corrected before the window
    // is first shown.
    KeepWindowOnScreen();
    ApplyOnTop();
    plat::showWindow(window, settings.minimized || show == plat::ShowMode::minimized ? plat::Show::minimized
                                                                                      : plat::Show::normal);
    // The window was created at full size, so a single toggle makes it small.
    if (settings.smallwindow) ToggleSmallWindow();
    plat::updateWindow(window);
    return window;
}

// The settings', the catalog's and the process-id file's directories; the data
// directory doubles as the working directory. An older player's settings in the data
// directory move to the settings' directory once, said on standard error (the log).
void enterDataDirectory() {
    // Runs twice, from prepareProgram and again from startProgram, so each step here must bear
    // repeating.
    const plat::ProgramDirectories dirs = plat::programDirectories();
    for (const std::string& line : plat::moveSettingsIntoConfigDirectory(dirs))
        std::fprintf(stderr, "sonavel: %s\n", line.c_str());
    // Fallbacks chain: without a data directory the executable's is used, and without a settings
    // directory the data directory chosen here. File names are appended directly, so these paths
    // must end in a slash.
    appState.exeDir = dirs.data.empty() ? plat::executableDirectory() : dirs.data;
    appState.configDir = dirs.config.empty() ? appState.exeDir : dirs.config;
    if (::chdir(appState.exeDir.c_str()) != 0) {
        // The directories are absolute paths: nothing depends on the working directory.
    }
    // Every process of the store that may share a catalog takes its id from one file.
    static std::string idFile;
    // lockSetIdFile gets a bare pointer, so the string is static and outlives this call. Assigning
    // may move its buffer, which is why the pointer is handed over again each time.
    idFile = (dirs.runtime.empty() ? appState.exeDir : dirs.runtime) + kProcIdFile;
    lockSetIdFile(idFile.c_str());
    appState.catalogBase = catalogFromCommandLine().empty() ? appState.exeDir + "cddat" : catalogFromCommandLine();
}

}  // namespace

void prepareProgram() {
    enterDataDirectory();
    // Reads this one setting early, as LoadSettings runs only in startProgram. The value is in
    // percent: 150 gives 1.5, and 0 sets no fixed scale.
    const std::int16_t scale = readScaleSetting();
    if (scale != 0) plat::setFixedScale(scale / 100.0);
}

// The order matters: LoadSettings needs the directories, the window needs the saved position, and
// the resources are registered before accelerators, icon and menu are asked for by name.
plat::WindowHandle startProgram(plat::InstanceHandle instance, plat::InstanceHandle previous, plat::ShowMode show) {
    enterDataDirectory();
    LoadSettings();
    registerResources();
    accelerators = plat::loadAccelerators(instance, "CDAudioAccel");
    if (previous == 0 && !registerMainClass(instance)) return 0;
    return createMainWindow(instance, show);
}

int runMessageLoop() {
    plat::Message message;
    while (plat::getMessage(&message)) {
        // A key taken as an accelerator goes no further, so the window does not also see it as
        // typing.
        if (plat::translateAccelerator(appState.mainWindow, accelerators, &message)) continue;
        const bool navigationKey =
            message.id == plat::msg::KeyDown &&
            (message.wParam == plat::vk::tab || message.wParam == plat::vk::pageUp ||
             message.wParam == plat::vk::pageDown || message.wParam == plat::vk::end || message.wParam == plat::vk::home);
        // These keys are dispatched as key presses only, without being translated into characters
        // first.
        if (!navigationKey) plat::translateMessage(&message);
        plat::dispatchMessage(&message);
    }
    // The message that ended the loop carries the exit code in wParam.
    return int(message.wParam);
}

int sonavelMain(plat::InstanceHandle instance, plat::InstanceHandle previous, const char* commandLine,
                plat::ShowMode show) {
    (void)commandLine;
    if (startProgram(instance, previous, show) == 0) return 0;
    if (companion.start) companion.start();
    const int exitCode = runMessageLoop();
    if (companion.stop) companion.stop();
    return exitCode;
}

void setMainWindowCompanion(std::function<void()> start, std::function<void()> stop) {
    companion.start = std::move(start);
    companion.stop = std::move(stop);
}

void onEndSession() {
    // Makes a call before the window exists, or after it is gone, do nothing.
    if (!plat::isWindow(appState.mainWindow)) return;
    if (catalogDirty && !catalogInUse()) saveDisc(false);  // leaving: no question, nothing lost
    if (settings.onexit == 2) Stop(false);
    else if (settings.onexit == 3) Eject();
    plat::destroyWindow(appState.mainWindow);
}

void onCloseRequest() {
    // Starts as the setting: 2 stops, 3 ejects, and 1 means ask. With 1 the dialog's answer
    // replaces it, so stopAndExit (1002) becomes 2 and Stop runs below.
    int exitAction = settings.onexit;
    // Asked before the exit dialog and before the disc is touched; -1 abandons the close with the
    // window and the playing left as they were.
    if (askSaveChanges(Leaving::program) == -1) return;
    if (settings.onexit == 1) {
        switch (runExitDialog()) {
        case exitDlg::exitOnly: exitAction = 0; break;
        case exitDlg::stopAndExit: exitAction = 2; break;
        case exitDlg::ejectAndExit: exitAction = 3; break;
        default: return;  // Cancel, Escape or Close: the program goes on
        }
    }
    if (exitAction == 2) Stop(false);
    else if (exitAction == 3) Eject();
    plat::destroyWindow(appState.mainWindow);
}
