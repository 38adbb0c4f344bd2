// The plain-text log of a rip, written beside its files: what read the disc and how,
// the disc's identifiers, and per track its file, peak level, test and copy CRC32s, its
// AccurateRip checksums with the database's verdict, and any re-reads.
//
//   Sonavel 1.01 rip log, 2027-01-03 08:00:00 UTC
//
//   Disc:           image /home/me/sonavel-demo.cue
//   Titles:         Sonavel Trio / Small Rooms (CD-Text)
//   Read mode:      exact (disc image)
//   Read offset:    +0 samples (overread filled with zeros)
//   Test & copy:    yes
//   Format:         FLAC, level 5, one file per track
//   Disc IDs:       MusicBrainz …, freedb 3404f606, AccurateRip 005-000a1b2c-…
//   AccurateRip:    http://…/dBAR-….bin: 2 pressings
//   Cover art:      cover.jpg (500 x 500, image/jpeg), and in every file
//
//   Track  1
//     File:           Sonavel Trio/Small Rooms/01 Bell.flac
//     Pregap:         0:00.000
//     Length:         0:12.533
//     Peak level:     98.1 %
//     Test CRC32:     1A2B3C4D
//     Copy CRC32:     1A2B3C4D
//     AccurateRip v1: 89ABCDEF
//     AccurateRip v2: 01234567
//     AccurateRip:    accurately ripped (v2, confidence 12 of 14)
//     Re-reads:       none
//
//   5 of 5 tracks ripped, 5 accurately ripped, 0 not in the database, 0 not matched
#pragma once

#include <ctime>
#include <string>

#include "rip/accuraterip.h"
#include "rip/disc_titles.h"
#include "rip/rip_result.h"

namespace rip {

struct LogFacts {
    std::string program;  // "Sonavel 1.01"
    std::time_t started = 0;
    std::string source;   // DiscSource::description()
    ReadMode mode = ReadMode::exact;
    int offset = 0;
    bool testAndCopy = false;
    int compressionLevel = 5;
    bool singleFile = false;
    const DiscTitles* titles = nullptr;
    std::string musicBrainzDiscId;
    std::string freedbId;
    AccurateRipIds ids;
    const AccurateRipAnswer* answer = nullptr;
    const RipResult* result = nullptr;
    std::string cover = "none";  // the front cover: where it went
};

std::string ripLogText(const LogFacts& facts);

// "accurately ripped (v1, confidence 3 of 5)", "not in the database", …: the verdict
// of one track.
std::string accurateRipVerdict(const AccurateRipAnswer& answer, const TrackRip& track);

// "+6", "0", "-12"
std::string signedOffset(int offset);

// "4:05": a time left, rounded to the second.
std::string minutesAndSeconds(double seconds);

}  // namespace rip
