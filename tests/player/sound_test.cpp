// The player's volume, mute and sound output: what reaches the drive, what the settings
// file keeps, and the one message box about an output that cannot be used.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/mci/cdio_drive.h"
#include "platform/mci/driver.h"
#include "platform/msgbox.h"
#include "platform/testing.h"
#include "platform/window.h"
#include "player/app_state.h"
#include "player/sound.h"
#include "tests/support/cdimage_tones.h"
#include "tests/support/program/program_fixture.h"

using namespace sonavel_test;

// Sets volume, mute and output through the player's functions and compares them with what the
// drive holds, what the listener hears and what the settings file keeps after a close. Most checks
// use the fixture's virtual drive; the last test installs a drive with an ALSA device that does
// not exist, to follow the warning box. Settings are written before startProgram and read back
// after closeProgram, because the program loads them at its start and stores them at its end.
class Sound : public ProgramFixture {
protected:
    void TearDown() override {
        // The volume test's listener refers to a local variable of the test body, which is gone by
        // now, so it is dropped before the base class tears the program down.
        setVolumeListener(nullptr);
        ProgramFixture::TearDown();
    }
    void closeProgram() {
        plat::testing::requestClose(mainWindow());
        plat::testing::pumpMessages();
    }
};

TEST_F(Sound, VolumeAndMuteReachTheDriveAndTheListenerOnlyWhenTheyChange) {
    startProgram();
    int heard = 0;
    setVolumeListener([&] { ++heard; });
    struct Case {
        double asked;
        int level;  // what the drive gets
        int calls;  // listener calls so far
    };
    // Values are clamped to 0..1 and turned into thousandths: 1.7 gives 1000, -0.2 gives 0 and
    // 0.3333 gives 333. Asking for 0.5 twice leaves the count at 1.
    const Case cases[] = {{0.5, 500, 1}, {0.5, 500, 1}, {1.7, 1000, 2}, {-0.2, 0, 3}, {0.3333, 333, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked);
        setPlayerVolume(c.asked);
        EXPECT_EQ(drive_->volumeLevel(), c.level);
        // The volume reads back from the whole-number level, so 0.3333 comes back as 0.333.
        EXPECT_NEAR(playerVolume(), c.level / 1000.0, 1e-9);
        EXPECT_EQ(heard, c.calls);
    }
    setPlayerVolume(std::nan(""));
    EXPECT_EQ(drive_->volumeLevel(), 333) << "no number changes nothing";
    clearCommands();
    setPlayerMuted(true);
    EXPECT_TRUE(drive_->muted());
    EXPECT_TRUE(playerMuted());
    EXPECT_EQ(drive_->volumeLevel(), 333);
    // Four calls came from the volume cases and the fifth from muting, so the NaN above made none.
    EXPECT_EQ(heard, 5);
    setPlayerMuted(false);
    EXPECT_FALSE(drive_->muted());
    EXPECT_EQ(commands(), (std::vector<std::string>{"setaudio cdrom off", "setaudio cdrom on"}));
}

TEST_F(Sound, TheSettingsFileKeepsTheSoundAndTheStartSendsIt) {
    writeSettings("Volume=250\nMute=1\nSoundOutput=plughw:1\n");
    startProgram();
    EXPECT_EQ(drive_->volumeLevel(), 250);
    EXPECT_TRUE(drive_->muted());
    EXPECT_EQ(drive_->output(), "plughw:1");
    setPlayerVolume(0.75);
    setPlayerMuted(false);
    // The empty string is stored under its resolved name, so the file below holds "default" and
    // not an empty value.
    setSoundOutput("");
    EXPECT_EQ(drive_->output(), "default") << "an empty choice is the default output";
    closeProgram();
    const std::string ini = readFile("sonavel.ini");
    for (const char* line : {"Volume=750\n", "Mute=0\n", "SoundOutput=default\n"})
        EXPECT_NE(ini.find(line), std::string::npos) << line << "in\n" << ini;
}

TEST_F(Sound, AnOutputThatCannotOpenIsSaidOnceInAMessageBoxNamingTheDevice) {
    const cdimage::ToneDisc disc = cdimage::writeToneDisc(dataDir(), {{440, 150}});
    plat::CdioDriveOptions options;
    options.source.path = disc.cuePath;
    options.sink.kind = plat::SinkKind::alsa;
    options.sink.alsaDevice = "sonavel-no-such-device";
    plat::installDrive(std::make_unique<plat::CdioDrive>(options));
    // Another drive has just been installed, so the fixture's pointer must no longer be used in
    // this test.
    drive_ = nullptr;

    bool windowShownFirst = false;
    // A callback is used here because the window's visibility has to be sampled while the box is
    // open, not after the start.
    script_->answerMessageBox([&](const plat::testing::ModalRecord&) {
        windowShownFirst = plat::isVisible(appState.mainWindow);
        return plat::answer::ok;
    });
    startProgram();
    ASSERT_EQ(script_->shown().size(), 1u);
    EXPECT_TRUE(windowShownFirst) << "the box comes once the player's window is on the screen";
    const plat::testing::ModalRecord box = script_->shown()[0];
    // rfind with position 0 matches at the very start, so this is a prefix test; the reason that
    // follows the device name is left unchecked.
    EXPECT_EQ(box.text.rfind("No sound: cannot open sound device sonavel-no-such-device: ", 0), 0u) << box.text;
    EXPECT_NE(box.text.find(". The CD plays on silently."), std::string::npos) << box.text;
    EXPECT_EQ(box.name, "Warning!");

    tick(3);
    setSoundOutput("default");
    EXPECT_EQ(script_->shown().size(), 1u) << "the same failure is said once";
    // Choosing "none" succeeds without a box and ends the reported failure, so the next failing
    // device gets a box of its own.
    setSoundOutput("none");
    EXPECT_EQ(script_->shown().size(), 1u);
    // The second answer is registered this late so that a repeated box in the steps above would
    // find none.
    script_->answerMessageBox(plat::answer::ok);
    setSoundOutput("sonavel-other-missing-device");
    ASSERT_EQ(script_->shown().size(), 2u) << "a failure after the output worked again is said again";
    EXPECT_NE(script_->shown()[1].text.find("sonavel-other-missing-device"), std::string::npos);
}
