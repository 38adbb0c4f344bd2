// Shuffle, the Program dialog and repeat.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>

#include "platform/msgbox.h"
#include "platform/testing.h"
#include "player/app_state.h"
#include "player/mci_channel.h"
#include "player/play_order.h"
#include "player/transport.h"
#include "tests/support/program/program_fixture.h"

using namespace sonavel_test;

// next() first advances the state, then returns its bits 16 to 30, so results lie between 0 and
// 32767.
TEST(RandomGenerator, FollowsTheLinearCongruentialRecurrence) {
    RandomGenerator g;
    g.seed(1);
    // state = 1 * 214013 + 2531011 = 2745024; bits 16..30 = 41
    EXPECT_EQ(g.next(), 41);
    EXPECT_EQ(g.state, 2745024u);
    // The unsigned arithmetic wraps at 32 bits, leaving 3357800067. Shifted by 16 that is 51235,
    // and the mask drops the top bit: 18467.
    EXPECT_EQ(g.next(), int(((2745024u * 214013u + 2531011u) >> 16) & 0x7FFF));
}

class PlayOrder : public ProgramFixture {
protected:
    // A failed ASSERT leaves only this helper; the test body would still go on.
    void startWith(plat::DiscDescription disc) {
        startProgram(disc);
        tick();
        ASSERT_EQ(player.discPresent, 1);
    }
    // Tracks count from 1, so a 0 marks the end of the order. The size bound covers a table filled
    // to its last entry.
    std::vector<int> order() const {
        std::vector<int> entries;
        for (int i = 0; i < playOrderSize && playOrder[i] != 0; ++i) entries.push_back(playOrder[i]);
        return entries;
    }
};

TEST_F(PlayOrder, ShuffleIsAPermutationAndRepeatsWithinTheSameSecond) {
    startWith(discOfTracks(8, 30));
    command(cmd::shuffle);
    const std::vector<int> first = order();
    EXPECT_EQ(std::set<int>(first.begin(), first.end()), (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    // Shuffle starts playing by itself, at the start of its first entry.
    EXPECT_EQ(playCommands().back(), "play cdrom from " + std::to_string(discToc.trackStart[first[0]]));
    command(cmd::shuffle);
    // No tick comes between the two commands, so the second shuffle falls in the same second and
    // gives the same order.
    EXPECT_EQ(order(), first);
    EXPECT_EQ(player.orderedPlay, 1);
    EXPECT_EQ(player.programActive, 0);
}

TEST_F(PlayOrder, ShuffleOfFiveStopsAfterItsFifthEntryAndPlayThenDoesNothing) {
    startWith(discOf({10, 10, 10, 10, 10}));
    command(cmd::shuffle);
    for (int entry = 0; entry < 5; ++entry) {
        // Read anew on each pass, because the order is random and the tick moves orderPos on.
        // Playing from 1500 ms before the start of the next track lets one tick reach the end of
        // this one; for track 5 that needs the table's entry after the last track.
        const int track = playOrder[player.orderPos];
        playFromAndTick(discToc.trackStart[track + 1] - 1500);
    }
    EXPECT_EQ(playOrder[player.orderPos], 0);
    EXPECT_EQ(player.playing, 0);
    clearCommands();
    command(cmd::play);
    EXPECT_TRUE(playCommands().empty());
}

TEST_F(PlayOrder, ProgramDialogBuildsTheOrderAndRepeatStartsItOver) {
    startWith(discOf({10, 10, 10}));
    // Queued before the command, since the dialog opens and is answered inside
    // command(cmd::program). List 1001 holds the disc's tracks, list 1000 the program being built,
    // and 1002 adds the selected lines.
    script_->answerDialog("DLG_PROGRAM", [](plat::testing::DialogDriver& d) {
        EXPECT_EQ(d.lines(1001), (std::vector<std::string>{"1\t", "2\t", "3\t"}));
        EXPECT_FALSE(d.isEnabled(1002));
        d.doubleClickLine(1001, 2);
        EXPECT_EQ(d.lines(1000).size(), 1u) << "a double click adds the line";
        d.selectLines(1001, {2});
        d.press(1002);
        d.selectLines(1001, {0});
        d.press(1002);
        EXPECT_EQ(d.selectedLines(1000), std::vector<int>{2});
        d.press(1);
    });
    command(cmd::program);
    EXPECT_EQ(order(), (std::vector<int>{3, 3, 1}));
    EXPECT_EQ(player.programActive, 1);
    clearCommands();
    command(cmd::play);
    // The first track starts at 2000 ms and each lasts 10 s, so track 3 starts at 2000 + 2 * 10000
    // = 22000.
    EXPECT_EQ(playCommands(), std::vector<std::string>{"play cdrom from 22000"});

    // Without repeat the order would stop at its end mark after the third entry.
    command(cmd::repeat);
    playFromAndTick(32000 - 1500);  // end of the first 3
    playFromAndTick(32000 - 1500);  // end of the second 3
    playFromAndTick(12000 - 1500);  // end of the 1: back to the first entry
    EXPECT_EQ(player.orderPos, 0);
    EXPECT_EQ(playCommands().back(), "play cdrom from 22000");
}

TEST_F(PlayOrder, MoreThanAHundredLinesAskAndYesKeepsTheFirstHundred) {
    startWith(discOfTracks(12, 10));
    script_->answerDialog("DLG_PROGRAM", [](plat::testing::DialogDriver& d) {
        for (int i = 0; i < 10; ++i) d.press(1004);  // 120 lines
        d.press(1);
    });
    script_->answerMessageBox(plat::answer::yes, "Too many tracks selected. Reduce to 100?");
    command(cmd::program);
    EXPECT_EQ(order().size(), 100u);
    EXPECT_EQ(playOrder[99], 4);  // line 100 is the fourth track of the ninth round
    // The end mark follows the hundredth entry, so the table needs room for more than a hundred.
    EXPECT_EQ(playOrder[100], 0);
}

// Add All, Shuffle, OK: the dialog lists a permutation of the disc's tracks, and the
// play order is that permutation in the order listed.
TEST_F(PlayOrder, ProgramShuffleThenOkPlaysThePermutationTheDialogListed) {
    startWith(discOfTracks(8, 10));
    std::vector<int> listed;
    script_->answerDialog("DLG_PROGRAM", [&](plat::testing::DialogDriver& d) {
        d.press(1004);
        // Taken before the shuffle, to compare each shuffled line with the text of the track it
        // names.
        const std::vector<std::string> tracks = d.lines(1001);
        d.press(1007);
        for (const std::string& line : d.lines(1000)) {
            // atoi reads the number before the tab and gives 0 for a line without one, hence the
            // range check before it is used as an index.
            const int track = std::atoi(line.c_str());
            listed.push_back(track);
            if (track >= 1 && std::size_t(track) <= tracks.size())
                EXPECT_EQ(line, tracks[std::size_t(track - 1)]) << "the line of the track it names";
            else
                ADD_FAILURE() << "a line naming no track of the disc: \"" << line << '"';
        }
        d.press(1);
    });
    command(cmd::program);
    EXPECT_EQ(std::set<int>(listed.begin(), listed.end()), (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    // A set hides repeats; together with the count of 8 it proves that each track is listed once.
    EXPECT_EQ(listed.size(), 8u);
    EXPECT_EQ(order(), listed);
    EXPECT_EQ(player.programActive, 1);
}

TEST_F(PlayOrder, ProgramShuffleThenCancelKeepsShufflePlayWithTheOldOrder) {
    startWith(discOf({10, 10, 10}));
    script_->answerDialog("DLG_PROGRAM", [](plat::testing::DialogDriver& d) {
        d.press(1004);
        d.press(1007);
        d.press(2);
    });
    command(cmd::program);
    // Control 2 cancels: the tracks shuffled in the dialog do not reach the play order, and no
    // program becomes active, yet orderedPlay is 1 afterwards.
    EXPECT_EQ(order(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(player.orderedPlay, 1);
    EXPECT_EQ(player.programActive, 0);
}
