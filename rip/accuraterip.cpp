/*
 * Works out what is needed to check a rip against AccurateRip. AccurateRipSum adds up the two
 * checksums block by block, and accurateRipIds gives the numbers from which accurateRipUrl builds
 * the address of the disc's entry. The entry's bytes go through parseAccurateRip into records, and
 * matchAccurateRip compares one track's checksums with them. encodeAccurateRip turns records back
 * into bytes. Outside AccurateRipSum no state is kept between calls.
 */
#include "rip/accuraterip.h"

#include <cstdio>

namespace rip {
namespace {

constexpr std::size_t headerSize = 13;
constexpr std::size_t trackSize = 9;

std::uint32_t le32(const std::uint8_t* at) {
    return std::uint32_t(at[0]) | std::uint32_t(at[1]) << 8 | std::uint32_t(at[2]) << 16 | std::uint32_t(at[3]) << 24;
}

void putLe32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(std::uint8_t(value >> shift));
}

// The fixed width matters to accurateRipUrl, which picks digits 5 to 7 by index; the ninth byte
// holds the terminator.
std::string hex8(std::uint32_t value) {
    char text[9];
    std::snprintf(text, sizeof text, "%08x", value);
    return text;
}

}  // namespace

AccurateRipSum::AccurateRipSum(std::uint64_t frames, bool first, bool last) {
    from_ = first ? accurateRipFirstSkip + 1 : 1;
    const std::uint64_t cut = last ? accurateRipLastSkip : 0;
    // A last track no longer than the cut gets a to_ of 0, below from_, so no frame counts. A
    // first track of 10000 frames that is not also the last counts positions 2940 to 10000.
    to_ = frames > cut ? frames - cut : 0;
}

void AccurateRipSum::add(const std::int16_t* interleaved, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint64_t position = ++position_;
        // Frames left out still advance position_, because the multiplier is the place in the
        // whole track, whatever the block sizes.
        if (position < from_ || position > to_) continue;
        // The casts to 16 unsigned bits keep a negative left sample from spreading its sign into
        // the right sample's half.
        const std::uint32_t word =
            std::uint32_t(std::uint16_t(interleaved[2 * i])) | std::uint32_t(std::uint16_t(interleaved[2 * i + 1])) << 16;
        // The 64-bit product keeps the high half that v2 adds: word 0x80000000 at position 4 gives
        // 0x200000000, so v1 gains 0 and v2 gains 2.
        const std::uint64_t product = std::uint64_t(word) * (position & 0xFFFFFFFFu);
        v1_ += std::uint32_t(product);
        v2_ += std::uint32_t(product) + std::uint32_t(product >> 32);
    }
}

AccurateRipIds accurateRipIds(const std::vector<std::int32_t>& audioStarts, std::int32_t leadOut, std::uint32_t cddb) {
    AccurateRipIds ids;
    ids.tracks = int(audioStarts.size());
    ids.cddb = cddb;
    for (std::size_t i = 0; i < audioStarts.size(); ++i) {
        const auto start = std::uint32_t(audioStarts[i]);
        ids.id1 += start;
        // Starts 0 and 15000 with lead-out 40000 give an id1 of 55000 and an id2 of 1 + 30000 +
        // 120000 = 150001.
        ids.id2 += (start == 0 ? 1u : start) * std::uint32_t(i + 1);
    }
    ids.id1 += std::uint32_t(leadOut);
    ids.id2 += std::uint32_t(leadOut) * std::uint32_t(audioStarts.size() + 1);
    return ids;
}

std::string accurateRipFileName(const AccurateRipIds& ids) {
    char count[8];
    std::snprintf(count, sizeof count, "%03d", ids.tracks);
    return "dBAR-" + std::string(count) + "-" + hex8(ids.id1) + "-" + hex8(ids.id2) + "-" + hex8(ids.cddb) + ".bin";
}

std::string accurateRipUrl(const std::string& base, const AccurateRipIds& ids) {
    std::string root = base;
    while (!root.empty() && root.back() == '/') root.pop_back();
    const std::string digits = hex8(ids.id1);
    // An id1 of 0012ab3f gives the folders f/3/b.
    return root + "/accuraterip/" + digits[7] + "/" + digits[6] + "/" + digits[5] + "/" + accurateRipFileName(ids);
}

bool parseAccurateRip(const std::uint8_t* bytes, std::size_t size, std::vector<AccurateRipRecord>& records,
                      std::string& error) {
    records.clear();
    if (size == 0) {
        error = "the AccurateRip answer is empty";
        return false;
    }
    // Records collect here and reach the caller after the last one has parsed, so a cut entry
    // leaves the caller's list empty.
    std::vector<AccurateRipRecord> read;
    std::size_t at = 0;
    while (at < size) {
        if (size - at < headerSize) {
            error = "an AccurateRip record is cut short in its header at byte " + std::to_string(at);
            return false;
        }
        AccurateRipRecord record;
        record.ids.tracks = bytes[at];
        record.ids.id1 = le32(bytes + at + 1);
        record.ids.id2 = le32(bytes + at + 5);
        record.ids.cddb = le32(bytes + at + 9);
        at += headerSize;
        const std::size_t need = std::size_t(record.ids.tracks) * trackSize;
        // A record of 12 tracks needs 108 bytes after its header; a count of 0 is refused as well.
        if (record.ids.tracks == 0 || size - at < need) {
            error = "an AccurateRip record of " + std::to_string(record.ids.tracks) + " tracks is cut short at byte " +
                    std::to_string(at);
            return false;
        }
        for (int t = 0; t < record.ids.tracks; ++t) {
            AccurateRipTrack track;
            track.confidence = bytes[at];
            track.crc = le32(bytes + at + 1);
            track.crc450 = le32(bytes + at + 5);
            record.tracks.push_back(track);
            at += trackSize;
        }
        read.push_back(std::move(record));
    }
    records = std::move(read);
    return true;
}

std::vector<std::uint8_t> encodeAccurateRip(const std::vector<AccurateRipRecord>& records) {
    std::vector<std::uint8_t> out;
    for (const AccurateRipRecord& record : records) {
        out.push_back(std::uint8_t(record.tracks.size()));
        putLe32(out, record.ids.id1);
        putLe32(out, record.ids.id2);
        putLe32(out, record.ids.cddb);
        for (const AccurateRipTrack& track : record.tracks) {
            out.push_back(track.confidence);
            putLe32(out, track.crc);
            putLe32(out, track.crc450);
        }
    }
    return out;
}

AccurateRipMatch matchAccurateRip(const std::vector<AccurateRipRecord>& records, const AccurateRipIds& ids,
                                  std::size_t index, std::uint32_t v1, std::uint32_t v2) {
    AccurateRipMatch match;
    for (const AccurateRipRecord& record : records) {
        if (record.ids.id1 != ids.id1 || record.ids.id2 != ids.id2 || record.ids.cddb != ids.cddb ||
            record.ids.tracks != ids.tracks || index >= record.tracks.size())
            continue;
        const AccurateRipTrack& track = record.tracks[index];
        // Added before the comparison, so total includes pressings that differ. With confidences
        // 5, 20 and 8, of which the first and last match, total is 33 and confidence is 8.
        match.total += track.confidence;
        const bool isV1 = track.crc == v1, isV2 = track.crc == v2;
        if (!isV1 && !isV2) continue;
        match.v1 = match.v1 || isV1;
        match.v2 = match.v2 || isV2;
        if (track.confidence > match.confidence) match.confidence = track.confidence;
    }
    return match;
}

}  // namespace rip
