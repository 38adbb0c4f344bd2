// The title fields' keys: Tab order and paging.
#include <gtest/gtest.h>

#include "catalog/disc_lookup.h"
#include "catalog/working_copy.h"
#include "panel/main_window.h"
#include "platform/message.h"
#include "platform/testing.h"
#include "platform/window.h"
#include "tests/support/program/program_fixture.h"

using namespace sonavel_test;

// Drives the title fields through simulated keys and reads back the focused control, the page and
// the edited titles. Each test starts the program with a disc, ticks once and sets the focus
// itself, since what a key does depends on where the focus is.
class TitleKeys : public ProgramFixture {
protected:
    // Pumps the queue after the press, so that callers can check focus and page at once.
    void key(plat::WParam vk, bool shift = false, bool ctrl = false) {
        plat::testing::pressKey(vk, shift, ctrl);
        plat::testing::pumpMessages();
    }
    std::uint16_t focusedId() { return plat::controlId(plat::focusWindow()); }
};

TEST_F(TitleKeys, TabWalksTheEnabledFieldsWithoutWrappingAndTypesNoTab) {
    startProgram(discOf({10, 10, 10}));
    tick();
    plat::setFocus(plat::dialogItem(mainWindow(), ctl::artist));
    key(plat::vk::tab, true);  // Shift+Tab in the artist field: nothing
    EXPECT_EQ(focusedId(), ctl::artist);
    // Three tracks leave 200 to 202 enabled; the fifth Tab finds no further field, so 202 is
    // expected twice.
    const std::uint16_t expected[] = {ctl::title, 200, 201, 202, 202};
    for (std::uint16_t id : expected) {
        key(plat::vk::tab);
        EXPECT_EQ(focusedId(), id);
    }
    EXPECT_EQ(plat::dialogItemText(mainWindow(), 202), "") << "no Tab character";
    EXPECT_EQ(catalogDirty, 0);
}

TEST_F(TitleKeys, CtrlEndAndCtrlHomeGoToTheLastAndFirstTrack) {
    startProgram(discOfTracks(15, 10));
    tick();
    plat::setFocus(plat::dialogItem(mainWindow(), ctl::artist));
    key(plat::vk::end, false, true);
    EXPECT_EQ(::titleArea.page, 3);
    // At the bottom, field 200 holds track 7 of 15, so 208, eight fields on, holds the last.
    EXPECT_EQ(focusedId(), 208);
    key(plat::vk::home, false, true);
    EXPECT_EQ(::titleArea.page, 0);
    EXPECT_EQ(focusedId(), 200);
}

TEST_F(TitleKeys, PageDownStopsAtTheLastPageAndKeepsTheFocus) {
    startProgram(discOfTracks(12, 10));
    tick();
    plat::setFocus(plat::dialogItem(mainWindow(), 203));
    key(plat::vk::pageDown);
    // Twelve tracks end at page 1, so this second press must change nothing.
    key(plat::vk::pageDown);
    EXPECT_EQ(::titleArea.page, 1);
    EXPECT_EQ(focusedId(), 203);
    key(plat::vk::pageUp);
    EXPECT_EQ(::titleArea.page, 0);
}

TEST_F(TitleKeys, TypingIntoATrackFieldOnALaterPageEditsThatTrack) {
    startProgram(discOfTracks(15, 10));
    tick();
    plat::sendMessage(mainWindow(), plat::msg::VScroll, plat::makeLong(plat::scroll::bottom, 0), 0);
    const plat::WindowHandle field = plat::dialogItem(mainWindow(), 200);
    plat::setFocus(field);
    plat::testing::typeText("x", field);
    plat::testing::pumpMessages();
    // The field's id is the same on each page; the page decides which title it edits.
    EXPECT_STREQ(trackTitles[7], "x");
    EXPECT_EQ(catalogDirty, 1);
}
