// What the desktop's media controls see of the player, and what they ask of it.
//
// A snapshot of the player's state in the terms of a media-player interface
// (status, the current track's titles and length, what can be done), read without a
// word to the drive, and the requests that reach the player's transport procedures
// exactly as the panel's buttons and the Control menu do. No Qt here.
#pragma once

#include <cstdint>
#include <string>

namespace media {

enum class Status : std::uint8_t { stopped, playing, paused };

struct Snapshot {
    Status status = Status::stopped;
    bool discPresent = false;
    int track = 0;                // the current track (what Play plays next when at rest); 0 without a disc
    std::int64_t lengthUs = 0;    // the current track's length in microseconds
    std::string artist;           // the title fields' texts, in the catalog's bytes
    std::string album;
    std::string title;            // the track's title, or "Track 5" when it has none
    bool canGoNext = false;
    bool canGoPrevious = false;
    bool canPlay = false;
    bool canPause = false;
    bool canSeek = false;
    bool shuffle = false;         // SHUF lit (a shuffled order, not a program)
    bool repeat = false;          // REPEAT lit
    double volume = 1.0;          // what is heard: 0 while muted
    std::string artPath;          // the front cover kept for the disc (player/cover_art.h); "" none

    bool operator==(const Snapshot&) const = default;
};

// The player's state now. Reads what the last poll and refresh left; asks the drive
// nothing.
Snapshot snapshot();

// The position within the current track in microseconds (asks the drive); 0 while
// nothing plays.
std::int64_t positionUs();

// The requests. Each does what the panel's button or the menu item does, and nothing
// while it could not act there either. Next and Previous act only while a disc plays
// (paused stays paused), never starting play.
void play();
void pause();
void playPause();  // Pause while playing, else Play
void stop();
void next();
void previous();
// Moves by `offsetUs` within the current track: before its start gives its start,
// beyond its end skips to the next track. Paused stays paused. Returns true when the
// position jumped.
bool seekBy(std::int64_t offsetUs);
// Moves to `positionUs` within track `track`; nothing when that is not the current
// track or the position lies outside it. Returns true when the position jumped.
bool setPosition(int track, std::int64_t positionUs);
// Shuffle on starts a shuffled order (as the SHUFFLE button); off returns to straight
// play through the disc, the track that plays going on.
void setShuffle(bool on);
// Repeat on or off (the REPEAT button when it differs).
void setRepeat(bool on);
// Sets the volume (0 … 1); a volume above 0 ends a mute.
void setVolume(double volume);
// The EJECT button.
void eject();
// Shows the main window in front.
void raise();
// Ends the player as the end of the session does: the titles typed are saved, nothing
// is asked.
void quit();
// Plays the disc `uri` names (cdda://…, file://….cue): the drive or image takes the
// device's place, its disc plays from the next poll. False with `error` when it names
// nothing that can be played.
bool openUri(const std::string& uri, std::string& error);

}  // namespace media
