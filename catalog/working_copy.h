// The working copy of the current disc's titles, shared by the player, the panel's
// title fields and the catalog; and the record buffer that holds the disc's key.
#pragma once

#include <cstdint>

constexpr int titleSize = 51;  // 50 bytes of stored text and the terminator

extern char artistText[titleSize];
extern char titleText[titleSize];
// Indexed by track number 1 … 99; entry 0 is never used.
extern char trackTitles[100][titleSize];

// The catalog's record buffer for the current disc (catalogReadBufferSize bytes): its
// key in bytes 2 … 19 and, after a lookup that found the disc, the whole stored record.
// Null until obtained.
extern std::uint8_t* discRecord;

// Obtains discRecord (window creation) and gives it back (destruction).
bool obtainDiscRecord();
void releaseDiscRecord();

// Writes the disc key (disc length, track count, lengths of tracks 1 … 3; 0 for a
// track the disc does not have) into bytes 2 … 19 of discRecord.
void setDiscKey(std::int32_t discLength, std::int16_t trackCount, std::int32_t length1, std::int32_t length2,
                std::int32_t length3);

// Empties artistText, titleText and every entry of trackTitles.
void clearWorkingCopy();
// True when the artist, the disc title and every track title are empty.
bool workingCopyEmpty();
