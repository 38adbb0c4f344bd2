/*
 * Draws through device contexts and reads single pixels back from the window's backing image,
 * which holds the picture whether or not the window is shown. Drawing happens either inside a
 * Paint handler, between beginPaint and endPaint, or directly between getDc and releaseDc.
 * Expected pixels sit on and just beyond the edges of what was drawn, so an error of one pixel
 * shows. The tests also cover who owns pens, brushes and bitmaps, and when deleting one takes
 * effect.
 */
#include <QImage>
#include <QWidget>

#include "platform/paint.h"
#include "platform/resource.h"
#include "platform/testing_qt.h"
#include "platform/window_internal.h"
#include "tests/platform/window_fixture.h"

namespace plat::test {
namespace {

using PaintTest = PlatformTest;

// Makes a red bitmap with a single black pixel at its top left, which shows up a copy that is
// shifted or flipped. The caller owns the result. The context is deleted before the return, so the
// bitmap is no longer selected anywhere.
BitmapHandle checkerBitmap(int width, int height) {
    const BitmapHandle bitmap = createBitmap(width, height);
    const DcHandle dc = createCompatibleDc(0);
    selectObject(dc, bitmap);
    const BrushHandle red = createSolidBrush(rgb(255, 0, 0));
    fillRect(dc, Rect{0, 0, width, height}, red);
    fillRect(dc, Rect{0, 0, 1, 1}, stockObject(Stock::blackBrush));
    deleteDc(dc);
    deleteObject(red);
    return bitmap;
}

TEST_F(PaintTest, BitmapCopiesAndLinesLandInTheBackingImage) {
    const WindowHandle w = makeWindow();
    const BitmapHandle bitmap = checkerBitmap(15, 24);
    EXPECT_EQ(bitmapSize(bitmap).width, 15);
    EXPECT_EQ(bitmapSize(bitmap).height, 24);
    handler() = [&](WindowHandle h, std::uint32_t m, WParam wp, LParam lp) -> LResult {
        if (m != msg::Paint) return defWindowProc(h, m, wp, lp);
        PaintInfo info;
        const DcHandle dc = beginPaint(h, &info);
        // Covers x from 130 to 130 + 15 - 1 = 144 and y from 20 to 20 + 24 - 1 = 43. The pixels
        // checked at 145 and 44 are the first ones outside.
        drawBitmap(dc, bitmap, 130, 20);
        selectObject(dc, stockObject(Stock::blackPen));
        moveTo(dc, 0, 199);
        // A line leaves out its end point, so one to x = 600 fills columns 0 to 599, the full
        // width of the window.
        lineTo(dc, 600, 199);
        selectObject(dc, stockObject(Stock::whitePen));
        moveTo(dc, 0, 200);
        lineTo(dc, 600, 200);
        endPaint(h, &info);
        return 0;
    };
    // Paints at once without running the loop, and before the window is shown.
    updateWindow(w);
    struct Pixel {
        int x, y;
        Color color;
    };
    const Color grey = rgb(192, 192, 192);
    for (const Pixel& p : {Pixel{130, 20, 0}, Pixel{131, 20, rgb(255, 0, 0)}, Pixel{144, 43, rgb(255, 0, 0)},
                           Pixel{145, 20, grey}, Pixel{130, 44, grey}, Pixel{0, 199, 0}, Pixel{599, 199, 0},
                           Pixel{0, 200, rgb(255, 255, 255)}, Pixel{300, 201, grey}}) {
        EXPECT_EQ(testing::backingPixel(w, p.x, p.y), p.color) << p.x << "," << p.y;
    }
    EXPECT_EQ(testing::backingImage(w).size(), QSize(600, 378));
    showWindow(w, Show::normal);
    const QImage shown = internal::clientWidgetOf(w)->grab().toImage();
    // The mask drops the alpha byte, which QImage::pixel puts above red, green and blue.
    EXPECT_EQ(shown.pixel(131, 20) & 0xFFFFFF, 0xFF0000u) << "the widget shows the backing image";
    EXPECT_EQ(shown.pixel(5, 199) & 0xFFFFFF, 0u);
}

TEST_F(PaintTest, DrawingOutsidePaintStaysAndLinesStopBeforeTheirEnd) {
    const WindowHandle w = makeWindow();
    testing::pumpMessages();
    // A context taken outside Paint draws straight into the backing image, and the result must
    // remain after it is released.
    const DcHandle dc = getDc(w);
    const PenHandle dark = createPen(PenStyle::solid, 1, rgb(128, 128, 128));
    selectObject(dc, dark);
    // The sunken frame of an edit field at (50, 207)-(290, 231).
    moveTo(dc, 49, 231);
    lineTo(dc, 49, 206);
    lineTo(dc, 290, 206);
    selectObject(dc, stockObject(Stock::whitePen));
    moveTo(dc, 50, 231);
    lineTo(dc, 290, 231);
    lineTo(dc, 290, 206);
    ASSERT_TRUE(releaseDc(w, dc));
    struct Pixel {
        int x, y;
        Color color;
    };
    const Color grey = rgb(128, 128, 128), white = rgb(255, 255, 255), back = rgb(192, 192, 192);
    // The first line stops at (49, 207), and the corner (49, 206) is set as the start of the
    // second. At (290, 206) both the dark and the white line end, so neither draws it and the
    // background stays.
    for (const Pixel& p : {Pixel{49, 231, grey}, Pixel{49, 207, grey}, Pixel{49, 206, grey}, Pixel{289, 206, grey},
                           Pixel{290, 206, back}, Pixel{50, 231, white}, Pixel{290, 231, white}, Pixel{290, 207, white},
                           Pixel{100, 220, back}}) {
        EXPECT_EQ(testing::backingPixel(w, p.x, p.y), p.color) << p.x << "," << p.y;
    }
    // The pen can go because the white one took its place in the context. Stock objects belong to
    // the platform, and deleting one fails.
    EXPECT_TRUE(deleteObject(dark));
    EXPECT_FALSE(deleteObject(stockObject(Stock::blackPen)));
}

TEST_F(PaintTest, InvalidAreasArePaintedOnceWithOrWithoutErasing) {
    const WindowHandle w = makeWindow();
    testing::pumpMessages();
    const DcHandle dc = getDc(w);
    // Black differs from the class brush, and the Paint handler below draws nothing, so any grey
    // found later comes from erasing.
    fillRect(dc, Rect{0, 0, 600, 378}, stockObject(Stock::blackBrush));
    releaseDc(w, dc);
    std::vector<PaintInfo> paints;
    handler() = [&](WindowHandle h, std::uint32_t m, WParam wp, LParam lp) -> LResult {
        if (m != msg::Paint) return defWindowProc(h, m, wp, lp);
        PaintInfo info;
        // beginPaint erases if that was asked for and reports the area. Together with endPaint it
        // marks the area as painted; otherwise Paint would keep coming.
        beginPaint(h, &info);
        paints.push_back(info);
        endPaint(h, &info);
        return 0;
    };
    const Rect titles{0, 210, 600, 378};
    invalidateRect(w, &titles, false);
    testing::pumpMessages();
    ASSERT_EQ(paints.size(), 1u);
    EXPECT_EQ(paints[0].paint.top, 210);
    EXPECT_EQ(testing::backingPixel(w, 5, 300), 0u) << "not erased";
    const Rect part{0, 207, 600, 378};
    invalidateRect(w, &part, true);
    // The two requests join into one paint, and the later false does not cancel the erasing asked
    // for by the first.
    invalidateRect(w, &part, false);
    testing::pumpMessages();
    ASSERT_EQ(paints.size(), 2u);
    EXPECT_EQ(testing::backingPixel(w, 5, 300), rgb(192, 192, 192)) << "erased with the class brush";
    EXPECT_EQ(testing::backingPixel(w, 5, 100), 0u) << "outside the invalid area";
}

TEST_F(PaintTest, MemoryContextGivesBackWhatItHeldAndKeepsADeletedBitmapUntilDeselected) {
    const WindowHandle w = makeWindow();
    testing::pumpMessages();
    const BitmapHandle bitmap = checkerBitmap(4, 4);
    const DcHandle memory = createCompatibleDc(0);
    // selectObject returns what the context held before. The value is kept so that the bitmap can
    // be deselected later by putting the initial one back.
    const Handle initial = selectObject(memory, bitmap);
    ASSERT_NE(initial, 0u);
    EXPECT_TRUE(deleteObject(bitmap));
    EXPECT_EQ(bitmapSize(bitmap).width, 0) << "the handle is gone";
    const DcHandle dc = getDc(w);
    ASSERT_TRUE(bitBlt(dc, 10, 10, 4, 4, memory, 0, 0));
    releaseDc(w, dc);
    // Target (11, 11) comes from source pixel (1, 1), which is red; (10, 10) would be the black
    // mark.
    EXPECT_EQ(testing::backingPixel(w, 11, 11), rgb(255, 0, 0)) << "still drawn from while selected";
    // Still returns the old handle value, although that handle was deleted while selected.
    EXPECT_EQ(selectObject(memory, initial), bitmap);
    EXPECT_FALSE(deleteObject(initial)) << "the initial bitmap is the layer's";
    EXPECT_TRUE(deleteDc(memory));
    EXPECT_FALSE(deleteDc(memory));
}

TEST_F(PaintTest, FontsTextWidthAndColours) {
    const FontHandle normal = createFont(18, 0, "ms sans serif");
    const FontHandle bold = createFont(18, 700, "MS Sans Serif");
    const DcHandle dc = createCompatibleDc(0);
    selectObject(dc, normal);
    const std::int32_t normalWidth = textWidth(dc, "Artist:");
    // The limits are wide because the exact width depends on the fonts installed.
    EXPECT_GT(normalWidth, 10);
    EXPECT_LT(normalWidth, 100);
    EXPECT_LT(textWidth(dc, "i"), textWidth(dc, "iii"));
    selectObject(dc, bold);
    // Equality is allowed, since a bold face need not be wider.
    EXPECT_GE(textWidth(dc, "Artist:"), normalWidth);
    // The setters return the previous colour, which shows a new context's defaults: black text on
    // white.
    EXPECT_EQ(setTextColor(dc, rgb(255, 255, 255)), rgb(0, 0, 0));
    EXPECT_EQ(setBkColor(dc, rgb(255, 0, 0)), rgb(255, 255, 255));
    EXPECT_EQ(textColor(dc), rgb(255, 255, 255));
    EXPECT_EQ(bkColor(dc), rgb(255, 0, 0));
    EXPECT_TRUE(textColorSet(dc));
    deleteDc(dc);
    Color color = 0;
    EXPECT_TRUE(brushColor(stockObject(Stock::lightGrayBrush), &color));
    EXPECT_EQ(color, rgb(192, 192, 192));
    EXPECT_TRUE(brushColor(stockObject(Stock::grayBrush), &color));
    EXPECT_EQ(color, rgb(128, 128, 128));
}

}  // namespace
}  // namespace plat::test
