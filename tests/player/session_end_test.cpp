// The end from outside (SIGTERM, SIGINT, the session's logout): the program closes as
// File > Exit does, without its questions.
#include <gtest/gtest.h>

#include <signal.h>

#include <cstring>

#include "catalog/disc_lookup.h"
#include "catalog/working_copy.h"
#include "panel/main_window.h"
#include "platform/session.h"
#include "platform/testing.h"
#include "platform/window.h"
#include "player/transport.h"
#include "tests/support/program/program_fixture.h"

using namespace sonavel_test;

// Raises a real signal in the test's own process while the main window is open, then checks what
// the disc device was told and what the files hold. endBy starts the watch, raises the signal and
// pumps messages until the window is gone. TearDown ends the watch before the fixture goes, so it
// must also work where no watch was started.
class SessionEnd : public ProgramFixture {
protected:
    void TearDown() override {
        plat::stopWatchingSessionEnd();
        ProgramFixture::TearDown();
    }
    void endBy(int signalNumber) {
        // The watch has to stand before the raise: by default SIGTERM and SIGINT end the process,
        // here the test itself.
        plat::watchSessionEnd();
        plat::testing::processQtEvents();  // the loop runs, as in a started program
        ::raise(signalNumber);
        // At most 20 rounds, so a window that stays open fails the caller's check and does not
        // hang the test.
        for (int i = 0; i < 20 && plat::isWindow(mainWindow()); ++i) plat::testing::pumpMessages();
    }
};

TEST_F(SessionEnd, TheDiscIsLeftAsOnExitSaysAndNothingIsAsked) {
    struct Case {
        const char* onexit;
        int signalNumber;
        std::vector<std::string> sent;  // after the disc plays
    };
    const Case cases[] = {
        {"0", SIGTERM, {"close cdrom"}},  // plays on
        {"1", SIGINT, {"close cdrom"}},   // "ask": no question, plays on
        {"2", SIGTERM,
         {"stop cdrom", "close cdrom", "open cdaudio shareable alias cdrom", "set cdrom time format ms", "close cdrom"}},
        {"3", SIGINT,
         {"stop cdrom", "close cdrom", "open cdaudio shareable alias cdrom", "set cdrom time format ms",
          "status cdrom position", "set cdrom door open", "close cdrom"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("onexit=") + c.onexit);
        // gtest has already run SetUp once, so each case first takes down the fixture before it
        // and builds a fresh one.
        TearDown();
        SetUp();
        writeSettings(std::string("onexit=") + c.onexit + "\n");
        startProgram(discOf({60, 30}));
        tick();
        command(cmd::play);
        tick();
        clearCommands();
        endBy(c.signalNumber);  // an unanswered question would fail the script
        EXPECT_FALSE(plat::isWindow(mainWindow()));
        EXPECT_EQ(commands(), c.sent);
        EXPECT_NE(readFile("sonavel.ini").find("XPosition="), std::string::npos) << "settings written";
    }
}

TEST_F(SessionEnd, TitlesTypedAndNotSavedAreSaved) {
    startProgram(discOf({60, 30}));
    tick();
    plat::setFocus(plat::dialogItem(mainWindow(), ctl::artist));
    plat::testing::typeText("Trio");
    plat::testing::pumpMessages();
    // Without unsaved titles here, the zero expected below would prove nothing.
    ASSERT_EQ(catalogDirty, 1);
    endBy(SIGTERM);
    ASSERT_FALSE(plat::isWindow(mainWindow()));

    EXPECT_EQ(catalogDirty, 0);
    EXPECT_NE(readFile("cddat.st").find("Trio"), std::string::npos) << "in the catalog's store file";
}
