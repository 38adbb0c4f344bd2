/*
 * Writes a rip's cue sheet as text: the disc's lines first, then each track's block in order. The
 * layout turns on singleFile: with it, indexes count from the first track's start; without it,
 * from the start of the file that holds them. Both titles and tracks must point to objects, as
 * they are dereferenced at once.
 */
#include "rip/cue_sheet.h"

#include <cstdio>

namespace rip {
namespace {

std::string quoted(const std::string& text) {
    std::string out = "\"";
    // A quote or line break inside the text would end the field or the line early.
    for (char c : text) out.push_back(c == '"' ? '\'' : (c == '\n' || c == '\r') ? ' ' : c);
    return out + "\"";
}

std::string twoDigits(int n) {
    char text[8];
    std::snprintf(text, sizeof text, "%02d", n);
    return text;
}

}  // namespace

std::string cueTime(std::int64_t sectors) {
    if (sectors < 0) sectors = 0;
    char text[48];
    // 18970 sectors give 04:12:70; minutes are not wrapped into hours.
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", static_cast<long long>(sectors / (75 * 60)),
                  static_cast<long long>(sectors / 75 % 60), static_cast<long long>(sectors % 75));
    return text;
}

std::string cueSheetText(const CueInput& in) {
    const DiscTitles& titles = *in.titles;
    const std::vector<TrackRip>& tracks = *in.tracks;
    std::string cue;
    if (!in.freedbId.empty()) cue += "REM DISCID " + in.freedbId + "\n";
    if (!titles.date.empty()) cue += "REM DATE " + titles.date + "\n";
    if (!in.mcn.empty()) cue += "CATALOG " + in.mcn + "\n";
    if (!titles.artist.empty()) cue += "PERFORMER " + quoted(titles.artist) + "\n";
    if (!titles.album.empty()) cue += "TITLE " + quoted(titles.album) + "\n";
    const bool single = !in.singleFile.empty();
    if (single) cue += "FILE " + quoted(in.singleFile) + " WAVE\n";
    const std::int32_t discStart = tracks.empty() ? 0 : tracks.front().start;
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        const TrackRip& t = tracks[i];
        const bool hasPregap = t.pregap < t.start;
        std::string head = "  TRACK " + twoDigits(t.number) + " AUDIO\n";
        // The title goes by position among the audio tracks, the fallback name by the disc's track
        // number.
        head += "    TITLE " + quoted(titles.trackTitle(i, t.number)) + "\n";
        if (!titles.artist.empty()) head += "    PERFORMER " + quoted(titles.artist) + "\n";
        if (!t.isrc.empty()) head += "    ISRC " + t.isrc + "\n";
        // Kept apart from the head because a later track with a pregap opens under the previous
        // track's FILE line and gets its own only after INDEX 00. If the previous track starts at
        // sector 32 and the pregap at 19002, INDEX 00 is 04:12:70.
        const std::string file = "FILE " + quoted(t.file) + " WAVE\n";
        if (i == 0) {
            // The first track's pregap lies before anything ripped.
            cue += (single ? "" : file) + head;
            if (hasPregap) cue += "    PREGAP " + cueTime(t.start - t.pregap) + "\n";
        } else if (single) {
            cue += head;
            if (hasPregap) cue += "    INDEX 00 " + cueTime(t.pregap - discStart) + "\n";
        } else if (hasPregap) {
            // One file per track: the pregap is the end of the file before.
            cue += head + "    INDEX 00 " + cueTime(t.pregap - tracks[i - 1].start) + "\n" + file;
        } else {
            cue += file + head;
        }
        cue += "    INDEX 01 " + cueTime(single ? t.start - discStart : 0) + "\n";
    }
    return cue;
}

}  // namespace rip
