/*
 * Converts between the bytes of a catalog record and the program's numbers and working copy.
 * Numbers are assembled byte by byte, independent of the machine's byte order and alignment.
 * Titles go through trackTitles: packing reads it and unpacking fills it.
 */
#include "catalog/record.h"

#include <cstring>
#include <string>

#include "catalog/working_copy.h"
#include "platform/text/codepage.h"

// The offsets and lengths repeat the record layout: bytes 2 to 19, 20 to 70 and 71 to 121. They
// must change together with the rec constants.
const std::int16_t catalogKeys[10] = {2, 18, 5, 20, 51, 0x81, 71, 51, 0x81, -1};

std::int16_t readLe16(const std::uint8_t* at) { return std::int16_t(std::uint16_t(at[0] | (at[1] << 8))); }

std::int32_t readLe32(const std::uint8_t* at) {
    // Each byte is widened to unsigned before the shift, since a high byte of 0x80 or more shifted
    // by 24 would overflow a signed int.
    return std::int32_t(std::uint32_t(at[0]) | (std::uint32_t(at[1]) << 8) | (std::uint32_t(at[2]) << 16) |
                        (std::uint32_t(at[3]) << 24));
}

void writeLe16(std::uint8_t* at, std::int16_t value) {
    const auto v = std::uint16_t(value);
    at[0] = std::uint8_t(v & 0xFF);
    at[1] = std::uint8_t(v >> 8);
}

void writeLe32(std::uint8_t* at, std::int32_t value) {
    const auto v = std::uint32_t(value);
    for (int i = 0; i < 4; ++i) at[i] = std::uint8_t((v >> (8 * i)) & 0xFF);
}

void writeDiscKey(std::uint8_t* record, std::int32_t discLength, std::int16_t trackCount, std::int32_t length1,
                  std::int32_t length2, std::int32_t length3) {
    writeLe32(record + rec::discLength, discLength);
    writeLe16(record + rec::trackCount, trackCount);
    // Lengths of missing tracks are stored as 0 whatever the caller passes, so one disc always
    // yields the same 18 key bytes.
    writeLe32(record + rec::trackLength1, trackCount >= 1 ? length1 : 0);
    writeLe32(record + rec::trackLength1 + 4, trackCount >= 2 ? length2 : 0);
    writeLe32(record + rec::trackLength1 + 8, trackCount >= 3 ? length3 : 0);
}

namespace {

// Copies stored text into a working-copy entry, cut by whole characters to 50 bytes.
void putTitle(const char* text, std::size_t length, char* out) {
    const std::string fitted = codepage::fitStored(std::string_view(text, length), titleSize - 1);
    std::memcpy(out, fitted.c_str(), fitted.size() + 1);
}

}  // namespace

void readTextField(const std::uint8_t* record, std::size_t offset, char* out) {
    const auto* text = reinterpret_cast<const char*>(record + offset);
    // The scan stops at the field's 51 bytes, so a field without a NUL does not run into the next
    // one.
    putTitle(text, strnlen(text, titleSize), out);
}

void writeTextField(std::uint8_t* record, std::size_t offset, const char* text) {
    const std::size_t n = strnlen(text, titleSize - 1);
    std::memcpy(record + offset, text, n);
    record[offset + n] = 0;
}

std::string formatArtistTitle(const std::string& format, const std::uint8_t* record) {
    char artist[titleSize], title[titleSize];
    readTextField(record, rec::artist, artist);
    readTextField(record, rec::title, title);
    return codepage::formatStored(format, {artist, title});
}

std::int32_t packTrackTitles(std::uint8_t* record, std::size_t capacity, int trackCount) {
    std::size_t at = rec::trackTitles;
    for (int t = 1; t <= trackCount && t < 100; ++t) {
        const std::size_t n = strnlen(trackTitles[t], titleSize - 1);
        // Each title needs its NUL to fit as well. Titles packed before a -1 remain in the buffer.
        // "Intro" followed by an empty title takes 6 + 1 bytes and returns 7, for a record of 129
        // bytes.
        if (at + n + 1 > capacity) return -1;
        std::memcpy(record + at, trackTitles[t], n);
        record[at + n] = 0;
        at += n + 1;
    }
    return std::int32_t(at - rec::trackTitles);
}

void unpackTrackTitles(const std::uint8_t* record, std::size_t length, int trackCount) {
    std::size_t at = rec::trackTitles;
    for (int t = 1; t <= trackCount && t < 100; ++t) {
        // Once at reaches length, start equals it too and the remaining titles come out empty.
        // Entries above trackCount are left alone.
        const std::size_t start = at;
        while (at < length && record[at] != 0) ++at;
        putTitle(reinterpret_cast<const char*>(record + start), at - start, trackTitles[t]);
        if (at < length) ++at;  // the terminator
    }
}
