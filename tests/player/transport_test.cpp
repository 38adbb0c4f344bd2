// The transport commands and their menu states, on the virtual drive.
#include <gtest/gtest.h>

#include <string>

#include "panel/display.h"
#include "platform/menu.h"
#include "platform/message.h"
#include "platform/testing.h"
#include "player/app_state.h"
#include "player/mci_channel.h"
#include "player/play_order.h"
#include "player/transport.h"
#include "tests/support/program/program_fixture.h"

using namespace sonavel_test;

// Sends the transport commands to a program with a five-track disc already registered, and checks
// the exact strings that reach the drive along with the menu's greyed and checked items. SetUp
// clears the registration's commands, so a test's list begins with its own. To test a given
// moment, playFromAndTick is aimed one second early, since its tick moves the disc on by 1000 ms.
// Menu states are read after opening the popup, which brings them up to date.
class Transport : public ProgramFixture {
protected:
    // Five tracks of 60 s: track t starts at 2000 + 60000 (t - 1).
    void SetUp() override {
        ProgramFixture::SetUp();
        startProgram(discOf({60, 60, 60, 60, 60}));
        tick();
        ASSERT_EQ(player.discPresent, 1);
        clearCommands();
    }
    static std::int32_t startOf(int track) { return 2000 + 60000 * (track - 1); }
};

TEST_F(Transport, TableOfContentsIsSummedFromTheFirstStart) {
    EXPECT_EQ(discToc.trackCount, 5);
    EXPECT_EQ(discToc.trackStart[1], 2000);
    EXPECT_EQ(discToc.trackStart[3], 122000);
    EXPECT_EQ(discToc.trackStart[6], 302000);  // the end sentinel
    // The length is the sum of the tracks, 5 * 60000, and leaves out the 2000 ms before track 1.
    EXPECT_EQ(discToc.discLength, 300000);
}

TEST_F(Transport, PreviousWithinThreeSecondsGoesBackLaterRestarts) {
    struct Case {
        int track;
        int msInto;
        int expectedTrack;
    };
    // Track 5 starts at 242000: at 2500 ms into it the command goes to track 4 at 182000, at 3500
    // ms it restarts track 5. Track 1 has no predecessor and restarts in both ranges.
    for (const Case c : {Case{5, 2500, 4}, Case{5, 3500, 5}, Case{1, 2500, 1}}) {
        playFromAndTick(startOf(c.track) + c.msInto - 1000);  // the tick adds a second
        clearCommands();
        command(cmd::previousTrack);
        EXPECT_EQ(playCommands(), std::vector<std::string>{"play cdrom from " + std::to_string(startOf(c.expectedTrack))})
            << "track " << c.track << " at " << c.msInto << " ms";
    }
}

TEST_F(Transport, NextOnTheLastTrackAsksForTheEndSentinel) {
    playFromAndTick(startOf(5) + 1000);
    clearCommands();
    command(cmd::nextTrack);
    // No track follows the fifth, so the start taken is the entry after it, 2000 + 5 * 60000.
    EXPECT_EQ(playCommands(), std::vector<std::string>{"play cdrom from 302000"});
}

TEST_F(Transport, FastForwardAndRewindByTheStep) {
    playFromAndTick(99000);  // 100 s after the tick
    clearCommands();
    command(cmd::fastForward);
    // The step is the default fwd_rew_speed of 5 seconds: 100000 + 5000.
    EXPECT_EQ(playCommands(), std::vector<std::string>{"play cdrom from 105000"});

    playFromAndTick(2000);  // 3 s
    clearCommands();
    command(cmd::rewind);
    // From 3000 a step back of 5000 would fall below zero, so no command is sent; from 10000 below
    // it lands on 5000.
    EXPECT_TRUE(playCommands().empty());
    playFromAndTick(9000);  // 10 s
    clearCommands();
    command(cmd::rewind);
    EXPECT_EQ(playCommands(), std::vector<std::string>{"play cdrom from 5000 notify"});
}

TEST_F(Transport, StopWhileNothingPlaysSendsNothingAndEjectOnlyOpensTheDoor) {
    command(cmd::stop);
    EXPECT_TRUE(commands().empty());
    // Pause, like stop, is ignored while nothing plays.
    command(cmd::pause);
    EXPECT_TRUE(commands().empty());
    // The click goes to the window as a mouse message because the button is hit by its position.
    // With nothing playing, no stop comes before the door opens.
    plat::sendMessage(mainWindow(), plat::msg::LButtonDown, 0, plat::makeLong(380, 140));  // the eject button
    EXPECT_EQ(commands(), std::vector<std::string>{"set cdrom door open"});
}

TEST_F(Transport, PauseThenPlayResumes) {
    command(cmd::play);
    tick(5);
    clearCommands();
    command(cmd::pause);
    EXPECT_EQ(player.paused, 1);
    const std::int32_t held = QueryPosition();
    tick(3);
    // Three ticks pass while paused and the position must not move.
    EXPECT_EQ(QueryPosition(), held);
    clearCommands();
    command(cmd::play);
    // A play without "from" continues at the held position; a start position here would lose the
    // place.
    EXPECT_EQ(commands(), std::vector<std::string>{"play cdrom"});
    EXPECT_EQ(player.paused, 0);
}

TEST_F(Transport, MenuStatesFollowThePlayer) {
    const plat::MenuHandle menu = plat::windowMenu(mainWindow());
    auto greyed = [&](std::uint16_t id) {
        return (plat::menuItemState(menu, id, plat::By::command) & plat::mf::grayed) != 0;
    };
    tick();
    plat::testing::openMenuPopup(mainWindow(), 1);
    EXPECT_TRUE(greyed(cmd::pause));
    EXPECT_TRUE(greyed(cmd::stop));
    EXPECT_TRUE(greyed(cmd::nextTrack));  // at rest the display shows 5 of 5 tracks
    EXPECT_FALSE(greyed(cmd::save));

    command(cmd::play);
    tick();
    command(cmd::pause);
    // The popup is opened again because the states read earlier belong to the player at rest.
    plat::testing::openMenuPopup(mainWindow(), 1);
    EXPECT_FALSE(greyed(cmd::stop));
    EXPECT_FALSE(greyed(cmd::nextTrack));
    EXPECT_TRUE(greyed(cmd::previousTrack));  // track 1
    // Pause shows a check mark while the player is paused.
    EXPECT_NE(plat::menuItemState(menu, cmd::pause, plat::By::command) & plat::mf::checked, 0);
}

TEST_F(Transport, TrackSubmenuRunsInColumnsOfTenAndIsRebuiltPerDisc) {
    eject();
    tick();
    // With no disc in the drive the whole menu is disabled in the bar.
    EXPECT_FALSE(plat::testing::menuBarItemEnabled(mainWindow(), 1));
    insert(discOfTracks(25, 30));
    tick();
    EXPECT_TRUE(plat::testing::menuBarItemEnabled(mainWindow(), 1));
    const plat::MenuHandle tracks = plat::subMenu(plat::subMenu(plat::windowMenu(mainWindow()), 1), 7);
    ASSERT_EQ(plat::menuItemCount(tracks), 25);
    int column = -1, row = -1;
    // Positions count from 0 and a column holds ten: position 10 is column 1, row 0, and position
    // 24 is column 2, row 4.
    ASSERT_TRUE(plat::testing::menuItemCell(tracks, 10, &column, &row));  // item "11"
    EXPECT_EQ(column, 1);
    EXPECT_EQ(row, 0);
    ASSERT_TRUE(plat::testing::menuItemCell(tracks, 24, &column, &row));  // item "25"
    EXPECT_EQ(column, 2);
    EXPECT_EQ(row, 4);

    eject();
    tick();
    insert(discOfTracks(12, 30));
    tick();
    // The handle fetched for the first disc is still used here, so the submenu has to be refilled
    // in place and not replaced by a new one.
    EXPECT_EQ(plat::menuItemCount(tracks), 12);
    EXPECT_EQ(plat::menuItemId(tracks, 11), cmd::trackBase + 12);
    clearCommands();
    ASSERT_TRUE(choose(cmd::trackBase + 12));
    // Track 12 starts after eleven tracks of 30000 ms, at 332000.
    EXPECT_EQ(playCommands(), std::vector<std::string>{"play cdrom from " + std::to_string(2000 + 11 * 30000)});
}
