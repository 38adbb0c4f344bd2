// What screen readers get from the layer, read through Qt's accessibility interfaces:
// the painted parts of a window, the window as a frame, labels naming fields, menus
// that list their items before they open.
#include <QAccessible>
#include <QCoreApplication>
#include <QWidget>

#include <functional>

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>

#include "platform/accessible.h"
#include "platform/dialog.h"
#include "platform/menu.h"
#include "platform/menu_internal.h"
#include "platform/resource.h"
#include "platform/testscript.h"
#include "platform/window_internal.h"
#include "tests/platform/window_fixture.h"

namespace plat::test {
namespace {

// Gives each test a shown window with four painted parts in a fixed order: text, button, checked
// toggle, disabled button. The tests address them by index, so the order here and the numbers
// there belong together.
class AccessibleTest : public PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        window = makeWindow(200, 100);
        // A fatal failure in SetUp keeps the test body from running, so the tests may rely on the
        // window and its parts.
        ASSERT_NE(window, 0u);
        showWindow(window, Show::normal);
        // The rectangle is left, top, right, bottom in client coordinates, followed by the point a
        // press clicks. For Play, {10, 40, 50, 60} is 40 by 20 with its point in the middle, at
        // {30, 50}.
        PaintedControl text{PaintedKind::text, "Track 3, 1:24 of 4:05", {10, 5, 110, 25}, {10, 5}};
        PaintedControl play{PaintedKind::button, "Play", {10, 40, 50, 60}, {30, 50}};
        PaintedControl shuffle{PaintedKind::toggle, "Shuffle", {60, 40, 100, 60}, {80, 50}};
        shuffle.checked = true;
        PaintedControl stop{PaintedKind::button, "Stop", {110, 40, 150, 60}, {130, 50}};
        stop.enabled = false;
        controls = {text, play, shuffle, stop};
        ASSERT_TRUE(setPaintedControls(window, controls));
    }
    // Qt keeps the interfaces in its own cache and owns them, so the tests must not delete what
    // they get here.
    QAccessibleInterface* client() { return QAccessible::queryAccessibleInterface(internal::clientWidgetOf(window)); }

    WindowHandle window = 0;
    // Kept so that a test can change an entry and hand in the whole list again.
    std::vector<PaintedControl> controls;
};

TEST_F(AccessibleTest, PaintedPartsComeFirstWithRoleNamePlaceAndState) {
    QAccessibleInterface* area = client();
    ASSERT_NE(area, nullptr);
    // The edit is a real child widget, not a painted part. It takes index 4, after the parts at 0
    // to 3.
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
    // A toggle has the role of a button and differs by being checkable. A disabled button still
    // offers its press action, while a text offers none.
    const Expected expected[] = {{QAccessible::StaticText, "Track 3, 1:24 of 4:05", false, false, false, 0},
                                 {QAccessible::Button, "Play", false, false, false, 1},
                                 {QAccessible::Button, "Shuffle", false, true, true, 1},
                                 {QAccessible::Button, "Stop", true, false, false, 1}};
    // Accessible rectangles are in screen coordinates and the painted ones in client coordinates;
    // this origin converts between them.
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
        // With the client area at (300, 200), for example, Play would be at (310, 240) with a size
        // of 40 by 20.
        EXPECT_EQ(part->rect(), QRect(origin + QPoint(r.left, r.top), QSize(r.width(), r.height())));
        // One pixel inside the corner is enough to hit the part and stays clear of any doubt about
        // its edge.
        EXPECT_EQ(area->childAt(origin.x() + r.left + 1, origin.y() + r.top + 1), part);
        QAccessibleActionInterface* action = part->actionInterface();
        ASSERT_EQ(action != nullptr, expected[i].actions == 1);
        if (action) EXPECT_EQ(action->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
    }
    // The index lookup also has to work for real widgets, whose numbers are shifted by the painted
    // parts before them.
    EXPECT_EQ(area->indexOfChild(area->child(4)), 4);
}

TEST_F(AccessibleTest, PressPostsTheClickAtItsPointAsAMouseWould) {
    QAccessibleInterface* play = client()->child(1);
    ASSERT_NE(play, nullptr);
    // Forgets the messages recorded so far, so that the count below belongs to this press alone.
    seen().clear();
    play->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // The click is posted, not sent, and reaches the window only when the queue is worked off.
    testing::pumpMessages();
    const std::vector<Seen> clicks = seenOf(msg::LButtonDown);
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0].window, window);
    // The position travels in lParam, x in the low word and y in the high word. It is the part's
    // click point, not the corner of its rectangle.
    EXPECT_EQ(lowWord(std::uintptr_t(clicks[0].lParam)), 30);
    EXPECT_EQ(highWord(std::uintptr_t(clicks[0].lParam)), 50);
    EXPECT_EQ(clicks[0].wParam & 1, 1u) << "the left button";
    EXPECT_EQ(client()->child(0)->actionInterface(), nullptr) << "a text has nothing to press";
}

TEST_F(AccessibleTest, LaterListsChangeNamesAndStatesButNotTheirNumber) {
    // Taken before the update, so the comparison below shows that a pointer held by a screen
    // reader stays good and reads the new state.
    QAccessibleInterface* shuffle = client()->child(2);
    controls[2].checked = false;
    controls[2].name = "Shuffle off";
    ASSERT_TRUE(setPaintedControls(window, controls));
    EXPECT_EQ(client()->child(2), shuffle) << "the same object";
    EXPECT_FALSE(shuffle->state().checked);
    EXPECT_EQ(shuffle->text(QAccessible::Name), "Shuffle off");
    // A list of another length is refused as a whole and the four earlier parts stay, because the
    // parts are matched by position.
    controls.pop_back();
    EXPECT_FALSE(setPaintedControls(window, controls));
    EXPECT_EQ(client()->childCount(), 4);
    EXPECT_FALSE(setPaintedControls(0, controls));
}

TEST_F(AccessibleTest, TheWindowIsAFrameNamedByItsCaption) {
    // This asks the outer widget, while client() asks the area inside it; the last check shows
    // that the one contains the other.
    QAccessibleInterface* frame = QAccessible::queryAccessibleInterface(internal::widgetOf(window));
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->role(), QAccessible::Window);
    EXPECT_EQ(frame->text(QAccessible::Name), "Test");
    EXPECT_GE(frame->indexOfChild(client()), 0);
}

// A destroyed window takes its interfaces along: none is left to dangle.
TEST_F(AccessibleTest, InterfacesGoWithTheirWindow) {
    // Ids are kept instead of pointers, since a pointer could not be examined after its window is
    // gone. Looking up an id that no longer exists gives null.
    const QAccessible::Id area = QAccessible::uniqueId(client());
    const QAccessible::Id play = QAccessible::uniqueId(client()->child(1));
    destroyWindow(window);
    // Objects given to deleteLater go only when their event is delivered; this delivers it now,
    // without running a loop.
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
    // Outside a dialog template the label's text is taken as it stands, colon included; in the
    // dialog test below the colon is dropped from the field's name.
    EXPECT_EQ(edit->text(QAccessible::Name), "Artist:");
    // Seen from the field, the relation leads to the widget that labels it. Each entry is a pair
    // of interface and relation.
    const auto labels = edit->relations(QAccessible::Label);
    ASSERT_EQ(labels.size(), 1);
    EXPECT_EQ(labels.front().first->object(), internal::widgetOf(label));
    // A name set directly replaces the one from the label, even though the label was attached
    // first.
    setAccessibleName(field, "Artist");
    EXPECT_EQ(edit->text(QAccessible::Name), "Artist");
}

TEST_F(PlatformTest, MenusListTheirItemsBeforeTheyOpenWithHelpBesideTheBar) {
    MenuTemplate t;
    t.items.push_back({"&Control", 0, mf::popup, {{"&Play", 106, 0, {}}, {"Tra&ck", 0, mf::popup, {{"1", 5001, 0, {}}}}}});
    t.items.push_back({"&Help", 0, mf::popup | mf::helpRight, {{"&About...", 2001, 0, {}}}});
    registerMenu("A11yMenu", t);
    // The menu was registered as "A11yMenu"; the window finds it because such names are matched
    // without regard to case.
    const WindowHandle window = makeWindow(600, 378, "a11ymenu");
    showWindow(window, Show::normal);
    // Items the program adds later show too, from the next turn of the loop.
    const MenuHandle track = subMenu(subMenu(windowMenu(window), 0), 1);
    appendMenu(track, mf::none, 5002, "2");
    testing::pumpMessages();

    QAccessibleInterface* frame = QAccessible::queryAccessibleInterface(internal::widgetOf(window));
    std::vector<std::string> items;
    // Visits each node before its children, so the names come out in reading order with a popup's
    // title ahead of its items. Nodes with other roles, such as the menus themselves, are passed
    // through but not listed.
    std::function<void(QAccessibleInterface*)> walk = [&](QAccessibleInterface* node) {
        if (node->role() == QAccessible::MenuItem) items.push_back(node->text(QAccessible::Name).toStdString());
        for (int i = 0; i < node->childCount(); ++i) walk(node->child(i));
    };
    walk(frame);
    // The "&" marks are gone from the names: "Tra&ck" reads as "Track".
    EXPECT_EQ(items, (std::vector<std::string>{"Control", "Play", "Track", "1", "2", "Help", "About..."}));
}

QAccessibleInterface* interfaceOf(WindowHandle window) { return QAccessible::queryAccessibleInterface(internal::widgetOf(window)); }

// The procedure for the dialog test: OK ends the dialog with 1, which dialogBox then returns.
LResult endOnOk(WindowHandle dialog, std::uint32_t message, WParam wParam, LParam) {
    if (message == msg::Command && lowWord(wParam) == dialogId::ok) endDialog(dialog, 1);
    return message == msg::InitDialog ? 1 : 0;
}

// The layouts of the program's dialogs: a text before a field (and its arrows), a text
// over a list, column headers over a list, a radio button before its field.
TEST_F(PlatformTest, DialogControlsAreNamedByTheTextsThatLabelThemAndRadioButtonsReadAsSuch) {
    namespace cs = ctlStyle;
    DialogTemplate t;
    t.caption = "Labels";
    t.cx = 240, t.cy = 140;
    // What matters is where the controls are, not only their order. The interval text starts at 44
    // and is 86 wide, so it ends at 130, where edit 100 begins, although the edit is listed first.
    // The scroll bar at 153 touches the edit's right side (130 + 23). Artist and Title both stand
    // over list 103.
    t.controls = {
        {ControlKind::edit, 100, "", 130, 10, 23, 13, cs::border | cs::tabStop},
        {ControlKind::leftText, noControlId, "FF/REW-interval (mm:ss):", 44, 12, 86, 8, cs::group},
        {ControlKind::vScrollBar, 101, "", 153, 10, 8, 13, 0},
        {ControlKind::leftText, noControlId, "Tracks:", 6, 30, 100, 8, 0},
        {ControlKind::listBox, 102, "", 6, 40, 104, 40, cs::border | cs::tabStop},
        {ControlKind::leftText, noControlId, "Artist:", 120, 30, 50, 8, 0},
        {ControlKind::leftText, noControlId, "Title:", 175, 30, 50, 8, 0},
        {ControlKind::listBox, 103, "", 118, 40, 110, 40, cs::border | cs::tabStop},
        {ControlKind::autoRadioButton, 104, "ALSA:", 6, 90, 36, 10, cs::group},
        {ControlKind::edit, 105, "", 45, 88, 84, 13, cs::border | cs::tabStop},
        {ControlKind::autoRadioButton, 106, "De&fault", 6, 104, 50, 10, 0},
        {ControlKind::defaultPushButton, 1, "OK", 100, 120, 40, 14, cs::tabStop},
    };
    registerDialogTemplate("LABELS", t);
    testing::Script script;
    // Turns problems that the script itself reports into failures of this test.
    script.onFailure([](const std::string& m) { ADD_FAILURE() << m; });
    // The answer is set up in advance because dialogBox does not return until the dialog ends; the
    // checks inside run while it is open.
    script.answerDialog("LABELS", [](testing::DialogDriver& d) {
        EXPECT_EQ(QAccessible::queryAccessibleInterface(internal::widgetOf(d.dialog()))->role(), QAccessible::Dialog);
        auto item = [&](std::int32_t id) { return interfaceOf(dialogItem(d.dialog(), std::uint16_t(id))); };
        // The scroll bar shares the name of its edit, two column headers are joined with a comma,
        // and the edit after a radio button takes the button's text. Colons and "&" are left out.
        const std::pair<std::int32_t, const char*> names[] = {
            {100, "FF/REW-interval (mm:ss)"}, {101, "FF/REW-interval (mm:ss)"}, {102, "Tracks"},
            {103, "Artist, Title"},           {105, "ALSA"},                    {106, "Default"}};
        for (const auto& [id, name] : names) EXPECT_EQ(item(id)->text(QAccessible::Name).toStdString(), name) << id;
        const auto labels = item(100)->relations(QAccessible::Label);
        ASSERT_EQ(labels.size(), 1);
        // The text itself keeps its colon; only the name derived for the field drops it.
        EXPECT_EQ(labels.front().first->text(QAccessible::Name), "FF/REW-interval (mm:ss):");
        // One text over a list labels it (Qt's lists tell it from the label's side).
        QAccessibleInterface* dialog = QAccessible::queryAccessibleInterface(internal::widgetOf(d.dialog()));
        // The text has no control id to look it up by, so it is found by its name among the
        // dialog's children.
        QAccessibleInterface* tracks = nullptr;
        for (int i = 0; i < dialog->childCount(); ++i)
            if (dialog->child(i)->text(QAccessible::Name) == "Tracks:") tracks = dialog->child(i);
        ASSERT_NE(tracks, nullptr);
        const auto labelled = tracks->relations(QAccessible::Labelled);
        ASSERT_EQ(labelled.size(), 1);
        EXPECT_EQ(labelled.front().first->object(), internal::widgetOf(dialogItem(d.dialog(), 102)));

        QAccessibleInterface* radio = item(106);
        EXPECT_EQ(radio->role(), QAccessible::RadioButton);
        EXPECT_TRUE(radio->state().checkable);
        EXPECT_FALSE(radio->state().checked);
        // Presses the button the way a screen reader does; the dialog's own state and the
        // accessible state both have to follow.
        radio->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        EXPECT_TRUE(d.isChecked(106));
        EXPECT_TRUE(radio->state().checked);
        EXPECT_FALSE(d.isChecked(104)) << "the group stays exclusive";
        // Sends the OK command to endOnOk. Without it the dialog would stay open and dialogBox
        // would not return.
        d.press(1);
    });
    EXPECT_EQ(dialogBox(0, "LABELS", 0, endOnOk), 1);
}

// A long Track menu shows its items as a grid: read one by one, chosen with the keys.
TEST_F(PlatformTest, AMenuGridListsItsItemsAndTheArrowKeysAndEnterChooseOne) {
    MenuTemplate t;
    std::vector<MenuTemplateItem> tracks;
    // The break before 11 makes two columns, 1 to 10 and 11 to 15, so 13 stands in the third row
    // beside 3.
    for (int n = 1; n <= 15; ++n)
        tracks.push_back({std::to_string(n), std::uint16_t(5000 + n), n == 11 ? mf::columnBreak : mf::none, {}});
    t.items.push_back({"&Control", 0, mf::popup, {{"Tra&ck", 0, mf::popup, tracks}}});
    registerMenu("GridMenu", t);
    const WindowHandle window = makeWindow(600, 378, "gridmenu");
    showWindow(window, Show::normal);
    const MenuHandle track = subMenu(subMenu(windowMenu(window), 0), 0);
    QMenu* grid = internal::popupQtMenu(track);
    ASSERT_NE(grid, nullptr);

    QAccessibleInterface* menu = QAccessible::queryAccessibleInterface(grid);
    // The menu has a single child that holds the whole grid, and the tracks are one level further
    // down.
    ASSERT_EQ(menu->childCount(), 1);
    QAccessibleInterface* cells = menu->child(0);
    ASSERT_EQ(cells->childCount(), 15);
    // Children are numbered in the order of the items, from zero and across the columns, so 13 has
    // index 12 although it is in the second column.
    EXPECT_EQ(cells->child(12)->text(QAccessible::Name), "13");
    EXPECT_EQ(cells->indexOfChild(cells->child(12)), 12);
    EXPECT_EQ(cells->child(12)->role(), QAccessible::CheckBox) << "a button that shows the track playing";

    // popup() returns at once, unlike exec(), so the test can go on to send keys; handling the
    // events lets the menu appear and take the focus.
    grid->popup(QPoint(0, 0));
    QApplication::processEvents();
    for (int key : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Right, Qt::Key_Return}) {
        // Asked again for every key, because an arrow key may move the focus to another widget.
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(focus, &press);
    }
    // The choice arrives as a command message through the queue, so the queue has to be worked off
    // before the record is read.
    testing::pumpMessages();
    std::vector<std::uint16_t> chosen;
    // All commands are collected, not just the last, so a second one sent by mistake would fail
    // the comparison. The id is 5000 plus the track number.
    for (const Seen& c : seenOf(msg::Command)) chosen.push_back(lowWord(c.wParam));
    EXPECT_EQ(chosen, std::vector<std::uint16_t>{5013}) << "1, down to 3, right to 13";
}

}  // namespace
}  // namespace plat::test
