/*
 * Builds a three-popup menu bar from a registered template and works it by handle, position and
 * command id, comparing the calls' results with the menu that Qt shows. The fixture registers the
 * template first, since the window looks its menu up by name as it is made, and then keeps the
 * window and bar handles for the tests. Choosing an item leads to a Command message, which
 * commands() collects from the record of messages the window has seen. A state set on an item of
 * the bar itself shows after drawMenuBar, while states inside a popup can be set as it opens.
 */
#include <QAction>
#include <QMenu>

#include "platform/app.h"
#include "platform/menu.h"
#include "platform/menu_internal.h"
#include "platform/resource.h"
#include "tests/platform/window_fixture.h"

namespace plat::test {
namespace {

class MenuTest : public PlatformTest {
protected:
    // The base SetUp runs first because the rest needs a platform ready for windows. A failed
    // ASSERT here makes the test framework skip the test body, so the tests can use window and bar
    // unchecked.
    void SetUp() override {
        PlatformTest::SetUp();
        MenuTemplate t;
        // A popup has id 0 and carries its own items in the last field. Positions count from 0 and
        // include separators, so in Control, Play is 0, Track is 2, the separator 3 and Shuffle 4.
        t.items.push_back({"&File", 0, mf::popup, {{"&New", 117, 0, {}}, {"", 0, mf::separator, {}}, {"E&xit", 105, 0, {}}}});
        t.items.push_back({"&Control",
                           0,
                           mf::popup,
                           {{"&Play", 106, 0, {}},
                            {"P&ause", 107, 0, {}},
                            {"Tra&ck", 0, mf::popup, {{"1", 5001, 0, {}}}},
                            {"", 0, mf::separator, {}},
                            {"&Shuffle", 123, 0, {}}}});
        t.items.push_back({"&Help", 0, mf::popup | mf::helpRight, {{"&About...", 2001, 0, {}}}});
        registerMenu("CDAudioMenu", t);
        // The name differs in case from the registered one, so a non-zero bar also shows that menu
        // names match whatever their case.
        window = makeWindow(600, 378, "cdaudiomenu");
        ASSERT_NE(window, 0u);
        showWindow(window, Show::normal);
        bar = windowMenu(window);
        ASSERT_NE(bar, 0u);
    }
    // Pumps first, because a chosen item's Command is still on its way until then. The low word of
    // wParam holds the item id. The record is not cleared, so earlier commands come back too
    // unless a test clears seen() before it acts.
    std::vector<std::uint16_t> commands() {
        testing::pumpMessages();
        std::vector<std::uint16_t> ids;
        for (const Seen& s : seenOf(msg::Command)) ids.push_back(lowWord(s.wParam));
        return ids;
    }
    WindowHandle window = 0;
    MenuHandle bar = 0;
};

TEST_F(MenuTest, BarComesFromTheTemplateWithHelpAtTheRightEdge) {
    EXPECT_EQ(menuItemCount(bar), 3);
    EXPECT_EQ(menuItemText(bar, 1), "&Control");
    const MenuHandle control = subMenu(bar, 1);
    EXPECT_EQ(menuItemId(control, 1), 107);
    EXPECT_EQ(menuItemId(control, 3), 0) << "separator";
    EXPECT_EQ(menuItemId(control, 2), -1) << "popup";
    EXPECT_NE(subMenu(control, 2), 0u);
    // Position 2 is Help, the item whose template flags include helpRight.
    EXPECT_EQ(testing::menuBarRightAlignedItem(window), 2);
    EXPECT_EQ(loadMenu(programInstance(), "NoSuchMenu"), 0u);
}

TEST_F(MenuTest, OpeningAPopupLetsTheProgramSetItsStatesFirst) {
    handler() = [&](WindowHandle h, std::uint32_t m, WParam wp, LParam lp) -> LResult {
        // The states are set while the popup is opening, so the checks on the Qt actions below
        // show that it is filled after the program has answered InitMenu.
        if (m == msg::InitMenu) {
            EXPECT_EQ(MenuHandle(wp), bar);
            enableMenuItem(MenuHandle(wp), 107, By::command, mf::grayed);
            checkMenuItem(MenuHandle(wp), 106, By::command, true);
        }
        return defWindowProc(h, m, wp, lp);
    };
    ASSERT_TRUE(testing::openMenuPopup(window, 1));
    const auto init = seenOf(msg::InitMenu);
    const auto popup = seenOf(msg::InitMenuPopup);
    ASSERT_EQ(init.size(), 1u);
    ASSERT_EQ(popup.size(), 1u);
    EXPECT_EQ(MenuHandle(popup[0].wParam), subMenu(bar, 1));
    // lParam carries the popup's position in the bar, 1 for Control.
    EXPECT_EQ(popup[0].lParam, 1);
    QMenu* shown = internal::popupQtMenu(subMenu(bar, 1));
    ASSERT_NE(shown, nullptr);
    ASSERT_GE(shown->actions().size(), 2);
    EXPECT_TRUE(shown->actions()[0]->isChecked());
    EXPECT_FALSE(shown->actions()[1]->isEnabled());

    // Drops what opening the popup recorded, so that commands() returns just the choices made from
    // here on.
    seen().clear();
    EXPECT_FALSE(testing::chooseMenuItem(window, 107)) << "a grey item cannot be chosen";
    EXPECT_TRUE(testing::chooseMenuItem(window, 106));
    EXPECT_EQ(commands(), (std::vector<std::uint16_t>{106}));
    // A command from a menu has no control behind it, hence lParam 0.
    EXPECT_EQ(seenOf(msg::Command)[0].lParam, 0);
}

TEST_F(MenuTest, GreyedPopupOfTheBarShowsAfterRedrawAndBlocksItsItems) {
    // The return value is the state before the call: none here, and grayed when the item is
    // enabled again below.
    EXPECT_EQ(enableMenuItem(bar, 1, By::position, mf::grayed), std::int32_t(mf::none));
    EXPECT_TRUE(testing::menuBarItemEnabled(window, 1)) << "shown after drawMenuBar";
    ASSERT_TRUE(drawMenuBar(window));
    EXPECT_FALSE(testing::menuBarItemEnabled(window, 1));
    EXPECT_FALSE(testing::chooseMenuItem(window, 123));
    EXPECT_EQ(enableMenuItem(bar, 1, By::position, mf::none), std::int32_t(mf::grayed));
    drawMenuBar(window);
    EXPECT_TRUE(testing::chooseMenuItem(window, 123));
    EXPECT_EQ(commands(), (std::vector<std::uint16_t>{123}));
}

TEST_F(MenuTest, ItemsByCommandAndByPosition) {
    const MenuHandle control = subMenu(bar, 1);
    // Position 1 of Control is the item with id 107. The next line finds it from the bar by id,
    // inside the popup, and the checked state it gets back proves that both ways reach the same
    // item.
    EXPECT_EQ(checkMenuItem(control, 1, By::position, true), std::int32_t(mf::none));
    EXPECT_EQ(checkMenuItem(bar, 107, By::command, false), std::int32_t(mf::checked));
    EXPECT_EQ(enableMenuItem(bar, 9999, By::command, mf::grayed), -1);
    EXPECT_EQ(enableMenuItem(control, 17, By::position, mf::grayed), -1);
    EXPECT_EQ(enableMenuItem(bar, 117, By::command, mf::grayed), std::int32_t(mf::none));
    EXPECT_EQ(menuItemState(bar, 117, By::command) & std::int32_t(mf::grayed), std::int32_t(mf::grayed));
    // Control has five items, so deleting position 4 leaves positions 0 to 3 and the same call
    // then fails.
    ASSERT_TRUE(deleteMenu(control, 4, By::position));
    EXPECT_EQ(menuItemCount(control), 4);
    EXPECT_FALSE(deleteMenu(control, 4, By::position));
}

TEST_F(MenuTest, ColumnBreaksStartNewColumnsOfTheTrackSubmenu) {
    const MenuHandle track = subMenu(subMenu(bar, 1), 2);
    auto build = [&](int tracks) {
        // Deletes position 1 until that fails, which leaves the template's first item, id 5001, in
        // place. The loop below therefore starts at 2.
        while (deleteMenu(track, 1, By::position)) {
        }
        for (int n = 2; n <= tracks; ++n) {
            // Tracks 11 and 21 start a column, since 10 % 10 and 20 % 10 are 0. A failed ASSERT
            // leaves just the lambda, so the counts are checked after each build.
            ASSERT_TRUE(appendMenu(track, (n - 1) % 10 == 0 ? mf::columnBreak : mf::none, 5000 + n, std::to_string(n)));
        }
    };
    build(25);
    EXPECT_EQ(menuItemCount(track), 25);
    struct Cell {
        int track, column, row;
    };
    // With ten rows to a column, track 25 is at position 24, so column 24 / 10 = 2 and row 24 % 10
    // = 4.
    for (const Cell& c : {Cell{1, 0, 0}, Cell{10, 0, 9}, Cell{11, 1, 0}, Cell{20, 1, 9}, Cell{21, 2, 0}, Cell{25, 2, 4}}) {
        std::int32_t column = -1, row = -1;
        ASSERT_TRUE(testing::menuItemCell(track, c.track - 1, &column, &row)) << c.track;
        EXPECT_EQ(column, c.column) << c.track;
        EXPECT_EQ(row, c.row) << c.track;
    }
    // Building again with fewer tracks must leave no items or columns of the longer list behind.
    build(12);
    EXPECT_EQ(menuItemCount(track), 12);
    EXPECT_EQ(menuItemText(track, 0), "1");
    std::int32_t column = -1, row = -1;
    // Twelve items end at position 11, so 12 is out of range and has no cell.
    EXPECT_FALSE(testing::menuItemCell(track, 12, &column, &row));
    ASSERT_TRUE(testing::menuItemCell(track, 11, &column, &row));
    EXPECT_EQ(column, 1);
    EXPECT_EQ(row, 1);
    // One appended item and the one kept from the template: both must still send their own ids
    // after the rebuild.
    EXPECT_TRUE(testing::chooseMenuItem(window, 5012));
    EXPECT_TRUE(testing::chooseMenuItem(window, 5001));
    EXPECT_EQ(commands(), (std::vector<std::uint16_t>{5012, 5001}));
}

}  // namespace
}  // namespace plat::test
