// The rip's settings in sonavel.ini: the addresses and the consent beside the title
// lookups' in [sonavel], the rip's own choices in [rip].
//
//   [sonavel]
//   lookup=1                  lookups allowed (also AccurateRip and the cover art)
//   lookup_timeout=10         seconds per request
//   accuraterip_url=http://www.accuraterip.com
//   coverart_url=https://coverartarchive.org
//   [rip]
//   folder=~/Music            the output folder ("" the user's music folder)
//   pattern=%artist%/%title%/%track2% %tracktitle%.flac
//   single_pattern=%artist%/%title%/%artist% - %title%.flac
//   format=flac               or flac-single: one file and a cue sheet
//   level=5                   FLAC compression 0 … 8
//   offset=+6                 the drive's read offset correction, in samples
//   test_and_copy=0
//   burst=0                   drives: read without paranoia's checks
#pragma once

#include <string>

namespace rip {

struct RipSettings {
    bool lookupAllowed = false;
    int timeoutSeconds = 10;
    std::string accurateRipUrl = "http://www.accuraterip.com";
    std::string coverArtUrl = "https://coverartarchive.org";
    std::string folder;
    std::string pattern;
    std::string singlePattern;
    bool singleFile = false;
    int level = 5;
    int offset = 0;
    bool testAndCopy = false;
    bool burst = false;
};

constexpr int maxReadOffset = 5880;  // ten sectors either way

// Reads the settings; a missing file or key gives its default, and a value that does
// not parse too (`problems` lists such keys, "" when there is none).
RipSettings readRipSettings(const std::string& iniPath, std::string& problems);
// Writes the [rip] choices. False when the file cannot be written.
bool writeRipSettings(const std::string& iniPath, const RipSettings& settings);

// "+6", "-12", "6", "0" into `offset`; false for anything else or beyond ±5880.
bool parseReadOffset(const std::string& text, int& offset);
// "flac", "flac-single"
bool parseRipFormat(const std::string& text, bool& singleFile);

// The user's music folder: $XDG_MUSIC_DIR from user-dirs.dirs, else ~/Music.
std::string defaultMusicFolder();

}  // namespace rip
