// AccurateRip: the checksums of a ripped track, the disc's identifiers, the address of
// its entry in the database, and the entry's binary form.
//
// Checksums. Each stereo frame is one 32-bit word, left sample in the low half and
// right sample in the high half (both as unsigned 16-bit values). Frame i of a track
// (1-based) contributes word × i: v1 sums the low 32 bits of every product, v2 sums the
// low and the high 32 bits; both modulo 2^32. The disc's first track leaves out its
// first 2939 frames and its last track its last 2940 (a single track, both); a track
// with no frame left over has the checksum 0 in both.
//
// Disc identifiers, from the audio tracks' first sectors (LBA, 0 = the first sector
// after the lead-in) and the audio session's lead-out:
//   id1  = Σ start(t) + leadOut                              mod 2^32
//   id2  = Σ max(start(t), 1) × t + leadOut × (tracks + 1)   mod 2^32
//   cddb = the freedb disc ID of the whole disc (data tracks included)
// Database entry: <base>/accuraterip/<a>/<b>/<c>/dBAR-<nnn>-<id1>-<id2>-<cddb>.bin,
// where a, b, c are the last, second last and third last hex digit of id1, nnn the
// number of audio tracks in three decimal digits, the IDs in eight lower-case hex digits.
//
// The entry is one or more records, one per pressing known, all integers little-endian:
//   OFFSET     SIZE  FIELD
//     0          1   n          audio tracks of the disc
//     1          4   id1
//     5          4   id2
//     9          4   cddb
//    13      9 × n   per track: u8 confidence (rips that agreed), u32 crc, u32 crc450
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace rip {

constexpr std::uint32_t accurateRipFirstSkip = 2939;  // frames left out at the disc's start
constexpr std::uint32_t accurateRipLastSkip = 2940;   // frames left out at its end

// Sums a track's checksums from its frames as they arrive, in order.
class AccurateRipSum {
public:
    // `frames`: the track's length; `first`, `last`: whether it is the disc's first or
    // last audio track (the frames left out depend on it).
    AccurateRipSum(std::uint64_t frames, bool first, bool last);
    // The next `count` frames of interleaved stereo samples.
    void add(const std::int16_t* interleaved, std::size_t count);
    std::uint32_t v1() const { return v1_; }
    std::uint32_t v2() const { return v2_; }

private:
    std::uint64_t position_ = 0;  // frames seen so far
    std::uint64_t from_ = 1;      // first counted position (1-based)
    std::uint64_t to_ = 0;        // last counted position; below from_: none
    std::uint32_t v1_ = 0;
    std::uint32_t v2_ = 0;
};

struct AccurateRipIds {
    std::uint32_t id1 = 0;
    std::uint32_t id2 = 0;
    std::uint32_t cddb = 0;
    int tracks = 0;  // audio tracks
};

// `audioStarts`: the first sector (LBA) of each audio track, in order; `leadOut`: the
// sector after the audio session; `cddb`: the freedb disc ID.
AccurateRipIds accurateRipIds(const std::vector<std::int32_t>& audioStarts, std::int32_t leadOut,
                              std::uint32_t cddb);

// "<base>/accuraterip/a/b/c/dBAR-nnn-id1-id2-cddb.bin" (the base without a trailing "/").
std::string accurateRipUrl(const std::string& base, const AccurateRipIds& ids);
// "dBAR-nnn-id1-id2-cddb.bin"
std::string accurateRipFileName(const AccurateRipIds& ids);

struct AccurateRipTrack {
    std::uint8_t confidence = 0;
    std::uint32_t crc = 0;
    std::uint32_t crc450 = 0;
};

struct AccurateRipRecord {
    AccurateRipIds ids;
    std::vector<AccurateRipTrack> tracks;
};

// Reads every record of an entry. Returns false with `error` set, and no record, when
// one of them is cut short or the entry is empty.
bool parseAccurateRip(const std::uint8_t* bytes, std::size_t size, std::vector<AccurateRipRecord>& records,
                      std::string& error);
// The binary form of `records`, as the database sends it (for tests and the cache).
std::vector<std::uint8_t> encodeAccurateRip(const std::vector<AccurateRipRecord>& records);

struct AccurateRipMatch {
    bool v1 = false;        // a pressing's checksum equals v1
    bool v2 = false;        // ... equals v2
    int confidence = 0;     // of the best matching pressing (0: no match)
    int total = 0;          // all rips of this track in the entry
};

// Matches track `index` (0-based among the audio tracks) against the records that are
// for the disc `ids` (others are left aside).
AccurateRipMatch matchAccurateRip(const std::vector<AccurateRipRecord>& records, const AccurateRipIds& ids,
                                  std::size_t index, std::uint32_t v1, std::uint32_t v2);

}  // namespace rip
