// The Scale setting is read before the platform starts and fixes the windows' scale.
// Each case runs in a process of its own, where the platform has not started yet.
#include <gtest/gtest.h>

#include <QGuiApplication>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/app.h"
#include "platform/paths.h"
#include "player/lifecycle.h"
#include "tests/support/child_run.h"

// Run only by TheSettingIsTakenBeforeAnyWindow: SONAVEL_SCALE_LINE is the settings
// file's line, SONAVEL_EXPECTED_SCALE the device pixel ratio the platform must have.
TEST(ScaleSetting, DISABLED_BeforeThePlatformStarts) {
    const char* line = std::getenv("SONAVEL_SCALE_LINE");
    const char* expected = std::getenv("SONAVEL_EXPECTED_SCALE");
    ASSERT_TRUE(line && expected);
    std::string dir = (std::filesystem::temp_directory_path() / "sonavel-scale-XXXXXX").string();
    ASSERT_NE(::mkdtemp(dir.data()), nullptr);
    std::ofstream(dir + "/sonavel.ini") << "[sonavel]\n" << line << "\n";
    plat::setDataDirectory(dir);
    prepareProgram();
    plat::initializePlatform();
    EXPECT_EQ(qApp->devicePixelRatio(), std::atof(expected));
    plat::shutdownPlatform();
    std::filesystem::remove_all(dir);
}

TEST(ScaleSetting, TheSettingIsTakenBeforeAnyWindow) {
    struct Case {
        const char* line;
        const char* expected;
    };
    for (const Case c : {Case{"Scale=150", "1.5"}, Case{"Scale=200", "2"}, Case{"Scale=0", "1"}, Case{"", "1"}}) {
        const auto run = sonavel_test::runDisabledTestInChild(
            std::string("env -u QT_SCALE_FACTOR -u QT_ENABLE_HIGHDPI_SCALING QT_QPA_PLATFORM=offscreen "
                        "SONAVEL_SCALE_LINE='") + c.line + "' SONAVEL_EXPECTED_SCALE=" + c.expected,
            "ScaleSetting.DISABLED_BeforeThePlatformStarts");
        EXPECT_TRUE(run.passed) << c.line << "\n" << run.output;
    }
}
