/*
 * Describes the painted front panel to screen readers. Each state event runs
 * UpdatePanelAccessibility, which reads the player, display, disc and window state afresh, builds
 * one list of named controls and hands the whole list to the platform. The LCD's name comes from
 * lcdDescription, while lcdState makes a key without the running times that decides whether the
 * new name is announced. That key is kept from one update to the next.
 */
#include "panel/panel_access.h"

#include <cstdio>
#include <string>
#include <vector>

#include "panel/display.h"
#include "panel/main_window.h"
#include "platform/accessible.h"
#include "platform/translation.h"
#include "player/app_state.h"
#include "player/mci_channel.h"
#include "player/state_events.h"
#include "player/transport.h"

namespace {

// Every text a screen reader hears of the front panel is made here (the title
// fields' names are the title area's).
namespace words {
// These hold the untranslated text; said() looks up the translation at each use under the context
// "accessible", so the context given here must stay the same as the one there.
const char* const rewind = TRANSLATABLE("accessible", "Rewind");
const char* const fastForward = TRANSLATABLE("accessible", "Fast forward");
const char* const previousTrack = TRANSLATABLE("accessible", "Previous track");
const char* const nextTrack = TRANSLATABLE("accessible", "Next track");
const char* const play = TRANSLATABLE("accessible", "Play");
const char* const pause = TRANSLATABLE("accessible", "Pause");
const char* const stop = TRANSLATABLE("accessible", "Stop");
const char* const eject = TRANSLATABLE("accessible", "Eject");
const char* const remainingTime = TRANSLATABLE("accessible", "Remaining time");
const char* const shuffle = TRANSLATABLE("accessible", "Shuffle");
const char* const program = TRANSLATABLE("accessible", "Program");
const char* const repeat = TRANSLATABLE("accessible", "Repeat");
const char* const plusTen = TRANSLATABLE("accessible", "+10");
const char* const smallWindow = TRANSLATABLE("accessible", "Small window");
const char* const tensCellUnset = TRANSLATABLE("accessible", "Track 10 after +10");
const char* const track = TRANSLATABLE("accessible", "Track %d");                   // a cell of the grid
const char* const noDisc = TRANSLATABLE("accessible", "No disc");
const char* const oneTrack = TRANSLATABLE("accessible", "1 track, %s");             // a disc at rest: its length
const char* const tracks = TRANSLATABLE("accessible", "%d tracks, %s");
const char* const playingTrack = TRANSLATABLE("accessible", "Track %d, %s of %s");  // elapsed of the track's length
const char* const trackLeft = TRANSLATABLE("accessible", "Track %d, %s left of %s");
const char* const chooseTrack = TRANSLATABLE("accessible", "Choose track %d to %d");  // after +10
const char* const paused = TRANSLATABLE("accessible", ", paused");
const char* const shuffleMode = TRANSLATABLE("accessible", ", shuffle");
const char* const programMode = TRANSLATABLE("accessible", ", program");
const char* const repeatMode = TRANSLATABLE("accessible", ", repeat");
}  // namespace words

// "4:05": minutes and seconds as said, without a leading zero.
std::string spokenTime(std::int32_t ms) {
    if (ms < 0) ms = 0;
    char text[24];
    // Seconds are cut off, not rounded: 245999 ms gives 4 minutes and 5 seconds, "4:05".
    std::snprintf(text, sizeof text, "%ld:%02ld", long(ms / 60000), long((ms % 60000) / 1000));
    return text;
}

// A word in the user's language (the platform keeps a format's conversions as they are).
std::string said(const char* text) { return plat::translate("accessible", text); }

// Translates the pattern first and fills it in afterwards. The arguments go through C varargs, so
// strings must come as const char*, and a result over 255 characters is cut.
template <class... Args>
std::string format(const char* pattern, Args... args) {
    char text[256];
    std::snprintf(text, sizeof text, said(pattern).c_str(), args...);
    return text;
}

// The LCD's words without its running times: a change of these is announced.
std::string lcdState() {
    // The track counts as 0 while nothing plays, so a change of currentTrack at rest is not
    // announced. A new mode added to lcdDescription has to be added here too, or its change goes
    // unannounced.
    return format("%d %d %d %d %d %d %d %d %d %d", player.discPresent, player.playing, player.paused, display.tensPrefix,
                  player.playing ? currentTrack : 0, display.lapMode, player.orderedPlay, player.programActive,
                  player.repeatOn, discToc.trackCount);
}

// Empty at first, which no key from lcdState can equal, so the first update announces the LCD.
std::string lastAnnouncedLcd;

// The area's right and bottom pixels belong to it, while the rectangle ends just past them: 10 to
// 19 becomes 10 to 20, ten pixels wide.
plat::Rect rectOf(const PanelArea& a) { return {a.left, a.top, a.right + 1, a.bottom + 1}; }

plat::PaintedControl button(const char* name, PanelArea area, bool enabled,
                            plat::PaintedKind kind = plat::PaintedKind::button, bool checked = false) {
    plat::PaintedControl c;
    c.kind = kind;
    c.name = said(name);
    c.rect = rectOf(area);
    c.click = {(area.left + area.right) / 2, (area.top + area.bottom) / 2};
    c.enabled = enabled;
    c.checked = checked;
    return c;
}

plat::PaintedControl toggle(const char* name, PanelArea area, bool enabled, bool checked) {
    return button(name, area, enabled, plat::PaintedKind::toggle, checked);
}

// Where the LCD window lies on the panel: the numbers, indicators and next-tracks row.
constexpr plat::Rect lcdRect{88, 14, 430, 90};

}  // namespace


// Takes the first case that holds: no disc, a track being chosen with +10, a track playing, a disc
// at rest. The modes are appended to the last three, but not to "No disc".
std::string lcdDescription() {
    if (!player.discPresent) return said(words::noDisc);
    std::string text;
    if (display.tensPrefix != 0) {
        // With tensPrefix 2 and 23 tracks, first is 20 and last is the smaller of 29 and 23:
        // "Choose track 20 to 23".
        const int first = 10 * display.tensPrefix;
        const int last = first + 9 < discToc.trackCount ? first + 9 : discToc.trackCount;
        text = format(words::chooseTrack, first, last);
    } else if (player.playing) {
        const int track = currentTrack;
        // Keeps the index within the table; a track outside it is given a length of 0:00.
        const std::int32_t length = track >= 1 && track <= maxTracks ? discToc.trackLength[track] : 0;
        text = format(display.lapMode ? words::playingTrack : words::trackLeft, track,
                      spokenTime(display.singleTime).c_str(), spokenTime(length).c_str());
        if (player.paused) text += said(words::paused);
    } else {
        const std::string length = spokenTime(discToc.discLength);
        text = discToc.trackCount == 1 ? format(words::oneTrack, length.c_str())
                                       : format(words::tracks, int(discToc.trackCount), length.c_str());
    }
    // orderedPlay may be set while a program is active, so shuffle is said only without one.
    if (player.orderedPlay && !player.programActive) text += said(words::shuffleMode);
    if (player.programActive) text += said(words::programMode);
    if (player.repeatOn) text += said(words::repeatMode);
    return text;
}

void UpdatePanelAccessibility() {
    const bool disc = player.discPresent != 0;
    // player.playing stays set during a pause, so Pause and Stop remain enabled then, and Play is
    // enabled as well.
    const bool playing = disc && player.playing;
    std::vector<plat::PaintedControl> controls;

    plat::PaintedControl lcd;
    lcd.kind = plat::PaintedKind::text;
    lcd.name = lcdDescription();
    lcd.rect = lcdRect;
    lcd.click = {lcdRect.left, lcdRect.top};
    // Compares the key and not the name: the name changes with the running time and would
    // otherwise be announced again and again during play.
    const std::string state = lcdState();
    lcd.announceName = state != lastAnnouncedLcd;
    lastAnnouncedLcd = state;
    controls.push_back(lcd);

    controls.push_back(toggle(words::remainingTime, panelButtonArea(PanelButton::lapRem), true, display.lapMode == 0));
    controls.push_back(toggle(words::shuffle, panelButtonArea(PanelButton::shuffle), disc,
                              player.orderedPlay && !player.programActive));
    controls.push_back(toggle(words::program, panelButtonArea(PanelButton::program), disc, player.programActive != 0));
    controls.push_back(button(words::rewind, panelButtonArea(PanelButton::rewind), playing));
    controls.push_back(button(words::fastForward, panelButtonArea(PanelButton::fastForward), playing));
    controls.push_back(button(words::previousTrack, panelButtonArea(PanelButton::previousTrack), playing));
    controls.push_back(button(words::nextTrack, panelButtonArea(PanelButton::nextTrack), disc));
    controls.push_back(button(words::play, panelButtonArea(PanelButton::play), disc && (!player.playing || player.paused)));
    controls.push_back(button(words::pause, panelButtonArea(PanelButton::pause), playing));
    controls.push_back(button(words::stop, panelButtonArea(PanelButton::stop), playing));
    controls.push_back(button(words::eject, panelButtonArea(PanelButton::eject), disc));

    // The grid: the cells stand for the tens chosen with +10; the tens cell only then.
    for (int cell = 0; cell < 19; ++cell) {
        // Without a prefix, cells 0 to 18 are tracks 1 to 19. With tensPrefix 2 they are 21 to 39,
        // and on a disc of 23 tracks only the first three are enabled; track 20 belongs to the
        // tens cell.
        const int track = 10 * display.tensPrefix + cell + 1;
        const std::string name = format(words::track, track);
        controls.push_back(button(name.c_str(), trackCellArea(cell), disc && track <= discToc.trackCount));
    }
    const std::string tens = display.tensPrefix != 0 ? format(words::track, 10 * display.tensPrefix) : said(words::tensCellUnset);
    controls.push_back(button(tens.c_str(), panelButtonArea(PanelButton::tensCell), disc && display.tensPrefix != 0));
    // With 23 tracks, 23 / 10 is 2, so +10 is enabled at prefix 0 and 1 and disabled at 2. With
    // fewer than 10 tracks it is disabled from the start.
    controls.push_back(button(words::plusTen, panelButtonArea(PanelButton::plusTen),
                              disc && display.tensPrefix < discToc.trackCount / 10));
    controls.push_back(toggle(words::repeat, panelButtonArea(PanelButton::repeat), disc, player.repeatOn != 0));
    controls.push_back(toggle(words::smallWindow, panelButtonArea(PanelButton::arrow), true, mainWindow.fullSize == 0));
    plat::setPaintedControls(appState.mainWindow, controls);
}

// The static is initialised on the first call only, so later calls add no second listener.
void followPanelForScreenReaders() {
    static const StateListenerId subscribed = addStateListener(UpdatePanelAccessibility);
    (void)subscribed;
}
