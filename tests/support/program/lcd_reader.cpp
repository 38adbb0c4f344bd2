/*
 * Turns the pixels of a window's backing image back into text and flags by comparing fixed places
 * with bitmaps from the program's resources. readLcd loads the bitmaps and goes through the
 * places; largeAt, timeAt and smallAt try the candidates for one place and report the first that
 * matches. A match is exact: one differing pixel rejects a glyph, so a shifted layout reads as
 * unknown characters instead of wrong ones.
 */
#include "tests/support/program/lcd_reader.h"

#include <cstdio>
#include <string>

#include "platform/app.h"
#include "platform/paint.h"
#include "platform/resource.h"
#include "platform/testing.h"

namespace sonavel_test {
namespace {

// Owns its bitmap handle and deletes it at the end, so it cannot be copied: two owners would
// delete the same handle.
class Glyph {
public:
    explicit Glyph(const char* name) : bitmap_(plat::loadBitmap(plat::programInstance(), name)) {
        size_ = plat::bitmapSize(bitmap_);
    }
    ~Glyph() { plat::deleteObject(bitmap_); }
    Glyph(const Glyph&) = delete;
    Glyph& operator=(const Glyph&) = delete;

    bool shownAt(plat::WindowHandle window, int x, int y) const { return partShownAt(window, x, y, 0, 0, size_); }
    // The part of width x height from (sx, sy) of the bitmap is shown at (x, y).
    bool partShownAt(plat::WindowHandle window, int x, int y, int sx, int sy, plat::Size part) const {
        // A bitmap with handle 0 must be turned away here, since a part of size zero would pass
        // the loops with nothing compared and count as shown.
        if (bitmap_ == 0) return false;
        for (int dy = 0; dy < part.height; ++dy)
            for (int dx = 0; dx < part.width; ++dx)
                if (plat::testing::backingPixel(window, x + dx, y + dy) !=
                    plat::testing::bitmapPixel(bitmap_, sx + dx, sy + dy))
                    return false;
        return true;
    }
    int width() const { return size_.width; }

private:
    plat::BitmapHandle bitmap_;
    plat::Size size_;
};

struct Glyphs {
    // The position in each array is the digit the glyph stands for, which largeAt and smallAt rely
    // on.
    Glyph digit[10] = {Glyph("ZAHL0"), Glyph("ZAHL1"), Glyph("ZAHL2"), Glyph("ZAHL3"), Glyph("ZAHL4"),
                       Glyph("ZAHL5"), Glyph("ZAHL6"), Glyph("ZAHL7"), Glyph("ZAHL8"), Glyph("ZAHL9")};
    Glyph small[10] = {Glyph("MZAHL0"), Glyph("MZAHL1"), Glyph("MZAHL2"), Glyph("MZAHL3"), Glyph("MZAHL4"),
                       Glyph("MZAHL5"), Glyph("MZAHL6"), Glyph("MZAHL7"), Glyph("MZAHL8"), Glyph("MZAHL9")};
    Glyph smallBlank{"MLEER"}, colon{"ZAHLDOPPEL"}, colonBlank{"ZAHLDOPPELLEER"}, minus{"ZAHLMINUS"}, blank{"ZAHLLEER"};
    Glyph panel{"CD_PLAYER"}, dimCells{"TRACKS_AUS"};
    Glyph lapOn{"LAP_AN"}, remOn{"REM_AN"}, shufOn{"SHUF_AN"}, progOn{"PROG_AN"}, repeOn{"REPE_AN"};
};

// One large character at x: a digit, '-', ' ', or '?'. Minus and blank are 15 wide
// but advance by 8, so they only stand last.
char largeAt(const Glyphs& g, plat::WindowHandle w, int x, int y) {
    for (int d = 0; d < 10; ++d)
        if (g.digit[d].shownAt(w, x, y)) return char('0' + d);
    if (g.minus.shownAt(w, x, y)) return '-';
    if (g.blank.shownAt(w, x, y)) return ' ';
    return '?';
}

// "mm:ss" or "mmm:ss" drawn from x.
std::string timeAt(const Glyphs& g, plat::WindowHandle w, int x, int y) {
    std::string text;
    auto colonAt = [&](int at) { return g.colon.shownAt(w, at, y) || g.colonBlank.shownAt(w, at, y); };
    // The colon is looked for before each character, which is how the number of minute digits is
    // found. For "123:04" drawn from 340 the digits are at 340, 357 and 374, the colon at 391 and
    // the seconds at 399 and 416.
    for (int i = 0; i < 4; ++i) {
        if (colonAt(x)) break;
        text += largeAt(g, w, x, y);
        x += 17;
    }
    // Without a colon the place of the seconds is unknown, so only the characters read so far come
    // back, with '?' at the end.
    if (!colonAt(x)) return text + "?";
    text += g.colon.shownAt(w, x, y) ? ':' : ' ';
    x += 8;
    text += largeAt(g, w, x, y);
    text += largeAt(g, w, x + 17, y);
    return text;
}

int smallAt(const Glyphs& g, plat::WindowHandle w, int x, int y) {
    for (int d = 0; d < 10; ++d)
        if (g.small[d].shownAt(w, x, y)) return d;
    // A blank counts as 0, so a blank before a 5 makes 5 and two blanks make 0. Only a place that
    // matches no glyph gives -1.
    return g.smallBlank.shownAt(w, x, y) ? 0 : -1;
}

}  // namespace

LcdReading readLcd(plat::WindowHandle window) {
    const Glyphs g;
    LcdReading r;
    r.track += largeAt(g, window, 130, 20);
    r.track += largeAt(g, window, 147, 20);
    r.single = timeAt(g, window, 220, 20);
    r.total = timeAt(g, window, 340, 20);
    // The sign appears once beside each of the two times and must be lit at both; a single one
    // reads as false. The same holds for rem.
    r.lap = g.lapOn.shownAt(window, 185, 31) && g.lapOn.shownAt(window, 305, 31);
    r.rem = g.remOn.shownAt(window, 185, 39) && g.remOn.shownAt(window, 305, 39);
    r.repe = g.repeOn.shownAt(window, 282, 54);
    r.prog = g.progOn.shownAt(window, 325, 54);
    r.shuf = g.shufOn.shownAt(window, 375, 54);
    for (int k = 0; k < 10; ++k) {
        // Places are 33 pixels apart, with the ones 11 to the right of the tens: for k = 2 they
        // are at 158 and 169. If either digit is unreadable, the whole number becomes -1.
        const int tens = smallAt(g, window, 92 + 33 * k, 70);
        const int ones = smallAt(g, window, 92 + 33 * k + 11, 70);
        r.nextTracks.push_back(tens < 0 || ones < 0 ? -1 : tens * 10 + ones);
    }
    const int columns[5] = {431, 460, 489, 518, 547}, rows[4] = {23, 49, 75, 101};
    for (int cell = 0; cell < 19; ++cell) {
        // Cells run row by row, five to a row: cell 7 is column 2 of row 1, at (489, 49). The last
        // row has only four, which makes 19.
        const int x = columns[cell % 5], y = rows[cell / 5];
        // The panel bitmap is compared at the window's own coordinates, while the dim one starts
        // at the first cell, so 431 and 23 are taken off: cell 7 is at (58, 26) in it. The lit
        // picture is tried first and wins if both match.
        r.cells += g.panel.partShownAt(window, x, y, x, y, {22, 10})                 ? '1'
                   : g.dimCells.partShownAt(window, x, y, x - 431, y - 23, {22, 10}) ? '.'
                                                                                     : '?';
    }
    return r;
}

}  // namespace sonavel_test
