// Writes a disc image as a BIN file of raw 2352-byte sectors and a CUE sheet that
// describes it (tracks, their kind, CD-Text PERFORMER/TITLE). The demo disc tool and the
// tests make their discs with it; the drives read such images through libcdio.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace plat {

namespace cd {
constexpr int framesPerSecond = 75;          // sectors per second of audio
constexpr int bytesPerSector = 2352;         // raw sector: 588 stereo 16-bit samples
constexpr int samplesPerSector = 588;        // stereo sample frames per sector
constexpr int sampleRate = 44100;
constexpr int leadInFrames = 150;            // two seconds before sector 0 on the disc timeline
}  // namespace cd

struct ImageTrack {
    bool audio = true;
    // Audio: interleaved left/right samples; padded with silence to a whole sector.
    std::vector<std::int16_t> samples;
    // Data (MODE1/2352): its number of sectors.
    std::uint32_t dataSectors = 0;
    std::string performer;
    std::string title;
};

struct ImageDisc {
    std::string performer;
    std::string title;
    std::vector<ImageTrack> tracks;
};

// Sectors a track takes in the image.
std::uint32_t imageTrackSectors(const ImageTrack& track);

// Writes `binPath` and `cuePath` (the CUE names the BIN by its file name, so both belong
// in one directory). Returns true on success; false with `error` set when a file cannot
// be written or the disc has no tracks or more than 99.
bool writeBinCue(const std::string& cuePath, const std::string& binPath, const ImageDisc& disc,
                 std::string& error);

}  // namespace plat
