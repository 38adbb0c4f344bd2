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

#include "tests/app/app_files.h"
#include "tests/app/app_paths.h"
#include "tests/mci/virtual_temp_dir.h"
#include "tests/support/child_process.h"
#include "tests/support/child_run.h"
#include "tests/support/private_bus.h"

using namespace sonavel_test;

namespace {

// Offscreen, and never the user's own session bus (a private one, or none).
ChildProcess::Options playerEnvironment(std::vector<std::string> more = {},
                                        const std::string& bus = "unix:path=/nonexistent/bus") {
    ChildProcess::Options options;
    // The default address names a socket that does not exist, so connecting fails instead of
    // reaching the desktop of whoever runs the tests.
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
        ASSERT_TRUE(eventually([&] { return readAll(data + "/cdaudio.log").find("play cdrom") != std::string::npos; }, 20))
            << program.output();
        // A poll after the play finds the disc playing (on a loaded machine it may come late).
        ASSERT_TRUE(eventually(
            [&] {
                const std::string log = readAll(data + "/cdaudio.log");
                return log.find("status cdrom position", log.find("play cdrom")) != std::string::npos;
            },
            20))
            << program.output();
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
    // Until someone opens the FIFO's other end (where the kernel does not say what a
    // process waits for, a few seconds are as good).
    eventually([&] { return readAll("/proc/" + std::to_string(program.pid()) + "/wchan") == "wait_for_partner"; }, 4);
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
        return eventually([&] { return (seen = playerctl(args).output) == expected; }, 20);
    };
    const std::vector<std::string> titles = {"metadata", "--format", "{{artist}} - {{album}} - {{title}}"};
    ASSERT_TRUE(shows(titles, "The Sonavel Demo Ensemble - Sonavel Demo Disc - Opening Chime\n"))
        << seen << program.output();
    EXPECT_EQ(playerctl({"status"}).output, "Stopped\n");

    EXPECT_EQ(playerctl({"play"}).exitCode, 0);
    EXPECT_TRUE(shows({"status"}, "Playing\n")) << seen;
    EXPECT_TRUE(eventually([&] { return std::atof(playerctl({"position"}).output.c_str()) > 0; }, 20));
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

// A second start as the desktop's entry makes it (its Play and Eject actions, a disc
// opened with the player) hands its request to the player already running and ends.
TEST(DesktopEntryRequests, ASecondStartHandsItsRequestToTheRunningPlayer) {
    if (!programInstalled("dbus-daemon")) GTEST_SKIP() << "dbus-daemon is needed: scripts/setup.sh installs it";
    const PrivateBus bus;
    ASSERT_FALSE(bus.address().empty()) << "dbus-daemon did not start";
    TempDir dir;
    const std::string data = dir.file("data");
    std::filesystem::create_directories(data);
    write(data + "/three.disc", "track 1:00\ntrack 0:30\ntrack 0:45\n");
    write(data + "/cdaudio.ini", "[drive]\nkind=virtual\ndisc=three.disc\ntray=none\n[log]\nfile=cdaudio.log\n");
    const std::string log = data + "/cdaudio.log";
    // --play with no player running: this one starts and plays.
    ChildProcess program({builtPlayer(), "--data-dir", data, "--play"}, playerEnvironment({}, bus.address()));
    ASSERT_TRUE(program.started());
    ASSERT_TRUE(eventually([&] { return readAll(log).find("play cdrom") != std::string::npos; }, 20)) << program.output();

    auto second = [&](std::vector<std::string> args) {
        args.insert(args.begin(), builtPlayer());
        return runToEnd(args, playerEnvironment({}, bus.address()), 20);
    };
    const RunResult ejected = second({"--eject"});
    EXPECT_EQ(ejected.exitCode, 0) << ejected.output;
    EXPECT_TRUE(eventually([&] { return readAll(log).find("set cdrom door open") != std::string::npos; }, 10))
        << readAll(log);
    const RunResult refused = second({"cdda:///dev/sonavel-no-such-drive"});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.output.find("the running player: cannot open the CD drive /dev/sonavel-no-such-drive"),
              std::string::npos)
        << refused.output;
    const std::string demo = buildTree() + "/app/sonavel-demo.cue";
    const RunResult opened = second({demo});
    EXPECT_EQ(opened.exitCode, 0) << opened.output;
    EXPECT_TRUE(eventually([&] { return readAll(log).find("drive: cdio image " + demo) != std::string::npos; }, 10))
        << readAll(log);
    program.signal(SIGTERM);
    EXPECT_EQ(program.wait(20), 0) << program.output();

    // No player running: --eject opens the configured drive's door and ends.
    std::filesystem::remove(log);
    const RunResult alone = second({"--data-dir", data, "--eject"});
    EXPECT_EQ(alone.exitCode, 0) << alone.output;
    EXPECT_NE(readAll(log).find("set cdrom door open -> 0"), std::string::npos) << readAll(log);
}

TEST(Install, IntoAPrefixWithValidEntriesAndDataInTheUsersDirectory) {
    TempDir dir;
    const std::string prefix = dir.file("prefix");
    const RunResult install = runToEnd({"cmake", "--install", buildTree(), "--prefix", prefix}, {{}, true}, 120);
    ASSERT_EQ(install.exitCode, 0) << install.output;

    const std::string share = prefix + "/share";
    for (const std::string& file :
         {prefix + "/bin/sonavel", share + "/applications/org.sonavel.sonavel.desktop",
          share + "/metainfo/org.sonavel.sonavel.metainfo.xml",
          share + "/icons/hicolor/scalable/apps/org.sonavel.sonavel.svg", share + "/sonavel/sonavel-demo.cue",
          share + "/sonavel/sonavel-demo.bin", prefix + "/bin/sonavel-catalog"})
        EXPECT_TRUE(std::filesystem::exists(file)) << file;
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const std::string icon = share + "/icons/hicolor/" + std::to_string(size) + "x" + std::to_string(size) +
                                 "/apps/org.sonavel.sonavel.png";
        // A PNG's width and height, big-endian at offsets 16 and 20.
        const std::string png = readAll(icon);
        ASSERT_GE(png.size(), 24u) << icon;
        EXPECT_EQ((std::uint8_t(png[18]) << 8) | std::uint8_t(png[19]), size) << icon;
        EXPECT_EQ((std::uint8_t(png[22]) << 8) | std::uint8_t(png[23]), size) << icon;
    }
    const std::string entry = readAll(share + "/applications/org.sonavel.sonavel.desktop");
    for (const char* line : {"\nExec=sonavel %U\n", "\nMimeType=x-content/audio-cdda;application/x-cue;\n",
                             "\nActions=Play;Eject;\n", "\nExec=sonavel --play\n", "\nExec=sonavel --eject\n"})
        EXPECT_NE(entry.find(line), std::string::npos) << line;

    const RunResult desktop =
        runToEnd({"desktop-file-validate", share + "/applications/org.sonavel.sonavel.desktop"}, {{}, true});
    const RunResult metainfo = runToEnd(
        {"appstreamcli", "validate", "--pedantic", "--no-net", share + "/metainfo/org.sonavel.sonavel.metainfo.xml"},
        {{}, true});
    if (desktop.exitCode != -1) {
        EXPECT_EQ(desktop.exitCode, 0) << desktop.output;
    }
    if (metainfo.exitCode != -1) {
        EXPECT_EQ(metainfo.exitCode, 0) << metainfo.output;
        EXPECT_EQ(metainfo.output.find("pedantic"), std::string::npos) << "not even a pedantic remark:\n" << metainfo.output;
        for (const char* tag : {"<project_license>", "<developer_name>", "<screenshot type=\"default\">",
                                "<release version=", "<content_rating type=\"oars-1.1\""})
            EXPECT_NE(readAll(share + "/metainfo/org.sonavel.sonavel.metainfo.xml").find(tag), std::string::npos) << tag;
    }
    // The desktop offers the player for an inserted audio CD and a CUE sheet, once the
    // applications' cache is brought up to date as a package's installation does.
    if (programInstalled("gio") && programInstalled("update-desktop-database")) {
        EXPECT_EQ(runToEnd({"update-desktop-database", share + "/applications"}, {{}, true}).exitCode, 0);
        for (const char* type : {"x-content/audio-cdda", "application/x-cue"}) {
            const RunResult offered =
                runToEnd({"gio", "mime", type},
                         {{"PATH=" + prefix + "/bin:/usr/bin:/bin", "XDG_DATA_DIRS=" + share,
                           "XDG_DATA_HOME=" + dir.file("none"), "XDG_CONFIG_HOME=" + dir.file("none")},
                          true});
            EXPECT_NE(offered.output.find("Registered applications:\n\torg.sonavel.sonavel.desktop"), std::string::npos)
                << type << ": " << offered.output;
        }
    }

    // The installed player keeps its settings in $XDG_CONFIG_HOME/sonavel, its catalog in
    // $XDG_DATA_HOME/sonavel and the store's id file in $XDG_RUNTIME_DIR/sonavel, never
    // beside itself, and holds the installed demo disc when the machine has no CD drive.
    // Settings an older player left with the catalog move once, and the log says so.
    const std::string config = dir.file("config"), xdg = dir.file("xdg"), runtime = dir.file("run");
    std::filesystem::create_directories(xdg + "/sonavel");
    std::filesystem::create_directories(runtime);
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);  // as a session's own is
    write(xdg + "/sonavel/cdaudio.ini", "[drive]\nsink=none\n[log]\nfile=cdaudio.log\n");
    write(xdg + "/sonavel/sonavel.ini", "[sonavel]\nfwd_rew_speed=9\n");
    const std::vector<std::string> environment = {"XDG_CONFIG_HOME=" + config, "XDG_DATA_HOME=" + xdg,
                                                  "XDG_RUNTIME_DIR=" + runtime, "HOME=" + dir.file("home")};
    ChildProcess program({prefix + "/bin/sonavel"}, playerEnvironment(environment));
    ASSERT_TRUE(program.started());
    const std::string log = xdg + "/sonavel/cdaudio.log";  // relative paths: from the data directory
    ASSERT_TRUE(eventually([&] { return readAll(log).find("number of tracks") != std::string::npos; }, 20))
        << program.output();
    program.signal(SIGTERM);
    EXPECT_EQ(program.wait(20), 0) << program.output();
    EXPECT_NE(program.output().find("sonavel: moved " + xdg + "/sonavel/sonavel.ini to " + config + "/sonavel/sonavel.ini\n"),
              std::string::npos)
        << program.output();
    const std::string settings = readAll(config + "/sonavel/sonavel.ini");
    EXPECT_NE(settings.find("fwd_rew_speed=9"), std::string::npos) << "the moved settings are the player's: " << settings;
    EXPECT_NE(settings.find("XPosition="), std::string::npos) << settings;
    EXPECT_TRUE(std::filesystem::exists(config + "/sonavel/cdaudio.ini"));
    EXPECT_FALSE(std::filesystem::exists(xdg + "/sonavel/sonavel.ini"));
    EXPECT_FALSE(std::filesystem::exists(xdg + "/sonavel/cdaudio.ini"));
    EXPECT_TRUE(std::filesystem::exists(xdg + "/sonavel/cddat.st"));
    EXPECT_TRUE(std::filesystem::exists(runtime + "/sonavel/proc.id"));
    EXPECT_FALSE(std::filesystem::exists(xdg + "/sonavel/proc.id"));
    EXPECT_FALSE(std::filesystem::exists(prefix + "/bin/sonavel.ini"));
    if (!std::filesystem::exists("/dev/sr0")) {
        EXPECT_NE(readAll(log).find(share + "/sonavel/sonavel-demo.cue"), std::string::npos) << readAll(log);
    }
    // A second start moves nothing.
    ChildProcess again({prefix + "/bin/sonavel"}, playerEnvironment(environment));
    ASSERT_TRUE(again.started());
    ASSERT_TRUE(eventually([&] { return readAll(config + "/sonavel/sonavel.ini").find("XPosition") != std::string::npos; }, 20));
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    again.signal(SIGTERM);
    EXPECT_EQ(again.wait(20), 0) << again.output();
    EXPECT_EQ(again.output().find("moved"), std::string::npos) << again.output();

    if (desktop.exitCode == -1 || metainfo.exitCode == -1)
        GTEST_SKIP() << "desktop-file-validate or appstreamcli is missing: scripts/setup.sh installs them";
}
