/*
 * Draws the player's LCD panel and turns presses on it into commands. RefreshDisplay is the
 * centre: it queries the device position, derives the current track and both times from it, keeps
 * them in shared state and paints the changing parts, while paintPanel lays down the static
 * picture. Between refreshes OnPauseBlink repaints only the stored time texts. OnPanelClick looks
 * a press up in clickTable; for a track cell, OnTrackCell leaves its choice in
 * display.clickedTrack, which OnPanelClick then plays. loadDisplayBitmaps has to run before the
 * glyphs can show, because drawing skips a zero handle.
 */
#include "panel/display.h"

#include <cstdio>
#include <string>

#include "panel/main_window.h"
#include "platform/paint.h"
#include "platform/resource.h"
#include "platform/timer.h"
#include "platform/tray.h"
#include "platform/window.h"
#include "player/app_state.h"
#include "player/mci_channel.h"
#include "player/play_order.h"
#include "player/transport.h"

DisplayState display;

namespace {

// The display's bitmaps, loaded at window creation.
struct Glyphs {
    plat::BitmapHandle digit[10] = {};       // ZAHL0 … ZAHL9
    plat::BitmapHandle smallDigit[10] = {};  // MZAHL0 … MZAHL9
    plat::BitmapHandle smallBlank = 0, colon = 0, minus = 0, blank = 0, colonBlank = 0;
    plat::BitmapHandle dimCells = 0;  // TRACKS_AUS: the track grid with every cell dim
    plat::BitmapHandle trackLabel = 0, singleLabel = 0, totalLabel = 0;
    plat::BitmapHandle lapOn = 0, lapOff = 0, remOn = 0, remOff = 0, shufOn = 0, shufOff = 0;
    plat::BitmapHandle progOn = 0, progOff = 0, repeOn = 0, repeOff = 0, dash = 0, arrowUnfold = 0, arrowFold = 0;
};
Glyphs glyphs;

plat::BitmapHandle load(const char* name) { return plat::loadBitmap(appState.instance, name); }

// A zero handle draws nothing, so a bitmap that is not loaded leaves a gap on the panel instead of
// stopping the rest of the drawing.
void DrawBitmap(plat::DcHandle dc, plat::BitmapHandle bitmap, std::int32_t x, std::int32_t y) {
    if (bitmap != 0) plat::drawBitmap(dc, bitmap, x, y);
}

// `blank`: every digit and colon unlit, in the places the text would take.
void DrawLcdText(plat::DcHandle dc, std::int32_t x, std::int32_t y, const std::string& text, bool blank = false) {
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            DrawBitmap(dc, blank ? glyphs.blank : glyphs.digit[c - '0'], x, y);
            x += 17;
        } else if (c == ':') {
            DrawBitmap(dc, blank ? glyphs.colonBlank : glyphs.colon, x, y);
            x += 8;
        } else if (c == '-') {
            DrawBitmap(dc, glyphs.minus, x, y);
            x += 8;
        } else if (c == ' ') {
            DrawBitmap(dc, glyphs.blank, x, y);
            x += 8;
        }
    }
}

// The track grid: 19 cells of 22 x 10 in five columns and four rows; the twentieth
// place is the tens cell.
constexpr std::int32_t cellColumns[5][2] = {{431, 452}, {460, 481}, {489, 510}, {518, 539}, {547, 568}};
constexpr std::int32_t cellRows[4][2] = {{23, 32}, {49, 58}, {75, 84}, {101, 110}};
constexpr std::int32_t gridLeft = 431, gridTop = 23;  // where TRACKS_AUS begins on the panel

// Each track cell lit as the panel shows it, or dim for a track the disc does not have
// (every cell while no disc is registered); the cells follow the tens prefix.
void drawTrackCells(plat::DcHandle dc) {
    if (mainWindow.panelBitmap == 0 || glyphs.dimCells == 0) return;
    const plat::DcHandle lit = plat::createCompatibleDc(dc);
    const plat::DcHandle dim = plat::createCompatibleDc(dc);
    const plat::Handle oldLit = plat::selectObject(lit, mainWindow.panelBitmap);
    const plat::Handle oldDim = plat::selectObject(dim, glyphs.dimCells);
    for (int cell = 0; cell < 19; ++cell) {
        const std::int32_t left = cellColumns[cell % 5][0], top = cellRows[cell / 5][0];
        const int track = 10 * display.tensPrefix + cell + 1;
        if (player.discPresent && track <= discToc.trackCount)
            plat::bitBlt(dc, left, top, 22, 10, lit, left, top);
        else
            plat::bitBlt(dc, left, top, 22, 10, dim, left - gridLeft, top - gridTop);
    }
    // Each bitmap has to leave its memory context before that context is deleted; the handles
    // themselves stay owned by mainWindow and glyphs and are used again at the next refresh.
    plat::selectObject(lit, oldLit);
    plat::selectObject(dim, oldDim);
    plat::deleteDc(lit);
    plat::deleteDc(dim);
}

bool showsPause() { return player.discPresent && player.playing && player.paused; }

void drawTimes(plat::DcHandle dc) {
    const bool blank = display.timesBlank != 0;
    DrawLcdText(dc, 340, 20, display.totalText, blank);
    DrawLcdText(dc, 220, 20, display.singleText, blank);
}

// Starts the blinking when a pause begins and ends it (times shown) when it ends.
void followPause(plat::WindowHandle window) {
    const bool paused = showsPause();
    if (paused && !display.pauseBlinking) {
        plat::setTimer(window, pauseBlinkTimerId, pauseBlinkPeriodMs);
        display.pauseBlinking = 1;
        display.timesBlank = 0;
    } else if (!paused && display.pauseBlinking) {
        plat::killTimer(window, pauseBlinkTimerId);
        display.pauseBlinking = 0;
        display.timesBlank = 0;
    }
}

// A track outside 0 to maxTracks + 1 gives 0 instead of reading past the disc's table;
// currentTrack comes from playOrder in ordered play and is not checked there.
std::int32_t start(int track) { return track >= 0 && track <= maxTracks + 1 ? discToc.trackStart[track] : 0; }
std::int32_t length(int track) { return track >= 0 && track <= maxTracks + 1 ? discToc.trackLength[track] : 0; }

// The total time: elapsed (LAP while playing) or remaining.
std::int32_t totalTime(std::int32_t p, std::int32_t e) {
    std::int32_t total = 0;
    if (display.lapMode == 1 && player.playing == 1) {
        if (player.orderedPlay) {
            for (int i = 0; i < player.orderPos && i < playOrderSize; ++i) total += length(playOrder[i]);
            total += e;
        } else {
            total = p - discToc.trackStart[1];
        }
    } else if (player.orderedPlay) {
        for (int i = player.orderPos; i < playOrderSize && i < discToc.trackCount && playOrder[i] != 0; ++i)
            total += length(playOrder[i]);
        if (player.playing == 1) total -= e;
    } else {
        total = discToc.trackStart[1] + discToc.discLength - p;
    }
    // A position before the first track or past the end would give a negative total, and without a
    // disc the table means nothing; both show as zero.
    if (total < 0 || !player.discPresent) total = 0;
    return total;
}

// The small digits of the next-tracks row.
int nextTrackAt(int k) {
    if (player.orderedPlay) {
        const int index = player.orderPos + player.playing + k;
        // Every entry before the wanted one is checked, because a 0 ends the order and whatever
        // lies behind it must not be shown. The bound is tested before the array is read.
        for (int i = 0; i < index; ++i)
            if (i > playOrderSize || playOrder[i] == 0) return 0;
        return index <= playOrderSize ? playOrder[index] : 0;
    }
    const int i = currentTrack + player.playing + k;
    return player.discPresent && i <= discToc.trackCount ? i : 0;
}

}  // namespace

std::string formatTime(std::int32_t ms) {
    if (ms < 0) ms = 0;
    char text[24];
    // Fractions of a second are cut off, not rounded: 62500 ms gives 1 minute and 2500 / 1000 = 2
    // seconds, "01:02". From 100 minutes on the text grows to three minute digits, which widens
    // the drawn text by 17 pixels.
    std::snprintf(text, sizeof text, "%02ld:%02ld", long(ms / 60000), long((ms % 60000) / 1000));
    return text;
}

void loadDisplayBitmaps() {
    char name[16];
    for (int d = 0; d < 10; ++d) {
        std::snprintf(name, sizeof name, "ZAHL%d", d);
        glyphs.digit[d] = load(name);
    }
    for (int d = 0; d < 10; ++d) {
        std::snprintf(name, sizeof name, "MZAHL%d", d);
        glyphs.smallDigit[d] = load(name);
    }
    glyphs.smallBlank = load("MLEER");
    glyphs.colon = load("ZAHLDOPPEL");
    glyphs.colonBlank = load("ZAHLDOPPELLEER");
    glyphs.dimCells = load("TRACKS_AUS");
    glyphs.minus = load("ZAHLMINUS");
    glyphs.blank = load("ZAHLLEER");
    glyphs.trackLabel = load("TRACK");
    glyphs.singleLabel = load("SINGLE");
    glyphs.totalLabel = load("TOTAL");
    glyphs.lapOn = load("LAP_AN");
    glyphs.lapOff = load("LAP_AUS");
    glyphs.remOn = load("REM_AN");
    glyphs.remOff = load("REM_AUS");
    glyphs.shufOn = load("SHUF_AN");
    glyphs.shufOff = load("SHUF_AUS");
    glyphs.progOn = load("PROG_AN");
    glyphs.progOff = load("PROG_AUS");
    glyphs.repeOn = load("REPE_AN");
    glyphs.repeOff = load("REPE_AUS");
    glyphs.dash = load("TRENNZEICHEN");
    glyphs.arrowFold = load("PFEILR");
    glyphs.arrowUnfold = load("PFEILH");
}

void freeDisplayBitmaps() {
    for (plat::BitmapHandle& b : glyphs.digit) plat::deleteObject(b);
    for (plat::BitmapHandle& b : glyphs.smallDigit) plat::deleteObject(b);
    for (plat::BitmapHandle b : {glyphs.smallBlank, glyphs.colon, glyphs.colonBlank, glyphs.dimCells, glyphs.minus,
                                 glyphs.blank, glyphs.trackLabel,
                                 glyphs.singleLabel, glyphs.totalLabel, glyphs.lapOn, glyphs.lapOff, glyphs.remOn,
                                 glyphs.remOff, glyphs.shufOn, glyphs.shufOff, glyphs.progOn, glyphs.progOff,
                                 glyphs.repeOn, glyphs.repeOff, glyphs.dash, glyphs.arrowFold, glyphs.arrowUnfold})
        plat::deleteObject(b);
    // Zeroed handles make DrawBitmap and drawTrackCells skip their work, so a late refresh cannot
    // draw with deleted bitmaps.
    glyphs = Glyphs{};
}

// The panel bitmap goes first because the labels and dashes lie on top of it. LAP lit and REM dark
// are only the starting picture: the real lamps, the times and the track number are drawn by
// RefreshDisplay, not here.
void paintPanel(plat::WindowHandle window) {
    plat::PaintInfo info;
    const plat::DcHandle dc = plat::beginPaint(window, &info);
    DrawBitmap(dc, mainWindow.panelBitmap, 0, 0);
    DrawBitmap(dc, glyphs.trackLabel, 95, 20);
    DrawBitmap(dc, glyphs.singleLabel, 185, 20);
    DrawBitmap(dc, glyphs.totalLabel, 305, 20);
    DrawBitmap(dc, glyphs.lapOn, 185, 31);
    DrawBitmap(dc, glyphs.lapOn, 305, 31);
    DrawBitmap(dc, glyphs.remOff, 185, 39);
    DrawBitmap(dc, glyphs.remOff, 305, 39);
    // A black line above a white one marks the lower edge of the panel. The first pen is kept and
    // selected again before endPaint, so the context goes back as it came; stock pens are not
    // deleted.
    const plat::Handle oldPen = plat::selectObject(dc, plat::stockObject(plat::Stock::blackPen));
    plat::moveTo(dc, 0, 199);
    plat::lineTo(dc, 600, 199);
    plat::selectObject(dc, plat::stockObject(plat::Stock::whitePen));
    plat::moveTo(dc, 0, 200);
    plat::lineTo(dc, 600, 200);
    plat::selectObject(dc, oldPen);
    for (int j = 0; j <= 16; ++j) {
        DrawBitmap(dc, glyphs.dash, 95 + 19 * j, 50);
        DrawBitmap(dc, glyphs.dash, 95 + 19 * j, 64);
    }
    drawTrackCells(dc);
    plat::endPaint(window, &info);
}

void RefreshDisplay() {
    const plat::WindowHandle window = appState.mainWindow;
    // Hidden in the tray, the window's icon there still shows the minimised caption.
    if (!plat::isVisible(window) && !plat::hasTrayIcon(window)) return;
    // One position is read and used for the track, the single time and the total, so the figures
    // of one refresh agree with each other.
    const std::int32_t p = QueryPosition();
    if (player.orderedPlay) {
        currentTrack = player.orderPos >= 0 && player.orderPos <= playOrderSize ? playOrder[player.orderPos] : 0;
    } else {
        // Finds the last track that starts at or before the position. With starts at 2000, 182000
        // and 400000 and p = 200000, t stops at 2 and the time into the track is 18000. A position
        // before track 1, or a disc without tracks, gives 0.
        int t = 0;
        while (t + 1 <= discToc.trackCount && discToc.trackStart[t + 1] <= p) ++t;
        currentTrack = std::int16_t(t);
    }
    const std::int32_t e = p - start(currentTrack);
    display.singleTime = display.lapMode == 1 ? e : length(currentTrack) - e;
    if (display.singleTime < 0 || player.playing == 0) display.singleTime = 0;
    // The minimised caption can show display.singleTime, so this exit must stay below its
    // calculation. Nothing is painted in this state, and the pause blinking is then followed by
    // OnPauseBlink alone.
    if (plat::isMinimized(window) || plat::hasTrayIcon(window)) {
        UpdateIconCaption();
        return;
    }

    // This has to come before drawTimes, which reads timesBlank: when a pause has just ended, the
    // times must be drawn lit again.
    followPause(window);
    const plat::DcHandle dc = plat::getDc(window);
    display.totalText = formatTime(totalTime(p, e));
    display.singleText = formatTime(display.singleTime);
    drawTimes(dc);

    char number[16];
    // A chosen tens prefix replaces the track number, and blink alternates a minus and a space
    // behind it at each refresh: "1-", then "1 ". Without a prefix the digits show the current
    // track during play, 00 when stopped with a program active, and the disc's track count
    // otherwise.
    if (display.tensPrefix != 0)
        std::snprintf(number, sizeof number, "%d%c", display.tensPrefix, display.blink == 1 ? '-' : ' ');
    else
        std::snprintf(number, sizeof number, "%02d",
                      player.playing == 1 ? currentTrack : player.programActive == 1 ? 0 : discToc.trackCount);
    // Taken from the text itself, so it is the number on the display, not necessarily
    // currentTrack. The main window compares it with a title field's track to colour the playing
    // one red.
    displayedTrack = parseInt16(number);
    DrawLcdText(dc, 130, 20, number);
    display.blink = display.blink ? 0 : 1;

    const bool lap = display.lapMode == 1;
    for (int x : {185, 305}) {
        DrawBitmap(dc, lap ? glyphs.lapOn : glyphs.lapOff, x, 31);
        DrawBitmap(dc, lap ? glyphs.remOff : glyphs.remOn, x, 39);
    }
    // A program can use ordered play as well, so the shuffle lamp also asks that no program is
    // active.
    DrawBitmap(dc, player.orderedPlay == 1 && player.programActive == 0 ? glyphs.shufOn : glyphs.shufOff, 375, 54);
    DrawBitmap(dc, player.programActive == 1 ? glyphs.progOn : glyphs.progOff, 325, 54);
    DrawBitmap(dc, player.repeatOn == 1 ? glyphs.repeOn : glyphs.repeOff, 282, 54);

    // Ten pairs of small digits stand 33 pixels apart, the units 11 to the right of the tens.
    // Track 7 gets a blank and 7, track 23 gets 2 and 3, and 0 gets two blanks, which wipes a
    // number left from the previous refresh.
    for (int k = 0; k < 10; ++k) {
        const int n = nextTrackAt(k);
        const int x = 92 + 33 * k;
        DrawBitmap(dc, n >= 10 ? glyphs.smallDigit[(n / 10) % 10] : glyphs.smallBlank, x, 70);
        DrawBitmap(dc, n != 0 ? glyphs.smallDigit[n % 10] : glyphs.smallBlank, x + 11, 70);
    }
    DrawBitmap(dc, mainWindow.fullSize == 1 ? glyphs.arrowUnfold : glyphs.arrowFold, 570, 175);
    drawTrackCells(dc);
    plat::releaseDc(window, dc);
}

// Redraws the texts kept by the last RefreshDisplay, without asking the device again. The phase
// still flips while the window is hidden or minimised; only the drawing is left out.
void OnPauseBlink() {
    const plat::WindowHandle window = appState.mainWindow;
    followPause(window);
    if (!display.pauseBlinking) {
        RefreshDisplay();  // the pause ended between two refreshes: the times come back
        return;
    }
    display.timesBlank = display.timesBlank ? 0 : 1;
    if (!plat::isVisible(window) || plat::isMinimized(window)) return;
    const plat::DcHandle dc = plat::getDc(window);
    drawTimes(dc);
    plat::releaseDc(window, dc);
}

namespace {

struct ClickArea {
    PanelArea area;
    int command;
};

enum ClickCommand { rewindCmd, ffCmd, prevCmd, nextCmd, playCmd, pauseCmd, stopCmd, ejectCmd, gridCmd, lapRemCmd,
                    shuffleCmd, programCmd, repeatCmd };

// Bounds are inclusive and the first matching entry wins. The grid entry covers the whole block,
// including the gaps between cells and the tens cell, so OnTrackCell has to sort those out itself.
// panelButtonArea reads the same table, so moving a button here moves its reported place as well.
constexpr ClickArea clickTable[] = {
    {{150, 194, 96, 122}, rewindCmd},  {{204, 248, 96, 122}, ffCmd},      {{261, 305, 96, 122}, prevCmd},
    {{314, 358, 96, 122}, nextCmd},    {{150, 248, 133, 159}, playCmd},   {{261, 305, 133, 159}, pauseCmd},
    {{314, 358, 133, 159}, stopCmd},   {{374, 418, 133, 159}, ejectCmd},  {{431, 568, 23, 110}, gridCmd},
    {{83, 135, 97, 109}, lapRemCmd},   {{83, 135, 117, 129}, shuffleCmd}, {{83, 135, 135, 149}, programCmd},
    {{432, 484, 127, 139}, repeatCmd},
};

void runClick(int command, std::int32_t x, std::int32_t y) {
    switch (command) {
    case rewindCmd: Rewind(); break;
    case ffCmd: FastForward(); break;
    case prevCmd: PreviousTrack(); break;
    case nextCmd: NextTrack(); break;
    case playCmd: Play(); break;
    case pauseCmd: Pause(); break;
    case stopCmd: Stop(true); break;
    case ejectCmd: Eject(); break;
    case gridCmd: OnTrackCell(x, y); break;
    case lapRemCmd: ToggleLapRem(); break;
    case shuffleCmd: Shuffle(); break;
    case programCmd: ProgramDialog(); break;
    case repeatCmd: ToggleRepeat(); break;
    default: break;
    }
}

bool within(std::int32_t v, std::int32_t lo, std::int32_t hi) { return v >= lo && v <= hi; }
bool within(std::int32_t x, std::int32_t y, const PanelArea& a) { return within(x, a.left, a.right) && within(y, a.top, a.bottom); }

// The areas outside the click table: the tens cell (the grid's twentieth place), the
// plus-ten area below it and the small-window arrow.
constexpr PanelArea tensCellArea{547, 568, 101, 110};
constexpr PanelArea plusTenArea{547, 568, 127, 136};
constexpr PanelArea arrowArea{570, 589, 175, 191};

}  // namespace

PanelArea panelButtonArea(PanelButton button) {
    auto fromTable = [](int command) {
        for (const ClickArea& entry : clickTable)
            if (entry.command == command) return entry.area;
        return PanelArea{};
    };
    switch (button) {
    case PanelButton::rewind: return fromTable(rewindCmd);
    case PanelButton::fastForward: return fromTable(ffCmd);
    case PanelButton::previousTrack: return fromTable(prevCmd);
    case PanelButton::nextTrack: return fromTable(nextCmd);
    case PanelButton::play: return fromTable(playCmd);
    case PanelButton::pause: return fromTable(pauseCmd);
    case PanelButton::stop: return fromTable(stopCmd);
    case PanelButton::eject: return fromTable(ejectCmd);
    case PanelButton::lapRem: return fromTable(lapRemCmd);
    case PanelButton::shuffle: return fromTable(shuffleCmd);
    case PanelButton::program: return fromTable(programCmd);
    case PanelButton::repeat: return fromTable(repeatCmd);
    case PanelButton::plusTen: return plusTenArea;
    case PanelButton::tensCell: return tensCellArea;
    case PanelButton::arrow: return arrowArea;
    }
    return {};
}

PanelArea trackCellArea(int cell) {
    // The callers get an all-zero area for a cell outside 0 to 18. The tens cell would be number
    // 19 and is reached through panelButtonArea instead.
    if (cell < 0 || cell >= 19) return {};
    return {cellColumns[cell % 5][0], cellColumns[cell % 5][1], cellRows[cell / 5][0], cellRows[cell / 5][1]};
}

void ToggleLapRem() {
    display.lapMode = display.lapMode ? 0 : 1;
    RefreshDisplay();
}

// clickedTrack is cleared first, so a track chosen by an earlier press is not started again when
// this one hits a button. A track cell or the tens cell sets it anew, and the playing happens
// once, at the end.
void OnPanelClick(std::int32_t x, std::int32_t y) {
    display.clickedTrack = -1;
    bool handled = false;
    for (const ClickArea& area : clickTable) {
        if (within(x, y, area.area)) {
            runClick(area.command, x, y);
            handled = true;
            break;
        }
    }
    // The table's grid entry has already sent this press to OnTrackCell, which leaves the prefix
    // alone for the tens cell; that is why the prefix can still be tested here. With prefix 2 the
    // press chooses track 20.
    if (within(x, y, tensCellArea) && display.tensPrefix != 0) {
        const int first = 10 * display.tensPrefix;
        int i = 0;
        for (int t = first; t <= discToc.trackCount - 1 && i < playOrderSize; ++t) playOrder[i++] = std::int16_t(t);
        // The 0 ends the order; totalTime and nextTrackAt stop at it.
        playOrder[i] = 0;
        display.clickedTrack = std::int16_t(first);
        // Cleared before the refresh, so that the grid and the number are drawn without the
        // prefix.
        display.tensPrefix = 0;
        RefreshDisplay();
        handled = true;
    }
    if (within(x, y, arrowArea)) ToggleSmallWindow();
    // The prefix stops at the tens of the last track: with 23 tracks it goes from 0 to 1 to 2 and
    // then stays, and with 9 tracks it never leaves 0.
    if (within(x, y, plusTenArea) && display.tensPrefix < discToc.trackCount / 10) {
        ++display.tensPrefix;
        RefreshDisplay();
    }
    if (display.clickedTrack != -1 && handled) PlayTrack(display.clickedTrack);
}

void OnTrackCell(std::int32_t x, std::int32_t y) {
    if (!player.discPresent) return;
    int cell = -1;
    for (int row = 0; row < 4 && cell < 0; ++row)
        for (int column = 0; column < 5; ++column) {
            if (row == 3 && column == 4) break;  // the tens cell
            if (within(x, y, trackCellArea(row * 5 + column))) {
                cell = row * 5 + column;
                break;
            }
        }
    // The press fell into a gap, such as x = 455 between the columns ending at 452 and starting at
    // 460, or on the tens cell. The prefix is kept, so the user can aim again.
    if (cell < 0) {
        display.clickedTrack = -1;
        return;
    }
    const int track = 10 * display.tensPrefix + cell + 1;
    // A track the disc does not have is ignored, and the order stays as it was.
    if (track > discToc.trackCount) {
        display.clickedTrack = -1;
        display.tensPrefix = 0;
        return;
    }
    // Shuffle and program end here, before the refresh, so that RefreshDisplay finds the current
    // track from the position and no longer from playOrder.
    player.orderedPlay = 0;
    player.programActive = 0;
    player.orderPos = 0;
    RefreshDisplay();
    display.clickedTrack = std::int16_t(track);
    display.tensPrefix = 0;
    for (int i = 1; i <= discToc.trackCount && i - 1 < playOrderSize; ++i)
        playOrder[i - 1] = std::int16_t(display.clickedTrack + i - 1);
}
