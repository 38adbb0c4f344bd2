// The command channel to the CD audio device and the disc's table of contents.
//
// Every command goes through MciSend; answers are decimal texts. Positions and
// lengths are milliseconds from the beginning of the disc.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int maxTracks = 99;

struct DiscToc {
    std::int16_t trackCount = 0;  // 0 while no disc is registered
    std::int32_t discLength = 0;
    // Indexed by track number 1 … trackCount; index trackCount + 1 holds the end
    // sentinel (track 1's start plus every track's length). Index 0 is never written.
    std::int32_t trackStart[maxTracks + 2] = {};
    std::int32_t trackLength[maxTracks + 2] = {};
};

extern DiscToc discToc;

// The start of track `track`, for a track number taken from the play order: numbers
// beyond the disc (the order may hold them after a track-cell click) give the end of
// the disc, 0 gives track 1's start.
std::int32_t startOfTrack(int track);

// The answer buffer shared by the status queries.
constexpr std::size_t mciReturnSize = 100;
extern char mciReturn[mciReturnSize];

// Sends one command; `answer` may be null with length 0. Returns the driver's code.
std::uint32_t MciSend(const char* command, char* answer, std::size_t answerLength);

// Leading decimal digits after optional blanks and a sign; no digits give 0.
std::int16_t parseInt16(const char* text);
std::int32_t parseInt32(const char* text);

// Opens "cdrom" and returns the driver's code.
std::uint32_t OpenCdDevice();
// The message of a device that failed to open (string 11, stop icon).
void reportCdDeviceFailure();
// Asks the drive whether discs can be read from it at all; a drive that cannot be
// used (a device that does not exist or is not readable) gets one message box naming
// it and the reason.
void reportDriveFailure();

// For a one-track disc: true when it plays as audio (or is already being played).
bool CheckAudioDisc();

// Fills discToc from the drive; discToc.trackCount must hold the track count.
void ReadToc();

// "status cdrom position" as milliseconds.
std::int32_t QueryPosition();
