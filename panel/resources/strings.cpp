/*
 * Fills the program's string table by handing each text to the platform under the number it is
 * later loaded by. Numbers 1 to 30 come from an array in which a text's position is its number;
 * the higher ones are registered singly, so their groups may leave gaps. The code uses plain
 * numbers, not the constants of strings.h, so a change in one place has to be made in the other
 * too. Texts with placeholders are formats: the order and types of the placeholders are a contract
 * with the code that fills them in.
 */
#include "panel/resources/strings.h"

#include "panel/resources/resources.h"
#include "platform/resource.h"

void registerStringTable() {
    // Slot 0 is a filler that makes position equal number: "Artist" is the sixth entry and string
    // 5. A text inserted or removed in the middle would shift those after it to other numbers.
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
        "The catalog '%s' is damaged: repair it now (a copy of the damaged files is kept)?",
        "The catalog '%s' is repaired: %ld discs kept, %ld left out.\nThe damaged files are kept as '%s'.",
        "The catalog '%s' cannot be repaired: %s",
        "\nRecord %ld left out: %s",
        "The titles are not saved yet: type the artist first.",
    };
    // Starts at 1 to pass over the null filler. The bound follows the array: 31 entries give the
    // numbers 1 to 30.
    for (std::uint32_t n = 1; n < sizeof texts / sizeof texts[0]; ++n) plat::registerString(n, texts[n]);
    // The leading newline lets this text follow another one as a line of its own.
    plat::registerString(60, "\n%ld discs were found in the store file without its map.");
    plat::registerString(61, "\nThe record at offset %ld of the store file left out: %s");
    plat::registerString(62, "'%s' is not a whole catalog: %s not found. A catalog is three files of one name "
                             "(.st, .mp and .nx); nothing was opened or created.");
    plat::registerString(63, "%s not found beside it.");
    plat::registerString(40, "Asking %s for the titles...");
    plat::registerString(41, "No titles were found for this disc.");
    // Shown both when the drive does not give the disc's layout and when the lookup itself fails;
    // the placeholder takes the reason.
    plat::registerString(42, "The titles could not be looked up: %s");
    plat::registerString(44, "Copying the discs of %s: %ld of %ld");
    // The first number is the match's track count and the second the disc's, the order in which
    // useOtherTrackCount passes them.
    plat::registerString(43, "The titles found are for a disc of %d tracks; the disc in the drive has %d. Use them anyway?");
    plat::registerString(50, "No disc can be played: %s.");
    plat::registerString(70, "The catalog '%s' is damaged, so nothing was changed: open it again with File > Open, "
                             "which offers to repair it (a copy of the damaged files is kept).");
    plat::registerString(71, "The catalog '%s' is in use by another program, so nothing was changed: try again in "
                             "a moment, or once the other program has closed it.");
    plat::registerString(72, "The catalog '%s' has reached its size limit of 2 GiB of records, so nothing was "
                             "changed: delete discs you no longer need (Catalog > View) or start a new catalog.");
    plat::registerString(73, "The catalog '%s' could not be written, so the change was not made: check that the "
                             "disk has room and that the catalog's files may be written, then try again.");
    plat::registerString(74, "The catalog '%s' could not be read: check the disk and that the catalog's files may "
                             "be read, then try again.");
    plat::registerString(75, "The catalog '%s' could not be opened or created: check that its folder exists and "
                             "may be written, then open it again with File > Open.");
    plat::registerString(76, "There was not enough memory to work on the catalog '%s', so nothing was changed: "
                             "close other programs and try again.");
    plat::registerString(77, "The catalog '%s' could not do what was asked: try again, and if this comes back, "
                             "check it with 'sonavel-catalog verify'.");
    plat::registerString(78, "The catalog '%s' could not be closed properly: what was saved is kept, and should it "
                             "be found damaged when it is opened next, the player offers to repair it.");
    plat::registerString(79, "The titles are longer than a record of the catalog '%s' holds, so they were not "
                             "saved: shorten some of them and save again.");
}
