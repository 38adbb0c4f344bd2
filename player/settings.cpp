/*
 * Moves the settings between the ini file and the global settings record, one key at a time.
 * LoadSettings supplies a default for each missing key and brings the sound values into a usable
 * form; SaveSettings first refreshes the window position, then writes the keys back. The file path
 * is rebuilt from appState.configDir on each access, so that must be set before the first call.
 */
#include "player/settings.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "panel/window_place.h"
#include "platform/profile.h"
#include "platform/window.h"
#include "player/app_state.h"
#include "player/player_state.h"

namespace {

constexpr const char* section = "sonavel";

// The value is narrowed to 16 bits, the width of the settings fields.
std::int16_t readKey(const char* key, std::int16_t defaultValue) {
    return static_cast<std::int16_t>(plat::profileInt(settingsPath(), section, key, defaultValue));
}

bool writeKey(const char* key, std::int32_t value) {
    return plat::writeProfileString(settingsPath(), section, key, std::to_string(value));
}

}  // namespace

std::string settingsPath() { return appState.configDir + "sonavel.ini"; }

void LoadSettings() {
    settings.onstart = readKey("onstart", 0);
    settings.minimized = readKey("minimized", 0);
    settings.smallwindow = readKey("smallwindow", 0);
    settings.on_top = readKey("on_top", 0);
    settings.fwd_rew_speed = readKey("fwd_rew_speed", 5);
    settings.hide = readKey("hide", 0);
    settings.onexit = readKey("onexit", 0);
    settings.ShowIconic = readKey("ShowIconic", 0);
    settings.AutoRepeat = readKey("AutoRepeat", 0);
    // The player works on its own copy: removing a disc clears that flag while the saved
    // preference stays.
    player.repeatOn = settings.AutoRepeat;
    settings.OnNewCD = readKey("OnNewCD", 0);
    settings.AutoSave = readKey("AutoSave", 0);
    settings.XPosition = readKey("XPosition", 0);
    settings.YPosition = readKey("YPosition", 0);
    // Bounded to the 0 to 1000 scale of the volume, so an entry of 1500 loads as 1000.
    settings.Volume = std::clamp<std::int16_t>(readKey("Volume", 1000), 0, 1000);
    // Any nonzero entry counts as muted and is stored as 1.
    settings.Mute = readKey("Mute", 0) != 0 ? 1 : 0;
    settings.SoundOutput = plat::profileString(settingsPath(), section, "SoundOutput", "default");
    // A key that is present but empty does not get the default above, so it is replaced here.
    if (settings.SoundOutput.empty()) settings.SoundOutput = "default";
    settings.Scale = readScaleSetting();
    settings.lookup = readKey("lookup", 0);
    settings.lookup_timeout = readKey("lookup_timeout", 10);
    settings.musicbrainz_url = plat::profileString(settingsPath(), section, "musicbrainz_url", "");
    settings.gnudb_url = plat::profileString(settingsPath(), section, "gnudb_url", "");
}

std::int16_t readScaleSetting() { return readKey("Scale", 0); }

bool SaveSettings() {
    // Without a window the position loaded or saved last is kept.
    if (plat::isWindow(appState.mainWindow)) {
        // Uses the restored rectangle rather than the current one, which may differ while the
        // window is minimized.
        const plat::Rect rect = RestoredWindowRect(appState.mainWindow);
        settings.XPosition = static_cast<std::int16_t>(rect.left);
        settings.YPosition = static_cast<std::int16_t>(rect.top);
    }
    // The &= does not short-circuit: after one failed write the remaining keys are still tried,
    // and the result stays false.
    bool ok = true;
    ok &= writeKey("onstart", settings.onstart);
    ok &= writeKey("minimized", settings.minimized);
    ok &= writeKey("smallwindow", settings.smallwindow);
    ok &= writeKey("fwd_rew_speed", settings.fwd_rew_speed);
    ok &= writeKey("on_top", settings.on_top);
    ok &= writeKey("hide", settings.hide);
    ok &= writeKey("onexit", settings.onexit);
    ok &= writeKey("ShowIconic", settings.ShowIconic);
    ok &= writeKey("AutoRepeat", settings.AutoRepeat);
    ok &= writeKey("OnNewCD", settings.OnNewCD);
    ok &= writeKey("AutoSave", settings.AutoSave);
    ok &= writeKey("XPosition", settings.XPosition);
    ok &= writeKey("YPosition", settings.YPosition);
    ok &= writeKey("Volume", settings.Volume);
    ok &= writeKey("Mute", settings.Mute);
    ok &= plat::writeProfileString(settingsPath(), section, "SoundOutput", settings.SoundOutput);
    ok &= writeKey("Scale", settings.Scale);
    ok &= writeKey("lookup", settings.lookup);
    return ok;
}
