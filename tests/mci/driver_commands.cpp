// The command vocabulary of the CD audio driver: answers, error codes and the answer
// buffer, on a virtual drive whose clock the test holds.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/mci/driver.h"
#include "platform/mci/virtual_drive.h"

namespace plat {
namespace {

// Tracks of 60 s, 30 s and 45 s after the usual 2 s lead-in: the disc ends at 137000.
DiscDescription threeTrackDisc() {
    // Each entry is a length in milliseconds and whether the track is audio. After the lead-in the
    // tracks start at 2000, 62000 and 92000, and 92000 + 45000 gives the end at 137000. The
    // positions and range limits expected in the tests below are worked out from these lengths, so
    // changing one shifts them.
    DiscDescription disc;
    disc.tracks = {{60000, true}, {30000, true}, {45000, true}};
    return disc;
}

// The answer is a copy, so it stays valid after the buffer in send is gone.
struct Sent {
    std::uint32_t code;
    std::string answer;
};

Sent send(const std::string& command) {
    char buffer[100];
    // The fill makes a buffer that was left alone show up as a run of X instead of passing for an
    // empty answer. Building the string stops at the first zero byte, so send relies on the driver
    // terminating what it writes.
    std::memset(buffer, 'X', sizeof buffer);
    const std::uint32_t code = mciSendString(command.c_str(), buffer, sizeof buffer);
    return {code, buffer};
}

// One step of a play script: advance the clock, send a command, expect the position.
struct Step {
    std::int64_t advanceMs;
    const char* command;  // nullptr: only advance
    // Read after both the advance and the command, so with an advance of 0 it shows the immediate
    // effect of the command.
    std::int32_t position;
};

// The driver is reached through free functions and its state outlives a test, so it is reset on
// both sides of each one. The drive gets the address of the clock member, and TearDown runs while
// that member still exists.
class DriverTest : public ::testing::Test {
protected:
    void SetUp() override { resetMciDriver(); }
    void TearDown() override { resetMciDriver(); }

    // Installs a virtual drive holding `disc` (or none) on the test's clock and opens it.
    void openWith(std::optional<DiscDescription> disc) {
        // The drive has to be in place before the open command, which gives it the alias cdrom
        // that the tests address.
        installDrive(std::make_unique<VirtualDrive>(disc, "", &clock));
        // A failed ASSERT leaves only this helper; the calling test goes on, and its later
        // commands then fail as well.
        ASSERT_EQ(send("open cdaudio shareable alias cdrom").code, 0u);
    }
    // Usable only while a readable disc is in the drive: a failed query answers with an empty
    // string, on which std::stoi throws.
    std::int32_t position() { return std::stoi(send("status cdrom position").answer); }

    // Time passes before the command is sent. In {500, "pause cdrom", 10500} a play begun at 10000
    // runs for 500 ms and is then paused, so the pause is expected to hold at 10500.
    void runScript(const std::vector<Step>& steps) {
        for (std::size_t i = 0; i < steps.size(); ++i) {
            SCOPED_TRACE("step " + std::to_string(i) + (steps[i].command ? std::string(": ") + steps[i].command : ""));
            clock.advance(steps[i].advanceMs);
            if (steps[i].command) {
                ASSERT_EQ(send(steps[i].command).code, 0u);
            }
            EXPECT_EQ(position(), steps[i].position);
        }
    }

    // Starting away from 0 matters: a position taken from the clock's absolute value, instead of
    // the time since play began, would be off by 5000.
    VirtualClock clock{5000};
};

struct CommandCase {
    const char* command;
    std::uint32_t code;
    const char* answer;
};

TEST_F(DriverTest, EachCommandAnswersOrFailsWithItsCode) {
    // The rows run in order on one opened drive with the clock standing still, so state carries
    // over: the position row has to come before the play rows, and reopening cdrom fails because
    // the alias is still held. For track numbers, text, a sign or too many digits give badNumber,
    // while the well-formed 0 and 4 give outOfRange on three tracks. A play may start at the very
    // end, 137000, but not at 137001.
    const CommandCase cases[] = {
        {"status cdrom ready", 0, "true"},
        {"STATUS CDROM Ready", 0, "true"},
        {"  status\tcdrom   ready  ", 0, "true"},
        {"status cdrom number of tracks", 0, "3"},
        {"status cdrom start position", 0, "2000"},
        {"status cdrom position", 0, "2000"},
        {"status cdrom length", 0, "135000"},
        {"status cdrom length track 1", 0, "60000"},
        {"status cdrom length track 3", 0, "45000"},
        {"status cdrom length track 0", mciError::outOfRange, ""},
        {"status cdrom length track 4", mciError::outOfRange, ""},
        {"status cdrom length track two", mciError::badNumber, ""},
        {"status cdrom length track -1", mciError::badNumber, ""},
        {"status cdrom length track 99999999999", mciError::badNumber, ""},
        {"status cdrom length track", mciError::missingParameter, ""},
        {"status cdrom length track 1 2", mciError::badParameter, ""},
        {"status cdrom mode", mciError::badParameter, ""},
        {"status cdrom", mciError::missingParameter, ""},
        {"status", mciError::missingParameter, ""},
        {"status disc ready", mciError::unknownAlias, ""},
        {"", mciError::unrecognizedCommand, ""},
        {"eject cdrom", mciError::unrecognizedCommand, ""},
        {"info cdrom text artist", 0, ""},  // the virtual drive reads no CD-Text
        {"info cdrom text title track 3", 0, ""},
        {"info cdrom text title track 4", mciError::outOfRange, ""},
        {"info cdrom text title track 0", mciError::outOfRange, ""},
        {"info cdrom text title track x", mciError::badNumber, ""},
        {"info cdrom text title track", mciError::missingParameter, ""},
        {"info cdrom text title side 1", mciError::badParameter, ""},
        {"info cdrom text genre", mciError::badParameter, ""},
        {"info cdrom text", mciError::missingParameter, ""},
        {"info cdrom colour", mciError::badParameter, ""},
        {"info cdrom identity now", mciError::badParameter, ""},
        {"set cdrom time format ms", 0, ""},
        {"set cdrom time format tmsf", mciError::unsupported, ""},
        {"set cdrom time", mciError::missingParameter, ""},
        {"set cdrom volume 5", mciError::badParameter, ""},
        {"set cdrom door ajar", mciError::badParameter, ""},
        {"play cdrom from 2000 to 2001", 0, ""},
        {"play cdrom from 3000 notify", 0, ""},
        {"play cdrom from 137000", 0, ""},
        {"play cdrom from 137001", mciError::outOfRange, ""},
        {"play cdrom from 2000 to 137001", mciError::outOfRange, ""},
        {"play cdrom from 5000 to 4000", mciError::outOfRange, ""},
        {"play cdrom to 1000", mciError::outOfRange, ""},
        {"play cdrom from 12x", mciError::badNumber, ""},
        {"play cdrom from", mciError::missingParameter, ""},
        {"play cdrom from 3000 from 4000", mciError::badParameter, ""},
        {"play cdrom backwards", mciError::badParameter, ""},
        {"pause cdrom", 0, ""},
        {"pause cdrom now", mciError::badParameter, ""},
        {"stop cdrom", 0, ""},
        {"open cdaudio shareable alias cdrom", mciError::aliasInUse, ""},
        {"open waveaudio alias wave", mciError::unknownDeviceType, ""},
        {"open cdaudio alias", mciError::missingParameter, ""},
        {"open cdaudio exclusive alias cdrom", mciError::badParameter, ""},
        {"close disc", mciError::unknownAlias, ""},
        {"setaudio cdrom volume to 0", 0, ""},
        {"setaudio cdrom volume to 1000", 0, ""},
        {"setaudio cdrom volume to 1001", mciError::outOfRange, ""},
        {"setaudio cdrom volume to half", mciError::badNumber, ""},
        {"setaudio cdrom volume 500", mciError::badParameter, ""},
        {"setaudio cdrom volume to 5 6", mciError::badParameter, ""},
        {"setaudio cdrom volume to", mciError::missingParameter, ""},
        {"setaudio cdrom off", 0, ""},
        {"setaudio cdrom on", 0, ""},
        {"setaudio cdrom on now", mciError::badParameter, ""},
        {"setaudio cdrom loud", mciError::badParameter, ""},
        {"setaudio cdrom", mciError::missingParameter, ""},
        {"setaudio disc off", mciError::unknownAlias, ""},
        {"setaudio cdrom output to default", 0, ""},
        {"setaudio cdrom output default", mciError::badParameter, ""},
        {"status cdrom output error", 0, ""},
    };
    openWith(threeTrackDisc());
    for (const CommandCase& c : cases) {
        SCOPED_TRACE(c.command);
        const Sent sent = send(c.command);
        EXPECT_EQ(sent.code, c.code);
        EXPECT_EQ(sent.answer, c.answer);
        // Checked for the successful rows too, so code 0 needs a text of its own just like the
        // errors.
        EXPECT_STRNE(mciErrorText(sent.code), "unknown error");
    }
}

TEST_F(DriverTest, WithoutAnOpenDeviceEveryCommandFails) {
    // A drive with a disc is installed but not opened, so the failures below come from the missing
    // open and not from a missing drive or disc.
    installDrive(std::make_unique<VirtualDrive>(threeTrackDisc(), "", &clock));
    for (const char* command : {"status cdrom ready", "status cdrom position", "play cdrom", "set cdrom door open",
                                "close cdrom"}) {
        SCOPED_TRACE(command);
        EXPECT_EQ(send(command).code, mciError::deviceNotOpen);
    }
    ASSERT_EQ(send("open cdaudio shareable alias cdrom").code, 0u);
    ASSERT_EQ(send("close cdrom").code, 0u);
    // After a close the alias gives the same code as before the first open, not unknownAlias.
    EXPECT_EQ(send("status cdrom ready").code, mciError::deviceNotOpen);
    // Closing and opening again is how Stop resets the device: the drive stays.
    ASSERT_EQ(send("open cdaudio shareable alias cdrom").code, 0u);
    EXPECT_EQ(send("status cdrom ready").answer, "true");
}

TEST_F(DriverTest, WithoutAReadableDiscOnlyReadinessAnswers) {
    // The two set commands succeed without a disc as well. The door row stays last because it
    // changes the state of the drive; in the second pass it opens a door that is already open,
    // which is no error. Track 1 exists behind that open door, yet its length is refused with
    // notReady.
    const CommandCase cases[] = {
        {"status cdrom ready", 0, "false"},
        {"status cdrom number of tracks", mciError::notReady, ""},
        {"status cdrom start position", mciError::notReady, ""},
        {"status cdrom position", mciError::notReady, ""},
        {"status cdrom length", mciError::notReady, ""},
        {"status cdrom length track 1", mciError::notReady, ""},
        {"info cdrom text title", mciError::notReady, ""},
        {"play cdrom", mciError::notReady, ""},
        {"pause cdrom", mciError::notReady, ""},
        {"stop cdrom", mciError::notReady, ""},
        {"set cdrom time format ms", 0, ""},
        {"set cdrom door open", 0, ""},
    };
    for (bool emptyTray : {true, false}) {
        SCOPED_TRACE(emptyTray ? "empty tray" : "door open");
        // The first pass leaves cdrom open, and opening a held alias fails with aliasInUse, so the
        // second pass needs a fresh driver.
        resetMciDriver();
        // Wrapping the disc in std::optional gives both branches of the conditional a common type;
        // std::nullopt and a plain DiscDescription have none.
        openWith(emptyTray ? std::nullopt : std::optional(threeTrackDisc()));
        if (!emptyTray) {
            ASSERT_EQ(send("set cdrom door open").code, 0u);
        }
        for (const CommandCase& c : cases) {
            SCOPED_TRACE(c.command);
            const Sent sent = send(c.command);
            EXPECT_EQ(sent.code, c.code);
            EXPECT_EQ(sent.answer, c.answer);
        }
    }
}

TEST_F(DriverTest, SetaudioReachesTheDriveWithoutADiscAndLastsFromOneOpenToTheNext) {
    openWith(std::nullopt);
    // The level, the mute and the output are set with an empty tray and read back from the drive
    // only after a close and a new open, so they must be kept somewhere that closing does not
    // clear.
    ASSERT_EQ(send("setaudio cdrom volume to 250").code, 0u);
    ASSERT_EQ(send("setaudio cdrom off").code, 0u);
    ASSERT_EQ(send("setaudio cdrom output to plughw:CARD=PCH,DEV=0").code, 0u);
    ASSERT_EQ(send("close cdrom").code, 0u);
    ASSERT_EQ(send("open cdaudio shareable alias cdrom").code, 0u);
    Drive& drive = *currentDrive();
    // The level still reads 250 while muted: muting is a separate flag and does not set the level
    // to 0.
    EXPECT_EQ(drive.volumeLevel(), 250);
    EXPECT_TRUE(drive.muted());
    // A device name comes back with its capitals and punctuation untouched, whereas the keyword
    // NONE below is folded to lower case. Lowering the whole command before taking out the name
    // would break this line.
    EXPECT_EQ(drive.output(), "plughw:CARD=PCH,DEV=0");
    ASSERT_EQ(send("setaudio cdrom on").code, 0u);
    EXPECT_FALSE(drive.muted());
    EXPECT_EQ(drive.volumeLevel(), 250) << "unmuting keeps the level";
    ASSERT_EQ(send("setaudio cdrom output to NONE").code, 0u);
    EXPECT_EQ(drive.output(), "none") << "the keywords in any case";
    EXPECT_EQ(send("status cdrom output error").answer, "") << "the virtual drive has no sound to fail";
}

TEST_F(DriverTest, DoorClosedMakesTheDiscReadyAgain) {
    openWith(threeTrackDisc());
    ASSERT_EQ(send("play cdrom from 30000").code, 0u);
    ASSERT_EQ(send("set cdrom door open").code, 0u);
    EXPECT_EQ(send("status cdrom ready").answer, "false");
    ASSERT_EQ(send("set cdrom door closed").code, 0u);
    EXPECT_EQ(send("status cdrom ready").answer, "true");
    // Time must pass here to show that nothing plays. A play that survived the door would be at
    // 33000 by now, and one restarted from track 1 at 5000.
    clock.advance(3000);
    EXPECT_EQ(position(), 2000);  // the disc came back at rest
}

TEST_F(DriverTest, AnswerIsCutToTheBufferAndAlwaysTerminated) {
    openWith(threeTrackDisc());
    struct Case {
        std::size_t length;
        const char* expected;
    };
    // The length includes the terminator: 2 leaves room for one character, 6 cuts the last digit,
    // and 7 is the first that holds all six digits.
    const Case cases[] = {{1, ""}, {2, "1"}, {4, "135"}, {6, "13500"}, {7, "135000"}, {50, "135000"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        // Larger than the longest length tried, 50, so that the byte just past the given length
        // can be inspected.
        char buffer[64];
        std::memset(buffer, 'X', sizeof buffer);
        // A cut answer still returns 0, so a caller cannot tell from the code that digits are
        // missing.
        EXPECT_EQ(mciSendString("status cdrom length", buffer, c.length), 0u);
        EXPECT_STREQ(buffer, c.expected);
        EXPECT_EQ(buffer[c.length], 'X') << "wrote past the given length";
    }
    char untouched[4] = {'X', 'X', 'X', 'X'};
    // With length 0 there is no room even for the terminator, so the buffer must stay as it was.
    EXPECT_EQ(mciSendString("status cdrom length", untouched, 0), 0u);
    EXPECT_EQ(untouched[0], 'X');
    EXPECT_EQ(mciSendString("status cdrom length", nullptr, 0), 0u);
    // A null buffer means that no answer is wanted, whatever length comes with it; the command
    // still runs and returns its code.
    EXPECT_EQ(mciSendString("status cdrom length", nullptr, 20), 0u);
    // A null command gets the same code as the empty one in the table above.
    EXPECT_EQ(mciSendString(nullptr, nullptr, 0), mciError::unrecognizedCommand);

    // A failing query leaves no stale answer behind.
    char stale[20] = "62000";
    EXPECT_EQ(mciSendString("status cdrom length track 9", stale, sizeof stale), mciError::outOfRange);
    EXPECT_STREQ(stale, "");
}

TEST_F(DriverTest, PositionFollowsPlayPauseStopAndTheEnds) {
    struct Script {
        const char* name;
        std::vector<Step> steps;
    };
    // A range ends at its limit even when the clock jumps past it: from 136600, another 5000 ms
    // would give 141600, but the position stays at 137000. Plain play after a pause drops the old
    // limit, so 10500 + 1000 gives 11500, while repeating "to 11000" stops at 11000. Pausing twice
    // holds the same place, and playing at the end of the disc succeeds without moving.
    const Script scripts[] = {
        {"a one-millisecond test play stops at its end",
         {{0, "play cdrom from 2000 to 2001", 2000}, {5, nullptr, 2001}, {1000, nullptr, 2001}}},
        {"pause holds, plain play resumes",
         {{0, "play cdrom", 2000}, {1000, nullptr, 3000}, {0, "pause cdrom", 3000}, {5000, nullptr, 3000},
          {0, "pause cdrom", 3000}, {0, "play cdrom", 3000}, {1000, nullptr, 4000}}},
        {"stop returns to track 1, plain play starts there",
         {{0, "play cdrom from 62000", 62000}, {1500, nullptr, 63500}, {0, "stop cdrom", 2000},
          {2000, nullptr, 2000}, {0, "play cdrom", 2000}, {250, nullptr, 2250}}},
        {"play stops at the end of the disc",
         {{0, "play cdrom from 136000", 136000}, {600, nullptr, 136600}, {5000, nullptr, 137000},
          {0, "play cdrom", 137000}, {1000, nullptr, 137000}}},
        {"a start before track 1 plays from track 1",
         {{0, "play cdrom from 0", 2000}, {100, nullptr, 2100}}},
        {"after a ranged play that was paused, plain play goes on to the end of the disc",
         {{0, "play cdrom from 10000 to 11000", 10000}, {500, "pause cdrom", 10500}, {0, "play cdrom", 10500},
          {1000, nullptr, 11500}}},
        {"the same range resumes",
         {{0, "play cdrom from 10000 to 11000", 10000}, {500, "pause cdrom", 10500},
          {0, "play cdrom to 11000", 10500}, {1000, nullptr, 11000}}},
        {"a jump while paused plays",
         {{0, "play cdrom from 10000", 10000}, {0, "pause cdrom", 10000}, {0, "play cdrom from 20000", 20000},
          {700, nullptr, 20700}}},
    };
    for (const Script& script : scripts) {
        SCOPED_TRACE(script.name);
        // Each script expects a disc at rest at 2000. The clock is not reset and runs on from one
        // script to the next, so only the time since a command may count.
        resetMciDriver();
        openWith(threeTrackDisc());
        runScript(script.steps);
    }
}

TEST_F(DriverTest, DataTrackRefusesPlay) {
    DiscDescription data;
    // One data track of 40 minutes, written in milliseconds.
    data.tracks = {{40 * 60000, false}};
    openWith(data);
    EXPECT_EQ(send("status cdrom number of tracks").answer, "1");
    EXPECT_EQ(send("play cdrom from 2000 to 2001").code, mciError::notAudio);
    clock.advance(1000);
    // Still at the start after a second: the refused play must not have set the disc moving.
    EXPECT_EQ(position(), 2000);

    // Audio followed by data (an enhanced disc): play ends where the data begins.
    DiscDescription mixed;
    // The audio runs from 2000 to 12000 and the data from there to 32000.
    mixed.tracks = {{10000, true}, {20000, false}};
    resetMciDriver();
    openWith(mixed);
    ASSERT_EQ(send("play cdrom").code, 0u);
    // Long enough to reach 17000 if the data track did not end the play at 12000.
    clock.advance(15000);
    EXPECT_EQ(position(), 12000);
    // 13000 lies on the disc but inside the data track, hence notAudio and not outOfRange.
    EXPECT_EQ(send("play cdrom from 13000").code, mciError::notAudio);
}

TEST_F(DriverTest, DiscPlayedByAnotherProgramMovesWithoutPlay) {
    DiscDescription disc = threeTrackDisc();
    // The disc is already moving when the drive is opened, so 1500 ms take it from 2000 to 3500.
    disc.playingElsewhere = true;
    openWith(disc);
    clock.advance(1500);
    EXPECT_EQ(position(), 3500);
    ASSERT_EQ(send("stop cdrom").code, 0u);  // shareable: our commands act on it too
    clock.advance(1000);
    EXPECT_EQ(position(), 2000);
}

TEST_F(DriverTest, LogHookSeesEveryCommandWithCodeAndAnswer) {
    std::vector<MciLogEntry> log;
    // Set before openWith, so that the open command becomes the first entry. The hook holds a
    // reference to the local log, which must outlive the commands sent here.
    setMciLogHook([&](const MciLogEntry& entry) { log.push_back(entry); });
    openWith(threeTrackDisc());
    // Room for two digits and the terminator, so the caller gets "13" while the log must keep the
    // full answer.
    char small[3];
    mciSendString("status cdrom length", small, sizeof small);
    mciSendString("status cdrom length track 7", nullptr, 0);
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].command, "open cdaudio shareable alias cdrom");
    EXPECT_EQ(log[1].answer, "135000");  // the whole answer, not the cut one
    EXPECT_EQ(log[2].code, mciError::outOfRange);
    // The line joins the command, the code with its text, and the quoted answer, which shows as an
    // empty pair of quotes after a failure.
    EXPECT_EQ(log[2].line(), "status cdrom length track 7 -> 1005 (out of range) \"\"");
}

TEST_F(DriverTest, DiscFramesOfTheVirtualDriveComeFromItsTableOfContents) {
    EXPECT_EQ(send("info cdrom frames").code, mciError::deviceNotOpen);
    // 60 s, 30 s and a 13 ms data track: 75 frames a second from the beginning of the
    // disc, each start rounded to the nearest frame; the lead-out at 92013 ms.
    DiscDescription disc;
    // The starts at 2000, 62000 and 92000 ms become frames 150, 4650 and 6900. The lead-out gives
    // 92013 * 75 / 1000 = 6900.975, so rounding yields 6901; cutting the fraction off would put it
    // on the start of track 3 and leave that track empty.
    disc.tracks = {{60000, true}, {30000, true}, {13, false}};
    openWith(disc);
    char answer[200];
    ASSERT_EQ(mciSendString("info cdrom frames", answer, sizeof answer), 0u);
    // The order is first track, last track, lead-out, then the start of each track.
    EXPECT_STREQ(answer, "1 3 6901 150 4650 6900");
    EXPECT_EQ(send("status cdrom type track 1").answer, "audio");
    EXPECT_EQ(send("status cdrom type track 3").answer, "other");
    EXPECT_EQ(send("status cdrom type track 4").code, mciError::outOfRange);
    EXPECT_EQ(send("status cdrom type track").code, mciError::missingParameter);
    EXPECT_EQ(send("info cdrom frames now").code, mciError::badParameter);
    ASSERT_EQ(send("set cdrom door open").code, 0u);
    EXPECT_EQ(send("info cdrom frames").code, mciError::notReady);
}

}  // namespace
}  // namespace plat
