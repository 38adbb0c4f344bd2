// What the panel's display shows, read back from the window's pixels.
#include <gtest/gtest.h>

#include <string>

#include "panel/display.h"
#include "panel/main_window.h"
#include "platform/message.h"
#include "platform/paint.h"
#include "platform/window.h"
#include "platform/testing.h"
#include "player/mci_channel.h"
#include "player/play_order.h"
#include "player/transport.h"
#include "tests/support/program/lcd_reader.h"
#include "tests/support/program/program_fixture.h"

using namespace sonavel_test;

// These tests bring the disc and the player into a known state, then read the display back from
// the window's pixels with lcd(). Clicks are given as window coordinates and go through the same
// input path as a user's, and their effect is seen in the next reading or in the play commands
// sent. A reading is a snapshot, so it is taken again after each change. Track 1 starts at 2000
// ms, the base of the positions worked out below.
class Display : public ProgramFixture {
protected:
    LcdReading lcd() { return readLcd(mainWindow()); }
    void click(int x, int y) {
        plat::testing::click(mainWindow(), x, y + 0);
        plat::testing::pumpMessages();
    }
};

TEST(TimeFormat, MinutesAndSecondsWithThreeMinuteDigitsFromAHundredMinutes) {
    struct Case {
        std::int32_t ms;
        const char* text;
    };
    // 5999999 ms is a millisecond short of 100 minutes and still shows 99:59, so fractions are cut
    // off and not rounded. A negative time shows as zero.
    for (const Case c : {Case{0, "00:00"}, Case{65000, "01:05"}, Case{5999999, "99:59"}, Case{6000000, "100:00"},
                         Case{-1, "00:00"}})
        EXPECT_EQ(formatTime(c.ms), c.text) << c.ms;
}

TEST_F(Display, NoDiscShowsZeros) {
    startProgram();
    tick();
    const LcdReading r = lcd();
    EXPECT_EQ(r.track, "00");
    EXPECT_EQ(r.single, "00:00");
    EXPECT_EQ(r.total, "00:00");
    // The display has ten places for the coming tracks, and 0 stands for an empty one.
    EXPECT_EQ(r.nextTracks, std::vector<int>(10, 0));
    EXPECT_TRUE(r.lap);
    EXPECT_FALSE(r.rem);
}

TEST_F(Display, DiscAtRestShowsTrackCountAndLengthInLapAndRemAlike) {
    startProgram(discOfTracks(12, 50));  // 10:00
    tick(2);
    LcdReading r = lcd();
    EXPECT_EQ(r.track, "12");
    EXPECT_EQ(r.single, "00:00");
    EXPECT_EQ(r.total, "10:00");
    EXPECT_EQ(r.nextTracks, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    click(100, 103);  // LAP/REM
    r = lcd();
    EXPECT_TRUE(r.rem);
    // Nothing has been played, so the time remaining equals the whole length, 12 * 50 s = 10:00.
    EXPECT_EQ(r.total, "10:00");
}

TEST_F(Display, SingleTimeElapsedThenRemaining) {
    startProgram(discOf({100, 100, 200, 100}));
    tick();
    // Track 3 starts after two tracks of 100 s, at 2000 + 200000. The tick adds the 65th second.
    playFromAndTick(2000 + 200000 + 64000);  // 65 s into track 3 after the tick
    LcdReading r = lcd();
    EXPECT_EQ(r.track, "03");
    EXPECT_EQ(r.single, "01:05");
    EXPECT_EQ(r.nextTracks, (std::vector<int>{4, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    click(100, 103);
    r = lcd();
    // 200 s - 65 s = 135 s, which is 2:15.
    EXPECT_EQ(r.single, "02:15");
}

TEST_F(Display, ShuffleTotalsCountTheOrder) {
    startProgram(discOf({60, 70, 80, 90}));
    tick();
    // Clears whatever order was there, so that nothing follows the four entries set next.
    for (int i = 0; i <= playOrderSize; ++i) playOrder[i] = 0;
    const int order[] = {4, 1, 3, 2};
    for (int i = 0; i < 4; ++i) playOrder[i] = std::int16_t(order[i]);
    player.orderedPlay = 1;
    // Positions count from 0, so 1 is the second entry, track 1.
    player.orderPos = 1;
    playFromAndTick(2000 + 9000);  // 10 s into track 1, the second entry
    LcdReading r = lcd();
    EXPECT_TRUE(r.shuf);
    // Elapsed is all of track 4, played first, plus 10 s of track 1: 100 s, or 1:40.
    EXPECT_EQ(r.total, formatTime(90000 + 10000));
    click(100, 103);
    r = lcd();
    // What remains is 50 s of track 1, 80 s of track 3 and 70 s of track 2: 200 s, or 3:20.
    EXPECT_EQ(r.total, formatTime(60000 + 80000 + 70000 - 10000));
}

TEST_F(Display, PlusTenThenACellPlaysTrackTenPlusTheCell) {
    startProgram(discOfTracks(15, 30));
    tick();
    // Shuffle is turned on first so that the end of the test can show that choosing a track turns
    // it off.
    command(cmd::shuffle);
    click(557, 130);  // plus ten
    const std::string shown = lcd().track;
    // The place after the 1 may hold a dash or be blank at the moment of reading, so both are
    // accepted.
    EXPECT_TRUE(shown == "1-" || shown == "1 ") << shown;
    clearCommands();
    click(470, 27);  // cell 2 of the first row
    // Ten plus cell 2 is track 12, which has eleven tracks of 30 s before it: 2000 + 330000 =
    // 332000.
    EXPECT_EQ(playCommands(), std::vector<std::string>{"play cdrom from " + std::to_string(2000 + 11 * 30000)});
    EXPECT_EQ(player.orderedPlay, 0);
    EXPECT_EQ(display.tensPrefix, 0);
}

TEST_F(Display, PlusTenThenTheTensCellPlaysTrackTen) {
    startProgram(discOfTracks(15, 30));
    tick();
    click(557, 130);
    clearCommands();
    click(557, 105);
    // Track 10 has nine tracks before it: 2000 + 270000 = 272000.
    EXPECT_EQ(playCommands(), std::vector<std::string>{"play cdrom from " + std::to_string(2000 + 9 * 30000)});
}

TEST_F(Display, PlusTenOnADiscOfNineTracksAndCellsBeyondTheDiscDoNothing) {
    startProgram(discOfTracks(9, 30));
    tick();
    click(557, 130);
    EXPECT_EQ(display.tensPrefix, 0);
    clearCommands();
    click(441, 53);  // cell 6 is on the disc …
    click(441, 79);  // … cell 11 is not
    // A single command, for track 6 at 152000, shows that the second click sent nothing.
    EXPECT_EQ(playCommands(), std::vector<std::string>{"play cdrom from " + std::to_string(2000 + 5 * 30000)});
}

TEST_F(Display, IndicatorsFollowRepeatAndProgram) {
    startProgram(discOf({30, 30}));
    tick();
    click(450, 133);  // repeat
    EXPECT_TRUE(lcd().repe);
    player.orderedPlay = 1;
    player.programActive = 1;
    // The flags were set directly in the player, so the display has to be told to draw them.
    RefreshDisplay();
    const LcdReading r = lcd();
    EXPECT_TRUE(r.prog);
    EXPECT_FALSE(r.shuf);
    EXPECT_EQ(r.track, "00");  // a program at rest shows 0
}

TEST_F(Display, CellsOfTracksTheDiscDoesNotHaveAreDimAndFollowThePlusTen) {
    startProgram();
    tick();
    // One character for each of the 19 cells: a dot for a dim one, a 1 for one that can be played.
    EXPECT_EQ(lcd().cells, "..................." ) << "no disc: no cell to play";
    insert(discOfTracks(15, 30));
    tick(2);
    EXPECT_EQ(lcd().cells, "111111111111111....");
    click(557, 130);  // plus ten: the cells stand for 11 … 29
    // With 15 tracks on the disc only 11 to 15 exist, so five cells stay lit.
    EXPECT_EQ(lcd().cells, "11111..............");
    plat::invalidateRect(mainWindow(), nullptr, false);
    plat::updateWindow(mainWindow());
    EXPECT_EQ(lcd().cells, "11111..............") << "a repaint draws them as the refresh does";
    click(441, 27);  // track 11 plays; the next refresh shows the cells of 1 … 19 again
    tick();
    EXPECT_EQ(lcd().cells, "111111111111111....");
}

TEST_F(Display, APausedTimeBlinksHalfASecondShownHalfASecondBlank) {
    startProgram(discOf({100, 100}));
    tick();
    command(cmd::play);
    tick(5);
    command(cmd::pause);
    tick();
    const LcdReading shown = lcd();
    ASSERT_EQ(shown.single, "00:05");
    std::vector<std::string> seen;
    for (int i = 0; i < 4; ++i) {
        plat::testing::advanceTime(500);
        seen.push_back(lcd().single + "|" + lcd().total);
    }
    // A blank time is read as five spaces, one for each character of "00:05".
    const std::string on = "00:05|" + shown.total, off = "     |     ";
    EXPECT_EQ(seen, (std::vector<std::string>{off, on, off, on}));
    EXPECT_EQ(lcd().track, "01") << "only the times blink";
    // The last of the four samples was shown, so this half second leads into a blank one. Play
    // must bring the times back from there.
    plat::testing::advanceTime(500);
    command(cmd::play);
    for (int i = 0; i < 2; ++i) {
        plat::testing::advanceTime(500);
        EXPECT_EQ(lcd().single, "00:05") << "playing again, the times stay";
    }
    tick();
    EXPECT_EQ(lcd().single, "00:06");
}

TEST_F(Display, EveryQuickClickOnTheButtonsCounts) {
    startProgram(discOfTracks(8, 30));
    tick();
    command(cmd::play);
    tick();
    // Two quick clicks on NEXT: Qt reports the second as a double click.
    clearCommands();
    plat::testing::doubleClick(mainWindow(), 330, 110);
    plat::testing::pumpMessages();
    // Track 1 is playing, so the two clicks go to track 2 at 32000 and then to track 3 at 62000.
    EXPECT_EQ(playCommands(), (std::vector<std::string>{"play cdrom from 32000", "play cdrom from 62000"}));
    // The same for a track cell: both clicks play track 2.
    clearCommands();
    plat::testing::doubleClick(mainWindow(), 470, 27);
    plat::testing::pumpMessages();
    EXPECT_EQ(playCommands().size(), 2u);
}
