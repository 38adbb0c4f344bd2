/*
 * Turns titles from a CD-Text query or another source into edits of the working copy. readCdText
 * gathers them through MciSend, and fillTitlesFromOutside writes them into the entries, refreshes
 * the fields and marks the catalog edited if a text differs.
 */
#include "catalog/outside_titles.h"

#include <cstdio>
#include <cstring>

#include "catalog/disc_lookup.h"
#include "catalog/working_copy.h"
#include "platform/text/codepage.h"
#include "player/mci_channel.h"

namespace {

// Writes `utf8` into a working-copy entry in stored form; true when the entry changed.
bool putEntry(char* entry, const std::string& utf8) {
    // The comparison follows the cut, so a long title whose first 50 bytes are already held does
    // not count as a change. The remaining byte is for the NUL.
    const std::string stored = codepage::fitUtf8(utf8, titleSize - 1);
    if (stored == entry) return false;
    std::memcpy(entry, stored.c_str(), stored.size() + 1);
    return true;
}

// One "info cdrom text ..." answer; "" when the drive has none or fails.
std::string cdTextItem(const char* command) {
    char answer[256] = {};
    if (MciSend(command, answer, sizeof answer) != 0) return "";
    return answer;
}

}  // namespace

bool OutsideTitles::empty() const {
    if (!artist.empty() || !title.empty()) return false;
    for (const std::string& track : tracks)
        if (!track.empty()) return false;
    return true;
}

void fillTitlesFromOutside(const OutsideTitles& titles) {
    if (discToc.trackCount <= 0) return;
    bool changed = putEntry(artistText, titles.artist);
    // putEntry stands left of the || so that it still runs once changed is true; swapped, later
    // titles would be skipped.
    changed = putEntry(titleText, titles.title) || changed;
    for (int t = 1; t <= discToc.trackCount && t <= maxTracks; ++t) {
        static const std::string none;
        // tracks counts from 0 and trackTitles from 1. With three titles for a five-track disc,
        // entries 4 and 5 are emptied.
        const std::string& given = std::size_t(t) <= titles.tracks.size() ? titles.tracks[std::size_t(t) - 1] : none;
        changed = putEntry(trackTitles[t], given) || changed;
    }
    showTitleFields();
    if (changed) catalogDirty = 1;
}

OutsideTitles readCdText() {
    OutsideTitles text;
    if (discToc.trackCount <= 0) return text;
    text.artist = cdTextItem("info cdrom text artist");
    text.title = cdTextItem("info cdrom text title");
    for (int t = 1; t <= discToc.trackCount; ++t) {
        char command[48];
        std::snprintf(command, sizeof command, "info cdrom text title track %d", t);
        // Failed answers are added as empty strings too, which keeps each title at index t - 1.
        text.tracks.push_back(cdTextItem(command));
    }
    return text;
}
