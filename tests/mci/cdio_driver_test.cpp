// The libcdio drive kinds behind the command strings the player sends.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "platform/mci/cdio_disc.h"
#include "platform/mci/cdio_image_writer.h"
#include "platform/mci/cdio_kinds.h"
#include "platform/clock.h"
#include "platform/mci/driver.h"
#include "tests/support/cdimage_tones.h"

namespace plat {
namespace {

// Every test finds disc.cue with three tone tracks in its directory, writes a configuration beside
// it and then talks to the drive through command strings alone.
class CdioDriver : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = cdimage::makeTempDir();
        cdimage::writeToneDisc(dir_, {{440, 150}, {620, 150}, {1000, 225}});
    }
    // The installed drive is held by the driver and not by the fixture, so it has to be given up
    // here or the next test would start with it.
    void TearDown() override { resetMciDriver(); }

    // Builds the drive a configuration file with these [drive] lines names.
    std::unique_ptr<Drive> driveFrom(const std::string& lines, std::string& error) {
        // The temporary stream closes at the end of the statement, so the reader below sees the
        // whole file. Passing dir_ as well lets the configuration name its files without a path.
        std::ofstream(dir_ + "cdaudio.ini") << "[drive]\n" << lines;
        return makeDrive(readDriveConfig(dir_ + "cdaudio.ini", dir_), error);
    }
    void install(const std::string& lines) {
        std::string error;
        auto drive = driveFrom(lines, error);
        // In a helper a failed ASSERT leaves only the helper; the calling test goes on, without a
        // drive installed.
        ASSERT_TRUE(drive) << error;
        installDrive(std::move(drive));
        // The hook keeps a pointer to this fixture and can be called only as long as the fixture
        // lives.
        setMciLogHook([this](const MciLogEntry& e) { log_ += e.line() + "\n"; });
    }
    std::string send(const std::string& command, std::uint32_t expectedCode = 0) {
        // The buffer is filled beforehand so that a command that writes no answer can be told from
        // one that answers with an empty string.
        char answer[100] = "unchanged";
        EXPECT_EQ(mciSendString(command.c_str(), answer, sizeof answer), expectedCode) << command << "\n" << log_;
        return answer;
    }

    std::string dir_;
    std::string log_;
};

TEST_F(CdioDriver, ThePlayersConversationWithAnImage) {
    install("kind=image\nimage=disc.cue\nsink=wav\nwav=out.wav\npace=fast\n");
    send("open cdaudio shareable alias cdrom");
    send("set cdrom time format ms");
    EXPECT_EQ(send("status cdrom ready"), "true");
    EXPECT_EQ(send("status cdrom number of tracks"), "3");
    EXPECT_EQ(send("status cdrom start position"), "2000");
    EXPECT_EQ(send("status cdrom length"), "7000");
    EXPECT_EQ(send("status cdrom length track 2"), "2000");
    EXPECT_EQ(send("status cdrom position"), "2000");
    send("play cdrom from 4000 to 6000");
    bool ended = false;
    // At most 20000 tries a millisecond apart, about 20 s, and then the test fails instead of
    // hanging. The end is recognised by the position alone, through the same command a player
    // would use.
    for (int i = 0; i < 20000 && !ended; ++i) {
        ended = send("status cdrom position") == "6000";
        if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(ended);
    // From 4000 to 6000 is exactly track 2: 150 sectors.
    EXPECT_EQ(cdimage::readWavSamples(dir_ + "out.wav").size(), 2u * 150 * 588);
    send("set cdrom door open");
    EXPECT_EQ(send("status cdrom ready"), "false");
    send("close cdrom");
}

TEST_F(CdioDriver, InfoAnswersTheImagesCdTextInUtf8) {
    ImageDisc disc;
    disc.performer = "Anton\xC3\xADn Dvo\xC5\x99\xC3\xA1k";  // a CUE sheet written in UTF-8
    disc.title = "Symphony No. 9";
    // The empty title in the middle must be answered as empty, without moving the third title up
    // to track 2.
    for (const char* title : {"Adagio \xE2\x80\x93 Allegro molto", "", "\xE6\x96\xB0\xE4\xB8\x96\xE7\x95\x8C"}) {
        ImageTrack track;
        track.samples.assign(2 * 588 * 75, 0);
        track.title = title;
        disc.tracks.push_back(track);
    }
    std::string error;
    ASSERT_TRUE(writeBinCue(dir_ + "text.cue", dir_ + "text.bin", disc, error)) << error;
    install("kind=image\nimage=text.cue\nsink=none\n");
    send("open cdaudio shareable alias cdrom");
    EXPECT_EQ(send("info cdrom text artist"), disc.performer);
    EXPECT_EQ(send("info cdrom text title"), disc.title);
    for (std::size_t t = 0; t < 3; ++t)
        EXPECT_EQ(send("info cdrom text title track " + std::to_string(t + 1)), disc.tracks[t].title) << t + 1;
    // The disc has a performer but track 1 was given none, and the disc's name is not put in its
    // place.
    EXPECT_EQ(send("info cdrom text artist track 1"), "");
    // A Western sheet in Windows-1252 bytes reads as such.
    disc.performer = "Bj\xF6rk";
    ASSERT_TRUE(writeBinCue(dir_ + "text.cue", dir_ + "text.bin", disc, error)) << error;
    // The sheet was rewritten under the same name; opening and closing the door makes the drive
    // read it again.
    send("set cdrom door open");
    send("set cdrom door closed");
    EXPECT_EQ(send("info cdrom text artist"), "Bj\xC3\xB6rk");
}

TEST_F(CdioDriver, AnAnswerCutToTheBufferEndsBeforeACharacter) {
    ImageDisc disc;
    disc.title = "ab\xC5\x99";
    disc.tracks.push_back({true, std::vector<std::int16_t>(2 * 588 * 75), 0, "", ""});
    std::string error;
    ASSERT_TRUE(writeBinCue(dir_ + "cut.cue", dir_ + "cut.bin", disc, error)) << error;
    install("kind=image\nimage=cut.cue\nsink=none\n");
    send("open cdaudio shareable alias cdrom");
    // Four bytes hold three and the terminator, but the title has four: a, b and a character of
    // two bytes. Filling the buffer would leave half of that character, so the answer ends after
    // "ab".
    char answer[4] = {};
    ASSERT_EQ(mciSendString("info cdrom text title", answer, sizeof answer), 0u);
    EXPECT_STREQ(answer, "ab");
}

TEST_F(CdioDriver, AMissingImageIsNotReadyAndTheLogSaysWhy) {
    install("kind=image\nimage=gone.cue\nsink=none\n");
    send("open cdaudio shareable alias cdrom");
    // Opening the device succeeds without an image; its absence shows first in the status and then
    // as the error code of play.
    EXPECT_EQ(send("status cdrom ready"), "false");
    send("play cdrom from 2000", mciError::notReady);
    EXPECT_NE(log_.find("cannot open disc image " + dir_ + "gone.cue"), std::string::npos) << log_;
}

// A missing image is reported by the key that is needed, a bad value by repeating the setting as
// it was written. In either case no drive is returned.
TEST_F(CdioDriver, ConfigurationMistakesAreNamed) {
    struct Case {
        const char* lines;
        const char* error;
    };
    const Case cases[] = {
        {"kind=image\n", "image=<file>"},
        {"kind=image\nimage=disc.cue\nsink=speaker\n", "sink=speaker"},
        {"kind=image\nimage=disc.cue\noutput=loud\n", "output=loud"},
        {"kind=image\nimage=disc.cue\npace=slow\n", "pace=slow"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(driveFrom(c.lines, error)) << c.lines;
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

TEST_F(CdioDriver, WithoutASoundDeviceItPlaysSilentlyOnTime) {
    VirtualClock clock(0);
    setCurrentClock(&clock);
    install("kind=image\nimage=disc.cue\nsink=alsa\nalsa=sonavel-no-such-device\n");
    send("open cdaudio shareable alias cdrom");
    send("play cdrom from 2000");
    // Position 3500 is the start at 2000 plus the 1500 ms advanced here, so the clock drives the
    // transport even with no device to take the sound.
    clock.advance(1500);
    bool followed = false;
    for (int i = 0; i < 20000 && !followed; ++i) {
        followed = send("status cdrom position") == "3500";
        if (!followed) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(followed);
    EXPECT_NE(log_.find("playing silently"), std::string::npos) << log_;
    send("stop cdrom");
    // The clock is a local and this fixture's TearDown does not unhook it, so it is done here,
    // before the clock goes out of scope.
    setCurrentClock(nullptr);
}

TEST_F(CdioDriver, AutoHoldsTheDemoDiscWhenNoDriveIsFound) {
    // With a real drive present, auto would not need the demo image, and the answers below would
    // depend on the disc inside.
    if (!findCdDrives().empty()) GTEST_SKIP() << "this machine has a CD drive";
    EXPECT_EQ(defaultDriveKind(), "auto");
    // These lines name no kind, so the default checked above decides.
    install("demo=disc.cue\nsink=none\n");
    send("open cdaudio shareable alias cdrom");
    EXPECT_EQ(send("status cdrom ready"), "true");
    EXPECT_EQ(send("status cdrom number of tracks"), "3");
}

}  // namespace
}  // namespace plat
