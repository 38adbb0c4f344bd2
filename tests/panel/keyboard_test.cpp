// The keyboard: the menu commands' keys, shown in the menus, and Escape and the close
// button in every dialog.
#include <gtest/gtest.h>

#include "catalog/disc_lookup.h"
#include "catalog/working_copy.h"
#include "panel/main_window.h"
#include "platform/accelerator.h"
#include "platform/menu.h"
#include "platform/message.h"
#include "platform/testing.h"
#include "platform/window.h"
#include "player/lifecycle.h"
#include "player/transport.h"
#include "tests/support/program/program_fixture.h"

using namespace sonavel_test;

// Fixture for keys pressed in the running program. startPlaying() leaves a disc playing and the
// command record empty, key() delivers one key, and the tests compare the drive commands recorded
// since the last clearCommands() with those the key should cause.
class Keyboard : public ProgramFixture {
protected:
    // A key pressed on the window with the focus, run through the program's own loop.
    void key(plat::WParam vk, bool ctrl = true) {
        // The quit message posted behind the key makes runMessageLoop() return once the key has
        // been handled; without it the loop would go on waiting. F1 and Home pass false for ctrl.
        plat::testing::pressKey(vk, false, ctrl, "", 0);
        plat::postQuitMessage(0);
        runMessageLoop();
    }
    // Plays three tracks of 60, 30 and 45 seconds. The focus goes to the main window so that keys
    // do not land in a title field, and the record is cleared last so that the commands of
    // starting up are not taken for a key's.
    void startPlaying() {
        startProgram(discOf({60, 30, 45}));
        tick();
        command(cmd::play);
        tick(5);
        ASSERT_EQ(player.playing, 1);
        plat::setFocus(mainWindow());
        clearCommands();
    }
};

TEST_F(Keyboard, TransportKeysActAsTheirMenuItems) {
    startPlaying();
    struct Case {
        plat::WParam key;
        const char* sent;  // the first command string sent
    };
    // The order matters: the second Ctrl+P resumes what the first one paused, and stop comes last
    // because the check after the loop expects a stopped disc. The skip keys ask for the position
    // first, so that query is their first command, not a play.
    const Case cases[] = {
        {'P', "pause cdrom"},                      // Ctrl+P pauses a playing disc
        {'P', "play cdrom"},                       // and plays a paused one
        {plat::vk::right, "status cdrom position"},  // Ctrl+Right: the next track
        {plat::vk::left, "status cdrom position"},
        {plat::vk::period, "stop cdrom"},
    };
    for (const Case& c : cases) {
        clearCommands();
        key(c.key);
        ASSERT_FALSE(commands().empty()) << char(c.key);
        EXPECT_EQ(commands().front(), c.sent) << char(c.key);
        tick();
    }
    // The last pass cleared the record before its key, so an empty list shows that neither the
    // stop nor the tick after it began a new play.
    EXPECT_EQ(playCommands(), std::vector<std::string>{}) << "stopped";
    clearCommands();
    key('E');
    EXPECT_EQ(commands(), std::vector<std::string>{"set cdrom door open"});
}

TEST_F(Keyboard, NextAndPreviousKeysReachThePlayingTracks) {
    startPlaying();
    key(plat::vk::right);
    // Track 1 starts at 2000 ms and lasts 60 s, so track 2 starts at 2000 + 60000 = 62000.
    EXPECT_EQ(playCommands(), std::vector<std::string>{"play cdrom from 62000"});
    tick();
    clearCommands();
    key(plat::vk::left);
    EXPECT_EQ(playCommands(), std::vector<std::string>{"play cdrom from 2000"});
}

TEST_F(Keyboard, TitleFieldsKeepTheirKeys) {
    startPlaying();
    plat::setFocus(plat::dialogItem(mainWindow(), ctl::artist));
    plat::testing::typeText("Trio");
    const plat::WindowHandle field = plat::dialogItem(mainWindow(), 200);
    plat::setFocus(field);
    plat::testing::typeText("Bell and pluck");
    plat::testing::pumpMessages();
    // Home puts the caret before "Bell" and Ctrl+Right moves it five characters on, to the start
    // of "and", which is where the X lands.
    key(plat::vk::home, false);
    key(plat::vk::right);  // a word further in the field, no track skipped
    EXPECT_TRUE(playCommands().empty());
    plat::testing::typeText("X");
    plat::testing::pumpMessages();
    EXPECT_EQ(plat::windowText(field), "Bell Xand pluck");
    // Ctrl+P and Ctrl+S type nothing and still act.
    key('P');
    EXPECT_EQ(commands().back(), "pause cdrom");
    EXPECT_EQ(catalogDirty, 1);
    key('S');
    EXPECT_EQ(catalogDirty, 0) << "saved";
    EXPECT_EQ(plat::windowText(field), "Bell Xand pluck");
}

TEST_F(Keyboard, KeysOpenTheirDialogsAndCtrlQExits) {
    startProgram();
    tick();
    plat::setFocus(mainWindow());
    bool aboutShown = false;
    // The answer is scripted before the key because the dialog opens and closes inside key().
    script_->answerDialog("AboutBox", [&](plat::testing::DialogDriver& d) {
        aboutShown = true;
        d.pressEscape();
    });
    key(plat::vk::f1, false);
    EXPECT_TRUE(aboutShown);
    script_->cancelFileDialog("Open catalog");
    key('O');
    ASSERT_FALSE(script_->shown().empty());
    EXPECT_EQ(script_->shown().back().name, "Open catalog");
    key('Q');
    EXPECT_FALSE(plat::isWindow(mainWindow()));
}

TEST_F(Keyboard, TheMenusShowTheKeys) {
    startProgram();
    const plat::MenuHandle bar = plat::windowMenu(mainWindow());
    const plat::MenuHandle file = plat::subMenu(bar, 0), control = plat::subMenu(bar, 1);
    EXPECT_EQ(plat::menuItemText(file, 1), "&Open...\tCtrl+O");
    EXPECT_EQ(plat::menuItemText(file, 2), "&Save\tCtrl+S");
    EXPECT_EQ(plat::menuItemText(file, 6), "&Rip disc...");
    EXPECT_EQ(plat::menuItemText(file, 8), "E&xit\tCtrl+Q");
    EXPECT_EQ(plat::menuItemText(control, 0), "&Play\tCtrl+P");
    // Play and Pause show the same key, since Ctrl+P does whichever of the two applies.
    EXPECT_EQ(plat::menuItemText(control, 1), "P&ause\tCtrl+P");
    EXPECT_EQ(plat::menuItemText(control, 2), "S&top\tCtrl+.");
    EXPECT_EQ(plat::menuItemText(control, 3), "&Next track\tCtrl+Right");
    EXPECT_EQ(plat::menuItemText(control, 4), "P&revious track\tCtrl+Left");
    EXPECT_EQ(plat::menuItemText(control, plat::menuItemCount(control) - 1), "E&ject\tCtrl+E");
    EXPECT_EQ(plat::menuItemText(plat::subMenu(bar, 4), 0), "&About...\tF1");
}

TEST_F(Keyboard, EveryDialogClosesWithEscapeAndTheCloseButton) {
    writeSettings("onexit=1\n");
    startProgram(discOf({60, 30}));
    tick();
    struct Case {
        const char* dialog;
        std::uint16_t command;
    };
    // Six dialogs closed in two ways make twelve rounds in one running program. EXIT_CDAUDIO opens
    // on the exit command under onexit=1, and closing it must leave the main window in place for
    // the next round.
    const Case cases[] = {
        {"OPTIONS", cmd::options},     {"DLG_START_OPTIONS", cmd::startOptions},
        {"AboutBox", cmd::about},      {"DLG_CATALOG_VIEW", cmd::viewCatalog},
        {"DLG_PROGRAM", cmd::program}, {"EXIT_CDAUDIO", cmd::exitProgram},
    };
    for (const Case& c : cases) {
        for (bool escape : {true, false}) {
            SCOPED_TRACE(std::string(c.dialog) + (escape ? " Escape" : " close button"));
            // A dialog still open after its answer fails the script.
            script_->answerDialog(c.dialog, [&](plat::testing::DialogDriver& d) {
                if (escape) d.pressEscape();
                else d.closeBySystemMenu();
            });
            command(c.command);
            plat::testing::pumpMessages();
            ASSERT_TRUE(plat::isWindow(mainWindow())) << "the exit dialog's Escape is its Cancel";
        }
    }
}
