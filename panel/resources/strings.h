// The string table: texts loaded by number.
#pragma once

#include <cstdint>

namespace str {
constexpr std::uint32_t error = 1;                // "Error!"
constexpr std::uint32_t warning = 2;              // "Warning!"
constexpr std::uint32_t cannotWrite = 3;          // "Cannot write file: %s"
constexpr std::uint32_t cannotRead = 4;           // "Cannot read file: %s"
constexpr std::uint32_t artist = 5;               // "Artist"
constexpr std::uint32_t title = 6;                // "Title"
constexpr std::uint32_t noAudioCd = 7;            // "The CD in the drive is no Audio-CD."
constexpr std::uint32_t track = 8;                // "Track"
constexpr std::uint32_t tracks = 9;               // "Tracks"
constexpr std::uint32_t tooManyTracks = 10;       // "Too many tracks selected. Reduce to %d?"
constexpr std::uint32_t noCdRom = 11;             // "No CD-Rom, no access on CD or no MCI-Driver installed!"
constexpr std::uint32_t notEnoughMemory = 12;     // "Not enough memory!"
constexpr std::uint32_t unsupportedVersion = 13;  // "Unsupported database-version!"
constexpr std::uint32_t importCatalog = 14;       // "Import catalog"
constexpr std::uint32_t catalogFiles = 15;        // "Catalog-Files"
constexpr std::uint32_t allFiles = 16;            // "All Files"
constexpr std::uint32_t okToAdd = 17;             // "OK to add: '%s : %s'"
constexpr std::uint32_t okToOverwrite = 18;       // "OK to overwrite: '%s : %s'"
constexpr std::uint32_t containsRecords = 19;     // "%s contains %ld records."
constexpr std::uint32_t openCatalog = 20;         // "Open catalog"
constexpr std::uint32_t saveCatalogAs = 21;       // "Save catalog as"
constexpr std::uint32_t saveChanges = 22;         // "Would you like to save the changes made in '%s'?"
constexpr std::uint32_t okToDelete = 23;          // "OK to delete: '%s : %s'?"
constexpr std::uint32_t cannotDelete = 24;        // "Cannot delete record!"
constexpr std::uint32_t noSound = 25;             // "No sound: %s. The CD plays on silently."
constexpr std::uint32_t catalogDamaged = 26;      // "The catalog '%s' is damaged: repair it now (...)?"
constexpr std::uint32_t catalogRepaired = 27;     // "The catalog '%s' is repaired: %ld discs kept, ..."
constexpr std::uint32_t catalogNotRepaired = 28;  // "The catalog '%s' cannot be repaired: %s"
constexpr std::uint32_t recordLeftOut = 29;       // "\nRecord %ld left out: %s"
constexpr std::uint32_t artistMissing = 30;       // "The titles are not saved yet: type the artist first."
// A damaged catalog's repair and the catalog's files.
constexpr std::uint32_t discsSalvaged = 60;       // "\n%ld discs were found in the store file without its map."
constexpr std::uint32_t slotLeftOut = 61;         // "\nThe record at offset %ld of the store file left out: %s"
constexpr std::uint32_t notWholeCatalog = 62;     // "'%s' is not a whole catalog: %s not found. ..."
constexpr std::uint32_t filesMissing = 63;        // "%s not found beside it."
// Titles looked up online.
constexpr std::uint32_t askingService = 40;       // "Asking %s for the titles..."
constexpr std::uint32_t noTitlesFound = 41;       // "No titles were found for this disc."
constexpr std::uint32_t lookupFailed = 42;        // "The titles could not be looked up: %s"
constexpr std::uint32_t importProgress = 44;     // "Copying the discs of %s: %ld of %ld"
constexpr std::uint32_t otherTrackCount = 43;     // "The titles found are for a disc of %d tracks; ..."
// The drive named cannot be used.
constexpr std::uint32_t driveUnusable = 50;       // "No disc can be played: %s."
// What a failure of the store did to the catalog '%s' and what to do, before the
// store's own text (catalog/store_message.h).
constexpr std::uint32_t catalogDamagedOpenAgain = 70;  // "The catalog '%s' is damaged, so ... File > Open ..."
constexpr std::uint32_t catalogInUse = 71;             // "The catalog '%s' is in use by another program, ..."
constexpr std::uint32_t catalogFull = 72;              // "The catalog '%s' has reached its size limit ..."
constexpr std::uint32_t catalogNotWritten = 73;        // "The catalog '%s' could not be written, ..."
constexpr std::uint32_t catalogNotRead = 74;           // "The catalog '%s' could not be read: ..."
constexpr std::uint32_t catalogNotOpened = 75;         // "The catalog '%s' could not be opened or created: ..."
constexpr std::uint32_t catalogNoMemory = 76;          // "There was not enough memory to work on the catalog '%s': ..."
constexpr std::uint32_t catalogFailed = 77;            // "The catalog '%s' could not do what was asked: ..."
constexpr std::uint32_t catalogNotClosed = 78;         // "The catalog '%s' could not be closed properly: ..."
constexpr std::uint32_t titlesTooLong = 79;            // "The titles are longer than a record of the catalog '%s' ..."
}  // namespace str
