// The catalog record, byte for byte as the catalog files hold it. Integers are
// little-endian; texts are NUL-terminated, in Windows-1252 where it holds them, else
// UTF-8 (platform/text/codepage.h).
//
//   OFFSET  SIZE  FIELD
//      0      2   version       int16, 100 in every record this program creates
//      2      4   discLength    int32 ms         } the disc key: bytes 2 … 19,
//      6      2   trackCount    int16 1 … 99     } index 0 of the catalog
//      8      4   trackLength1  int32 ms         }
//     12      4   trackLength2  int32 ms, 0 for  }
//     16      4   trackLength3  missing tracks   }
//     20     51   artist        at most 50 bytes and a NUL (index 1)
//     71     51   title         the same (index 2)
//    122    var   track titles  tracks 1 … trackCount, each ended by a NUL
//
// Length: 122 plus, per track, the title's length plus one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace rec {
constexpr std::size_t version = 0;
constexpr std::size_t discKey = 2;
constexpr std::size_t discKeyLength = 18;
constexpr std::size_t discLength = 2;
constexpr std::size_t trackCount = 6;
constexpr std::size_t trackLength1 = 8;
constexpr std::size_t artist = 20;
constexpr std::size_t title = 71;
constexpr std::size_t trackTitles = 122;
constexpr std::int16_t currentVersion = 100;
}  // namespace rec

// Three keys of one part each: {offset, length, type} words and the end word.
extern const std::int16_t catalogKeys[10];

// Catalog creation parameters: shortest record, longest record, granule.
constexpr std::int16_t catalogMinRecord = 200;
constexpr std::int16_t catalogMaxRecord = 5000;
constexpr std::int16_t catalogGranule = 64;

// Every buffer the catalog reads records into holds the longest record a set of the
// store can keep (its record lengths are 16-bit), not only the 5000 bytes a catalog is
// created for: the store admits a little more (its granule's rounding), and other
// writers' sets may admit more still, so whatever was stored always reads back.
constexpr std::int16_t catalogReadBufferSize = INT16_MAX;

std::int16_t readLe16(const std::uint8_t* at);
std::int32_t readLe32(const std::uint8_t* at);
void writeLe16(std::uint8_t* at, std::int16_t value);
void writeLe32(std::uint8_t* at, std::int32_t value);

// Writes the key's five numbers at offsets 2, 6, 8, 12 and 16 of `record`.
void writeDiscKey(std::uint8_t* record, std::int32_t discLength, std::int16_t trackCount, std::int32_t length1,
                  std::int32_t length2, std::int32_t length3);

// Copies a text field into `out` (51 bytes), always terminated; a longer text is cut by
// whole characters to 50 bytes.
void readTextField(const std::uint8_t* record, std::size_t offset, char* out);
// Writes `text` (at most 50 characters) and its NUL at `offset`.
void writeTextField(std::uint8_t* record, std::size_t offset, const char* text);

// `format` with its two "%s" filled with the record's artist and title, as one stored
// text (the two fields may be stored in different code pages).
std::string formatArtistTitle(const std::string& format, const std::uint8_t* record);

// Packs the titles of tracks 1 … trackCount from offset 122 into a record buffer of
// `capacity` bytes. Returns the bytes written after offset 122, or -1 when they do
// not fit (nothing beyond the buffer is written).
std::int32_t packTrackTitles(std::uint8_t* record, std::size_t capacity, int trackCount);

// Reads trackCount titles from offset 122 of a record of `length` bytes into
// trackTitles (each cut by whole characters to 50 bytes); titles past the record's end
// are empty.
void unpackTrackTitles(const std::uint8_t* record, std::size_t length, int trackCount);
