/*
 * Derives a cover's file name from the lengths in discToc and looks for that file under the data
 * directory. discToc must already describe the disc in the drive, as ReadToc leaves it.
 */
#include "player/cover_art.h"

#include <sys/stat.h>

#include "player/app_state.h"
#include "player/mci_channel.h"
#include "player/player_state.h"

std::string coverArtName(std::int32_t discLength, std::int32_t trackCount, std::int32_t length1, std::int32_t length2,
                         std::int32_t length3, const std::string& extension) {
    return "covers/" + std::to_string(discLength) + "-" + std::to_string(trackCount) + "-" + std::to_string(length1) +
           "-" + std::to_string(length2) + "-" + std::to_string(length3) + "." + extension;
}

std::string coverArtNameOfDiscInDrive(const std::string& extension) {
    // ReadToc fills entries only up to trackCount, so for a two-track disc this gives 0 for track
    // 3 and not a length left from an earlier disc.
    const auto length = [](int t) { return discToc.trackCount >= t ? discToc.trackLength[t] : 0; };
    return coverArtName(discToc.discLength, discToc.trackCount, length(1), length(2), length(3), extension);
}

std::string coverArtOfDiscInDrive() {
    if (!player.discPresent || discToc.trackCount < 1) return "";
    // When both files exist, the jpg wins.
    for (const char* extension : {"jpg", "png"}) {
        const std::string path = appState.exeDir + coverArtNameOfDiscInDrive(extension);
        struct stat st;
        if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return path;
    }
    return "";
}
