// The tool's titles from the catalog: the disc found by its key, its texts in either
// code page read as UTF-8, named and tagged with them; another disc is not found.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "catalog/record.h"
#include "rip/catalog_titles.h"
#include "rip/disc_source.h"
#include "store/isamv3.h"
#include "store/lock.h"
#include "tests/rip/rip_fixture.h"
#include "tests/support/cdimage_tones.h"
#include "tests/support/child_process.h"

namespace {

// Paths in the temporary folder are built by appending names straight to `dir_`, so it has to end
// in a separator. Were it to lack one, the files would land beside the folder and outlive the
// removal in `TearDown`.
class CatalogTitles : public testing::Test {
protected:
    void SetUp() override {
        dir_ = cdimage::makeTempDir();
        lockSetIdFile((dir_ + "proc.id").c_str());
        // The disc's own texts differ from what the catalog tests store, so a title in a result
        // shows which source it came from.
        image_ = riptest::writeImage(dir_, {{150, "cd one"}, {90, "cd two"}}, "CD-Text Band", "CD-Text Record");
        std::string error;
        auto source = rip::openDiscSource({image_.cuePath, false, false}, error);
        ASSERT_TRUE(source) << error;
        // The layout's table is copied, because the source goes out of scope with `SetUp` while
        // the tests need it to the end.
        toc_ = source->layout().toc;
    }
    void TearDown() override {
        lockSetIdFile(nullptr);
        std::filesystem::remove_all(dir_);
    }
    // A catalog holding the disc of `toc` with these stored texts.
    void makeCatalog(const plat::DriveToc& toc, const char* artist, const char* title,
                     const std::vector<std::string>& tracks) {
        const std::string base = dir_ + "cddat";
        // A failed assertion in this helper returns from the helper alone; the calling test goes
        // on.
        ASSERT_EQ(bt3VlCreate(base.c_str(), catalogKeys, catalogMinRecord, catalogMaxRecord, catalogGranule), 0);
        IsamFd* h = bt3Open(base.c_str(), 0x4001);
        ASSERT_NE(h, nullptr) << bt3ErrText();
        auto* record = reinterpret_cast<std::uint8_t*>(bt3GetBuff(h, 0));
        // The record is cleared first, so bytes between the fields written below are zero and not
        // leftovers of the buffer.
        std::memset(record, 0, catalogMaxRecord);
        writeLe16(record, 100);
        // The key takes three track lengths whatever the disc has; for the two-track disc
        // `length(2)` gives 0 instead of reading past the end.
        const auto length = [&](std::size_t i) { return i < toc.tracks.size() ? toc.tracks[i].lengthMs : 0; };
        writeDiscKey(record, toc.lengthMs(), std::int16_t(toc.tracks.size()), length(0), length(1), length(2));
        writeTextField(record, rec::artist, artist);
        writeTextField(record, rec::title, title);
        // Track titles stand end to end, each with its terminating zero. "x" and "y" take 2 bytes
        // each, so `at` ends 4 past `rec::trackTitles`, and that end is the length stored below.
        std::size_t at = rec::trackTitles;
        for (const std::string& t : tracks) {
            std::memcpy(record + at, t.c_str(), t.size() + 1);
            at += t.size() + 1;
        }
        ASSERT_GT(bt3VlAdd(h, reinterpret_cast<char*>(record), std::int16_t(at)), 0) << bt3ErrText();
        bt3FreeBuff(reinterpret_cast<char*>(record));
        // The catalog is closed before the lookup and the child process open it by name.
        ASSERT_EQ(bt3Close(h), 0);
    }
    std::string dir_;
    riptest::Image image_;
    plat::DriveToc toc_;
};

TEST_F(CatalogTitles, TheToolNamesAndTagsWithTheCatalogsTitlesOverTheDiscsOwn) {
    // The artist and first track hold bytes that are no valid UTF-8 (0xE9 before a space, 0xF8),
    // the title valid three-byte sequences. One record mixes both, so the code page has to be
    // settled for each text, not for the record.
    makeCatalog(toc_, "Caf\xE9 Trio", "\xE6\x96\xB0\xE4\xB8\x96\xE7\x95\x8C", {"Dvo\xF8\xE1k", "Second"});
    rip::DiscTitles titles;
    std::string error;
    ASSERT_EQ(rip::findCatalogTitles(dir_ + "cddat", toc_, titles, error), rip::CatalogFind::found) << error;
    EXPECT_EQ(titles.artist, "Caf\xC3\xA9 Trio");  // Windows-1252 read as such
    EXPECT_EQ(titles.album, "\xE6\x96\xB0\xE4\xB8\x96\xE7\x95\x8C");  // UTF-8
    EXPECT_EQ(titles.tracks, (std::vector<std::string>{"Dvo\xC3\xB8\xC3\xA1k", "Second"}));
    EXPECT_EQ(titles.source, "catalog");

    sonavel_test::ChildProcess::Options o;
    o.stderrToOutput = true;
    // The child gets the temporary folder as its home and runtime folder, so what it keeps there
    // goes with the fixture.
    o.env = {"HOME=" + dir_, "XDG_RUNTIME_DIR=" + dir_};
    const auto r = sonavel_test::runToEnd({SONAVEL_RIP_TOOL, "--image", image_.cuePath, "--out", dir_ + "music",
                                           "--data-dir", dir_ + "data", "--catalog", dir_ + "cddat"},
                                          o, 60);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const std::string file = dir_ + "music/Caf\xC3\xA9 Trio/\xE6\x96\xB0\xE4\xB8\x96\xE7\x95\x8C/01 Dvo\xC3\xB8\xC3\xA1k.flac";
    const riptest::Decoded d = riptest::decodeFlac(file);
    ASSERT_TRUE(d.ok) << d.error << "\n" << r.output;
    EXPECT_EQ(d.tags.find("ARTIST")->second, "Caf\xC3\xA9 Trio");
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::current_path() / "proc.id"))
        << "the store's id file is not left in the working directory";
}

TEST_F(CatalogTitles, AnotherDiscOrNoCatalogIsNotFound) {
    rip::DiscTitles titles;
    std::string error;
    // No catalog has been made yet: a missing one counts as not found, not as a failure.
    EXPECT_EQ(rip::findCatalogTitles(dir_ + "cddat", toc_, titles, error), rip::CatalogFind::notFound);
    plat::DriveToc other = toc_;
    // The track count stays the same and one length differs by 13 ms, about one sector (1000 /
    // 75). The lengths are part of the key, so this is already another disc.
    other.tracks[0].lengthMs += 13;
    makeCatalog(other, "Someone", "Else", {"x", "y"});
    EXPECT_EQ(rip::findCatalogTitles(dir_ + "cddat", toc_, titles, error), rip::CatalogFind::notFound) << error;
    EXPECT_TRUE(titles.empty());
}

}  // namespace
