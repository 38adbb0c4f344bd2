// cdtray changes the tray of a running driver's virtual drive.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "platform/mci/driver.h"
#include "platform/paths.h"
#include "tests/mci/cdtray_run.h"
#include "tests/mci/virtual_temp_dir.h"

namespace plat {
namespace {

using sonavel_test::TempDir;

using sonavel_test::runCdtray;
using sonavel_test::ToolRun;

// Takes the tool's commands in turn against an open driver. Nothing refreshes the drive by hand:
// the next status command must see what the tool wrote.
TEST(CdtrayTest, LoadEjectAndShowReachTheDriver) {
    if (runCdtray("").status == -1) GTEST_SKIP() << "cdtray is not built";
    TempDir dir;
    resetMciDriver();
    setDataDirectory(dir.path());
    dir.write("cdaudio.ini", "[drive]\nkind=virtual\n");
    dir.write("two.disc", "artist Duo\ntitle Pair\ntrack 1:00\ntrack 0:30 data\n");
    dir.write("bad.disc", "track forever\n");
    const std::string data = "--data '" + dir.path() + "' ";
    auto ready = [] {
        char answer[20] = "";
        mciSendString("status cdrom ready", answer, sizeof answer);
        return std::string(answer);
    };

    ASSERT_EQ(mciSendString("open cdaudio shareable alias cdrom", nullptr, 0), 0u);
    // With neither a configured disc nor a tray file there is nothing to play, so the drive starts
    // out not ready.
    EXPECT_EQ(ready(), "false");

    EXPECT_EQ(runCdtray(data + "load '" + dir.file("two.disc") + "'").status, 0);
    EXPECT_EQ(ready(), "true");
    const ToolRun shown = runCdtray(data + "show");
    EXPECT_EQ(shown.status, 0);
    // The data track counts like an audio track here: two tracks, and 1:00 + 0:30 = 1:30.
    EXPECT_NE(shown.output.find("door closed\nDuo : Pair\n2 tracks, 1:30"), std::string::npos) << shown.output;

    // The description is checked before the tray changes, and the message names the file and the
    // line.
    const ToolRun refused = runCdtray(data + "load '" + dir.file("bad.disc") + "'");
    EXPECT_NE(refused.status, 0);
    EXPECT_NE(refused.output.find("bad.disc: line 1: a track length"), std::string::npos) << refused.output;
    EXPECT_EQ(ready(), "true");  // the tray kept its disc

    EXPECT_EQ(runCdtray(data + "eject").status, 0);
    EXPECT_EQ(ready(), "false");
    EXPECT_NE(runCdtray(data + "show").output.find("door open\nno disc"), std::string::npos);

    // An unknown command has to fail by its exit status.
    EXPECT_NE(runCdtray(data + "spin").status, 0);
    // Clears the driver before its directory disappears with dir.
    resetMciDriver();
    setDataDirectory("");
}

}  // namespace
}  // namespace plat
