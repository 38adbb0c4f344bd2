// The settings file: "sonavel.ini" beside the executable (in the data directory),
// section "sonavel", one decimal integer per key.
#pragma once

#include <string>

// The settings file's full path: configDir + "sonavel.ini".
std::string settingsPath();

// Reads all thirteen keys, and those of the sound and the scale, into `settings` (a
// missing file or key gives the default) and copies AutoRepeat into the player's
// repeat flag.
void LoadSettings();

// Writes all thirteen keys, then Volume, Mute, SoundOutput and Scale; XPosition and
// YPosition are taken from the main window's screen rectangle at this moment. Returns
// false when the file could not be written.
bool SaveSettings();

// The Scale key alone (0 when missing), for the start before any window: 0 follows the
// screen; 100, 150, 200 are a fixed scale in percent.
std::int16_t readScaleSetting();
