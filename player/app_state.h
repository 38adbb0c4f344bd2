// Process-wide state of the program: the instance, the main window, the executable's
// directory, the current catalog's base path, the caption and the start action; and
// the settings of the settings file.
#pragma once

#include <cstdint>
#include <string>

#include "platform/types.h"

// Pending start action (from `onstart`).
namespace startAction {
constexpr std::int16_t none = 0;
constexpr std::int16_t play = 1;
constexpr std::int16_t shuffle = 2;
}  // namespace startAction

struct AppState {
    plat::InstanceHandle instance = 0;
    plat::WindowHandle mainWindow = 0;
    std::string exeDir;       // the data directory (the catalog's), ending in "/"
    std::string configDir;    // the settings' directory (sonavel.ini), ending in "/"
    std::string catalogBase;  // the current catalog's path without extension
    std::string caption;      // "Sonavel 1.01"
    std::int16_t startActionPending = startAction::none;
};

// Every field is named after its key in the settings file.
struct Settings {
    std::int16_t onstart = 0;
    std::int16_t minimized = 0;
    std::int16_t smallwindow = 0;
    std::int16_t on_top = 0;
    std::int16_t fwd_rew_speed = 5;
    std::int16_t hide = 0;
    std::int16_t onexit = 0;
    std::int16_t ShowIconic = 0;
    std::int16_t AutoRepeat = 0;
    std::int16_t OnNewCD = 0;
    std::int16_t AutoSave = 0;
    std::int16_t XPosition = 0;
    std::int16_t YPosition = 0;
    // Beyond the thirteen: the sound and the window's scale.
    std::int16_t Volume = 1000;            // 0 (silent) … 1000 (as recorded)
    std::int16_t Mute = 0;                 // non-zero: silent, the volume kept
    std::string SoundOutput = "default";   // "default", "none" or an ALSA PCM name
    std::int16_t Scale = 0;                // 0: the screen's; 100, 150, 200: that percentage
    // Titles looked up online: allowed (1) or not (0, until the user allows it), the
    // time a service has to answer, and the services' base addresses ("": the default).
    std::int16_t lookup = 0;
    std::int16_t lookup_timeout = 10;
    std::string musicbrainz_url;
    std::string gnudb_url;
};

extern AppState appState;
extern Settings settings;

// "Sonavel 1.01"
inline constexpr const char* applicationCaption = "Sonavel 1.01";
