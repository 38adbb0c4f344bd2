/*
 * Derives disc IDs and CDDB query figures from a disc's layout in frames. framesFromTocString
 * builds such a layout from text and checks its form and count; computeDiscIds checks track range
 * and order before anything reaches libdiscid. It hands over the whole disc first, then, if data
 * tracks trail, the audio part alone for the MusicBrainz ID. Both functions write their result
 * only after the last step that can fail.
 */
#include "lookup/disc_id.h"

#include <discid/discid.h>

#include <climits>
#include <memory>

namespace lookup {
namespace {

// Frames between the end of an audio session and the data session after it.
constexpr std::int32_t sessionGap = 11400;

// Frees the libdiscid object on every path, early error returns included.
struct DiscIdFree {
    void operator()(DiscId* d) const { discid_free(d); }
};
using DiscIdPtr = std::unique_ptr<DiscId, DiscIdFree>;

// libdiscid's layout: offsets[0] the lead-out, offsets[n] track n's start.
DiscIdPtr put(int first, const std::vector<std::int32_t>& starts, std::int32_t leadOut, std::string& error) {
    DiscIdPtr d(discid_new());
    if (!d) {
        error = "no memory for the disc ID";
        return nullptr;
    }
    // Room for the lead-out and tracks 1 to 99. The caller must have checked that the last track
    // number is at most 99, or the loop below would write past the end.
    int offsets[100] = {};
    offsets[0] = leadOut;
    for (std::size_t i = 0; i < starts.size(); ++i) offsets[std::size_t(first) + i] = starts[i];
    const int last = first + int(starts.size()) - 1;
    if (!discid_put(d.get(), first, last, offsets)) {
        // The message is fetched while `d` still exists, as the return frees it.
        error = std::string("the table of contents gives no disc ID: ") + discid_get_error_msg(d.get());
        return nullptr;
    }
    return d;
}

}  // namespace

bool framesFromTocString(const std::string& text, plat::DiscFrames& frames) {
    std::vector<std::int64_t> numbers;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == ' ') {
            ++i;
            continue;
        }
        std::int64_t n = 0;
        std::size_t digits = 0;
        // Ten digits at most keep `n` far from overflowing 64 bits; an eleventh digit then fails
        // the test for a space below.
        for (; i < text.size() && text[i] >= '0' && text[i] <= '9' && digits < 10; ++i, ++digits)
            n = n * 10 + (text[i] - '0');
        if (digits == 0 || n > INT32_MAX || (i < text.size() && text[i] != ' ')) return false;
        numbers.push_back(n);
    }
    // Three leading numbers plus one start per track: first 1 and last 3 require 3 - 1 + 4 = 6
    // numbers.
    if (numbers.size() < 4 || numbers[1] < numbers[0] || std::size_t(numbers[1] - numbers[0] + 4) != numbers.size())
        return false;
    plat::DiscFrames f;
    f.firstTrack = int(numbers[0]);
    f.leadOut = std::int32_t(numbers[2]);
    for (std::size_t k = 3; k < numbers.size(); ++k) f.starts.push_back(std::int32_t(numbers[k]));
    f.audio.assign(f.starts.size(), true);
    frames = std::move(f);
    return true;
}

bool computeDiscIds(const plat::DiscFrames& frames, DiscIds& ids, std::string& error) {
    const std::size_t count = frames.starts.size();
    if (count == 0 || frames.firstTrack < 1 || frames.firstTrack + int(count) - 1 > 99) {
        error = "the disc has no tracks a disc ID can be made of";
        return false;
    }
    for (std::size_t i = 0; i < count; ++i) {
        if (frames.starts[i] < 0 || (i > 0 && frames.starts[i] <= frames.starts[i - 1])) {
            error = "the tracks' starts are out of order";
            return false;
        }
    }
    if (frames.leadOut <= frames.starts.back()) {
        error = "the disc ends before its last track begins";
        return false;
    }

    DiscIdPtr all = put(frames.firstTrack, frames.starts, frames.leadOut, error);
    if (!all) return false;

    // Counts back over data tracks at the end only; one before an audio track stays in. A track
    // without an entry in `audio` counts as audio.
    std::size_t audioCount = count;
    while (audioCount > 0 && audioCount - 1 < frames.audio.size() && !frames.audio[audioCount - 1]) --audioCount;
    if (audioCount == 0) {
        error = "the disc has no audio tracks";
        return false;
    }
    DiscIdPtr audio;
    if (audioCount == count) {
        ids.musicBrainz = discid_get_id(all.get());
    } else {
        std::vector<std::int32_t> starts(frames.starts.begin(), frames.starts.begin() + std::ptrdiff_t(audioCount));
        std::int32_t end = frames.starts[audioCount] - sessionGap;
        // The lead-out must lie after the last audio start. With data at 250000 the end is 238600,
        // but if the last audio track starts at 245000 that is too early, and 250000 is used
        // instead.
        if (end <= starts.back()) end = frames.starts[audioCount];
        audio = put(frames.firstTrack, starts, end, error);
        if (!audio) return false;
        ids.musicBrainz = discid_get_id(audio.get());
    }
    ids.freedb = discid_get_freedb_id(all.get());
    ids.cddbOffsets = frames.starts;
    // A second has 75 frames and the remainder is dropped: 150074 frames give 2000 seconds.
    ids.cddbSeconds = frames.leadOut / 75;
    return true;
}

}  // namespace lookup
