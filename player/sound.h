// The player's sound: the volume and mute, and the sound output. They are kept in the
// settings file (Volume, Mute, SoundOutput) and reach the drive through the CD audio
// driver's setaudio commands.
#pragma once

#include <functional>
#include <string>

// The volume, from 0.0 (silent) to 1.0 (as recorded). Setting takes a value outside to
// the nearest end (and ignores one that is no number), sends it to the drive at once
// and calls the listener when it changed; SaveSettings keeps it.
double playerVolume();
void setPlayerVolume(double volume);

// Mute silences without forgetting the volume; as setPlayerVolume otherwise.
bool playerMuted();
void setPlayerMuted(bool muted);

// Called after every change of the volume or the mute, whoever made it (the Options
// dialog, the desktop's media controls). An empty function removes it.
void setVolumeListener(std::function<void()> listener);

// Chooses the sound output: "default" (the output the drive's configuration names),
// "none", or the name of an ALSA PCM ("" counts as "default"). Sends it to the drive
// and, when it cannot be used, says so once in a message box.
void setSoundOutput(const std::string& output);

// Right after the device opened: sends the output, the volume and the mute from the
// settings to the drive. Whether the output works is asked by a queued command, so
// that its message box comes once the window is on the screen.
void applySoundSettings();

// Says once in a message box when the sound output cannot be used.
void reportSoundOutputFailure();
