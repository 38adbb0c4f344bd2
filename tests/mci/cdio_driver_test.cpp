// The libcdio drive kinds behind the command strings the player sends.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "platform/mci/cdio_disc.h"
#include "platform/mci/cdio_kinds.h"
#include "platform/mci/clock.h"
#include "platform/mci/driver.h"
#include "tests/support/cdimage_tones.h"

namespace plat {
namespace {

class CdioDriver : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = cdimage::makeTempDir();
        cdimage::writeToneDisc(dir_, {{440, 150}, {620, 150}, {1000, 225}});
    }
    void TearDown() override { resetMciDriver(); }

    // Builds the drive a configuration file with these [drive] lines names.
    std::unique_ptr<Drive> driveFrom(const std::string& lines, std::string& error) {
        std::ofstream(dir_ + "cdaudio.ini") << "[drive]\n" << lines;
        return makeDrive(readDriveConfig(dir_ + "cdaudio.ini", dir_), error);
    }
    void install(const std::string& lines) {
        std::string error;
        auto drive = driveFrom(lines, error);
        ASSERT_TRUE(drive) << error;
        installDrive(std::move(drive));
        setMciLogHook([this](const MciLogEntry& e) { log_ += e.line() + "\n"; });
    }
    std::string send(const std::string& command, std::uint32_t expectedCode = 0) {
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
    for (int i = 0; i < 20000 && !ended; ++i) {
        ended = send("status cdrom position") == "6000";
        if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(ended);
    EXPECT_EQ(cdimage::readWavSamples(dir_ + "out.wav").size(), 2u * 150 * 588);
    send("set cdrom door open");
    EXPECT_EQ(send("status cdrom ready"), "false");
    send("close cdrom");
}

TEST_F(CdioDriver, AMissingImageIsNotReadyAndTheLogSaysWhy) {
    install("kind=image\nimage=gone.cue\nsink=none\n");
    send("open cdaudio shareable alias cdrom");
    EXPECT_EQ(send("status cdrom ready"), "false");
    send("play cdrom from 2000", mciError::notReady);
    EXPECT_NE(log_.find("cannot open disc image " + dir_ + "gone.cue"), std::string::npos) << log_;
}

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
    clock.advance(1500);
    bool followed = false;
    for (int i = 0; i < 20000 && !followed; ++i) {
        followed = send("status cdrom position") == "3500";
        if (!followed) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(followed);
    EXPECT_NE(log_.find("playing silently"), std::string::npos) << log_;
    send("stop cdrom");
    setCurrentClock(nullptr);
}

TEST_F(CdioDriver, AutoHoldsTheDemoDiscWhenNoDriveIsFound) {
    if (!findCdDrives().empty()) GTEST_SKIP() << "this machine has a CD drive";
    EXPECT_EQ(defaultDriveKind(), "auto");
    install("demo=disc.cue\nsink=none\n");
    send("open cdaudio shareable alias cdrom");
    EXPECT_EQ(send("status cdrom ready"), "true");
    EXPECT_EQ(send("status cdrom number of tracks"), "3");
}

}  // namespace
}  // namespace plat
