/*
 * Falls back to "Track N" for a missing or blank title, and calls titles empty by artist, album
 * and tracks alone, whatever the other fields hold.
 */
#include "rip/disc_titles.h"

namespace rip {

std::string DiscTitles::trackTitle(std::size_t index, int number) const {
    if (index < tracks.size() && !tracks[index].empty()) return tracks[index];
    return "Track " + std::to_string(number);
}

bool DiscTitles::empty() const {
    if (!artist.empty() || !album.empty()) return false;
    for (const std::string& t : tracks)
        if (!t.empty()) return false;
    return true;
}

}  // namespace rip
