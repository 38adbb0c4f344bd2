/*
 * Expands a file name pattern into a relative path whose components are cleaned one by one.
 * expandNamePattern splits the pattern at its own slashes before it fills in any field, so a title
 * cannot add a folder, then passes each whole expanded component through safeNameComponent. That
 * replaces bad characters, trims the ends and cuts by bytes, with utf8Length deciding what is one
 * character. For artist "A/B", track 1 and title "Intro", %artist%/%track2% %tracktitle%.flac
 * becomes A_B/01 Intro.flac.
 */
#include "rip/file_naming.h"

#include <cstdint>
#include <vector>

namespace rip {
namespace {

constexpr std::size_t maxComponentBytes = 255;

// The length of the valid UTF-8 sequence at `at`, or 0.
std::size_t utf8Length(std::string_view text, std::size_t at) {
    const auto c = static_cast<unsigned char>(text[at]);
    std::size_t n = 0;
    std::uint32_t code = 0;
    if (c < 0x80) return 1;
    // C0 and C1 could only start overlong forms, so they are left out.
    if (c >= 0xC2 && c <= 0xDF) n = 2, code = c & 0x1F;
    else if (c >= 0xE0 && c <= 0xEF) n = 3, code = c & 0x0F;
    else if (c >= 0xF0 && c <= 0xF4) n = 4, code = c & 0x07;
    else return 0;
    if (at + n > text.size()) return 0;
    for (std::size_t i = 1; i < n; ++i) {
        const auto d = static_cast<unsigned char>(text[at + i]);
        if ((d & 0xC0) != 0x80) return 0;
        code = code << 6 | (d & 0x3F);
    }
    // Refuses a code written with more bytes than it needs, such as E0 80 AF for "/", and
    // surrogates, which are no characters.
    if ((n == 3 && code < 0x800) || (n == 4 && (code < 0x10000 || code > 0x10FFFF)) ||
        (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    return n;
}

bool forbidden(unsigned char c) {
    return c < 0x20 || c == 0x7F || c == '/' || c == '\\' || c == ':' || c == '*' || c == '?' || c == '"' ||
           c == '<' || c == '>' || c == '|';
}

// Cuts `name` to `limit` bytes by whole characters, keeping a short extension.
std::string cutToLength(const std::string& name, std::size_t limit) {
    if (name.size() <= limit) return name;
    std::string extension;
    const auto dot = name.rfind('.');
    // At most 8 bytes count as an extension, the dot included, so a dot far from the end of a long
    // title is not taken for one.
    if (dot != std::string::npos && dot > 0 && name.size() - dot <= 8) extension = name.substr(dot);
    std::string stem = name.substr(0, name.size() - extension.size());
    std::size_t keep = 0;
    for (std::size_t at = 0; at < stem.size();) {
        // The name must be valid UTF-8 here, as a length of 0 would never advance the loop;
        // safeNameComponent passes only such text. With ".flac" and a limit of 255, 250 bytes
        // remain, enough for 83 characters of three bytes.
        const std::size_t n = utf8Length(stem, at);
        if (at + n + extension.size() > limit) break;
        at += n;
        keep = at;
    }
    return stem.substr(0, keep) + extension;
}

std::string twoDigits(int n) { return n < 10 ? "0" + std::to_string(n) : std::to_string(n); }

// The value of one field, or false when there is no such field.
bool fieldValue(std::string_view name, const NameFields& f, std::string& value) {
    // A missing value, such as no date or a disc number of 0, gives an empty string and still
    // true. Only an unknown name is refused.
    if (name == "artist") value = f.artist;
    else if (name == "album" || name == "title") value = f.album;
    else if (name == "albumartist") value = f.albumArtist.empty() ? f.artist : f.albumArtist;
    else if (name == "tracktitle") value = f.trackTitle;
    else if (name == "track") value = std::to_string(f.track);
    else if (name == "track2") value = twoDigits(f.track);
    else if (name == "tracks") value = std::to_string(f.tracks);
    else if (name == "disc") value = f.disc > 0 ? std::to_string(f.disc) : "";
    else if (name == "date") value = f.date;
    else if (name == "year") value = f.date.substr(0, 4);
    else return false;
    return true;
}

}  // namespace

std::string safeNameComponent(std::string_view text) {
    std::string out;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t n = utf8Length(text, at);
        const auto c = static_cast<unsigned char>(text[at]);
        // C1 controls (U+0080 … U+009F) are controls too.
        const bool c1 = n == 2 && c == 0xC2 && static_cast<unsigned char>(text[at + 1]) < 0xA0;
        if (n == 0 || c1 || (n == 1 && forbidden(c))) {
            out.push_back('_');
            // An invalid byte is skipped alone, so a good character right after it survives.
            at += n == 0 ? 1 : n;
            continue;
        }
        out.append(text.substr(at, n));
        at += n;
    }
    const auto first = out.find_first_not_of(' ');
    if (first == std::string::npos) return "_";
    out.erase(0, first);
    while (!out.empty() && (out.back() == ' ' || out.back() == '.')) out.pop_back();
    // Trailing dots went first, so "..." is empty by now and gives "_" below, while "..Who"
    // becomes "__Who".
    for (std::size_t i = 0; i < out.size() && out[i] == '.'; ++i) out[i] = '_';
    if (out.empty()) return "_";
    return cutToLength(out, maxComponentBytes);
}

bool expandNamePattern(const std::string& pattern, const NameFields& fields, std::string& relativePath,
                       std::string& error) {
    if (pattern.empty() || pattern.front() == '/') {
        error = "the file name pattern \"" + pattern + "\" must be a relative path";
        return false;
    }
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        const auto slash = pattern.find('/', start);
        // A slash at the end or two in a row leaves an empty part, which the check below refuses.
        parts.push_back(pattern.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    std::string path;
    for (const std::string& part : parts) {
        // The pattern's own text is tested before expansion. A title of ".." comes in through a
        // field instead, and safeNameComponent turns it into "_" when it is the whole component.
        if (part.empty() || part == "." || part == "..") {
            error = "the file name pattern \"" + pattern + "\" leaves the output folder or has an empty folder name";
            return false;
        }
        std::string expanded;
        for (std::size_t i = 0; i < part.size(); ++i) {
            if (part[i] != '%') {
                expanded.push_back(part[i]);
                continue;
            }
            const auto end = part.find('%', i + 1);
            if (end == std::string::npos) {
                error = "the file name pattern \"" + pattern + "\" has a \"%\" without its closing \"%\"";
                return false;
            }
            const std::string_view name(part.data() + i + 1, end - i - 1);
            std::string value;
            if (name.empty()) {
                value = "%";
            } else if (!fieldValue(name, fields, value)) {
                error = "the file name pattern has an unknown field %" + std::string(name) + "%";
                return false;
            }
            // A title's own "/" must not make a folder.
            for (char& c : value)
                if (c == '/' || c == '\\') c = '_';
            expanded += value;
            // The loop's ++i then steps past the closing "%".
            i = end;
        }
        if (!path.empty()) path.push_back('/');
        path += safeNameComponent(expanded);
    }
    // Written only on success.
    relativePath = path;
    return true;
}

}  // namespace rip
