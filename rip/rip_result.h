// What a rip did: its settings as used, the disc, and per track the file and what was
// measured. The log is written from it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "rip/accuraterip.h"
#include "rip/disc_source.h"
#include "rip/disc_titles.h"

namespace rip {

// The AccurateRip database's answer for a disc, as the rip got it.
struct AccurateRipAnswer {
    enum class Status { notAsked, found, notInDatabase, failed };
    Status status = Status::notAsked;
    std::vector<AccurateRipRecord> records;  // found
    std::string detail;  // notAsked: why; failed: the reason
    std::string url;     // what was (or would have been) asked
    bool cached = false; // the answer came from the cache
};

struct TrackRip {
    int number = 0;
    std::string file;          // relative to the output folder
    std::int32_t start = 0;    // sectors on the disc
    std::int32_t pregap = 0;
    std::uint64_t frames = 0;
    int peak = 0;              // the largest sample magnitude, 0 … 32768
    bool tested = false;
    std::uint32_t testCrc = 0;
    std::uint32_t copyCrc = 0;
    int rereads = 0;           // copies read again after a CRC mismatch
    bool crcMismatch = false;  // no two reads agreed
    std::uint32_t v1 = 0, v2 = 0;
    AccurateRipMatch match;
    std::string isrc;
    bool done = false;
};

struct RipResult {
    enum class Outcome { done, cancelled, failed };
    Outcome outcome = Outcome::failed;
    std::string error;     // failed: why, in one line
    std::string folder;    // the output folder
    std::string logPath;   // "" when none was written
    std::string cuePath;
    std::vector<TrackRip> tracks;  // every audio track; done ones were written
    std::string singleFile;        // one file with a cue sheet: its path relative to the folder
};

}  // namespace rip
