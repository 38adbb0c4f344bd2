// The tray icon of a window (under the stand-in tray): its menu posts the window the
// commands of its items, a click posts the window's callback message, and the icon
// leaves the tray with its window.
#include <gtest/gtest.h>

#include "platform/menu.h"
#include "platform/tray.h"
#include "tests/platform/window_fixture.h"

namespace plat::test {
namespace {

constexpr std::uint32_t kTrayMessage = msg::User + 7;

class TrayTest : public PlatformTest {};

TEST_F(TrayTest, MenuAndClickReachTheWindowAndTheIconLeavesWithIt) {
    const WindowHandle window = makeWindow();
    testing::setStandInTray(true);
    ASSERT_TRUE(trayAvailable());
    const MenuHandle menu = createPopupMenu();
    appendMenu(menu, mf::none, 126, "Play/Pause");
    appendMenu(menu, mf::separator, 0, "");
    appendMenu(menu, mf::grayed, 108, "Stop");
    appendMenu(menu, mf::none, 105, "Exit");
    ASSERT_TRUE(addTrayIcon(window, 0, "Artist - Album", menu, kTrayMessage));
    destroyMenu(menu);  // the tray keeps what the items were
    testing::TrayIconShown shown = testing::trayIconOf(window);
    EXPECT_TRUE(shown.shown);
    EXPECT_EQ(shown.tip, "Artist - Album");
    EXPECT_EQ(shown.items, (std::vector<std::string>{"Play/Pause", "Stop", "Exit"}));
    EXPECT_TRUE(setTrayIconTip(window, "Track 2"));
    EXPECT_EQ(testing::trayIconOf(window).tip, "Track 2");

    seen().clear();
    EXPECT_TRUE(testing::chooseTrayMenuItem(window, 105));
    EXPECT_FALSE(testing::chooseTrayMenuItem(window, 108)) << "a greyed item";
    testing::clickTrayIcon(window);
    const std::vector<Seen> commands = seenOf(msg::Command);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(lowWord(commands[0].wParam), 105);
    const std::vector<Seen> clicks = seenOf(kTrayMessage);
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0].lParam, trayEvent::click);

    destroyWindow(window);
    EXPECT_FALSE(hasTrayIcon(window));
    EXPECT_FALSE(setTrayIconTip(window, "gone"));
}

}  // namespace
}  // namespace plat::test
