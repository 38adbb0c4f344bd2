/*
 * Turns a CDDB server's answers into a list of entries or one title match. Both parsers split the
 * text into lines and take the status code from the first. A match list or a database entry is
 * then read up to a lone ".", and one that stops before it is refused as incomplete. The lines are
 * views into the caller's text, while the results are copies. A failed query leaves `entries`
 * empty; a failed read leaves `match` as it was.
 */
#include "lookup/cddb.h"

#include <cstddef>
#include <map>

namespace lookup {
namespace {

// Accepts both LF and CRLF line ends. The views point into `text` and must not outlive it. A final
// line end adds no empty line: "a\r\nb\n" gives "a" and "b".
std::vector<std::string_view> splitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

// A line for a message: printable ASCII, at most 80 characters.
std::string shown(std::string_view line) {
    std::string out;
    for (char c : line.substr(0, 80)) out += (c >= 0x20 && c < 0x7F) ? c : '?';
    return out;
}

// The three-digit status code at the start of the first line, or -1.
int statusCode(std::string_view line) {
    if (line.size() < 3) return -1;
    int code = 0;
    for (std::size_t i = 0; i < 3; ++i) {
        if (line[i] < '0' || line[i] > '9') return -1;
        code = code * 10 + (line[i] - '0');
    }
    // Keeps a longer number from passing as a code: "2101" gives -1, while "210 Found", "210-" and
    // a bare "210" give 210.
    if (line.size() > 3 && line[3] != ' ' && line[3] != '-') return -1;
    return code;
}

// Cuts the first word off `rest`, together with one space after it; an empty result means no word
// was left. From "rock 3404f606 A / B" two calls leave "A / B".
std::string_view nextWord(std::string_view& rest) {
    while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
    const std::size_t end = rest.find(' ');
    std::string_view word = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    return word;
}

// "Artist / Title"; a text without the separator is both.
void splitDiscTitle(const std::string& text, std::string& artist, std::string& title) {
    // The first separator counts, so "A / B / C" gives the artist "A" and the title "B / C".
    const std::size_t slash = text.find(" / ");
    if (slash == std::string::npos) {
        artist = title = text;
        return;
    }
    artist = text.substr(0, slash);
    title = text.substr(slash + 3);
}

// "<category> <discid> <artist> / <title>"
bool parseEntry(std::string_view line, CddbEntry& entry) {
    std::string_view rest = line;
    entry.category = std::string(nextWord(rest));
    entry.discId = std::string(nextWord(rest));
    // Category and ID are required, since a later read names the entry by them; the artist and
    // title may be empty.
    if (entry.category.empty() || entry.discId.empty()) return false;
    splitDiscTitle(std::string(rest), entry.artist, entry.title);
    return true;
}

std::string unescape(std::string_view value) {
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        // A lone backslash at the very end has nothing to escape and is kept.
        if (value[i] != '\\' || i + 1 == value.size()) {
            out += value[i];
            continue;
        }
        // Consuming the escaped character here keeps it from starting another escape: two
        // backslashes and an "n" give one backslash and an "n", not a line break.
        const char next = value[++i];
        out += next == 'n' ? '\n' : next == 't' ? '\t' : next;
    }
    return out;
}

std::string refused(std::string_view line) { return "the CDDB server refused (" + shown(line) + ")"; }

}  // namespace

bool parseCddbQuery(std::string_view text, std::vector<CddbEntry>& entries, std::string& error) {
    const std::vector<std::string_view> lines = splitLines(text);
    const int code = lines.empty() ? -1 : statusCode(lines[0]);
    entries.clear();
    switch (code) {
    case 200: {
        CddbEntry entry;
        // The entry begins after the code and its space, at position 4. A line too short or
        // without both words leaves the switch for the general error at the end.
        if (lines[0].size() <= 4 || !parseEntry(lines[0].substr(4), entry)) break;
        entries.push_back(std::move(entry));
        return true;
    }
    case 202: return true;
    case 210:
    case 211:
        for (std::size_t i = 1; i < lines.size(); ++i) {
            if (lines[i] == ".") return true;
            CddbEntry entry;
            if (!parseEntry(lines[i], entry)) {
                entries.clear();
                error = "the CDDB server sent a match list that does not parse (" + shown(lines[i]) + ")";
                return false;
            }
            entries.push_back(std::move(entry));
        }
        // Entries already read are dropped, so that a truncated list is not taken for a complete
        // one.
        entries.clear();
        error = "the CDDB server's match list ends without its closing line";
        return false;
    default:
        if (code >= 400 && code <= 599) {
            error = refused(lines[0]);
            return false;
        }
        break;
    }
    error = "the CDDB server sent no query answer (" + shown(lines.empty() ? "" : lines[0]) + ")";
    return false;
}

bool parseCddbRead(std::string_view text, TitleMatch& match, std::string& error) {
    const std::vector<std::string_view> lines = splitLines(text);
    const int code = lines.empty() ? -1 : statusCode(lines[0]);
    if (code >= 400 && code <= 599) {
        error = refused(lines[0]);
        return false;
    }
    if (code != 210) {
        error = "the CDDB server sent no database entry (" + shown(lines.empty() ? "" : lines[0]) + ")";
        return false;
    }
    std::string discTitle, year;
    std::map<int, std::string> tracks;
    bool ended = false;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::string_view line = lines[i];
        if (line == ".") {
            ended = true;
            break;
        }
        if (line.empty() || line.front() == '#') continue;
        const std::size_t eq = line.find('=');
        if (eq == std::string_view::npos) {
            error = "the CDDB entry has a line that does not parse (" + shown(line) + ")";
            return false;
        }
        const std::string_view key = line.substr(0, eq);
        const std::string value = unescape(line.substr(eq + 1));
        // Repeated keys are appended in the order they arrive, which joins a value spread over
        // several lines; the same holds for the year and the track titles.
        if (key == "DTITLE") discTitle += value;
        else if (key == "DYEAR") year += value;
        else if (key.substr(0, 6) == "TTITLE" && key.size() > 6 && key.size() <= 8) {
            int n = 0;
            bool digits = true;
            for (char c : key.substr(6)) {
                if (c < '0' || c > '9') digits = false;
                else n = n * 10 + (c - '0');
            }
            // Numbering starts at 0, so 98 stands for track 99, the highest possible. "TTITLE99"
            // or "TTITLEx" refuses the whole entry, whereas "TTITLE100" is too long for this
            // branch and is ignored like any unknown key.
            if (!digits || n > 98) {
                error = "the CDDB entry names a track it cannot have (" + shown(key) + ")";
                return false;
            }
            tracks[n] += value;
        }
    }
    if (!ended) {
        error = "the CDDB entry ends without its closing line";
        return false;
    }
    TitleMatch out;
    out.source = "gnudb";
    // Split only after all lines are joined, because the separator may come in a later DTITLE
    // line.
    splitDiscTitle(discTitle, out.artist, out.title);
    out.year = year;
    // The map is sorted, so its last key is the highest track. Gaps become empty titles: TTITLE0
    // and TTITLE2 alone give three titles, the second one empty.
    const int count = tracks.empty() ? 0 : tracks.rbegin()->first + 1;
    out.trackTitles.assign(std::size_t(count), "");
    for (const auto& [n, title] : tracks) out.trackTitles[std::size_t(n)] = title;
    match = std::move(out);
    return true;
}

}  // namespace lookup
