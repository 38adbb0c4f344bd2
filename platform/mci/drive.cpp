#include "platform/mci/drive.h"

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

}  // namespace plat
