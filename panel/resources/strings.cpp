#include "panel/resources/strings.h"

#include "panel/resources/resources.h"
#include "platform/resource.h"

void registerStringTable() {
    static const char* const texts[] = {
        nullptr,
        "Error!",
        "Warning!",
        "Cannot write file: %s",
        "Cannot read file: %s",
        "Artist",
        "Title",
        "The CD in the drive is no Audio-CD.",
        "Track",
        "Tracks",
        "Too many tracks selected. Reduce to %d?",
        "No CD-Rom, no access on CD or no MCI-Driver installed!",
        "Not enough memory!",
        "Unsupported database-version!",
        "Import catalog",
        "Catalog-Files",
        "All Files",
        "OK to add: '%s : %s'",
        "OK to overwrite: '%s : %s'",
        "%s contains %ld records.",
        "Open catalog",
        "Save catalog as",
        "Would you like to save the changes made in '%s'?",
        "OK to delete: '%s : %s'?",
        "Cannot delete record!",
        "No sound: %s. The CD plays on silently.",
        "The catalog '%s' is damaged:\n%s\n\nRepair it now? A copy of the damaged files is kept.",
        "The catalog '%s' is repaired: %ld discs kept, %ld left out.\nThe damaged files are kept as '%s'.",
        "The catalog '%s' cannot be repaired: %s",
        "\nRecord %ld left out: %s",
        "The titles are not saved yet: type the artist first.",
    };
    for (std::uint32_t n = 1; n < sizeof texts / sizeof texts[0]; ++n) plat::registerString(n, texts[n]);
    plat::registerString(60, "\n%ld of them were found in the store file without its map.");
    plat::registerString(61, "\nThe record at offset %ld of the store file left out: %s");
    plat::registerString(62, "'%s' is not a whole catalog: %s not found. A catalog is three files of one name "
                             "(.st, .mp and .nx); nothing was opened or created.");
    plat::registerString(63, "%s not found beside it.");
    plat::registerString(40, "Asking %s for the titles...");
    plat::registerString(41, "No titles were found for this disc.");
    plat::registerString(42, "The titles could not be looked up: %s");
    plat::registerString(43, "The titles found are for a disc of %d tracks; the disc in the drive has %d. Use them anyway?");
    plat::registerString(50, "No disc can be played: %s.");
}
