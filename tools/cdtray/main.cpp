// cdtray: the virtual drive's tray, from outside the player.
//
//   cdtray [--data DIR] load <disc description file>   close the door on that disc
//   cdtray [--data DIR] eject                          open the door, take the disc out
//   cdtray [--data DIR] show                           what the tray holds
//
// It writes the tray file the virtual drive watches (cdtray in the player's data
// directory unless cdaudio.ini names another); the player sees the change at its next
// status query, within a second.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/mci/disc_description.h"
#include "platform/mci/virtual_drive.h"
#include "platform/paths.h"
#include "platform/profile.h"

namespace {

int usage() {
    std::fprintf(stderr,
                 "usage: cdtray [--data DIR] load <disc description file>\n"
                 "       cdtray [--data DIR] eject\n"
                 "       cdtray [--data DIR] show\n");
    return 2;
}

std::string formatTime(std::int32_t ms) {
    char text[32];
    std::snprintf(text, sizeof text, "%d:%02d", ms / 60000, (ms / 1000) % 60);
    return text;
}

int show(const std::string& trayPath) {
    std::ifstream in(trayPath, std::ios::binary);
    if (!in) {
        std::printf("%s: no tray file; the drive holds the disc cdaudio.ini names, if any\n", trayPath.c_str());
        return 0;
    }
    std::ostringstream text;
    text << in.rdbuf();
    plat::TrayContents tray;
    std::string error;
    if (!plat::parseTray(text.str(), tray, error)) {
        std::fprintf(stderr, "cdtray: %s: %s\n", trayPath.c_str(), error.c_str());
        return 1;
    }
    std::printf("%s\ndoor %s\n", trayPath.c_str(), tray.doorOpen ? "open" : "closed");
    if (!tray.disc) {
        std::printf("no disc\n");
        return 0;
    }
    const plat::DiscDescription& disc = *tray.disc;
    const plat::DriveToc toc = disc.toc();
    if (!disc.artist.empty() || !disc.title.empty())
        std::printf("%s : %s\n", disc.artist.c_str(), disc.title.c_str());
    std::printf("%zu tracks, %s%s\n", toc.tracks.size(), formatTime(toc.lengthMs()).c_str(),
                disc.playingElsewhere ? ", played by another program" : "");
    for (std::size_t i = 0; i < toc.tracks.size(); ++i)
        std::printf("  %2zu  %s  %s\n", i + 1, formatTime(toc.tracks[i].lengthMs).c_str(),
                    toc.tracks[i].audio ? "audio" : "data");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    int arg = 1;
    std::string dataDir;
    if (arg + 1 < argc && std::string(argv[arg]) == "--data") {
        dataDir = argv[arg + 1];
        if (!dataDir.empty() && dataDir.back() != '/') dataDir += '/';
        arg += 2;
    } else {
        dataDir = plat::dataDirectoryFor(SONAVEL_PLAYER_DIR, std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
    }
    if (arg >= argc) return usage();
    const std::string command = argv[arg++];
    if (dataDir.empty()) {
        std::fprintf(stderr, "cdtray: no data directory (name one with --data)\n");
        return 1;
    }
    const plat::DriveConfig config = plat::readDriveConfig(dataDir + "cdaudio.ini", dataDir);
    const std::string trayPath = plat::virtualTrayPath(config);
    if (trayPath.empty()) {
        std::fprintf(stderr, "cdtray: cdaudio.ini sets tray=none: the virtual drive watches no tray file\n");
        return 1;
    }

    plat::TrayContents tray;
    if (command == "show" && arg == argc) return show(trayPath);
    if (command == "eject" && arg == argc) {
        tray.doorOpen = true;
    } else if (command == "load" && arg + 1 == argc) {
        plat::DiscDescription disc;
        std::string error;
        if (!plat::loadDiscDescription(argv[arg], disc, error)) {
            std::fprintf(stderr, "cdtray: %s\n", error.c_str());
            return 1;
        }
        tray.disc = disc;
    } else {
        return usage();
    }
    if (!plat::replaceFileAtomically(trayPath, plat::formatTray(tray))) {
        std::fprintf(stderr, "cdtray: %s: cannot be written\n", trayPath.c_str());
        return 1;
    }
    if (config.kind != "virtual")
        std::fprintf(stderr, "cdtray: note: cdaudio.ini uses the %s drive, which ignores the tray file\n",
                     config.kind.c_str());
    return 0;
}
