/*
 * Turns the player's commands into MCI strings for the alias "cdrom" and sets the menu to match
 * the player's state. The commands share player, discToc and playOrder, and positions are in
 * milliseconds. In ordered play the next and previous tracks come from playOrder at orderPos;
 * otherwise the device's position is compared with the track starts. Starting playback does not
 * set player.playing here, yet Pause, Stop and the seeks test that flag before they act.
 */
#include "player/transport.h"

#include <cstdio>
#include <string>

#include "platform/menu.h"
#include "player/app_state.h"
#include "panel/display.h"
#include "player/mci_channel.h"
#include "player/play_order.h"

namespace {

constexpr int controlPopupPosition = 1;
constexpr int trackSubmenuPosition = 7;

plat::MenuHandle rememberedTrackMenu = 0;

// The first track whose start lies beyond `position` (trackCount + 1 when none).
int firstTrackBeyond(std::int32_t position) {
    // Counts up until a start lies past the position, which needs the starts in ascending order:
    // with starts 2000, 200000 and 400000, position 250000 gives 3.
    int t = 1;
    while (t <= discToc.trackCount && discToc.trackStart[t] <= position) ++t;
    return t;
}

int currentEntryTrack() { return playOrder[player.orderPos]; }

}  // namespace

int trackAtPosition(std::int32_t position) {
    int t = 0;
    while (t + 1 <= discToc.trackCount && discToc.trackStart[t + 1] <= position) ++t;
    return t;
}

void playFrom(std::int32_t position) {
    char command[48];
    std::snprintf(command, sizeof command, "play cdrom from %ld", static_cast<long>(position));
    MciSend(command, nullptr, 0);
}

void Play() {
    if (!player.discPresent) return;
    if (player.playing && !player.paused) return;
    if (player.orderedPlay && !player.paused) {
        const int entry = currentEntryTrack();
        if (entry == 0) {
            player.paused = 0;
            return;
        }
        playFrom(startOfTrack(entry));
    } else {
        // Without a "from" the device goes on where it stands, which is how a paused disc resumes,
        // in ordered play too.
        MciSend("play cdrom", nullptr, 0);
    }
    player.paused = 0;
}

void Pause() {
    if (!player.discPresent || !player.playing) return;
    MciSend("pause cdrom", nullptr, 0);
    player.paused = 1;
}

void PlayPause() {
    if (player.playing && !player.paused) Pause();
    else Play();
}

void Stop(bool refresh) {
    if (!player.discPresent || !player.playing) return;
    MciSend("stop cdrom", nullptr, 0);
    // Reopening brings back the device's default time format, so milliseconds must be set again
    // before a position is queried or played.
    MciSend("close cdrom", nullptr, 0);
    MciSend("open cdaudio shareable alias cdrom", nullptr, 0);
    MciSend("set cdrom time format ms", nullptr, 0);
    player.paused = 0;
    player.playing = 0;
    if (refresh) RefreshDisplay();
}

void Eject() {
    if (!player.discPresent) return;
    Stop(true);
    MciSend("set cdrom door open", nullptr, 0);
}

void NextTrack() {
    if (!player.discPresent) return;
    if (!player.playing) {
        Play();
        return;
    }
    if (player.orderedPlay) {
        // The 0 after the last entry is tested before orderPos moves, so orderPos stays on a real
        // track.
        if (playOrder[player.orderPos + 1] == 0) return;
        ++player.orderPos;
        playFrom(startOfTrack(currentEntryTrack()));
        return;
    }
    const std::int32_t p = QueryPosition();
    playFrom(discToc.trackStart[firstTrackBeyond(p)]);
}

void PreviousTrack() {
    if (!player.discPresent || !player.playing) return;
    const std::int32_t p = QueryPosition();
    if (player.orderedPlay) {
        const int e = currentEntryTrack();
        if (p < startOfTrack(e) + 3000 && player.orderPos > 0) --player.orderPos;
        playFrom(startOfTrack(currentEntryTrack()));
        return;
    }
    // Within the first 3 seconds of a track the command goes one track back; later it restarts the
    // track. With track 3 starting at 400000, position 402500 plays track 2 and 405000 plays track
    // 3 again.
    int t = trackAtPosition(p);
    if (p < discToc.trackStart[t] + 3000) t = t - 1;
    if (t < 1) t = 1;
    playFrom(discToc.trackStart[t]);
}

void FastForward() {
    if (!player.discPresent || !player.playing) return;
    const std::int32_t p = static_cast<std::int32_t>(
        static_cast<std::uint32_t>(QueryPosition()) + 1000u * static_cast<std::uint32_t>(settings.fwd_rew_speed));
    if (p > discToc.discLength) return;
    playFrom(p);
}

void Rewind() {
    if (!player.discPresent || !player.playing) return;
    const std::int32_t p = static_cast<std::int32_t>(
        static_cast<std::uint32_t>(QueryPosition()) - 1000u * static_cast<std::uint32_t>(settings.fwd_rew_speed));
    // Near the start the request is dropped, not cut to 0: at position 3000 with a speed of 5 the
    // target is -2000 and playback goes on.
    if (p < 0) return;
    char command[56];
    std::snprintf(command, sizeof command, "play cdrom from %ld notify", static_cast<long>(p));
    MciSend(command, nullptr, 0);
}

void PlayTrack(int track) {
    if (!player.discPresent) return;
    // A track the disc does not have has no start in the table of contents.
    if (track < 1 || track > discToc.trackCount) return;
    player.paused = 0;
    playFrom(discToc.trackStart[track]);
}

void SeekTo(std::int32_t position) {
    if (!player.discPresent || !player.playing) return;
    if (position < 0 || position > discToc.discLength + discToc.trackStart[1]) return;
    playFrom(position);
    // The play command ends the pause on the device, so it has to be paused again at the new
    // position.
    if (player.paused) MciSend("pause cdrom", nullptr, 0);
}

void ToggleRepeat() {
    if (!player.discPresent) return;
    player.repeatOn = player.repeatOn ? 0 : 1;
    RefreshDisplay();
}

void updateMenuStates() {
    const plat::MenuHandle menu = plat::windowMenu(appState.mainWindow);
    if (menu == 0) return;
    auto grey = [&](std::uint16_t id, bool greyed) {
        plat::enableMenuItem(menu, id, plat::By::command, greyed ? plat::mf::grayed : plat::mf::none);
    };
    if (player.orderedPlay) {
        grey(cmd::previousTrack, player.orderPos == 0);
        grey(cmd::nextTrack, playOrder[player.orderPos + 1] == 0);
    } else {
        // Without an order the displayed track decides, so opening the menu sends no query to the
        // device.
        grey(cmd::previousTrack, displayedTrack <= 1);
        grey(cmd::nextTrack, displayedTrack == discToc.trackCount);
    }
    plat::checkMenuItem(menu, cmd::pause, plat::By::command, player.paused == 1);
    grey(cmd::pause, !player.playing);
    grey(cmd::stop, !player.playing);
    grey(cmd::fastForward, !player.playing);
    grey(cmd::rewind, !player.playing);
    grey(cmd::save, !player.discPresent);
    grey(cmd::lookUpTitles, !player.discPresent);
    grey(cmd::ripDisc, !player.discPresent);
}

void RebuildTrackMenu() {
    const plat::MenuHandle bar = plat::windowMenu(appState.mainWindow);
    if (!player.discPresent) {
        plat::enableMenuItem(bar, controlPopupPosition, plat::By::position, plat::mf::grayed);
        plat::drawMenuBar(appState.mainWindow);
        return;
    }
    plat::enableMenuItem(bar, controlPopupPosition, plat::By::position, plat::mf::none);
    plat::drawMenuBar(appState.mainWindow);
    if (rememberedTrackMenu != 0) {
        // Each deletion moves the later items up to position 1, so repeating it until it fails
        // leaves just the first item; the tracks from 2 on are appended after it.
        while (plat::deleteMenu(rememberedTrackMenu, 1, plat::By::position)) {
        }
    }
    rememberedTrackMenu = plat::subMenu(plat::subMenu(bar, controlPopupPosition), trackSubmenuPosition);
    for (int n = 2; n <= discToc.trackCount; ++n) {
        // Tracks 11, 21, 31 and so on start a new column, which gives ten tracks to a column.
        const std::uint32_t flags = (n - 1) % 10 == 0 ? plat::mf::columnBreak : plat::mf::none;
        plat::appendMenu(rememberedTrackMenu, flags, cmd::trackBase + n, std::to_string(n));
    }
}

// A handle kept past its window's life would be used by the next rebuild's delete loop.
void forgetTrackMenu() { rememberedTrackMenu = 0; }
