// The virtual drive's disc descriptions, its watched tray file and the drive factory.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "platform/mci/driver.h"
#include "platform/mci/virtual_drive.h"
#include "platform/paths.h"
#include "tests/mci/virtual_temp_dir.h"

namespace plat {
namespace {

using sonavel_test::TempDir;

// Each row is a whole tray text with either its track lengths in milliseconds or the beginning of
// the error it must give.
TEST(DiscDescriptionTest, ParsesTracksAndRefusesBadLines) {
    struct Case {
        const char* text;
        const char* error;  // "" when it parses
        std::vector<std::int32_t> lengths;
    };
    const Case cases[] = {
        {"track 4:33\ntrack 0:01.5\ntrack 250\n", "", {273000, 1500, 250}},
        {"# comment\n\n  TRACK 1:00  \r\n", "", {60000}},
        {"", "", {}},
        {"track 4:60", "line 1: a track length", {}},
        {"track 0", "line 1: a track length", {}},
        {"track 1:00.1234", "line 1: a track length", {}},
        {"track 1:00 video", "line 1: a track is", {}},
        {"track 1:00\nlead-in 0", "line 2: lead-in must come before", {}},
        {"lead-in -5", "line 1: lead-in is", {}},
        {"volume 11", "line 1: unknown keyword \"volume\"", {}},
        {"track 1439:00\ntrack 1:00", "line 2: the disc is longer than 24 hours", {}},
        {"empty\ntrack 1:00", "line 0: an empty tray holds no disc lines", {}},
        {"door ajar", "line 1: door is", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TrayContents tray;
        std::string error;
        const bool ok = parseTray(c.text, tray, error);
        if (std::strlen(c.error) == 0) {
            ASSERT_TRUE(ok) << error;
            // A text without any lines still describes a disc, one with no tracks. A tray without
            // a disc has to be stated with "empty".
            ASSERT_TRUE(tray.disc);
            std::vector<std::int32_t> lengths;
            for (const DiscTrack& t : tray.disc->tracks) lengths.push_back(t.lengthMs);
            EXPECT_EQ(lengths, c.lengths);
        } else {
            EXPECT_FALSE(ok);
            // Searching backwards from position 0 can match only at the very start, so this is a
            // test for a prefix: the line number must be right, while the rest of the message may
            // vary.
            EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
        }
    }

    std::string hundred;
    for (int i = 0; i < 100; ++i) hundred += "track 1:00\n";
    TrayContents tray;
    std::string error;
    EXPECT_FALSE(parseTray(hundred, tray, error));
    EXPECT_EQ(error, "line 100: more than 99 tracks");
}

TEST(DiscDescriptionTest, TableOfContentsAndRoundTrip) {
    TrayContents tray;
    std::string error;
    ASSERT_TRUE(parseTray("artist A\ntitle T\nlead-in 1500\nelsewhere\ntrack 60000\ntrack 30000 data\n", tray, error));
    // Tracks follow each other from the end of the lead-in: the first starts at 1500, the second
    // at 1500 + 60000 = 61500, and the disc ends at 61500 + 30000 = 91500. The length leaves the
    // lead-in out: 91500 - 1500 = 90000.
    const DriveToc toc = tray.disc->toc();
    ASSERT_EQ(toc.tracks.size(), 2u);
    EXPECT_EQ(toc.tracks[0].startMs, 1500);
    EXPECT_EQ(toc.tracks[1].startMs, 61500);
    EXPECT_FALSE(toc.tracks[1].audio);
    EXPECT_EQ(toc.endMs, 91500);
    EXPECT_EQ(toc.lengthMs(), 90000);

    // The three states are a closed tray with a disc, an open empty one and an open one that still
    // holds its disc. Door and disc are independent, so formatTray has to write both.
    for (const TrayContents& original : {tray, TrayContents{true, std::nullopt}, TrayContents{true, tray.disc}}) {
        TrayContents back;
        ASSERT_TRUE(parseTray(formatTray(original), back, error)) << error;
        EXPECT_EQ(back, original);
    }
}

// A description file shares the track and title lines with the tray file but may not say anything
// about the door, even after a valid track.
TEST(DiscDescriptionTest, DescriptionFileHoldsNoTrayLines) {
    TempDir dir;
    dir.write("door.disc", "track 1:00\ndoor open\n");
    dir.write("good.disc", "title The door\ntrack 1:00\n");
    DiscDescription disc;
    std::string error;
    EXPECT_FALSE(loadDiscDescription(dir.file("door.disc"), disc, error));
    EXPECT_NE(error.find("holds no \"door\" line"), std::string::npos) << error;
    EXPECT_FALSE(loadDiscDescription(dir.file("missing.disc"), disc, error));
    // The message is compared whole: the path, then the system's reason for the failure.
    EXPECT_EQ(error, dir.file("missing.disc") + ": cannot be read: No such file or directory");
    // The word "door" inside a title does no harm, since only the keyword that begins a line
    // counts.
    ASSERT_TRUE(loadDiscDescription(dir.file("good.disc"), disc, error)) << error;
    EXPECT_EQ(disc.title, "The door");
}

// Gives each test its own tray file path and a clock that starts at 0 and moves only when the test
// advances it, so positions can be compared exactly.
class TrayFileTest : public ::testing::Test {
protected:
    std::string trayPath() const { return dir.file("cdtray"); }
    TempDir dir;
    VirtualClock clock{0};
};

TEST_F(TrayFileTest, DriveFollowsTheTrayFile) {
    VirtualDrive drive(std::nullopt, trayPath(), &clock);
    drive.refresh();  // no file yet: the tray stays empty
    EXPECT_FALSE(drive.ready());

    dir.write("cdtray", "door closed\ntrack 1:00\ntrack 2:00\n");
    drive.refresh();
    ASSERT_TRUE(drive.ready());
    EXPECT_EQ(drive.toc().tracks.size(), 2u);
    // Without a lead-in line the disc starts at 2000 ms, so this plays from the first track to the
    // end.
    ASSERT_EQ(drive.play(2000, drive.toc().endMs), DriveStatus::ok);
    clock.advance(1000);
    drive.refresh();  // the same text again changes nothing
    // Playback began at 2000 and the clock moved 1000 ms. Loading the disc again would have put
    // the position back to 2000.
    EXPECT_EQ(drive.positionMs(), 3000);

    dir.write("cdtray", "door open\nempty\n");
    drive.refresh();
    EXPECT_FALSE(drive.ready());

    dir.write("cdtray", "track 0:30\n");
    drive.refresh();
    ASSERT_TRUE(drive.ready());
    // The new disc ends at the default lead-in of 2000 plus 30000, and its position is at the
    // start of the first track, not where the earlier disc had been.
    EXPECT_EQ(drive.toc().endMs, 32000);
    EXPECT_EQ(drive.positionMs(), 2000);

    // A broken file is reported once and leaves the tray as it was.
    dir.write("cdtray", "track soon\n");
    drive.refresh();
    drive.refresh();
    const std::vector<std::string> diagnostics = drive.takeDiagnostics();
    ASSERT_EQ(diagnostics.size(), 1u);
    EXPECT_NE(diagnostics[0].find("line 1: a track length"), std::string::npos) << diagnostics[0];
    EXPECT_TRUE(drive.ready());

    // A tray file that disappears counts as no news, so the last disc stays in.
    std::filesystem::remove(trayPath());
    drive.refresh();
    EXPECT_TRUE(drive.ready());
}

TEST_F(TrayFileTest, TheMediumIdentityChangesAtEveryExchangeAndOnlyThen) {
    VirtualDrive drive(std::nullopt, trayPath(), &clock);
    // Installing the drive directly makes the open command below use it, with this test's tray
    // file and clock.
    installDrive(std::make_unique<VirtualDrive>(std::nullopt, trayPath(), &clock));
    char answer[100];
    ASSERT_EQ(mciSendString("open cdaudio shareable alias cdrom", answer, sizeof answer), 0u);
    // The call runs before the buffer is read, and any error code becomes "(not ready)", so text
    // left from an earlier answer is never taken for an identity.
    const auto identity = [&answer]() -> std::string {
        return mciSendString("info cdrom identity", answer, sizeof answer) == 0 ? answer : "(not ready)";
    };
    EXPECT_EQ(identity(), "(not ready)");
    dir.write("cdtray", "track 1:00\ntrack 2:00\n");
    const std::string first = identity();
    EXPECT_NE(first, "(not ready)");
    clock.advance(5000);
    EXPECT_EQ(identity(), first) << "the same disc answers the same";

    // Another disc put in between two questions, as "cdtray load" onto a closed tray.
    dir.write("cdtray", "track 3:00\n");
    const std::string second = identity();
    EXPECT_NE(second, first);
    // The same disc again after an exchange still answers anew.
    dir.write("cdtray", "door closed\ntrack 1:00\ntrack 2:00\n");
    // The tracks equal those of the first disc, so an identity derived from the track list alone
    // would fail here.
    const std::string third = identity();
    EXPECT_NE(third, first);
    EXPECT_NE(third, second);
    EXPECT_EQ(mciSendString("info cdrom colour", answer, sizeof answer), mciError::badParameter);
    // The driver was given a drive that points to this fixture's clock, so it is reset before the
    // fixture is destroyed.
    resetMciDriver();
}

TEST_F(TrayFileTest, DoorCommandsWriteTheTrayFileBack) {
    DiscDescription disc;
    disc.tracks = {{60000, true}};
    VirtualDrive drive(disc, trayPath(), &clock);
    ASSERT_EQ(drive.openDoor(), DriveStatus::ok);
    TrayContents written;
    std::string error;
    ASSERT_TRUE(parseTray(dir.read("cdtray"), written, error)) << error;
    EXPECT_TRUE(written.doorOpen);
    // An open door does not remove the disc from the file, which is how closing it below makes the
    // drive ready again.
    EXPECT_EQ(written.disc, disc);

    drive.refresh();  // reading its own file back does not undo the eject
    EXPECT_FALSE(drive.ready());
    ASSERT_EQ(drive.closeDoor(), DriveStatus::ok);
    ASSERT_TRUE(parseTray(dir.read("cdtray"), written, error));
    EXPECT_FALSE(written.doorOpen);
    EXPECT_TRUE(drive.ready());
}

// The constructor does not read the tray file: the configured disc is in until the first refresh,
// and then the file decides.
TEST_F(TrayFileTest, TrayFileWinsOverTheConfiguredDisc) {
    DiscDescription configured;
    configured.tracks = {{60000, true}};
    dir.write("cdtray", "door closed\nempty\n");
    VirtualDrive drive(configured, trayPath(), &clock);
    EXPECT_TRUE(drive.ready());
    drive.refresh();
    EXPECT_FALSE(drive.ready());
}

// The driver builds its drive from cdaudio.ini in the data directory.
class DriveConfigTest : public ::testing::Test {
protected:
    // The driver's state outlives a single test, so it is reset before the data directory changes;
    // the next open then builds its drive from this directory's cdaudio.ini.
    void SetUp() override {
        resetMciDriver();
        setDataDirectory(dir.path());
    }
    void TearDown() override {
        resetMciDriver();
        setDataDirectory("");
    }
    // The return code is dropped and the buffer starts empty, so a command that fails without
    // writing an answer yields "".
    std::string status(const char* command) {
        char answer[100] = "";
        mciSendString(command, answer, sizeof answer);
        return answer;
    }
    TempDir dir;
};

TEST_F(DriveConfigTest, VirtualDriveFromTheConfiguration) {
    // The kind is accepted in any case, and the disc and log files are named relative to the data
    // directory.
    dir.write("cdaudio.ini", "; drive choice\n[drive]\nkind=Virtual\ndisc=demo.disc\n\n[log]\nfile=cdaudio.log\n");
    dir.write("demo.disc", "artist Demo\ntrack 1:00\ntrack 1:30\n");
    ASSERT_EQ(mciSendString("open cdaudio shareable alias cdrom", nullptr, 0), 0u);
    EXPECT_EQ(status("status cdrom ready"), "true");
    EXPECT_EQ(status("status cdrom number of tracks"), "2");
    ASSERT_NE(currentDrive(), nullptr);
    // No tray file is configured, so the drive watches "cdtray" in the data directory.
    EXPECT_EQ(currentDrive()->name(), "virtual, tray " + dir.file("cdtray"));

    // cdtray's eject, seen at the next status query.
    dir.write("cdtray", "door open\nempty\n");
    EXPECT_EQ(status("status cdrom ready"), "false");

    const std::string log = dir.read("cdaudio.log");
    // A log entry gives the command, its code and the quoted answer; details such as the drive
    // follow on indented lines.
    EXPECT_NE(log.find("open cdaudio shareable alias cdrom -> 0 \"\"\n  drive: virtual"), std::string::npos) << log;
    EXPECT_NE(log.find("status cdrom ready -> 0 \"false\""), std::string::npos) << log;
}

TEST_F(DriveConfigTest, BadConfigurationFailsTheOpenWithAReason) {
    // A FIFO is never opened for reading (that would wait for a writer); a test that
    // hangs ends here instead.
    ASSERT_EQ(::mkfifo(dir.file("fifo.disc").c_str(), 0600), 0);
    ::alarm(20);
    struct Case {
        const char* ini;
        const char* reason;
    };
    const Case cases[] = {
        {"[drive]\nkind=turntable\n", "no drive: unknown drive kind \"turntable\""},
        {"[drive]\nkind=virtual\ndisc=missing.disc\n", "missing.disc: cannot be read: No such file"},
        {"[drive]\nkind=virtual\ndisc=fifo.disc\n", "fifo.disc: cannot be read: not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ini);
        // Without the reset, the driver would not start afresh for this row's configuration.
        resetMciDriver();
        dir.write("cdaudio.ini", c.ini);
        std::vector<MciLogEntry> log;
        setMciLogHook([&](const MciLogEntry& e) { log.push_back(e); });
        EXPECT_EQ(mciSendString("open cdaudio shareable alias cdrom", nullptr, 0), mciError::noDrive);
        // Counted before the status query below, which is a command of its own.
        ASSERT_EQ(log.size(), 1u);
        ASSERT_EQ(log[0].diagnostics.size(), 1u);
        EXPECT_NE(log[0].diagnostics[0].find(c.reason), std::string::npos) << log[0].diagnostics[0];
        EXPECT_EQ(status("status cdrom ready"), "");
    }
    ::alarm(0);
}

// Here the open succeeds, and the reason is asked for afterwards with "drive error". An image file
// that is merely absent gives no error, since it may still appear.
TEST_F(DriveConfigTest, ADriveThatCanNeverReadADiscSaysWhy) {
    ASSERT_EQ(::mkfifo(dir.file("fifo.cue").c_str(), 0600), 0);
    dir.write("plain", "");
    ::alarm(20);  // an image opened as a FIFO would wait here
    struct Case {
        std::string drive;
        std::string error;  // "status cdrom drive error"
    };
    const Case cases[] = {
        {"kind=device\ndevice=/dev/sonavel-no-such-drive",
         "cannot open the CD drive /dev/sonavel-no-such-drive: No such file or directory"},
        {"kind=device\ndevice=" + dir.file("plain"), "cannot open the CD drive " + dir.file("plain") + ": not a CD drive"},
        {"kind=image\nimage=fifo.cue", "cannot open the disc image " + dir.file("fifo.cue") + ": not a regular file"},
        {"kind=image\nimage=missing.cue", ""},  // a disc not yet put in
        {"kind=virtual", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.drive);
        resetMciDriver();
        // With sink=none no row depends on a sound device.
        dir.write("cdaudio.ini", "[drive]\nsink=none\n" + c.drive + "\n");
        ASSERT_EQ(mciSendString("open cdaudio shareable alias cdrom", nullptr, 0), 0u);
        // The buffer starts as "?" so that an empty answer proves the command wrote one.
        char answer[200] = "?";
        EXPECT_EQ(mciSendString("status cdrom drive error", answer, sizeof answer), 0u);
        EXPECT_EQ(std::string(answer), c.error);
        EXPECT_EQ(status("status cdrom ready"), "false");
    }
    ::alarm(0);
}

// Key names match in any case and with spaces around the equals sign. A path is resolved against
// the given directory, and value falls back to its second argument when the key is absent.
TEST_F(DriveConfigTest, ConfigurationPassesEveryDriveKeyOn) {
    dir.write("cdaudio.ini", "[drive]\nKind = image\nImage = discs/a.cue\nsink=wav\n");
    const DriveConfig config = readDriveConfig(dir.file("cdaudio.ini"), dir.path());
    EXPECT_EQ(config.kind, "image");
    EXPECT_EQ(config.value("sink"), "wav");
    EXPECT_EQ(config.path("image"), dir.file("discs/a.cue"));
    EXPECT_EQ(config.value("device", "none"), "none");

    // A missing file is no error and leaves the default kind.
    const DriveConfig defaults = readDriveConfig(dir.file("missing.ini"), dir.path());
    EXPECT_EQ(defaults.kind, defaultDriveKind());
}

}  // namespace
}  // namespace plat
