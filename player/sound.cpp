/*
 * Keeps volume, mute and output in the settings record and passes each on to the CD driver as a
 * text command. A setter stores its value first, because the send functions read the settings and
 * take no arguments. The listener hears only of real changes in volume or mute, while the command
 * is sent every time. Output failures are asked for separately and remembered, so that one is not
 * reported repeatedly.
 */
#include "player/sound.h"

#include <cmath>
#include <cstdio>

#include "panel/resources/strings.h"
#include "platform/message.h"
#include "platform/msgbox.h"
#include "platform/resource.h"
#include "player/app_state.h"
#include "player/mci_channel.h"
#include "player/player_state.h"

namespace {

// Steps of the stored volume: 0.25 is kept and sent as 250.
constexpr int fullLevel = 1000;

std::function<void()> volumeListener;
// The output failure shown last: each one is reported once, until the output works.
std::string reportedOutputError;

void sendVolume() {
    char command[48];
    std::snprintf(command, sizeof command, "setaudio cdrom volume to %d", int(settings.Volume));
    MciSend(command, nullptr, 0);
}

void sendMute() { MciSend(settings.Mute ? "setaudio cdrom off" : "setaudio cdrom on", nullptr, 0); }

void volumeChanged() {
    if (volumeListener) {
        const std::function<void()> listener = volumeListener;  // it may replace itself
        listener();
    }
}

}  // namespace

// Asks the drive whether its sound output works; a new failure gets one message box.
void reportSoundOutputFailure() {
    char reason[256] = {};
    MciSend("status cdrom output error", reason, sizeof reason);
    const std::string now = reason;
    if (now.empty() || now == reportedOutputError) {
        reportedOutputError = now;
        return;
    }
    // Remembered before the box opens, so a call made while it is up does not show the same
    // failure twice.
    reportedOutputError = now;
    char text[400];
    std::snprintf(text, sizeof text, plat::loadString(appState.instance, str::noSound).c_str(), reason);
    plat::messageBox(appState.mainWindow, text, plat::loadString(appState.instance, str::warning),
                     plat::MessageBoxButtons::ok, plat::MessageBoxIcon::information);
}

namespace {

void sendOutput() {
    const std::string command = "setaudio cdrom output to " + settings.SoundOutput;
    MciSend(command.c_str(), nullptr, 0);
}

}  // namespace

double playerVolume() { return double(settings.Volume) / fullLevel; }

void setPlayerVolume(double volume) {
    // NaN fails both comparisons below and would reach the rounding unbounded.
    if (std::isnan(volume)) return;
    const double bounded = volume < 0 ? 0 : volume > 1 ? 1 : volume;
    // Rounds to the nearest step, so 0.4567 becomes 457; changes smaller than a step may not count
    // as a change.
    const auto level = std::int16_t(std::lround(bounded * fullLevel));
    const bool changed = level != settings.Volume;
    settings.Volume = level;
    sendVolume();
    if (changed) volumeChanged();
}

bool playerMuted() { return settings.Mute != 0; }

void setPlayerMuted(bool muted) {
    // Compared before the setting is overwritten, or no change would ever be seen.
    const bool changed = muted != playerMuted();
    settings.Mute = muted ? 1 : 0;
    sendMute();
    if (changed) volumeChanged();
}

void setVolumeListener(std::function<void()> listener) { volumeListener = std::move(listener); }

void setSoundOutput(const std::string& output) {
    settings.SoundOutput = output.empty() ? "default" : output;
    sendOutput();
    reportSoundOutputFailure();
}

void applySoundSettings() {
    // A newly opened device starts afresh: a failure reported earlier may be shown once more.
    reportedOutputError.clear();
    sendOutput();
    sendVolume();
    sendMute();
    plat::postMessage(appState.mainWindow, plat::msg::Command, cmd::checkSoundOutput, 0);
}

