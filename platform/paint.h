// Painting. Each top-level window keeps a backing image of its client area, which
// its widget shows; device contexts draw into it. What is drawn outside a Paint
// message therefore stays until it is drawn over.
//
// Drawing objects (pens, brushes, fonts, bitmaps) are handles; stock objects are
// never deleted. A device context has one selected pen, brush, font and bitmap (a
// memory context draws into its bitmap), a text colour, a background colour and a
// current position. Coordinates are pixels.
#pragma once

#include <cstdint>
#include <string>

#include "platform/types.h"

namespace plat {

enum class Stock : std::uint8_t { whiteBrush, lightGrayBrush, grayBrush, darkGrayBrush, blackBrush, nullBrush, whitePen, blackPen, nullPen, systemFont };
// lightGrayBrush is rgb(192, 192, 192), grayBrush rgb(128, 128, 128), darkGrayBrush rgb(64, 64, 64).
Handle stockObject(Stock object);

enum class PenStyle : std::uint8_t { solid, dash, dot, none };
PenHandle createPen(PenStyle style, std::int32_t width, Color color);
BrushHandle createSolidBrush(Color color);
// The nearest font the machine has: `face` (without regard to case; "MS Sans Serif"
// and other missing faces fall back to a sans-serif face), `height` in pixels (> 0:
// the line height at most that; < 0: the character height; 0: a default), `weight`
// 0 (normal) or 100 … 900 (700 bold).
FontHandle createFont(std::int32_t height, std::int32_t weight, const std::string& face);
// Deletes a pen, brush, font or bitmap; stock objects and unknown handles return false.
// An object selected into a context stays usable until it is deselected.
bool deleteObject(Handle object);

// Colours of drawing objects (tests, and the dialogs' colouring).
bool brushColor(BrushHandle brush, Color* color);  // false for no brush and the null brush

// Device contexts.
struct PaintInfo {
    DcHandle dc = 0;
    Rect paint;         // the area to paint, in client coordinates
    bool erase = false;  // the background was to be erased and was not
};
// Begins painting the window's invalid area (drawing is clipped to it); the
// background is erased first when asked (EraseBackground to the procedure). endPaint
// validates the area and shows what was drawn.
DcHandle beginPaint(WindowHandle window, PaintInfo* info);
bool endPaint(WindowHandle window, const PaintInfo* info);
// A context for drawing on the window's client area at any time; give it back with
// releaseDc(), which shows what was drawn.
DcHandle getDc(WindowHandle window);
bool releaseDc(WindowHandle window, DcHandle dc);
// A memory context compatible with `dc` (0: the screen) holding a 1 × 1 bitmap until
// one is selected; delete it with deleteDc().
DcHandle createCompatibleDc(DcHandle dc);
bool deleteDc(DcHandle dc);
// Selects a pen, brush, font or bitmap (memory contexts only); returns the object it
// replaces, or 0 on failure.
Handle selectObject(DcHandle dc, Handle object);

// Coordinates are pixels in every context: the one mapping mode. A memory context
// therefore always maps as its target does.
enum class MapMode : std::uint8_t { pixels };
MapMode mapMode(DcHandle dc);
bool setMapMode(DcHandle dc, MapMode mode);  // false for no context
Point deviceToLogical(DcHandle dc, Point device);

// Colours; each returns the previous one.
Color setTextColor(DcHandle dc, Color color);
Color setBkColor(DcHandle dc, Color color);
Color textColor(DcHandle dc);
Color bkColor(DcHandle dc);
// Whether the colour was set on this context since it was obtained.
bool textColorSet(DcHandle dc);
bool bkColorSet(DcHandle dc);

// Lines with the selected pen; lineTo draws up to, not including, the end point.
Point moveTo(DcHandle dc, std::int32_t x, std::int32_t y);  // returns the previous position
bool lineTo(DcHandle dc, std::int32_t x, std::int32_t y);
// Fills with a brush (right and bottom excluded).
bool fillRect(DcHandle dc, const Rect& rect, BrushHandle brush);
// Text at (x, y) (its top left) in the text colour, on the background colour.
bool textOut(DcHandle dc, std::int32_t x, std::int32_t y, const std::string& text);
// The pixel width of `text` in the selected font.
std::int32_t textWidth(DcHandle dc, const std::string& text);

// Bitmaps. Copies width × height pixels from (sx, sy) of `src` to (x, y) of `dst`.
bool bitBlt(DcHandle dst, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height, DcHandle src,
            std::int32_t sx, std::int32_t sy);
// Copies the whole bitmap at its own size to (x, y) through a memory context.
bool drawBitmap(DcHandle dc, BitmapHandle bitmap, std::int32_t x, std::int32_t y);
struct Size {
    std::int32_t width = 0;
    std::int32_t height = 0;
};
Size bitmapSize(BitmapHandle bitmap);  // 0 × 0 for no bitmap
BitmapHandle createBitmap(std::int32_t width, std::int32_t height);  // white

// Invalid areas. `rect` null: the whole client area. With `erase` the background is
// erased when the area is painted. A window with an invalid area gets Paint from the
// loop once the queue is empty, or at once from updateWindow().
bool invalidateRect(WindowHandle window, const Rect* rect, bool erase);
bool validateRect(WindowHandle window, const Rect* rect);

}  // namespace plat
