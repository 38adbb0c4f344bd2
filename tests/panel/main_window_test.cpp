// The main window's title area: paging, the small window and the minimised caption.
#include <gtest/gtest.h>

#include <string>

#include "catalog/disc_lookup.h"
#include "catalog/working_copy.h"
#include "panel/display.h"
#include "panel/main_window.h"
#include "platform/control.h"
#include "platform/message.h"
#include "platform/testing.h"
#include "platform/window.h"
#include "player/app_state.h"
#include "player/settings.h"
#include "player/transport.h"
#include "tests/support/program/program_fixture.h"

using namespace sonavel_test;

class MainWindowTest : public ProgramFixture {
protected:
    void scroll(std::uint16_t code) {
        plat::sendMessage(mainWindow(), plat::msg::VScroll, plat::makeLong(code, 0), 0);
    }
    std::string label(int k) { return plat::dialogItemText(mainWindow(), std::uint16_t(499 + k)); }
    plat::WindowHandle bar() { return plat::dialogItem(mainWindow(), ctl::pageScrollBar); }
    // A three-track disc whose artist and title are known, under these settings.
    void startWithTitles(const std::string& settingsLines) {
        writeSettings(settingsLines);
        startProgram(discOf({100, 100, 200}));
        tick();
        std::snprintf(artistText, sizeof artistText, "Artist");
        std::snprintf(titleText, sizeof titleText, "Album");
    }
};

TEST_F(MainWindowTest, PagingByTrackCount) {
    struct Case {
        int tracks;
        std::vector<std::uint16_t> codes;
        std::vector<int> pages;  // after each code
    };
    const Case cases[] = {
        {10, {plat::scroll::lineDown, plat::scroll::bottom}, {0, 0}},
        {11, {plat::scroll::lineDown, plat::scroll::lineDown}, {1, 1}},
        {12, {plat::scroll::lineDown, plat::scroll::pageUp}, {1, 0}},
        {40, {plat::scroll::pageDown, plat::scroll::pageDown, plat::scroll::pageDown, plat::scroll::top}, {5, 10, 15, 0}},
    };
    startProgram();
    for (const Case& c : cases) {
        insert(discOfTracks(c.tracks, 20));
        tick();
        EXPECT_EQ(plat::isEnabled(bar()), c.tracks >= 11) << c.tracks;
        for (std::size_t i = 0; i < c.codes.size(); ++i) {
            scroll(c.codes[i]);
            EXPECT_EQ(::titleArea.page, c.pages[i]) << c.tracks << " tracks, step " << i;
        }
        eject();
        tick();
    }
}

TEST_F(MainWindowTest, ElevenTracksOnTheLastPageShowTracksThreeToTwelve) {
    startProgram(discOfTracks(11, 20));
    tick();
    scroll(plat::scroll::lineDown);
    EXPECT_EQ(label(1), "3.");
    EXPECT_EQ(label(10), "12.");
    // Id 209 is the tenth slot. On this page it stands for track 12, which the disc does not have,
    // so it must not accept a title.
    const plat::WindowHandle field12 = plat::dialogItem(mainWindow(), 209);
    plat::testing::redrawControl(field12);
    EXPECT_FALSE(plat::isEnabled(field12));
}

TEST_F(MainWindowTest, SmallWindowTwiceReturnsToTheFormerHeight) {
    startProgram(discOf({30}));
    // The outer height is kept for the comparison at the end, while the small window is measured
    // by its client area, which leaves out frame and menu.
    const plat::Rect before = plat::windowRect(mainWindow());
    ToggleSmallWindow();
    EXPECT_EQ(plat::clientRect(mainWindow()).height(), 199);
    EXPECT_EQ(::mainWindow.fullSize, 0);
    ToggleSmallWindow();
    EXPECT_EQ(plat::windowRect(mainWindow()).height(), before.height());
}

TEST_F(MainWindowTest, MinimisedCaptionShowsWhatIsPlaying) {
    startWithTitles("ShowIconic=15\n");
    playFromAndTick(2000 + 200000 + 64000);  // track 3, 1:05
    const std::string before = plat::windowText(mainWindow());
    plat::testing::minimizeWindow(mainWindow());
    plat::testing::pumpMessages();
    RefreshDisplay();
    EXPECT_EQ(plat::windowText(mainWindow()), "Artist - Album - Track 3 - 01:05");
    plat::testing::restoreWindow(mainWindow());
    plat::testing::pumpMessages();
    EXPECT_EQ(plat::windowText(mainWindow()), before);
}

// Hide Icon with a tray: the minimised window leaves the taskbar and the screen for an
// icon in the tray whose tooltip is the minimised caption, whose menu runs the panel's
// commands and whose click brings the window back to its place.
TEST_F(MainWindowTest, HideIconHidesTheMinimisedWindowInTheTrayAndItsClickBringsItBack) {
    startWithTitles("hide=1\nShowIconic=7\nXPosition=40\nYPosition=30\n");
    plat::testing::setStandInTray(true);
    plat::showWindow(mainWindow(), plat::Show::normal);
    plat::testing::processQtEvents();
    const std::string caption = plat::windowText(mainWindow());
    const plat::Rect placed = plat::windowRect(mainWindow());
    ASSERT_EQ(placed.left, 40);

    plat::testing::minimizeWindow(mainWindow());
    plat::testing::pumpMessages();
    EXPECT_FALSE(plat::isVisible(mainWindow())) << "out of the taskbar and off the screen";
    plat::testing::TrayIconShown icon = plat::testing::trayIconOf(mainWindow());
    ASSERT_TRUE(icon.shown);
    EXPECT_EQ(icon.tip, "Artist - Album - 3 Tracks");
    EXPECT_EQ(icon.items, (std::vector<std::string>{"Play/Pause", "Next", "Previous", "Stop", "Eject", "Exit"}));
    EXPECT_EQ(plat::windowText(mainWindow()), caption) << "the caption stays the window's own";

    // The menu's commands are the panel's: Play/Pause plays, Next skips; the tooltip follows.
    clearCommands();
    ASSERT_TRUE(plat::testing::chooseTrayMenuItem(mainWindow(), cmd::playPause));
    EXPECT_EQ(playCommands(), (std::vector<std::string>{"play cdrom"}));
    tick();
    ASSERT_TRUE(plat::testing::chooseTrayMenuItem(mainWindow(), cmd::nextTrack));
    tick();
    EXPECT_EQ(plat::testing::trayIconOf(mainWindow()).tip, "Artist - Album - Track 2");
    EXPECT_FALSE(plat::isVisible(mainWindow())) << "the menu leaves the window in the tray";
    // Without a disc there is nothing to tell: the tooltip is the window's caption.
    ASSERT_TRUE(plat::testing::chooseTrayMenuItem(mainWindow(), cmd::eject));
    tick(2);
    EXPECT_EQ(plat::testing::trayIconOf(mainWindow()).tip, caption);

    // Leaving while hidden keeps the place of the window the user will see again.
    SaveSettings();
    EXPECT_NE(readFile("sonavel.ini").find("XPosition=40\n"), std::string::npos) << readFile("sonavel.ini");

    plat::testing::clickTrayIcon(mainWindow());
    plat::testing::processQtEvents();
    plat::testing::pumpMessages();
    EXPECT_TRUE(plat::isVisible(mainWindow()));
    EXPECT_FALSE(plat::isMinimized(mainWindow()));
    EXPECT_FALSE(plat::testing::trayIconOf(mainWindow()).shown) << "the icon leaves the tray with it";
    EXPECT_EQ(plat::windowText(mainWindow()), caption);
    EXPECT_EQ(plat::windowRect(mainWindow()).left, placed.left);
    EXPECT_EQ(plat::windowRect(mainWindow()).top, placed.top);
    EXPECT_NE(plat::testing::shownPixel(mainWindow(), 300, 100), 0u) << "the panel, not an empty frame";

    // Exit from the tray's menu closes the player as File > Exit does.
    plat::testing::minimizeWindow(mainWindow());
    plat::testing::pumpMessages();
    catalogDirty = 0;  // the titles set above, as if saved: no question on the way out
    ASSERT_TRUE(plat::testing::chooseTrayMenuItem(mainWindow(), cmd::exitProgram));
    EXPECT_FALSE(plat::isWindow(mainWindow()));
}

// Without a tray, Hide Icon minimises as usual: the window stays an icon in the taskbar
// at its place, with the minimised caption.
TEST_F(MainWindowTest, HideIconWithoutATrayMinimisesAsUsual) {
    startWithTitles("hide=1\nShowIconic=3\nXPosition=40\nYPosition=30\n");
    plat::showWindow(mainWindow(), plat::Show::normal);
    plat::testing::processQtEvents();
    plat::testing::minimizeWindow(mainWindow());
    plat::testing::pumpMessages();
    EXPECT_TRUE(plat::isMinimized(mainWindow()));
    EXPECT_TRUE(plat::isVisible(mainWindow()));
    EXPECT_FALSE(plat::testing::trayIconOf(mainWindow()).shown);
    EXPECT_EQ(plat::windowRect(mainWindow()).left, 40);
    EXPECT_EQ(plat::windowText(mainWindow()), "Artist - Album");
}

TEST_F(MainWindowTest, APlaceSavedOffEveryScreenOpensOnThePrimaryScreen) {
    writeSettings("XPosition=-1000\nYPosition=-1000\n");
    startProgram();
    const plat::Rect shown = plat::windowRect(mainWindow());
    // The first rectangle is taken as the primary screen. An x of -1000 is also where a hidden
    // window is kept, so such a place must not be used as it stands at the next start.
    const plat::Rect screen = plat::screenRects().front();
    EXPECT_EQ(shown.left, screen.left);
    EXPECT_EQ(shown.top, screen.top);
}
