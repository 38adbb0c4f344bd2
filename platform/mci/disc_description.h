// Disc descriptions and tray files of the virtual drive: a small line-based text.
//
//   # a comment; blank lines are ignored; keywords are case-insensitive
//   artist Some Artist          optional, for demonstrations
//   title Some Title            optional
//   lead-in 2000                the first track's start in ms (default 2000)
//   elsewhere                   another program is already playing the disc when it is loaded
//   track 4:33                  one line per track, in order: m:ss, m:ss.fff or plain ms
//   track 45:00 data            a data track (play refuses it)
//
// A tray file holds the same lines, and two more:
//
//   door open | door closed     the tray's door (default closed)
//   empty                       no disc in the tray (then no disc lines may follow)
//
// A disc has 0 … 99 tracks of at least 1 ms each; it must end within 24 hours.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/mci/drive.h"

namespace plat {

struct DiscTrack {
    std::int32_t lengthMs = 0;
    bool audio = true;
    bool operator==(const DiscTrack&) const = default;
};

struct DiscDescription {
    std::string artist;
    std::string title;
    std::int32_t leadInMs = 2000;
    bool playingElsewhere = false;
    std::vector<DiscTrack> tracks;

    // The table of contents: track 1 at leadInMs, each next track where the last ended.
    DriveToc toc() const;
    bool operator==(const DiscDescription&) const = default;
};

struct TrayContents {
    bool doorOpen = false;
    std::optional<DiscDescription> disc;
    bool operator==(const TrayContents&) const = default;
};

constexpr std::int32_t maxDiscTracks = 99;
constexpr std::int32_t maxDiscEndMs = 24 * 60 * 60 * 1000;

// Parses a tray file or disc description. On failure returns false and sets `error` to
// "line N: reason". Text without any disc line and without "empty" is a disc of no tracks.
bool parseTray(std::string_view text, TrayContents& tray, std::string& error);

// Reads a disc description file; `error` names the file and the reason. A description
// must not hold "door" or "empty" lines.
bool loadDiscDescription(const std::string& path, DiscDescription& disc, std::string& error);

// The text of a tray file that parseTray reads back to `tray`.
std::string formatTray(const TrayContents& tray);

// Tray files larger than this are not read as trays.
constexpr std::size_t maxTrayFileSize = 64 * 1024;
// The text of the tray file at `path` (at most one byte over maxTrayFileSize, so a
// larger file shows as such), or nullopt when it does not exist or cannot be read.
std::optional<std::string> readTrayFile(const std::string& path);

}  // namespace plat
