// A TOC string as the CD audio driver answers "info cdrom frames", read and turned into
// disc IDs, on any bytes: no crash, and IDs of the documented lengths whenever made.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "lookup/disc_id.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    plat::DiscFrames frames;
    if (!lookup::framesFromTocString(std::string(reinterpret_cast<const char*>(data), size), frames)) return 0;
    // Every other track a data track, from the input's first byte.
    if (size > 0 && (data[0] & 1))
        for (std::size_t i = 1; i < frames.audio.size(); i += 2) frames.audio[i] = false;
    lookup::DiscIds ids;
    std::string error;
    if (lookup::computeDiscIds(frames, ids, error)) {
        if (ids.musicBrainz.size() != 28 || ids.freedb.size() != 8) std::abort();
    } else if (error.empty()) {
        std::abort();
    }
    return 0;
}
