// Titles looked up online: the Catalog menu's "Look up titles..." for any disc, and,
// when the user allowed it in the Options dialog, a lookup of every disc the catalog
// does not know. A dialog shows which service is being asked and can be cancelled;
// several matches go to the chooser; the titles found fill the fields as edits, so
// nothing reaches the catalog until the user saves (or AutoSave does).
#pragma once

#include <string>

// Command 130: looks the disc in the drive up.
void lookUpTitlesCommand();

// After a new disc was shown: when the lookup setting is on and nothing is known of
// the disc (its fields are empty), queues a lookup that runs once the tick is over.
void requestAutomaticLookup();

// Command 131, queued by requestAutomaticLookup.
void automaticLookupCommand();

// The MusicBrainz release the title fields' titles were taken from, while the fields
// still show them for the same disc (nothing typed over the artist or title since).
struct LookedUpRelease {
    std::string releaseId;
    std::string artist;  // the release's artist (UTF-8)
    std::string date;    // "1991-05-13"; "" when unknown
    int discNumber = 0;
    int discTotal = 0;
};
// False when the fields' titles came from anywhere else.
bool lookedUpRelease(LookedUpRelease& release);
