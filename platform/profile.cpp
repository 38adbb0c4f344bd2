/*
 * Reads and edits ini files as plain text. Each call reads the file anew and walks its lines, so
 * no parsed copy is kept between calls. The single-value lookups share one scan, and the section
 * listing makes the same scan but gathers what it passes. A write changes or inserts one line in
 * the list of lines, joins the list again and hands the text to the atomic replacement, which
 * writes a temporary file and renames it over the target.
 */
#include "platform/profile.h"

#include "platform/paths.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace plat {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// The result is a view into the caller's characters, so it may be used only while that string
// lives.
std::string_view trim(std::string_view s) {
    while (!s.empty() && (isBlank(s.front()) || s.front() == '\r')) s.remove_prefix(1);
    while (!s.empty() && (isBlank(s.back()) || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// Only A to Z are folded, without regard to the locale; bytes of accented letters must match
// exactly.
bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = char(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = char(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

// One line of the file without its '\n' (a '\r' before it stays in `text`).
struct Line {
    std::string text;
    bool hadNewline = false;
};

// Keeps every byte, so that joining the lines gives the same file: "a\nb" becomes "a" with a
// newline and "b" without. A final '\n' adds no empty line after it, and empty contents give no
// lines.
std::vector<Line> splitLines(const std::string& contents) {
    std::vector<Line> lines;
    std::size_t start = 0;
    while (start < contents.size()) {
        std::size_t end = contents.find('\n', start);
        if (end == std::string::npos) {
            lines.push_back({contents.substr(start), false});
            break;
        }
        lines.push_back({contents.substr(start, end - start), true});
        start = end + 1;
    }
    return lines;
}

// Settings files are small; a FIFO in their place is never waited on.
bool readWholeFile(const std::string& path, std::string& contents) {
    std::string ignored;
    return readRegularFile(path, std::size_t(64) << 20, contents, ignored);
}

// "[name]" gives true and the name.
bool sectionHeader(std::string_view line, std::string_view& name) {
    line = trim(line);
    if (line.empty() || line.front() != '[') return false;
    std::size_t close = line.find(']');
    if (close == std::string_view::npos) return false;
    // Text after the first ']' is ignored, and blanks inside the brackets are dropped: "[ Main ]
    // x" names "Main".
    name = trim(line.substr(1, close - 1));
    return true;
}

bool isComment(std::string_view line) {
    line = trim(line);
    return !line.empty() && (line.front() == ';' || line.front() == '#');
}

// "key=value" gives true, the key and the raw value after '='.
bool keyLine(std::string_view line, std::string_view& key, std::string_view& value) {
    if (isComment(line)) return false;
    // The first '=' splits the line, so "a=b=c" has the key "a" and the value "b=c".
    std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) return false;
    key = trim(line.substr(0, eq));
    value = line.substr(eq + 1);
    if (!value.empty() && value.back() == '\r') value.remove_suffix(1);
    return !key.empty();
}

bool findValue(const std::string& path, std::string_view section, std::string_view key, std::string& value) {
    std::string contents;
    if (!readWholeFile(path, contents)) return false;
    bool inSection = false;
    for (const Line& line : splitLines(contents)) {
        std::string_view name, k, v;
        if (sectionHeader(line.text, name)) {
            // A later section of the same name switches the search on again, so repeated sections
            // are searched in file order and the first matching key wins.
            inSection = equalsIgnoringCase(name, section);
        } else if (inSection && keyLine(line.text, k, v) && equalsIgnoringCase(k, key)) {
            value = std::string(v);
            return true;
        }
    }
    return false;
}

}  // namespace

std::int32_t parseLeadingInt(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && isBlank(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    std::int64_t magnitude = 0;
    // The negative side reaches one further: 2147483648 against 2147483647.
    const std::int64_t limit = negative ? -std::int64_t(INT32_MIN) : INT32_MAX;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        magnitude = magnitude * 10 + (text[i] - '0');
        // Clamping after every digit keeps the next multiplication by ten well inside 64 bits,
        // however long the number. For "-2147483649" the last digit gives 2147483649, which is cut
        // to 2147483648 and returned as INT32_MIN.
        if (magnitude > limit) magnitude = limit;
    }
    return std::int32_t(negative ? -magnitude : magnitude);
}

std::int32_t profileInt(const std::string& path, std::string_view section, std::string_view key,
                        std::int32_t defaultValue) {
    std::string value;
    if (!findValue(path, section, key, value)) return defaultValue;
    // A key that is present but has no leading number gives 0, not the default.
    return parseLeadingInt(value);
}

std::string profileString(const std::string& path, std::string_view section, std::string_view key,
                          std::string_view defaultValue) {
    std::string value;
    if (!findValue(path, section, key, value)) return std::string(defaultValue);
    return std::string(trim(value));
}

// Repeated keys each get an entry, and sections of the same name are gathered into one list.
std::vector<std::pair<std::string, std::string>> profileSection(const std::string& path, std::string_view section) {
    std::vector<std::pair<std::string, std::string>> values;
    std::string contents;
    if (!readWholeFile(path, contents)) return values;
    bool inSection = false;
    for (const Line& line : splitLines(contents)) {
        std::string_view name, k, v;
        if (sectionHeader(line.text, name))
            inSection = equalsIgnoringCase(name, section);
        else if (inSection && keyLine(line.text, k, v))
            values.emplace_back(std::string(k), std::string(trim(v)));
    }
    return values;
}

bool writeProfileString(const std::string& path, std::string_view section, std::string_view key,
                        std::string_view value) {
    // A line break would smuggle extra lines (or a section) into the file.
    auto breaksLine = [](std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; };
    // All checks come before the file is touched. Each refused form would be read back as
    // something else: a key "a=b", for instance, would return as the key "a".
    if (breaksLine(section) || breaksLine(key) || breaksLine(value) || section.find(']') != std::string_view::npos ||
        trim(key).empty() || key.find('=') != std::string_view::npos || isComment(key) || trim(key).front() == '[')
        return false;
    std::string contents;
    if (!readWholeFile(path, contents)) {
        struct stat st;
        if (::stat(path.c_str(), &st) == 0) return false;  // exists but cannot be read: keep it
        contents.clear();
    }
    std::vector<Line> lines = splitLines(contents);
    // The first line alone decides the line ending. Since splitLines leaves '\r' in the text,
    // added lines must carry it themselves.
    const bool crlf = !lines.empty() && !lines.front().text.empty() && lines.front().text.back() == '\r';
    const std::string eol = crlf ? "\r" : "";
    const std::string newLine = std::string(key) + "=" + std::string(value) + eol;

    // The value lines.size() stands for "no such section" until a header matches.
    std::size_t sectionStart = lines.size();  // index of the header of the first matching section
    std::size_t insertAt = lines.size();      // after the section's last non-blank line
    bool inSection = false;
    bool replaced = false;
    for (std::size_t i = 0; i < lines.size() && !replaced; ++i) {
        std::string_view name, k, v;
        if (sectionHeader(lines[i].text, name)) {
            if (inSection) break;  // the first matching section ended
            inSection = equalsIgnoringCase(name, section);
            // Starting at the header makes a key for an empty section land directly below it.
            if (inSection) sectionStart = insertAt = i;
        } else if (inSection) {
            if (keyLine(lines[i].text, k, v) && equalsIgnoringCase(k, key)) {
                // The whole line is replaced, including its spacing and the old spelling of the
                // key; hadNewline stays, so a last line without a newline remains so.
                lines[i].text = newLine;
                replaced = true;
            } else if (!trim(lines[i].text).empty()) {
                // Blank lines do not move the mark. With "[A]", "x=1", "", "[B]" it stays at index
                // 1, so a new key goes in at index 2 and the blank line still separates the
                // sections.
                insertAt = i;
            }
        }
    }
    if (!replaced) {
        if (sectionStart == lines.size()) {
            if (!lines.empty()) {
                // Without this, a last line lacking its newline would run together with what is
                // added after it.
                lines.back().hadNewline = true;
                if (!trim(lines.back().text).empty()) lines.push_back({eol, true});  // a blank line between sections
            }
            lines.push_back({"[" + std::string(section) + "]" + eol, true});
            lines.push_back({newLine, true});
        } else {
            // The line may be the last of the file and lack its newline; the new key must not be
            // joined to it.
            lines[insertAt].hadNewline = true;
            lines.insert(lines.begin() + std::ptrdiff_t(insertAt) + 1, Line{newLine, true});
        }
    }
    std::string out;
    for (const Line& line : lines) {
        out += line.text;
        if (line.hadNewline) out += '\n';
    }
    return replaceFileAtomically(path, out);
}

bool replaceFileAtomically(const std::string& path, std::string_view contents) {
    // Replace the file a symbolic link points to, not the link.
    std::string target = path;
    // Resolving fails for a file that does not exist yet; the path is then used as given. The
    // returned buffer belongs to this function and is freed here.
    if (char* resolved = ::realpath(path.c_str(), nullptr)) {
        target = resolved;
        std::free(resolved);
    }
    mode_t mode = 0;
    struct stat st;
    if (::stat(target.c_str(), &st) == 0) {
        // The rename puts a new file in place of the old one, so the old permission bits have to
        // be carried over.
        mode = st.st_mode & 07777;
    } else {
        // The umask can be read only by setting it, so it is set to 0 and put back at once. A mask
        // of 022 gives a new file 0644.
        mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    // The temporary file shares the target's directory because a rename cannot cross file systems.
    std::string temp = target + ".XXXXXX";
    int fd = ::mkstemp(temp.data());
    if (fd < 0) return false;
    // mkstemp creates the file for its owner alone, whatever mode is wanted.
    bool ok = ::fchmod(fd, mode) == 0;
    const char* p = contents.data();
    std::size_t left = contents.size();
    while (ok && left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = false;
            break;
        }
        // A write may take only part of the data; the loop goes on from where it stopped.
        p += n;
        left -= std::size_t(n);
    }
    // The data is flushed before the rename, so that the name does not come to stand for contents
    // not yet written out.
    ok = ok && ::fsync(fd) == 0;
    // close stands first in the expression so that the descriptor is released even after an
    // earlier failure.
    ok = (::close(fd) == 0) && ok;
    ok = ok && ::rename(temp.c_str(), target.c_str()) == 0;
    if (!ok) ::unlink(temp.c_str());
    return ok;
}

}  // namespace plat
