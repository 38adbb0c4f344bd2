// Titles in any script through the real window, and titles from outside the catalog
// (the disc's CD-Text) filling the fields as if typed.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "catalog/disc_lookup.h"
#include "catalog/outside_titles.h"
#include "catalog/working_copy.h"
#include "panel/main_window.h"
#include "platform/mci/cdio_drive.h"
#include "platform/mci/cdio_image_writer.h"
#include "platform/mci/driver.h"
#include "platform/msgbox.h"
#include "platform/testing.h"
#include "platform/text/codepage.h"
#include "platform/window.h"
#include "player/transport.h"
#include "tests/catalog/catalog_test_util.h"
#include "tests/support/program/program_fixture.h"

using namespace sonavel_test;

namespace {

// Follows titles in several scripts from the window's fields or a disc's CD-Text into stored
// records and back. A text is stored in Windows-1252 when that holds the whole of it and in UTF-8
// otherwise, within 50 bytes, so shown converts field text to UTF-8 for comparison while
// storedText leaves the record's bytes as they are. The CD-Text tests start the program, swap in a
// drive with a disc image and call tick so that the player finds it. Titles filled in from there
// count as edits, whereas titles loaded from the catalog do not.
const char* const czech = "Anton\xC3\xADn Dvo\xC5\x99\xC3\xA1k";
const char* const japanese = "\xE6\x96\xB0\xE4\xB8\x96\xE7\x95\x8C\xE3\x82\x88\xE3\x82\x8A";  // 新世界より
const char* const greek = "\xCE\x98\xCE\xB5\xCE\xBF\xCE\xB4\xCF\x89\xCF\x81\xCE\xAC\xCE\xBA\xCE\xB7\xCF\x82";
const char* const western = "Caf\xC3\xA9 \xE2\x82\xAC";  // "Café €", all in Windows-1252
const char* const emoji = "Fin \xF0\x9F\x8E\xB5";

class AnyScript : public ProgramFixture {
protected:
    void type(std::uint16_t field, const std::string& utf8) {
        const plat::WindowHandle edit = plat::dialogItem(mainWindow(), field);
        plat::setFocus(edit);
        plat::testing::typeText(utf8, edit);
        plat::testing::pumpMessages();
    }
    // What a field shows, in UTF-8.
    std::string shown(std::uint16_t id) {
        return codepage::toUtf8(plat::testing::shownText(plat::dialogItem(mainWindow(), id)));
    }
    std::string base() { return dataDir() + "cddat"; }
    static std::string storedText(const std::vector<std::uint8_t>& record, std::size_t offset) {
        return reinterpret_cast<const char*>(record.data() + offset);
    }

    // A disc image of `count` one-second tracks with this CD-Text, in the drive in place
    // of the virtual one (the player finds it at its next poll).
    void insertImage(const plat::ImageDisc& text, int count) {
        plat::ImageDisc disc = text;
        disc.tracks.resize(std::size_t(count));
        // Track t gets 2 * 588 * 75 * (t + 1) samples of silence: 88200, one stereo second at
        // 44100 Hz, for the first and 264600 for the third.
        for (std::size_t t = 0; t < disc.tracks.size(); ++t)
            disc.tracks[t].samples.assign(2 * 588 * 75 * (t + 1), 0);
        std::string error;
        ASSERT_TRUE(plat::writeBinCue(dataDir() + "text.cue", dataDir() + "text.bin", disc, error)) << error;
        plat::CdioDriveOptions options;
        options.source = {dataDir() + "text.cue", false};
        options.sink.kind = plat::SinkKind::none;
        auto drive = std::make_unique<plat::CdioDrive>(options);
        // The raw pointer is taken before installDrive receives ownership; the tests use it to
        // open and close the door, and it is valid only while that drive exists.
        image_ = drive.get();
        plat::installDrive(std::move(drive));
        drive_ = nullptr;
    }
    // The second track has no title, which checks that a gap stays empty and that later titles
    // keep their own track.
    plat::ImageDisc cdText() {
        plat::ImageDisc disc;
        disc.performer = czech;
        disc.title = "Symphony No. 9";
        disc.tracks.resize(3);
        disc.tracks[0].title = "Adagio \xE2\x80\x93 Allegro molto";
        disc.tracks[2].title = japanese;
        return disc;
    }

    plat::CdioDrive* image_ = nullptr;
};

TEST_F(AnyScript, TypedTitlesInEveryScriptSurviveSaveEjectAndReinsertion) {
    const plat::DiscDescription disc = discOf({60, 70, 80, 90});
    startProgram(disc);
    tick();
    type(ctl::artist, czech);
    type(ctl::title, western);
    type(ctl::firstTrackField, greek);
    type(ctl::firstTrackField + 1, japanese);
    type(ctl::firstTrackField + 2, emoji);
    EXPECT_EQ(shown(ctl::artist), czech);
    ASSERT_TRUE(choose(cmd::save));

    // Stored: Windows-1252 where it holds the text, else UTF-8.
    const std::vector<std::uint8_t> record = storedRecord(base(), disc);
    ASSERT_FALSE(record.empty());
    // One letter outside Windows-1252, the ř, is enough to put the whole text in UTF-8, though í
    // and á would fit.
    EXPECT_EQ(storedText(record, 20), czech);
    // é becomes the byte E9 and € the byte 80, six bytes in all, where UTF-8 would take nine.
    EXPECT_EQ(storedText(record, 71), "Caf\xE9 \x80");

    eject();
    tick();
    EXPECT_EQ(shown(ctl::artist), "");
    insert(disc);
    tick();
    EXPECT_EQ(shown(ctl::artist), czech);
    EXPECT_EQ(shown(ctl::title), western);
    EXPECT_EQ(shown(ctl::firstTrackField), greek);
    EXPECT_EQ(shown(ctl::firstTrackField + 1), japanese);
    EXPECT_EQ(shown(ctl::firstTrackField + 2), emoji);
    EXPECT_EQ(catalogDirty, 0);
}

TEST_F(AnyScript, TheFieldsTakeFiftyBytesOfStoredFormAndNeverHalfACharacter) {
    startProgram(discOf({60}));
    tick();
    type(ctl::artist, std::string(48, 'a') + "\xC3\xA9\xC3\xA9\xC3\xA9");  // 1252: one byte each
    // 48 + 1 + 1 fills the 50 bytes and the third é is refused; the expected text is 52 bytes long
    // only because the comparison is in UTF-8.
    EXPECT_EQ(shown(ctl::artist), std::string(48, 'a') + "\xC3\xA9\xC3\xA9");
    type(ctl::title, std::string(47, 'b') + "\xC5\x99\xC5\x99");  // UTF-8: ř takes two
    EXPECT_EQ(shown(ctl::title), std::string(47, 'b') + "\xC5\x99");
    type(ctl::firstTrackField, std::string(47, 'c') + "\xF0\x9F\x8E\xB5");  // the emoji's four do not fit
    EXPECT_EQ(shown(ctl::firstTrackField), std::string(47, 'c'));
    EXPECT_EQ(std::string(artistText).size(), 50u);
}

TEST_F(AnyScript, AnOldRecordWithBytes80To9FShowsIts1252Characters) {
    const plat::DiscDescription disc = discOf({61, 62});
    // The title literal is split after \x93 because the hex escape would otherwise take in the A
    // of Ace as a further digit.
    makeCatalog(base(), {StoredDisc{disc, "Mot\x9Arhead", "\x93" "Ace\x94 \x96 \x80", {"Ma\x9F"}, 100}});
    startProgram(disc);
    tick();
    EXPECT_EQ(shown(ctl::artist), "Mot\xC5\xA1rhead");
    EXPECT_EQ(shown(ctl::title), "\xE2\x80\x9C" "Ace\xE2\x80\x9D \xE2\x80\x93 \xE2\x82\xAC");
    EXPECT_EQ(shown(ctl::firstTrackField), "Ma\xC5\xB8");
    EXPECT_EQ(catalogDirty, 0);
    // Saved unchanged, the record keeps its bytes.
    command(cmd::save);
    EXPECT_EQ(storedText(storedRecord(base(), disc), 71), "\x93" "Ace\x94 \x96 \x80");
}

TEST_F(AnyScript, ViewAndItsQuestionShowAWesternAndACyrillicFieldSideBySide) {
    // The artist is stored in Windows-1252, the long title in UTF-8 (25 × Ш).
    std::string longCyrillic;
    for (int i = 0; i < 25; ++i) longCyrillic += "\xD0\xA8";
    // 25 letters of two bytes are exactly 50, so the title is stored whole; any shortening seen
    // later is the view's.
    const std::string storedLong = codepage::fitUtf8(longCyrillic, 50);
    makeCatalog(base(), {StoredDisc{discOf({100, 20}), "Caf\xE9", storedLong, {}}});
    startProgram();
    script_->answerDialog("DLG_CATALOG_VIEW", [&](plat::testing::DialogDriver& d) {
        const std::vector<std::string> rows = d.lines(1000);
        ASSERT_EQ(rows.size(), 1u);
        const std::string row = codepage::toUtf8(rows[0]);
        ASSERT_EQ(row.substr(0, 6), "Caf\xC3\xA9\t") << row;
        // The artist and its tab take 6 bytes; subtracting 6 from the position of the last tab
        // gives the title's length.
        const std::string shownTitle = row.substr(6, row.find_last_of('\t') - 6);
        EXPECT_LT(shownTitle.size(), storedLong.size()) << "shortened to its column";
        EXPECT_EQ(longCyrillic.substr(0, shownTitle.size()), shownTitle) << "still Cyrillic";
        EXPECT_EQ(codepage::fromUtf8(shownTitle), shownTitle) << "cut by whole characters";
        d.selectLines(1000, {0});
        d.press(1043);
        d.press(1);
    });
    // Both scripts capture locals by reference and run inside the command below, while those
    // locals still exist. The question carries the full title that the row had to shorten.
    script_->answerMessageBox([&](const plat::testing::ModalRecord& box) {
        EXPECT_EQ(codepage::toUtf8(box.text), "OK to delete: 'Caf\xC3\xA9 : " + longCyrillic.substr(0, 50) + "'?");
        return plat::answer::no;
    });
    command(cmd::viewCatalog);
}

TEST_F(AnyScript, CdTextFillsTheFieldsOfAnUnknownDiscAsTypedTitles) {
    startProgram();
    insertImage(cdText(), 3);
    tick();
    EXPECT_EQ(shown(ctl::artist), czech);
    EXPECT_EQ(shown(ctl::title), "Symphony No. 9");
    EXPECT_EQ(shown(ctl::firstTrackField), "Adagio \xE2\x80\x93 Allegro molto");
    EXPECT_EQ(shown(ctl::firstTrackField + 1), "");
    EXPECT_EQ(shown(ctl::firstTrackField + 2), japanese);
    EXPECT_EQ(catalogDirty, 1);

    // Edited titles: the question comes when the disc leaves; Yes saves them.
    script_->answerMessageBox(plat::answer::yes, "Would you like to save the changes made in '" + base() + "'?");
    image_->openDoor();
    tick();
    EXPECT_EQ(recordCount(base()), 1);
    EXPECT_EQ(shown(ctl::artist), "");

    // Back in the drive, the catalog's titles come first; nothing is edited.
    image_->closeDoor();
    tick();
    EXPECT_EQ(shown(ctl::artist), czech);
    EXPECT_EQ(shown(ctl::firstTrackField + 2), japanese);
    // The cleared flag tells the source: the same titles filled in from CD-Text would have set it.
    EXPECT_EQ(catalogDirty, 0);
}

TEST_F(AnyScript, WithAutoSaveCdTextTitlesAreSavedWhenTheDiscLeaves) {
    writeSettings("AutoSave=1\n");
    startProgram();
    insertImage(cdText(), 3);
    tick();
    image_->openDoor();
    tick();
    EXPECT_TRUE(script_->shown().empty());
    // Nothing was typed: the edit marked by filling in the CD-Text is enough for the record to be
    // written.
    EXPECT_EQ(recordCount(base()), 1);
}

TEST_F(AnyScript, ACatalogRecordWinsOverCdText) {
    startProgram();
    insertImage(cdText(), 3);
    tick();
    // Replaces the whole text, where type would have added to the name from CD-Text. The changed
    // artist is what tells the record from the disc's own text afterwards.
    plat::setDialogItemText(mainWindow(), ctl::artist, "Mine");
    command(cmd::save);
    image_->openDoor();
    tick();
    image_->closeDoor();
    tick();
    EXPECT_EQ(shown(ctl::artist), "Mine");
    EXPECT_EQ(shown(ctl::title), "Symphony No. 9");
}

TEST_F(AnyScript, OutsideTitlesAreCutByWholeCharactersAndMarkEditsOnlyWhenTheyChange) {
    startProgram(discOf({60, 60}));
    tick();
    OutsideTitles titles;
    titles.artist = std::string(49, 'x') + "\xC5\x99";  // 51 bytes in UTF-8: ř does not fit
    titles.title = japanese;
    // The disc has two tracks, so the third title must be dropped.
    titles.tracks = {"One", "Two", "Three beyond the disc"};
    fillTitlesFromOutside(titles);
    EXPECT_EQ(std::string(artistText), std::string(49, 'x'));
    EXPECT_EQ(shown(ctl::title), japanese);
    EXPECT_EQ(shown(ctl::firstTrackField + 1), "Two");
    EXPECT_EQ(shown(ctl::firstTrackField + 2), "");
    EXPECT_EQ(catalogDirty, 1);

    catalogDirty = 0;
    // The artist has to be compared in its cut form of 49 bytes; comparing the uncut 51 would
    // report an edit at each fill.
    fillTitlesFromOutside(titles);
    EXPECT_EQ(catalogDirty, 0) << "the same titles again are no edit";
    // Empty texts overwrite what is there instead of being skipped, and clearing titles is an
    // edit.
    fillTitlesFromOutside(OutsideTitles{"", "", {}});
    EXPECT_EQ(shown(ctl::firstTrackField), "");
    EXPECT_EQ(catalogDirty, 1);
}

}  // namespace
