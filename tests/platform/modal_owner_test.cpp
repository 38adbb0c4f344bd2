// Every dialog and message box is a transient window of its owner's window, which the
// desktop keeps it over: also a box a window shows while it is being made, before it
// was ever on the screen (the owner is then shown first), and a box over a dialog.
#include <gtest/gtest.h>

#include <QWidget>
#include <QWindow>

#include "platform/dialog.h"
#include "platform/msgbox.h"
#include "platform/testscript.h"
#include "platform/window_internal.h"
#include "tests/platform/window_fixture.h"

namespace plat::test {
namespace {

QWindow* qtWindowOf(WindowHandle window) {
    QWidget* widget = internal::widgetOf(window);
    return widget ? widget->window()->windowHandle() : nullptr;
}

// The transient parent of the modal `modal` is the window of `owner`.
void expectTransientOf(WindowHandle modal, WindowHandle owner) {
    QWindow* shown = qtWindowOf(modal);
    ASSERT_NE(shown, nullptr);
    ASSERT_NE(qtWindowOf(owner), nullptr) << "the owner has no window on the screen";
    EXPECT_EQ(shown->transientParent(), qtWindowOf(owner));
}

LResult endOnCommand(WindowHandle dialog, std::uint32_t message, WParam wParam, LParam) {
    if (message == msg::Command) endDialog(dialog, lowWord(wParam));
    return message == msg::InitDialog ? 1 : 0;
}

class ModalOwner : public PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        DialogTemplate t;
        t.caption = "Options";
        t.cx = 100, t.cy = 50;
        t.style = dlgStyle::caption | dlgStyle::systemMenu;
        t.controls = {{ControlKind::defaultPushButton, 1, "OK", 10, 30, 30, 14, ctlStyle::tabStop}};
        registerDialogTemplate("OPTIONS", t);
        script.onFailure([](const std::string& m) { ADD_FAILURE() << m; });
    }
    testing::Script script;
};

TEST_F(ModalOwner, BoxesAndDialogsAreTransientsOfTheirOwners) {
    const WindowHandle window = makeWindow();
    showWindow(window, Show::normal);
    script.answerMessageBox([&](const testing::ModalRecord& box) {
        expectTransientOf(box.window, window);
        return answer::ok;
    });
    messageBox(window, "No sound: cannot open sound device default.", "Warning!");
    script.answerDialog("OPTIONS", [&](testing::DialogDriver& d) {
        expectTransientOf(d.dialog(), window);
        const WindowHandle dialog = d.dialog();
        script.answerMessageBox([dialog](const testing::ModalRecord& box) {
            expectTransientOf(box.window, dialog);
            return answer::no;
        });
        messageBox(dialog, "OK to delete: 'A : B'?", "Sonavel", MessageBoxButtons::yesNo);
        d.press(dialogId::ok);
    });
    dialogBox(0, "OPTIONS", window, endOnCommand);
    EXPECT_EQ(script.shown().size(), 3u);
}

TEST_F(ModalOwner, ABoxOfAWindowNotYetShownShowsTheWindowFirst) {
    const WindowHandle window = makeWindow();  // made, never shown
    ASSERT_FALSE(isVisible(window));
    script.answerMessageBox([&](const testing::ModalRecord& box) {
        EXPECT_TRUE(isVisible(window));
        expectTransientOf(box.window, window);
        return answer::no;
    });
    messageBox(window, "The catalog 'cddat' is damaged. Repair it now?", "Sonavel", MessageBoxButtons::yesNo);
    EXPECT_EQ(script.shown().size(), 1u);
}

}  // namespace
}  // namespace plat::test
