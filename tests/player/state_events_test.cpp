// The player's state events: every command, click and poll of the main window tells
// every listener (the desktop's media controls and the panel's description for screen
// readers subscribe so), and nothing else is needed to hear of a change.
#include <gtest/gtest.h>

#include <functional>

#include "platform/testing.h"
#include "player/state_events.h"
#include "player/transport.h"
#include "tests/support/program/program_fixture.h"

using namespace sonavel_test;

class StateEvents : public ProgramFixture {
protected:
    void TearDown() override {
        removeStateListener(first);
        removeStateListener(second);
        ProgramFixture::TearDown();
    }
    StateListenerId first = 0;
    StateListenerId second = 0;
};

TEST_F(StateEvents, EveryCommandClickAndPollTellsTheListener) {
    startProgram(discOf({60, 30}));
    int heard = 0;
    int heardToo = 0;
    first = addStateListener([&] { ++heard; });
    second = addStateListener([&] { ++heardToo; });
    struct Case {
        const char* what;
        std::function<void()> act;
    };
    const Case cases[] = {
        {"command", [this] { command(cmd::play); }},
        {"click on the panel", [this] { plat::testing::click(mainWindow(), 5, 5); }},
        {"poll", [this] { tick(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int before = heard;
        c.act();
        plat::testing::pumpMessages();
        EXPECT_GT(heard, before);
        EXPECT_EQ(heardToo, heard) << "every listener is told";
    }
    removeStateListener(first);
    const int before = heard;
    command(cmd::stop);
    EXPECT_EQ(heard, before) << "a removed listener hears nothing";
    EXPECT_GT(heardToo, before) << "the other one still hears";
}
