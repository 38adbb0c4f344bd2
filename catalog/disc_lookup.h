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

// Saves the working copy into the current catalog. Titles are filed under their artist:
// with `artistRequired` and no artist typed, nothing is written and the user is told
// what is missing (1); without it they are saved under an empty artist, for a disc
// that is leaving. 0 saved or no disc to save for, 1 not saved (told), -1 failed.
int saveDisc(bool artistRequired);

// Whether the user can still keep the disc's edits by cancelling.
enum class Leaving { disc, program };
// With AutoSave saves; else asks about unsaved edits ("Yes" saves, under an empty
// artist if none was typed). The disc's removal cannot be undone, so its question
// offers Yes and No alone; the program's close also offers Cancel.
// 0 go on, -1 the user cancelled the close.
int askSaveChanges(Leaving leaving);

// The File menu's Save (command 1000): saveDisc with the artist required, and "Cannot
// write file: %s" when it fails.
void onSaveCommand();

// True while a catalog operation holds catalog files open, possibly across one of its
// message boxes or dialogs (the files are opened exclusively, so a nested lookup would
// be refused).
bool catalogInUse();
// Import holds two sets of its own open while it asks its questions.
void setImportRunning(bool running);

// The store's message on the current catalog, or on the catalog `base` (such as an
// import's source), as catalog/store_message.h words it: "Error!", information icon.
void showStoreError();
void showStoreError(const std::string& base);
// The part of a path after its last "/".
std::string fileNamePart(const std::string& path);
