// The test script: answers must fit the modal that opens; what does not fit, and
// what is never used, fails the test.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/dialog.h"
#include "platform/filedialog.h"
#include "platform/msgbox.h"
#include "platform/testing.h"
#include "platform/testscript.h"

namespace {

using plat::testing::ModalKind;
using plat::testing::Script;

// Ends the dialog on the first Command with the control's id as result, so a press of button 1
// makes dialogBox return 1. That tells a dialog ended by its answer from one the script gave up
// on, which returns -1.
plat::LResult endOnCommand(plat::WindowHandle dialog, std::uint32_t message, plat::WParam wParam, plat::LParam) {
    if (message == plat::msg::Command) plat::endDialog(dialog, plat::lowWord(wParam));
    return 0;
}
// Leaves the dialog open whatever it is sent, so only the script's answer, or the script giving
// up, can end it.
plat::LResult neverEnds(plat::WindowHandle, std::uint32_t, plat::WParam, plat::LParam) { return 0; }

class ScriptTest : public ::testing::Test {
protected:
    // Templates are cleared after the reset, so a test finds just OPTIONS and ABOUTBOX. Both have
    // the same layout with one control, button 1.
    void SetUp() override {
        plat::testing::resetPlatform();
        plat::clearDialogTemplates();
        plat::DialogTemplate t;
        t.caption = "Options";
        t.cx = 100, t.cy = 50;
        t.controls = {{plat::ControlKind::defaultPushButton, 1, "OK", 10, 30, 30, 14, plat::ctlStyle::tabStop}};
        plat::registerDialogTemplate("OPTIONS", t);
        plat::registerDialogTemplate("ABOUTBOX", t);
    }
    void TearDown() override { plat::testing::resetPlatform(); }

    // Runs `body` under a fresh script and returns the failures it reported.
    template <class Body>
    std::vector<std::string> failuresOf(Body body) {
        // Declared outside the inner block because the callback holds a reference to it and may
        // still add to it while the script is being destroyed.
        std::vector<std::string> failures;
        {
            // The script must be gone before the failures are returned: an answer that was never
            // used can only be known as such when the script ends.
            Script script;
            script.onFailure([&](const std::string& m) { failures.push_back(m); });
            body(script);
        }
        return failures;
    }
};

TEST_F(ScriptTest, AnswersThatDoNotFitTheModalFail) {
    struct Case {
        const char* name;
        void (*body)(Script&);
        const char* mentioned;  // in the one failure
    };
    // Each body checks what the modal returned; the loop below checks the one failure the script
    // reported for it.
    const Case cases[] = {
        {"dialog with no answer",
         [](Script&) { EXPECT_EQ(plat::dialogBox(0, "OPTIONS", 0, neverEnds), -1); }, "no answer queued"},
        {"dialog answered for another name",
         [](Script& s) {
             // The answer does not fit OPTIONS, which fails, but it stays queued. Opening ABOUTBOX
             // then uses it up; otherwise the script would end with a second failure for an unused
             // answer.
             s.answerDialog("ABOUTBOX", [](plat::testing::DialogDriver& d) { d.press(1); });
             EXPECT_EQ(plat::dialogBox(0, "OPTIONS", 0, neverEnds), -1);
             EXPECT_EQ(plat::dialogBox(0, "ABOUTBOX", 0, endOnCommand), 1);  // uses the answer
         },
         "ABOUTBOX"},
        {"dialog still open after its answer",
         [](Script& s) {
             // This answer runs but does nothing. As no other answer is queued for the open
             // dialog, the script gives up and dialogBox returns -1.
             s.answerDialog("OPTIONS", [](plat::testing::DialogDriver&) {});
             EXPECT_EQ(plat::dialogBox(0, "OPTIONS", 0, neverEnds), -1);
         },
         "still open"},
        {"message box where a file dialog was expected",
         [](Script& s) {
             // The message box does not take the queued cancel and returns ok. The file dialog
             // opened afterwards uses the cancel up, so the mismatch stays the only failure.
             s.cancelFileDialog();
             EXPECT_EQ(plat::messageBox(0, "Not enough memory!", "Error!"), plat::answer::ok);
             char file[100] = "";
             plat::FileDialogRequest r;
             r.file = file;
             r.fileSize = sizeof file;
             EXPECT_FALSE(plat::getOpenFileName(r));
         },
         "message box"},
        {"an answer never used", [](Script& s) { s.answerMessageBox(plat::answer::yes); }, "never used"},
        {"a control the dialog lacks",
         [](Script& s) {
             // The press of the missing control is reported without stopping the driver: press(1)
             // still follows and ends the dialog with 1.
             s.answerDialog("OPTIONS", [](plat::testing::DialogDriver& d) {
                 d.press(99);
                 d.press(1);
             });
             EXPECT_EQ(plat::dialogBox(0, "OPTIONS", 0, endOnCommand), 1);
         },
         "no control 99"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::string> failures = failuresOf(c.body);
        // This has to be an ASSERT because the next line reads failures[0]. The conditional keeps
        // back() from being called on an empty list.
        ASSERT_EQ(failures.size(), 1u) << (failures.empty() ? "" : failures.back());
        EXPECT_NE(failures[0].find(c.mentioned), std::string::npos) << failures[0];
    }
}

// The first answer leaves the dialog open, so the same dialog takes the second, which ends it with
// 3. It counts as one modal shown, not two. Opening it as "options" also shows that names match
// whatever their case.
TEST_F(ScriptTest, AStillOpenDialogTakesTheNextAnswerForIt) {
    const auto failures = failuresOf([](Script& s) {
        s.answerDialog("OPTIONS", [](plat::testing::DialogDriver&) {});
        s.answerDialog("OPTIONS", [](plat::testing::DialogDriver& d) { plat::endDialog(d.dialog(), 3); });
        EXPECT_EQ(plat::dialogBox(0, "options", 0, neverEnds), 3);
        ASSERT_EQ(s.shown().size(), 1u);
        EXPECT_EQ(s.shownOf(ModalKind::dialog).size(), 1u);
    });
    // The message is only evaluated when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(failures.empty()) << failures.front();
}

}  // namespace

namespace {

// In the threadsafe style the child process runs this test again from its start, so the abort is
// switched on there too before the message box opens.
TEST(ScriptDeathTest, WithoutAScriptAModalOnNoScreenAbortsInsteadOfWaiting) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    plat::testing::setAbortWhenNobodyAnswers(true);
    EXPECT_DEATH(plat::messageBox(0, "Not enough memory!", "Error!"), "no user can answer the message box 'Error!'");
}

// Outside the tests nobody switches the abort on: on a platform with no screen a modal
// is printed on stderr and takes its default answer, and the program goes on.
TEST_F(ScriptTest, WithoutTheTestsAbortAModalOnNoScreenIsPrintedAndTakesItsDefault) {
    // Switched back on in the last line, for the tests that follow. The checks in between are
    // EXPECTs, which do not leave the test, so that line is reached even when one of them fails.
    plat::testing::setAbortWhenNobodyAnswers(false);
    struct Case {
        plat::MessageBoxButtons buttons;
        int answer;
        const char* printed;
    };
    for (const Case& c : {Case{plat::MessageBoxButtons::ok, plat::answer::ok, "answered OK"},
                          Case{plat::MessageBoxButtons::yesNo, plat::answer::yes, "answered Yes"},
                          Case{plat::MessageBoxButtons::yesNoCancel, plat::answer::yes, "answered Yes"}}) {
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(plat::messageBox(0, "Would you like to save the changes made in 'cddat'?", "Sonavel", c.buttons),
                  c.answer);
        const std::string printed = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(printed.find("'Sonavel' with text 'Would you like to save the changes made in 'cddat'?'"),
                  std::string::npos) << printed;
        EXPECT_NE(printed.find(c.printed), std::string::npos) << printed;
    }
    ::testing::internal::CaptureStderr();
    // Unlike a message box, a dialog has no default button result to fall back on: it returns -1,
    // and is printed under the name the caller gave, not the registered "OPTIONS".
    EXPECT_EQ(plat::dialogBox(0, "options", 0, neverEnds), -1);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("dialog 'options'"), std::string::npos);
    plat::testing::setAbortWhenNobodyAnswers(true);
}

}  // namespace
