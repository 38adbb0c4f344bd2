/*
 * Translates between the player's globals and the terms of a desktop media player, in both
 * directions. snapshot() copies what the globals hold at the moment, while positionUs() and
 * seekBy() first query the drive for its position. The requests check what they need, such as a
 * playing disc, then hand over to the transport procedures. The player counts in milliseconds, so
 * times are multiplied or divided by 1000 on the way.
 */
#include "mpris/player_bridge.h"

#include <cstdio>

#include "catalog/working_copy.h"
#include "panel/resources/strings.h"
#include "platform/message.h"
#include "platform/resource.h"
#include "platform/window.h"
#include "player/app_state.h"
#include "player/cover_art.h"
#include "player/disc_switch.h"
#include "player/mci_channel.h"
#include "player/play_order.h"
#include "player/player_state.h"
#include "player/sound.h"
#include "player/transport.h"

namespace media {
namespace {

// The track the last refresh found (playing, or what Play plays next at rest).
int currentTrackNow() {
    if (!player.discPresent || discToc.trackCount < 1) return 0;
    const int track = currentTrack;
    // A current track of 12 on a disc of 10 gives 1, so a result other than 0 can index the disc's
    // track table.
    return track >= 1 && track <= discToc.trackCount ? track : 1;
}

// The same track, counted afresh from the drive's position.
int trackAt(std::int32_t position) {
    // In a shuffled order or a program the place in the order decides, not the position.
    if (player.orderedPlay) return playOrder[player.orderPos];
    return trackAtPosition(position);
}

std::string trackName(int track) {
    if (track >= 1 && track <= maxTracks && trackTitles[track][0] != '\0') return trackTitles[track];
    char name[64];
    std::snprintf(name, sizeof name, "%s %d", plat::loadString(appState.instance, str::track).c_str(), track);
    return name;
}

}  // namespace

Snapshot snapshot() {
    Snapshot s;
    s.discPresent = player.discPresent != 0;
    if (s.discPresent && player.playing) s.status = player.paused ? Status::paused : Status::playing;
    s.shuffle = player.orderedPlay && !player.programActive;
    s.repeat = player.repeatOn != 0;
    s.volume = playerMuted() ? 0.0 : playerVolume();
    // Without a disc the switches and the volume are still filled in; the other fields keep their
    // defaults.
    if (!s.discPresent) return s;
    s.track = currentTrackNow();
    if (s.track >= 1) {
        // Widened before multiplying: 32 bits would overflow for a track longer than 2,147,483 ms,
        // about 35 minutes 47 seconds.
        s.lengthUs = std::int64_t(discToc.trackLength[s.track]) * 1000;
        s.title = trackName(s.track);
    }
    s.artist = artistText;
    s.album = titleText;
    s.artPath = coverArtOfDiscInDrive();
    // As the Control menu greys its items; at rest Next and Previous do nothing.
    if (player.orderedPlay) {
        // A 0 ends the order, so the entry after the present one tells whether Next has a track.
        s.canGoNext = player.playing && playOrder[player.orderPos + 1] != 0;
        s.canGoPrevious = player.playing && player.orderPos > 0;
    } else {
        s.canGoNext = player.playing && displayedTrack < discToc.trackCount;
        s.canGoPrevious = player.playing && displayedTrack > 1;
    }
    s.canPlay = true;
    s.canPause = player.playing != 0;
    s.canSeek = player.playing != 0;
    return s;
}

std::int64_t positionUs() {
    if (!player.discPresent || !player.playing) return 0;
    const std::int32_t p = QueryPosition();
    const int track = trackAt(p);
    const std::int64_t within = std::int64_t(p) - startOfTrack(track);
    return within > 0 ? within * 1000 : 0;
}

void play() { Play(); }
void pause() { Pause(); }
void playPause() { PlayPause(); }
void stop() { Stop(true); }
namespace {

// A skip while paused lands paused on the new track.
void skip(void (*move)()) {
    if (!player.discPresent || !player.playing) return;
    // Read before the move, so that whatever the move does to the flag cannot change the decision
    // below.
    const bool paused = player.paused != 0;
    move();
    if (paused) Pause();
}

}  // namespace

void eject() { Eject(); }

void next() { skip(NextTrack); }
void previous() { skip(PreviousTrack); }

bool seekBy(std::int64_t offsetUs) {
    if (!player.discPresent || !player.playing) return false;
    const std::int32_t p = QueryPosition();
    const int track = trackAt(p);
    if (track < 1 || track > discToc.trackCount) return false;
    const std::int64_t start = startOfTrack(track);
    // Dividing before adding keeps a huge offset from overflowing. With the track's start at
    // 180000, its length 240000 and the position 190000, an offset of -30 seconds gives 160000 and
    // is raised to 180000; +230 seconds gives 420000, the end, and skips.
    std::int64_t target = std::int64_t(p) + offsetUs / 1000;
    if (target >= start + discToc.trackLength[track]) {
        NextTrack();
        return true;
    }
    if (target < start) target = start;
    SeekTo(std::int32_t(target));
    return true;
}

bool setPosition(int track, std::int64_t positionUs) {
    if (!player.discPresent || !player.playing || track != currentTrackNow()) return false;
    if (positionUs < 0 || positionUs > std::int64_t(discToc.trackLength[track]) * 1000) return false;
    SeekTo(std::int32_t(startOfTrack(track) + positionUs / 1000));
    return true;
}

void setShuffle(bool on) {
    // A program does not count as shuffle: switching off leaves it alone, switching on calls
    // Shuffle() even then.
    const bool shuffled = player.orderedPlay && !player.programActive;
    if (on && !shuffled) Shuffle();
    else if (!on && shuffled) StraightPlay();
}

void setRepeat(bool on) {
    if ((player.repeatOn != 0) != on) ToggleRepeat();
}

void setVolume(double volume) {
    setPlayerVolume(volume);
    if (volume > 0 && playerMuted()) setPlayerMuted(false);
}

void raise() {
    const plat::WindowHandle window = appState.mainWindow;
    if (!plat::isWindow(window)) return;
    plat::showWindow(window, plat::isMinimized(window) ? plat::Show::restore : plat::Show::normal);
    plat::setActiveWindow(window);
}

void quit() { plat::postMessage(appState.mainWindow, plat::msg::EndSession, 1, 0); }

bool openUri(const std::string& uri, std::string& error) {
    DiscSource source;
    // The source is switched only after the URI was understood, so an unusable one leaves the
    // present disc alone.
    return discSourceOf(uri, source, error) && switchDiscSource(source, error);
}

}  // namespace media
