/*
 * Exercises the platform layer's child controls (edit fields, scroll bars, list boxes, buttons and
 * static texts) and checks what their parent is told, what state they keep and how they are drawn.
 * A test makes a parent window, puts controls in it, acts on them through platform calls or
 * simulated input, and then compares the results. Messages are looked up in a shared log that
 * keeps growing, so tests clear it right before the step they want to judge; otherwise messages
 * from the set-up would be counted too. Where the platform's own answer is not enough, the Qt
 * widget behind a control is inspected as well.
 */
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPalette>

#include "platform/control.h"
#include "platform/paint.h"
#include "platform/window_internal.h"
#include "tests/platform/window_fixture.h"

namespace plat::test {
namespace {

using ControlTest = PlatformTest;

// A Command message packs the control's id into the low word of wParam and the notification code
// into the high word. The codes come back in order of arrival, counted from the last time the log
// was cleared, and the result is empty if the control sent nothing.
std::vector<std::uint16_t> notificationsOf(std::uint16_t id) {
    std::vector<std::uint16_t> codes;
    for (const Seen& s : seenOf(msg::Command)) {
        if (lowWord(s.wParam) == id) codes.push_back(highWord(s.wParam));
    }
    return codes;
}

// No message loop runs between setWindowText and the checks, so the notifications must have
// arrived before the call returned.
TEST_F(ControlTest, EditNotifiesSynchronouslyAlsoWhenTheProgramSetsItsText) {
    const WindowHandle w = makeWindow();
    const WindowHandle edit = makeControl(w, "edit", style::border | style::editAutoHScroll, 100);
    seen().clear();
    std::string textSeenInChange;
    // This runs while setWindowText is still at work. Reading the text back here shows that the
    // new text is already stored when editChange arrives, and passing everything on to
    // defWindowProc leaves the normal handling in place.
    handler() = [&](WindowHandle h, std::uint32_t m, WParam wp, LParam lp) -> LResult {
        if (m == msg::Command && highWord(wp) == notify::editChange) {
            EXPECT_EQ(WindowHandle(lp), edit);
            textSeenInChange = windowText(edit);
        }
        return defWindowProc(h, m, wp, lp);
    };
    ASSERT_TRUE(setWindowText(edit, "Abbey Road"));
    // Comparing whole vectors checks the order as well as the number: editUpdate comes first, then
    // editChange, and nothing else.
    EXPECT_EQ(notificationsOf(100), (std::vector<std::uint16_t>{notify::editUpdate, notify::editChange}));
    EXPECT_EQ(textSeenInChange, "Abbey Road");
    // Without this the size checked below would be 4, two codes from the first call and two from
    // the second.
    seen().clear();
    ASSERT_TRUE(setWindowText(edit, "Abbey Road"));
    EXPECT_EQ(notificationsOf(100).size(), 2u) << "the same text is notified again";
}

// A text longer than its field, as the program sets it (at creation or later), shows
// its start: the field's left part looks as it does when the field holds only that start.
TEST_F(ControlTest, AFieldShowsTheStartOfATextTooLongForIt) {
    // The long text begins with exactly this text, so the left parts of the fields can be compared
    // pixel by pixel.
    const std::string start = "Beginning";
    const std::string longText = start + " of a title that runs far past the end of its field, ending here";
    const WindowHandle w = makeWindow();
    // Lies to the right of the compared columns, which end at x 59, so neither its frame nor its
    // caret can disturb the comparison.
    const WindowHandle elsewhere = makeControl(w, "edit", style::border, 99, "", {200, 10, 300, 34});
    // The reference field takes makeControl's default rectangle. leftPartDiffers expects it at
    // 10,10, with the other two fields 40 and 80 pixels below it.
    makeControl(w, "edit", style::border | style::editAutoHScroll, 100, start);
    makeControl(w, "edit", style::border | style::editAutoHScroll, 101, longText, {10, 50, 110, 74});
    const WindowHandle set = makeControl(w, "edit", style::border | style::editAutoHScroll, 102, "", {10, 90, 110, 114});
    ASSERT_TRUE(setWindowText(set, longText));
    showWindow(w, Show::normal);
    setFocus(elsewhere);  // no caret in the fields compared
    testing::processQtEvents();
    // Counts the pixels that differ between the reference field and the field whose top edge is
    // given, over an area 50 wide and 24 high. Each comparison adds 0 or 1, so the result lies
    // between 0 and 1200. For top 50, the pixel at 10,10 is compared with the one at 10,50.
    const auto leftPartDiffers = [&](std::int32_t top) {
        std::int32_t differing = 0;
        for (std::int32_t y = 0; y < 24; ++y)
            for (std::int32_t x = 0; x < 50; ++x)
                differing += testing::shownPixel(w, 10 + x, 10 + y) != testing::shownPixel(w, 10 + x, top + y);
        return differing;
    };
    // Guards the two comparisons that follow: if no text were drawn at all, blank fields would
    // match each other and the test would pass for nothing.
    ASSERT_NE(testing::shownInk(w, {12, 12, 108, 32}).width(), 0) << "the short field shows its text";
    EXPECT_EQ(leftPartDiffers(50), 0) << "text given at creation";
    EXPECT_EQ(leftPartDiffers(90), 0) << "text set by the program";
    EXPECT_EQ(windowText(set), longText) << "the whole text is kept";
}

// Four characters are typed against a limit of three: a, b and c go in, d is refused and reported
// with editMaxText.
TEST_F(ControlTest, TypingReachesTheFieldThroughTheLoopAndStopsAtTheLimit) {
    const WindowHandle w = makeWindow();
    const WindowHandle edit = makeControl(w, "edit", style::border, 100);
    showWindow(w, Show::normal);
    testing::processQtEvents();
    setFocus(edit);
    ASSERT_TRUE(editSetLimit(edit, 3));
    seen().clear();
    testing::typeText("abcd");
    testing::pumpMessages();
    EXPECT_EQ(windowText(edit), "abc");
    const auto codes = notificationsOf(100);
    // Counts single codes instead of comparing the whole list, so the editUpdate codes in between
    // do not matter. The three accepted characters give one editChange apiece, and the refused one
    // gives editMaxText without a further change.
    EXPECT_EQ(std::count(codes.begin(), codes.end(), notify::editChange), 3);
    EXPECT_EQ(std::count(codes.begin(), codes.end(), notify::editMaxText), 1);
    seen().clear();
    testing::pressKey(vk::back);
    testing::pumpMessages();
    EXPECT_EQ(windowText(edit), "ab") << "Backspace works on key-down";
    const FontHandle bold = createFont(18, 700, "MS Sans Serif");
    sendMessage(edit, msg::SetFont, WParam(bold), 1);
    EXPECT_EQ(internal::widgetOf(edit)->font().weight(), QFont::Bold);
    // The log was last cleared before the Backspace, so this exact pair belongs to the deletion
    // and also shows that setting the font in between notified nothing.
    EXPECT_EQ(notificationsOf(100), (std::vector<std::uint16_t>{notify::editUpdate, notify::editChange}));
}

// The limit of 5 is measured in the encoding the text is stored in, not in characters. The euro
// case shows the difference: its four characters take 4 bytes in Windows-1252 and fit, although
// the same text would take 6 bytes in UTF-8.
TEST_F(ControlTest, TheLimitCountsStoredBytesAndAPasteKeepsOnlyWholeCharactersThatFit) {
    const WindowHandle w = makeWindow();
    const WindowHandle edit = makeControl(w, "edit", style::border, 100);
    ASSERT_TRUE(editSetLimit(edit, 5));
    // The cast relies on an edit control being backed by a QLineEdit. The test needs that class to
    // place the cursor and to insert several characters at once, which typed keys would not do.
    auto* line = static_cast<QLineEdit*>(internal::widgetOf(edit));
    // The texts are UTF-8, and after is the whole content expected in the field. In the first case
    // abc takes 3 bytes and one pasted character 2, which makes 5; a second one would make 7 and
    // is dropped.
    const struct {
        const char* name;
        const char* before;  // UTF-8
        int cursor;
        const char* pasted;
        const char* after;
    } cases[] = {
        // ř takes two bytes and turns the text into UTF-8: one fits between a and bc.
        {"in the middle", "abc", 1, "\xC5\x99\xC5\x99\xC5\x99", "a\xC5\x99" "bc"},
        // é is one byte in Windows-1252: two fit.
        {"western", "abc", 3, "\xC3\xA9\xC3\xA9\xC3\xA9", "abc\xC3\xA9\xC3\xA9"},
        // An emoji (four bytes, two UTF-16 units) is never halved.
        {"emoji", "ab", 2, "\xF0\x9F\x8E\xB5", "ab"},
        {"fits whole", "", 0, "\xE2\x82\xAC 12", "\xE2\x82\xAC 12"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(setWindowText(edit, c.before));
        // Has to follow setWindowText, as the position refers to the text just set. In the first
        // case 1 means between a and b, so the paste has text on both sides of it.
        line->setCursorPosition(c.cursor);
        line->insert(QString::fromUtf8(c.pasted));  // what a paste does
        EXPECT_EQ(line->text().toStdString(), c.after);
    }
    // The program's own text is not held to the limit.
    ASSERT_TRUE(setWindowText(edit, "Dvo\xC5\x99\xC3\xA1k"));
    // This text takes 8 bytes in UTF-8 against a limit of 5 and must still arrive whole. The
    // widget and the platform's own reading are both checked, so that a text cut in one place
    // would be noticed.
    EXPECT_EQ(line->text().toStdString(), "Dvo\xC5\x99\xC3\xA1k");
    EXPECT_EQ(windowText(edit), "Dvo\xC5\x99\xC3\xA1k");
}

TEST_F(ControlTest, EditReportsFocusGainedAndLost) {
    const WindowHandle w = makeWindow();
    const WindowHandle a = makeControl(w, "edit", style::border, 100);
    const WindowHandle b = makeControl(w, "edit", style::border, 101, "", {10, 40, 110, 64});
    showWindow(w, Show::normal);
    testing::processQtEvents();
    setFocus(a);
    // Drops what giving the focus to the first field logged, so that the lists below hold just the
    // move from one field to the other.
    seen().clear();
    setFocus(b);
    testing::processQtEvents();
    EXPECT_EQ(notificationsOf(100), (std::vector<std::uint16_t>{notify::editKillFocus}));
    EXPECT_EQ(notificationsOf(101), (std::vector<std::uint16_t>{notify::editSetFocus}));
}

// Takes one parent and two controls through four stages: colours given by the parent, a changed
// answer at the next draw, no answer at all, and a redraw caused by invalidating the parent. The
// stages build on each other, so their order matters.
TEST_F(ControlTest, ParentChoosesColoursWhenTheControlIsDrawn) {
    const WindowHandle w = makeWindow();
    const WindowHandle edit = makeControl(w, "edit", style::border, 200);
    const WindowHandle label = makeControl(w, "static", style::textRight, 500, "1.", {10, 40, 50, 60});
    const BrushHandle red = createSolidBrush(rgb(255, 0, 0));
    bool playing = true;
    // Gets one entry for every colour request that reaches the handler, which lets the test tell
    // whether a control was drawn at all.
    std::vector<int> kinds;
    // A parent answers CtlColor by setting the text and background colours on the DC in wParam and
    // returning a brush. The lambda holds playing, kinds, label and red by reference, so flipping
    // playing later changes the answer without installing the handler again.
    const auto colours = [&](WindowHandle h, std::uint32_t m, WParam wp, LParam lp) -> LResult {
        if (m != msg::CtlColor) return defWindowProc(h, m, wp, lp);
        kinds.push_back(ctlColorKind(lp));
        const DcHandle dc = DcHandle(wp);
        if (ctlColorWindow(lp) == label) {
            setTextColor(dc, rgb(0, 0, 0));
            setBkColor(dc, rgb(192, 192, 192));
            return LResult(stockObject(Stock::lightGrayBrush));
        }
        // A sunken frame around the field, drawn on the parent while the field is drawn.
        const Rect onScreen = windowRect(ctlColorWindow(lp));
        // The window rectangle is in screen coordinates and has to be turned into the parent's
        // client coordinates before drawing there. For a field at 10,10 the lines run along x 9
        // and y 9, one pixel outside it, and meet at 9,9, the pixel checked at the end of the
        // test.
        const Point tl = screenToClient(h, Point{onScreen.left, onScreen.top});
        const Point br = screenToClient(h, Point{onScreen.right, onScreen.bottom});
        const DcHandle parentDc = getDc(h);
        moveTo(parentDc, tl.x - 1, br.y);
        lineTo(parentDc, tl.x - 1, tl.y - 1);
        lineTo(parentDc, br.x, tl.y - 1);
        releaseDc(h, parentDc);
        if (!playing) {
            enableWindow(ctlColorWindow(lp), false);  // as a field of a track the disc does not have
            setTextColor(dc, rgb(0, 0, 0));
            setBkColor(dc, rgb(128, 128, 128));
            return LResult(stockObject(Stock::grayBrush));
        }
        setTextColor(dc, rgb(255, 255, 255));
        setBkColor(dc, rgb(255, 0, 0));
        return LResult(red);
    };
    handler() = colours;
    showWindow(w, Show::normal);
    testing::redrawControl(edit);
    testing::redrawControl(label);
    EXPECT_NE(std::find(kinds.begin(), kinds.end(), ctlColor::edit), kinds.end());
    EXPECT_NE(std::find(kinds.begin(), kinds.end(), ctlColor::staticText), kinds.end());

    struct Expect {
        WindowHandle control;
        Color text, brush;
    };
    for (const Expect& e : {Expect{edit, rgb(255, 255, 255), rgb(255, 0, 0)}, Expect{label, 0, rgb(192, 192, 192)}}) {
        const testing::DrawnColors drawn = testing::lastDrawnColors(e.control);
        ASSERT_TRUE(drawn.drawn);
        EXPECT_TRUE(drawn.brushGiven);
        EXPECT_EQ(drawn.text, e.text);
        EXPECT_EQ(drawn.brush, e.brush);
        const QPalette palette = internal::widgetOf(e.control)->palette();
        // A Color holds red in the high byte, then green, then blue, so rgb(255, 0, 0) is 0xFF0000
        // and shifting by 16 gives 255. Masking the palette's value with 0xFFFFFF in the next
        // check removes Qt's alpha byte, which a Color does not have.
        EXPECT_EQ(palette.color(QPalette::Text), QColor(int(e.text >> 16), int((e.text >> 8) & 0xFF), int(e.text & 0xFF)));
        EXPECT_EQ(palette.color(QPalette::Window).rgb() & 0xFFFFFF, e.brush);
    }
    // The next draw asks again: a field disabled while it is drawn shows the colours given.
    playing = false;
    testing::redrawControl(edit);
    testing::processQtEvents();
    EXPECT_EQ(testing::lastDrawnColors(edit).brush, rgb(128, 128, 128));
    EXPECT_FALSE(isEnabled(edit));
    const QPalette disabled = internal::widgetOf(edit)->palette();
    // Qt paints a disabled widget from the Disabled group of its palette, so the parent's colours
    // have to be in that group too; otherwise the field would fall back to Qt's usual disabled
    // look.
    EXPECT_EQ(disabled.color(QPalette::Disabled, QPalette::Base), QColor(128, 128, 128));
    EXPECT_EQ(disabled.color(QPalette::Disabled, QPalette::Text), QColor(0, 0, 0));
    // A parent that gives no colours gets the default ones back.
    handler() = nullptr;
    testing::redrawControl(label);
    EXPECT_FALSE(testing::lastDrawnColors(label).brushGiven);
    // The palette is checked besides the record of the last draw, because the grey given earlier
    // could otherwise remain in the widget unnoticed.
    EXPECT_NE(internal::widgetOf(label)->palette().color(QPalette::Window), QColor(192, 192, 192));
    handler() = colours;

    // Invalidating the parent's area of a control draws the control again.
    playing = true;
    // The handler disabled the field while playing was false and does not enable it again, so the
    // test has to.
    enableWindow(edit, true);
    // Lets the draws that follow from enabling the field run out. One more round must then bring
    // no request, or a late draw could be mistaken for the effect of invalidateRect.
    for (int i = 0; i < 4; ++i) testing::processQtEvents();
    kinds.clear();
    testing::processQtEvents();
    ASSERT_TRUE(kinds.empty()) << "drawing has settled";
    const Rect titles{0, 5, 600, 378};
    invalidateRect(w, &titles, false);
    testing::processQtEvents();
    EXPECT_NE(std::find(kinds.begin(), kinds.end(), ctlColor::edit), kinds.end());
    EXPECT_EQ(testing::lastDrawnColors(edit).brush, rgb(255, 0, 0));
    EXPECT_EQ(testing::backingPixel(w, 9, 9), 0u) << "the frame's corner";
}

TEST_F(ControlTest, ScrollBarSendsCodesAndKeepsTheThumbWhereTheProgramPutsIt) {
    const WindowHandle w = makeWindow();
    const WindowHandle bar = makeControl(w, "scrollbar", style::scrollVertical, 300, "", {579, 236, 597, 373});
    ASSERT_TRUE(setScrollRange(bar, 0, 5));
    // The return value is the former position, 0. The requested 9 lies outside the range 0 to 5
    // and is stored as 5.
    EXPECT_EQ(setScrollPos(bar, 9), 0);
    EXPECT_EQ(scrollPos(bar), 5) << "kept within the range";
    // A place in the middle, so that a bar that moved by itself would show it in either direction.
    setScrollPos(bar, 2);
    // Every action must send one message carrying the code in the low word and the bar's handle in
    // lParam. The position stays 2 throughout because this test's parent does not answer by
    // calling setScrollPos.
    for (std::uint16_t code : {scroll::lineUp, scroll::lineDown, scroll::pageUp, scroll::pageDown, scroll::top, scroll::bottom}) {
        seen().clear();
        testing::scrollAction(bar, code);
        const auto scrolls = seenOf(msg::VScroll);
        ASSERT_EQ(scrolls.size(), 1u) << code;
        EXPECT_EQ(lowWord(scrolls[0].wParam), code);
        EXPECT_EQ(WindowHandle(scrolls[0].lParam), bar);
        EXPECT_EQ(scrollPos(bar), 2) << "the program did not move it";
    }
    seen().clear();
    testing::dragScrollThumb(bar, 4);
    const auto scrolls = seenOf(msg::VScroll);
    ASSERT_EQ(scrolls.size(), 2u);
    // The position travels in the high word and the code in the low word. A drag to 4 reports the
    // tracking first and the final place second, both with 4.
    EXPECT_EQ(scrolls[0].wParam, WParam(makeLong(scroll::thumbTrack, 4)));
    EXPECT_EQ(scrolls[1].wParam, WParam(makeLong(scroll::thumbPosition, 4)));
}

TEST_F(ControlTest, ListBoxLinesAndSelection) {
    const WindowHandle w = makeWindow();
    const WindowHandle list = makeControl(w, "listbox", style::listExtendedSel | style::listUseTabStops | style::vScroll,
                                          1000, "", {10, 10, 210, 150});
    ASSERT_TRUE(listSetTabStops(list, {14}));
    // A tab distance of zero is refused.
    EXPECT_FALSE(listSetTabStops(list, {0}));
    for (int track = 1; track <= 12; ++track) {
        EXPECT_EQ(listAddString(list, std::to_string(track) + "\tTitle " + std::to_string(track)), track - 1);
    }
    // From here to the check near the end the log must stay free of notifications, which covers
    // selecting, deselecting, scrolling and deleting by the program.
    seen().clear();
    EXPECT_EQ(listCount(list), 12);
    EXPECT_EQ(listText(list, 2), "3\tTitle 3");
    EXPECT_EQ(listText(list, 12), "");
    ASSERT_TRUE(listSelItemRange(list, true, 3, 5));
    ASSERT_TRUE(listSetSel(list, true, 8));
    EXPECT_EQ(listSelCount(list), 4);
    EXPECT_EQ(listSelItems(list), (std::vector<std::int32_t>{3, 4, 5, 8}));
    ASSERT_TRUE(listSelItemRange(list, false, 4, 4));
    EXPECT_EQ(listSelItems(list), (std::vector<std::int32_t>{3, 5, 8}));
    EXPECT_FALSE(listSelItemRange(list, true, 10, 12));
    EXPECT_TRUE(listSetTopIndex(list, 6));
    EXPECT_EQ(listDeleteString(list, 0), 11);
    EXPECT_EQ(listDeleteString(list, 11), listError);
    EXPECT_EQ(listSelItems(list), (std::vector<std::int32_t>{2, 4, 7}));
    EXPECT_TRUE(notificationsOf(1000).empty()) << "the program's changes are not notified";
    ASSERT_TRUE(listResetContent(list));
    EXPECT_EQ(listCount(list), 0);
    EXPECT_EQ(listSelCount(list), 0);
}

TEST_F(ControlTest, SingleSelectionAndSortedLists) {
    const WindowHandle w = makeWindow();
    const WindowHandle single = makeControl(w, "listbox", style::listUseTabStops, 1000, "", {10, 10, 210, 150});
    const WindowHandle sorted = makeControl(w, "listbox", style::listSorted, 1001, "", {220, 10, 420, 150});
    for (const char* line : {"Queen\tInnuendo\t7", "abba\tArrival\t3", "Madness\tOne Step\t5"}) {
        listAddString(single, line);
        listAddString(sorted, line);
    }
    EXPECT_EQ(listText(single, 0), "Queen\tInnuendo\t7");
    // In plain byte order abba would come last, since small letters follow capitals.
    EXPECT_EQ(listText(sorted, 0), "abba\tArrival\t3") << "sorted without regard to case";
    EXPECT_EQ(listText(sorted, 2), "Queen\tInnuendo\t7");
    EXPECT_EQ(listCurSel(single), listError);
    ASSERT_TRUE(listSetCurSel(single, 2));
    EXPECT_EQ(listCurSel(single), 2);
    ASSERT_TRUE(listSetCurSel(single, 1));
    EXPECT_EQ(listSelItems(single), (std::vector<std::int32_t>{1}));
    EXPECT_FALSE(listSetCurSel(single, 3));
    // An index of -1 removes the selection and counts as success, unlike 3, which lies past the
    // last line and is refused.
    ASSERT_TRUE(listSetCurSel(single, -1));
    EXPECT_EQ(listCurSel(single), listError);
}

// A list of a million lines from a line source makes only the lines it shows (and those
// asked for); selection, deletion and lines added at the end work as with kept lines.
TEST_F(ControlTest, AListWithALineSourceMakesOnlyTheLinesItShows) {
    const WindowHandle w = makeWindow();
    const WindowHandle list = makeControl(w, "listbox", style::border | style::vScroll, 1001, "", {10, 10, 210, 150});
    // The source's own table, where the value at an index is the number in that line's text.
    // Removing an entry therefore shows which line the list really asks for afterwards.
    std::vector<std::int32_t> lines(1'000'000);
    for (std::int32_t i = 0; i < std::int32_t(lines.size()); ++i) lines[std::size_t(i)] = i;
    std::int32_t made = 0;
    // The source is called with a line's index and holds the table and the counter by reference,
    // so both must outlive the list's use of it.
    ASSERT_TRUE(listSetLineSource(list, std::int32_t(lines.size()), [&](std::int32_t line) {
        ++made;
        return "line " + std::to_string(lines[std::size_t(line)]);
    }));
    showWindow(w, Show::normal);
    testing::processQtEvents();
    testing::redrawControl(list);
    EXPECT_EQ(listCount(list), 1'000'000);
    EXPECT_GT(made, 0) << "the lines shown are made";
    EXPECT_LT(made, 1000) << "only about those";
    EXPECT_EQ(listText(list, 999'999), "line 999999");
    EXPECT_EQ(listAddString(list, "kept"), listError) << "a source's list keeps no texts";
    ASSERT_TRUE(listSetCurSel(list, 500'000));
    EXPECT_EQ(listCurSel(list), 500'000);
    lines.erase(lines.begin() + 1);  // the source's line 1 goes, the later ones move up
    EXPECT_EQ(listDeleteString(list, 1), 999'999);
    EXPECT_EQ(listText(list, 1), "line 2");
    EXPECT_EQ(listCurSel(list), 499'999) << "the selection stays on its line";
    lines.push_back(1'000'000);
    // The new entry brings the table back to a million, and the list has to be told the count. The
    // last index, 999'999, now leads to the value 1'000'000.
    ASSERT_TRUE(listSetLineCount(list, 1'000'000));
    EXPECT_EQ(listText(list, 999'999), "line 1000000");
    // Clearing the list also ends its use of the source, which is why adding a text works again
    // and gets index 0.
    ASSERT_TRUE(listResetContent(list));
    EXPECT_EQ(listCount(list), 0);
    EXPECT_EQ(listAddString(list, "kept again"), 0);
}

TEST_F(ControlTest, ListBoxNotifiesTheUsersSelectionAndDoubleClick) {
    const WindowHandle w = makeWindow();
    const WindowHandle list = makeControl(w, "listbox", style::listMultipleSel, 1001, "", {10, 10, 210, 150});
    for (const char* line : {"1\tOne", "2\tTwo", "3\tThree"}) listAddString(list, line);
    showWindow(w, Show::normal);
    testing::processQtEvents();
    auto* widget = static_cast<QListView*>(internal::widgetOf(list));
    const QRect second = widget->visualRect(widget->model()->index(1, 0));
    // visualRect answers in the coordinates of the list's viewport, while the click is given in
    // those of the parent's client area, so the point has to be mapped from one to the other.
    const QPoint at = widget->viewport()->mapTo(internal::clientWidgetOf(w), second.center());
    seen().clear();
    testing::click(w, at.x(), at.y());
    EXPECT_EQ(listSelItems(list), (std::vector<std::int32_t>{1}));
    EXPECT_EQ(notificationsOf(1001), (std::vector<std::uint16_t>{notify::listSelChange}));
    seen().clear();
    testing::doubleClick(w, at.x(), at.y());
    const auto codes = notificationsOf(1001);
    // Looks for the code instead of comparing the whole list, since the clicks that make up a
    // double click may report selection changes as well.
    EXPECT_NE(std::find(codes.begin(), codes.end(), notify::listDblClk), codes.end());
}

TEST_F(ControlTest, AutomaticButtonsCheckThemselvesWithinTheirGroup) {
    const WindowHandle w = makeWindow();
    auto radio = [&](std::uint16_t id, bool groupStart, int y) {
        return makeControl(w, "button", style::autoRadioButton | (groupStart ? style::group : 0u), id, "r", {10, y, 100, y + 14});
    };
    const WindowHandle a1 = radio(1009, true, 10), a2 = radio(1010, false, 30);
    // The group style starts a new group here. The radio buttons that follow do not carry the
    // style themselves and belong to this second group, apart from 1009 and 1010.
    const WindowHandle label = makeControl(w, "static", style::group, 0, "text", {10, 50, 100, 60});
    const WindowHandle b1 = radio(1037, false, 70), b2 = radio(1038, false, 90);
    const WindowHandle check = makeControl(w, "button", style::autoCheckBox, 1040, "&Auto save", {10, 110, 100, 124});
    const WindowHandle push = makeControl(w, "button", style::defPushButton, 1, "OK", {10, 130, 100, 150});
    (void)label;
    // Starts with 1009 and 1038 checked, so clicking 1010 must move the mark in the first group
    // and leave 1038 as it is.
    ASSERT_TRUE(checkRadioButton(w, 1009, 1010, 1009));
    ASSERT_TRUE(checkRadioButton(w, 1037, 1038, 1038));
    seen().clear();
    ASSERT_TRUE(clickButton(a2));
    EXPECT_TRUE(buttonChecked(a2));
    EXPECT_FALSE(buttonChecked(a1));
    EXPECT_TRUE(buttonChecked(b2)) << "another group is left alone";
    EXPECT_FALSE(buttonChecked(b1));
    ASSERT_TRUE(clickButton(check));
    EXPECT_TRUE(isDialogButtonChecked(w, 1040));
    ASSERT_TRUE(clickButton(push));
    EXPECT_EQ(notificationsOf(1010), (std::vector<std::uint16_t>{notify::buttonClicked}));
    EXPECT_EQ(notificationsOf(1040), (std::vector<std::uint16_t>{notify::buttonClicked}));
    EXPECT_EQ(notificationsOf(1), (std::vector<std::uint16_t>{notify::buttonClicked}));
    ASSERT_TRUE(buttonSetCheck(a2, false));
    EXPECT_FALSE(buttonChecked(a2));
    // A disabled button refuses the click and reports that by returning false.
    enableWindow(push, false);
    EXPECT_FALSE(clickButton(push));
}

TEST_F(ControlTest, StaticTextAlignment) {
    const WindowHandle w = makeWindow();
    struct Case {
        std::uint32_t style;
        Qt::Alignment horizontal;
    };
    for (const Case& c : {Case{style::textLeft, Qt::AlignLeft}, Case{style::textRight, Qt::AlignRight},
                          Case{style::textCenter, Qt::AlignHCenter}}) {
        const WindowHandle label = makeControl(w, "static", c.style, 0, "Artist:");
        auto* widget = static_cast<QLabel*>(internal::widgetOf(label));
        // The mask removes the vertical flags, which alignment() returns together with the
        // horizontal ones.
        EXPECT_EQ(widget->alignment() & Qt::AlignHorizontal_Mask, c.horizontal);
        EXPECT_EQ(controlType(label), ControlType::staticText);
    }
}

// A caption's "&" marks its mnemonic and takes no room; a list line or an edit shows it.
TEST_F(ControlTest, TextWidthCountsAnAmpersandWhereTheControlShowsIt) {
    const WindowHandle w = makeWindow();
    struct Case {
        const char* kind;
        std::uint32_t style;
        bool showsAmpersand;
    };
    for (const Case& c : {Case{"static", style::textLeft, false}, Case{"button", 0, false},
                          Case{"listbox", style::listUseTabStops, true}, Case{"edit", style::border, true}}) {
        SCOPED_TRACE(c.kind);
        const WindowHandle control = makeControl(w, c.kind, c.style, 0, "");
        // The width is measured for the text passed in, not for the control's own text, which is
        // empty here. Both strings differ by the ampersand alone, so equal widths mean that it
        // takes no room.
        const std::int32_t plain = controlTextWidth(control, "Karl Bohm");
        const std::int32_t marked = controlTextWidth(control, "&Karl Bohm");
        if (c.showsAmpersand) {
            EXPECT_GT(marked, plain);
        } else {
            EXPECT_EQ(marked, plain);
        }
    }
}

}  // namespace
}  // namespace plat::test
