// A disc image drive keeps its door in the tray file: the player's eject writes it open,
// the file's door line (as cdtray writes it) opens and closes the door, its disc lines
// are ignored.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "platform/mci/cdio_drive.h"
#include "platform/mci/disc_description.h"
#include "platform/mci/driver.h"
#include "platform/paths.h"
#include "tests/mci/cdtray_run.h"
#include "tests/mci/virtual_temp_dir.h"
#include "tests/support/cdimage_tones.h"

namespace plat {
namespace {

using sonavel_test::TempDir;

// Tracks of 1 s, 1 s and 2 s: starts 2000, 3000 and 4000 ms, end 6000.
const std::vector<cdimage::ToneTrack> threeTones = {{440, 75}, {620, 75}, {1000, 150}};

// Puts the track starts and the disc's end into one list, so a single comparison covers the number
// of tracks, their positions and the total length.
std::vector<std::int32_t> starts(const DriveToc& toc) {
    std::vector<std::int32_t> s;
    for (const DriveTrack& t : toc.tracks) s.push_back(t.startMs);
    s.push_back(toc.endMs);
    return s;
}
const std::vector<std::int32_t> threeToneStarts = {2000, 3000, 4000, 6000};

// What `cdtray close` writes: the tray file's lines with the door closed.
std::string closedTray(const std::string& text) {
    // Parsing and formatting again, rather than replacing text, keeps the disc lines and changes
    // just the door.
    TrayContents tray;
    std::string error;
    EXPECT_TRUE(parseTray(text, tray, error)) << error;
    tray.doorOpen = false;
    return formatTray(tray);
}

// Holds the directory in which the disc image and the tray file lie side by side. A test's drive
// is a local of its body and so is gone before dir_ removes the files.
class ImageTray : public ::testing::Test {
protected:
    // Writes the image and builds a drive on it without sound output. It does not create a tray
    // file, so a test that needs one at the start must write it before this call.
    std::unique_ptr<CdioDrive> makeDrive() {
        CdioDriveOptions options;
        options.source.path = cdimage::writeToneDisc(dir_.path(), threeTones).cuePath;
        options.sink.kind = SinkKind::none;
        options.sink.pace = SinkPace::fast;
        options.trayPath = trayPath();
        return std::make_unique<CdioDrive>(options);
    }
    std::string trayPath() const { return dir_.file("cdtray"); }
    // Reads the tray back through the parser, so tests compare its meaning and not its layout. A
    // missing file reads as empty text.
    TrayContents trayFile() const {
        TrayContents tray;
        std::string error;
        EXPECT_TRUE(parseTray(dir_.read("cdtray"), tray, error)) << error;
        return tray;
    }
    // Writes the tray file as cdtray does (replaced whole) and lets the drive look.
    void writeTray(CdioDrive& drive, const std::string& text) {
        // The text goes to a second name in the same directory and is then renamed over the tray
        // file, so the drive meets either the old text or the new one, never half of it. The drive
        // looks at the file when refresh runs, which is why the call belongs here.
        dir_.write("cdtray.new", text);
        std::filesystem::rename(dir_.file("cdtray.new"), trayPath());
        drive.refresh();
    }

    TempDir dir_;
};

// Follows one full round: start with a closed door, eject through the drive, close through the
// file. The tray file describes a single one-minute track throughout, so the three tone starts can
// come from nothing but the image.
TEST_F(ImageTray, EjectWritesTheDoorOpenAndClosingTheTrayFileLoadsTheImageAgain) {
    dir_.write("cdtray", "# kept for the virtual drive\ndoor closed\nartist Someone\ntrack 1:00\n");
    auto drive = makeDrive();
    ASSERT_TRUE(drive->ready()) << "disc lines are not the image drive's disc";
    EXPECT_EQ(starts(drive->toc()), threeToneStarts);

    ASSERT_EQ(drive->openDoor(), DriveStatus::ok);
    // A refresh right after the eject makes the drive meet the file it has just written; the door
    // must stay open.
    drive->refresh();
    EXPECT_FALSE(drive->ready());
    EXPECT_TRUE(drive->doorOpen());
    const TrayContents opened = trayFile();
    EXPECT_TRUE(opened.doorOpen);
    ASSERT_TRUE(opened.disc.has_value()) << "the file's other lines are kept";
    EXPECT_EQ(opened.disc->artist, "Someone");

    drive->refresh();
    EXPECT_FALSE(drive->ready()) << "its own write is no news to the drive";

    // Only the door line differs from what the drive wrote, so the loading is caused by that line
    // alone.
    writeTray(*drive, closedTray(dir_.read("cdtray")));
    EXPECT_TRUE(drive->ready());
    EXPECT_FALSE(drive->doorOpen());
    EXPECT_EQ(starts(drive->toc()), threeToneStarts);
    // After loading, the position is the start of the first track, 2000 ms, not zero.
    EXPECT_EQ(drive->positionMs(), 2000);
    // A short play of 100 ms shows that the image can be used again, beyond being reported as
    // ready.
    EXPECT_EQ(drive->play(2000, 2100), DriveStatus::ok);
}

// Covers the drive as the one that creates the file: closing a closed door leaves the directory
// without one, and the first eject writes a tray with an open door and no disc.
TEST_F(ImageTray, EjectWithoutATrayFileWritesAnOpenEmptyTray) {
    auto drive = makeDrive();
    ASSERT_TRUE(drive->ready());
    ASSERT_EQ(drive->closeDoor(), DriveStatus::ok);
    EXPECT_FALSE(std::filesystem::exists(trayPath())) << "a closed door needs no file";
    ASSERT_EQ(drive->openDoor(), DriveStatus::ok);
    EXPECT_EQ(trayFile(), (TrayContents{true, std::nullopt}));
    // The player closes the door itself: the file follows.
    ASSERT_EQ(drive->closeDoor(), DriveStatus::ok);
    EXPECT_TRUE(drive->ready());
    EXPECT_FALSE(trayFile().doorOpen);
}

// One row of the door table: the state before, the text put into the tray file and what the drive
// must report after. Ready and door open are expected to be opposites here, so one flag serves for
// both.
struct TrayChange {
    const char* name;
    bool doorOpenBefore;
    const char* text;
    bool readyAfter;
    const char* diagnostic;  // part of the one line said, or "" for none
};

// The test library finds this overload through the argument's namespace and prints the row's name
// instead of its bytes.
void PrintTo(const TrayChange& c, std::ostream* os) { *os << c.name; }

// WithParamInterface adds just the parameter. TestWithParam would bring in a second Test base
// beside the one from ImageTray.
class ImageTrayChange : public ImageTray, public ::testing::WithParamInterface<TrayChange> {};

TEST_P(ImageTrayChange, DoorFollowsTheFile) {
    const TrayChange& c = GetParam();
    auto drive = makeDrive();
    if (c.doorOpenBefore) {
        ASSERT_EQ(drive->openDoor(), DriveStatus::ok);
    }
    ASSERT_EQ(drive->ready(), !c.doorOpenBefore);
    // Empties the list of messages from the set-up, so what is taken later comes from the changed
    // file.
    drive->takeDiagnostics();

    writeTray(*drive, c.text);
    EXPECT_EQ(drive->ready(), c.readyAfter);
    EXPECT_EQ(drive->doorOpen(), !c.readyAfter);
    if (c.readyAfter) {
        EXPECT_EQ(starts(drive->toc()), threeToneStarts);
    }
    std::vector<std::string> said = drive->takeDiagnostics();
    // A row that names a text demands exactly one message, which must contain that text.
    if (*c.diagnostic) {
        ASSERT_EQ(said.size(), 1u);
        EXPECT_NE(said[0].find(c.diagnostic), std::string::npos) << said[0];
    }
    // The file is the same at this second look, so both state and messages must stay as they are.
    drive->refresh();
    EXPECT_EQ(drive->ready(), c.readyAfter);
    EXPECT_TRUE(drive->takeDiagnostics().empty()) << "an unchanged file is not reported again";
}

// A text without a door line counts as closed, and another disc in the file changes nothing about
// the image. A text that cannot be parsed is refused as a whole: in the last row the first line
// says closed, yet the door stays open because the second line is bad. The names become parts of
// test names, so they hold letters only.
INSTANTIATE_TEST_SUITE_P(
    Texts, ImageTrayChange,
    ::testing::Values(
        TrayChange{"EjectedByCdtray", false, "door open\nempty\n", false, "the door is open"},
        TrayChange{"OpenWithADisc", false, "door open\ntrack 3:00\n", false, ""},
        TrayChange{"ClosedWithAnotherDisc", false, "door closed\ntrack 3:00\ntrack 4:00\n", true, ""},
        TrayChange{"ClosedByCdtray", true, "door closed\nempty\n", true, "disc loaded"},
        TrayChange{"ClosedByDefault", true, "# nothing but a comment\n", true, ""},
        TrayChange{"BrokenLeavesTheDoorClosed", false, "door ajar\n", true, "line 1: door is"},
        TrayChange{"BrokenLeavesTheDoorOpen", true, "door closed\ntrack forever\n", false,
                   "tray file " /* and the file's name */}),
    [](const auto& info) { return std::string(info.param.name); });

// The file says open before the drive exists. After the start and one refresh the image is loaded
// and the file has been changed to say closed, so the old state does not carry over.
TEST_F(ImageTray, AStartClosesADoorAnEarlierRunLeftOpen) {
    dir_.write("cdtray", "door open\nempty\n");
    auto drive = makeDrive();
    drive->refresh();
    EXPECT_TRUE(drive->ready());
    EXPECT_EQ(starts(drive->toc()), threeToneStarts);
    EXPECT_NE(dir_.read("cdtray").find("door closed"), std::string::npos);
}

// ---- Through the driver, with the cdtray tool ------------------------------------

using sonavel_test::runCdtray;
using sonavel_test::ToolRun;

// Sends one command and gives back the answer as text. The buffer starts as an empty string, so a
// command that writes nothing into it yields "" and a comparison with an expected answer fails.
std::string ask(const std::string& command) {
    char answer[64] = "";
    mciSendString(command.c_str(), answer, sizeof answer);
    return answer;
}

// The number of tracks is kept as text because the driver answers in strings.
struct KindCase {
    const char* name;
    const char* ini;
    const char* tracks;
};

void PrintTo(const KindCase& c, std::ostream* os) { *os << c.name; }

class CdtrayClose : public ::testing::TestWithParam<KindCase> {};

// Both drive kinds must behave alike from outside. The driver is asked through command strings and
// the tool changes the file, with the tray file as the link between them; no refresh is called
// here, the status commands pick the change up.
TEST_P(CdtrayClose, BringsBackTheDiscThePlayerEjected) {
    if (runCdtray("").status == -1) GTEST_SKIP() << "cdtray is not built";
    TempDir dir;
    // The image and the description are both written for either kind; the configuration decides
    // which one is used.
    cdimage::writeToneDisc(dir.path(), threeTones);
    dir.write("two.disc", "track 1:00\ntrack 0:30\n");
    dir.write("cdaudio.ini", GetParam().ini);
    const std::string data = "--data '" + dir.path() + "' ";
    resetMciDriver();
    setDataDirectory(dir.path());

    // The configuration has to be in place before this open, which builds the drive from it.
    ASSERT_EQ(mciSendString("open cdaudio shareable alias cdrom", nullptr, 0), 0u);
    ASSERT_EQ(ask("status cdrom ready"), "true");
    EXPECT_EQ(ask("status cdrom number of tracks"), GetParam().tracks);

    ASSERT_EQ(mciSendString("set cdrom door open", nullptr, 0), 0u);
    EXPECT_EQ(ask("status cdrom ready"), "false");
    // The tool's view is checked too: the driver's eject has reached the file.
    EXPECT_NE(runCdtray(data + "show").output.find("door open"), std::string::npos);

    const ToolRun closed = runCdtray(data + "close");
    EXPECT_EQ(closed.status, 0) << closed.output;
    EXPECT_EQ(ask("status cdrom ready"), "true");
    EXPECT_EQ(ask("status cdrom number of tracks"), GetParam().tracks);
    // Closing a closed tray is reported as such.
    EXPECT_NE(runCdtray(data + "close").output.find("closed already"), std::string::npos);

    // The tool refuses a text it cannot parse and leaves it untouched. The running drive keeps its
    // last state, so the disc is still ready.
    dir.write("cdtray", "door wide open\n");
    EXPECT_NE(runCdtray(data + "close").status, 0) << "a broken tray file is not overwritten";
    EXPECT_EQ(dir.read("cdtray"), "door wide open\n");
    EXPECT_EQ(ask("status cdrom ready"), "true");

    // The driver and the data directory outlive a single test, so both are put back before the
    // temporary directory is removed.
    resetMciDriver();
    setDataDirectory("");
}

// The counts tell the sources apart: three tone tracks from the image, two tracks from the
// description.
INSTANTIATE_TEST_SUITE_P(
    Kinds, CdtrayClose,
    ::testing::Values(KindCase{"Image", "[drive]\nkind=image\nimage=disc.cue\nsink=none\n", "3"},
                      KindCase{"Virtual", "[drive]\nkind=virtual\ndisc=two.disc\n", "2"}),
    [](const auto& info) { return std::string(info.param.name); });

// Starts the eject from the tool instead of the driver and then shuts the door in two ways, with
// "close" and with "load".
TEST(CdtrayEject, OpensAnImageDrivesDoorAndCloseOrLoadShutsItOnTheImage) {
    if (runCdtray("").status == -1) GTEST_SKIP() << "cdtray is not built";
    TempDir dir;
    cdimage::writeToneDisc(dir.path(), threeTones);
    dir.write("cdaudio.ini", "[drive]\nkind=image\nimage=disc.cue\nsink=none\n");
    dir.write("two.disc", "track 1:00\ntrack 0:30\n");
    const std::string data = "--data '" + dir.path() + "' ";
    resetMciDriver();
    setDataDirectory(dir.path());

    ASSERT_EQ(mciSendString("open cdaudio shareable alias cdrom", nullptr, 0), 0u);
    ASSERT_EQ(ask("status cdrom ready"), "true");
    EXPECT_EQ(runCdtray(data + "eject").status, 0);
    EXPECT_EQ(ask("status cdrom ready"), "false");
    EXPECT_EQ(runCdtray(data + "close").status, 0);
    EXPECT_EQ(ask("status cdrom ready"), "true");
    // The length runs from the first track to the end: 6000 - 2000 = 4000 ms.
    EXPECT_EQ(ask("status cdrom length"), "4000");

    EXPECT_EQ(runCdtray(data + "eject").status, 0);
    EXPECT_EQ(ask("status cdrom ready"), "false");
    // Loading writes a description of two tracks with the door closed. An image drive takes the
    // door from it and keeps its own three tracks, and the tool's output says so.
    const ToolRun loaded = runCdtray(data + "load '" + dir.file("two.disc") + "'");
    EXPECT_EQ(loaded.status, 0);
    EXPECT_NE(loaded.output.find("follows only the door line"), std::string::npos) << loaded.output;
    EXPECT_EQ(ask("status cdrom ready"), "true");
    EXPECT_EQ(ask("status cdrom number of tracks"), "3") << "the disc is the image, not the description";

    resetMciDriver();
    setDataDirectory("");
}

}  // namespace
}  // namespace plat
