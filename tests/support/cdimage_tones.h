// Small disc images for tests: each audio track a sine of its own frequency on the left
// channel, and on the right channel a counter of the frame's place in the image (modulo
// 32768), so a capture shows exactly which frames were played.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace cdimage {

struct ToneTrack {
    double frequency = 0;   // Hz, left channel
    std::uint32_t sectors = 0;
    bool audio = true;      // false: a data track of that many sectors
};

struct ToneDisc {
    std::string cuePath;
    std::string binPath;
    std::vector<ToneTrack> tracks;
};

// A fresh directory of its own under the system's temporary directory.
std::string makeTempDir();

// Writes `name`.cue and `name`.bin into `dir`. Fails the test (ADD_FAILURE) if it cannot.
ToneDisc writeToneDisc(const std::string& dir, const std::vector<ToneTrack>& tracks,
                       const std::string& name = "disc");

// The counter the right channel carries at image frame `frame`.
std::int16_t frameCounter(std::int64_t frame);

// Interleaved stereo samples of a WAV file's data (empty if unreadable).
std::vector<std::int16_t> readWavSamples(const std::string& path);

// Goertzel power of `frequency` in the left channel of `frames` frames at 44100 Hz.
double tonePower(const std::int16_t* interleaved, std::size_t frames, double frequency);

// Of `candidates`, the frequency the left channel carries most strongly.
double strongestTone(const std::int16_t* interleaved, std::size_t frames, const std::vector<double>& candidates);

}  // namespace cdimage
