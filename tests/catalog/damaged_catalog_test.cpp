// A catalog whose files are damaged: the player asks whether to repair it instead of
// showing an error at every disc; Yes repairs it and the disc's titles come back.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "catalog/catalog_check.h"
#include "catalog/disc_lookup.h"
#include "panel/main_window.h"
#include "player/player_state.h"
#include "platform/msgbox.h"
#include "platform/window.h"
#include "tests/catalog/catalog_test_util.h"
#include "tests/support/program/program_fixture.h"

using namespace sonavel_test;

namespace {

// Damages a small catalog on disk in different ways, starts the player with a disc in the drive
// and checks the message boxes shown, the panel's fields and the bytes left in the files. Each
// test makes the catalog, damages it, queues the answers to the boxes and only then starts the
// program, since the boxes open while it runs and take their answers in that order. Files are read
// whole before and after, so an unwanted write shows as a difference. The parameterized tests put
// several kinds of damage through one scenario in which the repair is declined.
std::vector<char> bytesOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // The empty second iterator marks the end of the stream. A file that cannot be opened gives an
    // empty vector, not an error.
    return {std::istreambuf_iterator<char>(in), {}};
}

// With SONAVEL_SHOT set, the open message box is saved there as a PNG.
void shoot() {
    const char* shot = std::getenv("SONAVEL_SHOT");
    QWidget* box = QApplication::activeModalWidget();
    if (shot == nullptr || box == nullptr) return;
    box->grab().toImage().save(shot);
}

class DamagedCatalog : public ProgramFixture {
protected:
    // The catalog the program uses when no other has been opened, so startProgram meets the damage
    // without any Open command.
    std::string base() { return dataDir() + "cddat"; }
    std::string field(std::uint16_t id) { return plat::dialogItemText(mainWindow(), id); }

    // Two discs, then the disc-key index counts a key too many: every open fails with 362.
    void makeDamagedCatalog() {
        makeCatalog(base(), {StoredDisc{disc_, "Kept", "Together", {"One", "Two"}},
                             StoredDisc{discOf({90}), "Other", "Disc", {"Only"}}});
        std::vector<char> nx = bytesOf(base() + ".nx");
        // The count's low byte goes from 2 to 3 while two records stay stored; the tests look for
        // this 3 to tell damaged index files from rebuilt ones.
        nx[36] = char(nx[36] + 1);
        // The temporary stream truncates the file and closes it at the end of the statement, so
        // the bytes are on disk before the program opens the catalog.
        std::ofstream(base() + ".nx", std::ios::binary).write(nx.data(), std::streamsize(nx.size()));
    }

    std::string question() {
        return "The catalog '" + base() +
               "' is damaged: repair it now (a copy of the damaged files is kept)?\n\n"
               "Error  362 (line {LINE}, isamv3): Index/data file record count mismatch";
    }
    // The question as shown, its line number made {LINE}.
    static std::string withoutLine(std::string text) {
        const std::size_t at = text.find("(line ");
        if (at != std::string::npos) text.replace(at + 6, text.find(',', at) - at - 6, "{LINE}");
        return text;
    }

    // Finds the copies by the start of their names, because the rest is chosen during the repair.
    // The directory gives them in no particular order.
    std::vector<std::string> copies() {
        std::vector<std::string> found;
        for (const auto& entry : std::filesystem::directory_iterator(dataDir()))
            if (entry.path().filename().string().rfind("cddat-damaged-", 0) == 0) found.push_back(entry.path().string());
        return found;
    }

    const plat::DiscDescription disc_ = discOf({60, 70});
};

TEST_F(DamagedCatalog, YesRepairsItAndTheDiscsTitlesComeBack) {
    makeDamagedCatalog();
    // Read before the repair, to compare with the .st copy afterwards.
    const std::vector<char> records = bytesOf(base() + ".st");
    script_->answerMessageBox([this](const plat::testing::ModalRecord& box) {
        EXPECT_EQ(withoutLine(box.text), question());
        shoot();
        return plat::answer::yes;
    });
    script_->answerMessageBox([](const plat::testing::ModalRecord&) { return plat::answer::ok; });
    startProgram(disc_);
    tick();

    EXPECT_EQ(field(ctl::artist), "Kept");
    EXPECT_EQ(field(ctl::title), "Together");
    EXPECT_EQ(field(ctl::firstTrackField + 1), "Two");
    const auto& shown = script_->shown();
    // An ASSERT, since the lines below index both boxes.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].name, "Sonavel 1.01");
    EXPECT_EQ(shown[0].buttons, plat::MessageBoxButtons::yesNo);
    EXPECT_EQ(shown[0].icon, plat::MessageBoxIcon::question);
    const std::vector<std::string> kept = copies();
    ASSERT_EQ(kept.size(), 3u);  // .nx, .mp and .st
    // Any of the three copies will do: each extension is 3 characters long, so cutting them off
    // leaves the same base.
    const std::string copyBase = kept[0].substr(0, kept[0].size() - 3);
    EXPECT_EQ(shown[1].text, "The catalog '" + base() + "' is repaired: 2 discs kept, 0 left out.\n"
                             "The damaged files are kept as '" + copyBase + "'.");
    EXPECT_EQ(shown[1].icon, plat::MessageBoxIcon::information);
    EXPECT_EQ(bytesOf(copyBase + ".nx").at(36), 3);  // the damage is in the copy
    EXPECT_EQ(bytesOf(copyBase + ".st"), records);
    EXPECT_EQ(recordCount(base()), 2);
}

TEST_F(DamagedCatalog, NoLeavesItAsItIsAndTheQuestionIsNotPutAgainAtTheNextDisc) {
    makeDamagedCatalog();
    const std::vector<char> records = bytesOf(base() + ".st");
    script_->answerMessageBox([this](const plat::testing::ModalRecord& box) {
        EXPECT_EQ(withoutLine(box.text), question());
        return plat::answer::no;
    });
    startProgram(disc_);
    tick();
    EXPECT_EQ(field(ctl::artist), "");
    eject();
    tick();
    // This disc is in the catalog too, so its lookup needs the damaged files again; only one
    // answer is queued, and no second box may appear.
    insert(discOf({90}));
    tick();
    EXPECT_EQ(script_->shown().size(), 1u);  // the one question, no error besides it (a save asks again)
    EXPECT_EQ(bytesOf(base() + ".nx").at(36), 3);  // still damaged, not rebuilt
    EXPECT_EQ(bytesOf(base() + ".st"), records);
    EXPECT_TRUE(copies().empty());
}

TEST_F(DamagedCatalog, WhatCannotBeKeptIsListed) {
    makeDamagedCatalog();
    // The second disc's track count becomes 0 (its slot is named by the second map entry).
    const std::vector<char> mp = bytesOf(base() + ".mp");
    // The slot is a little-endian 16-bit offset into the .st file. The casts to unsigned keep a
    // byte of 128 or more from being sign-extended into the result.
    const long slot = long(std::uint8_t(mp[544])) | long(std::uint8_t(mp[545])) << 8;
    std::vector<char> st = bytesOf(base() + ".st");
    st[std::size_t(slot + 6 + 6)] = 0;
    std::ofstream(base() + ".st", std::ios::binary).write(st.data(), std::streamsize(st.size()));
    script_->answerMessageBox(plat::answer::yes);
    script_->answerMessageBox([](const plat::testing::ModalRecord& box) {
        // The leading ": " and the line end pin down both counts while leaving out the path before
        // them.
        EXPECT_NE(box.text.find(": 1 discs kept, 1 left out.\n"), std::string::npos) << box.text;
        EXPECT_NE(box.text.find("'.\n\nRecord 2 left out: track count 0"), std::string::npos) << box.text;
        shoot();
        return plat::answer::ok;
    });
    startProgram(disc_);
    tick();
    EXPECT_EQ(field(ctl::artist), "Kept");
    EXPECT_EQ(recordCount(base()), 1);
}

// Damage the open's check finds: the player asks once, and declined, it writes nothing
// into the catalog for the rest of the session; a save asks again.
struct OpenDamage {
    const char* name;
    const char* file;
    // Edits the file's bytes in place and may also change their number; the test writes back
    // whatever is left.
    std::function<void(std::vector<char>&)> change;
};

class DamagedAtOpen : public DamagedCatalog, public ::testing::WithParamInterface<OpenDamage> {};

// Reads a little-endian 32-bit number from its highest byte down: 20 30 05 00 gives 0x00053020,
// which is 340000. An offset past the end throws from `at` instead of reading outside the vector.
std::int32_t le32(const std::vector<char>& b, std::size_t at) {
    std::int32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | std::uint8_t(b.at(at + std::size_t(i)));
    return v;
}

TEST_P(DamagedAtOpen, DeclinedTheCatalogIsNeverWritten) {
    makeCatalog(base(), {StoredDisc{disc_, "Kept", "Together", {"One", "Two"}},
                         StoredDisc{discOf({90}), "Other", "Disc", {"Only"}}});
    std::vector<char> bytes = bytesOf(base() + GetParam().file);
    GetParam().change(bytes);
    std::ofstream(base() + GetParam().file, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
    // Taken after the damage and before the program starts, so the comparisons at the end cover
    // all three files, not just the damaged one.
    const std::vector<char> nx = bytesOf(base() + ".nx"), mp = bytesOf(base() + ".mp"), st = bytesOf(base() + ".st");
    for (int i = 0; i < 2; ++i) {
        script_->answerMessageBox([this](const plat::testing::ModalRecord& box) {
            // `rfind` with position 0 tests only the start of the text, as the reason given after
            // it differs with the kind of damage.
            EXPECT_EQ(box.text.rfind("The catalog '" + base() + "' is damaged: repair it now", 0), 0u) << box.text;
            return plat::answer::no;
        });
    }
    script_->answerMessageBox([](const plat::testing::ModalRecord& box) {
        EXPECT_NE(box.text.find("Cannot write file"), std::string::npos) << box.text;
        return plat::answer::ok;
    });
    startProgram(disc_);
    tick();
    plat::setDialogItemText(mainWindow(), ctl::artist, "Typed");
    command(cmd::save);
    EXPECT_EQ(script_->shown().size(), 3u) << "the question at the lookup, again at the save, and the failed save";
    // The failed save leaves the typed artist marked as unsaved.
    EXPECT_EQ(catalogDirty, 1);
    EXPECT_EQ(bytesOf(base() + ".nx"), nx);
    EXPECT_EQ(bytesOf(base() + ".mp"), mp);
    EXPECT_EQ(bytesOf(base() + ".st"), st);
}

// The number at offset 40 of the index is where the disc-key tree's root page starts, and that
// page's first byte is its item count. Cutting the map to 300 bytes loses the second disc's entry,
// which lies at 544. The names become part of the test names, so they may hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedAtOpen,
    ::testing::Values(OpenDamage{"IndexVersion", ".nx", [](std::vector<char>& b) { b[0] = 55; }},
                      // The disc-key tree's root page claims no items.
                      OpenDamage{"RootPage", ".nx", [](std::vector<char>& b) { b.at(std::size_t(le32(b, 40))) = 0; }},
                      OpenDamage{"MapCut", ".mp", [](std::vector<char>& b) { b.resize(300); }}),
    [](const ::testing::TestParamInfo<OpenDamage>& info) { return std::string(info.param.name); });

TEST_F(DamagedCatalog, ACutMapIsRepairedFromTheStoreFile) {
    makeCatalog(base(), {StoredDisc{disc_, "Kept", "Together", {"One", "Two"}},
                         StoredDisc{discOf({90}), "Other", "Disc", {"Only"}}});
    std::filesystem::resize_file(base() + ".mp", 300);
    script_->answerMessageBox(plat::answer::yes);
    script_->answerMessageBox([](const plat::testing::ModalRecord& box) {
        EXPECT_NE(box.text.find(": 2 discs kept, 0 left out.\n"), std::string::npos) << box.text;
        // With the map cut, the repair reports separately the discs it found by reading the store
        // file itself.
        EXPECT_NE(box.text.find("\n2 discs were found in the store file without its map."), std::string::npos)
            << box.text;
        return plat::answer::ok;
    });
    startProgram(disc_);
    tick();
    EXPECT_EQ(field(ctl::artist), "Kept");
    EXPECT_EQ(recordCount(base()), 2);
}

TEST_F(DamagedCatalog, AStoreFileWithoutItsMapIsOfferedTheRepair) {
    makeCatalog(base(), {StoredDisc{disc_, "Kept", "Together", {"One", "Two"}}});
    std::filesystem::remove(base() + ".mp");
    script_->answerMessageBox([this](const plat::testing::ModalRecord& box) {
        // The whole text is compared without withoutLine, because a missing file is named directly
        // and no store error with a line number is quoted.
        EXPECT_EQ(box.text, "The catalog '" + base() + "' is damaged: repair it now (a copy of the damaged files is "
                            "kept)?\n\ncddat.mp not found beside it.");
        return plat::answer::yes;
    });
    script_->answerMessageBox(plat::answer::ok);
    startProgram(disc_);
    tick();
    EXPECT_EQ(field(ctl::title), "Together");
}

// A damaged page the open does not look at: found by the lookup, it stops the writes.
TEST_F(DamagedCatalog, ADamagedPageFoundLaterStopsWritesForTheSession) {
    std::vector<StoredDisc> discs;
    // The first track's length differs from disc to disc, giving 40 separate keys, enough to
    // spread the tree over several pages.
    for (int i = 0; i < 40; ++i) discs.push_back(StoredDisc{discOf({100 + i, 20}), "Artist", "Title", {}});
    makeCatalog(base(), discs);
    std::vector<char> nx = bytesOf(base() + ".nx");
    ASSERT_GT(le32(nx, 24), 1) << "the disc-key tree has pages below its root";
    // Every page below the disc-key tree's root claims 127 items.
    const std::size_t root = std::size_t(le32(nx, 40));
    const int items = nx[root];
    // A page with n items has n + 1 children. The first child's offset is at root + 1; the others
    // sit 8 bytes before the end of each 26-byte item, the items starting at root + 5. So child 1
    // is read at root + 23 and child 2 at root + 49.
    for (int i = 0; i <= items; ++i) nx.at(std::size_t(le32(nx, i == 0 ? root + 1 : root + 5 + 26 * std::size_t(i) - 8))) = 127;
    std::ofstream(base() + ".nx", std::ios::binary).write(nx.data(), std::streamsize(nx.size()));
    const std::vector<char> st = bytesOf(base() + ".st");
    // Checked after the damage, so its problem count is the baseline: the session must add no
    // problem to those already made here.
    const SetCheck before = verifyCatalog(base());
    // One No for the question at the lookup and one for the question at the save; the OK after
    // them closes the third box.
    for (int i = 0; i < 2; ++i) script_->answerMessageBox(plat::answer::no);
    script_->answerMessageBox(plat::answer::ok);
    startProgram(disc_);  // not in the catalog: its lookup goes down to the pages below the root
    tick();
    plat::setDialogItemText(mainWindow(), ctl::artist, "Typed");
    command(cmd::save);
    EXPECT_EQ(script_->shown().size(), 3u);
    EXPECT_EQ(bytesOf(base() + ".st"), st);
    const SetCheck after = verifyCatalog(base());
    EXPECT_EQ(after.problemCount, before.problemCount);
    EXPECT_EQ(after.records.size(), 40u);
}

}  // namespace
