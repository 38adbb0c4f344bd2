/*
 * Turns the line-based tray and disc texts into structures and back. parseLines does the parsing
 * for both entry points: parseTray allows door and empty lines, while loadDiscDescription reads a
 * file first and forbids them. Results are built in locals and handed over only after the last
 * line has passed, so a failed parse leaves the caller's structure as it was. formatTray writes
 * the same grammar, and toc() lays the parsed tracks end to end on the disc timeline.
 */
#include "platform/mci/disc_description.h"

#include "platform/paths.h"

#include <cstdio>
#include <fstream>

namespace plat {
namespace {

constexpr std::size_t maxTextLength = 200;
constexpr std::size_t maxFileSize = 64 * 1024;

// Counting a carriage return as blank lets text with CR LF line ends parse like plain text.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string_view trim(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return out;
}

// Plain decimal digits, at most `limit`.
bool parseDigits(std::string_view s, std::int64_t limit, std::int64_t& value) {
    if (s.empty()) return false;
    value = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
        // Checked after each digit, so a long run of digits is refused long before the 64-bit
        // value could overflow.
        if (value > limit) return false;
    }
    return true;
}

// "m:ss", "m:ss.f…" (up to three fraction digits) or plain milliseconds.
bool parseLength(std::string_view s, std::int32_t& ms) {
    std::int64_t value = 0;
    std::size_t colon = s.find(':');
    if (colon == std::string_view::npos) {
        if (!parseDigits(s, maxDiscEndMs, value)) return false;
        ms = std::int32_t(value);
        return true;
    }
    std::int64_t minutes = 0, seconds = 0, fraction = 0;
    std::string_view secondsText = s.substr(colon + 1), fractionText;
    std::size_t dot = secondsText.find('.');
    if (dot != std::string_view::npos) {
        fractionText = secondsText.substr(dot + 1);
        secondsText = secondsText.substr(0, dot);
        if (fractionText.empty() || fractionText.size() > 3 || !parseDigits(fractionText, 999, fraction)) return false;
        // Scales a short fraction to milliseconds: ".5" parses as 5 and becomes 500, ".05" also
        // parses as 5 but becomes 50.
        for (std::size_t i = fractionText.size(); i < 3; ++i) fraction *= 10;
    }
    // Minutes may pass 59 because there is no hours field. 1440:00 is exactly the 86400000 ms
    // limit, while 1440:01 gets through here and fails the total check below.
    if (!parseDigits(s.substr(0, colon), 24 * 60, minutes)) return false;
    if (secondsText.empty() || secondsText.size() > 2 || !parseDigits(secondsText, 59, seconds)) return false;
    value = (minutes * 60 + seconds) * 1000 + fraction;
    if (value > maxDiscEndMs) return false;
    ms = std::int32_t(value);
    return true;
}

std::string formatLength(std::int32_t ms) {
    char text[32];
    // 273500 ms gives 4:33.500. The fraction keeps its leading zeros, since parseLength would read
    // 4:33.5 as 500 ms, not 5.
    int minutes = ms / 60000, seconds = (ms / 1000) % 60, fraction = ms % 1000;
    if (fraction)
        std::snprintf(text, sizeof text, "%d:%02d.%03d", minutes, seconds, fraction);
    else
        std::snprintf(text, sizeof text, "%d:%02d", minutes, seconds);
    return text;
}

// Control characters would break the line format; keep the text printable.
bool cleanText(std::string_view s, std::string& out) {
    if (s.size() > maxTextLength) return false;
    out.clear();
    // The cast matters where char is signed: bytes from 0x80 up would count as below 0x20, and
    // UTF-8 letters would turn into blanks.
    for (char c : s) out += (static_cast<unsigned char>(c) < 0x20) ? ' ' : c;
    return true;
}

}  // namespace

DriveToc DiscDescription::toc() const {
    DriveToc toc;
    // A lead-in of 2000 with tracks of 4:33 and 45:00 gives starts 2000 and 275000 and an end of
    // 2975000. Without tracks the end equals the lead-in.
    std::int32_t start = leadInMs;
    for (const DiscTrack& t : tracks) {
        toc.tracks.push_back({start, t.lengthMs, t.audio});
        start += t.lengthMs;
    }
    toc.endMs = start;
    return toc;
}

namespace {

// `trayLines`: whether "door" and "empty" lines are allowed.
bool parseLines(std::string_view text, TrayContents& tray, std::string& error, bool trayLines) {
    TrayContents result;
    DiscDescription disc;
    bool empty = false, anyDiscLine = false;
    std::int64_t endMs = disc.leadInMs;
    int lineNumber = 0;
    auto fail = [&](const std::string& why) {
        error = "line " + std::to_string(lineNumber) + ": " + why;
        return false;
    };
    while (!text.empty()) {
        ++lineNumber;
        std::size_t nl = text.find('\n');
        std::string_view line = trim(text.substr(0, nl));
        // The last line needs no newline: find returns npos, the whole remainder is taken and the
        // loop ends.
        text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
        if (line.empty() || line.front() == '#') continue;

        std::size_t gap = 0;
        while (gap < line.size() && !isBlank(line[gap])) ++gap;
        const std::string keyword = lower(line.substr(0, gap));
        const std::string_view rest = trim(line.substr(gap));

        if (!trayLines && (keyword == "door" || keyword == "empty"))
            return fail("a disc description holds no \"" + keyword + "\" line");
        if (keyword == "door") {
            const std::string where = lower(rest);
            if (where != "open" && where != "closed") return fail("door is \"open\" or \"closed\"");
            result.doorOpen = where == "open";
            continue;
        }
        if (keyword == "empty") {
            if (!rest.empty()) return fail("\"empty\" takes nothing after it");
            empty = true;
            continue;
        }
        // Only door and empty lines skip this. The clash with "empty" is judged after the loop, so
        // it is found whichever came first.
        anyDiscLine = true;
        if (keyword == "artist" || keyword == "title") {
            std::string& field = keyword == "artist" ? disc.artist : disc.title;
            if (!cleanText(rest, field)) return fail("text longer than 200 characters");
        } else if (keyword == "lead-in") {
            std::int64_t ms = 0;
            // The running end restarts from the new lead-in below, which would lose the lengths of
            // tracks already added.
            if (!disc.tracks.empty()) return fail("lead-in must come before the tracks");
            if (!parseDigits(rest, 10 * 60 * 1000, ms)) return fail("lead-in is 0 … 600000 ms");
            disc.leadInMs = std::int32_t(ms);
            endMs = ms;
        } else if (keyword == "elsewhere") {
            if (!rest.empty()) return fail("\"elsewhere\" takes nothing after it");
            disc.playingElsewhere = true;
        } else if (keyword == "track") {
            std::size_t space = 0;
            while (space < rest.size() && !isBlank(rest[space])) ++space;
            DiscTrack track;
            // Zero parses as a length, so the minimum needs its own test; a bare "track" fails in
            // parseLength on the empty text.
            if (!parseLength(rest.substr(0, space), track.lengthMs) || track.lengthMs < 1)
                return fail("a track length is m:ss, m:ss.fff or milliseconds, at least 1 ms");
            const std::string kind = lower(trim(rest.substr(space)));
            if (kind == "data")
                track.audio = false;
            else if (!kind.empty() && kind != "audio")
                return fail("a track is \"audio\" or \"data\"");
            if (std::int32_t(disc.tracks.size()) == maxDiscTracks) return fail("more than 99 tracks");
            endMs += track.lengthMs;
            // endMs includes the lead-in, so a lone 1440:00 track after the default 2000 ms ends
            // at 86402000 and is refused. The cap also keeps the 32-bit sums in toc() from
            // overflowing.
            if (endMs > maxDiscEndMs) return fail("the disc is longer than 24 hours");
            disc.tracks.push_back(track);
        } else {
            return fail("unknown keyword \"" + keyword + "\"");
        }
    }
    if (empty && anyDiscLine) {
        lineNumber = 0;
        return fail("an empty tray holds no disc lines");
    }
    if (!empty) result.disc = disc;
    tray = std::move(result);
    return true;
}

}  // namespace

bool parseTray(std::string_view text, TrayContents& tray, std::string& error) {
    return parseLines(text, tray, error, true);
}

bool loadDiscDescription(const std::string& path, DiscDescription& disc, std::string& error) {
    std::string text, why;
    if (!readRegularFile(path, maxFileSize, text, why)) {
        error = path + ": cannot be read: " + why;
        return false;
    }
    if (text.size() > maxFileSize) {
        error = path + ": larger than 64 KiB";
        return false;
    }
    TrayContents tray;
    if (!parseLines(text, tray, why, false)) {
        error = path + ": " + why;
        return false;
    }
    // With "empty" lines refused, a successful parse always fills disc, so the dereference needs
    // no check.
    disc = *tray.disc;
    return true;
}

std::string formatTray(const TrayContents& tray) {
    std::string text = "# virtual drive tray\n";
    text += tray.doorOpen ? "door open\n" : "door closed\n";
    if (!tray.disc) return text + "empty\n";
    const DiscDescription& d = *tray.disc;
    if (!d.artist.empty()) text += "artist " + d.artist + "\n";
    if (!d.title.empty()) text += "title " + d.title + "\n";
    // Must precede the track lines, or parseLines would reject the text.
    text += "lead-in " + std::to_string(d.leadInMs) + "\n";
    if (d.playingElsewhere) text += "elsewhere\n";
    // Audio is the parser's default kind, so only data is spelled out.
    for (const DiscTrack& t : d.tracks) text += "track " + formatLength(t.lengthMs) + (t.audio ? "\n" : " data\n");
    return text;
}

std::optional<std::string> readTrayFile(const std::string& path) {
    std::string text, ignored;
    if (!readRegularFile(path, maxTrayFileSize, text, ignored)) return std::nullopt;
    return text;
}

}  // namespace plat
