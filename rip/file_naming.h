// File names of a rip from a pattern and the disc's titles.
//
// A pattern is a relative path whose components are separated by "/" and may hold
// fields: %artist% %album% (also %title%) %albumartist% %tracktitle% %track% (1)
// %track2% (01) %tracks% %disc% %date% %year%, and %% for a "%". A title is outside
// input: whatever it holds, it names one component and never a path. Every component
// of the result is made a name any file system takes: control characters, invalid
// UTF-8 and / \ : * ? " < > | become "_", leading dots "_", leading and trailing spaces
// and trailing dots go, an empty component becomes "_", and one longer than 255 bytes
// is cut by whole characters (its extension kept). So the result never names "." or
// "..", nor leaves the folder it is taken from.
#pragma once

#include <string>
#include <string_view>

namespace rip {

struct NameFields {
    std::string artist;
    std::string album;
    std::string albumArtist;
    std::string trackTitle;
    std::string date;
    int track = 0;
    int tracks = 0;
    int disc = 0;
};

// One component made safe as described above.
std::string safeNameComponent(std::string_view text);

// Expands `pattern` into a relative path ("Artist/Album/01 Title.flac"). Returns false
// with `error` set when the pattern is empty, absolute, names "." or "..", has an empty
// component or an unknown field.
bool expandNamePattern(const std::string& pattern, const NameFields& fields, std::string& relativePath,
                       std::string& error);

}  // namespace rip
