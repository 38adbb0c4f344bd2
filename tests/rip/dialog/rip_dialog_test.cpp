// File > Rip disc... as a user meets it: the dialog over the running program, the rip
// on its thread while the window goes on, its progress, Cancel, the question for a disc
// without titles, and playback stopped for the rip.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "catalog/outside_titles.h"
#include "catalog/working_copy.h"
#include "panel/main_window.h"
#include "platform/testing.h"
#include "platform/testscript.h"
#include "player/app_state.h"
#include "player/cover_art.h"
#include "player/player_state.h"
#include "rip/rip_dialog.h"
#include "tests/rip/rip_fixture.h"
#include "tests/support/http_server.h"
#include "tests/support/program/program_fixture.h"

namespace {

namespace id = rip::ripDialogId;

// Starts the program on an image that serves two purposes: the rip reads the image's files through
// the drive set in the configuration, while the virtual drive plays a disc of the same track
// lengths. The tests queue their answers in `script_`, then choose the menu command, which runs
// the dialog and calls the answers back.
class RipDialog : public sonavel_test::ProgramFixture {
protected:
    void SetUp() override {
        // The base class comes first because `dataDir()` is needed below; `TearDown` goes the
        // other way round.
        ProgramFixture::SetUp();
        // The menu reaches the rip through this hook. It is cleared in `TearDown`, so it does not
        // stay set for later tests of the process.
        setRipDiscCommand(rip::ripDiscCommand);
        // The folder is named but not created: making it is the rip's work, and a refused rip must
        // leave it absent.
        music_ = dataDir() + "music";
    }
    void TearDown() override {
        setRipDiscCommand(nullptr);
        ProgramFixture::TearDown();
    }
    // The image in the configured drive; the virtual drive plays a disc of its layout.
    // Without `fill`, the fields stay as the start left them.
    void startWithImage(const std::vector<riptest::TrackSpec>& tracks, const std::string& artist = "Band",
                        bool fill = true) {
        image_ = riptest::writeImage(dataDir(), tracks, artist, "Record");
        // The drive's settings have to be on disk before `startProgram`.
        std::ofstream(dataDir() + "cdaudio.ini") << "[drive]\nkind=image\nimage=" << image_.cuePath << "\n";
        plat::DiscDescription disc;
        // 75 sectors make a second. Multiplying first keeps the fraction: 120 sectors give 1600 ms
        // and 80 give 1066, where dividing first would give 1000 for both.
        for (const auto& t : tracks) disc.tracks.push_back({std::int32_t(t.sectors * 1000 / 75), true});
        startProgram(disc);
        tick();
        if (!fill) return;
        // The fields show the titles, as if typed.
        OutsideTitles titles{artist, artist.empty() ? "" : "Record", {}};
        for (const auto& t : tracks) titles.tracks.push_back(t.title);
        fillTitlesFromOutside(titles);
    }
    // Lets the dialog run (its timer on the virtual clock) until it has ended.
    static void untilItEnds(plat::testing::DialogDriver& d) {
        // Two clocks run here. The dialog's timer follows the virtual one, moved 200 ms a round,
        // while the rip thread works in real time and gets 2 ms of it a round. The limit of 30
        // seconds is real time, so a rip that hangs cannot hang the test.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (d.isOpen() && !d.hasEnded() && std::chrono::steady_clock::now() < deadline) {
            plat::testing::advanceTime(200);
            plat::testing::pumpModal();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // After the time limit the test is marked as failed and Cancel is pressed, so that the
        // modal dialog does not stay up.
        if (d.isOpen() && !d.hasEnded()) {
            ADD_FAILURE() << "the rip did not end";
            d.press(id::cancel);
        }
    }
    std::string music_;
    riptest::Image image_;
};

TEST_F(RipDialog, RipsTheDiscWithTheFieldsTitlesAndKeepsTheChoices) {
    startWithImage({{120, "One"}, {80, "Two"}});
    std::string progressSeen;
    std::string summary;
    // This runs inside `choose` below, while the dialog is open. What the test needs from the
    // dialog's fields is copied out here, as they are gone once `choose` returns.
    script_->answerDialog("DLG_RIP", [&](plat::testing::DialogDriver& d) {
        EXPECT_NE(d.text(id::disc).find("Band / Record, 2 tracks"), std::string::npos) << d.text(id::disc);
        EXPECT_TRUE(d.isChecked(id::perTrack));
        d.setText(id::folder, music_);
        d.setText(id::level, "8");
        d.check(id::testAndCopy);
        d.press(id::rip);
        // Checked straight after the press, before any time passes: the fields are locked by the
        // press itself and not by the first progress report.
        EXPECT_FALSE(d.isEnabled(id::folder)) << "the choices are fixed while the rip runs";
        EXPECT_TRUE(d.isEnabled(id::cancel));
        untilItEnds(d);
        progressSeen = d.text(id::overallProgress);
    });
    // Answers the box that sums up the rip; it has to be queued before the command is chosen,
    // since `choose` returns after the box is closed.
    script_->answerMessageBox([&](const plat::testing::ModalRecord& r) {
        summary = r.text;
        return plat::answer::ok;
    });
    ASSERT_TRUE(choose(cmd::ripDisc));
    EXPECT_NE(summary.find("The disc was ripped to " + music_ + ": 2 tracks."), std::string::npos) << summary;
    EXPECT_NE(progressSeen.find("All: 100 %"), std::string::npos) << progressSeen;
    const std::vector<std::string> files = riptest::filesUnder(music_);
    ASSERT_EQ(files.size(), 4u);
    // The list is sorted, and the digit of "01" comes before the letter of "Band - Record.log", so
    // the first track is at index 0.
    EXPECT_EQ(files[0], "Band/Record/01 One.flac");
    const riptest::Decoded d = riptest::decodeFlac(music_ + "/" + files[0]);
    // The decoded audio equals the samples put into the image, value by value: 120 sectors of 588
    // stereo samples, 141120 values.
    EXPECT_TRUE(d.samples == image_.tracks[0]);
    const std::string log = riptest::readFile(music_ + "/Band/Record/Band - Record.log");
    EXPECT_NE(log.find("Test & copy:    yes"), std::string::npos);
    EXPECT_NE(log.find("FLAC, level 8"), std::string::npos);
    // The choices made in the dialog are in the settings file after the rip, ready for the next
    // start.
    const std::string ini = readFile("sonavel.ini");
    EXPECT_NE(ini.find("[rip]"), std::string::npos) << ini;
    EXPECT_NE(ini.find("folder=" + music_), std::string::npos) << ini;
    EXPECT_NE(ini.find("test_and_copy=1"), std::string::npos) << ini;
}

TEST_F(RipDialog, CancelKeepsWhatIsFinishedAndTheWindowGoesOnMeanwhile) {
    // Long enough that Cancel comes while the first track is read.
    startWithImage({{4000, "Long"}, {100, "Short"}});
    std::string summary;
    script_->answerDialog("DLG_RIP", [&](plat::testing::DialogDriver& d) {
        d.setText(id::folder, music_);
        d.check(id::testAndCopy);
        d.press(id::rip);
        plat::testing::pumpModal();  // the window's loop goes on while the rip reads
        // Cancel asks the rip to stop; the dialog may stay open until its thread has done so,
        // hence the wait that follows.
        d.press(id::cancel);
        untilItEnds(d);
    });
    script_->answerMessageBox([&](const plat::testing::ModalRecord& r) {
        summary = r.text;
        return plat::answer::ok;
    });
    ASSERT_TRUE(choose(cmd::ripDisc));
    EXPECT_NE(summary.find("The rip was cancelled."), std::string::npos) << summary;
    // Cancel may come before any track is finished. `filesUnder` gives an empty list for a missing
    // folder, so that case passes as well; whatever is left must be complete.
    for (const std::string& f : riptest::filesUnder(music_)) {
        EXPECT_EQ(f.find(".sonavel-rip-"), std::string::npos) << "the file being written goes: " << f;
        // The size is tested first because `size() - 5` would wrap round for a shorter name and
        // `substr` would throw. A FLAC file that was cut off would fail the decoder's length or
        // MD5 check.
        if (f.size() > 5 && f.substr(f.size() - 5) == ".flac") {
            EXPECT_TRUE(riptest::decodeFlac(music_ + "/" + f).ok) << f;
        }
    }
}

TEST_F(RipDialog, ADiscWithoutTitlesAsksAndNoRipsItAsTrackN) {
    startWithImage({{100, ""}, {100, ""}}, "");
    // The first box answer is for the question about missing titles, which comes up when Rip is
    // pressed; the OK queued later is for the summary. Their order matters.
    script_->answerMessageBox(plat::answer::no);
    script_->answerDialog("DLG_RIP", [&](plat::testing::DialogDriver& d) {
        d.setText(id::folder, music_);
        d.press(id::rip);
        untilItEnds(d);
    });
    script_->answerMessageBox(plat::answer::ok);
    ASSERT_TRUE(choose(cmd::ripDisc));
    const auto boxes = script_->shownOf(plat::testing::ModalKind::messageBox);
    ASSERT_FALSE(boxes.empty());
    // `rfind` with position 0 looks at the start alone, so this tests how the text begins.
    EXPECT_EQ(boxes.front().text.rfind("The disc has no titles.", 0), 0u) << boxes.front().text;
    const auto files = riptest::filesUnder(music_);
    ASSERT_EQ(files.size(), 4u);
    EXPECT_EQ(files[0], "Unknown artist/Unknown album/01 Track 1.flac");
}

TEST_F(RipDialog, PlaybackStopsForTheRipAndBadChoicesAreRefusedWithTheReason) {
    // 1500 sectors are 20 seconds, long enough for the disc to be still playing when the dialog is
    // opened.
    startWithImage({{1500, "One"}});
    command(cmd::play);
    tick(2);
    ASSERT_TRUE(player.playing);
    // Earlier commands are dropped, so a stop found later was sent after the rip was chosen.
    clearCommands();
    std::vector<std::string> refusals;
    script_->answerDialog("DLG_RIP", [&](plat::testing::DialogDriver& d) {
        // Each round first sets all four fields to good values and then spoils one, so each
        // refusal has a single cause. In the first round the folder, offset and pattern are good
        // and the level is 9.
        for (const auto& [field, value] : std::vector<std::pair<int, std::string>>{
                 {id::level, "9"}, {id::offset, "six"}, {id::folder, ""}, {id::pattern, "../%track%.flac"}}) {
            d.setText(id::folder, music_);
            d.setText(id::level, "5");
            d.setText(id::offset, "+6");
            d.setText(id::pattern, "%track2%.flac");
            d.setText(field, value);
            d.press(id::rip);
            // Rip is still enabled after the press, which means that no rip started and the
            // choices can be corrected.
            EXPECT_TRUE(d.isEnabled(id::rip)) << "refused: " << value;
        }
        d.press(id::cancel);
    });
    // One box for each of the four bad values; the texts gather in the order of the rounds.
    for (int i = 0; i < 4; ++i)
        script_->answerMessageBox([&](const plat::testing::ModalRecord& r) {
            refusals.push_back(r.text);
            return plat::answer::ok;
        });
    ASSERT_TRUE(choose(cmd::ripDisc));
    // No rip ran in this test, yet the stop was sent: playback is stopped ahead of the reading,
    // not by it.
    bool stopped = false;
    for (const std::string& c : commands()) stopped = stopped || c.rfind("stop cdrom", 0) == 0;
    EXPECT_TRUE(stopped);
    ASSERT_EQ(refusals.size(), 4u);
    EXPECT_NE(refusals[0].find("FLAC level"), std::string::npos);
    EXPECT_NE(refusals[1].find("read offset"), std::string::npos);
    EXPECT_NE(refusals[2].find("Name the folder"), std::string::npos);
    EXPECT_NE(refusals[3].find("leaves the output folder"), std::string::npos);
    // The choices are checked before anything is written, so even the rounds with a good folder
    // did not create it.
    EXPECT_FALSE(std::filesystem::exists(music_));
}

// MusicBrainz's answer for the disc the request names: one release of two tracks.
std::string musicBrainzAnswer(const std::string& target) {
    // The 8 is the length of "/discid/". The id runs to the question mark; if there is none, the
    // count is larger than the rest and `substr` stops at the end.
    const auto from = target.find("/discid/") + 8;
    const std::string discId = target.substr(from, target.find('?') - from);
    // The requested id is put back as the medium's disc id, so the release matches whatever layout
    // the test uses. The release id is the one in the path under which the test's server offers
    // the cover.
    return R"({"id": ")" + discId + R"(", "releases": [ {
      "id": "0f2b1e6c-1b2a-4c3d-9e8f-0123456789ab", "title": "Looked Up", "date": "1999-03-04",
      "artist-credit": [ { "name": "Found Artist", "joinphrase": "" } ],
      "media": [ { "position": 1, "discs": [ { "id": ")" + discId + R"(" } ],
                   "tracks": [ { "title": "First" }, { "title": "Second" } ] } ] } ] })";
}

std::string coverJpeg() {
    static const char bytes[] = "\xFF\xD8\xFF\xC0\x00\x11\x08\x01\xF4\x01\xF4\x03\x01\x22\x00\x02\x11\x01\x03\x11\x01\xFF\xD9";
    // The size of the array keeps the zero bytes inside, and the 1 taken off is the terminating
    // zero the compiler adds.
    return std::string(bytes, sizeof bytes - 1);
}

TEST_F(RipDialog, TitlesFromMusicBrainzTagTheReleaseAndBringItsCoverIntoTheFilesAndTheMediaControls) {
    // One server stands for all four services, told apart by the path. Paths it does not know get
    // 404, including those of AccurateRip.
    sonavel_test::HttpServer server([](const sonavel_test::HttpRequest& r) {
        sonavel_test::HttpResponse a;
        if (r.target.rfind("/ws/2/discid/", 0) == 0) {
            a.body = musicBrainzAnswer(r.target);
            a.contentType = "application/json";
        } else if (r.target == "/release/0f2b1e6c-1b2a-4c3d-9e8f-0123456789ab/front-500") {
            a.body = coverJpeg();
            a.contentType = "image/jpeg";
        } else {
            a.status = 404;  // AccurateRip does not know the disc
        }
        return a;
    });
    // The addresses must be in the settings before the program starts, because the lookup already
    // runs during the start.
    writeSettings("lookup=1\nlookup_timeout=5\nmusicbrainz_url=" + server.baseUrl() + "\ngnudb_url=" +
                  server.baseUrl() + "\naccuraterip_url=" + server.baseUrl() + "\ncoverart_url=" + server.baseUrl() +
                  "\n");
    // The disc is unknown: the lookup the setting allows runs at once and fills the fields.
    script_->answerDialog("DLG_LOOKUP", untilItEnds);
    // `fill` is false here: filling the fields with this disc's empty titles would wipe out what
    // the lookup found.
    startWithImage({{100, ""}, {100, ""}}, "", false);
    // The rip takes its titles from these fields, so the test stops here if the lookup did not
    // fill them.
    ASSERT_EQ(std::string(artistText), "Found Artist");
    script_->answerDialog("DLG_RIP", [&](plat::testing::DialogDriver& d) {
        d.setText(id::folder, music_);
        d.press(id::rip);
        untilItEnds(d);
    });
    std::string summary;
    script_->answerMessageBox([&](const plat::testing::ModalRecord& r) {
        summary = r.text;
        return plat::answer::ok;
    });
    ASSERT_TRUE(choose(cmd::ripDisc));
    // A 404 from AccurateRip means an unknown disc: the summary says so and the rip still
    // succeeds.
    EXPECT_NE(summary.find("AccurateRip: the disc is not in the database."), std::string::npos) << summary;
    const std::string folder = music_ + "/Found Artist/Looked Up/";
    const riptest::Decoded d = riptest::decodeFlac(folder + "02 Second.flac");
    ASSERT_TRUE(d.ok) << d.error;
    // None of these values was typed. The release id, album artist and date come from the answer,
    // and the disc number agrees with its medium's position of 1.
    EXPECT_EQ(d.tags.find("MUSICBRAINZ_ALBUMID")->second, "0f2b1e6c-1b2a-4c3d-9e8f-0123456789ab");
    EXPECT_EQ(d.tags.find("ALBUMARTIST")->second, "Found Artist");
    EXPECT_EQ(d.tags.find("DATE")->second, "1999-03-04");
    EXPECT_EQ(d.tags.find("DISCNUMBER")->second, "1");
    // The same bytes are expected in three places: in the track, beside it as `cover.jpg`, and in
    // the data folder for the player.
    EXPECT_EQ(std::string(d.picture.begin(), d.picture.end()), coverJpeg());
    EXPECT_EQ(riptest::readFile(folder + "cover.jpg"), coverJpeg());
    // Kept for the player, which offers it to the desktop while the disc is in the drive.
    EXPECT_EQ(coverArtOfDiscInDrive(), dataDir() + coverArtNameOfDiscInDrive("jpg"));
    EXPECT_EQ(riptest::readFile(coverArtOfDiscInDrive()), coverJpeg());
}

}  // namespace
