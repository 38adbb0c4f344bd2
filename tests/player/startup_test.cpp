// Start-up, the settings file and the close request.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/mci/driver.h"
#include "platform/message.h"
#include "platform/msgbox.h"
#include "platform/testing.h"
#include "platform/window.h"
#include "player/app_state.h"
#include "player/transport.h"
#include "tests/support/program/program_fixture.h"

using namespace sonavel_test;

// Starts the program with different settings files, discs and drives, and closes it through the
// window's close request. The settings are read during startProgram and written when the window
// really closes, so each test writes its file first and reads the result last. What the program
// does with the disc is judged from the command strings sent to the drive, cleared just before the
// step under test.
class Startup : public ProgramFixture {};

TEST_F(Startup, NoSettingsFileGivesDefaultsAndExitWritesAllThirteenKeysInOrder) {
    startProgram();
    EXPECT_EQ(settings.fwd_rew_speed, 5);
    EXPECT_EQ(settings.onexit, 0);
    EXPECT_EQ(plat::windowText(mainWindow()), "Sonavel 1.01 - cddat");
    const plat::Rect client = plat::clientRect(mainWindow());
    EXPECT_EQ(client.width(), 600);
    EXPECT_EQ(client.height(), 378);

    plat::testing::requestClose(mainWindow());
    plat::testing::pumpMessages();
    EXPECT_FALSE(plat::isWindow(mainWindow()));

    const std::string ini = readFile("sonavel.ini");
    const char* keys[] = {"onstart", "minimized", "smallwindow", "fwd_rew_speed", "on_top", "hide", "onexit",
                          "ShowIconic", "AutoRepeat", "OnNewCD", "AutoSave", "XPosition", "YPosition"};
    // Each search begins at the previous key's position, so a key that stands earlier in the file
    // than its predecessor is not found and the loop fails on it.
    std::size_t at = 0;
    for (const char* key : keys) {
        const std::size_t found = ini.find(std::string(key) + "=", at);
        ASSERT_NE(found, std::string::npos) << key << " missing or out of order in\n" << ini;
        at = found;
    }
    EXPECT_NE(ini.find("fwd_rew_speed=5"), std::string::npos);
}

TEST_F(Startup, SettingsAreReadAndAutoRepeatSwitchesRepeatOn) {
    // The space before 12 is skipped, while "-x" holds no digits and yields 0.
    writeSettings("fwd_rew_speed= 12\nAutoRepeat=1\nonexit=-x\n");
    startProgram();
    EXPECT_EQ(settings.fwd_rew_speed, 12);
    EXPECT_EQ(settings.AutoRepeat, 1);
    EXPECT_EQ(player.repeatOn, 1);
    EXPECT_EQ(settings.onexit, 0);  // no digits
}

TEST_F(Startup, StartPlayWithDiscInDriveStartsAtFirstTickWithoutOnNewCd) {
    // Both a start action and a new-disc action are set. A disc already in the drive at the start
    // must trigger the first and not the second.
    writeSettings("onstart=1\nOnNewCD=2\n");
    startProgram(discOf({60, 30, 45}));
    clearCommands();
    tick();
    EXPECT_EQ(player.discPresent, 1);
    EXPECT_EQ(playCommands(), std::vector<std::string>{"play cdrom"});
    EXPECT_EQ(player.orderedPlay, 0);  // no shuffle from OnNewCD
    // The pending flag falls once the first tick has acted, so later ticks do not start the disc
    // again.
    EXPECT_EQ(appState.startActionPending, 0);
}

TEST_F(Startup, CloseWithConfirmationCancelKeepsRunningAndStopAndExitStops) {
    writeSettings("onexit=1\n");
    startProgram(discOf({60, 30}));
    tick();
    command(cmd::play);
    tick();
    ASSERT_EQ(player.playing, 1);

    // Escape cancels the close: the window stays and the settings file still holds just the onexit
    // line written above.
    script_->answerDialog("EXIT_CDAUDIO", [](plat::testing::DialogDriver& d) { d.pressEscape(); });
    plat::testing::requestClose(mainWindow());
    plat::testing::pumpMessages();
    ASSERT_TRUE(plat::isWindow(mainWindow()));
    EXPECT_EQ(readFile("sonavel.ini").find("XPosition"), std::string::npos);  // settings not written

    clearCommands();
    script_->answerDialog("EXIT_CDAUDIO", [](plat::testing::DialogDriver& d) { d.press(1002); });
    plat::testing::requestClose(mainWindow());
    plat::testing::pumpMessages();
    EXPECT_FALSE(plat::isWindow(mainWindow()));
    // Stopping closes the device and opens it again with the millisecond format; the last close
    // belongs to the program's end.
    const std::vector<std::string> expected = {"stop cdrom", "close cdrom", "open cdaudio shareable alias cdrom",
                                               "set cdrom time format ms", "close cdrom"};
    EXPECT_EQ(commands(), expected);
}

TEST_F(Startup, ExitWithoutActionLeavesTheDiscPlaying) {
    startProgram(discOf({60}));
    tick();
    command(cmd::play);
    clearCommands();
    plat::testing::requestClose(mainWindow());
    plat::testing::pumpMessages();
    // Without a settings file onexit is 0, so the device is closed with no stop before it and the
    // disc plays on.
    EXPECT_EQ(commands(), std::vector<std::string>{"close cdrom"});
}

TEST_F(Startup, DeviceThatCannotOpenIsReportedAndTheProgramRuns) {
    // Removing the fixture's drive makes the program choose one from cdaudio.ini, where the kind
    // given is not a known one.
    plat::installDrive(nullptr);  // the configuration then names a drive kind
    writeSettings("");
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the program starts.
    std::ofstream(dataDir() + "cdaudio.ini") << "[drive]\nkind=nonsense\n";
    script_->answerMessageBox(plat::answer::ok, "No CD-Rom, no access on CD or no MCI-Driver installed!");
    startProgram();
    ASSERT_EQ(script_->shown().size(), 1u);
    EXPECT_EQ(script_->shown()[0].icon, plat::MessageBoxIcon::stop);
    EXPECT_EQ(script_->shown()[0].name, "Sonavel 1.01");
    // The poll keeps running without a device and simply finds no disc.
    tick(3);
    EXPECT_EQ(player.discPresent, 0);
}
