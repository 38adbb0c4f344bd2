// The player on an X server (Xvfb) at 1, 1.5 and 2 device pixels per pixel: a click
// made through the X server at a button's place on the screen does what that button
// does at every scale, and at 2 the panel is the one drawn at twice the size, pixel for
// pixel. Each scale runs in a process of its own, started with QT_SCALE_FACTOR.
#include <gtest/gtest.h>

#include <QImage>
#include <QScreen>
#include <QThread>
#include <QWidget>
#include <QWindow>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>

#include "panel/display.h"
#include "panel/main_window.h"
#include "panel/resources/embedded.h"
#include "platform/testing.h"
#include "platform/window_internal.h"
#include "player/mci_channel.h"
#include "player/transport.h"
#include "tests/support/child_run.h"
#include "tests/support/program/program_fixture.h"

using namespace sonavel_test;

namespace {

// Lets Qt and the program's loop run a little (bounded; no timing is asserted).
void settle(int rounds = 20) {
    // Each round drains Qt's queue, then the program's own, then sleeps 5 ms, so the default 20
    // rounds leave the X server at least 100 ms to deliver what it has.
    for (int round = 0; round < rounds; ++round) {
        plat::testing::processQtEvents();
        plat::testing::pumpMessages();
        QThread::msleep(5);
    }
}

// One row of the click table: a place in unscaled panel pixels and a check for the effect. The
// check is polled, so it must not change anything; it reads either the commands sent since the
// click or the program's own state.
struct PanelClick {
    const char* what;
    int x, y;  // panel pixels
    std::function<bool(const std::vector<std::string>& sent)> happened;
};

// Compares whole strings, so "play cdrom from 122000" does not count as "play cdrom".
bool sentOne(const std::vector<std::string>& sent, const std::string& command) {
    return std::find(sent.begin(), sent.end(), command) != sent.end();
}

}  // namespace

class HiDpi : public ProgramFixture {};

// Run only by ClicksLandOnTheSameRegionsAtEveryScale, on an X server of its own.
TEST_F(HiDpi, DISABLED_OnAnXServer) {
    // Tracks of 60 s put the start of track 3 at 2000 + 2 * 60000 = 122000 ms, the position its
    // cell must send below.
    startProgram(discOfTracks(12, 60));
    QWidget* frame = plat::internal::widgetOf(mainWindow());
    QWidget* client = plat::internal::clientWidgetOf(mainWindow());
    ASSERT_TRUE(frame && client);
    // The X server maps the window in its own time, and the native handle may be null until then.
    // Both the screenshot and the clicks need an exposed window.
    for (int round = 0; round < 200 && !(frame->windowHandle() && frame->windowHandle()->isExposed()); ++round) settle(1);
    ASSERT_TRUE(frame->windowHandle()->isExposed());
    tick(2);
    settle();
    const qreal scale = frame->devicePixelRatioF();
    // Exact comparison works because 1, 1.5 and 2 have exact binary forms. It shows that Qt took
    // up the factor the parent process set.
    ASSERT_EQ(scale, std::atof(std::getenv("QT_SCALE_FACTOR")));

    const char* shot = std::getenv("SONAVEL_HIDPI_SHOT");
    if (scale == 2) {
        const QImage shown = frame->screen()->grabWindow(frame->winId()).toImage().convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(shown.size(), frame->size() * 2);
        if (shot) {
            EXPECT_TRUE(shown.save(QString::fromLocal8Bit(shot), "PNG"));
        }
        QImage panel;  // as the program carries it
        for (std::size_t i = 0; i < panelImagesCount; ++i)
            if (std::string(panelImages[i].name) == "CD_PLAYER@2x")
                panel.loadFromData(panelImages[i].bytes, qsizetype(panelImages[i].size));
        ASSERT_EQ(panel.size(), QSize(1200, 400));
        // The buttons' faces, where nothing changes while the player runs.
        const QPoint origin = client->mapTo(frame, QPoint(0, 0)) * 2;
        // Mismatches are counted, so a failure reports one figure out of 12 places * 16 rows * 32
        // columns = 6144 pixels.
        int wrong = 0, compared = 0;
        for (const QPoint centre : {QPoint(172, 109), QPoint(226, 109), QPoint(283, 109), QPoint(336, 109),
                                    QPoint(199, 146), QPoint(283, 146), QPoint(336, 146), QPoint(396, 146),
                                    QPoint(109, 123), QPoint(109, 142), QPoint(458, 133), QPoint(100, 180)}) {
            for (int dy = -8; dy < 8; ++dy) {
                for (int dx = -16; dx < 16; ++dx) {
                    // The centre is doubled before the offset is added, so the offsets are device
                    // pixels: (172, 109) covers x 328 to 359 and y 210 to 225. The same point is
                    // read in the screenshot after shifting by the client's place in the frame.
                    const QPoint at = centre * 2 + QPoint(dx, dy);
                    ++compared;
                    if ((shown.pixel(origin + at) & 0xFFFFFF) != (panel.pixel(at) & 0xFFFFFF)) ++wrong;
                }
            }
        }
        EXPECT_EQ(wrong, 0) << "of " << compared << " device pixels of the panel drawn at twice the size";
    }

    const std::string wid = std::to_string(frame->winId());
    // The order matters, as the clicks act on one running player: the track cell starts the play
    // that PAUSE halts and PLAY resumes, and the fold arrow comes last because it changes the
    // window.
    const PanelClick clicks[] = {
        {"LAP/REM", 109, 103, [](const auto&) { return display.lapMode == 0; }},
        {"REPEAT", 458, 133, [](const auto&) { return player.repeatOn == 1; }},
        {"track cell 3", 499, 27, [](const auto& sent) { return sentOne(sent, "play cdrom from 122000"); }},
        {"left of PLAY", 146, 146, [](const auto& sent) { return sent.empty(); }},
        {"PAUSE", 283, 146, [](const auto& sent) { return sentOne(sent, "pause cdrom"); }},
        {"PLAY", 160, 136, [](const auto& sent) { return sentOne(sent, "play cdrom"); }},
        {"STOP", 357, 158, [](const auto& sent) { return sentOne(sent, "stop cdrom"); }},
        {"the fold arrow", 579, 183, [](const auto&) { return ::mainWindow.fullSize == 0; }},
    };
    for (const PanelClick& c : clicks) {
        SCOPED_TRACE(c.what);
        tick();
        // Cleared after the tick, so that only what follows the click is judged.
        clearCommands();
        // xdotool counts device pixels from the window's corner, hence the mapping to the frame
        // and then the scaling. QPoint rounds the product: a frame x of 109 at 1.5 is 163.5 and
        // becomes 164.
        const QPoint device = client->mapTo(frame, QPoint(c.x, c.y)) * scale;
        const std::string command = "xdotool mousemove --window " + wid + " " + std::to_string(std::lround(device.x())) +
                                    " " + std::to_string(std::lround(device.y())) + " click 1";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        bool happened = false;
        for (int round = 0; round < 100 && !happened; ++round) {
            settle(1);
            // The status queries are left out, or the row that expects nothing to be sent could
            // not pass.
            std::vector<std::string> sent;
            for (const std::string& s : commands())
                if (s.rfind("status ", 0) != 0) sent.push_back(s);
            // Nothing having been sent is already true in the first round, so that row counts only
            // at round 20, which gives a stray command time to appear. The other rows end as soon
            // as their effect shows.
            happened = c.happened(sent) && (std::string(c.what) != "left of PLAY" || round == 20);
        }
        EXPECT_TRUE(happened);
    }
}

TEST(HiDpiOnXvfb, ClicksLandOnTheSameRegionsAtEveryScaleAndTwiceIsDrawnAtTwice) {
    if (!programInstalled("xvfb-run") || !programInstalled("xdotool"))
        GTEST_SKIP() << "xvfb-run and xdotool are needed";
    for (const char* scale : {"1", "1.5", "2"}) {
        SCOPED_TRACE(scale);
        const std::string shot = ::testing::TempDir() + "sonavel-hidpi-" + std::to_string(::getpid()) + ".png";
        // The child gets the screenshot's path through its environment, and xvfb-run's -a picks a
        // free display number.
        const ChildRun run = runDisabledTestInChild(
            std::string("SONAVEL_HIDPI_SHOT='") + shot + "' QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=" + scale +
                " xvfb-run -a -s '-screen 0 1600x1000x24'",
            "HiDpi.DISABLED_OnAnXServer");
        EXPECT_TRUE(run.passed) << run.output;
        if (std::string(scale) == "2") {
            // An image that cannot be loaded has width 0, so a missing screenshot fails here too.
            const QImage image(QString::fromStdString(shot));
            EXPECT_GE(image.width(), 1200) << "the screenshot at twice the size";
        }
        std::remove(shot.c_str());
    }
}
