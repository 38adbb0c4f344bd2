// The player started as a user starts it and ended from outside; its installation.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "tests/app/app_paths.h"
#include "tests/mci/virtual_temp_dir.h"
#include "tests/support/child_process.h"
#include "tests/support/child_run.h"
#include "tests/support/private_bus.h"

using namespace sonavel_test;

namespace {

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void write(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

bool waitFor(const std::function<bool()>& done, double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// Offscreen, and never the user's own session bus (a private one, or none).
ChildProcess::Options playerEnvironment(std::vector<std::string> more = {},
                                        const std::string& bus = "unix:path=/nonexistent/bus") {
    ChildProcess::Options options;
    options.env = {"QT_QPA_PLATFORM=offscreen", "DBUS_SESSION_BUS_ADDRESS=" + bus};
    options.env.insert(options.env.end(), more.begin(), more.end());
    options.stderrToOutput = true;
    return options;
}

}  // namespace

TEST(ProgramEnd, TerminateAndInterruptCloseAsFileExitWithoutItsQuestion) {
    const std::string player = builtPlayer();
    ASSERT_TRUE(std::filesystem::exists(player)) << player;
    for (int signalNumber : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signalNumber == SIGTERM ? "SIGTERM" : "SIGINT");
        TempDir dir;
        const std::string data = dir.file("data");
        std::filesystem::create_directories(data);
        write(data + "/three.disc", "track 1:00\ntrack 0:30\ntrack 0:45\n");
        write(data + "/cdaudio.ini", "[drive]\nkind=virtual\ndisc=three.disc\ntray=none\n[log]\nfile=cdaudio.log\n");
        // Play at start, stop the disc at exit; "ask" would be the question.
        write(data + "/sonavel.ini", "[sonavel]\nonstart=1\nonexit=2\n");

        ChildProcess program({player, "--data-dir", data, "--catalog", dir.file("titles.st")}, playerEnvironment());
        ASSERT_TRUE(program.started());
        ASSERT_TRUE(waitFor([&] { return readAll(data + "/cdaudio.log").find("play cdrom") != std::string::npos; }, 20))
            << program.output();
        // The next polls find the disc playing.
        std::this_thread::sleep_for(std::chrono::milliseconds(2500));
        EXPECT_TRUE(std::filesystem::exists(dir.file("titles.st"))) << "the catalog named on the command line";
        EXPECT_FALSE(std::filesystem::exists(data + "/cddat.st"));
        program.signal(signalNumber);
        EXPECT_EQ(program.wait(20), 0) << program.output();

        EXPECT_NE(readAll(data + "/sonavel.ini").find("XPosition="), std::string::npos) << "settings written";
        const std::string log = readAll(data + "/cdaudio.log");
        const std::size_t stop = log.rfind("stop cdrom");
        ASSERT_NE(stop, std::string::npos) << "onexit=2 stops the disc";
        EXPECT_NE(log.find("close cdrom", stop), std::string::npos);
    }
}

// Run headless (Qt's offscreen or minimal platform) outside the tests, a message box
// that nobody can answer is printed on stderr and takes its default answer; the player
// goes on and ends as usual.
TEST(ProgramHeadless, AMessageBoxIsPrintedAndAnsweredAndThePlayerGoesOn) {
    for (const char* platform : {"offscreen", "minimal"}) {
        SCOPED_TRACE(platform);
        TempDir dir;
        const std::string data = dir.file("data");
        std::filesystem::create_directories(data);
        write(data + "/sonavel.ini", "[sonavel]\nSoundOutput=plughw:99,0\n");  // a sound device nobody has
        ChildProcess::Options options = playerEnvironment();
        options.env[0] = std::string("QT_QPA_PLATFORM=") + platform;
        ChildProcess program({builtPlayer(), "--data-dir", data, "--image", buildTree() + "/app/sonavel-demo.cue"},
                             options);
        ASSERT_TRUE(program.started());
        EXPECT_TRUE(program.waitForOutput("(no screen to show it on): answered OK", 20)) << program.output();
        EXPECT_NE(program.output().find("message box 'Warning!' with text 'No sound: cannot open sound device "
                                        "plughw:99,0"),
                  std::string::npos)
            << program.output();
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));  // a poll or two more
        program.signal(SIGTERM);
        EXPECT_EQ(program.wait(20), 0) << program.output();
        EXPECT_NE(readAll(data + "/sonavel.ini").find("XPosition="), std::string::npos) << "settings written";
    }
}

// A start that waits in a system call (a disc image whose BIN is a FIFO nobody writes,
// opened by the image library) ends at the first SIGTERM.
TEST(ProgramEnd, TerminateEndsAStartThatIsStuck) {
    TempDir dir;
    const std::string data = dir.file("data");
    std::filesystem::create_directories(data);
    ASSERT_EQ(::mkfifo((data + "/stuck.bin").c_str(), 0600), 0);
    write(data + "/stuck.cue", "FILE \"stuck.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n");
    write(data + "/cdaudio.ini", "[drive]\nkind=image\nimage=stuck.cue\nsink=none\n");
    ChildProcess program({builtPlayer(), "--data-dir", data}, playerEnvironment());
    ASSERT_TRUE(program.started());
    // Until someone opens the FIFO's other end.
    ASSERT_TRUE(waitFor([&] { return readAll("/proc/" + std::to_string(program.pid()) + "/wchan") == "wait_for_partner"; }, 20));
    program.signal(SIGTERM);
    EXPECT_EQ(program.wait(10), 128 + SIGTERM) << program.output();
}

// The desktop's media controls, tried as a new user tries them: the built player at a
// first start on the demo disc, on a session bus of the test's own, driven and read by
// playerctl. The titles are the disc's CD-Text; the volume set is kept in the settings.
TEST(MediaControls, PlayerctlPlaysPausesSkipsAndReadsTheDemoDiscsTitles) {
    if (!programInstalled("playerctl") || !programInstalled("dbus-daemon"))
        GTEST_SKIP() << "playerctl and dbus-daemon are needed: scripts/setup.sh installs them";
    const PrivateBus bus;
    ASSERT_FALSE(bus.address().empty()) << "dbus-daemon did not start";
    TempDir dir;
    const std::string data = dir.file("data");
    std::filesystem::create_directories(data);
    write(data + "/cdaudio.ini", "[drive]\nsink=none\n");
    ChildProcess program({builtPlayer(), "--data-dir", data, "--image", buildTree() + "/app/sonavel-demo.cue"},
                         playerEnvironment({}, bus.address()));
    ASSERT_TRUE(program.started());

    auto playerctl = [&](std::vector<std::string> args) {
        args.insert(args.begin(), {"playerctl", "--player=sonavel"});
        return runToEnd(args, {{"DBUS_SESSION_BUS_ADDRESS=" + bus.address()}, false}, 10);
    };
    std::string seen;
    // The player follows its drive once a second: what it shows may take that long.
    auto shows = [&](const std::vector<std::string>& args, const std::string& expected) {
        return waitFor([&] { return (seen = playerctl(args).output) == expected; }, 20);
    };
    const std::vector<std::string> titles = {"metadata", "--format", "{{artist}} - {{album}} - {{title}}"};
    ASSERT_TRUE(shows(titles, "The Sonavel Demo Ensemble - Sonavel Demo Disc - Opening Chime\n"))
        << seen << program.output();
    EXPECT_EQ(playerctl({"status"}).output, "Stopped\n");

    EXPECT_EQ(playerctl({"play"}).exitCode, 0);
    EXPECT_TRUE(shows({"status"}, "Playing\n")) << seen;
    EXPECT_TRUE(waitFor([&] { return std::atof(playerctl({"position"}).output.c_str()) > 0; }, 20));
    EXPECT_EQ(playerctl({"next"}).exitCode, 0);
    EXPECT_TRUE(shows({"metadata", "title"}, "Morning Bells\n")) << seen;
    EXPECT_EQ(playerctl({"pause"}).exitCode, 0);
    EXPECT_TRUE(shows({"status"}, "Paused\n")) << seen;
    EXPECT_EQ(playerctl({"previous"}).exitCode, 0);
    EXPECT_TRUE(shows({"metadata", "xesam:trackNumber"}, "1\n")) << seen;
    EXPECT_EQ(playerctl({"volume", "0.5"}).exitCode, 0);
    EXPECT_TRUE(shows({"volume"}, "0.500000\n")) << seen;
    EXPECT_EQ(playerctl({"stop"}).exitCode, 0);
    EXPECT_TRUE(shows({"status"}, "Stopped\n")) << seen;

    program.signal(SIGTERM);
    EXPECT_EQ(program.wait(20), 0) << program.output();
    EXPECT_NE(readAll(data + "/sonavel.ini").find("Volume=500\n"), std::string::npos) << readAll(data + "/sonavel.ini");
}

TEST(Install, IntoAPrefixWithValidEntriesAndDataInTheUsersDirectory) {
    TempDir dir;
    const std::string prefix = dir.file("prefix");
    const RunResult install = runToEnd({"cmake", "--install", buildTree(), "--prefix", prefix}, {{}, true}, 120);
    ASSERT_EQ(install.exitCode, 0) << install.output;

    const std::string share = prefix + "/share";
    for (const std::string& file :
         {prefix + "/bin/sonavel", share + "/applications/org.sonavel.Sonavel.desktop",
          share + "/metainfo/org.sonavel.Sonavel.metainfo.xml",
          share + "/icons/hicolor/32x32/apps/org.sonavel.Sonavel.png",
          share + "/icons/hicolor/64x64/apps/org.sonavel.Sonavel.png",
          share + "/icons/hicolor/scalable/apps/org.sonavel.Sonavel.svg", share + "/sonavel/sonavel-demo.cue",
          share + "/sonavel/sonavel-demo.bin"})
        EXPECT_TRUE(std::filesystem::exists(file)) << file;
    if (std::filesystem::exists(buildTree() + "/tools/catalog/sonavel-catalog")) {
        EXPECT_TRUE(std::filesystem::exists(prefix + "/bin/sonavel-catalog"));
    }

    const RunResult desktop =
        runToEnd({"desktop-file-validate", share + "/applications/org.sonavel.Sonavel.desktop"}, {{}, true});
    const RunResult metainfo = runToEnd(
        {"appstreamcli", "validate", "--no-net", share + "/metainfo/org.sonavel.Sonavel.metainfo.xml"}, {{}, true});
    if (desktop.exitCode != -1) {
        EXPECT_EQ(desktop.exitCode, 0) << desktop.output;
    }
    if (metainfo.exitCode != -1) {
        EXPECT_EQ(metainfo.exitCode, 0) << metainfo.output;
    }

    // The installed player keeps its data in $XDG_DATA_HOME/sonavel, never beside itself,
    // and holds the installed demo disc when the machine has no CD drive.
    const std::string xdg = dir.file("xdg");
    std::filesystem::create_directories(xdg + "/sonavel");
    write(xdg + "/sonavel/cdaudio.ini", "[drive]\nsink=none\n[log]\nfile=cdaudio.log\n");
    ChildProcess program({prefix + "/bin/sonavel"}, playerEnvironment({"XDG_DATA_HOME=" + xdg, "HOME=" + (dir.file("home"))}));
    ASSERT_TRUE(program.started());
    const std::string log = xdg + "/sonavel/cdaudio.log";
    ASSERT_TRUE(waitFor([&] { return readAll(log).find("number of tracks") != std::string::npos; }, 20))
        << program.output();
    program.signal(SIGTERM);
    EXPECT_EQ(program.wait(20), 0) << program.output();
    EXPECT_TRUE(std::filesystem::exists(xdg + "/sonavel/sonavel.ini"));
    EXPECT_TRUE(std::filesystem::exists(xdg + "/sonavel/cddat.st"));
    EXPECT_FALSE(std::filesystem::exists(prefix + "/bin/sonavel.ini"));
    if (!std::filesystem::exists("/dev/sr0")) {
        EXPECT_NE(readAll(log).find(share + "/sonavel/sonavel-demo.cue"), std::string::npos) << readAll(log);
    }

    if (desktop.exitCode == -1 || metainfo.exitCode == -1)
        GTEST_SKIP() << "desktop-file-validate or appstreamcli is missing: scripts/setup.sh installs them";
}
