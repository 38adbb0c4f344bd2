/*
 * Emulates handle-based drawing on top of QImage and QPainter. Two process-wide tables map handles
 * to drawing objects (pens, brushes, fonts, bitmaps) and to contexts, and a context shares
 * ownership of what is selected into it. Drawing calls look up the context, find its image with
 * targetOf, paint there and collect the touched area in `dirty`; nothing reaches the screen until
 * releaseDc hands that area to showBacking. Window painting is driven by regions: invalidateRect
 * adds to a window's invalid area, beginPaint clips a context to it and then empties it, and
 * endPaint releases the context. Calls on an unknown handle do nothing and return 0, false or an
 * empty value.
 */
#include "platform/paint.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <unordered_map>

#include "platform/core_state.h"
#include "platform/message.h"

namespace plat {
namespace internal {
namespace {

std::unordered_map<Handle, std::shared_ptr<GdiObject>>& gdiTable() {
    // Kept for the whole process: the exit-time shutdown still uses it.
    static auto* table = new std::unordered_map<Handle, std::shared_ptr<GdiObject>>();
    return *table;
}

// The table owns the records, so a pointer from findDc is valid only until its context is released
// or deleted.
std::unordered_map<DcHandle, std::unique_ptr<DcRecord>>& dcTable() {
    // Kept for the whole process: the exit-time shutdown still uses it.
    static auto* table = new std::unordered_map<DcHandle, std::unique_ptr<DcRecord>>();
    return *table;
}

// Colours are held as 0xRRGGBB: 0xFF8000 gives red 255, green 128, blue 0.
QColor qtColor(Color c) { return QColor(int((c >> 16) & 0xFF), int((c >> 8) & 0xFF), int(c & 0xFF)); }

// Indexed by the numeric value of Stock, so a new Stock value needs room here and an entry in
// makeStocks.
struct StockSet {
    Handle handles[10] = {};
    Handle defaultBitmap = 0;  // what a new memory context holds: 1 x 1, black
};

StockSet makeStocks();
StockSet& stocks() {
    // Made again after shutdownPlatform() released every drawing object.
    static StockSet set = makeStocks();
    // deleteObject refuses stock objects, so a default bitmap that can't be found means the whole
    // table was cleared and all these handles are dead.
    if (!findGdi(set.defaultBitmap)) set = makeStocks();
    return set;
}

// Each object is marked `stock`, which is what keeps deleteObject from removing it.
StockSet makeStocks() {
    return [] {
        StockSet s;
        auto brush = [](Color c, bool null = false) {
            auto o = std::make_shared<GdiObject>();
            o->kind = GdiKind::brush;
            o->stock = true;
            o->color = c;
            o->nullBrush = null;
            return addGdi(o);
        };
        auto pen = [](Color c, PenStyle style) {
            auto o = std::make_shared<GdiObject>();
            o->kind = GdiKind::pen;
            o->stock = true;
            o->color = c;
            o->penStyle = style;
            return addGdi(o);
        };
        s.handles[int(Stock::whiteBrush)] = brush(rgb(255, 255, 255));
        s.handles[int(Stock::lightGrayBrush)] = brush(rgb(192, 192, 192));
        s.handles[int(Stock::grayBrush)] = brush(rgb(128, 128, 128));
        s.handles[int(Stock::darkGrayBrush)] = brush(rgb(64, 64, 64));
        s.handles[int(Stock::blackBrush)] = brush(rgb(0, 0, 0));
        // Still of kind brush, so it can be selected, but brushColor reports no colour for it and
        // fillRect then fails.
        s.handles[int(Stock::nullBrush)] = brush(0, true);
        s.handles[int(Stock::whitePen)] = pen(rgb(255, 255, 255), PenStyle::solid);
        s.handles[int(Stock::blackPen)] = pen(rgb(0, 0, 0), PenStyle::solid);
        // With this pen lineTo moves the position and succeeds without drawing.
        s.handles[int(Stock::nullPen)] = pen(0, PenStyle::none);
        auto font = std::make_shared<GdiObject>();
        font->kind = GdiKind::font;
        font->stock = true;
        font->font = systemFont();
        s.handles[int(Stock::systemFont)] = addGdi(font);
        auto bitmap = std::make_shared<GdiObject>();
        bitmap->kind = GdiKind::bitmap;
        bitmap->stock = true;
        bitmap->image = QImage(1, 1, QImage::Format_RGB32);
        bitmap->image.fill(Qt::black);
        s.defaultBitmap = addGdi(bitmap);
        return s;
    }();
}

// The image a context draws into, or null. Drawing into a bitmap drops its drawing at
// twice the size, which would no longer show the same picture.
QImage* targetOf(DcRecord* dc) {
    if (dc->kind == DcKind::memory) {
        if (!dc->bitmapObject) return nullptr;
        dc->bitmapObject->image2x = QImage();
        return &dc->bitmapObject->image;
    }
    if (dc->kind == DcKind::window || dc->kind == DcKind::paint) {
        WindowRecord* record = findWindow(dc->window);
        // Only top-level windows have a backing image to draw into.
        return record && record->topLevel ? &record->backing : nullptr;
    }
    return nullptr;
}

// The image a copy from the context reads for a target of `targetScale` device pixels
// per pixel: a bitmap's drawing at twice the size where the target has more than one.
const QImage* sourceOf(DcRecord* dc, qreal targetScale) {
    if (dc->kind == DcKind::memory) {
        if (!dc->bitmapObject) return nullptr;
        const GdiObject& bitmap = *dc->bitmapObject;
        // A target at scale 2 reads image2x if the bitmap has one; at scale 1, or without one, the
        // plain image is read.
        return targetScale > 1 && !bitmap.image2x.isNull() ? &bitmap.image2x : &bitmap.image;
    }
    if (dc->kind == DcKind::window || dc->kind == DcKind::paint) {
        WindowRecord* record = findWindow(dc->window);
        return record && record->topLevel ? &record->backing : nullptr;
    }
    return nullptr;
}

// Only contexts from beginPaint are clipped; the others may draw on the whole image.
void beginPainter(QPainter& painter, DcRecord* dc) {
    if (dc->clipped) painter.setClipRegion(dc->clip);
}

// Limits the area to the clip, since nothing outside it was changed.
void noteDrawn(DcRecord* dc, const QRect& rect) {
    QRegion area(rect);
    if (dc->clipped) area &= dc->clip;
    dc->dirty += area;
}

// Gives a new context its starting pen, brush and font. The bitmap of a memory context is set by
// createCompatibleDc beforehand.
DcHandle addDc(std::unique_ptr<DcRecord> record) {
    const DcHandle handle = newHandle();
    record->pen = stockObject(Stock::blackPen);
    record->penObject = findGdi(record->pen);
    record->brush = stockObject(Stock::whiteBrush);
    record->brushObject = findGdi(record->brush);
    record->font = stockObject(Stock::systemFont);
    record->fontObject = findGdi(record->font);
    dcTable()[handle] = std::move(record);
    return handle;
}

// "MS Sans Serif" was a bitmap face of a few cell heights; a request took the largest
// not above it (18 pixels gave 16).
int msSansSerifCell(int height) {
    int cell = 13;
    for (int step : {13, 16, 20, 24, 29, 37})
        if (step <= height) cell = step;
    return cell;
}

bool isMsSansSerif(const std::string& face) { return toQt(face).compare("MS Sans Serif", Qt::CaseInsensitive) == 0; }

// A font's line is often taller than its pixel size, so the size is lowered from `height` until
// the line fits. If size 16 has a line of 19 and 14 is the first with at most 16, a height of 16
// gives 14. The result is never below 1.
int bestPixelSize(QFont font, int height) {
    for (int size = height; size > 1; --size) {
        font.setPixelSize(size);
        if (QFontMetrics(font).height() <= height) return size;
    }
    return 1;
}

}  // namespace

QString nearestFace(const std::string& face) {
    const QString asked = toQt(face);
    // Only this one face is replaced, and only when it isn't installed; other names are passed on
    // for Qt to match.
    if (QFontDatabase::hasFamily(asked) || !isMsSansSerif(face)) return asked;
    for (const char* family : {"Liberation Sans", "Arimo", "Nimbus Sans", "DejaVu Sans"})
        if (QFontDatabase::hasFamily(QString::fromLatin1(family))) return QString::fromLatin1(family);
    return asked;
}

// The application object must exist before its font can be asked for.
QFont systemFont() {
    ensureApplication();
    return QApplication::font();
}

Handle addGdi(std::shared_ptr<GdiObject> object) {
    const Handle handle = newHandle();
    gdiTable()[handle] = std::move(object);
    return handle;
}

// Returns a shared pointer, so the caller's object survives even if its handle is deleted
// meanwhile.
std::shared_ptr<GdiObject> findGdi(Handle handle) {
    auto it = gdiTable().find(handle);
    return it == gdiTable().end() ? nullptr : it->second;
}

// A handle that is unknown or names another kind of object gives the system font, so callers need
// no check.
QFont fontOf(FontHandle font) {
    auto object = findGdi(font);
    return object && object->kind == GdiKind::font ? object->font : systemFont();
}

QImage imageOfBitmap(BitmapHandle bitmap) {
    auto object = findGdi(bitmap);
    return object && object->kind == GdiKind::bitmap ? object->image : QImage();
}

// Contexts go first, then the objects they were using. stocks() notices the empty table and builds
// a new set on its next use.
void releaseDrawingObjects() {
    dcTable().clear();
    gdiTable().clear();
}

DcRecord* findDc(DcHandle dc) {
    auto it = dcTable().find(dc);
    return it == dcTable().end() ? nullptr : it->second.get();
}

// A context without an image: colours, fonts and text widths work on it, while drawing calls
// return false.
DcHandle newScratchDc() {
    auto record = std::make_unique<DcRecord>();
    record->kind = DcKind::scratch;
    return addDc(std::move(record));
}

}  // namespace internal

using namespace internal;

Handle stockObject(Stock object) {
    ensureApplication();
    return stocks().handles[int(object)];
}

PenHandle createPen(PenStyle style, std::int32_t width, Color color) {
    auto o = std::make_shared<GdiObject>();
    o->kind = GdiKind::pen;
    o->penStyle = style;
    // Widths of zero or less become 1, which for a solid pen selects the pixel-by-pixel path in
    // lineTo.
    o->width = std::max(1, width);
    o->color = color & 0xFFFFFF;
    return addGdi(o);
}

BrushHandle createSolidBrush(Color color) {
    auto o = std::make_shared<GdiObject>();
    o->kind = GdiKind::brush;
    o->color = color & 0xFFFFFF;
    return addGdi(o);
}

FontHandle createFont(std::int32_t height, std::int32_t weight, const std::string& face) {
    ensureApplication();
    QFont font(internal::nearestFace(face));
    font.setStyleHint(QFont::SansSerif);
    // A positive height is that of the whole line, a negative one is the pixel size itself. For
    // this face 18 is first lowered to the cell height 16 and then fitted, while -12 sets 12
    // pixels directly. Zero leaves the font's default size.
    if (height > 0 && isMsSansSerif(face)) font.setPixelSize(bestPixelSize(font, msSansSerifCell(height)));
    else if (height > 0) font.setPixelSize(bestPixelSize(font, height));
    else if (height < 0) font.setPixelSize(-height);
    // Zero or less means normal weight; other values are held to Qt's usual range, so 50 becomes
    // 100 and 1000 becomes 900.
    const int w = weight <= 0 ? 400 : std::clamp(weight, 100, 900);
    font.setWeight(QFont::Weight(w));
    auto o = std::make_shared<GdiObject>();
    o->kind = GdiKind::font;
    o->font = font;
    return addGdi(o);
}

// The handle stops working at once, but a context that has the object selected keeps drawing with
// it until something else is selected.
bool deleteObject(Handle object) {
    auto found = findGdi(object);
    if (!found || found->stock) return false;
    gdiTable().erase(object);
    return true;
}

bool brushColor(BrushHandle brush, Color* color) {
    auto object = findGdi(brush);
    if (!object || object->kind != GdiKind::brush || object->nullBrush) return false;
    if (color) *color = object->color;
    return true;
}

// Clips the new context to the invalid area, has the background erased if that is pending, and
// then marks the window as up to date. Each successful call needs an endPaint, which shows the
// result and frees the context.
DcHandle beginPaint(WindowHandle window, PaintInfo* info) {
    WindowRecord* record = findWindow(window);
    if (!record || !record->topLevel) return 0;
    auto dc = std::make_unique<DcRecord>();
    dc->kind = DcKind::paint;
    dc->window = window;
    dc->clipped = true;
    dc->clip = record->invalid;
    // A copy for `info`, because the record's own region is emptied below.
    const QRegion area = record->invalid;
    const bool erase = record->erasePending;
    const DcHandle handle = addDc(std::move(dc));
    bool erased = true;
    // Must be sent before the invalid area is emptied, since the default procedure fills exactly
    // that area.
    if (erase) erased = sendMessage(window, msg::EraseBackground, WParam(handle), 0) != 0;
    // Looked up again because the window's procedure has just run and may have destroyed the
    // window.
    if ((record = findWindow(window))) {
        record->invalid = QRegion();
        record->erasePending = false;
    }
    if (info) {
        const QRect r = area.boundingRect();
        info->dc = handle;
        // The right and bottom edges are exclusive, and QRect::right() is not: an area covering
        // columns 10 to 19 gives left 10 and right 20.
        info->paint = Rect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
        // True when an erase was due but the procedure answered 0, which leaves the background to
        // the painter.
        info->erase = erase && !erased;
    }
    return handle;
}

bool endPaint(WindowHandle window, const PaintInfo* info) {
    if (!info) return false;
    return releaseDc(window, info->dc);
}

// A control has no backing image, so it gets a scratch context, good for measuring text but not
// for drawing.
DcHandle getDc(WindowHandle window) {
    WindowRecord* record = findWindow(window);
    if (!record) return 0;
    auto dc = std::make_unique<DcRecord>();
    dc->kind = record->topLevel ? DcKind::window : DcKind::scratch;
    dc->window = window;
    return addDc(std::move(dc));
}

bool releaseDc(WindowHandle window, DcHandle dc) {
    DcRecord* record = findDc(dc);
    // The window must be the one the context was made for, and memory contexts are refused: those
    // end with deleteDc.
    if (!record || (record->kind != DcKind::window && record->kind != DcKind::paint && record->kind != DcKind::scratch) ||
        record->window != window) {
        return false;
    }
    // Must come before the erase, which destroys the record that holds the drawn area.
    showBacking(findWindow(window), record->dirty);
    dcTable().erase(dc);
    return true;
}

// The argument is ignored. The context starts with the 1 x 1 stock bitmap, so a caller must select
// a bitmap of its own to get a useful drawing area.
DcHandle createCompatibleDc(DcHandle) {
    auto dc = std::make_unique<DcRecord>();
    dc->kind = DcKind::memory;
    ensureApplication();
    dc->bitmap = stocks().defaultBitmap;
    dc->bitmapObject = findGdi(dc->bitmap);
    return addDc(std::move(dc));
}

bool deleteDc(DcHandle dc) {
    DcRecord* record = findDc(dc);
    // Window and paint contexts are refused because only releaseDc shows what was drawn in them.
    if (!record || (record->kind != DcKind::memory && record->kind != DcKind::scratch)) return false;
    dcTable().erase(dc);
    return true;
}

// The object's kind decides which slot it takes. The handle it replaces is returned so that the
// caller can put it back afterwards; 0 means nothing was selected.
Handle selectObject(DcHandle dc, Handle object) {
    DcRecord* record = findDc(dc);
    auto found = findGdi(object);
    if (!record || !found) return 0;
    Handle previous = 0;
    switch (found->kind) {
        case GdiKind::pen:
            previous = record->pen;
            record->pen = object;
            record->penObject = found;
            break;
        case GdiKind::brush:
            previous = record->brush;
            record->brush = object;
            record->brushObject = found;
            break;
        case GdiKind::font:
            previous = record->font;
            record->font = object;
            record->fontObject = found;
            break;
        case GdiKind::bitmap:
            // Other contexts draw into a window's backing image, or have no image at all, so a
            // bitmap has no place there.
            if (record->kind != DcKind::memory) return 0;
            previous = record->bitmap;
            record->bitmap = object;
            record->bitmapObject = found;
            break;
    }
    return previous;
}

MapMode mapMode(DcHandle) { return MapMode::pixels; }

// One unit is one pixel throughout: the requested mode is ignored, and the result only tells
// whether the context exists.
bool setMapMode(DcHandle dc, MapMode) { return findDc(dc) != nullptr; }

Point deviceToLogical(DcHandle, Point device) { return device; }

Color setTextColor(DcHandle dc, Color color) {
    DcRecord* record = findDc(dc);
    if (!record) return 0;
    const Color previous = record->text;
    record->text = color & 0xFFFFFF;
    // Lets textColorSet tell a colour chosen on purpose from the starting one, even when both are
    // equal.
    record->textSet = true;
    return previous;
}

// textOut fills the area behind its text with this colour.
Color setBkColor(DcHandle dc, Color color) {
    DcRecord* record = findDc(dc);
    if (!record) return 0;
    const Color previous = record->background;
    record->background = color & 0xFFFFFF;
    record->backgroundSet = true;
    return previous;
}

Color textColor(DcHandle dc) {
    DcRecord* record = findDc(dc);
    return record ? record->text : 0;
}

Color bkColor(DcHandle dc) {
    DcRecord* record = findDc(dc);
    return record ? record->background : 0;
}

bool textColorSet(DcHandle dc) {
    DcRecord* record = findDc(dc);
    return record && record->textSet;
}

bool bkColorSet(DcHandle dc) {
    DcRecord* record = findDc(dc);
    return record && record->backgroundSet;
}

// Only sets where the next lineTo starts; nothing is drawn.
Point moveTo(DcHandle dc, std::int32_t x, std::int32_t y) {
    DcRecord* record = findDc(dc);
    if (!record) return {};
    const Point previous = record->position;
    record->position = Point{x, y};
    return previous;
}

bool lineTo(DcHandle dc, std::int32_t x, std::int32_t y) {
    DcRecord* record = findDc(dc);
    if (!record) return false;
    const Point from = record->position;
    // The position moves even when nothing can be drawn, so a series of lines stays connected.
    record->position = Point{x, y};
    QImage* target = targetOf(record);
    const GdiObject* pen = record->penObject.get();
    // A pen that draws nothing still counts as success, provided there is an image.
    if (!target || !pen || pen->penStyle == PenStyle::none) return target != nullptr;
    if (pen->width <= 1 && pen->penStyle == PenStyle::solid) {
        // One pixel wide: every pixel from the start up to, not including, the end.
        const QRgb color = qtColor(pen->color).rgb();
        const qreal scale = target->devicePixelRatio();
        // Bounds in logical pixels: an image 200 x 100 with a pixel ratio of 2 gives 100 x 50.
        const QRect pixels(QPoint(0, 0), target->deviceIndependentSize().toSize());
        QPainter scaled;  // a pixel of several device pixels is filled whole
        if (scale != 1) {
            scaled.begin(target);
            beginPainter(scaled, record);
        }
        int x0 = from.x, y0 = from.y;
        // Bresenham's line with `dy` held negative, so one error value serves all directions. From
        // (0,0) to (3,1) the error starts at 3 - 1 = 2, and the pixels set are (0,0), (1,0) and
        // (2,1); the loop stops on reaching (3,1). A line ending where it starts sets none.
        const int dx = std::abs(x - x0), dy = -std::abs(y - y0);
        const int sx = x0 < x ? 1 : -1, sy = y0 < y ? 1 : -1;
        int error = dx + dy;
        QRect drawn;
        while (x0 != x || y0 != y) {
            // setPixel knows nothing of the painter's clip, so image bounds and clip are tested
            // here. Pixels outside are skipped while the stepping goes on, so the line may
            // re-enter.
            const bool inside = pixels.contains(x0, y0) && (!record->clipped || record->clip.contains(QPoint(x0, y0)));
            if (inside) {
                if (scale == 1) target->setPixel(x0, y0, color);
                else scaled.fillRect(QRect(x0, y0, 1, 1), QColor::fromRgb(color));
                drawn |= QRect(x0, y0, 1, 1);
            }
            const int e2 = 2 * error;
            if (e2 >= dy) {
                error += dy;
                x0 += sx;
            }
            if (e2 <= dx) {
                error += dx;
                y0 += sy;
            }
        }
        if (!drawn.isEmpty()) record->dirty += drawn;
        return true;
    }
    QPainter painter(target);
    beginPainter(painter, record);
    QPen qpen(qtColor(pen->color));
    qpen.setWidth(pen->width);
    qpen.setStyle(pen->penStyle == PenStyle::dash ? Qt::DashLine : pen->penStyle == PenStyle::dot ? Qt::DotLine : Qt::SolidLine);
    qpen.setCapStyle(Qt::FlatCap);
    painter.setPen(qpen);
    painter.drawLine(from.x, from.y, x, y);
    // A wide line reaches beyond its end points, so the noted area gets a margin of the pen width:
    // width 3 from (10,10) to (20,10) notes columns 7 to 23 and rows 7 to 13.
    const int grow = pen->width;
    noteDrawn(record, QRect(QPoint(std::min(from.x, x), std::min(from.y, y)), QPoint(std::max(from.x, x), std::max(from.y, y)))
                          .adjusted(-grow, -grow, grow, grow));
    return true;
}

// Uses the brush passed in, not the one selected into the context.
bool fillRect(DcHandle dc, const Rect& rect, BrushHandle brush) {
    DcRecord* record = findDc(dc);
    if (!record) return false;
    QImage* target = targetOf(record);
    Color color = 0;
    if (!target || !brushColor(brush, &color)) return false;
    const QRect area(rect.left, rect.top, rect.width(), rect.height());
    // Comes after the brush check, so an empty area succeeds only with a brush that has a colour.
    if (area.isEmpty()) return true;
    QPainter painter(target);
    beginPainter(painter, record);
    painter.fillRect(area, qtColor(color));
    noteDrawn(record, area);
    return true;
}

bool textOut(DcHandle dc, std::int32_t x, std::int32_t y, const std::string& text) {
    DcRecord* record = findDc(dc);
    if (!record) return false;
    QImage* target = targetOf(record);
    if (!target) return false;
    const QFont font = record->fontObject ? record->fontObject->font : systemFont();
    const QFontMetrics metrics(font);
    const QString qtext = toQt(text);
    const QRect area(x, y, metrics.horizontalAdvance(qtext), metrics.height());
    QPainter painter(target);
    beginPainter(painter, record);
    // The background is always filled, so new text fully covers old text of the same size.
    painter.fillRect(area, qtColor(record->background));
    painter.setFont(font);
    painter.setPen(qtColor(record->text));
    // `y` is the top of the line but Qt wants the baseline: with y 10 and an ascent of 12 the text
    // is drawn at 22.
    painter.drawText(QPoint(x, y + metrics.ascent()), qtext);
    noteDrawn(record, area);
    return true;
}

// Needs only the context's font and no image, so it also works for controls.
std::int32_t textWidth(DcHandle dc, const std::string& text) {
    DcRecord* record = findDc(dc);
    if (!record) return 0;
    const QFont font = record->fontObject ? record->fontObject->font : systemFont();
    return QFontMetrics(font).horizontalAdvance(toQt(text));
}

bool bitBlt(DcHandle dst, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height, DcHandle src,
            std::int32_t sx, std::int32_t sy) {
    DcRecord* to = findDc(dst);
    DcRecord* from = findDc(src);
    if (!to || !from || width < 0 || height < 0) return false;
    QImage* target = targetOf(to);
    // The source is chosen after the target because the target's scale decides which of a bitmap's
    // two images is read.
    const QImage* source = target ? sourceOf(from, target->devicePixelRatio()) : nullptr;
    if (!target || !source) return false;
    if (width == 0 || height == 0) return true;
    // Within a single image the source is copied first, as overlapping areas would otherwise be
    // read after being overwritten.
    const QImage copy = source == target ? source->copy() : QImage();
    QPainter painter(target);
    beginPainter(painter, to);
    // Replaces the target's pixels outright instead of blending by alpha.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    // Positions and sizes are pixels; each image has its own device pixels per pixel.
    const qreal sourceScale = source->devicePixelRatio();
    const qreal ratio = target->devicePixelRatio() / sourceScale;
    // Whole ratios such as 2 just repeat pixels and stay sharp; smoothing is used for fractions
    // such as 0.5 or 1.5.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, ratio != std::floor(ratio));
    // The source area is given in image pixels: x 10 and width 20 in an image of ratio 2 become 20
    // and 40.
    painter.drawImage(QRectF(x, y, width, height), copy.isNull() ? *source : copy,
                      QRectF(sx * sourceScale, sy * sourceScale, width * sourceScale, height * sourceScale));
    noteDrawn(to, QRect(x, y, width, height));
    return true;
}

bool drawBitmap(DcHandle dc, BitmapHandle bitmap, std::int32_t x, std::int32_t y) {
    const Size size = bitmapSize(bitmap);
    // A width of 0 is bitmapSize's answer for a handle that is no bitmap.
    if (size.width == 0 || !findDc(dc)) return false;
    const DcHandle memory = createCompatibleDc(dc);
    const Handle previous = selectObject(memory, bitmap);
    const bool ok = bitBlt(dc, x, y, size.width, size.height, memory, 0, 0);
    selectObject(memory, previous);
    deleteDc(memory);
    return ok;
}

Size bitmapSize(BitmapHandle bitmap) {
    auto object = findGdi(bitmap);
    if (!object || object->kind != GdiKind::bitmap) return {};
    return Size{object->image.width(), object->image.height()};
}

BitmapHandle createBitmap(std::int32_t width, std::int32_t height) {
    if (width <= 0 || height <= 0) return 0;
    auto o = std::make_shared<GdiObject>();
    o->kind = GdiKind::bitmap;
    o->image = QImage(width, height, QImage::Format_RGB32);
    // A new QImage holds undefined pixels until it is filled.
    o->image.fill(Qt::white);
    return addGdi(o);
}

bool invalidateRect(WindowHandle window, const Rect* rect, bool erase) {
    WindowRecord* record = findWindow(window);
    if (!record) return false;
    if (!record->topLevel) {
        // Controls are painted by Qt, which schedules the update itself.
        if (record->widget) record->widget->update();
        return true;
    }
    const QRect all(QPoint(0, 0), record->backingSize);
    // Cut to the window's own area, so the invalid region never grows beyond it; a rectangle
    // wholly outside succeeds without effect.
    const QRect area = rect ? QRect(rect->left, rect->top, rect->width(), rect->height()) & all : all;
    if (area.isEmpty()) return true;
    record->invalid += area;
    // A pending erase stays pending even when a later call passes `erase` false.
    record->erasePending = record->erasePending || erase;
    // The controls in the area are drawn again too (and asked for their colours).
    for (WindowHandle child : record->children) {
        WindowRecord* control = findWindow(child);
        if (control && control->widget && control->widget->geometry().intersects(area)) control->widget->update();
    }
    // No message is queued here; the loop has to wake up to find the invalid area and deliver
    // Paint.
    wakeUp();
    return true;
}

bool validateRect(WindowHandle window, const Rect* rect) {
    WindowRecord* record = findWindow(window);
    if (!record) return false;
    if (!rect) record->invalid = QRegion();
    else record->invalid -= QRegion(rect->left, rect->top, rect->width(), rect->height());
    return true;
}

// Sends Paint straight to the procedure instead of leaving it until the queue is empty, and does
// nothing when no area is invalid.
void updateWindow(WindowHandle window) {
    WindowRecord* record = findWindow(window);
    if (!record) return;
    if (!record->topLevel) {
        if (record->widget) record->widget->repaint();
        return;
    }
    if (!record->invalid.isEmpty()) sendMessage(window, msg::Paint, 0, 0);
}

}  // namespace plat
