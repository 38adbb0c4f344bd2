/*
 * Checks windows from creation to destruction, both through the platform's own functions and, in
 * places, through the Qt widgets behind them. The fixture's recording procedure logs the messages,
 * and tests replace its handler to refuse or answer some of them. Where messages are counted after
 * a set-up phase, the log is cleared first so that those from creating and showing the window do
 * not count. Input and close requests are followed by a message pump before their effects are
 * checked.
 */
#include <QApplication>
#include <QCursor>
#include <QWidget>

#include "platform/cursor.h"
#include "platform/menu.h"
#include "platform/resource.h"
#include "platform/window_internal.h"
#include "tests/platform/window_fixture.h"

namespace plat::test {
namespace {

using WindowTest = PlatformTest;

TEST_F(WindowTest, ClientAreaHasExactlyTheSizeAskedFor) {
    MenuTemplate bar;
    // A popup entry has no command number of its own and carries its commands as nested items.
    bar.items.push_back({"&File", 0, mf::popup, {{"E&xit", 105, mf::none, {}}}});
    registerMenu("Bar", bar);
    struct Case {
        std::string menu;
        std::int32_t width, height;
    };
    // The same client size with and without a menu bar shows that the bar's height is added
    // outside the client area. The small third case repeats this at a width and height that are
    // not round.
    for (const Case& c : {Case{"", 600, 378}, Case{"Bar", 600, 378}, Case{"Bar", 123, 45}}) {
        SCOPED_TRACE(c.menu + " " + std::to_string(c.width));
        const WindowHandle w = makeWindow(c.width, c.height, c.menu);
        ASSERT_NE(w, 0u);
        const Rect client = clientRect(w);
        EXPECT_EQ(client.width(), c.width);
        EXPECT_EQ(client.height(), c.height);
        EXPECT_EQ(internal::clientWidgetOf(w)->width(), c.width);
        EXPECT_EQ(internal::clientWidgetOf(w)->height(), c.height);
        EXPECT_EQ(testing::backingWidth(w), c.width);
        EXPECT_EQ(testing::backingHeight(w), c.height);
        const Rect outer = windowRect(w);
        // The position passed at creation is that of the outer frame, not of the client area.
        EXPECT_EQ(outer.left, 10);
        EXPECT_EQ(outer.top, 20);
        EXPECT_EQ(outer.width() - client.width(), systemMetric(Metric::borderWidth));
        destroyWindow(w);
    }
}

TEST_F(WindowTest, FoldingByMoveKeepsPositionAndReportsTheNewSize) {
    const WindowHandle w = makeWindow();
    const Rect outer = windowRect(w);
    seen().clear();
    // Only the outer height changes, by 177, and the frame stays as it is, so the client area
    // shrinks by the same amount from 378 to 201. The size message carries this client size, not
    // the outer one.
    ASSERT_TRUE(moveWindow(w, outer.left, outer.top, outer.width(), outer.height() - 177));
    EXPECT_EQ(clientRect(w).height(), 378 - 177);
    ASSERT_EQ(seenOf(msg::Size).size(), 1u);
    EXPECT_EQ(seenOf(msg::Size)[0].lParam, makeLong(600, 378 - 177));
    ASSERT_TRUE(moveWindow(w, outer.left, outer.top, outer.width(), outer.height()));
    EXPECT_EQ(clientRect(w).height(), 378);
    EXPECT_EQ(windowRect(w).top, outer.top);
}

TEST_F(WindowTest, ChildrenKeepCreationOrderIdsAndTexts) {
    const WindowHandle w = makeWindow();
    const WindowHandle a = makeControl(w, "static", style::textRight, 0, "&Artist:");
    const WindowHandle b = makeControl(w, "edit", style::border, 100, "x");
    const WindowHandle c = makeControl(w, "scrollbar", 0, 300);
    EXPECT_EQ(firstChild(w), a);
    EXPECT_EQ(nextSibling(a), b);
    EXPECT_EQ(nextSibling(b), c);
    EXPECT_EQ(nextSibling(c), 0u);
    EXPECT_EQ(previousSibling(a), 0u);
    EXPECT_EQ(previousSibling(c), b);
    EXPECT_EQ(dialogItem(w, 100), b);
    EXPECT_EQ(dialogItem(w, 999), 0u);
    EXPECT_EQ(controlId(c), 300);
    EXPECT_TRUE(isChild(w, b));
    EXPECT_FALSE(isChild(b, w));
    EXPECT_EQ(parentWindow(b), w);
    EXPECT_EQ(topLevelOf(b), w);
    EXPECT_EQ(windowText(a), "&Artist:");
    // windowText returns the text as set, while the control displays it without the ampersand that
    // marks the shortcut letter.
    EXPECT_EQ(testing::shownText(a), "Artist:");
    ASSERT_TRUE(setWindowText(w, "Sonavel 1.01"));
    EXPECT_EQ(windowText(w), "Sonavel 1.01");
    EXPECT_EQ(internal::widgetOf(w)->windowTitle().toStdString(), "Sonavel 1.01");
    char small[5];
    // Five bytes hold four characters and the terminator; the count returned is that of the
    // characters copied.
    EXPECT_EQ(windowText(w, small, sizeof small), 4u);
    EXPECT_STREQ(small, "Sona");
}

TEST_F(WindowTest, EnableFocusAndDestroy) {
    const WindowHandle w = makeWindow();
    const WindowHandle e = makeControl(w, "edit", style::border, 100);
    // Qt gives keyboard focus to a widget in an active window, so the window is shown and pending
    // events are processed before setFocus is tried.
    showWindow(w, Show::normal);
    testing::processQtEvents();
    // The result tells whether the window was disabled before the call, not whether the call
    // worked: false for this first change, true when it is enabled again below.
    EXPECT_FALSE(enableWindow(e, false));
    EXPECT_FALSE(isEnabled(e));
    EXPECT_FALSE(internal::widgetOf(e)->isEnabled());
    EXPECT_TRUE(enableWindow(e, true));
    setFocus(e);
    EXPECT_TRUE(testing::hasQtFocus(e));
    EXPECT_EQ(focusWindow(), e);
    seen().clear();
    ASSERT_TRUE(destroyWindow(w));
    EXPECT_FALSE(isWindow(w));
    EXPECT_FALSE(isWindow(e));
    // The edit control goes with its parent, yet the log holds a single Destroy message, that of
    // the window using the recording procedure.
    EXPECT_EQ(seenOf(msg::Destroy).size(), 1u);
    EXPECT_FALSE(destroyWindow(w));
}

TEST_F(WindowTest, CloseButtonAsksTheProgramWhichMayRefuse) {
    const WindowHandle w = makeWindow();
    showWindow(w, Show::normal);
    // Captured by reference, so changing it later alters what the installed handler does without
    // setting a new one.
    bool refuse = true;
    handler() = [&](WindowHandle h, std::uint32_t m, WParam wp, LParam lp) -> LResult {
        // Returning 0 without the default procedure is the refusal, because it is the default
        // handling of Close that destroys the window.
        if (m == msg::Close && refuse) return 0;
        return defWindowProc(h, m, wp, lp);
    };
    testing::requestClose(w);
    testing::pumpMessages();
    EXPECT_EQ(seenOf(msg::Close).size(), 1u);
    EXPECT_TRUE(isWindow(w));
    refuse = false;
    testing::requestClose(w);
    testing::pumpMessages();
    EXPECT_FALSE(isWindow(w));
    EXPECT_EQ(seenOf(msg::Destroy).size(), 1u);
}

TEST_F(WindowTest, MinimiseAndRestoreSendSizeMessages) {
    const WindowHandle w = makeWindow();
    showWindow(w, Show::normal);
    testing::processQtEvents();
    // Drops the messages from showing the window, so that exactly two size messages remain: one
    // for minimising, one for restoring with the full client size.
    seen().clear();
    testing::minimizeWindow(w);
    EXPECT_TRUE(isMinimized(w));
    testing::restoreWindow(w);
    EXPECT_FALSE(isMinimized(w));
    const auto sizes = seenOf(msg::Size);
    ASSERT_EQ(sizes.size(), 2u);
    EXPECT_EQ(sizes[0].wParam, size::minimized);
    EXPECT_EQ(sizes[1].wParam, size::restored);
    EXPECT_EQ(sizes[1].lParam, makeLong(600, 378));
}

TEST_F(WindowTest, DoubleClicksOnlyForAClassThatAsksForThem) {
    for (const bool asks : {false, true}) {
        SCOPED_TRACE(asks ? "class asks for double clicks" : "plain class");
        WindowClass wc;
        // The two rounds use separate class names because the double-click style is a property of
        // the class, fixed when it is registered.
        wc.name = asks ? "DoubleClickWindow" : "PlainClickWindow";
        wc.style = asks ? classStyle::doubleClicks : 0;
        wc.proc = recordingProc;
        ASSERT_TRUE(registerClass(wc));
        const WindowHandle w = createWindow(wc.name, "Clicks", style::caption, 0, 0, 300, 200, 0);
        showWindow(w, Show::normal);
        testing::processQtEvents();
        seen().clear();
        testing::doubleClick(w, 40, 50);
        testing::pumpMessages();
        // A double click is two presses. A plain class gets both as button-down messages; a class
        // that asks gets one button-down and then one double-click message.
        EXPECT_EQ(seenOf(msg::LButtonDown).size(), asks ? 1u : 2u);
        EXPECT_EQ(seenOf(msg::LButtonDblClk).size(), asks ? 1u : 0u);
        for (const Seen& s : seen())
            if (s.id == msg::LButtonDown || s.id == msg::LButtonDblClk) EXPECT_EQ(s.lParam, makeLong(40, 50));
        destroyWindow(w);
    }
}

TEST_F(WindowTest, TopmostAndScreenToClient) {
    const WindowHandle w = makeWindow();
    showWindow(w, Show::normal);
    ASSERT_TRUE(setTopmost(w, true));
    EXPECT_TRUE(isTopmost(w));
    // Qt hides a shown widget when its window flags change, so staying visible after the switch is
    // not a matter of course. The position is checked too, once topmost is off again.
    EXPECT_TRUE(isVisible(w));
    ASSERT_TRUE(setTopmost(w, false));
    EXPECT_FALSE(isTopmost(w));
    EXPECT_EQ(windowRect(w).left, 10);
    // The field spans 50 to 290 and 207 to 231 in client coordinates. Converting both corners of
    // its screen rectangle back must give these same numbers, so an offset for the frame or the
    // caption cannot slip in.
    const WindowHandle field = makeControl(w, "edit", style::border, 100, "", {50, 207, 290, 231});
    const Rect onScreen = windowRect(field);
    const Point topLeft = screenToClient(w, Point{onScreen.left, onScreen.top});
    const Point bottomRight = screenToClient(w, Point{onScreen.right, onScreen.bottom});
    EXPECT_EQ(topLeft.x, 50);
    EXPECT_EQ(topLeft.y, 207);
    EXPECT_EQ(bottomRight.x, 290);
    EXPECT_EQ(bottomRight.y, 231);
    // The client origin goes to the screen and back with 5 and 7 added, which shows that the two
    // conversions undo each other whatever the window's position.
    const Point origin = clientToScreen(w, Point{0, 0});
    const Point back = screenToClient(w, Point{origin.x + 5, origin.y + 7});
    EXPECT_EQ(back.x, 5);
    EXPECT_EQ(back.y, 7);
}

TEST_F(WindowTest, CreationFailsCleanly) {
    EXPECT_EQ(createWindow("NoSuchClass", "", 0, 0, 0, 10, 10, 0), 0u);
    const WindowHandle w = makeWindow();
    EXPECT_EQ(createWindow("nosuchcontrol", "", style::child, 0, 0, 10, 10, w), 0u);
    // A well-known control class still fails when the parent handle belongs to no window.
    EXPECT_EQ(createWindow("edit", "", style::child, 0, 0, 10, 10, 12345), 0u);
    // Answering Create with -1 vetoes the window, and createWindow then returns 0. The handler is
    // set after the first window exists, so that one is not affected.
    handler() = [](WindowHandle h, std::uint32_t m, WParam wp, LParam lp) -> LResult {
        return m == msg::Create ? -1 : defWindowProc(h, m, wp, lp);
    };
    EXPECT_EQ(makeWindow(), 0u);
}

}  // namespace
}  // namespace plat::test

namespace plat::test {
namespace {

TEST_F(WindowTest, HourglassWhileBusyThenTheArrow) {
    const CursorHandle wait = loadCursor(StockCursor::wait);
    const CursorHandle arrow = loadCursor(StockCursor::arrow);
    // setCursor returns the cursor in force before the call, which is the arrow on a fresh
    // platform.
    EXPECT_EQ(setCursor(wait), arrow);
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    // Qt keeps override cursors on a stack. Setting the hourglass twice must push one entry, or
    // the single change back to the arrow would leave another hourglass showing.
    EXPECT_EQ(setCursor(wait), wait);
    EXPECT_EQ(setCursor(arrow), wait);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "one hourglass, taken away once";
    EXPECT_EQ(currentCursor(), arrow);
}

}  // namespace
}  // namespace plat::test
