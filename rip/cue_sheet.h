// The cue sheet of a rip: the disc's titles and, per audio track, its file and where
// index 0 (its pregap) and index 1 begin, as the disc has them.
//
//   REM DISCID 3404f606              the freedb disc ID
//   REM DATE 1991                    when known
//   CATALOG 0123456789012            when the disc has one
//   PERFORMER "Artist"
//   TITLE "Album"
//   FILE "01 First.flac" WAVE
//     TRACK 01 AUDIO
//       TITLE "First"
//       PERFORMER "Artist"
//       ISRC GBAAA9100001            when known
//       PREGAP 00:00:32              a first track after a hidden pregap, not ripped
//       INDEX 01 00:00:00
//     TRACK 02 AUDIO
//       TITLE "Second"
//       INDEX 00 04:12:70            one file per track: a pregap ends the track before
//   FILE "02 Second.flac" WAVE
//       INDEX 01 00:00:00
//
// With one file for the disc, the single FILE line comes first and every index is the
// time from the first track's start. Times are mm:ss:ff (75 frames a second). Texts are
// UTF-8; a '"' in a title becomes "'".
#pragma once

#include <string>
#include <vector>

#include "rip/disc_titles.h"
#include "rip/rip_result.h"

namespace rip {

struct CueInput {
    const DiscTitles* titles = nullptr;
    std::string freedbId;
    std::string mcn;
    const std::vector<TrackRip>* tracks = nullptr;  // audio tracks; their `file` relative to the sheet
    std::string singleFile;  // "" for one file per track, else the disc's file relative to the sheet
};

std::string cueSheetText(const CueInput& input);

// "mm:ss:ff" of `sectors`.
std::string cueTime(std::int64_t sectors);

}  // namespace rip
