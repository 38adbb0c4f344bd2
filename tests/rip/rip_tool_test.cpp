// sonavel-rip run as a user runs it: the demo disc ripped from the command line, files
// that another decoder (flac -t) accepts, and wrong command lines refused.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "tests/rip/rip_fixture.h"
#include "tests/support/cdimage_tones.h"
#include "tests/support/child_process.h"

namespace {

std::string demoImage() { return SONAVEL_DEMO_IMAGE; }

// Runs the real program as a child process, with a new temporary directory for each test that
// serves as its home and holds what it writes.
class RipTool : public testing::Test {
protected:
    void SetUp() override { dir_ = cdimage::makeTempDir(); }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    sonavel_test::RunResult run(std::vector<std::string> args) {
        // The program's path goes first, as argv[0]; `args` is a copy, so the caller's list is
        // unchanged.
        args.insert(args.begin(), SONAVEL_RIP_TOOL);
        sonavel_test::ChildProcess::Options o;
        // Error messages join the output, so r.output can be searched for them and shown when a
        // check fails.
        o.stderrToOutput = true;
        // Points the per-user locations into the temporary directory, so the outcome does not
        // depend on the settings of whoever runs the tests.
        o.env = {"HOME=" + dir_, "XDG_DATA_HOME=" + dir_ + "/xdg"};
        return sonavel_test::runToEnd(args, o, 120);
    }
    std::string dir_;
};

TEST_F(RipTool, RipsTheDemoDiscWithItsTitlesAndAnotherDecoderTakesEveryFile) {
    const auto r = run({"--image", demoImage(), "--out", dir_ + "/music", "--data-dir", dir_ + "/data", "--level", "8"});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const auto files = riptest::filesUnder(dir_ + "/music");
    // Five tracks, the cue sheet and the log.
    ASSERT_EQ(files.size(), 7u) << r.output;
    const std::string folder = "The Sonavel Demo Ensemble/Sonavel Demo Disc/";
    EXPECT_EQ(files.front(), folder + "01 Opening Chime.flac");
    // The shell's command -v exits with 0 when it finds the program. Without it the test goes on
    // with libFLAC alone rather than being skipped.
    const bool haveFlac = std::system("command -v flac >/dev/null 2>&1") == 0;
    for (const std::string& f : files) {
        if (f.substr(f.size() - 5) != ".flac") continue;
        const std::string path = dir_ + "/music/" + f;
        EXPECT_TRUE(riptest::decodeFlac(path).ok) << f;
        if (haveFlac) {
            // -t decodes without writing a file and -s keeps it quiet; the exit code tells whether
            // the file is good.
            EXPECT_EQ(sonavel_test::runToEnd({"flac", "-t", "-s", path}).exitCode, 0) << f;
        }
    }
    if (!haveFlac) std::printf("flac (the command) is not installed: only libFLAC's decoder checked the files\n");
    const std::string log = riptest::readFile(dir_ + "/music/" + folder + "The Sonavel Demo Ensemble - Sonavel Demo Disc.log");
    EXPECT_NE(log.find("Titles:         The Sonavel Demo Ensemble / Sonavel Demo Disc (CD-Text)"), std::string::npos);
    EXPECT_NE(log.find("Format:         FLAC, level 8, one file per track"), std::string::npos);
    // Nothing on this command line allows lookups, so the rip must succeed without the database.
    EXPECT_NE(log.find("AccurateRip:    not asked (lookups are not allowed"), std::string::npos);
    EXPECT_NE(log.find("5 of 5 tracks ripped"), std::string::npos);
}

TEST_F(RipTool, WrongCommandLinesAndMissingDiscsAreRefusedWithTheReason) {
    struct Case {
        std::vector<std::string> args;
        // 2 for a command line that is itself wrong, 1 for one that reads well but cannot be
        // carried out, such as a missing image or a pattern leading out of the folder.
        int code;
        const char* says;
    };
    const Case cases[] = {
        {{"--offset", "six"}, 2, "--offset takes"},
        {{"--offset", "+9999"}, 2, "--offset takes"},
        {{"--format", "mp3"}, 2, "--format takes flac or flac-single"},
        {{"--level", "9"}, 2, "--level takes 0 to 8"},
        {{"--image", "a.cue", "--drive", "/dev/sr0"}, 2, "give one of them"},
        {{"--bogus"}, 2, "unknown option --bogus"},
        {{"--image"}, 2, "--image needs a value"},
        {{"--image", "/nonexistent/disc.cue", "--out", "x"}, 1, "cannot open disc image /nonexistent/disc.cue"},
        {{"--image", demoImage(), "--out", "x", "--pattern", "../%track%.flac"}, 1, "leaves the output folder"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        // Put in front, not appended: the case with a bare --image needs it to stay last, or the
        // next word would be taken as its value.
        args.insert(args.begin(), {"--data-dir", dir_ + "/data"});
        const auto r = run(args);
        EXPECT_EQ(r.exitCode, c.code) << r.output;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
    }
    EXPECT_FALSE(std::filesystem::exists(dir_ + "/x"));
}

}  // namespace
