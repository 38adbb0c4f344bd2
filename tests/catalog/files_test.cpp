// Open, Save as, Import and View.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <algorithm>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "catalog/catalog_files.h"
#include "catalog/disc_lookup.h"
#include "catalog/import.h"
#include "catalog/record.h"
#include "catalog/view.h"
#include "catalog/working_copy.h"
#include "panel/main_window.h"
#include "platform/control.h"
#include "platform/mci/driver.h"
#include "platform/mci/virtual_drive.h"
#include "platform/message.h"
#include "platform/msgbox.h"
#include "platform/testing.h"
#include "platform/window.h"
#include "player/app_state.h"
#include "player/mci_channel.h"
#include "player/transport.h"
#include "store/isamv3.h"
#include "store/lock.h"
#include "tests/catalog/catalog_test_util.h"
#include "tests/support/failing_close.h"
#include "tests/support/program/program_fixture.h"

using namespace sonavel_test;

// The ending is compared without regard to case, but what stays is not folded: "Rock.ST" must give
// "Rock", since the base is used again to form the file names.
TEST(CatalogPaths, TheChosenPathKeepsItsCaseLessATrailingSt) {
    EXPECT_EQ(catalogBaseOf("/Music/Rock.ST"), "/Music/Rock");
    EXPECT_EQ(catalogBaseOf("/Music/Rock.st"), "/Music/Rock");
    EXPECT_EQ(catalogBaseOf("/Music/Rock"), "/Music/Rock");
    EXPECT_EQ(catalogBaseOf("/Music/My Discs.sT"), "/Music/My Discs");
}

TEST(CatalogPaths, MultipleSelectionsAreSplitAtNulsNotBlanks) {
    // The literal's own terminator is counted by sizeof, so the written \0 and that one form the
    // double NUL that ends the list. A lone entry is already a full path.
    const char one[] = "/a b/c d.st\0";
    EXPECT_EQ(splitSelection(one, sizeof one), std::vector<std::string>{"/a b/c d.st"});
    // With several entries the first is the folder, and the names after it are joined to it with a
    // slash.
    const char several[] = "/My Music\0first one.st\0second.st\0";
    EXPECT_EQ(splitSelection(several, sizeof several),
              (std::vector<std::string>{"/My Music/first one.st", "/My Music/second.st"}));
}

class Files : public ProgramFixture {
protected:
    std::string field(std::uint16_t id) { return plat::dialogItemText(mainWindow(), id); }
    // Catalog > View, a delete of the first line, its question answered No after
    // `meanwhile` ran while it was open (the catalog in use).
    void viewAskingToDelete(const std::function<void()>& meanwhile) {
        script_->answerDialog("DLG_CATALOG_VIEW", [](plat::testing::DialogDriver& d) {
            d.selectLines(1000, {0});
            d.press(1043);
            d.press(1);
        });
        script_->answerMessageBox([meanwhile](const plat::testing::ModalRecord& box) {
            EXPECT_EQ(box.text.substr(0, 14), "OK to delete: ");
            meanwhile();
            return plat::answer::no;
        });
        command(cmd::viewCatalog);
    }
    const plat::DiscDescription discA = discOf({100, 20});
    const plat::DiscDescription discB = discOf({200, 30});
    const plat::DiscDescription discC = discOf({300, 40});
};

// Batch sizes for a test, put back as the program has them when it ends.
struct BatchSizes {
    BatchSizes(std::int32_t import, std::int32_t view) {
        importBatchRecords = import;
        viewBatchRecords = view;
    }
    ~BatchSizes() {
        importBatchRecords = 1000;
        viewBatchRecords = 5000;
    }
};

// The disc is missing from the catalog used at the start, so the fields are empty first. Opening
// the other one has to look the disc up by itself, as no tick follows the command.
TEST_F(Files, OpenAnotherCatalogLooksTheDiscUpThere) {
    const std::string other = dataDir() + "Other Discs";
    makeCatalog(other, {StoredDisc{discA, "From", "Other", {"t1", "t2"}}});
    startProgram(discA);
    tick();
    EXPECT_EQ(field(ctl::artist), "");
    script_->chooseFiles("Open catalog", {other + ".st"});  // capitals and a blank in the name
    command(cmd::openCatalog);
    EXPECT_EQ(appState.catalogBase, other);
    EXPECT_EQ(plat::windowText(mainWindow()), "Sonavel 1.01 - Other Discs");
    EXPECT_EQ(field(ctl::artist), "From");
    EXPECT_EQ(field(ctl::firstTrackField + 1), "t2");
}

// The disc was found in the first catalog, so its titles must not linger once a catalog without it
// is open.
TEST_F(Files, OpenOfACatalogWithoutTheDiscEmptiesTheFieldsAndMarksThemChanged) {
    makeCatalog(dataDir() + "cddat", {StoredDisc{discA, "Shown", "Here", {}}});
    makeCatalog(dataDir() + "empty", {});
    startProgram(discA);
    tick();
    ASSERT_EQ(field(ctl::artist), "Shown");
    script_->chooseFiles("Open catalog", {dataDir() + "empty.st"});
    command(cmd::openCatalog);
    EXPECT_EQ(field(ctl::artist), "");
    // The emptied fields count as a change to be saved.
    EXPECT_EQ(catalogDirty, 1);
}

TEST_F(Files, SaveAsWritesTheDiscIntoTheChosenCatalog) {
    startProgram(discB);
    tick();
    // Written straight into the text buffer, not through the dialog's field.
    std::snprintf(artistText, sizeof artistText, "Saved");
    script_->chooseFiles("Save catalog as", {dataDir() + "copy.st"});
    command(cmd::saveCatalogAs);
    EXPECT_EQ(appState.catalogBase, dataDir() + "copy");
    EXPECT_EQ(recordCount(dataDir() + "copy"), 1);
    EXPECT_EQ(plat::windowText(mainWindow()), "Sonavel 1.01 - cddat");  // until the next lookup
}

// A Save as or an Open that cannot be made leaves the current catalog in use (caption,
// saves, the removal question) and the typed titles as they are, unsaved.
TEST_F(Files, SaveAsOntoALoneStoreFileIsRefusedBeforeAnythingIsMade) {
    startProgram(discB);
    tick();
    plat::setDialogItemText(mainWindow(), ctl::artist, "Typed");
    ASSERT_EQ(catalogDirty, 1);
    const std::string caption = plat::windowText(mainWindow());
    std::ofstream(dataDir() + "blocked.st").close();  // an empty file, no partners
    script_->chooseFiles("Save catalog as", {dataDir() + "blocked.st"});
    script_->answerMessageBox([this](const plat::testing::ModalRecord& box) {
        EXPECT_EQ(box.text, "'" + dataDir() + "blocked' is not a whole catalog: blocked.mp and blocked.nx not found. "
                            "A catalog is three files of one name (.st, .mp and .nx); nothing was opened or created.");
        return plat::answer::ok;
    });
    command(cmd::saveCatalogAs);
    EXPECT_EQ(appState.catalogBase, dataDir() + "cddat");
    EXPECT_EQ(plat::windowText(mainWindow()), caption);
    EXPECT_EQ(catalogDirty, 1);
    EXPECT_FALSE(std::filesystem::exists(dataDir() + "blocked.mp"));
    EXPECT_FALSE(std::filesystem::exists(dataDir() + "blocked.nx"));
    EXPECT_EQ(std::filesystem::file_size(dataDir() + "blocked.st"), 0u);
    // The disc's removal offers to save into the catalog in use, and does.
    script_->answerMessageBox([this](const plat::testing::ModalRecord& box) {
        EXPECT_EQ(box.text, "Would you like to save the changes made in '" + dataDir() + "cddat'?");
        return plat::answer::yes;
    });
    eject();
    tick();
    EXPECT_EQ(recordCount(dataDir() + "cddat"), 1);
    EXPECT_EQ(script_->shownOf(plat::testing::ModalKind::messageBox).size(), 2u);
}

TEST_F(Files, ALoneIndexOrMapFileIsNoCatalogToSaveInto) {
    startProgram(discB);
    tick();
    plat::setDialogItemText(mainWindow(), ctl::artist, "Typed");
    for (const std::string ext : {".nx", ".mp"}) {
        std::ofstream(dataDir() + "lone" + ext) << "bytes of their own";
        script_->chooseFiles("Save catalog as", {dataDir() + "lone.st"});
        script_->answerMessageBox([](const plat::testing::ModalRecord& box) {
            EXPECT_NE(box.text.find("lone' is not a whole catalog: "), std::string::npos) << box.text;
            return plat::answer::ok;
        });
        command(cmd::saveCatalogAs);
        EXPECT_FALSE(std::filesystem::exists(dataDir() + "lone.st")) << ext;
        EXPECT_EQ(std::filesystem::file_size(dataDir() + "lone" + ext), 18u) << ext;
        std::filesystem::remove(dataDir() + "lone" + ext);
    }
    EXPECT_EQ(appState.catalogBase, dataDir() + "cddat");
    EXPECT_EQ(catalogDirty, 1);
}

TEST_F(Files, AnOpenThatFailsKeepsTheCatalogInUseAndTheTypedTitles) {
    makeCatalog(dataDir() + "cddat", {StoredDisc{discA, "Shown", "Here", {"t1", "t2"}}});
    makeCatalog(dataDir() + "damaged", {StoredDisc{discA, "Other", "There", {}}});
    {
        std::fstream nx(dataDir() + "damaged.nx", std::ios::in | std::ios::out | std::ios::binary);
        nx.put(55);  // another version: the open refuses it
    }
    std::ofstream(dataDir() + "lone.st").close();
    startProgram(discA);
    tick();
    plat::setDialogItemText(mainWindow(), ctl::title, "Typed");
    const std::string caption = plat::windowText(mainWindow());
    script_->chooseFiles("Open catalog", {dataDir() + "damaged.st"});
    script_->answerMessageBox(plat::answer::no);  // the repair is declined
    command(cmd::openCatalog);
    script_->chooseFiles("Open catalog", {dataDir() + "lone.st"});
    script_->answerMessageBox([](const plat::testing::ModalRecord& box) {
        EXPECT_NE(box.text.find("lone' is not a whole catalog: lone.mp and lone.nx not found."), std::string::npos)
            << box.text;
        return plat::answer::ok;
    });
    command(cmd::openCatalog);
    EXPECT_EQ(appState.catalogBase, dataDir() + "cddat");
    EXPECT_EQ(plat::windowText(mainWindow()), caption);
    EXPECT_EQ(field(ctl::title), "Typed");
    EXPECT_EQ(field(ctl::firstTrackField + 1), "t2");
    EXPECT_EQ(catalogDirty, 1);
    EXPECT_FALSE(std::filesystem::exists(dataDir() + "lone.nx"));
    command(cmd::save);
    EXPECT_EQ(storedRecord(dataDir() + "cddat", discA).at(rec::title), 'T');
    EXPECT_EQ(script_->shownOf(plat::testing::ModalKind::messageBox).size(), 2u);
}

// The target holds A; the first source adds B, the second offers A again and C. This covers plain
// adding, adding after a question, and replacing a record whose key is already there.
TEST_F(Files, ImportAllThenSelectedWithTheOverwriteQuestion) {
    makeCatalog(dataDir() + "cddat", {StoredDisc{discA, "Mine", "A", {}}});
    makeCatalog(dataDir() + "one", {StoredDisc{discB, "One", "B", {}}});
    makeCatalog(dataDir() + "two", {StoredDisc{discA, "Theirs", "A2", {}}, StoredDisc{discC, "Two", "C", {}}});
    startProgram();

    script_->chooseFiles("Import catalog", {dataDir() + "one.st", dataDir() + "two.st"});
    script_->answerDialog("INSERT_CATALOG", [&](plat::testing::DialogDriver& d) {
        const std::string shown = d.text(1027);  // the path shortened in its middle to fit
        EXPECT_EQ(shown.substr(0, 4), dataDir().substr(0, 4));
        // "one contains 1 records." is 23 characters long; the path before it varies with the data
        // directory, so the end alone is compared.
        EXPECT_EQ(shown.substr(shown.size() - 23), "one contains 1 records.");
        d.press(1);
    });
    script_->answerDialog("INSERT_CATALOG", [](plat::testing::DialogDriver& d) {
        // The first dialog left this unchecked and its record is taken without a question;
        // checked, it makes the import ask for each record.
        d.check(1029);
        d.press(1);
    });
    // "Selected": each record offered; the key order of the source decides which comes first.
    std::vector<std::string> asked;
    // Two records need three answers, because saying yes to A leads to a second question about
    // overwriting it.
    for (int i = 0; i < 3; ++i)
        script_->answerMessageBox([&asked](const plat::testing::ModalRecord& box) {
            asked.push_back(box.text);
            return plat::answer::yes;
        });
    command(cmd::importCatalog);

    // A is replaced and not added twice, so A, B and C make three.
    EXPECT_EQ(recordCount(dataDir() + "cddat"), 3);
    // Disc keys compare as bytes of little-endian numbers: C's length 340000 (20 30 05 00)
    // comes before A's 120000 (c0 d4 01 00).
    const std::vector<std::string> expectedQuestions = {"OK to add: 'Two : C'", "OK to add: 'Theirs : A2'",
                                                        "OK to overwrite: 'Mine : A'"};
    EXPECT_EQ(asked, expectedQuestions);
    const std::vector<std::uint8_t> replaced = storedRecord(dataDir() + "cddat", discA);
    // The artist starts at byte 20 of a record.
    EXPECT_STREQ(reinterpret_cast<const char*>(replaced.data()) + 20, "Theirs");
}

// After an import the disc in the drive shows its record as the catalog now holds it,
// unless titles were typed and not yet saved: those stay, still to be saved.
class ImportWithTheDiscShown : public Files, public ::testing::WithParamInterface<bool> {};

TEST_P(ImportWithTheDiscShown, ShowsTheImportedRecordButKeepsTypedTitles) {
    const bool typed = GetParam();
    makeCatalog(dataDir() + "cddat", {});
    makeCatalog(dataDir() + "other", {StoredDisc{discA, "Imported", "Theirs", {"i1", "i2"}}});
    startProgram(discA);
    tick();
    if (typed) plat::setDialogItemText(mainWindow(), ctl::title, "Typed");
    script_->chooseFiles("Import catalog", {dataDir() + "other.st"});
    script_->answerDialog("INSERT_CATALOG", [](plat::testing::DialogDriver& d) { d.press(1); });
    command(cmd::importCatalog);
    EXPECT_EQ(recordCount(dataDir() + "cddat"), 1);
    EXPECT_EQ(field(ctl::title), typed ? "Typed" : "Theirs");
    EXPECT_EQ(field(ctl::firstTrackField), typed ? "" : "i1");
    EXPECT_EQ(catalogDirty, typed ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(TypedOrNot, ImportWithTheDiscShown, ::testing::Bool());

// The dialog still comes up for an empty source and is accepted; no message may follow it.
TEST_F(Files, ImportOfAnEmptySourceImportsNothingQuietly) {
    makeCatalog(dataDir() + "none", {});
    startProgram();
    script_->chooseFiles("Import catalog", {dataDir() + "none.st"});
    script_->answerDialog("INSERT_CATALOG", [](plat::testing::DialogDriver& d) { d.press(1); });
    command(cmd::importCatalog);
    EXPECT_EQ(script_->shownOf(plat::testing::ModalKind::messageBox).size(), 0u);
    // 0 and not -1: the target catalog exists and can be opened.
    EXPECT_EQ(recordCount(dataDir() + "cddat"), 0);
}

// The discs are stored in the order Zappa, Abba, Miles, so a list in stored order would fail the
// row checks.
TEST_F(Files, ViewListsByArtistShortensAndDeletes) {
    // Fifty wide letters, so that the title cannot fit its column.
    const std::string longTitle(50, 'W');
    makeCatalog(dataDir() + "cddat", {StoredDisc{discA, "Zappa", "Z", {}}, StoredDisc{discB, "Abba", longTitle, {}},
                                      StoredDisc{discC, "Miles", "M", {}}});
    startProgram();
    script_->answerDialog("DLG_CATALOG_VIEW", [&](plat::testing::DialogDriver& d) {
        const std::vector<std::string> rows = d.lines(1000);
        ASSERT_EQ(rows.size(), 3u);
        EXPECT_EQ(rows[0].substr(0, 5), "Abba\t");
        EXPECT_EQ(rows[1].substr(0, 6), "Miles\t");
        EXPECT_EQ(rows[2].substr(0, 6), "Zappa\t");
        // The columns are separated by tabs: the title runs from behind "Abba" and its tab,
        // position 5, up to the last tab in the row.
        const std::string shownTitle = rows[0].substr(5, rows[0].find_last_of('\t') - 5);
        EXPECT_LT(shownTitle.size(), longTitle.size()) << "shortened to its column";
        d.press(1043);  // nothing selected: nothing happens
        // Row 0 is Abba after sorting, although it was stored second; deleting by stored position
        // would remove the wrong disc.
        d.selectLines(1000, {0});
        d.press(1043);
        EXPECT_EQ(d.lines(1000).size(), 2u);
        d.press(1);
    });
    // The question must quote the title in full, not as shortened in the list.
    script_->answerMessageBox(plat::answer::yes, "OK to delete: 'Abba : " + longTitle + "'?");
    command(cmd::viewCatalog);
    EXPECT_EQ(recordCount(dataDir() + "cddat"), 2);
}

// The list shows its first batch at once and reads the others a batch a tick, with the
// catalog free between two; deleting the last line read so far (where the next batch
// starts), the first and a middle one meanwhile removes just those, and the rest still
// come, once each, in artist order.
TEST_F(Files, ViewReadsItsLinesInBatchesAndDeletesWhileTheyCome) {
    std::vector<StoredDisc> discs;
    for (int i = 0; i < 11; ++i)
        discs.push_back(StoredDisc{discOfTracks(4 + i, 10), std::string("Artist ") + char('A' + i % 4), "T" + std::to_string(i), {}});
    makeCatalog(dataDir() + "cddat", discs);
    const BatchSizes sizes(1000, 4);
    startProgram();
    std::vector<std::string> all, remaining;
    int openedBetween = 0;
    // A line's artist and title.
    const auto discOf = [](const std::string& line) { return line.substr(0, line.find_last_of('\t')); };
    script_->answerDialog("DLG_CATALOG_VIEW", [&](plat::testing::DialogDriver& d) {
        EXPECT_EQ(d.lines(1000).size(), 4u) << "the first batch at once";
        // Another program gets the catalog between two batches.
        IsamFd* other = bt3Open((dataDir() + "cddat").c_str(), catalogOpenMode);
        openedBetween += other != nullptr;
        if (other != nullptr) bt3Close(other);
        std::vector<std::string> first = d.lines(1000);
        d.selectLines(1000, {3});  // the last line read so far: the next batch starts after it
        d.press(1043);
        d.selectLines(1000, {0});
        d.press(1043);
        d.selectLines(1000, {1});
        d.press(1043);
        EXPECT_EQ(d.lines(1000), (std::vector<std::string>{first[1]}));
        for (int guard = 0; guard < 100 && d.lines(1000).size() < 8; ++guard) plat::testing::advanceTime(1);
        remaining = d.lines(1000);
        for (const std::string& line : first) all.push_back(discOf(line));
        d.press(1);
    });
    for (int i = 0; i < 3; ++i) script_->answerMessageBox(plat::answer::yes);
    command(cmd::viewCatalog);
    EXPECT_EQ(openedBetween, 1);
    EXPECT_EQ(recordCount(dataDir() + "cddat"), 8);
    // What is left, in artist order, every disc once, the deleted ones gone.
    ASSERT_EQ(remaining.size(), 8u);
    std::vector<std::string> texts, artists;
    for (const std::string& line : remaining) {
        texts.push_back(discOf(line));
        artists.push_back(line.substr(0, line.find('\t')));
    }
    EXPECT_TRUE(std::is_sorted(artists.begin(), artists.end())) << ::testing::PrintToString(texts);
    EXPECT_EQ(std::set<std::string>(texts.begin(), texts.end()).size(), 8u) << "no line twice";
    for (const std::string& deleted : {all[0], all[2], all[3]})
        EXPECT_EQ(std::count(texts.begin(), texts.end(), deleted), 0) << deleted;
    EXPECT_EQ(texts.front(), all[1]);
}

// Deleting the first, a middle and the last line takes away that line and that disc and
// no other: the lines left are the others, by their texts, and the catalog lists them
// the same when View opens again.
TEST_F(Files, ViewDeletesTheSelectedLineAndNoOther) {
    makeCatalog(dataDir() + "cddat",
                {StoredDisc{discA, "Abba", "A", {}}, StoredDisc{discB, "Beatles", "B", {}},
                 StoredDisc{discC, "Cream", "C", {}}, StoredDisc{discOf({400, 50}), "Doors", "D", {}},
                 StoredDisc{discOf({500, 60}), "Eagles", "E", {}}});
    startProgram();
    // The lines without their record numbers: "artist<tab>title".
    const auto shown = [](plat::testing::DialogDriver& d) {
        std::vector<std::string> texts;
        for (const std::string& row : d.lines(1000)) texts.push_back(row.substr(0, row.find_last_of('\t')));
        return texts;
    };
    struct Deletion {
        int line;
        const char* question;
        std::vector<std::string> left;
    };
    const std::vector<Deletion> deletions = {
        {0, "OK to delete: 'Abba : A'?", {"Beatles\tB", "Cream\tC", "Doors\tD", "Eagles\tE"}},
        {1, "OK to delete: 'Cream : C'?", {"Beatles\tB", "Doors\tD", "Eagles\tE"}},
        {2, "OK to delete: 'Eagles : E'?", {"Beatles\tB", "Doors\tD"}},
    };
    script_->answerDialog("DLG_CATALOG_VIEW", [&](plat::testing::DialogDriver& d) {
        for (const Deletion& deletion : deletions) {
            d.selectLines(1000, {deletion.line});
            d.press(1043);
            EXPECT_EQ(shown(d), deletion.left) << "after deleting line " << deletion.line;
        }
        d.press(1);
    });
    for (const Deletion& deletion : deletions) script_->answerMessageBox(plat::answer::yes, deletion.question);
    command(cmd::viewCatalog);
    EXPECT_EQ(recordCount(dataDir() + "cddat"), 2);
    script_->answerDialog("DLG_CATALOG_VIEW", [&](plat::testing::DialogDriver& d) {
        EXPECT_EQ(shown(d), deletions.back().left);
        d.press(1);
    });
    command(cmd::viewCatalog);
}

// View holds the catalog open while its question is up. A disc lookup in that time would need the
// same catalog, so the disc has to wait until the command is over.
TEST_F(Files, ADiscArrivingWhileViewAsksWaitsForTheCatalog) {
    makeCatalog(dataDir() + "cddat", {StoredDisc{discA, "Here", "A", {}}});
    startProgram();
    tick();
    script_->answerDialog("DLG_CATALOG_VIEW", [&](plat::testing::DialogDriver& d) {
        d.selectLines(1000, {0});
        d.press(1043);
        d.press(1);
    });
    script_->answerMessageBox([&](const plat::testing::ModalRecord&) {
        insert(discA);
        plat::testing::advanceTime(2000);  // ticks while the catalog is open
        // The ticks have run, yet the disc is not registered.
        EXPECT_EQ(player.discPresent, 0);
        return plat::answer::no;
    });
    command(cmd::viewCatalog);
    // The first tick after the command picks the disc up and finds its titles.
    tick();
    EXPECT_EQ(player.discPresent, 1);
    EXPECT_EQ(field(ctl::artist), "Here");
    // The one box is View's question, so the waiting disc caused no error message.
    EXPECT_EQ(script_->shownOf(plat::testing::ModalKind::messageBox).size(), 1u);
}

namespace {

// Puts a read-only /dev/null under every descriptor this process holds on `file`, as a
// file system that stops taking writes: whatever the store writes there next fails.
int makeOpenFileUnwritable(const std::string& file) {
    int replaced = 0;
    // The links under /proc/self/fd name resolved paths, so a data directory reached through a
    // symbolic link would otherwise match nothing.
    const std::filesystem::path wanted = std::filesystem::canonical(file);
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        const std::filesystem::path target = std::filesystem::read_symlink(entry.path(), error);
        // A link that cannot be read is skipped and not thrown on: the listing can include
        // descriptors that are gone by now.
        if (error || target != wanted) continue;
        const int fd = std::stoi(entry.path().filename().string());
        // Opened for reading, because a write to such a descriptor fails; /dev/null opened for
        // writing would swallow the data and report success. dup2 then keeps the old descriptor
        // number, so its holder goes on using it unaware.
        const int null = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        ::dup2(null, fd);
        ::close(null);
        ++replaced;
    }
    // Callers check that this is above 0; with 0 the file was not open and nothing will fail.
    return replaced;
}

// A missing file gives 0, which equals none of the modes expected below.
mode_t modeOf(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

}  // namespace

// A close that fails must still release the catalog. If it stayed marked as in use, ticks would go
// on waiting for it, and neither the removal nor the next disc would be noticed.
TEST_F(Files, AfterAFailedCloseDiscsAreNoticedAgain) {
    makeCatalog(dataDir() + "cddat", {StoredDisc{discA, "Here", "A", {}}});
    startProgram(discA);
    tick();
    ASSERT_EQ(player.discPresent, 1);
    script_->answerDialog("DLG_CATALOG_VIEW", [&](plat::testing::DialogDriver& d) {
        d.selectLines(1000, {0});
        d.press(1043);
        d.press(1);
    });
    script_->answerMessageBox([&](const plat::testing::ModalRecord&) {
        // Asked while the catalog is open: its index file stops taking writes, so the
        // close that follows fails.
        EXPECT_GT(makeOpenFileUnwritable(dataDir() + "cddat.nx"), 0);
        // Answering No leaves the record alone, so the failure comes from the close and not from a
        // delete.
        return plat::answer::no;
    });
    script_->answerMessageBox([](const plat::testing::ModalRecord& box) {
        EXPECT_EQ(box.name, "Error!");  // the failed close is reported
        return plat::answer::ok;
    });
    command(cmd::viewCatalog);
    EXPECT_EQ(catalogOpen, 0);
    EXPECT_FALSE(catalogInUse());
    // The removal and the new disc get a tick each, so both changes are checked on their own.
    eject();
    tick();
    EXPECT_EQ(player.discPresent, 0);
    insert(discB);
    tick();
    EXPECT_EQ(player.discPresent, 1);
    EXPECT_EQ(discToc.trackCount, 2);
    // Track lengths are indexed from 1, so this is B's first track of 200 seconds.
    EXPECT_EQ(discToc.trackLength[1], 200000);
    EXPECT_EQ(script_->shownOf(plat::testing::ModalKind::messageBox).size(), 2u) << "the question and the failure";
}

TEST_F(Files, ASaveWhoseCloseFailsSaysSo) {
    makeCatalog(dataDir() + "cddat", {StoredDisc{discA, "Before", "A", {}}});
    startProgram(discA);
    tick();
    plat::setDialogItemText(mainWindow(), ctl::title, "After");
    script_->answerMessageBox([](const plat::testing::ModalRecord& box) {
        EXPECT_EQ(box.name, "Error!");
        EXPECT_NE(box.text.find("file close failed"), std::string::npos) << box.text;
        return plat::answer::ok;
    });
    failClosesOf("/cddat.nx");
    command(cmd::save);
    stopFailingCloses();
    EXPECT_EQ(failedCloses(), 1);
    EXPECT_EQ(script_->shownOf(plat::testing::ModalKind::messageBox).size(), 1u) << "the failed close is reported";
    // The record itself was committed before the close.
    const std::vector<std::uint8_t> stored = storedRecord(dataDir() + "cddat", discA);
    ASSERT_FALSE(stored.empty());
    EXPECT_STREQ(reinterpret_cast<const char*>(stored.data() + rec::title), "After");
    EXPECT_FALSE(catalogInUse());
}

// The files on disk end in .NX, .MP and .ST. Opening must find them as they are, and neither
// opening nor saving may create a second, lower-case set beside them.
TEST_F(Files, ACatalogNamedInCapitalsOpensAsItIs) {
    const std::string base = dataDir() + "ROCK";
    makeCatalog(base, {StoredDisc{discA, "Loud", "Capitals", {"t1", "t2"}}});
    for (const char* ext : {".nx", ".mp", ".st"}) {
        std::string upper = ext;
        // The cast is needed because toupper is undefined for a negative char.
        for (char& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
        std::filesystem::rename(base + ext, base + upper);
    }
    startProgram(discA);
    tick();
    script_->chooseFiles("Open catalog", {base + ".ST"});
    command(cmd::openCatalog);
    EXPECT_EQ(field(ctl::artist), "Loud");
    EXPECT_EQ(field(ctl::firstTrackField + 1), "t2");
    // A failed search for the lower-case names would have shown a message.
    EXPECT_TRUE(script_->shownOf(plat::testing::ModalKind::messageBox).empty());
    for (const char* ext : {".nx", ".mp", ".st"}) EXPECT_FALSE(std::filesystem::exists(base + ext)) << ext;

    // Saved into the same files.
    plat::setDialogItemText(mainWindow(), ctl::title, "Changed");
    command(cmd::save);
    for (const char* ext : {".nx", ".mp", ".st"}) EXPECT_FALSE(std::filesystem::exists(base + ext)) << ext;
    // Opening the catalog again looks the disc up afresh, so the title below comes from the saved
    // record and not from the field just edited.
    script_->chooseFiles("Open catalog", {base + ".ST"});
    command(cmd::openCatalog);
    EXPECT_EQ(field(ctl::title), "Changed");
}

// Creating files with a fixed mode, or with one that ignores the mask, would pass for one mask at
// most; two masks tell them apart.
TEST_F(Files, EveryFileOfACatalogFollowsTheUmask) {
    for (const mode_t mask : {mode_t(022), mode_t(027)}) {
        // The mask is printed in decimal, giving "masked18" and "masked23", so the second round
        // creates new files.
        const std::string base = dataDir() + "masked" + std::to_string(mask);
        // The child inherits this mask, so it is put back after the child has ended; the rest of
        // the process must not keep it.
        const mode_t before = ::umask(mask);
        appState.catalogBase = base;
        ASSERT_EQ(createCatalog(), 0);
        // The id file is made by a process's first use of the store: a child's.
        const std::string idFile = base + ".proc.id";
        const pid_t child = ::fork();
        if (child == 0) {
            lockSetIdFile(idFile.c_str());
            // _exit skips the exit handlers and buffered output copied from the parent, which
            // would otherwise run twice. The exit code carries the result back, since an
            // expectation failing in the child would not reach the parent.
            _exit(getProcId() > 0 ? 0 : 1);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        ::umask(before);
        EXPECT_EQ(status, 0);
        // Mask 022 leaves 0644 and mask 027 leaves 0640.
        const mode_t expected = 0666 & ~mask;
        for (const char* ext : {".nx", ".mp", ".st"}) EXPECT_EQ(modeOf(base + ext), expected) << base << ext;
        EXPECT_EQ(modeOf(idFile), expected);
    }
}

// Where a catalog operation keeps the catalog busy across a dialog or a message box, a
// disc exchanged meanwhile is handled by the first tick after it.
class DiscSwappedWhileBusy : public Files, public ::testing::WithParamInterface<int> {};

TEST_P(DiscSwappedWhileBusy, IsNoticedAfterTheCatalogIsFree) {
    const plat::DiscDescription first = discOfTracks(99, 5);  // long enough for a save the store refuses
    makeCatalog(dataDir() + "cddat", {StoredDisc{first, "Artist A", "A", {}}, StoredDisc{discB, "Artist B", "B", {}}});
    makeCatalog(dataDir() + "other", {});
    startProgram(first);
    tick();
    ASSERT_EQ(field(ctl::artist), "Artist A");
    plat::setDialogItemText(mainWindow(), ctl::title, "A, edited");
    ASSERT_EQ(catalogDirty, 1);
    const auto swap = [&] {
        eject();
        plat::testing::advanceTime(2000);
        insert(discB);
        plat::testing::advanceTime(2000);
        EXPECT_EQ(discToc.trackCount, 99) << "nothing changes while the catalog is busy";
    };
    switch (GetParam()) {
    case 0:  // the Import dialog
        script_->chooseFiles("Import catalog", {dataDir() + "other.st"});
        script_->answerDialog("INSERT_CATALOG", [&](plat::testing::DialogDriver& d) {
            swap();
            d.press(plat::dialogId::cancel);
        });
        command(cmd::importCatalog);
        break;
    case 1:  // View's question before a delete
        viewAskingToDelete(swap);
        break;
    case 2:  // the store's message inside a save
        for (int t = 1; t <= 99; ++t) std::snprintf(trackTitles[t], titleSize, "%s", std::string(50, 'x').c_str());
        script_->answerMessageBox([&](const plat::testing::ModalRecord& box) {
            EXPECT_NE(box.text.find("record length too great"), std::string::npos) << box.text;
            swap();
            return plat::answer::ok;
        });
        script_->answerMessageBox(plat::answer::ok, "Cannot write file: " + dataDir() + "cddat");
        command(cmd::save);
        break;
    }
    ASSERT_EQ(discToc.trackCount, 99);
    // The removal first, with its question about A's edits (A still registered), then B.
    const std::size_t boxes = script_->shownOf(plat::testing::ModalKind::messageBox).size();
    script_->answerMessageBox([](const plat::testing::ModalRecord& box) {
        EXPECT_EQ(box.text.substr(0, 42), "Would you like to save the changes made in");
        EXPECT_EQ(discToc.trackCount, 99);
        return plat::answer::no;
    });
    tick();
    EXPECT_EQ(script_->shownOf(plat::testing::ModalKind::messageBox).size(), boxes + 1);
    EXPECT_EQ(discToc.trackCount, 2);
    EXPECT_EQ(discToc.trackLength[1], 200000);
    EXPECT_EQ(field(ctl::artist), "Artist B");
    clearCommands();
    command(cmd::trackBase + 2);
    EXPECT_EQ(playCommands(), std::vector<std::string>{"play cdrom from 202000"});
}

std::string busyPointName(const ::testing::TestParamInfo<int>& info) {
    // Indexed by the parameter, so the names must stay in step with the values in the
    // instantiation and the cases of the switch.
    const char* const names[] = {"ImportDialog", "ViewDeleteQuestion", "StoreMessageInASave"};
    return names[info.param];
}
INSTANTIATE_TEST_SUITE_P(Files, DiscSwappedWhileBusy, ::testing::Values(0, 1, 2), busyPointName);

namespace {

// A drive that counts no loads, as a drive that is told of no medium change: the same
// disc put back shows the same identity, as if it had never left.
class DriveCountingNoLoads : public plat::Drive {
public:
    explicit DriveCountingNoLoads(plat::VirtualClock* clock) : inner_(std::nullopt, "", clock) {}
    plat::VirtualDrive& inner() { return inner_; }

    std::string name() const override { return inner_.name(); }
    void refresh() override { inner_.refresh(); }
    bool ready() override { return inner_.ready(); }
    bool doorOpen() override { return inner_.doorOpen(); }
    plat::DriveStatus openDoor() override { return inner_.openDoor(); }
    plat::DriveStatus closeDoor() override { return inner_.closeDoor(); }
    const plat::DriveToc& toc() override { return inner_.toc(); }
    plat::DriveStatus play(std::int32_t fromMs, std::int32_t toMs) override { return inner_.play(fromMs, toMs); }
    plat::DriveStatus pause() override { return inner_.pause(); }
    plat::DriveStatus resume() override { return inner_.resume(); }
    plat::DriveStatus stop() override { return inner_.stop(); }
    std::int32_t positionMs() override { return inner_.positionMs(); }
    plat::TransportState state() override { return inner_.state(); }

private:
    plat::VirtualDrive inner_;
};

}  // namespace

// The disc taken out and the same disc put back while a catalog operation asks, on a
// drive that shows it as the same medium: the removal seen meanwhile still runs at the
// first tick after it (the question about the edits, the fields cleared) and the disc
// is looked up again.
TEST_F(Files, ADiscTakenOutAndPutBackWhileBusyIsStillRemoved) {
    auto drive = std::make_unique<DriveCountingNoLoads>(&clock_);
    drive_ = &drive->inner();
    plat::installDrive(std::move(drive));
    makeCatalog(dataDir() + "cddat", {StoredDisc{discA, "Artist A", "A", {"one", "two"}}});
    startProgram(discA);
    tick();
    ASSERT_EQ(field(ctl::title), "A");
    plat::setDialogItemText(mainWindow(), ctl::title, "A, edited");
    plat::setDialogItemText(mainWindow(), ctl::firstTrackField, "one, edited");
    ASSERT_EQ(catalogDirty, 1);
    // View's question before a delete, the catalog open: the disc goes and comes back.
    viewAskingToDelete([&] {
        eject();
        plat::testing::advanceTime(2000);
        insert(discA);
        plat::testing::advanceTime(2000);
        EXPECT_EQ(field(ctl::title), "A, edited") << "nothing changes while the catalog is busy";
    });
    int questions = 0;
    script_->answerMessageBox([&](const plat::testing::ModalRecord& box) {
        EXPECT_EQ(box.text.substr(0, 42), "Would you like to save the changes made in");
        EXPECT_EQ(field(ctl::title), "A, edited") << "the question comes before the fields are cleared";
        ++questions;
        return plat::answer::no;
    });
    tick();
    EXPECT_EQ(questions, 1) << "the removal asks about the edits once";
    EXPECT_EQ(field(ctl::artist), "Artist A");
    EXPECT_EQ(field(ctl::title), "A") << "the catalog's titles, looked up again";
    EXPECT_EQ(field(ctl::firstTrackField), "one");
    EXPECT_EQ(catalogDirty, 0);
    EXPECT_EQ(player.discPresent, 1);
}

// The long record lies among short ones, so an import that stopped at it, or skipped it, would
// give a count below 3.
TEST_F(Files, ImportCopiesRecordsOverFiveThousandBytesAndThoseAfterThem) {
    // 96 titles of 50 characters: 5018 bytes, within what the store admits.
    const plat::DiscDescription long96 = discOfTracks(96, 5);
    makeCatalog(dataDir() + "long", {StoredDisc{discA, "Before", "A", {}},
                                     StoredDisc{long96, "Long", "L", std::vector<std::string>(96, std::string(50, 't'))},
                                     StoredDisc{discC, "After", "C", {}}});
    // 96 titles of 51 bytes with their terminators make 4896, and the 122 bytes before them bring
    // the record to 5018. Checking it here also keeps the last comparison from passing on two
    // empty results.
    ASSERT_EQ(storedRecord(dataDir() + "long", long96).size(), 5018u);
    startProgram();
    script_->chooseFiles("Import catalog", {dataDir() + "long.st"});
    script_->answerDialog("INSERT_CATALOG", [](plat::testing::DialogDriver& d) { d.press(1); });
    command(cmd::importCatalog);
    EXPECT_TRUE(script_->shownOf(plat::testing::ModalKind::messageBox).empty());
    EXPECT_EQ(recordCount(dataDir() + "cddat"), 3);
    // Compared byte for byte, so a record cut short on the way would fail even though the count is
    // right.
    EXPECT_EQ(storedRecord(dataDir() + "cddat", long96), storedRecord(dataDir() + "long", long96));
}

// Ten discs of their own, for an import in batches.
std::vector<StoredDisc> tenDiscs() {
    std::vector<StoredDisc> discs;
    for (int i = 0; i < 10; ++i)
        discs.push_back(StoredDisc{discOfTracks(4 + i, 10), "Artist " + std::to_string(i), "Title", {}});
    return discs;
}

// Pumps the import's progress dialog until it ends, calling `between` after each batch
// with the dialog's text.
void runTheImport(plat::testing::DialogDriver& d, const std::function<void(const std::string&)>& between = {}) {
    std::string shown;
    for (int guard = 0; d.isOpen() && !d.hasEnded() && guard < 100000; ++guard) {
        if (d.text(1001) != shown) {
            shown = d.text(1001);
            if (between) between(shown);
        }
        plat::testing::advanceTime(1);  // the dialog's timer runs a batch a tick
    }
    EXPECT_TRUE(d.hasEnded());
}

// More than one batch: a progress dialog counts the copied discs, and between two
// batches the catalog is free for another program.
class LargeImport : public Files {
protected:
    // The program started with batches of 4, "big" (ten discs) chosen, "All records".
    void SetUp() override {
        Files::SetUp();
        makeCatalog(dataDir() + "big", tenDiscs());
        startProgram();
        script_->chooseFiles("Import catalog", {dataDir() + "big.st"});
        script_->answerDialog("INSERT_CATALOG", [](plat::testing::DialogDriver& d) { d.press(1); });
    }
    BatchSizes sizes_{4, 5000};
};

TEST_F(LargeImport, ShowsItsProgressAndHoldsTheCatalogOnlyPerBatch) {
    std::vector<std::string> progress;
    int openedBetween = 0;
    script_->answerDialog("DLG_IMPORT_PROGRESS", [&](plat::testing::DialogDriver& d) {
        runTheImport(d, [&](const std::string& shown) {
            progress.push_back(shown);
            IsamFd* other = bt3Open((dataDir() + "cddat").c_str(), catalogOpenMode);
            if (other != nullptr) {
                ++openedBetween;
                EXPECT_EQ(bt3Close(other), 0);
            }
        });
    });
    command(cmd::importCatalog);
    EXPECT_EQ(recordCount(dataDir() + "cddat"), 10);
    EXPECT_EQ(progress, (std::vector<std::string>{"Copying the discs of big: 0 of 10", "Copying the discs of big: 4 of 10",
                                                  "Copying the discs of big: 8 of 10", "Copying the discs of big: 10 of 10"}));
    EXPECT_EQ(openedBetween, 4) << "another program gets the catalog between batches";
    EXPECT_TRUE(script_->shownOf(plat::testing::ModalKind::messageBox).empty());
    EXPECT_EQ(script_->pendingAnswers(), 0u);
}

// Cancel keeps the batches committed before it, whole.
TEST_F(LargeImport, CancelKeepsTheBatchesCopiedBeforeIt) {
    script_->answerDialog("DLG_IMPORT_PROGRESS", [](plat::testing::DialogDriver& d) {
        while (d.isOpen() && d.text(1001) != "Copying the discs of big: 4 of 10") plat::testing::advanceTime(1);
        d.press(2);
    });
    command(cmd::importCatalog);
        EXPECT_EQ(recordCount(dataDir() + "cddat"), 4);
}

// The artists of a catalog's records in the order of their disc keys: the order of an import.
std::vector<std::string> artistsInKeyOrder(const std::string& base) {
    std::vector<std::string> artists;
    IsamFd* h = bt3Open(base.c_str(), catalogOpenMode);
    char* buffer = bt3GetBuff(nullptr, catalogReadBufferSize);
    for (std::int16_t n = bt3Start(h, buffer); n > 0 && bt3Status(h) != kIsAtEnd; n = bt3Next(h, buffer))
        artists.push_back(buffer + rec::artist);
    bt3FreeBuff(buffer);
    bt3Close(h);
    return artists;
}

// Every question of the import comes as it does one record at a time, whatever the batch
// size: the same texts in the same order, the same records added and overwritten.
class ImportBatches : public Files, public ::testing::WithParamInterface<std::tuple<std::int32_t, bool>> {};

TEST_P(ImportBatches, AskTheImportsQuestionsAsOneByOne) {
    const auto [batch, selected] = GetParam();
    std::vector<StoredDisc> source = tenDiscs();
    source[2].artist = "Theirs";
    source[7].artist = "Theirs too";
    makeCatalog(dataDir() + "cddat", {StoredDisc{source[2].disc, "Mine", "Kept", {}},
                                      StoredDisc{source[7].disc, "Mine too", "Replaced", {}}});
    makeCatalog(dataDir() + "src", source);
    std::vector<std::string> expected;
    for (const std::string& artist : artistsInKeyOrder(dataDir() + "src")) {
        if (selected) expected.push_back("OK to add: '" + artist + " : Title'");
        if (artist == "Theirs") expected.push_back("OK to overwrite: 'Mine : Kept'");
        if (artist == "Theirs too") expected.push_back("OK to overwrite: 'Mine too : Replaced'");
    }
    ASSERT_EQ(expected.size(), selected ? 12u : 2u);

    const BatchSizes sizes(batch, 5000);
    startProgram();
    script_->chooseFiles("Import catalog", {dataDir() + "src.st"});
    script_->answerDialog("INSERT_CATALOG", [selected = selected](plat::testing::DialogDriver& d) {
        if (selected) d.check(1029);
        d.press(1);
    });
    if (batch < 10) script_->answerDialog("DLG_IMPORT_PROGRESS", [](plat::testing::DialogDriver& d) { runTheImport(d); });
    std::vector<std::string> asked;
    for (std::size_t i = 0; i < expected.size(); ++i)
        script_->answerMessageBox([&asked](const plat::testing::ModalRecord& box) {
            asked.push_back(box.text);
            // Mine stays, Mine too is replaced.
            return box.text == "OK to overwrite: 'Mine : Kept'" ? plat::answer::no : plat::answer::yes;
        });
    command(cmd::importCatalog);
    EXPECT_EQ(asked, expected);
    EXPECT_EQ(recordCount(dataDir() + "cddat"), 10);
    EXPECT_STREQ(reinterpret_cast<const char*>(storedRecord(dataDir() + "cddat", source[2].disc).data()) + rec::artist, "Mine");
    EXPECT_STREQ(reinterpret_cast<const char*>(storedRecord(dataDir() + "cddat", source[7].disc).data()) + rec::artist,
                 "Theirs too");
    EXPECT_EQ(script_->pendingAnswers(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Sizes, ImportBatches,
                         ::testing::Combine(::testing::Values(1000, 3, 1), ::testing::Bool()),
                         [](const auto& info) {
                             return "Batch" + std::to_string(std::get<0>(info.param)) +
                                    (std::get<1>(info.param) ? "Selected" : "All");
                         });

TEST(CatalogPaths, ALongPathIsShortenedInItsMiddle) {
    // The shortening asks a predicate whether a text fits. Here that is a plain limit in bytes,
    // which makes the expected results countable without a font.
    const auto atMost = [](std::size_t n) { return [n](const std::string& p) { return p.size() <= n; }; };
    struct Case {
        std::string path;
        std::size_t room;
        std::string shown;
    };
    // For 30 bytes, "/rock and more" takes 14 and the dots 3, leaving 13 for "/home/ann/Mus". For
    // 15, the dots leave 12: 4 from the start and 8 from the end. For 16, "/home/j" stops a byte
    // short of the limit, because the two bytes of "ö" would make 17.
    const Case cases[] = {
        {"/home/ann/Music/rock", 100, "/home/ann/Music/rock"},
        // The catalog's name whole, after as much of the start as fits.
        {"/home/ann/Music/Catalogs of every kind/2024/rock and more", 30, "/home/ann/Mus.../rock and more"},
        {"/home/ann/Music/Catalogs of every kind/2024/rock and more", 17, ".../rock and more"},
        // A name too long for that: the start, and two thirds of what fits from the end.
        {"/home/ann/Music/Catalogs/a very long catalog name indeed", 15, "/hom...e indeed"},
        {"/home/ann/rock", 2, "..."},
        // Never inside a character of several bytes: "ö" and "κ" are two bytes each.
        {"/home/jörg/Δίσκοι/rock", 16, "/home/j.../rock"},
        {"/home/jörg/Δίσκοι/rock", 17, "/home/jö.../rock"},
        {"/Δίσκοι/καταλόγος", 12, "/Δ...γος"},
    };
    for (const Case& c : cases) {
        const std::string shown = pathInMiddleToFit(c.path, atMost(c.room));
        EXPECT_EQ(shown, c.shown) << c.path << " in " << c.room;
        // The three dots are the shortest result, so with room for 2 the text is still 3 long.
        EXPECT_LE(shown.size(), std::max<std::size_t>(c.room, 3));
    }
}

// The count stands at the end of the label, where a long path would push it out of view. The path
// has to give way instead, while the catalog's name and the count stay whole.
TEST_F(Files, TheImportDialogShowsTheRecordCountWhateverThePath) {
    const std::string deep = dataDir() + "a folder with a rather long name/and another one inside it/";
    std::filesystem::create_directories(deep);
    makeCatalog(deep + "my discs", {StoredDisc{discA, "One", "A", {}}, StoredDisc{discB, "Two", "B", {}}});
    startProgram();
    script_->chooseFiles("Import catalog", {deep + "my discs.st"});
    script_->answerDialog("INSERT_CATALOG", [&](plat::testing::DialogDriver& d) {
        const std::string shown = d.text(1027);
        const std::string end = ".../my discs contains 2 records.";
        // Must hold before the next line, whose subtraction would wrap around for a shorter text.
        // It also asks for some of the path's start in front of the dots.
        ASSERT_GT(shown.size(), end.size()) << shown;
        EXPECT_EQ(shown.substr(shown.size() - end.size()), end);
        const plat::WindowHandle label = plat::dialogItem(d.dialog(), 1027);
        // Measured for this label, since the width of a text depends on its characters and not on
        // their number.
        EXPECT_LE(plat::controlTextWidth(label, shown), plat::clientRect(label).width()) << shown;
        // The screenshot: the text's ink stays inside the dialog, clear of both edges.
        const plat::Rect r = plat::windowRect(label);
        // The label's position is known in screen coordinates, but the ink is looked for in the
        // dialog's own, so the corner is converted first.
        const plat::Point at = plat::screenToClient(d.dialog(), {r.left, r.top});
        const plat::Rect ink =
            plat::testing::shownInk(d.dialog(), plat::Rect{at.x, at.y, at.x + r.width(), at.y + r.height()});
        // Without this, a label drawn empty or nearly so could pass the two edge checks below.
        EXPECT_GT(ink.width(), r.width() / 2);
        // Ink touching the edge would mean that a letter may be cut off, so more than a pixel has
        // to stay free on the left, and on the right below.
        EXPECT_GT(ink.left, at.x + 1);
        EXPECT_LT(ink.right, at.x + r.width() - 1);
        // Cancelled, since the test is about the label and needs no import.
        d.press(plat::dialogId::cancel);
    });
    command(cmd::importCatalog);
}
