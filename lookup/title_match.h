// One set of titles a lookup found for a disc: what fills the title fields, and what
// the chooser shows to tell several apart. Texts are UTF-8.
#pragma once

#include <string>
#include <vector>

namespace lookup {

struct TitleMatch {
    std::string artist;
    std::string title;
    std::string year;     // "1991", "" when unknown
    std::string country;  // "GB", "" when unknown
    std::vector<std::string> trackTitles;  // [0] = track 1
    std::string source;   // "MusicBrainz", "gnudb"
    // MusicBrainz only ("" and 0 when unknown): the release's ID, its full date, the
    // medium's place among the release's media.
    std::string releaseId;
    std::string date;     // "1991-05-13"
    int discNumber = 0;
    int discTotal = 0;
};

}  // namespace lookup
