// What a rip takes from outside, on any bytes: an AccurateRip entry (read whole or
// refused whole, and what is read writes back to the same bytes), a cover image's
// header, and a title made into a file name (one safe component, never "." or "..",
// no separator or control character, at most 255 bytes).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "rip/accuraterip.h"
#include "rip/cover_art.h"
#include "rip/file_naming.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<rip::AccurateRipRecord> records;
    std::string error;
    if (rip::parseAccurateRip(data, size, records, error)) {
        if (rip::encodeAccurateRip(records) != std::vector<std::uint8_t>(data, data + size)) std::abort();
    } else if (!records.empty() || error.empty() || error.find('\n') != std::string::npos) {
        std::abort();
    }

    const std::string bytes(reinterpret_cast<const char*>(data), size);
    rip::FlacPicture picture;
    error.clear();
    if (rip::pictureOf(bytes, picture, error)) {
        if (picture.width == 0 || picture.height == 0 || picture.data.size() != size) std::abort();
    } else if (error.empty()) {
        std::abort();
    }

    const std::string name = rip::safeNameComponent(bytes);
    if (name.empty() || name == "." || name == ".." || name.size() > 255 || name.front() == '.') std::abort();
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7F || c == '/' || c == '\\') std::abort();
    rip::NameFields fields;
    fields.artist = fields.album = fields.trackTitle = bytes;
    std::string path;
    if (rip::expandNamePattern("%artist%/%title%/%track2% %tracktitle%.flac", fields, path, error)) {
        std::size_t parts = 1;
        for (char c : path) parts += c == '/';
        if (parts != 3 || path.find("/../") != std::string::npos || path.rfind("../", 0) == 0) std::abort();
    }
    return 0;
}
