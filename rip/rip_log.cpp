/*
 * Turns the facts of a rip into the text of its log, and holds the small formatters for verdicts,
 * offsets and times. ripLogText() builds one string from top to bottom: the settings and disc from
 * LogFacts, a block for each finished track, then the totals and how the rip ended. The labelled
 * values go through line(), which keeps each on one row. No state is kept and no file is touched
 * here; the caller must set the titles, answer and result pointers, which are read without a null
 * test.
 */
#include "rip/rip_log.h"

#include <cstdio>


namespace rip {
namespace {

// Nine bytes hold the eight digits and the terminator. Leading zeros are kept, so 0x1A2B gives
// 00001A2B.
std::string hex(std::uint32_t value) {
    char text[9];
    std::snprintf(text, sizeof text, "%08X", value);
    return text;
}

// A value on one line: a title's control characters (a line break that would start a
// line of its own in the log) become spaces.
std::string oneLine(const std::string& value) {
    std::string out = value;
    // Without the unsigned cast, the bytes of a UTF-8 letter would be negative where char is
    // signed, count as below 0x20 and turn into spaces.
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
    return out;
}

// The width counts the label with its colon: "Disc:" is 5 characters and gets 11 spaces. A label
// that already fills the width gets no padding at all.
std::string line(const char* label, const std::string& raw, int width = 16) {
    const std::string value = oneLine(raw);
    std::string out = label;
    out.push_back(':');
    while (int(out.size()) < width) out.push_back(' ');
    return out + value + "\n";
}

// Full scale is 32768, the magnitude of the lowest 16-bit sample, so that peak gives 100.0 % and
// 32145 gives 98.1 %.
std::string peakText(int peak) {
    char text[16];
    std::snprintf(text, sizeof text, "%.1f %%", peak * 100.0 / 32768.0);
    return text;
}

// "4:05.320" of `frames` stereo frames.
std::string duration(std::uint64_t frames) {
    // Multiplying before the division keeps the milliseconds; the rest is cut off, not rounded.
    // 88200 frames give 2000 ms, "0:02.000".
    const std::uint64_t ms = frames * 1000 / 44100;
    char text[32];
    std::snprintf(text, sizeof text, "%llu:%02llu.%03llu", static_cast<unsigned long long>(ms / 60000),
                  static_cast<unsigned long long>(ms / 1000 % 60), static_cast<unsigned long long>(ms % 1000));
    return text;
}

std::string answerText(const AccurateRipAnswer& a) {
    switch (a.status) {
    case AccurateRipAnswer::Status::notAsked: return "not asked (" + a.detail + ")";
    case AccurateRipAnswer::Status::notInDatabase: return a.url + ": not in the database";
    case AccurateRipAnswer::Status::failed: return a.url + ": the lookup failed (" + a.detail + ")";
    case AccurateRipAnswer::Status::found:
        return a.url + ": " + std::to_string(a.records.size()) +
               (a.records.size() == 1 ? " pressing" : " pressings") + (a.cached ? " (from the cache)" : "");
    }
    return "";
}

}  // namespace

std::string minutesAndSeconds(double seconds) {
    // Rounds before splitting, so 59.5 becomes 60 and prints "1:00", never "0:60". Zero and
    // negative times give "0:00".
    const long s = seconds > 0 ? long(seconds + 0.5) : 0;
    char text[32];
    std::snprintf(text, sizeof text, "%ld:%02ld", s / 60, s % 60);
    return text;
}

// std::to_string already writes the minus sign, so only a positive offset needs its sign added.
// parseReadOffset() accepts the result.
std::string signedOffset(int offset) { return offset > 0 ? "+" + std::to_string(offset) : std::to_string(offset); }

// The answer's status speaks for the whole disc; only when records were found does the track's own
// match decide.
std::string accurateRipVerdict(const AccurateRipAnswer& answer, const TrackRip& t) {
    switch (answer.status) {
    case AccurateRipAnswer::Status::notAsked: return "not asked";
    case AccurateRipAnswer::Status::failed: return "unknown (the lookup failed)";
    case AccurateRipAnswer::Status::notInDatabase: return "not in the database";
    case AccurateRipAnswer::Status::found: break;
    }
    // Records can exist for the disc and still hold nothing to compare for this track; that is
    // reported like a missing disc, not as a mismatch.
    if (t.match.total == 0) return "not in the database";
    if (t.match.confidence == 0)
        return "not matched (" + std::to_string(t.match.total) + " rips in the database differ)";
    const std::string which = t.match.v1 && t.match.v2 ? "v1 and v2" : t.match.v2 ? "v2" : "v1";
    return "accurately ripped (" + which + ", confidence " + std::to_string(t.match.confidence) + " of " +
           std::to_string(t.match.total) + ")";
}

std::string ripLogText(const LogFacts& f) {
    const DiscTitles& titles = *f.titles;
    const RipResult& result = *f.result;
    char when[64] = "";
    std::tm utc{};
    gmtime_r(&f.started, &utc);
    std::strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S UTC", &utc);
    std::string log = f.program + " rip log, " + when + "\n\n";
    log += line("Disc", f.source);
    std::string named = (titles.artist.empty() ? "(no artist)" : titles.artist) + " / " +
                        (titles.album.empty() ? "(no title)" : titles.album);
    if (!titles.source.empty()) named += " (" + titles.source + ")";
    log += line("Titles", named);
    log += line("Read mode", readModeName(f.mode));
    log += line("Read offset", signedOffset(f.offset) + " samples (overread filled with zeros)");
    log += line("Test & copy", f.testAndCopy ? "yes" : "no");
    log += line("Format", "FLAC, level " + std::to_string(f.compressionLevel) +
                              (f.singleFile ? ", one file with a cue sheet" : ", one file per track"));
    char arId[64];
    std::snprintf(arId, sizeof arId, "%03d-%08x-%08x-%08x", f.ids.tracks, f.ids.id1, f.ids.id2, f.ids.cddb);
    log += line("Disc IDs", "MusicBrainz " + f.musicBrainzDiscId + ", freedb " + f.freedbId + ", AccurateRip " + arId);
    log += line("AccurateRip", answerText(*f.answer));
    log += line("Cover art", f.cover);

    // Each finished track lands in exactly one of accurate, unmatched and unknown, so the three
    // add up to ripped.
    int ripped = 0, accurate = 0, unknown = 0, unmatched = 0;
    for (std::size_t i = 0; i < result.tracks.size(); ++i) {
        const TrackRip& t = result.tracks[i];
        if (!t.done) continue;
        ++ripped;
        char head[32];
        std::snprintf(head, sizeof head, "\nTrack %2d\n", t.number);
        log += head;
        const auto item = [&](const char* label, const std::string& value) { log += "  " + line(label, value); };
        item("File", t.file);
        item("Pregap", duration(std::uint64_t(t.start - t.pregap) * framesPerSector));
        item("Length", duration(t.frames));
        item("Peak level", peakText(t.peak));
        if (t.tested) item("Test CRC32", hex(t.testCrc));
        item("Copy CRC32", hex(t.copyCrc) + (t.crcMismatch ? " (no two reads agreed: the track may be damaged)" : ""));
        item("AccurateRip v1", hex(t.v1));
        item("AccurateRip v2", hex(t.v2));
        const std::string verdict = accurateRipVerdict(*f.answer, t);
        item("AccurateRip", verdict);
        // The test relies on the wording of accurateRipVerdict(): changing its "not matched"
        // prefix would move those tracks into the not verified count. Not asked, a failed lookup
        // and not in the database all count as unknown.
        if (t.match.confidence > 0) ++accurate;
        else if (verdict.rfind("not matched", 0) == 0) ++unmatched;
        else ++unknown;
        item("Re-reads", t.rereads == 0 ? "none" : std::to_string(t.rereads) + " (the test and copy CRC32s differed)");
    }
    // The second number counts the tracks the rip set out to read, so a cancelled rip can say "2
    // of 5".
    log += "\n" + std::to_string(ripped) + " of " + std::to_string(result.tracks.size()) + " tracks ripped, " +
           std::to_string(accurate) + " accurately ripped, " + std::to_string(unknown) + " not verified, " +
           std::to_string(unmatched) + " not matched\n";
    if (result.outcome == RipResult::Outcome::cancelled) log += "The rip was cancelled.\n";
    if (result.outcome == RipResult::Outcome::failed) log += "The rip failed: " + result.error + "\n";
    return log;
}

}  // namespace rip
