// What every drive shares: the disc's layout in frames and the identity of the medium.
#include "platform/mci/drive.h"

#include <cstdio>

namespace plat {

DiscFrames framesOfToc(const DriveToc& toc) {
    auto frame = [](std::int32_t ms) { return std::int32_t((std::int64_t(ms) * 75 + 500) / 1000); };
    DiscFrames frames;
    for (const DriveTrack& track : toc.tracks) {
        frames.starts.push_back(frame(track.startMs));
        frames.audio.push_back(track.audio);
    }
    frames.leadOut = frame(toc.endMs);
    return frames;
}

std::string Drive::mediumIdentity() {
    if (!ready()) return "";
    // FNV-1a over the table of contents: every track's start, length and kind, and the end.
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    const auto mix = [&hash](std::int64_t value) {
        for (int i = 0; i < 8; ++i) {
            hash ^= std::uint64_t(value >> (8 * i)) & 0xFF;
            hash *= 0x100000001b3ULL;
        }
    };
    const DriveToc& disc = toc();
    for (const DriveTrack& track : disc.tracks) {
        mix(track.startMs);
        mix(track.lengthMs);
        mix(track.audio ? 1 : 0);
    }
    mix(disc.endMs);
    char text[48];
    std::snprintf(text, sizeof text, "%016llx-%llx", static_cast<unsigned long long>(hash),
                  static_cast<unsigned long long>(mediumLoads_));
    return text;
}

}  // namespace plat
