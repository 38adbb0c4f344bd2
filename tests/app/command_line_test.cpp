// The player's command line: what it reads, and the built program's answers.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "player/command_line.h"
#include "tests/app/app_paths.h"
#include "tests/mci/virtual_temp_dir.h"
#include "tests/support/child_process.h"

using namespace sonavel_test;

namespace {

// Puts a program name in front, as main's argv has one, and passes the vector's size as the count.
// The vector is taken by value, so the insertion leaves the caller's table row as it was.
CommandLine parse(std::vector<const char*> args) {
    args.insert(args.begin(), "sonavel");
    return parseCommandLine(int(args.size()), args.data());
}

}  // namespace

TEST(CommandLineParse, OptionsAndTheirFaults) {
    const std::string cwd = std::filesystem::current_path().string();
    using Action = CommandLine::Action;
    struct Case {
        std::vector<const char*> args;
        Action action;
        const char* error;  // a part of the message
    };
    // The rows also fix precedence: --help wins though --drive comes before it, and a disc named
    // after --drive is refused because the drive has already chosen the source. A Qt option such
    // as -platform still has to bring its value.
    const Case cases[] = {
        {{}, Action::run, ""},
        {{"--help"}, Action::help, ""},
        {{"--drive", "/dev/sr1", "--help"}, Action::help, ""},
        {{"--version"}, Action::version, ""},
        {{"--frobnicate"}, Action::error, "unknown option '--frobnicate'"},
        {{"a.cue", "b.cue"}, Action::error, "unexpected argument 'b.cue': one disc at a time"},
        {{"--drive", "/dev/sr0", "a.cue"}, Action::error, "unexpected argument 'a.cue'"},
        {{"http://example.org/a.cue"}, Action::error, "only cdda:// and file://"},
        {{"-platform"}, Action::error, "option '-platform' needs a value"},
        {{"-volume", "11"}, Action::error, "unknown option '-volume'"},
        // Qt's own options are the platform's.
        {{"-platform", "offscreen", "-style=Fusion", "--display", ":1", "-reverse"}, Action::run, ""},
        {{"--image"}, Action::error, "option '--image' needs a value"},
        {{"--catalog="}, Action::error, "option '--catalog' needs a value"},
        {{"--drive", "/dev/sr0", "--image", "a.cue"}, Action::error, "cannot be used together"},
    };
    for (const Case& c : cases) {
        const CommandLine line = parse(c.args);
        // The label falls back to an empty text for the row without arguments, since args[0] on an
        // empty vector would be undefined behaviour.
        EXPECT_EQ(line.action, c.action) << (c.args.empty() ? "" : c.args[0]);
        EXPECT_NE(line.error.find(c.error), std::string::npos) << line.error;
    }

    // Mixes both spellings, --drive=VALUE and --catalog VALUE, so that each is seen to give its
    // value.
    const CommandLine line = parse({"--drive=/dev/sr1", "--catalog", "discs/rock.st", "--data-dir", "here"});
    EXPECT_EQ(line.action, Action::run);
    EXPECT_EQ(line.disc.kind, DiscSource::Kind::device);
    EXPECT_EQ(line.disc.path, "/dev/sr1");
    EXPECT_EQ(line.catalog, cwd + "/discs/rock") << "relative to where it was started, without .st";
    EXPECT_EQ(line.dataDir, cwd + "/here");
    // The result is normalised as well as made absolute: started in /tmp/x, ../a.cue has to come
    // out as /tmp/a.cue, not /tmp/x/../a.cue.
    EXPECT_EQ(parse({"--image", "../a.cue"}).disc.path, std::filesystem::path(cwd).parent_path().string() + "/a.cue");
    // A disc as the desktop names it (Exec=sonavel %U), after "--" too.
    struct Disc {
        std::vector<const char*> args;
        DiscSource::Kind kind;
        std::string path;
    };
    const Disc discs[] = {
        {{"cdda://sr1"}, DiscSource::Kind::device, "/dev/sr1"},
        {{"cdda://"}, DiscSource::Kind::device, ""},
        {{"--catalog", "x", "file:///music/my%20album.cue"}, DiscSource::Kind::image, "/music/my album.cue"},
        {{"--", "-odd name.cue"}, DiscSource::Kind::image, cwd + "/-odd name.cue"},
        {{}, DiscSource::Kind::configured, ""},
    };
    for (const Disc& d : discs) {
        const CommandLine read = parse(d.args);
        // Stops the test at once, because the disc fields are only worth comparing after a
        // successful parse.
        ASSERT_EQ(read.action, Action::run) << read.error;
        EXPECT_EQ(read.disc.kind, d.kind) << read.disc.path;
        EXPECT_EQ(read.disc.path, d.path);
    }
}

TEST(CommandLineProgram, HelpVersionAndAWrongOption) {
    const std::string player = builtPlayer();
    ASSERT_TRUE(std::filesystem::exists(player)) << player;
    // No display is needed for these.
    const ChildProcess::Options noDisplay{{"QT_QPA_PLATFORM=", "DISPLAY=", "WAYLAND_DISPLAY="}, true};
    const RunResult help = runToEnd({player, "--help"}, noDisplay);
    EXPECT_EQ(help.exitCode, 0);
    for (const char* part : {"--drive DEVICE", "--image FILE.cue", "--catalog BASE", "--data-dir DIR", "--version"})
        EXPECT_NE(help.output.find(part), std::string::npos) << part;
    const RunResult version = runToEnd({player, "--version"}, noDisplay);
    EXPECT_EQ(version.exitCode, 0);
    // Compares the whole output, unlike the searches around it, so one extra captured line would
    // fail it.
    EXPECT_EQ(version.output, "Sonavel 1.01\n");
    const RunResult wrong = runToEnd({player, "--volume", "11"}, noDisplay);
    EXPECT_EQ(wrong.exitCode, 2);
    EXPECT_NE(wrong.output.find("unknown option '--volume'"), std::string::npos) << wrong.output;
    // The option itself is well formed here, so the exit code is 1 for a disc that cannot be
    // opened, against 2 for a wrong command line.
    const RunResult missing = runToEnd({player, "--image", "/nonexistent/album.cue"}, noDisplay);
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.output.find("cannot open the disc image /nonexistent/album.cue"), std::string::npos);
    // The root directory exists, so this passes only if the player looks at the kind of file and
    // not just at its existence.
    const RunResult directory = runToEnd({player, "/"}, noDisplay);
    EXPECT_EQ(directory.exitCode, 1);
    EXPECT_NE(directory.output.find("cannot open the disc image /: not a regular file"), std::string::npos)
        << directory.output;
}

// Qt's options reach the platform (-platform chooses it here: the environment names
// none), and the disc named as the desktop names it plays.
TEST(CommandLineProgram, QtsOptionsAndADiscAddressAreTaken) {
    // A directory of its own: two runs of the suite at once must not share a log.
    const sonavel_test::TempDir scratch;
    // With an empty path the files below would be written to and read from the current directory.
    ASSERT_FALSE(scratch.path().empty());
    const std::filesystem::path dir = scratch.path();
    // The temporary stream is closed at the end of this statement, so the settings are complete on
    // disk before the player starts.
    std::ofstream(dir / "cdaudio.ini") << "[drive]\nsink=none\n[log]\nfile=cdaudio.log\n";
    const std::string demo = buildTree() + "/app/sonavel-demo.cue";
    ChildProcess program({builtPlayer(), "-platform", "offscreen", "-style", "Fusion", "--data-dir", dir.string(),
                          "file://" + demo},
                         {{"QT_QPA_PLATFORM=", "DISPLAY=", "WAYLAND_DISPLAY=", "DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent"},
                          true});
    ASSERT_TRUE(program.started());
    // Opens the log anew on each call to see what has been added since; while the file does not
    // exist yet, the result is empty.
    auto log = [&] {
        std::ifstream in(dir / "cdaudio.log");
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    // Polls up to 600 times at 50 ms, about 30 seconds of sleep, and ends as soon as the track
    // count is logged. Running out of tries is not a failure here: the expectations below report
    // it.
    for (int i = 0; i < 600 && log().find("status cdrom number of tracks -> 0 \"5\"") == std::string::npos; ++i)
        ::usleep(50'000);
    EXPECT_NE(log().find("drive: cdio image " + demo), std::string::npos) << log() << program.output();
    EXPECT_NE(log().find("status cdrom number of tracks -> 0 \"5\""), std::string::npos) << "the demo disc's pieces";
    // The player is still running at this point; exit code 0 shows that it ends in an orderly way
    // on SIGTERM.
    program.signal(SIGTERM);
    EXPECT_EQ(program.wait(20), 0) << program.output();
}
