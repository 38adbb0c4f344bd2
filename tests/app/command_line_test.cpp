// The player's command line: what it reads, and the built program's answers.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "player/command_line.h"
#include "tests/app/app_paths.h"
#include "tests/support/child_process.h"

using namespace sonavel_test;

namespace {

// Tests the command line at two levels: the parser called in this process, and the built player
// started as a child and judged by its exit code and output. The in-process cases go through
// parse, which puts a program name in front of the arguments, as argv has it, so the cases list
// only what a user would type.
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
    // The third case shows that --help still wins after another valid option.
    const Case cases[] = {
        {{}, Action::run, ""},
        {{"--help"}, Action::help, ""},
        {{"--drive", "/dev/sr1", "--help"}, Action::help, ""},
        {{"--version"}, Action::version, ""},
        {{"--frobnicate"}, Action::error, "unknown option '--frobnicate'"},
        {{"album.cue"}, Action::error, "unexpected argument 'album.cue'"},
        {{"--image"}, Action::error, "option '--image' needs a value"},
        {{"--catalog="}, Action::error, "option '--catalog' needs a value"},
        {{"--drive", "/dev/sr0", "--image", "a.cue"}, Action::error, "cannot be used together"},
    };
    for (const Case& c : cases) {
        const CommandLine line = parse(c.args);
        EXPECT_EQ(line.action, c.action) << (c.args.empty() ? "" : c.args[0]);
        // Only a part of the message is matched, so the wording around it may change without
        // breaking a case.
        EXPECT_NE(line.error.find(c.error), std::string::npos) << line.error;
    }

    // Mixes both spellings, --name=value and --name value, in one call.
    const CommandLine line = parse({"--drive=/dev/sr1", "--catalog", "discs/rock.st", "--data-dir", "here"});
    EXPECT_EQ(line.action, Action::run);
    EXPECT_EQ(line.drive, "/dev/sr1");
    EXPECT_EQ(line.catalog, cwd + "/discs/rock") << "relative to where it was started, without .st";
    EXPECT_EQ(line.dataDir, cwd + "/here");
    // The ".." is resolved, not just appended: started in /a/b, "../a.cue" gives /a/a.cue.
    EXPECT_EQ(parse({"--image", "../a.cue"}).image, std::filesystem::path(cwd).parent_path().string() + "/a.cue");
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
    // Compares the whole output, so an extra line, such as a warning, fails here too.
    EXPECT_EQ(version.output, "Sonavel 1.01\n");
    const RunResult wrong = runToEnd({player, "--volume", "11"}, noDisplay);
    // A command line that cannot be read ends with 2, a disc image that cannot be opened with 1.
    EXPECT_EQ(wrong.exitCode, 2);
    EXPECT_NE(wrong.output.find("unknown option '--volume'"), std::string::npos) << wrong.output;
    const RunResult missing = runToEnd({player, "--image", "/nonexistent/album.cue"}, noDisplay);
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.output.find("cannot open the disc image /nonexistent/album.cue"), std::string::npos);
}
