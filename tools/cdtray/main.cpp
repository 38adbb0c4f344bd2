// cdtray: the drive's tray, from outside the player.
//
//   cdtray [--data DIR] load <disc description file>   close the door on that disc
//   cdtray [--data DIR] eject                          open the door, take the disc out
//   cdtray [--data DIR] close                          close the door on what the tray holds
//   cdtray [--data DIR] show                           what the tray holds
//
// It writes the tray file the virtual drive watches (cdtray in the player's data
// directory unless cdaudio.ini names another); the player sees the change at its next
// status query, within a second. A disc image drive follows only the file's door line.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/mci/cdio_disc.h"
#include "platform/mci/disc_description.h"
#include "platform/mci/virtual_drive.h"
#include "platform/paths.h"
#include "platform/profile.h"

namespace {

int usage() {
    std::fprintf(stderr,
                 "usage: cdtray [--data DIR] load <disc description file>\n"
                 "       cdtray [--data DIR] eject\n"
                 "       cdtray [--data DIR] close\n"
                 "       cdtray [--data DIR] show\n");
    return 2;
}

std::string formatTime(std::int32_t ms) {
    char text[32];
    std::snprintf(text, sizeof text, "%d:%02d", ms / 60000, (ms / 1000) % 60);
    return text;
}

// How much of the tray file the configured drive follows.
enum class Follows { everything, doorOnly, nothing };

Follows whatTheDriveFollows(const plat::DriveConfig& config) {
    if (config.kind == "virtual") return Follows::everything;
    if (config.kind == "image") return Follows::doorOnly;
    // auto holds a disc image only when the machine has no CD drive.
    if (config.kind == "auto") return plat::findCdDrives().empty() ? Follows::doorOnly : Follows::nothing;
    return Follows::nothing;
}

// Tells when the configured drive does not take all of what the command wrote or showed.
void noteWhatTheDriveFollows(const plat::DriveConfig& config, const std::string& command) {
    const Follows follows = whatTheDriveFollows(config);
    if (follows == Follows::nothing)
        std::fprintf(stderr,
                     "cdtray: note: cdaudio.ini uses a CD drive (kind %s), whose tray is real: "
                     "it ignores the tray file\n",
                     config.kind.c_str());
    else if (follows == Follows::doorOnly && command != "eject" && command != "close")
        std::fprintf(stderr,
                     "cdtray: note: the disc image drive (kind %s) follows only the door line; "
                     "its disc is always the image\n",
                     config.kind.c_str());
}

// Reads and parses the tray file. Returns 0 with `exists` false when there is none, 1
// (having said why) when it cannot be parsed.
int readTray(const std::string& trayPath, plat::TrayContents& tray, bool& exists) {
    std::ifstream in(trayPath, std::ios::binary);
    exists = bool(in);
    if (!exists) return 0;
    std::ostringstream text;
    text << in.rdbuf();
    std::string error;
    if (!plat::parseTray(text.str(), tray, error)) {
        std::fprintf(stderr, "cdtray: %s: %s\n", trayPath.c_str(), error.c_str());
        return 1;
    }
    return 0;
}

int show(const std::string& trayPath) {
    plat::TrayContents tray;
    bool exists = false;
    if (int status = readTray(trayPath, tray, exists)) return status;
    if (!exists) {
        std::printf("%s: no tray file; the drive holds the disc cdaudio.ini names, if any\n", trayPath.c_str());
        return 0;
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
    // The player's directories: cdaudio.ini among its settings, the tray file's relative
    // path from its data directory; --data names one directory for both.
    std::string dataDir, configDir;
    if (arg + 1 < argc && std::string(argv[arg]) == "--data") {
        dataDir = argv[arg + 1];
        if (!dataDir.empty() && dataDir.back() != '/') dataDir += '/';
        configDir = dataDir;
        arg += 2;
    } else {
        const plat::ProgramDirectories dirs = plat::directoriesFor(SONAVEL_PLAYER_DIR, plat::userEnvironment());
        dataDir = dirs.data;
        configDir = dirs.config;
    }
    if (arg >= argc) return usage();
    const std::string command = argv[arg++];
    if (dataDir.empty()) {
        std::fprintf(stderr, "cdtray: no data directory (name one with --data)\n");
        return 1;
    }
    const plat::DriveConfig config = plat::readDriveConfig(configDir + "cdaudio.ini", dataDir);
    const std::string trayPath = plat::virtualTrayPath(config);
    if (trayPath.empty()) {
        std::fprintf(stderr, "cdtray: cdaudio.ini sets tray=none: the drive watches no tray file\n");
        return 1;
    }
    plat::TrayContents tray;
    if (command == "show" && arg == argc) {
        const int status = show(trayPath);
        noteWhatTheDriveFollows(config, command);
        return status;
    }
    if (command == "eject" && arg == argc) {
        tray.doorOpen = true;
    } else if (command == "close" && arg == argc) {
        bool exists = false;
        if (int status = readTray(trayPath, tray, exists)) return status;
        if (!exists || !tray.doorOpen) {
            std::printf("%s: the door is closed already\n", trayPath.c_str());
            return 0;
        }
        tray.doorOpen = false;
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
    noteWhatTheDriveFollows(config, command);
    return 0;
}
