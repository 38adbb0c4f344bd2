// The once-a-second poll: discs arriving and leaving, the end of the disc, and the
// play order at the end of each track.
#include <gtest/gtest.h>

#include <string>

#include "catalog/disc_lookup.h"
#include "catalog/working_copy.h"
#include "panel/main_window.h"
#include "platform/control.h"
#include "platform/msgbox.h"
#include "platform/message.h"
#include "platform/testing.h"
#include "platform/window.h"
#include "player/app_state.h"
#include "player/mci_channel.h"
#include "player/play_order.h"
#include "player/timer_tick.h"
#include "player/transport.h"
#include "tests/support/program/program_fixture.h"

using namespace sonavel_test;

// Drives the once-a-second poll by hand and checks what it sends to the disc device and leaves in
// the player's state. A case puts in or takes out a simulated disc, lets ticks pass and reads the
// recorded commands, the shared globals (discToc, playOrder, player) or the drawn fields. A disc
// change counts only once a tick has seen it, so insert and eject are followed by tick. Times are
// milliseconds, and the simulated discs start their first track at 2000.
class Timer : public ProgramFixture {};

TEST_F(Timer, NewDiscIsReadInTheGivenOrder) {
    startProgram();
    tick();
    // Drops what the start and the poll of the empty drive sent, so the list begins with the tick
    // that finds the disc.
    clearCommands();
    insert(discOf({60, 30}));
    tick();
    const std::vector<std::string> expected = {
        "status cdrom ready",          "set cdrom time format ms",     "status cdrom number of tracks",
        "status cdrom length",         "status cdrom start position", "status cdrom length track 1",
        "status cdrom length track 2",
    };
    const std::vector<std::string> sent = commands();
    // Must hold before the next line takes seven entries from the front; commands after those
    // seven are left open.
    ASSERT_GE(sent.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(sent.begin(), sent.begin() + 7), expected);
    // Tracks count from 1: track 2 starts at 2000 + 60000. The entry after the last track holds
    // the disc's end, 62000 + 30000 = 92000.
    EXPECT_EQ(discToc.trackStart[2], 62000);
    EXPECT_EQ(discToc.trackStart[3], 92000);
    EXPECT_EQ(playOrder[0], 1);
    EXPECT_EQ(playOrder[1], 2);
    // A 0 ends the play order.
    EXPECT_EQ(playOrder[2], 0);
    // The key in the record buffer: disc length 90000, 2 tracks, 60000, 30000, 0.
    EXPECT_EQ(discRecord[6], 2);
    EXPECT_EQ(discRecord[16], 0);
}

TEST_F(Timer, OnNewCdActsOnlyAfterTheDriveWasOnceEmpty) {
    writeSettings("OnNewCD=1\n");
    startProgram(discOf({60}));
    clearCommands();
    tick();
    // The size is tested first, so the element is read only if it exists. The " to " marks a play
    // with an end point, unlike the plain play expected below.
    EXPECT_TRUE(playCommands().size() == 1 && playCommands()[0].find(" to ") != std::string::npos)
        << "only the one-track test play";
    eject();
    // This tick lets the poll see the empty drive, which is what makes the next disc count as new.
    tick();
    clearCommands();
    insert(discOf({60, 60}));
    tick();
    EXPECT_EQ(playCommands(), std::vector<std::string>{"play cdrom"});
}

TEST_F(Timer, DataDiscIsReportedOnceWithTheTimerStopped) {
    startProgram();
    plat::DiscDescription data;
    data.tracks.push_back(plat::DiscTrack{600000, false});
    insert(data);
    // The answer function runs while the box is open, so the time advanced in it makes ticks fall
    // inside the first tick's own call.
    script_->answerMessageBox([](const plat::testing::ModalRecord& box) {
        // The tick's own box: ticks while it is open do not show it again.
        plat::testing::advanceTime(3000);
        EXPECT_EQ(box.text, "The CD in the drive is no Audio-CD.");
        EXPECT_EQ(box.name, "Error!");
        EXPECT_EQ(box.icon, plat::MessageBoxIcon::stop);
        return plat::answer::ok;
    });
    tick();
    // Three more polls with the box closed and the same disc still in: the count below covers
    // these as well as the nested ones.
    tick(3);
    EXPECT_EQ(script_->shownOf(plat::testing::ModalKind::messageBox).size(), 1u);
    EXPECT_EQ(player.discPresent, 0);
}

TEST_F(Timer, RemovedDiscClearsTheStateAndTheRepeatFlag) {
    // 14 tracks need more than one page, so the scroll bar can leave page 0 and its reset can be
    // seen.
    startProgram(discOfTracks(14, 30));
    tick();
    command(cmd::repeat);
    command(cmd::shuffle);
    plat::sendMessage(mainWindow(), plat::msg::VScroll, plat::makeLong(plat::scroll::bottom, 0), 0);
    ASSERT_EQ(::titleArea.page, 2);
    eject();
    tick();
    EXPECT_EQ(player.discPresent, 0);
    EXPECT_EQ(player.repeatOn, 0);
    EXPECT_EQ(player.orderedPlay, 0);
    EXPECT_EQ(discToc.trackCount, 0);
    EXPECT_EQ(playOrder[0], 0);
    EXPECT_EQ(::titleArea.page, 0);
    EXPECT_FALSE(plat::isEnabled(plat::dialogItem(mainWindow(), ctl::pageScrollBar)));
}

TEST_F(Timer, NormalPlayStopsWithinTheLastSecondUnlessRepeatRestarts) {
    startProgram(discOf({10, 10}));
    tick();
    // The disc ends at 22000. Play starts at 20200 and the tick adds a second: at 21200 only 800
    // ms are left, less than the poll's interval, so the disc is stopped now.
    playFromAndTick(2000 + 20000 - 1800);  // 0.8 s before the end after the tick
    EXPECT_EQ(player.playing, 0);
    EXPECT_NE(std::find(commands().begin(), commands().end(), "stop cdrom"), commands().end());

    // Same position again, now with repeat on: the stop is followed by a new play.
    command(cmd::repeat);
    clearCommands();
    playFromAndTick(2000 + 20000 - 1800);
    const auto plays = playCommands();
    EXPECT_EQ(plays.back(), "play cdrom");  // Stop, then Play from the beginning
}

TEST_F(Timer, OrderedPlayStartsTheNextEntryHalfASecondBeforeTheEnd) {
    startProgram(discOf({20, 20, 20}));
    tick();
    // Order 3, 1, end. Set by hand together with orderedPlay, so the expected next track does not
    // hang on a shuffle.
    playOrder[0] = 3;
    playOrder[1] = 1;
    playOrder[2] = 0;
    player.orderedPlay = 1;
    command(cmd::play);
    clearCommands();
    // Track 3 runs from 42000 to 62000. Play from 60500 plus one tick gives 61500; the poll then
    // moves to entry 1, which is track 1 at 2000.
    playFromAndTick(2000 + 40000 + 20000 - 1500);  // 500 ms before the end of track 3
    EXPECT_EQ(player.orderPos, 1);
    EXPECT_EQ(playCommands().back(), "play cdrom from 2000");
}

TEST_F(Timer, FieldOfThePlayingTrackIsWhiteOnRed) {
    startProgram(discOf({20, 20, 20}));
    tick();
    command(cmd::trackBase + 2);
    tick();
    // Field numbers start at 0 and tracks at 1, so track 2 has firstTrackField + 1.
    const plat::WindowHandle field2 = plat::dialogItem(mainWindow(), ctl::firstTrackField + 1);
    const plat::WindowHandle field3 = plat::dialogItem(mainWindow(), ctl::firstTrackField + 2);
    // The poll's repaint of the title area recolours the fields by itself.
    plat::testing::processQtEvents();
    EXPECT_EQ(plat::testing::lastDrawnColors(field2).brush, plat::rgb(255, 0, 0));
    // Drawn anew on request, the fields must give the same colours as in the poll's repaint: red
    // for the playing track, light grey for another track of the disc, dark grey for a field
    // without a track.
    plat::testing::redrawControl(field2);
    plat::testing::redrawControl(field3);
    const auto playing = plat::testing::lastDrawnColors(field2);
    EXPECT_EQ(playing.text, plat::rgb(255, 255, 255));
    EXPECT_EQ(playing.brush, plat::rgb(255, 0, 0));
    EXPECT_EQ(plat::testing::lastDrawnColors(field3).brush, plat::rgb(192, 192, 192));
    const plat::WindowHandle field4 = plat::dialogItem(mainWindow(), ctl::firstTrackField + 3);
    plat::testing::redrawControl(field4);
    EXPECT_FALSE(plat::isEnabled(field4));  // the disc has no track 4
    EXPECT_EQ(plat::testing::lastDrawnColors(field4).brush, plat::rgb(128, 128, 128));
}

TEST_F(Timer, MoreThanNinetyNineTracksAreCutToNinetyNine) {
    startProgram();
    insert(discOfTracks(99, 5));
    tick();
    EXPECT_EQ(discToc.trackCount, 99);
    // Entry 100, one past the last track, holds the disc's end: 2000 + 495000 = 497000.
    EXPECT_EQ(discToc.trackStart[100], 2000 + 99 * 5000);
}

TEST_F(Timer, TicksInsideTheRemovalQuestionDoNotAskAgain) {
    startProgram(discOf({60}));
    tick();
    // Unsaved changes are what make the removal ask a question.
    catalogDirty = 1;
    script_->answerMessageBox([](const plat::testing::ModalRecord&) {
        plat::testing::advanceTime(3000);  // three ticks while the question is open
        return plat::answer::no;
    });
    eject();
    tick();
    EXPECT_EQ(script_->shownOf(plat::testing::ModalKind::messageBox).size(), 1u);
    EXPECT_EQ(player.discPresent, 0);
}

TEST_F(Timer, OrderEntriesBeyondTheDiscPlayFromItsEnd) {
    startProgram(discOf({10, 10}));
    tick();
    playOrder[0] = 90;  // as a track-cell click on a larger disc could leave it
    playOrder[1] = 0;
    player.orderedPlay = 1;
    clearCommands();
    command(cmd::play);
    // Entry 90 names no track of this disc. The play starts at the disc's end, 2000 + 20000, and
    // not at a position read from an unused entry.
    EXPECT_EQ(playCommands(), std::vector<std::string>{"play cdrom from 22000"});
}

TEST_F(Timer, FieldsOfADiscInsertedAgainAreEnabled) {
    const plat::DiscDescription disc = discOf({30, 30});
    startProgram(disc);
    tick();
    eject();
    tick();
    plat::testing::processQtEvents();
    EXPECT_FALSE(plat::isEnabled(plat::dialogItem(mainWindow(), ctl::artist)));
    insert(disc);
    tick();
    plat::testing::processQtEvents();
    EXPECT_TRUE(plat::isEnabled(plat::dialogItem(mainWindow(), ctl::artist)));
    // Track 2 is on the disc and gets its field back; the next line's track 3 is not, so its field
    // stays disabled.
    EXPECT_TRUE(plat::isEnabled(plat::dialogItem(mainWindow(), ctl::firstTrackField + 1)));
    EXPECT_FALSE(plat::isEnabled(plat::dialogItem(mainWindow(), ctl::firstTrackField + 2)));
}

TEST_F(Timer, ADiscExchangedBetweenTwoTicksIsRemovedAndTheNewOneRegistered) {
    startProgram(discOf({60, 60, 60}));
    tick();
    ASSERT_EQ(discToc.trackCount, 3);
    // Makes the removal of the first disc visible: it has to ask about these changes although no
    // tick saw the drive empty.
    catalogDirty = 1;
    script_->answerMessageBox(plat::answer::no, "Would you like to save the changes made in '" + dataDir() + "cddat'?");
    insert(discOf({30, 40}));  // onto the closed tray: never seen empty
    tick();
    EXPECT_EQ(script_->shown().size(), 1u) << "the removal's question for the disc that left";
    EXPECT_EQ(player.discPresent, 1);
    EXPECT_EQ(discToc.trackCount, 2);
    EXPECT_EQ(discToc.trackLength[1], 30000);
    EXPECT_EQ(discRecord[6], 2);  // the key is the new disc's
    // Three more polls of an unchanged disc must neither ask nor read it in again.
    tick(3);
    EXPECT_EQ(discToc.trackCount, 2) << "the same disc is not registered again";
    EXPECT_EQ(script_->shown().size(), 1u);
}

TEST_F(Timer, TheLastTracksFieldLosesTheRedWhenTheDiscHasPlayedOut) {
    startProgram(discOf({10, 10}));
    tick();
    command(cmd::trackBase + 2);
    tick();
    const plat::WindowHandle field2 = plat::dialogItem(mainWindow(), ctl::firstTrackField + 1);
    plat::testing::processQtEvents();
    // Red is required first, both in the recorded colours and in the window's pixel, so the grey
    // below is a real change. The pixel matters by itself: a recorded colour does not show that
    // the window was repainted.
    ASSERT_EQ(plat::testing::lastDrawnColors(field2).brush, plat::rgb(255, 0, 0));
    ASSERT_EQ(plat::testing::shownPixel(mainWindow(), 560, 248), plat::rgb(255, 0, 0));
    // Track 2 started at 12000 and one tick has passed; ten more would reach 23000, beyond the end
    // at 22000.
    tick(10);  // past the end: the disc stops
    ASSERT_EQ(player.playing, 0);
    plat::testing::processQtEvents();
    EXPECT_EQ(plat::testing::lastDrawnColors(field2).brush, plat::rgb(192, 192, 192));
    // What the window shows: the field's face (335, 237 and on) is grey, not red.
    EXPECT_EQ(plat::testing::shownPixel(mainWindow(), 560, 248), plat::rgb(192, 192, 192));
}
