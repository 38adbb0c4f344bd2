// Looking the inserted disc up in the current catalog, saving its titles, and the
// question about unsaved edits. The catalog's files are open only within one
// operation, for exclusive access.
#pragma once

#include <cstdint>
#include <string>

struct IsamFd;

// 1 when the titles were edited since the last save (or since the user declined).
extern std::int16_t catalogDirty;
// The open catalog, within one operation.
extern IsamFd* catalogHandle;
extern std::int16_t catalogOpen;

// Exclusive access with plain reading and writing.
constexpr std::uint16_t catalogOpenMode = 0x4001;

// Creates the catalog of catalogBase. 0 created, -1 failed (reported).
int createCatalog();
// Opens it (creating it when its ".st" is missing). 0 open, -1 failed (reported).
int openCatalog();
void closeCatalog();
// 0 found (the record is in discRecord), 1 not in the catalog, -1 failed (reported).
int findDisc();

// Looks the disc of discRecord's key up, sets the caption, and fills or empties the
// working copy and the title fields.
void showDisc();

// Sets the artist, title and ten track fields (the page in view) from the working copy,
// which is written first, so the fields' notifications find no difference.
void showTitleFields();

// Saves the working copy into the current catalog. 0 saved or nothing to save, -1 failed.
int saveDisc();

// With AutoSave saves; else asks about unsaved edits. 0 go on, -1 the user cancelled.
int askSaveChanges();

// The File menu's Save (command 1000): saveDisc, and "Cannot write file: %s" when it fails.
void onSaveCommand();

// True while a catalog operation holds catalog files open, possibly across one of its
// message boxes or dialogs (the files are opened exclusively, so a nested lookup would
// be refused).
bool catalogInUse();
// Import holds two sets of its own open while it asks its questions.
void setImportRunning(bool running);

// The store's message: its formatted error text, "Error!", information icon.
void showStoreError();
// A string-table format with one text argument, of any length.
std::string formatText(std::uint32_t stringNumber, const std::string& argument);
// The part of a path after its last "/".
std::string fileNamePart(const std::string& path);
