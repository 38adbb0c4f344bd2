// Disc IDs from a disc's layout in frames: the MusicBrainz disc ID and the freedb
// (CDDB) disc ID, both computed by libdiscid, and what a CDDB query sends with them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/mci/drive.h"

namespace lookup {

struct DiscIds {
    std::string musicBrainz;  // 28 characters, "49HHV7Eb8UKF3aQiNmu1GR8vKTY-"
    std::string freedb;       // 8 lower-case hex digits, "3404f606"
    // For a CDDB query: every track's first frame and the disc's length in seconds.
    std::vector<std::int32_t> cddbOffsets;
    std::int32_t cddbSeconds = 0;
};

// Reads a TOC string, "first-track last-track lead-out start-1 … start-n" in frames (as
// the CD audio driver answers "info cdrom frames"), into `frames`; every track counts
// as audio. False when the text is not one.
bool framesFromTocString(const std::string& text, plat::DiscFrames& frames);

// Computes both IDs. The MusicBrainz ID counts the audio tracks only: data tracks after
// the last audio track are left out and the audio session ends 11400 frames before the
// first of them (the gap to a second session); the freedb ID counts every track.
// Returns false with `error` set when the layout is not one of a disc (no track, more
// than 99, starts out of order, a lead-out before the last start).
bool computeDiscIds(const plat::DiscFrames& frames, DiscIds& ids, std::string& error);

}  // namespace lookup
