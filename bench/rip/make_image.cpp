// bench_rip_image <demo .bin> <out .cue> <out .bin> [minutes]
//
// A long disc image for the rip benchmark: 15 tracks that together last `minutes`
// (default 74), made of the demo disc's audio played over and over with a slowly
// changing gain and a little dither, so the samples compress as music does and no two
// stretches are alike.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "platform/mci/cdio_image_writer.h"

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: bench_rip_image <demo .bin> <out .cue> <out .bin> [minutes]\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() < 4 * 588) {
        std::fprintf(stderr, "bench_rip_image: cannot read %s\n", argv[1]);
        return 1;
    }
    std::vector<std::int16_t> demo(bytes.size() / 2);
    for (std::size_t i = 0; i < demo.size(); ++i)
        demo[i] = std::int16_t(std::uint16_t(std::uint8_t(bytes[2 * i]) | std::uint8_t(bytes[2 * i + 1]) << 8));
    const double minutes = argc > 4 ? std::atof(argv[4]) : 74.0;
    const int tracks = 15;
    const std::size_t sectorsPerTrack = std::size_t(minutes * 60 * 75 / tracks);
    std::mt19937 random(7);
    std::uniform_int_distribution<int> dither(-3, 3);
    plat::ImageDisc disc;
    disc.performer = "Bench Ensemble";
    disc.title = "Seventy-Four Minutes";
    std::size_t at = 0;
    std::uint64_t frame = 0;
    for (int t = 0; t < tracks; ++t) {
        plat::ImageTrack track;
        track.title = "Part " + std::to_string(t + 1);
        track.performer = disc.performer;
        track.samples.resize(sectorsPerTrack * 588 * 2);
        for (std::size_t i = 0; i < track.samples.size(); i += 2, ++frame) {
            const double gain = 0.75 + 0.25 * std::sin(double(frame) / 44100.0 / 37.0);
            for (int c = 0; c < 2; ++c) {
                const long v = std::lround(demo[at + std::size_t(c)] * gain) + dither(random);
                track.samples[i + std::size_t(c)] = std::int16_t(v < -32768 ? -32768 : v > 32767 ? 32767 : v);
            }
            at = (at + 2) % demo.size();
        }
        disc.tracks.push_back(std::move(track));
    }
    std::string error;
    if (!plat::writeBinCue(argv[2], argv[3], disc, error)) {
        std::fprintf(stderr, "bench_rip_image: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
