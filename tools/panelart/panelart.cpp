// Draws the front panel of the player: the 600 x 200 background with its buttons, LCD
// window and track grid, the segment glyphs, labels, indicators, arrows and the icon.
// Every area sits exactly where the panel's click table and fixed positions put it.
//
// Each image is drawn twice: at its own size (NAME.png) and at twice its size for
// screens of two device pixels per pixel (NAME@2x.png), from the same drawing in the
// same coordinates, so the two show the same picture. With --icons it draws the
// program icon at the desktop's icon sizes instead (built into the build tree).
#include <QColor>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QString>

#include <cstdio>
#include <functional>

namespace {

// Glyph canvases and both LCD windows are filled with this same colour, so a glyph laid over a
// window shows no box around it. Changing it in one place only would make the edges visible.
const QColor lcdBack(14, 24, 22);
const QColor lcdLit(120, 255, 214);
const QColor lcdDim(22, 38, 35);
const QColor bodyTop(70, 72, 78);
const QColor bodyBottom(34, 35, 39);
const QColor labelText(205, 208, 214);

QString outDir;
// A file that cannot be written is counted here and the drawing goes on, so one run reports every
// such file; main turns a count above zero into exit code 1.
int failures = 0;
// Device pixels per pixel of the images being drawn: 1, then 2.
int scale = 1;

void save(const QImage& image, const char* name) {
    const QString path = outDir + "/" + name + (scale == 1 ? "" : QString("@%1x").arg(scale)) + ".png";
    if (!image.save(path, "PNG")) {
        std::fprintf(stderr, "panelart: cannot write %s\n", path.toLocal8Bit().constData());
        ++failures;
    }
}

// An image of w x h pixels at the present scale; painters on it draw in pixels.
QImage canvas(int w, int h, const QColor& fill, QImage::Format format = QImage::Format_RGB32) {
    // At scale 2 a 15 x 24 glyph gets 30 x 48 device pixels. The ratio has to be set before a
    // painter opens on the image, because the painter takes its coordinate scaling from it.
    QImage image(w * scale, h * scale, format);
    image.setDevicePixelRatio(scale);
    image.fill(fill);
    return image;
}

// The size is in pixels and not points, so the captions keep their size whatever resolution the
// screen reports. Where DejaVu Sans is not installed Qt substitutes another family, and the text
// widths change with it.
QFont labelFont(int pixelSize, bool bold = true) {
    QFont f("DejaVu Sans");
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

// Seven segments a..g of a digit cell of width w, height h, stroke t.
void drawSegments(QPainter& p, int w, int h, double t, unsigned mask, const QColor& on, const QColor& off) {
    const double m = t * 0.6;   // margin
    // For the large digit (w 15, h 24, t 3) the margin is 1.8, which gives x0 1.8, x1 13.2, y0
    // 1.8, y1 12 and y2 22.2.
    const double x0 = m, x1 = w - m, y0 = m, y1 = h / 2.0, y2 = h - m;
    // A bar with pointed ends, centred on y. With the large digit's numbers its tips are at x 3.3
    // and 11.7 and its full thickness runs from 4.8 to 10.2.
    auto horizontal = [&](double y, bool lit) {
        QPainterPath path;
        path.moveTo(x0 + t * 0.5, y);
        path.lineTo(x0 + t, y - t / 2);
        path.lineTo(x1 - t, y - t / 2);
        path.lineTo(x1 - t * 0.5, y);
        path.lineTo(x1 - t, y + t / 2);
        path.lineTo(x0 + t, y + t / 2);
        path.closeSubpath();
        // Unlit segments are painted too, in the off colour, so the whole figure eight stays
        // faintly visible behind every digit.
        p.fillPath(path, lit ? on : off);
    };
    // The upright counterpart, centred on x. At a corner its tip falls on the horizontal bar's
    // tip: segments a and b both end at (11.7, 3.3) in the large digit, and their slanted edges
    // meet without overlapping.
    auto vertical = [&](double x, double ya, double yb, bool lit) {
        QPainterPath path;
        path.moveTo(x, ya + t * 0.5);
        path.lineTo(x + t / 2, ya + t);
        path.lineTo(x + t / 2, yb - t);
        path.lineTo(x, yb - t * 0.5);
        path.lineTo(x - t / 2, yb - t);
        path.lineTo(x - t / 2, ya + t);
        path.closeSubpath();
        p.fillPath(path, lit ? on : off);
    };
    // Bit 0 of the mask is segment a and bit 6 is segment g. The outer bars are moved inwards by
    // half a stroke so that their full thickness stays within the margins; g lies on the middle
    // line itself.
    horizontal(y0 + t / 2, mask & 1);           // a
    vertical(x1 - t / 2, y0, y1, mask & 2);     // b
    vertical(x1 - t / 2, y1, y2, mask & 4);     // c
    horizontal(y2 - t / 2, mask & 8);           // d
    vertical(x0 + t / 2, y1, y2, mask & 16);    // e
    vertical(x0 + t / 2, y0, y1, mask & 32);    // f
    horizontal(y1, mask & 64);                  // g
}

// Indexed by the digit, with the bits in the order drawSegments tests them. The entry for 1 is
// 0x06, that is 2 + 4, which lights b and c, the two strokes on the right.
constexpr unsigned digitMasks[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};

QImage segmentGlyph(int w, int h, double t, unsigned mask) {
    QImage image = canvas(w, h, lcdBack);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    drawSegments(p, w, h, t, mask, lcdLit, lcdDim);
    return image;
}

// The text is centred in the cell and cut off at its edges, so a caller has to choose a width that
// holds the word at the given pixel size.
QImage textGlyph(int w, int h, const char* text, const QColor& color, int pixelSize) {
    QImage image = canvas(w, h, lcdBack);
    QPainter p(&image);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(labelFont(pixelSize));
    p.setPen(color);
    p.drawText(QRect(0, 0, w, h), Qt::AlignCenter, text);
    return image;
}

void drawGlyphs() {
    for (int d = 0; d < 10; ++d) {
        // The temporary byte array behind constData() lives until the whole statement ends, so the
        // name is valid throughout save. The small digits below are the large ones at two thirds:
        // 15 x 24 with stroke 3 becomes 10 x 16 with stroke 2.
        save(segmentGlyph(15, 24, 3.0, digitMasks[d]), QString("ZAHL%1").arg(d).toLatin1().constData());
        save(segmentGlyph(10, 16, 2.0, digitMasks[d]), QString("MZAHL%1").arg(d).toLatin1().constData());
    }
    // A mask of 0 lights nothing but still paints the dim segments, so an empty place looks like
    // an unlit digit and not like bare background. The mask 64 further down lights g alone, the
    // minus sign.
    save(segmentGlyph(10, 16, 2.0, 0), "MLEER");
    save(segmentGlyph(15, 24, 3.0, 0), "ZAHLLEER");
    save(segmentGlyph(15, 24, 3.0, 64), "ZAHLMINUS");
    // The colon lit, and unlit for a time blinking off.
    for (bool lit : {true, false}) {
        // The canvas is as high as the large digits, so the colon lines up with them. The dots sit
        // at the same place in both images, and exchanging one for the other changes only the
        // colour.
        QImage colon = canvas(6, 24, lcdBack);
        QPainter p(&colon);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(lit ? lcdLit : lcdDim);
        p.setPen(Qt::NoPen);
        p.drawEllipse(QRectF(1, 6, 4, 4));
        p.drawEllipse(QRectF(1, 15, 4, 4));
        p.end();
        save(colon, lit ? "ZAHLDOPPEL" : "ZAHLDOPPELLEER");
    }
    save(textGlyph(30, 10, "TRACK", lcdLit, 8), "TRACK");
    save(textGlyph(30, 10, "SINGLE", lcdLit, 8), "SINGLE");
    save(textGlyph(30, 10, "TOTAL", lcdLit, 8), "TOTAL");
    struct Indicator { const char* text; int width; const char* on; const char* off; };
    const Indicator indicators[] = {{"LAP", 15, "LAP_AN", "LAP_AUS"},   {"REM", 28, "REM_AN", "REM_AUS"},
                                    {"REPEAT", 30, "REPE_AN", "REPE_AUS"}, {"PROGRAM", 40, "PROG_AN", "PROG_AUS"},
                                    {"SHUFFLE", 37, "SHUF_AN", "SHUF_AUS"}};
    // Both states of an indicator share text, size and font, so the lit image covers the unlit one
    // exactly, and the other way round.
    for (const Indicator& i : indicators) {
        save(textGlyph(i.width, 8, i.text, QColor(255, 196, 64), 7), i.on);
        save(textGlyph(i.width, 8, i.text, lcdDim, 7), i.off);
    }
    {
        QImage dash = canvas(7, 1, lcdBack);
        QPainter p(&dash);
        p.setPen(lcdDim.lighter(160));
        // The line ends at x 5 of a canvas 7 wide, so copies set side by side stay one pixel
        // apart.
        p.drawLine(0, 0, 5, 0);
        save(dash, "TRENNZEICHEN");
    }
}

// The corners outside the circle keep the canvas colour, bodyBottom, which is also what drawPanel
// fills the 20 x 20 arrow corner with. The half pixel inset lets the one pixel outline end exactly
// at the image's edge.
void drawArrow(QImage& image, bool up) {
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QRadialGradient g(10, 10, 10);
    g.setColorAt(0, QColor(96, 100, 108));
    g.setColorAt(1, QColor(46, 48, 54));
    p.setBrush(g);
    p.setPen(QColor(20, 20, 24));
    p.drawEllipse(QRectF(0.5, 0.5, 19, 19));
    QPainterPath tri;
    // The two triangles mirror each other about the middle line y 10: the tip at 5 becomes 15 and
    // the base at 13 becomes 7.
    if (up) {
        tri.moveTo(10, 5);
        tri.lineTo(15, 13);
        tri.lineTo(5, 13);
    } else {
        tri.moveTo(5, 7);
        tri.lineTo(15, 7);
        tri.lineTo(10, 15);
    }
    tri.closeSubpath();
    p.fillPath(tri, labelText);
}

void drawArrows() {
    QImage fold = canvas(20, 20, bodyBottom);
    drawArrow(fold, true);
    save(fold, "PFEILH");  // the title area is shown: fold it
    QImage unfold = canvas(20, 20, bodyBottom);
    drawArrow(unfold, false);
    save(unfold, "PFEILR");
}

// A push button in the rectangle (inclusive bounds) with a symbol or a caption.
void drawButton(QPainter& p, int left, int right, int top, int bottom, const std::function<void(QPainter&, QRectF)>& symbol,
                const char* caption, bool accent = false) {
    // Both bounds belong to the button, hence the + 1: left 150 and right 194 make a width of 45,
    // top 96 and bottom 122 a height of 27.
    const QRectF r(left, top, right - left + 1, bottom - top + 1);
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, accent ? QColor(92, 132, 110) : QColor(112, 116, 124));
    g.setColorAt(1, accent ? QColor(40, 70, 56) : QColor(52, 54, 60));
    p.setPen(QColor(16, 16, 18));
    p.setBrush(g);
    p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    // The highlight stops 4 pixels short of each side, the radius of the corners; a longer line
    // would stick out past the rounding.
    p.setPen(QColor(150, 154, 160));
    p.drawLine(QPointF(r.left() + 4, r.top() + 1.5), QPointF(r.right() - 4, r.top() + 1.5));
    // Nine pixels at the bottom are kept free for the caption. For the button from 96 to 122 the
    // symbol area runs from y 98 to 114, so symbols centre on y 106 and not on the button's own
    // middle.
    const QRectF symbolArea = r.adjusted(0, 2, 0, -9);
    symbol(p, symbolArea);
    p.setFont(labelFont(7, false));
    p.setPen(labelText);
    p.drawText(r.adjusted(0, 0, 0, -1), Qt::AlignHCenter | Qt::AlignBottom, caption);
}

// The tip stays where it is given and the base lies on the side away from the pointing direction.
// Size 7 puts the base 7 pixels from the tip, reaching 4.2 above and below it.
void triangle(QPainter& p, QPointF tip, double size, bool pointsRight) {
    QPainterPath path;
    const double d = pointsRight ? size : -size;
    path.moveTo(tip);
    path.lineTo(tip.x() - d, tip.y() - size * 0.6);
    path.lineTo(tip.x() - d, tip.y() + size * 0.6);
    path.closeSubpath();
    p.fillPath(path, QColor(236, 238, 240));
}

void bar(QPainter& p, double x, double y, double w, double h) { p.fillRect(QRectF(x, y, w, h), QColor(236, 238, 240)); }

// This fills the whole 600 x 200 area, so it has to run before anything else is painted on the
// panel.
void drawBody(QPainter& p) {
    QLinearGradient body(0, 0, 0, 200);
    body.setColorAt(0, bodyTop);
    body.setColorAt(1, bodyBottom);
    p.fillRect(0, 0, 600, 200, body);
    // brushed lines
    for (int y = 0; y < 200; y += 3) {
        p.setPen(QColor(255, 255, 255, 6));
        p.drawLine(0, y, 600, y);
    }
    // brand
    p.setFont(labelFont(14));
    p.setPen(QColor(220, 222, 228));
    p.drawText(QRect(10, 160, 130, 24), Qt::AlignLeft | Qt::AlignVCenter, "SONAVEL");
    p.setFont(labelFont(7, false));
    p.setPen(QColor(160, 164, 172));
    p.drawText(QRect(10, 180, 160, 12), Qt::AlignLeft | Qt::AlignVCenter, "COMPACT DISC DIGITAL AUDIO");
    // disc tray slot
    p.setPen(QColor(12, 12, 14));
    p.setBrush(QColor(22, 22, 26));
    p.drawRoundedRect(QRectF(150, 168, 268, 10), 3, 3);
}

// The frame reaches 3 pixels beyond r on each side, so what lies around a window must leave that
// room: the main window ends at y 90, its frame at 93, and the buttons start at 96.
void drawLcdWindow(QPainter& p, QRectF r) {
    p.setPen(QColor(10, 10, 12));
    p.setBrush(QColor(8, 12, 12));
    p.drawRoundedRect(r.adjusted(-3, -3, 3, 3), 6, 6);
    p.fillRect(r, lcdBack);
    p.setPen(QColor(60, 90, 84));
    p.drawRect(r);
}

// Track cells 1 … 19 and the tens cell: 22 x 10 each. Dim cells stand for tracks the
// disc does not have (the tens cell is never dim).
constexpr int cellColumns[5] = {431, 460, 489, 518, 547};
// The last cell ends at x 568 and y 110 inclusive (547 + 22 - 1 and 101 + 10 - 1).
// drawDimTrackCells takes its canvas size and offset from these bounds, so moving a row or column
// means changing it as well.
constexpr int cellRows[4] = {23, 49, 75, 101};

void drawTrackCells(QPainter& p, bool dim) {
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 5; ++column) {
            const QRect cell(cellColumns[column], cellRows[row], 22, 10);
            // The twentieth cell would be numbered 20 by the formula below; it becomes the tens
            // cell instead and keeps its colours whatever dim says.
            const bool tens = row == 3 && column == 4;
            p.fillRect(cell, tens ? QColor(40, 50, 30) : dim ? QColor(17, 28, 26) : QColor(24, 40, 36));
            p.setPen(dim && !tens ? QColor(34, 52, 48) : QColor(70, 110, 100));
            // With a one pixel pen drawRect covers one pixel more than the rectangle's width and
            // height. Without the - 1 the outline would spill out of the 22 x 10 cell, and a
            // copied cell would lose its right and bottom edges.
            p.drawRect(cell.adjusted(0, 0, -1, -1));
            p.setPen(tens ? QColor(255, 196, 64) : dim ? lcdDim.lighter(170) : lcdLit);
            p.setFont(labelFont(8));
            // Row 2, column 3 gives 2 * 5 + 3 + 1 = 14.
            p.drawText(cell, Qt::AlignCenter, tens ? "x0" : QString::number(row * 5 + column + 1));
        }
}

// The grid area (x 431 … 568, y 23 … 110) with every track cell dim; the panel copies
// a cell from here for a track the disc does not have.
void drawDimTrackCells() {
    // The size follows from the inclusive bounds: 568 - 431 + 1 = 138 and 110 - 23 + 1 = 88.
    QImage image = canvas(138, 88, lcdBack);
    QPainter p(&image);
    // Shifting the origin lets drawTrackCells work in panel coordinates here too, so the cell at
    // (431, 23) lands at (0, 0) and dim and lit cells match in position.
    p.translate(-431, -23);
    drawTrackCells(p, true);
    p.end();
    save(image, "TRACKS_AUS");
}

void drawPanel() {
    QImage image = canvas(600, 200, bodyBottom);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    drawBody(p);

    // The main LCD (numbers, indicators, next-tracks row) and the track grid.
    drawLcdWindow(p, QRectF(86, 12, 334, 78));
    drawLcdWindow(p, QRectF(425, 12, 150, 104));
    // Off for the cells, so that their outlines are drawn crisply. The painter in
    // drawDimTrackCells leaves it off as well; if the two differed, a dim cell copied over a lit
    // one would have other edges.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setFont(labelFont(7, false));
    p.setPen(lcdDim.lighter(180));
    p.drawText(QRect(430, 13, 140, 9), Qt::AlignLeft | Qt::AlignVCenter, "TRACKS");
    drawTrackCells(p, false);
    p.setRenderHint(QPainter::Antialiasing);

    // Transport buttons (click areas, inclusive bounds).
    drawButton(p, 150, 194, 96, 122, [](QPainter& q, QRectF r) {
        const QPointF c = r.center();
        triangle(q, QPointF(c.x() - 8, c.y()), 7, false);
        triangle(q, QPointF(c.x(), c.y()), 7, false);
    }, "REW");
    drawButton(p, 204, 248, 96, 122, [](QPainter& q, QRectF r) {
        const QPointF c = r.center();
        triangle(q, QPointF(c.x() + 8, c.y()), 7, true);
        triangle(q, QPointF(c.x(), c.y()), 7, true);
    }, "FF");
    // The bar from c - 9 to c - 6.5 and the arrows up to c + 9 make a symbol centred on c; NEXT is
    // its mirror image.
    drawButton(p, 261, 305, 96, 122, [](QPainter& q, QRectF r) {
        const QPointF c = r.center();
        bar(q, c.x() - 9, c.y() - 4.5, 2.5, 9);
        triangle(q, QPointF(c.x() - 6, c.y()), 7, false);
        triangle(q, QPointF(c.x() + 2, c.y()), 7, false);
    }, "PREV");
    drawButton(p, 314, 358, 96, 122, [](QPainter& q, QRectF r) {
        const QPointF c = r.center();
        triangle(q, QPointF(c.x() - 2, c.y()), 7, true);
        triangle(q, QPointF(c.x() + 6, c.y()), 7, true);
        bar(q, c.x() + 6.5, c.y() - 4.5, 2.5, 9);
    }, "NEXT");
    drawButton(p, 150, 248, 133, 159, [](QPainter& q, QRectF r) {
        const QPointF c = r.center();
        triangle(q, QPointF(c.x() + 6, c.y()), 10, true);
    }, "PLAY", true);
    drawButton(p, 261, 305, 133, 159, [](QPainter& q, QRectF r) {
        const QPointF c = r.center();
        bar(q, c.x() - 5, c.y() - 5, 3.5, 10);
        bar(q, c.x() + 1.5, c.y() - 5, 3.5, 10);
    }, "PAUSE");
    drawButton(p, 314, 358, 133, 159, [](QPainter& q, QRectF r) {
        const QPointF c = r.center();
        bar(q, c.x() - 5, c.y() - 5, 10, 10);
    }, "STOP");
    drawButton(p, 374, 418, 133, 159, [](QPainter& q, QRectF r) {
        const QPointF c = r.center();
        QPainterPath path;
        path.moveTo(c.x(), c.y() - 6);
        path.lineTo(c.x() + 7, c.y() + 1);
        path.lineTo(c.x() - 7, c.y() + 1);
        path.closeSubpath();
        q.fillPath(path, QColor(236, 238, 240));
        bar(q, c.x() - 7, c.y() + 3, 14, 2.5);
    }, "EJECT");

    // Mode keys at the left: LAP/REM, SHUFFLE, PROGRAM; REPEAT and +10 under the grid.
    auto modeKey = [&](int left, int right, int top, int bottom, const char* caption) {
        const QRectF r(left, top, right - left + 1, bottom - top + 1);
        QLinearGradient g(r.topLeft(), r.bottomLeft());
        g.setColorAt(0, QColor(100, 104, 112));
        g.setColorAt(1, QColor(56, 58, 64));
        p.setPen(QColor(16, 16, 18));
        p.setBrush(g);
        p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
        p.setFont(labelFont(7));
        p.setPen(labelText);
        p.drawText(r, Qt::AlignCenter, caption);
    };
    modeKey(83, 135, 97, 109, "LAP/REM");
    modeKey(83, 135, 117, 129, "SHUFFLE");
    modeKey(83, 135, 135, 149, "PROGRAM");
    modeKey(432, 484, 127, 139, "REPEAT");
    modeKey(547, 568, 127, 136, "+10");

    // The corner where the fold arrow is drawn.
    p.fillRect(QRect(570, 175, 20, 20), bodyBottom);
    p.end();
    save(image, "CD_PLAYER");
}

// The disc, drawn in a 32 x 32 square.
void paintIcon(QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing);
    // The focal point (10, 10) lies up and left of the centre (16, 16), which puts the brightest
    // spot there like a reflection.
    QRadialGradient g(16, 16, 16, 10, 10);
    g.setColorAt(0, QColor(250, 250, 255));
    g.setColorAt(0.4, QColor(170, 200, 230));
    g.setColorAt(0.7, QColor(220, 170, 230));
    g.setColorAt(1, QColor(140, 150, 170));
    p.setBrush(g);
    p.setPen(QColor(60, 64, 72));
    p.drawEllipse(QRectF(1, 1, 30, 30));
    p.setBrush(QColor(60, 64, 72));
    p.drawEllipse(QRectF(12, 12, 8, 8));
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(14.5, 14.5, 3, 3));
}

void drawIcon() {
    // The default format has no alpha channel, so the icon asks for ARGB32 to keep the area around
    // the disc transparent.
    QImage icon = canvas(32, 32, Qt::transparent, QImage::Format_ARGB32);
    QPainter p(&icon);
    paintIcon(p);
    p.end();
    save(icon, "ICON_CDAUDIO");
}

// The desktop's icon sizes: <dir>/<size>.png, the same disc at each.
void drawDesktopIcons() {
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        // The size is already in real pixels, so neither canvas nor save is used and no @2x suffix
        // appears. The painter's scale fits the 32 unit drawing to it: 0.5 for 16, 8 for 256.
        QImage icon(size, size, QImage::Format_ARGB32);
        icon.fill(Qt::transparent);
        QPainter p(&icon);
        p.scale(size / 32.0, size / 32.0);
        paintIcon(p);
        p.end();
        const QString path = outDir + QString("/%1.png").arg(size);
        if (!icon.save(path, "PNG")) {
            std::fprintf(stderr, "panelart: cannot write %s\n", path.toLocal8Bit().constData());
            ++failures;
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    // Qt chooses its platform when the application object is constructed, so this has to come
    // first. It lets the tool run where there is no display; the object itself is needed for
    // drawing text.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const bool desktopIcons = argc == 3 && QString::fromLocal8Bit(argv[1]) == "--icons";
    if (argc != 2 && !desktopIcons) {
        std::fprintf(stderr, "usage: panelart <output directory>\n       panelart --icons <output directory>\n");
        return 2;
    }
    outDir = QString::fromLocal8Bit(argv[argc - 1]);
    if (desktopIcons) {
        drawDesktopIcons();
        return failures == 0 ? 0 : 1;
    }
    // canvas and save both read the global scale, so it has to be set before the first image of
    // each round.
    for (int s : {1, 2}) {
        scale = s;
        drawGlyphs();
        drawArrows();
        drawPanel();
        drawDimTrackCells();
        drawIcon();
    }
    return failures == 0 ? 0 : 1;
}
