// The front covers a rip found, kept in the data directory by disc, so that the player
// can offer the cover of the disc in the drive to the desktop:
//   <data directory>/covers/<length>-<tracks>-<track 1>-<track 2>-<track 3>.jpg (or .png)
// named by the disc's catalog key (the disc's length, its track count and its first
// three tracks' lengths, in ms; 0 for a track it lacks).
#pragma once

#include <cstdint>
#include <string>

// "covers/2893450-12-233000-198000-301000.jpg"
std::string coverArtName(std::int32_t discLength, std::int32_t trackCount, std::int32_t length1, std::int32_t length2,
                         std::int32_t length3, const std::string& extension);
// The same for the disc in the drive (its table of contents as the player read it).
std::string coverArtNameOfDiscInDrive(const std::string& extension);

// The full path of the cover kept for the disc in the drive; "" when there is none or
// no disc is in the drive.
std::string coverArtOfDiscInDrive();
