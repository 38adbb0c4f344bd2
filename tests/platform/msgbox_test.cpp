// Message boxes: answers, what is recorded, the owner's colours, ticks while open.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/message.h"
#include "platform/msgbox.h"
#include "platform/paint.h"
#include "platform/testing.h"
#include "platform/testscript.h"
#include "platform/timer.h"
#include "platform/window.h"

namespace {

using plat::MessageBoxButtons;
using plat::MessageBoxIcon;
using plat::testing::ModalRecord;
using plat::testing::Script;

// ownerProc is a free function and can't reach the fixture, so it reports through these variables.
// SetUp resets them for each test.
std::vector<int> colourKinds;
int ticks = 0;
std::vector<int> nestedAnswers;
bool tickShowsBox = false;

// The window procedure of the box's owner. It notes each colour question and answers it with the
// light grey brush, and counts timer ticks. With tickShowsBox set, a tick also opens a box of its
// own.
plat::LResult ownerProc(plat::WindowHandle window, std::uint32_t message, plat::WParam wParam, plat::LParam lParam) {
    switch (message) {
    case plat::msg::CtlColor:
        colourKinds.push_back(plat::ctlColorKind(lParam));
        return plat::LResult(plat::stockObject(plat::Stock::lightGrayBrush));
    case plat::msg::Timer:
        // Counted before the nested box opens, so the tick already shows in the count while that
        // box is still waiting.
        ++ticks;
        if (!tickShowsBox) return 0;
        // The tick shows its own box with its timer stopped, as the player does.
        plat::killTimer(window, 1);
        // The answer is stored only when the nested box has ended. The timer is not set again
        // afterwards, so one tick is all such a test gets.
        nestedAnswers.push_back(
            plat::messageBox(window, "tick", "Error!", MessageBoxButtons::ok, MessageBoxIcon::stop));
        return 0;
    default: return plat::defWindowProc(window, message, wParam, lParam);
    }
}

// Gives each test a fresh platform, a visible owner window and a script that answers the boxes.
// Failures the script reports are collected in a list instead of failing the test directly, since
// some tests provoke them on purpose.
class MessageBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        plat::testing::resetPlatform();
        colourKinds.clear();
        nestedAnswers.clear();
        ticks = 0;
        tickShowsBox = false;
        script = std::make_unique<Script>();
        script->onFailure([this](const std::string& m) { failures.push_back(m); });
        plat::WindowClass wc;
        wc.name = "BoxOwner";
        wc.proc = ownerProc;
        ASSERT_TRUE(plat::registerClass(wc));
        owner = plat::createWindow("BoxOwner", "Sonavel 1.01", plat::style::caption | plat::style::visible, 50, 50,
                                   300, 200, 0);
        ASSERT_NE(owner, 0u);
    }
    void TearDown() override {
        script.reset();
        // A test may install a VirtualClock that lives on its own stack, so the pointer to it must
        // not reach the next test.
        plat::setCurrentClock(nullptr);
        plat::testing::resetPlatform();
    }
    std::unique_ptr<Script> script;
    std::vector<std::string> failures;
    plat::WindowHandle owner = 0;
};

TEST_F(MessageBoxTest, ReturnsTheButtonPressedAndRecordsWhatWasShown) {
    struct Case {
        MessageBoxButtons buttons;
        MessageBoxIcon icon;
        int press;
    };
    const Case cases[] = {
        {MessageBoxButtons::ok, MessageBoxIcon::stop, plat::answer::ok},
        {MessageBoxButtons::ok, MessageBoxIcon::none, plat::answer::ok},
        {MessageBoxButtons::yesNo, MessageBoxIcon::none, plat::answer::yes},
        {MessageBoxButtons::yesNo, MessageBoxIcon::question, plat::answer::no},
        {MessageBoxButtons::yesNoCancel, MessageBoxIcon::question, plat::answer::cancel},
        {MessageBoxButtons::yesNoCancel, MessageBoxIcon::information, plat::answer::no},
    };
    // All answers are queued before the first box opens and are used up in the same order, so the
    // box of case i gets the answer of case i.
    for (const Case& c : cases) script->answerMessageBox(c.press);
    for (const Case& c : cases) {
        const std::string text =
            "Would you like to save the changes made in 'c:\\music\\rock'? " + std::to_string(c.press);
        EXPECT_EQ(plat::messageBox(owner, text, "Sonavel 1.01", c.buttons, c.icon), c.press);
    }
    // Fatal on a mismatch, because the loop below indexes the records by case number.
    ASSERT_EQ(script->shown().size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const ModalRecord& r = script->shown()[i];
        EXPECT_EQ(r.kind, plat::testing::ModalKind::messageBox);
        EXPECT_EQ(r.owner, owner);
        EXPECT_EQ(r.name, "Sonavel 1.01");
        EXPECT_EQ(r.text.substr(0, 5), "Would");
        EXPECT_EQ(r.buttons, cases[i].buttons);
        EXPECT_EQ(r.icon, cases[i].icon);
    }
    // The streamed text is evaluated only when the check fails, so front() is never called on an
    // empty list.
    EXPECT_TRUE(failures.empty()) << failures.front();
}

// A box nobody answers, or answered with a button it lacks, is a failure of the
// test and ends at once with the answer of closing it.
TEST_F(MessageBoxTest, UnansweredOrWronglyAnsweredBoxesFailAndEndAtOnce) {
    struct Case {
        MessageBoxButtons buttons;
        int queued;  // 0: nothing queued
        int expected;
    };
    // The first three rows queue nothing and get the closing answer: OK, No or Cancel, depending
    // on the buttons. The last two queue a button the box lacks, Yes for an OK box and Cancel for
    // a Yes/No box, and must end with the same closing answer.
    const Case cases[] = {
        {MessageBoxButtons::ok, 0, plat::answer::ok},
        {MessageBoxButtons::yesNo, 0, plat::answer::no},
        {MessageBoxButtons::yesNoCancel, 0, plat::answer::cancel},
        {MessageBoxButtons::ok, plat::answer::yes, plat::answer::ok},
        {MessageBoxButtons::yesNo, plat::answer::cancel, plat::answer::no},
    };
    for (const Case& c : cases) {
        // Emptied for each case, so that the count of 1 below belongs to this box alone.
        failures.clear();
        if (c.queued) script->answerMessageBox(c.queued);
        EXPECT_EQ(plat::messageBox(owner, "Not enough memory!", "Error!", c.buttons), c.expected);
        EXPECT_EQ(failures.size(), 1u);
        // An answer that does not fit is used up as well; left in the queue it would go to the
        // next box.
        EXPECT_EQ(script->pendingAnswers(), 0u);
    }
    // This answer names the text it expects, and the box shown next has a different one. The
    // failure must quote the expected text, so that a reader can tell which answer went astray.
    script->answerMessageBox(plat::answer::ok, "Cannot delete record!");
    plat::messageBox(owner, "Cannot write file: cddat", "Error!");
    ASSERT_FALSE(failures.empty());
    EXPECT_NE(failures.back().find("Cannot delete record!"), std::string::npos) << failures.back();
}

TEST_F(MessageBoxTest, OwnerChoosesTheBoxsColoursInOneAnswer) {
    // The callback runs while the box is on the screen, so its pixels can be counted before the
    // returned answer closes it.
    script->answerMessageBox([](const ModalRecord& box) {
        // The owner's light grey is the ground of the whole box, text and icon included.
        const std::vector<plat::testing::ColourCount> colours = plat::testing::shownColours(box.window);
        EXPECT_EQ(colours.at(0).colour, plat::rgb(192, 192, 192));
        std::int32_t all = 0;
        for (const auto& c : colours) all += c.pixels;
        // The first colour must cover more than three quarters of all pixels counted: of 1000
        // pixels, at least 751.
        EXPECT_GT(colours[0].pixels, all * 3 / 4);
        return plat::answer::ok;
    });
    plat::messageBox(owner, "The CD in the drive is no Audio-CD.", "Error!", MessageBoxButtons::ok,
                     MessageBoxIcon::stop);
    // The whole list is compared: a second question, say for the text or the icon, would add an
    // entry and fail the test.
    EXPECT_EQ(colourKinds, std::vector<int>{plat::ctlColor::msgBox});
}

TEST_F(MessageBoxTest, TicksArriveWhileABoxIsOpenAndMayShowTheirOwnBox) {
    // Time moves only when the test advances it, so the number of ticks does not depend on how
    // fast the test runs.
    plat::VirtualClock clock;
    plat::setCurrentClock(&clock);
    ASSERT_TRUE(plat::setTimer(owner, 1, 1000));
    tickShowsBox = true;
    script->answerMessageBox([](const ModalRecord&) {
        // With a period of 1000 this step has room for ticks at 1000 and 2000, but the first one
        // stops the timer. Its box opens and ends inside this call, before the outer box gets its
        // Yes.
        plat::testing::advanceTime(2500);
        return plat::answer::yes;
    });
    script->answerMessageBox(plat::answer::ok);  // the tick's own box, inside the first
    EXPECT_EQ(plat::messageBox(owner, "OK to add: 'A : B'", "Import catalog", MessageBoxButtons::yesNoCancel,
                               MessageBoxIcon::question),
              plat::answer::yes);
    EXPECT_EQ(ticks, 1) << "the tick stopped its timer around its own box";
    EXPECT_EQ(nestedAnswers, std::vector<int>{plat::answer::ok});
    ASSERT_EQ(script->shown().size(), 2u);
    // Records stand in the order the boxes opened: the outer box is 0 and the tick's is 1,
    // although the tick's box ended first.
    EXPECT_EQ(script->shown()[1].text, "tick");
    EXPECT_TRUE(failures.empty()) << failures.front();
}

// Without a script the box waits in its nested loop for the user, who here is the test
// sending Qt input to it.
class MessageBoxUserTest : public MessageBoxTest {
protected:
    // The base class installs a script, which would answer the boxes itself, so it is removed
    // again before the user is declared present.
    void SetUp() override {
        MessageBoxTest::SetUp();
        script.reset();
        plat::testing::setUserPresent(true);
    }
    void TearDown() override {
        plat::testing::setUserPresent(false);
        MessageBoxTest::TearDown();
    }
    // `act` runs as soon as the box waits for the user.
    static void whenOpen(std::function<void(QMessageBox&)> act) {
        // messageBox does not return until the box is closed, so `act` has to be scheduled
        // beforehand. The zero timer fires once an event loop runs, which is the box's own. `act`
        // is copied into the lambda because this function has returned by then.
        QTimer::singleShot(0, [act] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) {
                ADD_FAILURE() << "no message box waits";
                return;
            }
            act(*box);
        });
    }
    static void press(QWidget& widget, int key) {
        // sendEvent delivers to the object it is given, so the key goes to the widget with the
        // focus, where a real key would arrive, or to the box itself if none has it.
        QWidget* target = widget.focusWidget() ? widget.focusWidget() : &widget;
        QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(target, &down);
        QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier);
        QApplication::sendEvent(target, &up);
    }
};

TEST_F(MessageBoxUserTest, KeysAnswerAsTheBoxAllows) {
    struct Case {
        const char* name;
        MessageBoxButtons buttons;
        int key;
        int expected;
    };
    const Case cases[] = {
        {"escape in an OK box", MessageBoxButtons::ok, Qt::Key_Escape, plat::answer::ok},
        {"escape with Cancel", MessageBoxButtons::yesNoCancel, Qt::Key_Escape, plat::answer::cancel},
        {"enter presses the first button", MessageBoxButtons::yesNo, Qt::Key_Return, plat::answer::yes},
        {"escape in a Yes/No box answers No", MessageBoxButtons::yesNo, Qt::Key_Escape, plat::answer::no},
    };
    for (const Case& c : cases) {
        // Adds the name of the case to failures inside the loop, which would otherwise all point
        // to the same lines.
        SCOPED_TRACE(c.name);
        bool stillOpen = false;
        whenOpen([&](QMessageBox& box) {
            press(box, c.key);
            // The key was delivered synchronously, so the box's state can be read at once.
            stillOpen = box.isVisible();
            // A box the key left open is closed here by hand, with No where there is such a button
            // and else with the first one. Otherwise messageBox would never return and the test
            // would hang.
            if (stillOpen && box.button(QMessageBox::No)) box.button(QMessageBox::No)->click();
            if (stillOpen && !box.button(QMessageBox::No)) box.buttons().front()->click();
        });
        const int answer = plat::messageBox(owner, "Keep?", "Sonavel 1.01", c.buttons);
        if (c.expected) {
            EXPECT_EQ(answer, c.expected);
            EXPECT_FALSE(stillOpen);
        } else {
            EXPECT_TRUE(stillOpen);
            EXPECT_EQ(answer, plat::answer::no);
        }
    }
}

TEST_F(MessageBoxUserTest, TheBoxShowsTextCaptionButtonsAndIcon) {
    struct Case {
        MessageBoxButtons buttons;
        MessageBoxIcon icon;
        QMessageBox::StandardButtons shown;
        QMessageBox::Icon shownIcon;
    };
    const Case cases[] = {
        {MessageBoxButtons::ok, MessageBoxIcon::stop, QMessageBox::Ok, QMessageBox::Critical},
        {MessageBoxButtons::yesNo, MessageBoxIcon::none, QMessageBox::Yes | QMessageBox::No, QMessageBox::NoIcon},
        {MessageBoxButtons::yesNoCancel, MessageBoxIcon::question,
         QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
         QMessageBox::Question},
        {MessageBoxButtons::ok, MessageBoxIcon::information, QMessageBox::Ok, QMessageBox::Information},
    };
    for (const Case& c : cases) {
        whenOpen([&](QMessageBox& box) {
            // The percent sign and the ampersand must come through as they were passed, neither
            // taken as a format nor doubled.
            EXPECT_EQ(box.text(), QStringLiteral("Error 12 (line 3, isamv3): 50% & more"));
            EXPECT_EQ(box.windowTitle(), QStringLiteral("Error!"));
            // Compares the complete set of buttons, so an extra one fails as much as a missing
            // one.
            EXPECT_EQ(box.standardButtons(), c.shown);
            EXPECT_EQ(box.icon(), c.shownIcon);
            // Any button will do to end the box, as this test does not look at the answer.
            box.buttons().front()->click();
        });
        plat::messageBox(owner, "Error 12 (line 3, isamv3): 50% & more", "Error!", c.buttons, c.icon);
    }
}

TEST_F(MessageBoxUserTest, TicksArriveInTheNestedLoop) {
    plat::VirtualClock clock;
    plat::setCurrentClock(&clock);
    ASSERT_TRUE(plat::setTimer(owner, 1, 1000));
    int ticksWhileOpen = 0;
    whenOpen([&](QMessageBox& box) {
        plat::testing::advanceTime(3000);
        // Copied while the box is still open, so that ticks arriving after it closes can't hide a
        // nested loop that delivered none. Advancing by 3000 with a period of 1000 gives 3;
        // tickShowsBox is false here, so the timer keeps running.
        ticksWhileOpen = ticks;
        box.button(QMessageBox::Yes)->click();
    });
    EXPECT_EQ(plat::messageBox(owner, "OK to overwrite: 'A : B'", "Import catalog", MessageBoxButtons::yesNoCancel),
              plat::answer::yes);
    EXPECT_EQ(ticksWhileOpen, 3);
}

}  // namespace
