// Looking discs up, typing their titles, saving and the question about edits.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "catalog/disc_lookup.h"
#include "catalog/record.h"
#include "catalog/working_copy.h"
#include "panel/main_window.h"
#include "platform/message.h"
#include "platform/msgbox.h"
#include "platform/testing.h"
#include "platform/window.h"
#include "player/app_state.h"
#include "player/transport.h"
#include "tests/catalog/catalog_test_util.h"
#include "tests/support/program/program_fixture.h"

using namespace sonavel_test;

// Runs the whole program against a scripted disc. A disc goes in through startProgram() or
// insert() and out through eject(), and a tick() must follow before the fields or the catalog show
// the change. Edits go through the real edit controls or straight into trackTitles, and checks
// look at both the fields and the stored bytes. Answers to modal boxes have to be queued on
// script_ before the call that raises the box.
class Lookup : public ProgramFixture {
protected:
    // Appends to what the field already holds, because the caret is moved to the end first: typing
    // " II" into "Live" gives "Live II". The messages are pumped before returning, so a test can
    // check catalogDirty straight away.
    void type(std::uint16_t field, const std::string& text) {
        const plat::WindowHandle edit = plat::dialogItem(mainWindow(), field);
        plat::setFocus(edit);
        // After the field's text, as a click behind it puts the caret.
        plat::testing::pressKey(plat::vk::end, false, false, "", edit);
        plat::testing::typeText(text, edit);
        plat::testing::pumpMessages();
    }
    std::string field(std::uint16_t id) { return plat::dialogItemText(mainWindow(), id); }
    // Path of the catalog without an extension; the files of the set add their own to it.
    std::string base() { return dataDir() + "cddat"; }
};

TEST_F(Lookup, FirstStartCreatesTheDefaultCatalog) {
    startProgram();
    for (const char* ext : {".nx", ".mp", ".st"}) EXPECT_TRUE(std::filesystem::exists(base() + ext)) << ext;
    EXPECT_EQ(plat::windowText(mainWindow()), "Sonavel 1.01 - cddat");
    EXPECT_EQ(recordCount(base()), 0);
}

TEST_F(Lookup, TitlesTypedAndSavedComeBackWithTheDisc) {
    const plat::DiscDescription disc = discOf({60, 70, 80});
    startProgram(disc);
    tick();
    EXPECT_EQ(catalogDirty, 0);
    type(ctl::artist, "Quartet");
    type(ctl::title, "Live");
    type(ctl::firstTrackField + 1, "Second");
    EXPECT_EQ(catalogDirty, 1);
    EXPECT_TRUE(choose(cmd::save));
    EXPECT_EQ(catalogDirty, 0);

    // The record as stored: version, key, texts and packed titles.
    const std::vector<std::uint8_t> stored = storedRecord(base(), disc);
    // 122 fixed bytes, then one NUL-terminated title per track: empty (1), "Second" (6 + 1), empty
    // (1). This is an ASSERT because the checks below read at fixed offsets up to the second
    // title.
    ASSERT_EQ(stored.size(), 122u + 1 + 7 + 1);
    EXPECT_EQ(readLe16(stored.data()), 100);
    // The total playing time in milliseconds: 60 + 70 + 80 seconds.
    EXPECT_EQ(readLe32(stored.data() + 2), 210000);
    EXPECT_EQ(readLe16(stored.data() + 6), 3);
    // The third track's 80 seconds, the last item of the key before the texts start at 20.
    EXPECT_EQ(readLe32(stored.data() + 16), 80000);
    EXPECT_STREQ(reinterpret_cast<const char*>(stored.data()) + 20, "Quartet");
    // Artist and title take 51 bytes each, 50 characters and the NUL, whatever their text: 20 + 51
    // = 71, and 71 + 51 = 122, where the track titles begin.
    EXPECT_STREQ(reinterpret_cast<const char*>(stored.data()) + 71, "Live");
    // The untitled first track still costs its NUL, which keeps the titles in track order and puts
    // the second one at 123.
    EXPECT_EQ(stored[122], 0);
    EXPECT_STREQ(reinterpret_cast<const char*>(stored.data()) + 123, "Second");

    // The edits are saved by now, so the removal raises no question and none is scripted.
    eject();
    tick();
    EXPECT_EQ(field(ctl::artist), "");
    insert(disc);
    tick();
    EXPECT_EQ(field(ctl::artist), "Quartet");
    EXPECT_EQ(field(ctl::firstTrackField + 1), "Second");
    EXPECT_EQ(catalogDirty, 0);

    // Saving again rewrites in place.
    type(ctl::title, " II");
    command(cmd::save);
    // A count of 2 would mean the second save had added a record for the same disc instead of
    // replacing the first.
    EXPECT_EQ(recordCount(base()), 1);
}

TEST_F(Lookup, SaveWithoutAnArtistSaysWhatIsMissingAndKeepsTheEdits) {
    startProgram(discOf({60}));
    tick();
    type(ctl::title, "Untitled");
    script_->answerMessageBox([](const plat::testing::ModalRecord& box) {
        EXPECT_EQ(box.text, "The titles are not saved yet: type the artist first.");
        EXPECT_EQ(box.name, "Warning!");
        return plat::answer::ok;
    });
    command(cmd::save);
    EXPECT_EQ(recordCount(base()), 0);
    EXPECT_EQ(script_->shown().size(), 1u);
    EXPECT_EQ(catalogDirty, 1);
    EXPECT_EQ(field(ctl::title), "Untitled");
}

// Unlike the save command, which insists on an artist, a Yes at the removal files the record with
// the artist left empty, and the lookup finds it again by the disc.
TEST_F(Lookup, YesAtTheRemovalSavesTitlesWithoutAnArtistAndTheQuestionHasNoCancel) {
    const plat::DiscDescription disc = discOf({60, 30});
    startProgram(disc);
    tick();
    type(ctl::title, "Untitled");
    type(ctl::firstTrackField + 1, "Second");
    script_->answerMessageBox([](const plat::testing::ModalRecord& box) {
        // The disc is gone already: Cancel could not keep the edits with it.
        EXPECT_EQ(box.buttons, plat::MessageBoxButtons::yesNo);
        return plat::answer::yes;
    });
    eject();
    tick();
    EXPECT_EQ(script_->shown().size(), 1u);
    EXPECT_EQ(catalogDirty, 0);
    EXPECT_EQ(recordCount(base()), 1);
    insert(disc);
    tick();
    EXPECT_EQ(field(ctl::artist), "");
    EXPECT_EQ(field(ctl::title), "Untitled");
    EXPECT_EQ(field(ctl::firstTrackField + 1), "Second");
}

TEST_F(Lookup, AutoSaveKeepsTitlesWithoutAnArtistAndFilesNoBlankRecords) {
    writeSettings("AutoSave=1\n");
    const plat::DiscDescription typed = discOf({60, 30});
    // Every track length differs from the other disc's, so the two cannot share a record.
    const plat::DiscDescription untouched = discOf({61, 31});
    startProgram(untouched);
    tick();
    eject();
    tick();
    EXPECT_EQ(recordCount(base()), 0) << "nothing typed, nothing filed";
    insert(typed);
    tick();
    type(ctl::title, "No artist");
    eject();
    tick();
    EXPECT_TRUE(script_->shown().empty());
    const std::vector<std::uint8_t> stored = storedRecord(base(), typed);
    ASSERT_FALSE(stored.empty());
    // The title sits at its fixed offset 71 even though the artist before it is empty.
    EXPECT_STREQ(reinterpret_cast<const char*>(stored.data()) + 71, "No artist");
}

TEST_F(Lookup, AutoSaveWritesOnRemovalWithoutAsking) {
    writeSettings("AutoSave=1\n");
    const plat::DiscDescription disc = discOf({60, 60});
    startProgram(disc);
    tick();
    type(ctl::artist, "Auto");
    eject();
    tick();
    EXPECT_TRUE(script_->shown().empty());
    EXPECT_FALSE(storedRecord(base(), disc).empty());
}

TEST_F(Lookup, CancelAtTheQuestionOnCloseKeepsTheProgramRunning) {
    startProgram(discOf({60}));
    tick();
    type(ctl::artist, "Kept");
    script_->answerMessageBox(plat::answer::cancel);
    plat::testing::requestClose(mainWindow());
    // The close request is handled while messages are pumped, so the window and the edits can only
    // be judged after this.
    plat::testing::pumpMessages();
    EXPECT_TRUE(plat::isWindow(mainWindow()));
    EXPECT_EQ(field(ctl::artist), "Kept");
    EXPECT_EQ(catalogDirty, 1);
}

TEST_F(Lookup, RecordOfAnotherVersionIsRefusedAndTheFieldsEmptied) {
    const plat::DiscDescription disc = discOf({61, 62});
    // Version 99 where the program writes 100; the record is otherwise an ordinary one for this
    // disc, so the version alone causes the refusal.
    makeCatalog(dataDir() + "cddat", {StoredDisc{disc, "Old", "Format", {}, 99}});
    startProgram(disc);
    // Queued before tick(), since the lookup that raises the box runs there.
    script_->answerMessageBox(plat::answer::ok, "Unsupported database-version!");
    tick();
    EXPECT_EQ(field(ctl::artist), "");
    ASSERT_EQ(script_->shown().size(), 1u);
    EXPECT_EQ(script_->shown()[0].icon, plat::MessageBoxIcon::stop);
}

TEST_F(Lookup, NinetyNineLongTitlesAreRefusedByTheStoreAndTheRecordStays) {
    plat::DiscDescription disc = discOfTracks(99, 5);
    makeCatalog(dataDir() + "cddat", {StoredDisc{disc, "Before", "", {}, 100}});
    startProgram(disc);
    tick();
    // Written straight into the array, which counts tracks from 1. The record would take 122 + 99
    // * 51 = 5171 bytes, beyond what the set made above admits.
    for (int t = 1; t <= 99; ++t) std::snprintf(trackTitles[t], titleSize, "%s", std::string(50, 'x').c_str());
    // Filling the array bypasses the edit controls that would have marked the catalog as changed.
    catalogDirty = 1;
    script_->answerMessageBox([](const plat::testing::ModalRecord& box) {
        EXPECT_NE(box.text.find("record length too great"), std::string::npos) << box.text;
        return plat::answer::ok;
    });
    // One failed save raises two boxes in this order: the store's reason, then the program's own
    // message naming the catalog.
    script_->answerMessageBox(plat::answer::ok, "Cannot write file: " + base());
    command(cmd::save);
    // The failed save must leave the edits marked as unsaved.
    EXPECT_EQ(catalogDirty, 1);
    const std::vector<std::uint8_t> stored = storedRecord(base(), disc);
    ASSERT_FALSE(stored.empty());
    EXPECT_STREQ(reinterpret_cast<const char*>(stored.data()) + 20, "Before");
}

TEST_F(Lookup, RecordsJustOverFiveThousandBytesReadBackInLookupAndView) {
    // 96 titles of 50 characters: a record of 122 + 96 * 51 = 5018 bytes, within what
    // the store admits (5000 and a granule's rounding).
    const plat::DiscDescription disc = discOfTracks(96, 5);
    startProgram(disc);
    tick();
    // Typing the artist also marks the catalog as changed, so the flag need not be set by hand
    // here.
    type(ctl::artist, "Long");
    // Two digits and 48 letters make 50 characters. The number makes each title different, so a
    // title read back into the wrong track would show.
    for (int t = 1; t <= 96; ++t) std::snprintf(trackTitles[t], titleSize, "%02d%s", t, std::string(48, 't').c_str());
    command(cmd::save);
    EXPECT_TRUE(script_->shown().empty());
    ASSERT_EQ(storedRecord(base(), disc).size(), 5018u);

    eject();
    tick();
    insert(disc);
    tick();
    // gtest evaluates the streamed text only when the expectation fails, so shown()[0] is not
    // reached while the list is empty.
    EXPECT_TRUE(script_->shown().empty()) << script_->shown()[0].text;
    EXPECT_EQ(field(ctl::artist), "Long");
    EXPECT_EQ(std::string(trackTitles[96]), "96" + std::string(48, 't'));

    script_->answerDialog("DLG_CATALOG_VIEW", [](plat::testing::DialogDriver& d) {
        EXPECT_EQ(d.lines(1000).size(), 1u);
        d.press(1);
    });
    command(cmd::viewCatalog);
    // Counts message boxes only, so the catalog view opened above does not matter here.
    EXPECT_EQ(script_->shownOf(plat::testing::ModalKind::messageBox).size(), 0u);
}

TEST_F(Lookup, TheLongestRecordOfAnotherWritersCatalogReadsBack) {
    // A set made for records of up to 6000 bytes holds a disc of 99 titles of 50
    // characters: 122 + 99 * 51 = 5171 bytes, more than the player's own sets admit.
    const plat::DiscDescription disc = discOfTracks(99, 5);
    makeCatalog(base(), {StoredDisc{disc, "Other", "Writer", std::vector<std::string>(99, std::string(50, 'w'))}}, 6000);
    // Confirms that the prepared set really holds the oversized record before the program is tried
    // on it.
    ASSERT_EQ(storedRecord(base(), disc).size(), 5171u);
    startProgram(disc);
    tick();
    EXPECT_TRUE(script_->shown().empty()) << script_->shown()[0].text;
    EXPECT_EQ(field(ctl::artist), "Other");
    EXPECT_EQ(std::string(trackTitles[99]), std::string(50, 'w'));
    script_->answerDialog("DLG_CATALOG_VIEW", [](plat::testing::DialogDriver& d) {
        EXPECT_EQ(d.lines(1000).size(), 1u);
        d.press(1);
    });
    command(cmd::viewCatalog);
    // Saved again in place: the record read back whole is rewritten.
    type(ctl::title, "Again");
    // The longer title does not lengthen the record, since it fills more of its fixed 51 bytes.
    // The 5171 bytes are accepted here because the limit belongs to the set, made for 6000,
    // whereas the same size is refused in the test with the default set.
    command(cmd::save);
    const auto boxes = script_->shownOf(plat::testing::ModalKind::messageBox);
    EXPECT_TRUE(boxes.empty()) << boxes[0].text;
    EXPECT_STREQ(reinterpret_cast<const char*>(storedRecord(base(), disc).data()) + 71, "WriterAgain");
}
