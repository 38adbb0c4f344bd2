// The titles a rip names its files and tags with (UTF-8): those the panel shows (the
// catalog's, the disc's CD-Text, or a lookup's), and what a MusicBrainz release adds.
#pragma once

#include <string>
#include <vector>

namespace rip {

struct DiscTitles {
    std::string artist;
    std::string album;
    std::vector<std::string> tracks;  // [0] = the first audio track; "" for none
    std::string date;                 // "1991", "1991-05-13"; "" when unknown
    int discNumber = 0;               // 0 when unknown
    int discTotal = 0;
    // From MusicBrainz only: the release's ID and its artist.
    std::string releaseId;
    std::string albumArtist;
    std::string source;  // "catalog", "CD-Text", "MusicBrainz", "gnudb"; "" when none

    bool fromMusicBrainz() const { return !releaseId.empty(); }
    // Track `index`'s title (0-based), or "Track N" when it has none.
    std::string trackTitle(std::size_t index, int number) const;
    bool empty() const;
};

}  // namespace rip
