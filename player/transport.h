// The transport commands (the state flags and command ids: player/player_state.h).
//
// Commands that cannot act (no disc registered, nothing playing) do nothing.
// Errors the device returns for play, pause, stop and eject are ignored: the next
// timer tick shows the real state.
#pragma once

#include <cstdint>

#include "player/player_state.h"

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
