/*
 * Builds cue/bin disc images whose content can be recognised after playback, and measures recorded
 * sound against them. writeToneDisc computes the samples and hands them to plat::writeBinCue. A
 * recording comes back through readWavSamples as interleaved 16-bit values, which tonePower and
 * strongestTone analyse on the left channel, while frameCounter gives the value to expect on the
 * right.
 */
#include "tests/support/cdimage_tones.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <fstream>
#include <iterator>

#include "platform/mci/cdio_image_writer.h"

namespace cdimage {

std::string makeTempDir() {
    std::string pattern = "/tmp/sonavel-cdimage-XXXXXX";
    char* dir = mkdtemp(pattern.data());
    if (!dir) ADD_FAILURE() << "mkdtemp failed";
    return pattern + "/";
}

// The mask keeps the value between 0 and 32767, so it is never negative as a 16-bit sample: frame
// 32768 gives 0 again and frame 32770 gives 2.
std::int16_t frameCounter(std::int64_t frame) { return std::int16_t(frame & 0x7FFF); }

ToneDisc writeToneDisc(const std::string& dir, const std::vector<ToneTrack>& tracks, const std::string& name) {
    ToneDisc result{dir + name + ".cue", dir + name + ".bin", tracks};
    plat::ImageDisc disc;
    disc.performer = "Test Performer";
    disc.title = "Test Disc";
    // Counts frames from the start of the image and is not reset per track, unlike f below, which
    // restarts each track's sine at phase zero.
    std::int64_t frame = 0;
    const double twoPi = 6.283185307179586;
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        plat::ImageTrack track;
        track.audio = tracks[i].audio;
        track.title = "Track " + std::to_string(i + 1);
        std::int64_t frames = std::int64_t(tracks[i].sectors) * plat::cd::samplesPerSector;
        if (track.audio) {
            track.samples.reserve(std::size_t(frames) * 2);
            for (std::int64_t f = 0; f < frames; ++f) {
                track.samples.push_back(std::int16_t(std::lround(8000 * std::sin(twoPi * tracks[i].frequency * double(f) / 44100))));
                track.samples.push_back(frameCounter(frame + f));
            }
        } else {
            track.dataSectors = tracks[i].sectors;
        }
        // Data tracks advance the count too: after a first data track of 10 sectors, the next
        // track's counter starts at 10 * samplesPerSector.
        frame += frames;
        disc.tracks.push_back(std::move(track));
    }
    std::string error;
    if (!plat::writeBinCue(result.cuePath, result.binPath, disc, error)) ADD_FAILURE() << error;
    return result;
}

std::vector<std::int16_t> readWavSamples(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::int16_t> samples;
    if (bytes.size() < 44) return samples;
    // Samples start after a 44-byte header and are stored low byte first, so the bytes 0x34 0x12
    // give 0x1234. An odd last byte is dropped.
    for (std::size_t i = 44; i + 1 < bytes.size(); i += 2)
        samples.push_back(std::int16_t(std::uint16_t(bytes[i] | (bytes[i + 1] << 8))));
    return samples;
}

double tonePower(const std::int16_t* interleaved, std::size_t frames, double frequency) {
    const double coefficient = 2 * std::cos(6.283185307179586 * frequency / 44100);
    double s1 = 0, s2 = 0;
    for (std::size_t i = 0; i < frames; ++i) {
        double s = interleaved[2 * i] + coefficient * s1 - s2;
        s2 = s1;
        s1 = s;
    }
    // The sum is not divided by the number of frames, so powers compare only between runs of equal
    // length.
    return s1 * s1 + s2 * s2 - coefficient * s1 * s2;
}

double strongestTone(const std::int16_t* interleaved, std::size_t frames, const std::vector<double>& candidates) {
    // Starting below zero lets the first candidate win on silence, where each power is 0. Equal
    // powers keep the earlier candidate, and an empty list returns 0.
    double best = 0, bestPower = -1;
    for (double f : candidates) {
        double p = tonePower(interleaved, frames, f);
        if (p > bestPower) {
            bestPower = p;
            best = f;
        }
    }
    return best;
}

}  // namespace cdimage
