/*
 * Creates the main window, answers its messages and keeps the title area below the panel in step
 * with the disc and the page. MAINWNDPROC passes messages to the helpers above it: onCreate builds
 * the device link, bitmaps, fields and timer, onDestroy takes them down, and onCommand maps menu
 * and field commands to the player and catalog calls. titleArea.page decides which tracks the ten
 * fields show. Minimising saves the caption, may move the window to the tray, and lets
 * UpdateIconCaption show the playing state until onSize restores it.
 */
#include "panel/main_window.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "catalog/catalog_files.h"
#include "catalog/disc_lookup.h"
#include "catalog/import.h"
#include "catalog/view.h"
#include "catalog/title_fields.h"
#include "catalog/working_copy.h"
#include "panel/dialogs.h"
#include "panel/display.h"
#include "panel/resources/strings.h"
#include "panel/title_lookup.h"
#include "panel/window_place.h"
#include "platform/accessible.h"
#include "platform/control.h"
#include "platform/menu.h"
#include "platform/message.h"
#include "platform/paint.h"
#include "platform/resource.h"
#include "platform/text/codepage.h"
#include "platform/timer.h"
#include "platform/tray.h"
#include "platform/window.h"
#include "player/app_state.h"
#include "player/lifecycle.h"
#include "player/settings.h"
#include "player/sound.h"
#include "player/state_events.h"
#include "player/mci_channel.h"
#include "player/play_order.h"
#include "player/timer_tick.h"
#include "player/transport.h"

MainWindowState mainWindow;

namespace {

// File > Rip disc..., set by the program's start (the rip sits above the panel).
void (*ripDiscCommand)() = nullptr;

constexpr int titleLimit = 50;
constexpr int rows = 5;

std::string loadText(std::uint32_t number) { return plat::loadString(appState.instance, number); }

// The last page of the track titles: (trackCount - 9) / 2, rounding toward zero.
int lastPage() { return (discToc.trackCount - 9) / 2; }

// The parent is appState.mainWindow, so that must be set before the first child is made. A font of
// 0 leaves the control's own font in place.
plat::WindowHandle makeChild(const char* cls, const std::string& text, std::uint32_t style, int x, int y, int w, int h,
                             std::uint16_t id, plat::FontHandle font) {
    const plat::WindowHandle child =
        plat::createWindow(cls, text, plat::style::child | plat::style::visible | style, x, y, w, h,
                           appState.mainWindow, id);
    if (font != 0) plat::setControlFont(child, font, false);
    return child;
}

plat::WindowHandle makeField(int x, int y, std::uint16_t id, plat::FontHandle font) {
    const plat::WindowHandle field = makeChild("edit", "", plat::style::border | plat::style::editAutoHScroll, x, y,
                                               240, 24, id, font);
    plat::editSetLimit(field, titleLimit);
    return field;
}

void setRowLabel(std::uint16_t id, int number) {
    char text[16];
    std::snprintf(text, sizeof text, "%d.", number);
    plat::setDialogItemText(appState.mainWindow, id, text);
}

// The accessible names of the track fields follow the page: "Track 3 title".
void nameTrackFields() {
    // The ten track fields are addressed as 200 to 209 here and in refillTitleFields; trackOfField
    // turns such a number into the track it stands for on the current page.
    for (int k = 1; k <= 10; ++k)
        plat::setAccessibleName(plat::dialogItem(appState.mainWindow, std::uint16_t(199 + k)),
                                titleFieldName(trackOfField(std::uint16_t(199 + k))));
}

// Builds the artist and title line and five rows of two track fields, odd numbers left and even
// ones right: row j = 2 is labelled 5 and 6. The fonts are kept in mainWindow because the controls
// go on using them; onDestroy deletes them. The scroll bar starts disabled and is enabled by
// setPageScrollRange once there is more than one page.
void createTitleArea() {
    mainWindow.normalFont = plat::createFont(18, 0, "ms sans serif");
    mainWindow.boldFont = plat::createFont(18, 700, "ms sans serif");
    const plat::WindowHandle artistLabel =
        makeChild("static", loadText(str::artist) + ":", plat::style::textRight, 2, 211, 43, 20, 0, mainWindow.boldFont);
    const plat::WindowHandle titleLabel =
        makeChild("static", loadText(str::title) + ":", plat::style::textRight, 292, 211, 38, 20, 0, mainWindow.boldFont);
    const plat::WindowHandle artistField = makeField(50, 207, ctl::artist, mainWindow.boldFont);
    const plat::WindowHandle titleField = makeField(335, 207, ctl::title, mainWindow.boldFont);
    plat::setLabelFor(artistLabel, artistField);
    plat::setLabelFor(titleLabel, titleField);
    plat::setAccessibleName(artistField, loadText(str::artist));
    plat::setAccessibleName(titleField, loadText(str::title));
    for (int j = 0; j < rows; ++j) {
        const std::uint16_t left = std::uint16_t(ctl::firstRowLabel + 2 * j);
        const plat::WindowHandle leftLabel =
            makeChild("static", "", plat::style::textRight, 2, 241 + 28 * j, 42, 23, left, mainWindow.normalFont);
        setRowLabel(left, 2 * j + 1);
        const plat::WindowHandle rightLabel = makeChild("static", "", plat::style::textRight, 292, 241 + 28 * j, 38, 23,
                                                        std::uint16_t(left + 1), mainWindow.normalFont);
        setRowLabel(std::uint16_t(left + 1), 2 * j + 2);
        plat::setLabelFor(leftLabel,
                          makeField(50, 237 + 28 * j, std::uint16_t(ctl::firstTrackField + 2 * j), mainWindow.normalFont));
        plat::setLabelFor(rightLabel, makeField(335, 237 + 28 * j, std::uint16_t(ctl::firstTrackField + 2 * j + 1),
                                                mainWindow.normalFont));
    }
    nameTrackFields();
    plat::setAccessibleName(makeChild("scrollbar", "", plat::style::disabled, 579, 236, 18, 137, ctl::pageScrollBar, 0),
                            pageScrollBarName());
}

// The order matters: the window handle is stored first because makeChild, setRowLabel and
// RefreshDisplay take it from appState. The fields exist before showDisc presents the disc, and
// the start action is noted before it as well.
plat::LResult onCreate(plat::WindowHandle window) {
    appState.mainWindow = window;
    mainWindow.panelBitmap = plat::loadBitmap(appState.instance, "CD_PLAYER");
    const std::uint32_t deviceError = OpenCdDevice();
    loadDisplayBitmaps();
    mainWindow.redBrush = plat::createSolidBrush(plat::rgb(255, 0, 0));
    // The sound settings are applied only to a device that opened; otherwise the failure is
    // reported and the window is still built.
    if (deviceError != 0) reportCdDeviceFailure();
    else applySoundSettings();
    createTitleArea();
    obtainDiscRecord();
    plat::setTimer(window, pollTimerId, pollPeriodMs);
    installTitleHook();
    // The second entry of the menu bar is greyed; a change to the bar itself becomes visible only
    // after drawMenuBar.
    plat::enableMenuItem(plat::windowMenu(window), 1, plat::By::position, plat::mf::grayed);
    plat::drawMenuBar(window);
    appState.startActionPending = settings.onstart;
    showDisc();
    playerStateChanged();  // the listeners describe the new window
    return 0;
}

// Hook and timer go first, so that no poll tick works on the device or the disc record while they
// are being given up. Then the device is closed, the settings are saved and the drawing objects
// are deleted. The quit message comes last and ends the program's message loop.
void onDestroy(plat::WindowHandle window) {
    removeTitleHook();
    plat::killTimer(window, pollTimerId);
    MciSend("close cdrom", nullptr, 0);
    SaveSettings();
    plat::deleteObject(mainWindow.redBrush);
    plat::deleteObject(mainWindow.panelBitmap);
    freeDisplayBitmaps();
    plat::deleteObject(mainWindow.normalFont);
    plat::deleteObject(mainWindow.boldFont);
    // Zero handles are skipped by DrawBitmap and drawTrackCells, so nothing can be painted with
    // the deleted panel bitmap.
    mainWindow.redBrush = mainWindow.panelBitmap = mainWindow.normalFont = mainWindow.boldFont = 0;
    releaseDiscRecord();
    forgetTrackMenu();
    plat::postQuitMessage(0);
}

// Posted by the minimising: the window leaves for the tray once it is an icon.
constexpr std::uint32_t hideInTrayMessage = plat::msg::User + 2;

// With hide set, a minimised window leaves the taskbar and the screen for an icon in
// the desktop's tray, where there is one; without a tray it stays an icon as usual.
void hideInTray(plat::WindowHandle window) {
    // All conditions are checked again because the message was posted: by the time it arrives the
    // window may have been restored, or may already have its tray icon.
    if (!settings.hide || !plat::isMinimized(window) || plat::hasTrayIcon(window)) return;
    const plat::MenuHandle menu = plat::loadMenu(appState.instance, "TrayMenu");
    const bool added = plat::addTrayIcon(window, plat::loadIcon(appState.instance, "ICON_CDAUDIO"),
                                         titleArea.savedCaption, plat::subMenu(menu, 0), trayIconMessage);
    plat::destroyMenu(menu);  // the tray keeps its items
    // The window is hidden only after the icon exists, so it cannot vanish without a way to bring
    // it back. When adding fails it stays minimised.
    if (!added) return;
    // The place is noted once and kept until onSize has used it, so hiding again before that does
    // not overwrite it.
    if (!windowPlace.hiddenRectSet) {
        windowPlace.hiddenRect = plat::windowRect(window);
        windowPlace.hiddenRectSet = true;
    }
    plat::showWindow(window, plat::Show::hide);
    UpdateIconCaption();
}

void onSize(plat::WindowHandle window, plat::WParam kind) {
    if (kind == plat::size::minimized) {
        // The caption has to be saved before UpdateIconCaption replaces it with the playing state;
        // onSize writes it back on restoring. It is cut to 119 bytes.
        std::string caption = plat::windowText(window);
        if (caption.size() > 119) caption.resize(119);
        titleArea.savedCaption = caption;
        // Hiding is posted instead of done here, so that the minimising is finished first. The
        // caption is then updated by hideInTray, once the icon is there.
        if (settings.hide && plat::trayAvailable()) plat::postMessage(window, hideInTrayMessage, 0, 0);
        else UpdateIconCaption();
    } else if (kind == plat::size::restored) {
        plat::setWindowText(window, titleArea.savedCaption);
        plat::removeTrayIcon(window);
        // A window hidden in the tray comes back to where it was.
        if (windowPlace.hiddenRectSet) {
            const plat::Rect r = plat::windowRect(window);
            if (r.left != windowPlace.hiddenRect.left || r.top != windowPlace.hiddenRect.top)
                plat::moveWindow(window, windowPlace.hiddenRect.left, windowPlace.hiddenRect.top, r.width(), r.height(),
                                 true);
            windowPlace.hiddenRect = plat::Rect{};
            windowPlace.hiddenRectSet = false;
        }
    }
}

// A click on the tray icon brings the window back from the tray.
void onTrayIcon(plat::WindowHandle window, plat::LParam event) {
    // Only the window is shown here; onSize takes the icon away and puts the caption back when the
    // restored size is reported.
    if (event == plat::trayEvent::click) plat::showWindow(window, plat::Show::restore);
}

// The sunken frame around an edit field, on the main window.
void drawSunkenFrame(plat::WindowHandle window, plat::WindowHandle field) {
    const plat::Rect screen = plat::windowRect(field);
    const plat::Point topLeft = plat::screenToClient(window, {screen.left, screen.top});
    const plat::Point bottomRight = plat::screenToClient(window, {screen.right, screen.bottom});
    const int left = topLeft.x, top = topLeft.y, right = bottomRight.x, bottom = bottomRight.y;
    const plat::DcHandle dc = plat::getDc(window);
    const plat::PenHandle darkGrey = plat::createPen(plat::PenStyle::solid, 1, plat::rgb(128, 128, 128));
    const plat::Handle oldPen = plat::selectObject(dc, darkGrey);
    plat::moveTo(dc, left - 1, bottom);
    plat::lineTo(dc, left - 1, top - 1);
    plat::lineTo(dc, right, top - 1);
    plat::selectObject(dc, plat::stockObject(plat::Stock::whitePen));
    plat::moveTo(dc, left, bottom);
    plat::lineTo(dc, right, bottom);
    plat::lineTo(dc, right, top - 1);
    // The grey pen is no longer selected at this point and can be deleted; the context gets its
    // first pen back before it is released.
    plat::selectObject(dc, oldPen);
    plat::deleteObject(darkGrey);
    plat::releaseDc(window, dc);
}

// The returned brush fills the control's background, so each case sets a matching text background,
// or the letters would stand in boxes of another colour. Kinds not handled here return 0.
plat::LResult onCtlColor(plat::WindowHandle window, plat::WParam wParam, plat::LParam lParam) {
    const auto dc = static_cast<plat::DcHandle>(wParam);
    const plat::WindowHandle control = plat::ctlColorWindow(lParam);
    const int kind = plat::ctlColorKind(lParam);
    const plat::Color lightGrey = plat::rgb(192, 192, 192);
    // The window's message boxes wear the dialogs' grey, as every dialog does.
    if (kind == plat::ctlColor::msgBox) return greyDialogColors(wParam, lParam);
    if (kind == plat::ctlColor::staticText) {
        plat::setTextColor(dc, plat::rgb(0, 0, 0));
        plat::setBkColor(dc, lightGrey);
        return plat::LResult(plat::stockObject(plat::Stock::lightGrayBrush));
    }
    if (kind != plat::ctlColor::edit) return 0;
    drawSunkenFrame(window, control);
    // Painting also decides whether a field can be edited: fields past the last track, and every
    // field without a disc, are disabled and dark grey. With 5 tracks on page 0, fields 6 to 10
    // are greyed. A field's state therefore changes only when it is painted again.
    const int n = trackOfField(plat::controlId(control));
    if (!player.discPresent || n > discToc.trackCount) {
        plat::enableWindow(control, false);
        plat::setTextColor(dc, plat::rgb(0, 0, 0));
        plat::setBkColor(dc, plat::rgb(128, 128, 128));
        return plat::LResult(plat::stockObject(plat::Stock::grayBrush));
    }
    plat::enableWindow(control, true);
    // displayedTrack is the number on the LCD. While stopped that number is the disc's track
    // count, so the test for playing keeps the last track's field from turning red.
    if (n == displayedTrack && player.playing) {
        plat::setTextColor(dc, plat::rgb(255, 255, 255));
        plat::setBkColor(dc, plat::rgb(255, 0, 0));
        // The red brush belongs to mainWindow and is used for every such paint; the control must
        // not outlive it, so it is deleted only in onDestroy.
        return plat::LResult(mainWindow.redBrush);
    }
    plat::setTextColor(dc, plat::rgb(0, 0, 0));
    plat::setBkColor(dc, lightGrey);
    return plat::LResult(plat::stockObject(plat::Stock::lightGrayBrush));
}

void refillTitleFields() {
    const plat::WindowHandle w = appState.mainWindow;
    plat::setDialogItemText(w, ctl::artist, artistText);
    plat::setDialogItemText(w, ctl::title, titleText);
    for (int k = 1; k <= 10; ++k) {
        // Page 3 shows 2 * 3 + 1 = 7 to 16. A number outside 1 to maxTracks gets an empty field
        // instead of a read beyond trackTitles.
        const int track = 2 * titleArea.page + k;
        plat::setDialogItemText(w, std::uint16_t(199 + k), track >= 1 && track <= maxTracks ? trackTitles[track] : "");
        setRowLabel(std::uint16_t(499 + k), track);
    }
    nameTrackFields();
}

// Works out the new page, repaints the title area if needed, then moves the thumb and refills the
// fields. Line steps move one row, page steps five rows, or ten tracks. With 20 tracks the last
// page is 5: a page step down from 2 would give 7 and is held at 5, and a page step up from 3
// stops at 0.
void onVScroll(plat::WindowHandle window, plat::WParam wParam) {
    const std::uint16_t code = plat::lowWord(wParam);
    const int last = lastPage();
    const std::int16_t before = titleArea.page;
    std::int16_t& page = titleArea.page;
    switch (code) {
    case plat::scroll::lineUp:
        if (page > 0) --page;
        break;
    case plat::scroll::lineDown:
        if (page < last) ++page;
        break;
    case plat::scroll::pageUp:
        if (page >= 1) page = std::int16_t(page - 5 < 0 ? 0 : page - 5);
        break;
    case plat::scroll::pageDown:
        if (page < last) page = std::int16_t(page + 5 > last ? last : page + 5);
        break;
    // Taken as it comes from the scroll bar; the range set by setPageScrollRange is what keeps it
    // between 0 and the last page.
    case plat::scroll::thumbTrack: page = std::int16_t(plat::highWord(wParam)); break;
    case plat::scroll::top: page = 0; break;
    // lastPage can be negative for a short disc, so below 11 tracks the bottom is page 0.
    case plat::scroll::bottom: page = std::int16_t(discToc.trackCount >= 11 ? last : 0); break;
    default: break;
    }
    // The comparisons rely on the numeric order of the scroll codes, with line and page steps
    // first. Those steps repaint only if the page changed, so scrolling against either end does
    // not flicker; thumb, top and bottom always repaint.
    const bool moved = code <= plat::scroll::pageDown && page != before;
    if (moved || (code >= plat::scroll::thumbTrack && code <= plat::scroll::bottom)) {
        const plat::Rect client = plat::clientRect(window);
        // Only the part from y = 207 down is invalidated, where the fields begin, so the LCD panel
        // is not repainted. Repainting the fields also runs onCtlColor, which greys, enables or
        // reddens them for the new page.
        const plat::Rect below{0, 207, client.right, client.bottom};
        plat::invalidateRect(window, &below, false);
    }
    const plat::WindowHandle bar = plat::dialogItem(window, ctl::pageScrollBar);
    if (plat::isEnabled(bar)) plat::setScrollPos(bar, page);
    refillTitleFields();
}

void onCommand(plat::WindowHandle window, plat::WParam wParam, plat::LParam lParam) {
    const std::uint16_t id = plat::lowWord(wParam);
    // A nonzero lParam means that a control sent the message, so a menu command with the same
    // number is not mistaken for an edit. The message still goes to the default procedure
    // afterwards.
    if (lParam != 0 && (id == ctl::artist || id == ctl::title || (id >= ctl::firstTrackField && id <= ctl::lastTrackField))) {
        titleEdited(id);
        plat::defWindowProc(window, plat::msg::Command, wParam, lParam);
        return;
    }
    // Commands trackBase + 1 to trackBase + maxTracks each play one track; trackBase + 3 plays
    // track 3. trackBase itself is not one of them.
    if (id > cmd::trackBase && id <= cmd::trackBase + maxTracks) {
        PlayTrack(id - cmd::trackBase);
        return;
    }
    switch (id) {
    // Sent as a close message, so leaving by the menu takes the same path through onCloseRequest
    // as closing the window.
    case cmd::exitProgram: plat::sendMessage(window, plat::msg::Close, 0, 0); break;
    case cmd::play: Play(); break;
    case cmd::pause: Pause(); break;
    case cmd::playPause: PlayPause(); break;
    case cmd::eject: Eject(); break;
    case cmd::stop: Stop(true); break;
    case cmd::nextTrack: NextTrack(); break;
    case cmd::previousTrack: PreviousTrack(); break;
    case cmd::fastForward: FastForward(); break;
    case cmd::rewind: Rewind(); break;
    case cmd::repeat: ToggleRepeat(); break;
    case cmd::shuffle: Shuffle(); break;
    case cmd::program: ProgramDialog(); break;
    case cmd::save: onSaveCommand(); break;
    case cmd::options: runOptionsDialog(); break;
    case cmd::startOptions: runStartOptionsDialog(); break;
    case cmd::about: runAboutDialog(); break;
    case cmd::openCatalog: openCatalogFile(); break;
    case cmd::saveCatalogAs: saveCatalogAs(); break;
    case cmd::importCatalog: importCatalogs(); break;
    case cmd::viewCatalog: viewCatalog(); break;
    case cmd::lookUpTitles: lookUpTitlesCommand(); break;
    case cmd::ripDisc:
        if (ripDiscCommand) ripDiscCommand();
        break;
    case cmd::automaticLookup: automaticLookupCommand(); break;
    case cmd::checkSoundOutput:
        reportDriveFailure();
        reportSoundOutputFailure();
        break;
    case cmd::lapRem: ToggleLapRem(); break;
    case cmd::smallWindow: ToggleSmallWindow(); break;
    case cmd::newCatalog: break;  // no action is bound to New
    default: break;
    }
}

}  // namespace

void setRipDiscCommand(void (*command)()) { ripDiscCommand = command; }

void KeepWindowOnScreen() {
    const plat::Rect r = plat::windowRect(appState.mainWindow);
    const std::vector<plat::Rect> screens = plat::screenRects();
    if (screens.empty()) return;
    // Any overlap with one screen is enough to leave the window alone; edges that only touch do
    // not count. A window from 1920 to 2520 beside a single screen that ends at 1920 is therefore
    // moved to that screen's top left corner, with its size unchanged.
    for (const plat::Rect& s : screens)
        if (r.left < s.right && s.left < r.right && r.top < s.bottom && s.top < r.bottom) return;
    plat::moveWindow(appState.mainWindow, screens.front().left, screens.front().top, r.width(), r.height(), false);
}

// Does nothing for a window in normal view, whose caption must stay its own. The bits of
// ShowIconic choose the parts: 1 artist, 2 title, 4 track, 8 time. A value of 5 gives the artist,
// " - ", and the track during play or the number of tracks when stopped.
void UpdateIconCaption() {
    const bool inTray = plat::hasTrayIcon(appState.mainWindow);
    if (!inTray && !plat::isMinimized(appState.mainWindow)) return;
    if (settings.ShowIconic == 0 || !player.discPresent) {
        // Nothing to tell: the tray icon shows the window's own caption.
        if (inTray) plat::setTrayIconTip(appState.mainWindow, titleArea.savedCaption);
        return;
    }
    std::string text;
    // The separator is put in only when something stands before the part, so the text never begins
    // with it.
    auto append = [&](const std::string& part) {
        text = text.empty() ? part : codepage::joinStored({text, " - ", part});
    };
    if (settings.ShowIconic & 1) append(artistText);
    if (settings.ShowIconic & 2) append(titleText);
    if (settings.ShowIconic & 4) {
        char part[64];
        if (player.playing) std::snprintf(part, sizeof part, "%s %d", loadText(str::track).c_str(), currentTrack);
        else
            std::snprintf(part, sizeof part, "%d %s", discToc.trackCount,
                          loadText(discToc.trackCount == 1 ? str::track : str::tracks).c_str());
        append(part);
    }
    // RefreshDisplay computes this time just before it calls here; it is 0 unless a track plays.
    if (settings.ShowIconic & 8) append(formatTime(display.singleTime));
    text = codepage::fitStored(text, 199);
    // No titles known yet: the tray icon shows the window's own caption.
    if (inTray) plat::setTrayIconTip(appState.mainWindow, text.empty() ? titleArea.savedCaption : text);
    else plat::setWindowText(appState.mainWindow, text);
}

void ToggleSmallWindow() {
    const plat::WindowHandle w = appState.mainWindow;
    const plat::Rect rect = plat::windowRect(w);
    const plat::Rect client = plat::clientRect(w);
    // Measured at the first fold, while the title area is still open, and kept: once folded, the
    // client area no longer tells how high it was.
    if (mainWindow.foldHeight == 0) mainWindow.foldHeight = std::int16_t(client.height() - panelHeight + 1);
    // A window folded while minimised has no title area to fold: nothing to do.
    if (mainWindow.foldHeight <= 0) {
        // Back to 0, which means not yet measured, so that a later call measures again.
        mainWindow.foldHeight = 0;
        return;
    }
    // About ten steps make the movement. Below 10 the division gives 0, and the loop would never
    // end without the minimum of 1.
    int step = mainWindow.foldHeight / 10;
    if (step < 1) step = 1;
    const int sign = mainWindow.fullSize ? -1 : 1;
    mainWindow.fullSize = mainWindow.fullSize ? 0 : 1;
    // Every step is computed from the rectangle at the start, so nothing adds up. A fold height of
    // 185 gives steps of 18, and the loop ends at 180; the move after it sets the exact 185.
    for (int s = 0; s <= mainWindow.foldHeight; s += step) {
        plat::moveWindow(w, rect.left, rect.top, rect.width(), rect.height() + sign * s, true);
    }
    plat::moveWindow(w, rect.left, rect.top, rect.width(), rect.height() + sign * mainWindow.foldHeight, true);
    // The keyboard never stays in a field folded out of sight: it comes back to it
    // when the window unfolds.
    static plat::WindowHandle focusedField = 0;
    if (!mainWindow.fullSize && plat::isChild(w, plat::focusWindow())) {
        focusedField = plat::focusWindow();
        plat::setFocus(w);
    } else if (mainWindow.fullSize && focusedField != 0 && plat::isChild(w, focusedField)) {
        plat::setFocus(focusedField);
        focusedField = 0;
    }
    RefreshDisplay();
}

void ApplyOnTop() {
    plat::setTopmost(appState.mainWindow, settings.on_top != 0);
    if (plat::hasTrayIcon(appState.mainWindow)) return;  // it stays hidden in the tray
    // Shows the window in the state it is in, so that changing the setting does not open a
    // minimised window.
    plat::showWindow(appState.mainWindow, plat::isMinimized(appState.mainWindow) ? plat::Show::minimized : plat::Show::normal);
}

void setPageScrollRange() {
    const plat::WindowHandle bar = plat::dialogItem(appState.mainWindow, ctl::pageScrollBar);
    // Ten tracks fill one page, so scrolling starts at 11, where lastPage is 1. The page itself is
    // not changed here.
    if (discToc.trackCount >= 11) {
        plat::enableWindow(bar, true);
        plat::setScrollRange(bar, 0, lastPage());
    } else {
        plat::enableWindow(bar, false);
    }
}

void emptyTitleFields() {
    const plat::WindowHandle w = appState.mainWindow;
    // Only the texts and the scroll bar change; the row numbers and titleArea.page stay as they
    // are.
    for (int id = ctl::firstTrackField; id <= ctl::lastTrackField; ++id) plat::setDialogItemText(w, std::uint16_t(id), "");
    plat::setDialogItemText(w, ctl::artist, "");
    plat::setDialogItemText(w, ctl::title, "");
    plat::enableWindow(plat::dialogItem(w, ctl::pageScrollBar), false);
}

// Commands, timer ticks and panel presses can change the player, so each is followed by
// playerStateChanged, after the work is done, to let the listeners see the new state.
plat::LResult MAINWNDPROC(plat::WindowHandle window, std::uint32_t message, plat::WParam wParam, plat::LParam lParam) {
    switch (message) {
    case plat::msg::Create: return onCreate(window);
    case plat::msg::Destroy: onDestroy(window); return 0;
    case plat::msg::Size: onSize(window, wParam); return 0;
    case plat::msg::Paint: paintPanel(window); return 0;
    // The default procedure is not called, so whether the window closes is left to onCloseRequest.
    case plat::msg::Close: onCloseRequest(); return 0;
    case plat::msg::EndSession: onEndSession(); return 0;
    case plat::msg::CtlColor: return onCtlColor(window, wParam, lParam);
    case plat::msg::Command:
        onCommand(window, wParam, lParam);
        playerStateChanged();
        return 0;
    case plat::msg::Timer:
        // Two timers share this message and are told apart by their number: the steady poll, and
        // the pause blinking that display.cpp starts and stops.
        if (wParam == pollTimerId) OnTimerTick();
        else if (wParam == pauseBlinkTimerId) OnPauseBlink();
        playerStateChanged();
        return 0;
    case plat::msg::VScroll: onVScroll(window, wParam); return 0;
    case trayIconMessage: onTrayIcon(window, lParam); return 0;
    case hideInTrayMessage: hideInTray(window); return 0;
    case plat::msg::InitMenu: updateMenuStates(); return 0;
    case plat::msg::LButtonDown:
        // The press position is packed into lParam, x in the low word and y in the high word, in
        // client coordinates as the click areas expect.
        OnPanelClick(plat::lowWord(std::uintptr_t(lParam)), plat::highWord(std::uintptr_t(lParam)));
        playerStateChanged();
        return 0;
    default: return plat::defWindowProc(window, message, wParam, lParam);
    }
}
