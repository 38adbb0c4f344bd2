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
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "catalog/disc_lookup.h"
#include "panel/main_window.h"
#include "platform/msgbox.h"
#include "platform/window.h"
#include "tests/catalog/catalog_test_util.h"
#include "tests/support/program/program_fixture.h"

using namespace sonavel_test;

namespace {

// A file that cannot be opened gives an empty vector, so the tests' at(36) then throws instead of
// reading past the end.
std::vector<char> bytesOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// With SONAVEL_SHOT set, the open message box is saved there as a PNG.
void shoot() {
    // An ordinary run, without the variable, writes no picture.
    const char* shot = std::getenv("SONAVEL_SHOT");
    QWidget* box = QApplication::activeModalWidget();
    if (shot == nullptr || box == nullptr) return;
    box->grab().toImage().save(shot);
}

// Sets up the damage before the program starts, then compares what the program shows and leaves on
// disk with the bytes read beforehand.
class DamagedCatalog : public ProgramFixture {
protected:
    // The name is appended directly, so dataDir() has to end in a separator.
    std::string base() { return dataDir() + "cddat"; }
    std::string field(std::uint16_t id) { return plat::dialogItemText(mainWindow(), id); }

    // Two discs, then the disc-key index counts a key too many: every open fails with 362.
    void makeDamagedCatalog() {
        makeCatalog(base(), {StoredDisc{disc_, "Kept", "Together", {"One", "Two"}},
                             StoredDisc{discOf({90}), "Other", "Disc", {"Only"}}});
        // Byte 36 goes from 2, the true number of records, to 3. The rest of the index is written
        // back unchanged, and the temporary stream closes at the end of its statement, so the file
        // is complete before the program opens it.
        std::vector<char> nx = bytesOf(base() + ".nx");
        nx[36] = char(nx[36] + 1);
        std::ofstream(base() + ".nx", std::ios::binary).write(nx.data(), std::streamsize(nx.size()));
    }

    // The expected text holds a placeholder for the line number, so a shift of lines in the
    // store's source does not fail the tests.
    std::string question() {
        return "The catalog '" + base() +
               "' is damaged:\nError  362 (line {LINE}, isamv3): Index/data file record count mismatch\n\n"
               "Repair it now? A copy of the damaged files is kept.";
    }
    // The question as shown, its line number made {LINE}.
    static std::string withoutLine(std::string text) {
        const std::size_t at = text.find("(line ");
        if (at != std::string::npos) text.replace(at + 6, text.find(',', at) - at - 6, "{LINE}");
        return text;
    }

    // Directory order is unspecified, so callers must not rely on which of the files comes first.
    std::vector<std::string> copies() {
        std::vector<std::string> found;
        for (const auto& entry : std::filesystem::directory_iterator(dataDir()))
            if (entry.path().filename().string().rfind("cddat-damaged-", 0) == 0) found.push_back(entry.path().string());
        return found;
    }

    const plat::DiscDescription disc_ = discOf({60, 70});
};

// The answers are used in the order they are registered: the first meets the question, the second
// the report after the repair.
TEST_F(DamagedCatalog, YesRepairsItAndTheDiscsTitlesComeBack) {
    makeDamagedCatalog();
    // Read before the program starts, to prove later that the copy holds the data file as it was.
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
    // An ASSERT, because the lines below index both entries.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].name, "Sonavel 1.01");
    EXPECT_EQ(shown[0].buttons, plat::MessageBoxButtons::yesNo);
    EXPECT_EQ(shown[0].icon, plat::MessageBoxIcon::question);
    const std::vector<std::string> kept = copies();
    ASSERT_EQ(kept.size(), 3u);  // .nx, .mp and .st
    // All three extensions are three characters long, so cutting three off gives the same base
    // whichever file was listed first.
    const std::string copyBase = kept[0].substr(0, kept[0].size() - 3);
    EXPECT_EQ(shown[1].text, "The catalog '" + base() + "' is repaired: 2 discs kept, 0 left out.\n"
                             "The damaged files are kept as '" + copyBase + "'.");
    EXPECT_EQ(shown[1].icon, plat::MessageBoxIcon::information);
    EXPECT_EQ(bytesOf(copyBase + ".nx").at(36), 3);  // the damage is in the copy
    EXPECT_EQ(bytesOf(copyBase + ".st"), records);
    // The count comes from reopening the set through the store, which shows that the rebuilt files
    // open again.
    EXPECT_EQ(recordCount(base()), 2);
}

// Answering No must change nothing on disk: the index keeps its wrong count, the data file its
// bytes, and no copy is made. The question is expected twice, so two answers are registered before
// the start.
TEST_F(DamagedCatalog, NoLeavesItAsItIsAndTheQuestionComesAgainAtTheNextDisc) {
    makeDamagedCatalog();
    const std::vector<char> records = bytesOf(base() + ".st");
    for (int i = 0; i < 2; ++i) {
        script_->answerMessageBox([this](const plat::testing::ModalRecord& box) {
            EXPECT_EQ(withoutLine(box.text), question());
            return plat::answer::no;
        });
    }
    startProgram(disc_);
    tick();
    EXPECT_EQ(field(ctl::artist), "");
    EXPECT_EQ(script_->shown().size(), 2u);  // the two questions, no error besides them
    EXPECT_EQ(bytesOf(base() + ".nx").at(36), 3);  // still damaged, not rebuilt
    EXPECT_EQ(bytesOf(base() + ".st"), records);
    EXPECT_TRUE(copies().empty());
}

// Adds a second kind of damage, inside a record, which rebuilding the index cannot mend. The
// repair has to leave that record out, say why, and still keep the other one.
TEST_F(DamagedCatalog, WhatCannotBeKeptIsListed) {
    makeDamagedCatalog();
    // The second disc's track count becomes 0 (its slot is named by the second map entry).
    const std::vector<char> mp = bytesOf(base() + ".mp");
    // The two bytes are a little-endian number: 0x90 and 0x02 would give 0x290, or 656. The casts
    // to an unsigned type keep a byte above 127 from turning negative and spoiling the sum.
    const long slot = long(std::uint8_t(mp[544])) | long(std::uint8_t(mp[545])) << 8;
    std::vector<char> st = bytesOf(base() + ".st");
    // The disc has one track, so clearing this single byte makes the whole count 0.
    st[std::size_t(slot + 6 + 6)] = 0;
    std::ofstream(base() + ".st", std::ios::binary).write(st.data(), std::streamsize(st.size()));
    script_->answerMessageBox(plat::answer::yes);
    script_->answerMessageBox([](const plat::testing::ModalRecord& box) {
        EXPECT_NE(box.text.find(": 1 discs kept, 1 left out.\n"), std::string::npos) << box.text;
        EXPECT_NE(box.text.find("'.\n\nRecord 2 left out: track count 0"), std::string::npos) << box.text;
        shoot();
        return plat::answer::ok;
    });
    startProgram(disc_);
    tick();
    EXPECT_EQ(field(ctl::artist), "Kept");
    // One record remains, and the artist shown above proves it is the disc in the drive.
    EXPECT_EQ(recordCount(base()), 1);
}

}  // namespace
