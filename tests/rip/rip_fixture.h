// Disc images for the rip tests: each audio track filled with noise of its own (so no
// two tracks and no two frames are alike), and a FLAC file decoded back with libFLAC.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/mci/cdio_image_writer.h"

namespace riptest {

struct Image {
    std::string cuePath;
    std::string binPath;
    std::vector<std::vector<std::int16_t>> tracks;  // each audio track's samples, as in the BIN
};

struct TrackSpec {
    std::uint32_t sectors = 0;
    std::string title;
    bool audio = true;
};

// Writes `name`.cue/.bin into `dir`.
Image writeImage(const std::string& dir, const std::vector<TrackSpec>& tracks, const std::string& performer,
                 const std::string& title, const std::string& name = "disc");

struct Decoded {
    bool ok = false;
    std::string error;
    std::vector<std::int16_t> samples;
    unsigned channels = 0, bits = 0, rate = 0;
    std::uint64_t totalSamples = 0;  // STREAMINFO's
    std::multimap<std::string, std::string> tags;  // names in upper case
    std::vector<std::uint8_t> picture;
    std::string pictureMime;
};

// Decodes `path` with libFLAC's decoder (MD5 checked) and reads its tags and picture.
Decoded decodeFlac(const std::string& path);

// Every regular file under `dir`, relative to it, sorted.
std::vector<std::string> filesUnder(const std::string& dir);

std::string readFile(const std::string& path);

// The AccurateRip checksums {v1, v2} of a track as their definition reads, kept apart
// from the rip's own code: frames numbered from 1 within the track, each the word
// L | R << 16 times its number; v1 sums the products' low halves, v2 both halves; the
// disc's first track leaves out its first 2939 frames, its last track its last 2940.
std::pair<std::uint32_t, std::uint32_t> plainAccurateRip(const std::vector<std::int16_t>& samples, bool first,
                                                         bool last);

}  // namespace riptest
