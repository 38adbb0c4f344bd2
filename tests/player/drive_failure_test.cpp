// A drive that can never read a disc (--drive naming a device that is not there) is
// named once, with the reason, as a sound output that cannot open is.
#include <gtest/gtest.h>

#include "platform/mci/cdio_drive.h"
#include "platform/mci/driver.h"
#include "platform/testing.h"
#include "platform/window.h"
#include "player/app_state.h"
#include "tests/support/program/program_fixture.h"

using namespace sonavel_test;

class DriveFailure : public ProgramFixture {};

TEST_F(DriveFailure, AMissingDeviceIsSaidOnceInAMessageBoxNamingIt) {
    plat::CdioDriveOptions options;
    options.source.device = true;
    options.source.path = "/dev/sonavel-no-such-drive";
    options.sink.kind = plat::SinkKind::none;
    plat::installDrive(std::make_unique<plat::CdioDrive>(options));
    drive_ = nullptr;

    bool windowShownFirst = false;
    script_->answerMessageBox([&](const plat::testing::ModalRecord&) {
        windowShownFirst = plat::isVisible(appState.mainWindow);
        return plat::answer::ok;
    });
    startProgram();
    ASSERT_EQ(script_->shown().size(), 1u);
    EXPECT_TRUE(windowShownFirst);
    EXPECT_EQ(script_->shown()[0].text,
              "No disc can be played: cannot open the CD drive /dev/sonavel-no-such-drive: No such file or directory.");
    EXPECT_EQ(script_->shown()[0].name, "Warning!");
    tick(3);
    EXPECT_EQ(script_->shown().size(), 1u) << "said once";
}
