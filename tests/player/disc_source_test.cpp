// Where the disc comes from: the addresses and paths the desktop and the command line
// name, and what can be opened.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "player/disc_source.h"
#include "tests/mci/virtual_temp_dir.h"

namespace {

using Kind = DiscSource::Kind;

}  // namespace

// Each row is one argument as the desktop or the command line would pass it. The last field is
// compared whole with the path when the row succeeds, but only searched for in the error when it
// fails.
TEST(DiscSourceOf, AddressesAndPaths) {
    // A relative path comes back absolute, so the expected value depends on where the test is run.
    const std::string cwd = std::filesystem::current_path().string();
    struct Case {
        std::string argument;
        bool ok;
        Kind kind;
        std::string pathOrError;  // the path, or a part of the error
    };
    // Percent escapes are decoded, so %20 becomes a space, while a cut-off escape (%2) or a zero
    // byte (%00) is refused. The scheme may be in capitals, a file host may only be localhost or
    // left out, and a track named after the drive is dropped: sr0/Track%201.wav gives /dev/sr0.
    const Case cases[] = {
        {"cdda://", true, Kind::device, ""},
        {"cdda:///", true, Kind::device, ""},
        {"CDDA:///dev/sr0", true, Kind::device, "/dev/sr0"},
        {"cdda://sr1", true, Kind::device, "/dev/sr1"},
        {"cdda://sr0/Track%201.wav", true, Kind::device, "/dev/sr0"},
        {"cdda://../etc", false, Kind::configured, "malformed URI"},
        {"file:///music/my%20album.cue", true, Kind::image, "/music/my album.cue"},
        {"file://localhost/music/a.cue", true, Kind::image, "/music/a.cue"},
        {"file://server/music/a.cue", false, Kind::configured, "another host"},
        {"file:///a%2", false, Kind::configured, "malformed URI"},
        {"file:///a%00b.cue", false, Kind::configured, "malformed URI"},
        {"http://example.org/a.cue", false, Kind::configured, "only cdda:// and file://"},
        {"album.cue", true, Kind::image, cwd + "/album.cue"},
        {"/dev/null", true, Kind::image, "/dev/null"},  // not a block device
        {"", false, Kind::configured, "names no disc"},
    };
    for (const Case& c : cases) {
        DiscSource source;
        std::string error;
        EXPECT_EQ(discSourceOf(c.argument, source, error), c.ok) << c.argument << ": " << error;
        if (!c.ok) {
            EXPECT_NE(error.find(c.pathOrError), std::string::npos) << c.argument << ": " << error;
            // The kind in a failing row is a filler and is not compared.
            continue;
        }
        EXPECT_EQ(source.kind, c.kind) << c.argument;
        EXPECT_EQ(source.path, c.pathOrError) << c.argument;
    }
}

TEST(CheckDiscSource, OnlyRegularFilesAreImages) {
    const sonavel_test::TempDir temp;
    ASSERT_FALSE(temp.path().empty());
    // For a path ending in '/', parent_path() removes just that slash and stays in the same
    // directory.
    const std::filesystem::path dir = std::filesystem::path(temp.path()).parent_path();  // no '/' at the end
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // it is checked.
    std::ofstream(dir / "album.cue") << "FILE \"album.bin\" BINARY\n";
    // Opening a FIFO to read normally waits for a writer, so the check has to go by the file's
    // type. The .cue name shows that the extension does not decide.
    ASSERT_EQ(::mkfifo((dir / "fifo.cue").c_str(), 0600), 0);
    struct Case {
        DiscSource source;
        const char* error;  // "" when it can be opened
    };
    // A missing image fails with the system's reason; a missing drive is also named in the error.
    const Case cases[] = {
        {{Kind::configured, ""}, ""},
        {{Kind::device, ""}, ""},
        {{Kind::image, (dir / "album.cue").string()}, ""},
        {{Kind::image, (dir / "fifo.cue").string()}, "not a regular file"},
        {{Kind::image, dir.string()}, "not a regular file"},
        {{Kind::image, (dir / "missing.cue").string()}, "No such file or directory"},
        {{Kind::device, "/dev/sonavel-no-such-drive"}, "cannot open the CD drive /dev/sonavel-no-such-drive: No such"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(checkDiscSource(c.source, error), c.error[0] == '\0') << c.source.path << ": " << error;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.source.path << ": " << error;
    }
}
