// What screen readers get from the layer, read through Qt's accessibility interfaces:
// the painted parts of a window, the window as a frame, labels naming fields, menus
// that list their items before they open.
#include <QAccessible>
#include <QCoreApplication>
#include <QWidget>

#include <functional>

#include "platform/accessible.h"
#include "platform/menu.h"
#include "platform/resource.h"
#include "platform/window_internal.h"
#include "tests/platform/window_fixture.h"

namespace plat::test {
namespace {

class AccessibleTest : public PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        window = makeWindow(200, 100);
        ASSERT_NE(window, 0u);
        showWindow(window, Show::normal);
        PaintedControl text{PaintedKind::text, "Track 3, 1:24 of 4:05", {10, 5, 110, 25}, {10, 5}};
        PaintedControl play{PaintedKind::button, "Play", {10, 40, 50, 60}, {30, 50}};
        PaintedControl shuffle{PaintedKind::toggle, "Shuffle", {60, 40, 100, 60}, {80, 50}};
        shuffle.checked = true;
        PaintedControl stop{PaintedKind::button, "Stop", {110, 40, 150, 60}, {130, 50}};
        stop.enabled = false;
        controls = {text, play, shuffle, stop};
        ASSERT_TRUE(setPaintedControls(window, controls));
    }
    QAccessibleInterface* client() { return QAccessible::queryAccessibleInterface(internal::clientWidgetOf(window)); }

    WindowHandle window = 0;
    std::vector<PaintedControl> controls;
};

TEST_F(AccessibleTest, PaintedPartsComeFirstWithRoleNamePlaceAndState) {
    QAccessibleInterface* area = client();
    ASSERT_NE(area, nullptr);
    const WindowHandle edit = makeControl(window, "edit", style::border, 100, "", {10, 70, 110, 90});
    ASSERT_EQ(area->childCount(), 5) << "four painted parts, then the edit";
    EXPECT_EQ(area->child(4)->role(), QAccessible::EditableText);
    EXPECT_EQ(area->child(4)->object(), internal::widgetOf(edit));

    struct Expected {
        QAccessible::Role role;
        const char* name;
        bool disabled, checkable, checked;
        int actions;
    };
    const Expected expected[] = {{QAccessible::StaticText, "Track 3, 1:24 of 4:05", false, false, false, 0},
                                 {QAccessible::Button, "Play", false, false, false, 1},
                                 {QAccessible::Button, "Shuffle", false, true, true, 1},
                                 {QAccessible::Button, "Stop", true, false, false, 1}};
    const QPoint origin = internal::clientWidgetOf(window)->mapToGlobal(QPoint(0, 0));
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(expected[i].name);
        QAccessibleInterface* part = area->child(i);
        ASSERT_NE(part, nullptr);
        EXPECT_TRUE(part->isValid());
        EXPECT_EQ(part, area->child(i)) << "made once, kept";
        EXPECT_EQ(area->indexOfChild(part), i);
        EXPECT_EQ(part->parent(), area);
        EXPECT_EQ(part->role(), expected[i].role);
        EXPECT_EQ(part->text(QAccessible::Name).toStdString(), expected[i].name);
        EXPECT_EQ(part->state().disabled, expected[i].disabled);
        EXPECT_EQ(part->state().checkable, expected[i].checkable);
        EXPECT_EQ(part->state().checked, expected[i].checked);
        const Rect& r = controls[std::size_t(i)].rect;
        EXPECT_EQ(part->rect(), QRect(origin + QPoint(r.left, r.top), QSize(r.width(), r.height())));
        EXPECT_EQ(area->childAt(origin.x() + r.left + 1, origin.y() + r.top + 1), part);
        QAccessibleActionInterface* action = part->actionInterface();
        ASSERT_EQ(action != nullptr, expected[i].actions == 1);
        if (action) EXPECT_EQ(action->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
    }
    EXPECT_EQ(area->indexOfChild(area->child(4)), 4);
}

TEST_F(AccessibleTest, PressPostsTheClickAtItsPointAsAMouseWould) {
    QAccessibleInterface* play = client()->child(1);
    ASSERT_NE(play, nullptr);
    seen().clear();
    play->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    testing::pumpMessages();
    const std::vector<Seen> clicks = seenOf(msg::LButtonDown);
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0].window, window);
    EXPECT_EQ(lowWord(std::uintptr_t(clicks[0].lParam)), 30);
    EXPECT_EQ(highWord(std::uintptr_t(clicks[0].lParam)), 50);
    EXPECT_EQ(clicks[0].wParam & 1, 1u) << "the left button";
    EXPECT_EQ(client()->child(0)->actionInterface(), nullptr) << "a text has nothing to press";
}

TEST_F(AccessibleTest, LaterListsChangeNamesAndStatesButNotTheirNumber) {
    QAccessibleInterface* shuffle = client()->child(2);
    controls[2].checked = false;
    controls[2].name = "Shuffle off";
    ASSERT_TRUE(setPaintedControls(window, controls));
    EXPECT_EQ(client()->child(2), shuffle) << "the same object";
    EXPECT_FALSE(shuffle->state().checked);
    EXPECT_EQ(shuffle->text(QAccessible::Name), "Shuffle off");
    controls.pop_back();
    EXPECT_FALSE(setPaintedControls(window, controls));
    EXPECT_EQ(client()->childCount(), 4);
    EXPECT_FALSE(setPaintedControls(0, controls));
}

TEST_F(AccessibleTest, TheWindowIsAFrameNamedByItsCaption) {
    QAccessibleInterface* frame = QAccessible::queryAccessibleInterface(internal::widgetOf(window));
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->role(), QAccessible::Window);
    EXPECT_EQ(frame->text(QAccessible::Name), "Test");
    EXPECT_GE(frame->indexOfChild(client()), 0);
}

// A destroyed window takes its interfaces along: none is left to dangle.
TEST_F(AccessibleTest, InterfacesGoWithTheirWindow) {
    const QAccessible::Id area = QAccessible::uniqueId(client());
    const QAccessible::Id play = QAccessible::uniqueId(client()->child(1));
    destroyWindow(window);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(QAccessible::accessibleInterface(area), nullptr);
    EXPECT_EQ(QAccessible::accessibleInterface(play), nullptr);
}

TEST_F(AccessibleTest, ALabelNamesItsFieldAndAGivenNameWins) {
    const WindowHandle label = makeControl(window, "static", 0, 0, "Artist:", {2, 70, 45, 90});
    const WindowHandle field = makeControl(window, "edit", style::border, 100, "", {50, 70, 150, 90});
    setLabelFor(label, field);
    QAccessibleInterface* edit = QAccessible::queryAccessibleInterface(internal::widgetOf(field));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text(QAccessible::Name), "Artist:");
    const auto labels = edit->relations(QAccessible::Label);
    ASSERT_EQ(labels.size(), 1);
    EXPECT_EQ(labels.front().first->object(), internal::widgetOf(label));
    setAccessibleName(field, "Artist");
    EXPECT_EQ(edit->text(QAccessible::Name), "Artist");
}

TEST_F(PlatformTest, MenusListTheirItemsBeforeTheyOpenWithHelpBesideTheBar) {
    MenuTemplate t;
    t.items.push_back({"&Control", 0, mf::popup, {{"&Play", 106, 0, {}}, {"Tra&ck", 0, mf::popup, {{"1", 5001, 0, {}}}}}});
    t.items.push_back({"&Help", 0, mf::popup | mf::helpRight, {{"&About...", 2001, 0, {}}}});
    registerMenu("A11yMenu", t);
    const WindowHandle window = makeWindow(600, 378, "a11ymenu");
    showWindow(window, Show::normal);
    // Items the program adds later show too, from the next turn of the loop.
    const MenuHandle track = subMenu(subMenu(windowMenu(window), 0), 1);
    appendMenu(track, mf::none, 5002, "2");
    testing::pumpMessages();

    QAccessibleInterface* frame = QAccessible::queryAccessibleInterface(internal::widgetOf(window));
    std::vector<std::string> items;
    std::function<void(QAccessibleInterface*)> walk = [&](QAccessibleInterface* node) {
        if (node->role() == QAccessible::MenuItem) items.push_back(node->text(QAccessible::Name).toStdString());
        for (int i = 0; i < node->childCount(); ++i) walk(node->child(i));
    };
    walk(frame);
    EXPECT_EQ(items, (std::vector<std::string>{"Control", "Play", "Track", "1", "2", "Help", "About..."}));
}

}  // namespace
}  // namespace plat::test
