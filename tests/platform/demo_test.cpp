// The demonstration window, driven entirely by the test script; and a screenshot of
// it as a real window on an X server (Xvfb).
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QSet>
#include <QThread>
#include <QWidget>
#include <QWindow>

#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/message.h"
#include "platform/testing.h"
#include "platform/testscript.h"
#include "platform/window.h"
#include "platform/window_internal.h"
#include "tests/platform/demo_window.h"

namespace {

using plat::testing::DialogDriver;
using plat::testing::ModalKind;
using plat::testing::Script;

// Gives each test a reset platform, a Script that answers modal windows, and a new demo window.
// Failures reported by the script become gtest failures through the callback, so an unanswered or
// unexpected window shows up in the running test.
class DemoTest : public ::testing::Test {
protected:
    void SetUp() override {
        plat::testing::resetPlatform();
        script = std::make_unique<Script>();
        script->onFailure([](const std::string& m) { ADD_FAILURE() << m; });
        window = demo::createDemoWindow();
        ASSERT_NE(window, 0u);
    }
    void TearDown() override {
        // The script goes first and the platform is reset after it, the reverse of the order in
        // SetUp.
        script.reset();
        plat::testing::resetPlatform();
    }
    // Chooses the menu item and pumps until the command has run. A command that opens a modal
    // window does not return before that window is answered, so the answer has to be registered
    // with the script before this call.
    void choose(std::uint16_t command) {
        ASSERT_TRUE(plat::testing::chooseMenuItem(window, command));
        plat::testing::pumpMessages();
    }
    std::string field() const { return plat::dialogItemText(window, demo::id::field); }

    std::unique_ptr<Script> script;
    plat::WindowHandle window = 0;
};

TEST_F(DemoTest, ScriptDrivesMenuDialogMessageBoxFileDialogAndScrollBar) {
    // mkdtemp writes the generated name over the X characters, so this has to be a writable array
    // and not a pointer to a literal.
    char dir[] = "/tmp/demo_XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string notes = std::string(dir) + "/my notes.txt";
    // The temporary stream is closed at the end of the statement, so the file exists by the time
    // it is chosen; the demo asks for existing files only. The space in its name checks that the
    // path arrives whole.
    std::ofstream(notes) << "x";

    script->answerDialog("DEMO_OPTIONS", [](DialogDriver& d) {
        d.setText(demo::id::name, "Rock & Roll");
        d.check(demo::id::loud);
        d.check(demo::id::noisy);
        // Indexes start at 0, so {0, 2} picks the first and third lines, which the demo joins as
        // "1\tIntro,3\tCoda".
        d.selectLines(demo::id::tracks, {0, 2});
        d.press(plat::dialogId::ok);
    });
    choose(demo::cmd::options);
    EXPECT_EQ(field(), "Rock & Roll");
    EXPECT_TRUE(demo::state().loud);
    EXPECT_TRUE(demo::state().noisy);
    EXPECT_EQ(demo::state().pickedLines, "1\tIntro,3\tCoda");

    script->answerDialog("DEMO_OPTIONS", [](DialogDriver& d) {
        EXPECT_EQ(d.text(demo::id::name), "Rock & Roll") << "the dialog starts from the window's field";
        d.setText(demo::id::name, "discarded");
        // Escape takes the cancel path, so the text typed just before must not reach the window's
        // field.
        d.pressEscape();
    });
    choose(demo::cmd::options);
    EXPECT_EQ(field(), "Rock & Roll");

    // The second argument is the text the box is expected to show. Yes keeps the field and no,
    // below, empties it.
    script->answerMessageBox(plat::answer::yes, "Keep the text?");
    choose(demo::cmd::ask);
    EXPECT_EQ(field(), "Rock & Roll");
    script->answerMessageBox(plat::answer::no);
    choose(demo::cmd::ask);
    EXPECT_EQ(field(), "");

    script->chooseFiles(demo::kOpenTitle, {notes});
    choose(demo::cmd::open);
    EXPECT_EQ(field(), notes);

    const plat::WindowHandle bar = plat::dialogItem(window, demo::id::scrollBar);
    plat::testing::scrollAction(bar, plat::scroll::lineDown);
    plat::testing::scrollAction(bar, plat::scroll::lineDown);
    plat::testing::pumpMessages();
    // The bar starts at 0 and each lineDown makes the window move it by one.
    EXPECT_EQ(plat::dialogItemText(window, demo::id::label), "Position: 2");

    std::vector<ModalKind> kinds;
    for (const auto& r : script->shown()) kinds.push_back(r.kind);
    // Cancelled and confirmed windows are both recorded, in the order in which they were shown.
    EXPECT_EQ(kinds, (std::vector<ModalKind>{ModalKind::dialog, ModalKind::dialog, ModalKind::messageBox,
                                             ModalKind::messageBox, ModalKind::openFile}));
    for (const auto& r : script->shown()) EXPECT_EQ(r.owner, window);
    std::filesystem::remove_all(dir);
}

// Run only by RealWindowUnderXvfb, in a process of its own on the X server: shows
// the demo window, lets it paint, and saves a screenshot of it to $SONAVEL_DEMO_SHOT,
// and one of its dialog to $SONAVEL_DEMO_SHOT.dialog.png.
TEST(DemoScreenshot, DISABLED_ShowAndGrab) {
    const char* shot = std::getenv("SONAVEL_DEMO_SHOT");
    if (!shot) GTEST_SKIP() << "SONAVEL_DEMO_SHOT not set";
    const plat::WindowHandle window = demo::createDemoWindow();
    ASSERT_NE(window, 0u);
    QWidget* widget = plat::internal::widgetOf(window);
    ASSERT_NE(widget, nullptr);
    // Waits for the window to be mapped (a bounded number of rounds, no timing assertion).
    for (int round = 0; round < 200 && !(widget->windowHandle() && widget->windowHandle()->isExposed()); ++round) {
        plat::testing::processQtEvents();
        QThread::msleep(10);
    }
    // The loop above also ends after its 200 rounds, about two seconds, so the condition is tested
    // once more here.
    ASSERT_TRUE(widget->windowHandle() && widget->windowHandle()->isExposed());
    for (int round = 0; round < 20; ++round) {
        plat::testing::pumpMessages();
        plat::testing::processQtEvents();
        QThread::msleep(10);
    }
    // Grabs the pixels of the window from the screen instead of rendering the widget again, so the
    // picture shows what the X server displays.
    const QImage image = widget->screen()->grabWindow(widget->winId()).toImage();
    ASSERT_FALSE(image.isNull());
    ASSERT_TRUE(image.save(QString::fromLocal8Bit(shot), "PNG"));

    // The dialog from its template, on the X server too: grabbed while it is open.
    Script script;
    script.onFailure([](const std::string& m) { ADD_FAILURE() << m; });
    // Runs while the dialog is open, inside the menu command chosen below. It waits for the dialog
    // to be exposed, changes it, and lets it repaint before the grab.
    script.answerDialog("DEMO_OPTIONS", [&](DialogDriver& d) {
        QWidget* dialog = plat::internal::widgetOf(d.dialog());
        for (int round = 0; round < 200 && !(dialog->windowHandle() && dialog->windowHandle()->isExposed()); ++round) {
            plat::testing::processQtEvents();
            QThread::msleep(10);
        }
        d.setText(demo::id::name, "Rock & Roll");
        d.selectLines(demo::id::tracks, {1});
        for (int round = 0; round < 20; ++round) {
            plat::testing::processQtEvents();
            QThread::msleep(10);
        }
        const QImage dialogImage = dialog->screen()->grabWindow(dialog->winId()).toImage();
        // EXPECT is used so that a failed save does not leave the lambda early: the press on OK
        // must still follow, or the dialog would stay open and the command would not return.
        EXPECT_TRUE(dialogImage.save(QString::fromLocal8Bit(shot) + QStringLiteral(".dialog.png"), "PNG"));
        d.press(plat::dialogId::ok);
    });
    ASSERT_TRUE(plat::testing::chooseMenuItem(window, demo::cmd::options));
    plat::testing::pumpMessages();
    // This test has no fixture, so it resets the platform itself.
    plat::testing::resetPlatform();
}

// Starts this same test binary again under xvfb-run, limited to the screenshot test, and then
// examines the pictures it saved. A new process is needed because Qt chooses its platform plugin
// once, when the application object is created.
TEST(DemoScreenshot, RealWindowUnderXvfb) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
    char dir[] = "/tmp/demo_shot_XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string shot = std::string(dir) + "/demo.png";
    // Uses the number of this process, because /proc/self would be resolved by whichever process
    // opens the path, here one started by the shell.
    const std::string self = "/proc/" + std::to_string(getpid()) + "/exe";
    const std::string command = "SONAVEL_DEMO_SHOT='" + shot + "' QT_QPA_PLATFORM=xcb " +
                                "xvfb-run -a -s '-screen 0 800x600x24' " + self +
                                " --gtest_also_run_disabled_tests --gtest_filter=DemoScreenshot.DISABLED_ShowAndGrab" +
                                " > '" + dir + "/log.txt' 2>&1";
    const int status = std::system(command.c_str());
    std::ifstream logFile(std::string(dir) + "/log.txt");
    const std::string log((std::istreambuf_iterator<char>(logFile)), std::istreambuf_iterator<char>());
    // system() returns a wait status, so a normal exit and the exit code are checked separately.
    // The child's output is shown on failure.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << log;

    struct Shot {
        std::string file;
        int minWidth, minHeight;
    };
    for (const Shot& s : {Shot{shot, 320, 200}, Shot{shot + ".dialog.png", 100, 100}}) {
        SCOPED_TRACE(s.file);
        const QImage image(QString::fromLocal8Bit(s.file.c_str()));
        ASSERT_FALSE(image.isNull()) << log;
        EXPECT_GE(image.width(), s.minWidth);
        EXPECT_GE(image.height(), s.minHeight);
        QSet<QRgb> colours;
        // Samples every second pixel in both directions, a quarter of the picture, which is enough
        // to tell drawn content from a blank area.
        for (int y = 0; y < image.height(); y += 2)
            for (int x = 0; x < image.width(); x += 2) colours.insert(image.pixel(x, y));
        EXPECT_GE(colours.size(), 3) << "a blank screenshot";
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
