// The player's state flags and the transport commands.
//
// Commands that cannot act (no disc registered, nothing playing) do nothing.
// Errors the device returns for play, pause, stop and eject are ignored: the next
// timer tick shows the real state.
#pragma once

#include <cstdint>

struct PlayerState {
    std::int16_t discPresent = 0;   // a disc is registered and discToc is valid
    std::int16_t playing = 0;       // the last poll found the position beyond track 1's start
    std::int16_t paused = 0;
    std::int16_t orderedPlay = 0;   // playOrder is followed (shuffle or program)
    std::int16_t programActive = 0; // the order came from the Program dialog
    std::int16_t repeatOn = 0;
    std::int16_t orderPos = 0;      // the current entry of playOrder
};

extern PlayerState player;

// Menu command ids of the transport.
namespace cmd {
constexpr std::uint16_t exitProgram = 105;
constexpr std::uint16_t play = 106;
constexpr std::uint16_t pause = 107;
constexpr std::uint16_t stop = 108;
constexpr std::uint16_t nextTrack = 109;
constexpr std::uint16_t previousTrack = 110;
constexpr std::uint16_t fastForward = 111;
constexpr std::uint16_t rewind = 112;
constexpr std::uint16_t options = 113;
constexpr std::uint16_t startOptions = 114;
constexpr std::uint16_t importCatalog = 116;
constexpr std::uint16_t newCatalog = 117;
constexpr std::uint16_t openCatalog = 120;
constexpr std::uint16_t saveCatalogAs = 121;
constexpr std::uint16_t shuffle = 123;
constexpr std::uint16_t program = 124;
constexpr std::uint16_t repeat = 125;
constexpr std::uint16_t playPause = 126;  // Ctrl+P: Pause while playing, else Play
constexpr std::uint16_t eject = 127;
constexpr std::uint16_t viewCatalog = 129;
constexpr std::uint16_t lookUpTitles = 130;
constexpr std::uint16_t automaticLookup = 131;  // queued for a disc the catalog does not know
constexpr std::uint16_t checkSoundOutput = 132;  // the drive and the sound output, queued at the start, so their boxes follow the window
constexpr std::uint16_t save = 1000;
constexpr std::uint16_t about = 2001;
constexpr std::uint16_t trackBase = 5000;  // 5000 + n plays track n
}  // namespace cmd

void Play();
void Pause();
// Pause while the disc plays, else Play (the Ctrl+P key and the desktop's play/pause).
void PlayPause();
void Stop(bool refresh);
void Eject();
void NextTrack();
void PreviousTrack();
void FastForward();
void Rewind();
void PlayTrack(int track);
void ToggleRepeat();
// Plays from `position` while a disc plays (the desktop's seek); a paused disc stays
// paused there.
void SeekTo(std::int32_t position);

// The last track whose start is not beyond `position` (0 before track 1).
int trackAtPosition(std::int32_t position);

// Sends "play cdrom from %ld" with `position`.
void playFrom(std::int32_t position);

// The menu states, set when the menu bar is about to open.
void updateMenuStates();

// Rebuilds the Track submenu for the registered disc (greys the Control popup when
// there is none).
void RebuildTrackMenu();
// Forgets the Track submenu remembered by the last rebuild (its window is gone).
void forgetTrackMenu();
