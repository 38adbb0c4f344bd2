// Modal dialogs from templates: the procedure's messages, keys, dialog units, the
// nested loop, and the test script's driving of controls.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QPalette>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/control.h"
#include "platform/dialog.h"
#include "platform/clock.h"
#include "platform/message.h"
#include "platform/msgbox.h"
#include "platform/paint.h"
#include "platform/testing.h"
#include "platform/testscript.h"
#include "platform/timer.h"
#include "platform/window.h"
#include "platform/window_internal.h"

namespace {

using plat::ControlKind;
using plat::LParam;
using plat::LResult;
using plat::WindowHandle;
using plat::WParam;
using plat::testing::DialogDriver;
using plat::testing::Script;
namespace cs = plat::ctlStyle;

// Ids of the controls in the sample template. The OK and Cancel buttons have the plain ids 1 and
// 2, which are also the results that Enter and Escape lead to.
constexpr std::int32_t kEdit = 100, kScroll = 101, kStop = 7, kRadioA = 200, kRadioB = 201, kCheck = 300, kList = 400,
                       kLabel = 500;

// The point size changes the size of the dialog units, and the style lets a test leave out the
// system menu. Positions and sizes are in dialog units, not pixels.
plat::DialogTemplate sampleTemplate(std::int16_t pointSize = 8, std::uint32_t style = plat::dlgStyle::caption |
                                                                                      plat::dlgStyle::systemMenu |
                                                                                      plat::dlgStyle::modalFrame) {
    plat::DialogTemplate t;
    t.caption = "Sample";
    t.pointSize = pointSize;
    t.x = 10, t.y = 10, t.cx = 170, t.cy = 100;
    t.style = style;
    // The order counts: Tab goes from one control to the next in this list, and the first one with
    // tabStop is the one InitDialog names. The radio buttons form one group because kCheck, which
    // follows them, starts a new one. The doubled ampersand in kStop's caption stands for a
    // visible one.
    t.controls = {
        {ControlKind::edit, kEdit, "", 10, 10, 60, 12, cs::tabStop | cs::border | cs::autoHScroll},
        {ControlKind::defaultPushButton, 1, "OK", 10, 80, 40, 14, cs::tabStop},
        {ControlKind::pushButton, 2, "Cancel", 60, 80, 40, 14, cs::tabStop},
        {ControlKind::pushButton, kStop, "&Stop CD && exit", 110, 80, 55, 14, cs::tabStop},
        {ControlKind::leftText, kLabel, "Label:", 80, 10, 40, 8, cs::group},
        {ControlKind::vScrollBar, kScroll, "", 70, 10, 8, 12, 0},
        {ControlKind::autoRadioButton, kRadioA, "A", 80, 25, 30, 10, cs::group | cs::tabStop},
        {ControlKind::autoRadioButton, kRadioB, "B", 80, 37, 30, 10, 0},
        {ControlKind::autoCheckBox, kCheck, "Check", 120, 25, 40, 10, cs::tabStop | cs::group},
        {ControlKind::listBox, kList, "", 10, 30, 60, 40,
         cs::tabStop | cs::border | cs::multipleSelection | cs::notify | cs::useTabStops | cs::vScroll},
    };
    return t;
}

// What the dialog procedure saw.
struct Seen {
    std::uint32_t message;
    WParam wParam;
    LParam lParam;
};
// Global because the dialog procedure is a plain function and has no object to store its log in.
// SetUp empties it, and some tests do so again between steps.
std::vector<Seen> seen;
std::uint16_t initFocusId = 0;  // the id of the control InitDialog named
// With it set, kStop asks first and stays open on No.
bool askOnStop = false;
// Ends the dialog with the command's id for these ids.
std::vector<std::uint16_t> endingIds = {1, 2, kStop};

// Logs every message before acting on it, so even messages that end the dialog are recorded. It
// returns 1 for what it has handled and 0 to leave a message to the default treatment.
LResult sampleProc(WindowHandle dialog, std::uint32_t message, WParam wParam, LParam lParam) {
    seen.push_back({message, wParam, lParam});
    switch (message) {
    case plat::msg::InitDialog:
        // The id is read at once because the handle stops being valid when the dialog closes,
        // while the tests look at the value afterwards.
        initFocusId = plat::controlId(WindowHandle(wParam));
        plat::listAddString(plat::dialogItem(dialog, kList), "1\tOne");
        plat::listAddString(plat::dialogItem(dialog, kList), "2\tTwo");
        plat::listAddString(plat::dialogItem(dialog, kList), "3\tThree");
        // Returning 1 leaves the focus to the dialog, which puts it on the first tab stop.
        return 1;
    case plat::msg::Command: {
        const std::uint16_t id = plat::lowWord(wParam);
        // The message box runs its own loop inside this call, so the procedure can be entered
        // again and the log can grow before the answer is there. No returns before endDialog is
        // reached, and the dialog stays open.
        if (id == kStop && askOnStop &&
            plat::messageBox(dialog, "Too many tracks selected. Reduce to 100?", "Warning!",
                             plat::MessageBoxButtons::yesNo) == plat::answer::no)
            return 1;
        // Just the id is compared, not the notification code. Commands from the edit field or the
        // list pass through here too, but their ids are not in the list, so they do not end the
        // dialog. The id becomes the result of dialogBox.
        for (std::uint16_t e : endingIds)
            if (e == id) plat::endDialog(dialog, id);
        return 1;
    }
    case plat::msg::CtlColor: {
        const int kind = plat::ctlColorKind(lParam);
        // These three kinds keep their own colours. Everything else that asks, including labels,
        // the dialog itself and a message box it owns, gets the grey brush.
        if (kind == plat::ctlColor::edit || kind == plat::ctlColor::listBox || kind == plat::ctlColor::scrollBar)
            return 0;
        plat::setBkColor(plat::DcHandle(wParam), plat::rgb(192, 192, 192));
        return LResult(plat::stockObject(plat::Stock::lightGrayBrush));
    }
    default: return 0;
    }
}

// Gives the ids of clicked buttons in order of arrival. Filtering by buttonClicked leaves out
// Command messages with other codes, such as the edit field's changes.
std::vector<std::uint16_t> commandIds() {
    std::vector<std::uint16_t> ids;
    for (const Seen& s : seen)
        if (s.message == plat::msg::Command && plat::highWord(s.wParam) == plat::notify::buttonClicked)
            ids.push_back(plat::lowWord(s.wParam));
    return ids;
}

// Pairs the sender's id with the code asked for. The code is the same in every pair, so callers
// learn something from the ids and from the number of entries.
std::vector<std::pair<std::uint16_t, std::uint16_t>> notifications(std::uint16_t code) {
    std::vector<std::pair<std::uint16_t, std::uint16_t>> out;
    for (const Seen& s : seen)
        if (s.message == plat::msg::Command && plat::highWord(s.wParam) == code)
            out.push_back({plat::lowWord(s.wParam), code});
    return out;
}

std::vector<std::string> ownerLog;
// Records the timer's id and still passes the message on, so the owner otherwise behaves like a
// plain window.
LResult ownerProc(WindowHandle window, std::uint32_t message, WParam wParam, LParam lParam) {
    if (message == plat::msg::Timer) ownerLog.push_back("timer " + std::to_string(wParam));
    return plat::defWindowProc(window, message, wParam, lParam);
}

class DialogTest : public ::testing::Test {
protected:
    // Resets the platform before anything is created, and puts the globals used by sampleProc back
    // to their starting values, since a test may have changed them.
    void SetUp() override {
        plat::testing::resetPlatform();
        plat::clearDialogTemplates();
        seen.clear();
        ownerLog.clear();
        endingIds = {1, 2, kStop};
        askOnStop = false;
        script = std::make_unique<Script>();
        // Collects the script's complaints instead of failing at once. Most tests expect none, but
        // one provokes a refusal and reads its text.
        script->onFailure([this](const std::string& m) { failures.push_back(m); });
        plat::WindowClass wc;
        wc.name = "DialogTestOwner";
        wc.proc = ownerProc;
        ASSERT_TRUE(plat::registerClass(wc));
        owner = plat::createWindow("DialogTestOwner", "Owner", plat::style::caption | plat::style::systemMenu |
                                                                  plat::style::visible,
                                   100, 100, 400, 300, 0);
        ASSERT_NE(owner, 0u);
    }
    void TearDown() override {
        // The script goes first, while the platform it drives still exists.
        script.reset();
        // A test's virtual clock is a local variable of the test body and is already destroyed
        // here, so the platform has to let go of its pointer before the reset.
        plat::setCurrentClock(nullptr);
        plat::testing::resetPlatform();
    }

    // The actions must be queued before dialogBox is called, as that call returns only once the
    // dialog has ended. For the same reason the actions may hold the caller's local variables by
    // reference. The name is registered in capitals and used in small letters, which relies on the
    // lookup ignoring case. The last argument arrives as InitDialog's lParam.
    LResult run(const plat::DialogTemplate& t, std::function<void(DialogDriver&)> actions, LParam init = 0) {
        plat::registerDialogTemplate("SAMPLE_DLG", t);
        script->answerDialog("sample_dlg", std::move(actions));
        return plat::dialogBox(0, "sample_dlg", owner, sampleProc, init);
    }

    std::unique_ptr<Script> script;
    std::vector<std::string> failures;
    WindowHandle owner = 0;
};

TEST_F(DialogTest, TemplatesAreFoundWithoutRegardToCaseAndReplaced) {
    plat::DialogTemplate a = sampleTemplate();
    plat::registerDialogTemplate("AboutBox", a);
    // Changes just the local template. The registered one takes on the new caption through the
    // second call, whose name differs in case and therefore replaces the first entry.
    a.caption = "Replaced";
    plat::registerDialogTemplate("ABOUTBOX", a);
    ASSERT_NE(plat::findDialogTemplate("aboutbox"), nullptr);
    EXPECT_EQ(plat::findDialogTemplate("AboutBox")->caption, "Replaced");
    EXPECT_EQ(plat::findDialogTemplate("NoSuchBox"), nullptr);
    // An unknown template gives -1 without opening anything, which is why no answer is queued and
    // the script's record stays empty.
    EXPECT_EQ(plat::dialogBox(0, "NoSuchBox", owner, sampleProc), -1);
    EXPECT_TRUE(script->shown().empty());
}

TEST_F(DialogTest, ProcedureGetsInitDialogAndCommandsAndTheResultComesBack) {
    WindowHandle dialog = 0;
    const LResult result = run(
        sampleTemplate(),
        [&](DialogDriver& d) {
            // The handle is kept so that the test can check after the return that the window no
            // longer exists.
            dialog = d.dialog();
            EXPECT_FALSE(plat::isEnabled(owner)) << "the owner is disabled while the dialog is open";
            EXPECT_EQ(plat::windowText(dialog), "Sample");
            d.setText(kEdit, "0:20");
            d.press(kStop);
        },
        1234);
    EXPECT_EQ(result, kStop);
    EXPECT_TRUE(plat::isEnabled(owner));
    EXPECT_FALSE(plat::isWindow(dialog));
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front().message, plat::msg::InitDialog);
    EXPECT_EQ(seen.front().lParam, 1234);
    EXPECT_EQ(initFocusId, kEdit) << "wParam: the first tab stop";
    EXPECT_FALSE(notifications(plat::notify::editChange).empty());
    // One command and no more: setting the text before it also sent Command messages, but with
    // other codes, which commandIds leaves out.
    EXPECT_EQ(commandIds(), std::vector<std::uint16_t>{kStop});
    ASSERT_EQ(script->shown().size(), 1u);
    EXPECT_EQ(script->shown()[0].kind, plat::testing::ModalKind::dialog);
    // The name is recorded as it was passed to dialogBox, not as it was registered.
    EXPECT_EQ(script->shown()[0].name, "sample_dlg");
    EXPECT_EQ(script->shown()[0].owner, owner);
    EXPECT_TRUE(failures.empty()) << failures.front();
}

// Enter presses the focused push button or the default one; Escape and the system
// menu's Close are command id 2; without a system menu Close does nothing.
TEST_F(DialogTest, KeysAndCloseArriveAsCommands) {
    // A result that no control's id can produce. The test ends the dialog with it when the action
    // has left the dialog open, so it marks the cases where a key or Close had no effect.
    constexpr LResult notEnded = 99;
    struct Case {
        const char* name;
        std::uint32_t dialogStyle;
        std::int32_t focusId;  // 0: leave the focus alone
        bool disableDefault;
        std::function<void(DialogDriver&)> act;
        LResult expected;
    };
    const std::uint32_t full = plat::dlgStyle::caption | plat::dlgStyle::systemMenu | plat::dlgStyle::modalFrame;
    const std::uint32_t noSystemMenu = plat::dlgStyle::caption | plat::dlgStyle::modalFrame;
    const Case cases[] = {
        {"enter in an edit field", full, kEdit, false, [](DialogDriver& d) { d.pressEnter(); }, 1},
        {"enter on a push button", full, kStop, false, [](DialogDriver& d) { d.pressEnter(); }, kStop},
        {"enter with the default button disabled", full, kEdit, true, [](DialogDriver& d) { d.pressEnter(); },
         notEnded},
        {"escape", full, kEdit, false, [](DialogDriver& d) { d.pressEscape(); }, plat::dialogId::cancel},
        {"close with a system menu", full, 0, false, [](DialogDriver& d) { d.closeBySystemMenu(); },
         plat::dialogId::cancel},
        {"close without a system menu", noSystemMenu, 0, false, [](DialogDriver& d) { d.closeBySystemMenu(); },
         notEnded},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one log, and commands from the case before would spoil the check for an
        // empty list below.
        seen.clear();
        const LResult result = run(sampleTemplate(8, c.dialogStyle), [&](DialogDriver& d) {
            if (c.focusId) plat::setFocus(plat::dialogItem(d.dialog(), std::uint16_t(c.focusId)));
            if (c.disableDefault) plat::enableWindow(plat::dialogItem(d.dialog(), 1), false);
            c.act(d);
            // Without this a dialog that rightly stayed open would have nothing left to close it.
            // Where the action did end it, the call is skipped and the action's own result stands.
            if (d.isOpen()) plat::endDialog(d.dialog(), notEnded);
        });
        EXPECT_EQ(result, c.expected);
        // Staying open is not enough in these cases: the procedure must not have received a button
        // command at all.
        if (c.expected == notEnded) {
            EXPECT_TRUE(commandIds().empty());
        }
    }
    EXPECT_TRUE(failures.empty()) << failures.front();
}

TEST_F(DialogTest, MessageBoxOwnedByTheDialogIsColouredByItAndReturnsToIt) {
    askOnStop = true;
    WindowHandle dialog = 0;
    // The first press is answered with No and the second with Yes, in the order in which the
    // answers are queued below. Clearing the log in between means that a colour request found
    // later was made after the first box had closed.
    script->answerDialog("sample_dlg", [&](DialogDriver& d) {
        dialog = d.dialog();
        d.press(kStop);
        EXPECT_TRUE(d.isOpen()) << "No keeps the dialog open";
        seen.clear();
        d.press(kStop);
    });
    script->answerMessageBox(plat::answer::no);
    script->answerMessageBox(plat::answer::yes);
    plat::registerDialogTemplate("SAMPLE_DLG", sampleTemplate());
    EXPECT_EQ(plat::dialogBox(0, "SAMPLE_DLG", owner, sampleProc), kStop);
    // The dialog is entry 0, the box answered with No entry 1 and the box answered with Yes entry
    // 2.
    ASSERT_EQ(script->shown().size(), 3u);
    EXPECT_EQ(script->shown()[1].owner, dialog);
    EXPECT_EQ(script->shown()[1].name, "Warning!");
    bool askedForBoxColour = false;
    for (const Seen& s : seen)
        if (s.message == plat::msg::CtlColor && plat::ctlColorKind(s.lParam) == plat::ctlColor::msgBox)
            askedForBoxColour = true;
    EXPECT_TRUE(askedForBoxColour);
    EXPECT_TRUE(failures.empty()) << failures.front();
}

TEST_F(DialogTest, TabMovesBetweenTheTabStops) {
    run(sampleTemplate(), [&](DialogDriver& d) {
        const auto item = [&](std::uint16_t id) { return plat::dialogItem(d.dialog(), id); };
        EXPECT_EQ(plat::focusWindow(), item(kEdit)) << "InitDialog returned 1: the first tab stop";
        // Pairs of the control that has the focus and the one Tab should reach. From kStop it
        // passes over the label and the scroll bar, which are not tab stops, and from kRadioA over
        // kRadioB, for the same reason.
        const std::pair<std::uint16_t, std::uint16_t> steps[] = {{kEdit, 1}, {kStop, kRadioA}, {kRadioA, kCheck}};
        for (auto [from, to] : steps) {
            plat::setFocus(item(from));
            plat::testing::pressKey(plat::vk::tab, false, false, "\t", item(from));
            EXPECT_EQ(plat::controlId(plat::focusWindow()), to) << "from " << from;
        }
        d.press(1);
    });
    EXPECT_TRUE(failures.empty()) << failures.front();
}

// A horizontal unit is a quarter of the average character's width and a vertical one an eighth of
// its height. With a character 7 pixels wide, x 10 would lie at 10 * 7 / 4 = 17; the
// multiplication comes first, as dividing first would lose the fraction earlier and give 10.
TEST_F(DialogTest, DialogUnitsScaleWithTheFontsAverageCharacter) {
    std::vector<plat::DialogBaseUnits> bases;
    for (std::int16_t points : {8, 12, 16}) {
        SCOPED_TRACE(points);
        const plat::DialogTemplate t = sampleTemplate(points);
        const plat::DialogBaseUnits base = plat::dialogBaseUnits(t.fontFace, points);
        bases.push_back(base);
        run(t, [&](DialogDriver& d) {
            const plat::Rect client = plat::clientRect(d.dialog());
            const plat::Point origin = plat::clientToScreen(d.dialog(), plat::Point{0, 0});
            // The template's position counts from the owner's client area. Both points are
            // compared in screen coordinates because they belong to different windows.
            const plat::Point wanted =
                plat::clientToScreen(owner, plat::Point{t.x * base.charWidth / 4, t.y * base.charHeight / 8});
            EXPECT_EQ(origin.x, wanted.x) << "placed in the owner's client area";
            EXPECT_EQ(origin.y, wanted.y);
            EXPECT_EQ(client.width(), t.cx * base.charWidth / 4);
            EXPECT_EQ(client.height(), t.cy * base.charHeight / 8);
            for (const plat::ControlTemplate& c : t.controls) {
                const plat::Rect r = plat::windowRect(plat::dialogItem(d.dialog(), std::uint16_t(c.id)));
                // windowRect answers in screen coordinates, while the template places controls
                // relative to the dialog's client area.
                const plat::Point at = plat::screenToClient(d.dialog(), plat::Point{r.left, r.top});
                EXPECT_EQ(at.x, c.x * base.charWidth / 4) << c.id;
                EXPECT_EQ(at.y, c.y * base.charHeight / 8) << c.id;
                EXPECT_EQ(r.width(), c.cx * base.charWidth / 4) << c.id;
                EXPECT_EQ(r.height(), c.cy * base.charHeight / 8) << c.id;
            }
            // Four by eight units make exactly one base character, so the mapped size must equal
            // the base without rounding.
            const auto mapped = plat::mapDialogRect(d.dialog(), plat::Rect{0, 0, 4, 8});
            ASSERT_TRUE(mapped.has_value());
            EXPECT_EQ(mapped->width(), base.charWidth);
            EXPECT_EQ(mapped->height(), base.charHeight);
            d.press(1);
        });
    }
    // The entries belong to 8, 12 and 16 points in that order. This makes sure the sizes really
    // differed, as the loop would also pass with the same base three times.
    EXPECT_LT(bases[0].charWidth, bases[2].charWidth);
    EXPECT_LT(bases[0].charHeight, bases[1].charHeight);
    EXPECT_TRUE(failures.empty()) << failures.front();
}

TEST_F(DialogTest, TimerTicksKeepArrivingWhileTheDialogIsOpen) {
    plat::VirtualClock clock;
    plat::setCurrentClock(&clock);
    // One tick is due every 1000 ms, so advancing the virtual clock by 3000 gives three. They go
    // to the owner, although it is disabled while the dialog is open.
    ASSERT_TRUE(plat::setTimer(owner, 1, 1000));
    run(sampleTemplate(), [&](DialogDriver& d) {
        plat::testing::advanceTime(3000);
        EXPECT_EQ(ownerLog.size(), 3u) << "ticks inside the dialog";
        d.press(1);
    });
    // Compared again after the return, to show that closing the dialog neither lost nor added a
    // tick.
    EXPECT_EQ(ownerLog, (std::vector<std::string>{"timer 1", "timer 1", "timer 1"}));
}

TEST_F(DialogTest, DriverActsOnControlsAsAUserWould) {
    WindowHandle scrollBar = 0;
    run(sampleTemplate(), [&](DialogDriver& d) {
        // Kept for comparison with the logged lParam. The control is gone by then, so the value
        // serves purely as a number.
        scrollBar = plat::dialogItem(d.dialog(), kScroll);
        d.selectLines(kList, {0, 2});
        EXPECT_EQ(d.selectedLines(kList), (std::vector<int>{0, 2}));
        EXPECT_EQ(d.lines(kList).size(), 3u);
        d.check(kRadioB);
        EXPECT_TRUE(d.isChecked(kRadioB));
        EXPECT_FALSE(d.isChecked(kRadioA));
        d.check(kCheck);
        EXPECT_TRUE(d.isChecked(kCheck));
        d.scroll(kScroll, plat::scroll::lineUp);
        plat::enableWindow(plat::dialogItem(d.dialog(), kStop), false);
        // The driver does not press a disabled button but reports it through onFailure. That is
        // the one failure expected below, and kStop is missing from the list of commands.
        d.press(kStop);  // disabled: refused
        EXPECT_TRUE(d.isOpen());
        d.press(1);
    });
    // Choosing two lines in one call counts as a single change of the selection.
    EXPECT_EQ(notifications(plat::notify::listSelChange).size(), 1u);
    bool scrolled = false;
    for (const Seen& s : seen)
        if (s.message == plat::msg::VScroll && plat::lowWord(s.wParam) == plat::scroll::lineUp &&
            WindowHandle(s.lParam) == scrollBar)
            scrolled = true;
    EXPECT_TRUE(scrolled);
    EXPECT_EQ(commandIds(), (std::vector<std::uint16_t>{kRadioB, kCheck, 1}));
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(failures[0].find("disabled"), std::string::npos) << failures[0];
}

TEST_F(DialogTest, ProcedureChoosesControlColours) {
    run(sampleTemplate(), [&](DialogDriver& d) {
        const WindowHandle label = plat::dialogItem(d.dialog(), kLabel);
        const WindowHandle edit = plat::dialogItem(d.dialog(), kEdit);
        plat::testing::redrawControl(label);
        plat::testing::redrawControl(edit);
        const auto labelColors = plat::testing::lastDrawnColors(label);
        EXPECT_TRUE(labelColors.brushGiven);
        // The brush comes from the procedure's return value, whereas the background checked next
        // is the colour it set on the DC. They happen to be the same grey.
        EXPECT_EQ(labelColors.brush, plat::rgb(192, 192, 192));
        EXPECT_EQ(labelColors.background, plat::rgb(192, 192, 192));
        EXPECT_FALSE(plat::testing::lastDrawnColors(edit).brushGiven);
        EXPECT_EQ(plat::internal::widgetOf(d.dialog())->palette().color(QPalette::Window), QColor(192, 192, 192))
            << "the dialog's own background";
        EXPECT_NE(plat::internal::widgetOf(edit)->palette().color(QPalette::Base), QColor(192, 192, 192))
            << "an edit field keeps its own colours inside a grey dialog";
        d.press(2);
    });
    EXPECT_TRUE(failures.empty()) << failures.front();
}

// Without a script the dialog waits in its nested loop for the user, who here is the
// test sending Qt input to it.
class DialogUserTest : public DialogTest {
protected:
    // The base class creates a script, which is removed again so that nothing answers the dialog
    // and it really waits for input. The template is registered here because run() needs a script
    // and cannot be used in these tests.
    void SetUp() override {
        DialogTest::SetUp();
        script.reset();
        plat::testing::setUserPresent(true);
        plat::registerDialogTemplate("SAMPLE_DLG", sampleTemplate());
    }
    // Takes back the user's presence before the base class resets the platform, so the setting
    // does not reach later tests that rely on a script.
    void TearDown() override {
        plat::testing::setUserPresent(false);
        DialogTest::TearDown();
    }
    // Must be called before dialogBox. The timer has no delay but fires only when an event loop
    // runs, and the next one to run is the dialog's own. The action is copied into the timer's
    // callback, as whenOpen has returned by then.
    static void whenOpen(std::function<void(QWidget&)> act) {
        QTimer::singleShot(0, [act] {
            QWidget* dialog = QApplication::activeModalWidget();
            // Notes a failure and leaves, since there is no dialog to hand to the action.
            if (!dialog) {
                ADD_FAILURE() << "no dialog waits";
                return;
            }
            act(*dialog);
        });
    }
};

TEST_F(DialogUserTest, UserInputEndsTheNestedLoop) {
    struct Case {
        const char* name;
        std::function<void(QWidget&)> act;
        LResult expected;
    };
    const Case cases[] = {
        {"enter", [](QWidget& w) {
             QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
             // The key goes to the widget that has the focus, as it would from a real keyboard, or
             // to the dialog itself if none has it.
             QApplication::sendEvent(w.focusWidget() ? w.focusWidget() : &w, &enter);
         },
         1},
        {"escape", [](QWidget& w) {
             QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
             QApplication::sendEvent(w.focusWidget() ? w.focusWidget() : &w, &escape);
         },
         plat::dialogId::cancel},
        {"the close button", [](QWidget& w) { w.close(); }, plat::dialogId::cancel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        whenOpen(c.act);
        EXPECT_EQ(plat::dialogBox(0, "SAMPLE_DLG", owner, sampleProc), c.expected);
    }
}

TEST_F(DialogUserTest, TicksArriveInTheNestedLoop) {
    plat::VirtualClock clock;
    plat::setCurrentClock(&clock);
    ASSERT_TRUE(plat::setTimer(owner, 1, 1000));
    std::size_t ticksWhileOpen = 0;
    whenOpen([&](QWidget& w) {
        plat::testing::advanceTime(2000);
        // Taken before the dialog closes, so the two ticks from 2000 ms are known to have arrived
        // while its loop was running.
        ticksWhileOpen = ownerLog.size();
        w.close();
    });
    EXPECT_EQ(plat::dialogBox(0, "SAMPLE_DLG", owner, sampleProc), plat::dialogId::cancel);
    EXPECT_EQ(ticksWhileOpen, 2u);
}

}  // namespace
