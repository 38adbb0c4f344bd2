/*
 * Builds the layout of each dialog as a plat::DialogTemplate and registers it under a name. Each
 * template function takes a frame with the shared font from dialog() and fills its table through
 * control(). The order of a table matters as much as its positions: in the Windows dialog scheme
 * it sets the tab order and, through cs::group, which radio buttons exclude one another. Ids count
 * per dialog, so the same number can mean different things in different tables.
 */
#include "panel/resources/resources.h"
#include "platform/dialog.h"

// The dialog templates: positions and sizes in dialog units.
namespace {

using plat::ControlKind;
namespace cs = plat::ctlStyle;

// The values go into ControlTemplate by position, so their order must follow its fields. In text,
// & marks the next letter as the mnemonic and && draws one ampersand; for an icon, text is the
// name of the registered image.
plat::ControlTemplate control(ControlKind kind, std::int32_t id, const char* text, std::int16_t x, std::int16_t y,
                              std::int16_t cx, std::int16_t cy, std::uint32_t style = 0) {
    return plat::ControlTemplate{kind, id, text, x, y, cx, cy, style};
}

constexpr std::int32_t none = plat::noControlId;

// In the Windows scheme dialog units follow the dialog's font, so another face or size here would
// rescale every dialog below.
plat::DialogTemplate dialog(const char* caption, std::int16_t x, std::int16_t y, std::int16_t cx, std::int16_t cy) {
    plat::DialogTemplate t;
    t.caption = caption;
    t.fontFace = "MS Sans Serif";
    t.pointSize = 8;
    t.x = x;
    t.y = y;
    t.cx = cx;
    t.cy = cy;
    return t;
}

// Each mnemonic letter is used once in this dialog; B, G, J, Q, X, Y and Z are still free. The
// scroll bars sit flush against their fields, so a pair has to be moved or widened together: the
// interval field at 130 is 23 wide and its bar starts at 153, the volume field at 56 is 20 wide
// and its bar starts at 76. The byte \xd7 in the scale captions is the multiplication sign in
// Latin-1, not UTF-8.
plat::DialogTemplate optionsTemplate() {
    plat::DialogTemplate t = dialog("Options", 50, 50, 208, 230);
    // A radio group runs from one cs::group to the next. The interval label's cs::group therefore
    // closes the "On exit" choice (1009 to 1012); without it 1037 to 1039, which have none of
    // their own, would join that group, and a pick in one frame would clear the other. The output
    // (1053 to 1055) and the scale (1057 to 1060) each begin with their own. The volume label must
    // stay just before field 1050, since its mnemonic moves the focus to the control that follows.
    t.controls = {
        control(ControlKind::edit, 1016, "", 130, 10, 23, 13, cs::autoHScroll | cs::border | cs::tabStop),
        control(ControlKind::autoRadioButton, 1009, "Continue &play", 19, 48, 55, 9, cs::group),
        control(ControlKind::autoRadioButton, 1010, "&Confirm", 19, 63, 36, 10),
        control(ControlKind::autoRadioButton, 1011, "&Stop CD", 85, 48, 38, 10),
        control(ControlKind::autoRadioButton, 1012, "&Eject CD", 85, 63, 38, 10),
        control(ControlKind::defaultPushButton, 1, "OK", 61, 210, 38, 14, cs::tabStop),
        control(ControlKind::pushButton, 2, "Cancel", 115, 210, 31, 14, cs::tabStop),
        // Two units further left than at first, so that the colon is not cut by the field.
        control(ControlKind::leftText, none, "FF/REW-interval (mm:ss):", 44, 12, 86, 8, cs::group),
        control(ControlKind::vScrollBar, 1022, "", 153, 10, 8, 13),
        control(ControlKind::groupBox, none, "On exit ...", 5, 33, 134, 48),
        control(ControlKind::groupBox, none, "If iconic, display ...", 5, 84, 104, 43),
        control(ControlKind::autoCheckBox, 100, "&Artist", 16, 97, 40, 10, cs::tabStop),
        control(ControlKind::autoCheckBox, 102, "T&itle", 65, 97, 35, 10, cs::tabStop),
        control(ControlKind::autoCheckBox, 101, "&Track", 16, 111, 39, 10, cs::tabStop),
        control(ControlKind::autoCheckBox, 103, "Ti&me", 65, 111, 35, 10, cs::tabStop),
        control(ControlKind::groupBox, none, "On new CD ...", 143, 33, 56, 48),
        control(ControlKind::autoRadioButton, 1037, "&None", 149, 44, 35, 10),
        control(ControlKind::autoRadioButton, 1038, "P&lay", 149, 56, 35, 10),
        control(ControlKind::autoRadioButton, 1039, "S&huffle", 149, 68, 35, 10),
        control(ControlKind::autoCheckBox, 1042, "Al&ways on top", 128, 103, 58, 10, cs::tabStop),
        control(ControlKind::autoCheckBox, 1040, "Autosa&ve", 128, 116, 47, 10, cs::tabStop),
        control(ControlKind::autoCheckBox, 1041, "Hi&de Icon", 128, 90, 46, 10, cs::tabStop),
        // The sound, and the window's scale (taken at the next start).
        control(ControlKind::groupBox, none, "Sound ...", 5, 130, 134, 60),
        control(ControlKind::leftText, none, "V&olume (%):", 11, 143, 44, 8, cs::group),
        control(ControlKind::edit, 1050, "", 56, 141, 20, 13, cs::autoHScroll | cs::border | cs::tabStop),
        control(ControlKind::vScrollBar, 1051, "", 76, 141, 8, 13),
        control(ControlKind::autoCheckBox, 1052, "M&ute", 92, 142, 40, 10, cs::tabStop),
        control(ControlKind::autoRadioButton, 1053, "De&fault output", 11, 157, 70, 10, cs::group | cs::tabStop),
        control(ControlKind::autoRadioButton, 1054, "ALSA:", 11, 169, 36, 10),
        control(ControlKind::autoRadioButton, 1055, "No sound", 11, 179, 50, 10),
        control(ControlKind::edit, 1056, "", 50, 167, 84, 13, cs::autoHScroll | cs::border | cs::tabStop),
        control(ControlKind::groupBox, none, "Scale ...", 143, 130, 56, 60),
        control(ControlKind::autoRadioButton, 1057, "Sc&reen", 149, 141, 45, 10, cs::group | cs::tabStop),
        control(ControlKind::autoRadioButton, 1058, "1\xd7", 149, 153, 45, 10),
        control(ControlKind::autoRadioButton, 1059, "1.5\xd7", 149, 165, 45, 10),
        control(ControlKind::autoRadioButton, 1060, "2\xd7", 149, 177, 45, 10),
        control(ControlKind::autoCheckBox, 1044, "Loo&k up unknown discs online", 5, 195, 150, 10, cs::tabStop),
    };
    return t;
}

// Ids 1009 to 1012 occur in the options dialog too, with other meanings: 1012 is a check box here
// and a radio button there.
plat::DialogTemplate startOptionsTemplate() {
    plat::DialogTemplate t = dialog("Start options", 50, 50, 167, 96);
    t.controls = {
        control(ControlKind::defaultPushButton, 1, "OK", 33, 76, 34, 14, cs::tabStop),
        control(ControlKind::pushButton, 2, "Cancel", 83, 76, 50, 14, cs::tabStop),
        control(ControlKind::autoRadioButton, 1009, "None", 17, 20, 36, 10, cs::group | cs::tabStop),
        control(ControlKind::autoRadioButton, 1010, "Play", 17, 33, 35, 10),
        control(ControlKind::autoRadioButton, 1011, "Shuffle", 17, 46, 35, 10),
        control(ControlKind::groupBox, none, "On start ...", 8, 9, 72, 52),
        control(ControlKind::autoCheckBox, 1012, "Run iconic", 96, 20, 58, 8, cs::tabStop),
        control(ControlKind::autoCheckBox, 1014, "Auto repeat", 96, 35, 58, 8, cs::tabStop),
        control(ControlKind::autoCheckBox, 1018, "Small Window", 96, 49, 58, 8, cs::tabStop),
    };
    return t;
}

plat::DialogTemplate exitTemplate() {
    plat::DialogTemplate t = dialog("Sonavel for Linux", 10, 20, 235, 64);
    // Ids 1 and 2 are the standard OK and Cancel of Windows dialogs, so Enter stands for Exit and
    // Esc for Cancel. Cancel is second in the tab order though drawn last. The buttons stand 7
    // units apart (8 + 35 is 43, the next starts at 50), so widening one means moving those to its
    // right.
    t.controls = {
        control(ControlKind::defaultPushButton, 1, "E&xit", 8, 44, 35, 14, cs::tabStop),
        control(ControlKind::pushButton, 2, "&Cancel", 187, 44, 40, 14, cs::tabStop),
        control(ControlKind::pushButton, 1002, "&Stop CD && exit", 50, 44, 63, 14, cs::tabStop),
        control(ControlKind::pushButton, 1003, "&Eject CD && exit", 120, 44, 60, 14, cs::tabStop),
        control(ControlKind::centredText, none, "Confirm to leave Sonavel for Linux.", 0, 17, 234, 8, cs::group),
        control(ControlKind::icon, none, "ICON_CDAUDIO", 7, 11, 18, 20),
    };
    return t;
}

plat::DialogTemplate aboutTemplate() {
    plat::DialogTemplate t = dialog("About Sonavel", 22, 17, 184, 182);
    // ICON_CDAUDIO is the name under which registerBitmaps registers the icon; a change there must
    // be made here and in the exit dialog too.
    t.controls = {
        control(ControlKind::icon, none, "ICON_CDAUDIO", 5, 9, 18, 20),
        // The icon is drawn at its own 32 pixels: at 158 it keeps the left one's margin.
        control(ControlKind::icon, none, "ICON_CDAUDIO", 158, 9, 18, 20),
        control(ControlKind::centredText, none, "Sonavel for Linux", 0, 14, 184, 8),
        control(ControlKind::centredText, none, "Version 1.01", 0, 26, 184, 9),
        control(ControlKind::defaultPushButton, 1, "OK", 72, 163, 40, 14, cs::group | cs::tabStop),
    };
    return t;
}

// The Program dialog: the disc's tracks on the left, the program on the right.
plat::DialogTemplate programTemplate() {
    plat::DialogTemplate t = dialog("Program", 20, 20, 268, 160);
    // Shared by both lists, so several entries can be selected in either, and tabs within an entry
    // line up as columns.
    const std::uint32_t list = cs::border | cs::vScroll | cs::multipleSelection | cs::notify | cs::useTabStops | cs::tabStop;
    // The ids do not follow the layout: 1001 is the track list on the left, 1000 the program on
    // the right.
    t.controls = {
        control(ControlKind::leftText, none, "Tracks:", 6, 6, 100, 8),
        control(ControlKind::listBox, 1001, "", 6, 16, 104, 120, list),
        control(ControlKind::leftText, none, "Current program:", 158, 6, 100, 8),
        control(ControlKind::listBox, 1000, "", 158, 16, 104, 120, list),
        control(ControlKind::pushButton, 1002, "Add ->", 115, 16, 38, 14, cs::tabStop),
        control(ControlKind::pushButton, 1004, "Add all ->", 115, 34, 38, 14, cs::tabStop),
        control(ControlKind::pushButton, 1003, "Delete", 115, 58, 38, 14, cs::tabStop),
        control(ControlKind::pushButton, 1006, "Delete all", 115, 76, 38, 14, cs::tabStop),
        control(ControlKind::pushButton, 1007, "Shuffle", 115, 100, 38, 14, cs::tabStop),
        control(ControlKind::defaultPushButton, 1, "OK", 80, 140, 45, 14, cs::tabStop),
        control(ControlKind::pushButton, 2, "Cancel", 143, 140, 45, 14, cs::tabStop),
    };
    return t;
}

plat::DialogTemplate insertCatalogTemplate() {
    plat::DialogTemplate t = dialog("Insert Catalog", 40, 40, 144, 115);
    // Text 1027 is empty here and has an id so that it can be set once the dialog exists. Listed
    // after 1028 and 1029, its cs::group ends their radio group. The template preselects neither
    // of the two.
    t.controls = {
        control(ControlKind::defaultPushButton, 1, "OK", 31, 95, 27, 14, cs::tabStop),
        control(ControlKind::pushButton, 2, "Cancel", 74, 95, 38, 14, cs::tabStop),
        control(ControlKind::autoRadioButton, 1028, "All records", 48, 44, 48, 10),
        control(ControlKind::autoRadioButton, 1029, "Selected", 48, 57, 43, 10),
        control(ControlKind::centredText, 1027, "", 0, 6, 143, 19, cs::group),
        control(ControlKind::groupBox, none, "Insert...", 36, 27, 71, 54),
    };
    return t;
}

plat::DialogTemplate catalogViewTemplate() {
    plat::DialogTemplate t = dialog("View catalog", 0, 0, 247, 188);
    // Without multipleSelection, unlike the lists of the Program dialog, so one record is selected
    // at a time.
    t.controls = {
        control(ControlKind::defaultPushButton, 1, "OK", 135, 168, 37, 14, cs::tabStop),
        control(ControlKind::listBox, 1000, "", 10, 16, 226, 140,
                cs::border | cs::vScroll | cs::notify | cs::useTabStops | cs::tabStop),
        control(ControlKind::leftText, 1031, "Artist:", 12, 6, 103, 8, cs::group),
        control(ControlKind::leftText, 1032, "Title:", 116, 6, 113, 8, cs::group),
        control(ControlKind::pushButton, 1043, "&Delete...", 74, 168, 45, 14, cs::tabStop),
    };
    return t;
}

// While a lookup runs: which service is being asked, and Cancel.
plat::DialogTemplate lookupProgressTemplate() {
    // The one button has id 2 and is also the default, so by the Windows convention both Enter and
    // Esc cancel.
    plat::DialogTemplate t = dialog("Look up titles", 40, 40, 180, 56);
    t.controls = {
        control(ControlKind::centredText, 1001, "", 0, 12, 180, 8),
        control(ControlKind::defaultPushButton, 2, "Cancel", 70, 32, 40, 14, cs::tabStop),
    };
    return t;
}

// While a large import runs: how far it is, and Cancel.
plat::DialogTemplate importProgressTemplate() {
    // Has the same ids and layout as the lookup's progress dialog, but is a separate table: a
    // change to one does not reach the other.
    plat::DialogTemplate t = dialog("Import catalog", 40, 40, 180, 56);
    t.controls = {
        control(ControlKind::centredText, 1001, "", 0, 12, 180, 8),
        control(ControlKind::defaultPushButton, 2, "Cancel", 70, 32, 40, 14, cs::tabStop),
    };
    return t;
}

// Several discs matched: the user picks the one in the drive, or none.
plat::DialogTemplate lookupChooserTemplate() {
    // The headings stand over the columns of the list, whose entries are split by tabs. Measured
    // from the list's edge at 6, they start at 2, 82, 172, 196 and 228; the list's tab stops have
    // to agree with these, or the entries drift away from their headings.
    plat::DialogTemplate t = dialog("Titles found", 20, 20, 292, 134);
    t.controls = {
        control(ControlKind::leftText, none, "Several discs match. Pick the one in the drive:", 6, 6, 280, 8),
        control(ControlKind::leftText, none, "Artist", 8, 18, 78, 8),
        control(ControlKind::leftText, none, "Title", 88, 18, 88, 8),
        control(ControlKind::leftText, none, "Year", 178, 18, 22, 8),
        control(ControlKind::leftText, none, "Country", 202, 18, 30, 8),
        control(ControlKind::leftText, none, "Tracks", 234, 18, 40, 8),
        control(ControlKind::listBox, 1000, "", 6, 28, 280, 80,
                cs::border | cs::vScroll | cs::notify | cs::useTabStops | cs::tabStop),
        control(ControlKind::defaultPushButton, 1, "&Use these titles", 76, 114, 70, 14, cs::tabStop),
        control(ControlKind::pushButton, 2, "&None", 156, 114, 50, 14, cs::tabStop),
    };
    return t;
}

}  // namespace

// Has to run before a dialog is opened by name. The names are the lookup keys, so they must stay
// exactly as the opening code passes them. A new dialog needs both a template function above and a
// line here.
void registerDialogTemplates() {
    plat::registerDialogTemplate("INSERT_CATALOG", insertCatalogTemplate());
    plat::registerDialogTemplate("DLG_CATALOG_VIEW", catalogViewTemplate());
    plat::registerDialogTemplate("OPTIONS", optionsTemplate());
    plat::registerDialogTemplate("DLG_START_OPTIONS", startOptionsTemplate());
    plat::registerDialogTemplate("EXIT_CDAUDIO", exitTemplate());
    plat::registerDialogTemplate("ABOUTBOX", aboutTemplate());
    plat::registerDialogTemplate("DLG_PROGRAM", programTemplate());
    plat::registerDialogTemplate("DLG_LOOKUP", lookupProgressTemplate());
    plat::registerDialogTemplate("DLG_LOOKUP_CHOOSER", lookupChooserTemplate());
    plat::registerDialogTemplate("DLG_IMPORT_PROGRESS", importProgressTemplate());
}
