/*
 * Holds the dialog procedures of the Options, Start options, Exit and About boxes and the
 * functions that run them over the main window. On InitDialog the two options dialogs fill their
 * controls from `settings`; the arrows then change the dialog's texts alone, and OK reads the
 * controls back, applies what takes effect at once and saves. Cancel therefore needs no undo.
 * Radio groups are stored as the offset from the group's first id, which ties the id ranges to the
 * stored values.
 */
#include "panel/dialogs.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "panel/main_window.h"
#include "platform/control.h"
#include "platform/dialog.h"
#include "platform/paint.h"
#include "platform/window.h"
#include "player/app_state.h"
#include "player/mci_channel.h"
#include "player/settings.h"
#include "player/sound.h"
#include "player/transport.h"

// The entries must rise, because the search for the starting entry takes the last one not above
// the current interval. Loops stop at the empty string, so a new entry goes before it.
const char* const intervalList[15] = {"0:05", "0:10", "0:20", "0:30", "0:45", "1:00",  "1:30", "2:00",
                                      "3:00", "4:00", "5:00", "10:00", "20:00", "30:00", ""};

namespace {

namespace optionsId {
constexpr std::uint16_t interval = 1016;
constexpr std::uint16_t intervalArrows = 1022;
// Group ids must stay consecutive and in order: settings.onexit is the distance from the first, so
// 2 stands for 1011. The same holds for the new CD, scale and start groups.
constexpr std::uint16_t firstExit = 1009;  // 1009 … 1012
constexpr std::uint16_t lastExit = 1012;
constexpr std::uint16_t firstNewCd = 1037;  // 1037 … 1039
constexpr std::uint16_t lastNewCd = 1039;
constexpr std::uint16_t showArtist = 100;
constexpr std::uint16_t showTrack = 101;
constexpr std::uint16_t showTitle = 102;
constexpr std::uint16_t showTime = 103;
constexpr std::uint16_t autoSave = 1040;
constexpr std::uint16_t hideIcon = 1041;
constexpr std::uint16_t onTop = 1042;
constexpr std::uint16_t volume = 1050;  // percent
constexpr std::uint16_t volumeArrows = 1051;
constexpr std::uint16_t mute = 1052;
constexpr std::uint16_t defaultOutput = 1053;  // 1053 … 1055: default, ALSA device, none
constexpr std::uint16_t alsaOutput = 1054;
constexpr std::uint16_t noOutput = 1055;
constexpr std::uint16_t alsaDevice = 1056;
constexpr std::uint16_t firstScale = 1057;  // 1057 … 1060: the screen's, 1x, 1.5x, 2x
constexpr std::uint16_t lastScale = 1060;
constexpr std::uint16_t lookUpOnline = 1044;
}  // namespace optionsId

// The Scale setting of each scale button, in order.
constexpr std::int16_t scaleChoices[] = {0, 100, 150, 200};
constexpr int volumeStepPercent = 5;

namespace startId {
constexpr std::uint16_t firstStart = 1009;  // 1009 … 1011
constexpr std::uint16_t lastStart = 1011;
constexpr std::uint16_t runIconic = 1012;
constexpr std::uint16_t autoRepeat = 1014;
constexpr std::uint16_t smallWindow = 1018;
}  // namespace startId

// The entry of the interval list shown last; lives while the dialog is used.
std::int16_t intervalIndex = 0;

// "m:ss" as a number with the colon replaced by the digit 0 ("1:30" gives 1030).
std::int32_t intervalKey(const char* text) {
    // The extra 0 makes minutes count for thousands, so keys sort like the times they stand for:
    // "0:45" gives 45, "1:00" gives 1000 and "10:00" gives 10000.
    std::string digits;
    for (const char* p = text; *p != '\0'; ++p) digits += *p == ':' ? '0' : *p;
    return parseInt32(digits.c_str());
}

// Seconds are padded to two digits, as in the interval list: 5 gives "0:05" and 90 gives "1:30".
// intervalKey() relies on this padding.
std::string formatInterval(int seconds) {
    char text[24];
    std::snprintf(text, sizeof text, "%d:%02d", seconds / 60, seconds % 60);
    return text;
}

// "m:ss" or plain seconds, each number read as leading decimal digits.
std::int16_t readInterval(const std::string& text) {
    const std::size_t colon = text.find(':');
    // Without a colon the number is seconds, so "90" and "1:30" both give 90.
    if (colon == std::string::npos) return std::int16_t(parseInt32(text.c_str()));
    return std::int16_t(parseInt32(text.substr(0, colon).c_str()) * 60 + parseInt32(text.c_str() + colon + 1));
}

// Rounds to the nearest percent, so 0.666 is shown as 67. Display and comparison both use this
// function, which lets onSoundOk() recognise an untouched field.
int volumePercent() { return int(std::lround(playerVolume() * 100)); }

void initSound(plat::WindowHandle dialog) {
    plat::setDialogItemText(dialog, optionsId::volume, std::to_string(volumePercent()));
    plat::checkDialogButton(dialog, optionsId::mute, playerMuted());
    const std::string& output = settings.SoundOutput;
    // Whatever is neither "default" nor "none" is taken as the name of an ALSA device and shown in
    // the device field.
    const std::uint16_t chosen = output == "default" ? optionsId::defaultOutput
                                 : output == "none"  ? optionsId::noOutput
                                                     : optionsId::alsaOutput;
    plat::checkRadioButton(dialog, optionsId::defaultOutput, optionsId::noOutput, chosen);
    plat::setDialogItemText(dialog, optionsId::alsaDevice, chosen == optionsId::alsaOutput ? output : "");
    // A scale written into the file by hand (125) ticks no button and stays on OK.
    for (std::size_t i = 0; i < std::size(scaleChoices); ++i)
        if (scaleChoices[i] == settings.Scale)
            plat::checkRadioButton(dialog, optionsId::firstScale, optionsId::lastScale,
                                   std::uint16_t(optionsId::firstScale + i));
}

// The arrows beside the volume: up is louder, by steps of 5 %, within 0 … 100 %.
void onVolumeArrows(plat::WindowHandle dialog, std::uint16_t code) {
    // The field may hold typed text, so it is brought into range before the step: a typed 250
    // becomes 100 and one press down gives 95.
    int percent = std::clamp(parseInt32(plat::dialogItemText(dialog, optionsId::volume).c_str()), 0, 100);
    // The last step is cut short at the limit: 97 goes to 100, and 3 goes down to 0. The player's
    // volume stays as it is until OK.
    if (code == plat::scroll::lineUp) percent = std::min(100, percent + volumeStepPercent);
    else if (code == plat::scroll::lineDown) percent = std::max(0, percent - volumeStepPercent);
    plat::setDialogItemText(dialog, optionsId::volume, std::to_string(percent));
}

void onSoundOk(plat::WindowHandle dialog) {
    // With a volume of 0.666 the field shows "67". Left alone, it matches and 0.666 survives;
    // setting it from the text would make it 0.67. A typed 70 differs and gives 0.7.
    const std::string typed = plat::dialogItemText(dialog, optionsId::volume);
    // An untouched field keeps a volume finer than a percent (set from the desktop).
    if (typed != std::to_string(volumePercent()))
        setPlayerVolume(std::clamp(parseInt32(typed.c_str()), 0, 100) / 100.0);
    setPlayerMuted(plat::isDialogButtonChecked(dialog, optionsId::mute));
    // Stays in force when neither of the other two output buttons is ticked.
    std::string output = "default";
    if (plat::isDialogButtonChecked(dialog, optionsId::noOutput)) output = "none";
    if (plat::isDialogButtonChecked(dialog, optionsId::alsaOutput)) {
        output = plat::dialogItemText(dialog, optionsId::alsaDevice);
        // Strips spaces from both ends. For a text of spaces alone the first erase removes
        // everything, and the second then works on an empty string: npos + 1 wraps to 0, which is
        // a valid start.
        output.erase(0, output.find_first_not_of(' '));
        output.erase(output.find_last_not_of(' ') + 1);
        // The ALSA button with an empty device field falls back to the default output.
        if (output.empty()) output = "default";
    }
    // The output is touched only when the choice differs, so pressing OK for some other option
    // does not set it again.
    if (output != settings.SoundOutput) setSoundOutput(output);
    // The distance from the first button picks the scale: id 1059 is entry 2, which is 150. With
    // no button ticked the loop changes nothing.
    for (std::uint16_t id = optionsId::firstScale; id <= optionsId::lastScale; ++id)
        if (plat::isDialogButtonChecked(dialog, id)) settings.Scale = scaleChoices[id - optionsId::firstScale];
}

void onOptionsInit(plat::WindowHandle dialog) {
    // The exact interval is shown even when the list lacks it; the list entry found below only
    // serves as the starting point for the arrows.
    const std::string shown = formatInterval(settings.fwd_rew_speed);
    plat::setDialogItemText(dialog, optionsId::interval, shown);
    const std::int32_t key = intervalKey(shown.c_str());
    // The variable outlives the dialog, so it still holds the place from the last run. 0 is also
    // the result for an interval under five seconds.
    intervalIndex = 0;
    // Takes the last entry not above the interval: 25 seconds has key 25 and stops at "0:20",
    // index 2. From there up shows "0:30" and down "0:10".
    for (int i = 0; intervalList[i][0] != '\0'; ++i)
        if (intervalKey(intervalList[i]) <= key) intervalIndex = std::int16_t(i);
    plat::checkRadioButton(dialog, optionsId::firstExit, optionsId::lastExit,
                           std::uint16_t(optionsId::firstExit + settings.onexit));
    plat::checkRadioButton(dialog, optionsId::firstNewCd, optionsId::lastNewCd,
                           std::uint16_t(optionsId::firstNewCd + settings.OnNewCD));
    // These bits do not follow the order of the ids: title is 2 and track is 4, although the
    // track's id comes before the title's. onOptionsOk() must pack them the same way.
    plat::checkDialogButton(dialog, optionsId::showArtist, settings.ShowIconic & 1);
    plat::checkDialogButton(dialog, optionsId::showTitle, settings.ShowIconic & 2);
    plat::checkDialogButton(dialog, optionsId::showTrack, settings.ShowIconic & 4);
    plat::checkDialogButton(dialog, optionsId::showTime, settings.ShowIconic & 8);
    plat::checkDialogButton(dialog, optionsId::onTop, settings.on_top != 0);
    plat::checkDialogButton(dialog, optionsId::hideIcon, settings.hide != 0);
    plat::checkDialogButton(dialog, optionsId::autoSave, settings.AutoSave != 0);
    initSound(dialog);
    plat::checkDialogButton(dialog, optionsId::lookUpOnline, settings.lookup != 0);
}

void onOptionsScroll(plat::WindowHandle dialog, std::uint16_t code) {
    // Up means a longer interval. Looking one entry ahead keeps the index off the closing empty
    // string, so "30:00" at index 13 is the upper end and "0:05" the lower.
    if (code == plat::scroll::lineUp && intervalList[intervalIndex + 1][0] != '\0') ++intervalIndex;
    else if (code == plat::scroll::lineDown && intervalIndex > 0) --intervalIndex;
    plat::setDialogItemText(dialog, optionsId::interval, intervalList[intervalIndex]);
}

// Turns a radio group back into its stored offset: with 1009 as first, a ticked 1011 gives 2.
// `keep` is returned when no button is ticked, so the old setting stays.
std::int16_t firstChecked(plat::WindowHandle dialog, std::uint16_t first, std::uint16_t last, std::int16_t keep) {
    for (std::uint16_t id = first; id <= last; ++id)
        if (plat::isDialogButtonChecked(dialog, id)) return std::int16_t(id - first);
    return keep;
}

void onOptionsOk(plat::WindowHandle dialog) {
    std::string text = plat::dialogItemText(dialog, optionsId::interval);
    // Bounds what readInterval() has to parse; the longest list entry, "30:00", needs five
    // characters.
    if (text.size() > 9) text.resize(9);
    settings.fwd_rew_speed = readInterval(text);
    settings.onexit = firstChecked(dialog, optionsId::firstExit, optionsId::lastExit, settings.onexit);
    settings.OnNewCD = firstChecked(dialog, optionsId::firstNewCd, optionsId::lastNewCd, settings.OnNewCD);
    // Artist and time ticked give 1 + 8 = 9.
    settings.ShowIconic = std::int16_t((plat::isDialogButtonChecked(dialog, optionsId::showArtist) ? 1 : 0) |
                                       (plat::isDialogButtonChecked(dialog, optionsId::showTitle) ? 2 : 0) |
                                       (plat::isDialogButtonChecked(dialog, optionsId::showTrack) ? 4 : 0) |
                                       (plat::isDialogButtonChecked(dialog, optionsId::showTime) ? 8 : 0));
    settings.on_top = plat::isDialogButtonChecked(dialog, optionsId::onTop) ? 1 : 0;
    settings.hide = plat::isDialogButtonChecked(dialog, optionsId::hideIcon) ? 1 : 0;
    settings.AutoSave = plat::isDialogButtonChecked(dialog, optionsId::autoSave) ? 1 : 0;
    // Must come before SaveSettings(), since it also stores the chosen scale in `settings`.
    onSoundOk(dialog);
    settings.lookup = plat::isDialogButtonChecked(dialog, optionsId::lookUpOnline) ? 1 : 0;
    // Takes no argument, so settings.on_top has to be set by now.
    ApplyOnTop();
    SaveSettings();
}

void onStartOptionsOk(plat::WindowHandle dialog) {
    settings.minimized = plat::isDialogButtonChecked(dialog, startId::runIconic) ? 1 : 0;
    settings.smallwindow = plat::isDialogButtonChecked(dialog, startId::smallWindow) ? 1 : 0;
    settings.AutoRepeat = plat::isDialogButtonChecked(dialog, startId::autoRepeat) ? 1 : 0;
    // Changes the running player as well, so the choice counts at once and not just from the next
    // start.
    player.repeatOn = settings.AutoRepeat;
    for (std::uint16_t id = startId::firstStart; id <= startId::lastStart; ++id)
        if (plat::isDialogButtonChecked(dialog, id)) settings.onstart = std::int16_t(id - startId::firstStart);
    SaveSettings();
}

}  // namespace

plat::LResult OPTIONS(plat::WindowHandle dialog, std::uint32_t message, plat::WParam wParam, plat::LParam lParam) {
    switch (message) {
    case plat::msg::InitDialog: onOptionsInit(dialog); return 1;
    case plat::msg::VScroll:
        // Both pairs of arrows send the same message; the control handle in lParam tells which
        // pair was pressed.
        if (plat::controlId(plat::WindowHandle(lParam)) == optionsId::volumeArrows)
            onVolumeArrows(dialog, plat::lowWord(wParam));
        else
            onOptionsScroll(dialog, plat::lowWord(wParam));
        return 0;
    case plat::msg::CtlColor: return greyDialogColors(wParam, lParam);
    case plat::msg::Command: {
        const std::uint16_t id = plat::lowWord(wParam);
        if (id == plat::dialogId::ok) onOptionsOk(dialog);
        if (id == plat::dialogId::ok || id == plat::dialogId::cancel) {
            // OK and Cancel end with the same result, so it does not tell them apart. OK has done
            // its work before this point.
            plat::endDialog(dialog, 1);
            return 1;
        }
        return 0;
    }
    default: return 0;
    }
}

plat::LResult STARTOPTIONS(plat::WindowHandle dialog, std::uint32_t message, plat::WParam wParam,
                           plat::LParam lParam) {
    switch (message) {
    case plat::msg::InitDialog:
        plat::checkRadioButton(dialog, startId::firstStart, startId::lastStart,
                               std::uint16_t(startId::firstStart + settings.onstart));
        plat::checkDialogButton(dialog, startId::runIconic, settings.minimized != 0);
        plat::checkDialogButton(dialog, startId::smallWindow, settings.smallwindow != 0);
        plat::checkDialogButton(dialog, startId::autoRepeat, settings.AutoRepeat != 0);
        return 1;
    case plat::msg::CtlColor: return greyDialogColors(wParam, lParam);
    case plat::msg::Command: {
        const std::uint16_t id = plat::lowWord(wParam);
        // Handled before the dialog ends, because the buttons are read from the dialog itself.
        if (id == plat::dialogId::ok) onStartOptionsOk(dialog);
        if (id == plat::dialogId::ok || id == plat::dialogId::cancel) {
            plat::endDialog(dialog, 1);
            return 1;
        }
        return 0;
    }
    default: return 0;
    }
}

plat::LResult EXITCDAUDIOPROC(plat::WindowHandle dialog, std::uint32_t message, plat::WParam wParam,
                              plat::LParam lParam) {
    switch (message) {
    case plat::msg::CtlColor: return greyDialogColors(wParam, lParam);
    case plat::msg::InitDialog: return 1;
    // Any command closes the dialog, and its id becomes the result. A button added to this dialog
    // thus yields a new value that the caller of runExitDialog() must know.
    case plat::msg::Command: plat::endDialog(dialog, plat::lowWord(wParam)); return 0;
    default: return 0;
    }
}

plat::LResult ABOUT(plat::WindowHandle dialog, std::uint32_t message, plat::WParam wParam, plat::LParam lParam) {
    switch (message) {
    case plat::msg::CtlColor: return greyDialogColors(wParam, lParam);
    case plat::msg::InitDialog: return 1;
    case plat::msg::Command: {
        const std::uint16_t id = plat::lowWord(wParam);
        if (id == plat::dialogId::ok || id == plat::dialogId::cancel) {
            plat::endDialog(dialog, 1);
            return 1;
        }
        return 0;
    }
    default: return 0;
    }
}

void runOptionsDialog() { runDialog("OPTIONS", appState.mainWindow, OPTIONS); }
void runStartOptionsDialog() { runDialog("DLG_START_OPTIONS", appState.mainWindow, STARTOPTIONS); }
void runAboutDialog() { runDialog("AboutBox", appState.mainWindow, ABOUT); }
// The one result passed on; the other three dialogs do their work inside their procedures.
int runExitDialog() { return int(runDialog("EXIT_CDAUDIO", appState.mainWindow, EXITCDAUDIOPROC)); }
