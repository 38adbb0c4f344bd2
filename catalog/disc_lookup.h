// Looking the inserted disc up in the current catalog, saving its titles, and the
// question about unsaved edits.
#pragma once

#include <cstdint>

// 1 when the titles were edited since the last save (or since the user declined).
extern std::int16_t catalogDirty;

// Looks the disc of discRecord's key up, sets the caption, and fills or empties the
// working copy and the title fields.
void showDisc();

// Saves the working copy into the current catalog. 0 saved or nothing to save, -1 failed.
int saveDisc();

// With AutoSave saves; else asks about unsaved edits. 0 go on, -1 the user cancelled.
int askSaveChanges();

// The File menu's Save (command 1000): saveDisc, and "Cannot write file: %s" when it fails.
void onSaveCommand();
