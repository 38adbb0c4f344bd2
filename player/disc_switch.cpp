#include "player/disc_switch.h"

#include "platform/mci/driver.h"
#include "player/app_state.h"
#include "player/mci_channel.h"
#include "player/player_state.h"
#include "player/timer_tick.h"

namespace {

// Closes the device, drops its drive and opens it again on `source`.
std::uint32_t reopenOn(const DiscSource& source) {
    MciSend("close cdrom", nullptr, 0);
    plat::installDrive(nullptr);
    useDiscSource(source);
    const std::uint32_t code = OpenCdDevice();
    if (code == 0) MciSend("set cdrom time format ms", nullptr, 0);
    return code;
}

}  // namespace

bool switchDiscSource(const DiscSource& source, std::string& error) {
    if (!checkDiscSource(source, error)) return false;
    const DiscSource before = discSourceInUse();
    if (player.discPresent && player.playing) MciSend("stop cdrom", nullptr, 0);
    if (const std::uint32_t code = reopenOn(source); code != 0) {
        error = std::string("cannot open ") + (source.path.empty() ? "the CD drive" : source.path) + ": " +
                plat::mciErrorText(code);
        reopenOn(before);
        return false;
    }
    player.playing = 0;
    player.paused = 0;
    // The next poll lets the disc before leave (it may be the very same image) and
    // takes the one found now as new, playing it.
    if (player.discPresent) tick.removalPending = 1;
    appState.startActionPending = startAction::play;
    return true;
}
