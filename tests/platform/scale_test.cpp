// Windows on screens of more than one device pixel per pixel: bitmaps drawn at twice
// the size where the resources have them, lines of whole pixels, sizes in pixels; and
// the fixed scale a program may ask for before the platform starts. Each case runs in
// a process of its own, started with the scale it needs.
#include <QBuffer>
#include <QColor>
#include <QImage>

#include <cstdlib>
#include <vector>

#include "platform/paint.h"
#include "platform/resource.h"
#include "platform/testing_qt.h"
#include "tests/platform/window_fixture.h"
#include "tests/support/child_run.h"

namespace plat::test {
namespace {

using sonavel_test::runDisabledTestInChild;

std::vector<std::uint8_t> pngOf(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

QImage filled(int width, int height, QColor color) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

using ScaleTest = PlatformTest;

TEST_F(ScaleTest, DISABLED_AtTwoDevicePixelsPerPixel) {
    // A plain bitmap, one with its drawing at twice the size (a stripe one device pixel
    // high, which no enlarged plain bitmap could give) and one whose double is of the
    // wrong size.
    QImage plain = filled(4, 2, Qt::red);
    plain.setPixel(0, 0, qRgb(0, 0, 0));
    QImage sharp2x = filled(8, 4, Qt::green);
    for (int x = 0; x < 8; ++x) sharp2x.setPixel(x, 0, qRgb(0, 0, 255));
    ASSERT_TRUE(registerBitmap("PLAIN", pngOf(plain)));
    ASSERT_TRUE(registerBitmap("SHARP", pngOf(filled(4, 2, Qt::red))));
    ASSERT_TRUE(registerBitmap("sharp@2x", pngOf(sharp2x)));
    ASSERT_TRUE(registerBitmap("ODD", pngOf(filled(4, 2, Qt::red))));
    ASSERT_TRUE(registerBitmap("ODD@2x", pngOf(filled(7, 4, Qt::green))));
    const BitmapHandle plainBitmap = loadBitmap(programInstance(), "PLAIN");
    const BitmapHandle sharpBitmap = loadBitmap(programInstance(), "SHARP");
    const BitmapHandle oddBitmap = loadBitmap(programInstance(), "ODD");
    EXPECT_EQ(bitmapSize(sharpBitmap).width, 4) << "sizes stay those of the plain drawing";

    const WindowHandle w = makeWindow();
    EXPECT_EQ(testing::backingWidth(w), 600);
    EXPECT_EQ(testing::backingHeight(w), 378);
    EXPECT_EQ(clientRect(w).width(), 600);
    handler() = [&](WindowHandle h, std::uint32_t m, WParam wp, LParam lp) -> LResult {
        if (m != msg::Paint) return defWindowProc(h, m, wp, lp);
        PaintInfo info;
        const DcHandle dc = beginPaint(h, &info);
        drawBitmap(dc, sharpBitmap, 10, 10);
        drawBitmap(dc, plainBitmap, 20, 10);
        drawBitmap(dc, oddBitmap, 30, 10);
        selectObject(dc, stockObject(Stock::blackPen));
        moveTo(dc, 0, 50);
        lineTo(dc, 10, 50);
        endPaint(h, &info);
        return 0;
    };
    updateWindow(w);
    const QImage shown = testing::backingImage(w);
    ASSERT_EQ(shown.size(), QSize(1200, 756));
    auto at = [&](int x, int y) { return QColor(shown.pixel(x, y)); };
    struct Pixel {
        int x, y;  // device pixels
        QColor color;
    };
    const QColor grey(192, 192, 192);
    const Pixel pixels[] = {
        {20, 20, Qt::blue},  {27, 20, Qt::blue},  {20, 21, Qt::green}, {27, 23, Qt::green},  // the double, as drawn
        {40, 20, Qt::black}, {41, 21, Qt::black}, {42, 20, Qt::red},   {47, 23, Qt::red},    // plain, each pixel 2 x 2
        {60, 20, Qt::red},   {67, 23, Qt::red},                                              // a wrong double: plain
        {0, 100, Qt::black}, {19, 101, Qt::black}, {20, 100, grey},    {0, 102, grey},       // a line two pixels thick
    };
    for (const Pixel& p : pixels) EXPECT_EQ(at(p.x, p.y), p.color) << p.x << "," << p.y;
    EXPECT_EQ(testing::backingPixel(w, 10, 10), rgb(0, 0, 255)) << "pixel positions, not device pixels";

    // Drawing into the bitmap leaves only its plain drawing.
    const DcHandle memory = createCompatibleDc(0);
    selectObject(memory, sharpBitmap);
    fillRect(memory, Rect{0, 0, 4, 2}, stockObject(Stock::whiteBrush));
    deleteDc(memory);
    const DcHandle dc = getDc(w);
    drawBitmap(dc, sharpBitmap, 40, 10);
    releaseDc(w, dc);
    EXPECT_EQ(testing::backingImage(w).pixel(80, 20), qRgb(255, 255, 255));
    for (BitmapHandle b : {plainBitmap, sharpBitmap, oddBitmap}) deleteObject(b);
}

TEST(Scale, BitmapsLinesAndSizesAtTwoDevicePixelsPerPixel) {
    const auto run = runDisabledTestInChild("QT_QPA_PLATFORM=offscreen QT_SCALE_FACTOR=2",
                                            "ScaleTest.DISABLED_AtTwoDevicePixelsPerPixel");
    EXPECT_TRUE(run.passed) << run.output;
}

// Run only by FixedScaleIsTheWholeScale, in a process where the platform has not started;
// SONAVEL_EXPECTED_SCALE tells the device pixel ratio the windows must then have.
TEST(FixedScale, DISABLED_BeforeThePlatformStarts) {
    const char* expected = std::getenv("SONAVEL_EXPECTED_SCALE");
    ASSERT_NE(expected, nullptr);
    ASSERT_TRUE(setFixedScale(1.5));
    WindowClass wc;
    wc.name = "ScaledWindow";
    wc.proc = defWindowProc;
    ASSERT_TRUE(registerClass(wc));
    initializePlatform();
    EXPECT_FALSE(setFixedScale(2)) << "too late once the platform runs";
    const WindowHandle w = createWindow("ScaledWindow", "", style::caption, 0, 0, 600 + systemMetric(Metric::borderWidth),
                                        378 + systemMetric(Metric::captionHeight) + systemMetric(Metric::borderHeight), 0);
    ASSERT_NE(w, 0u);
    const double scale = std::atof(expected);
    EXPECT_EQ(testing::backingImage(w).size(), QSize(int(600 * scale), int(378 * scale)));
    EXPECT_EQ(testing::backingWidth(w), 600);
    EXPECT_FALSE(setFixedScale(0.1));
}

TEST(FixedScale, IsTheWholeScaleUnlessTheEnvironmentSetsOne) {
    struct Case {
        const char* environment;
        const char* expected;
    };
    for (const Case c : {Case{"env -u QT_SCALE_FACTOR -u QT_ENABLE_HIGHDPI_SCALING", "1.5"},
                         Case{"env QT_SCALE_FACTOR=2", "2"}}) {
        const auto run = runDisabledTestInChild(std::string(c.environment) + " QT_QPA_PLATFORM=offscreen SONAVEL_EXPECTED_SCALE=" +
                                                    c.expected,
                                                "FixedScale.DISABLED_BeforeThePlatformStarts");
        EXPECT_TRUE(run.passed) << c.environment << "\n" << run.output;
    }
}

}  // namespace
}  // namespace plat::test
