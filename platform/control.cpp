/*
 * Builds child controls as Qt widgets behind window handles and carries out the calls that read
 * and change them. createControl registers a WindowRecord first, then makes the widget with its
 * handle, so painting, focus and signal handlers can find the record and send the parent its
 * messages. The record holds state shared by both sides: style, font, colours, scroll position,
 * tab stops and radio group. Before each paint a control asks its parent for colours and writes
 * them to its palette. Selection changes made by the program run under a flag that silences the
 * notification to the parent.
 */
#include "platform/control.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTextOption>
#include <QValidator>

#include <algorithm>

#include "platform/app.h"
#include "platform/core_state.h"
#include "platform/list_lines.h"
#include "platform/message.h"
#include "platform/resource.h"
#include "platform/window.h"

namespace plat {
namespace internal {
namespace {

// A Color holds red in bits 16 to 23, green in bits 8 to 15 and blue in the low byte: 0xFF8000
// gives red 255, green 128, blue 0. Higher bits are dropped.
QColor qtColor(Color c) { return QColor(int((c >> 16) & 0xFF), int((c >> 8) & 0xFF), int(c & 0xFF)); }
Color fromQtColor(const QColor& c) { return rgb(c.red(), c.green(), c.blue()); }

// Sends nothing for a missing record or one being destroyed. The parent's handler runs inside this
// call and may destroy the control, so code that needs the record afterwards has to look it up
// again by handle.
void notifyParent(WindowRecord* record, std::uint16_t code) {
    if (!record || record->destroying) return;
    sendMessage(record->parent, msg::Command, WParam(makeLong(record->id, code)), LParam(record->handle));
}

void notifyByHandle(WindowHandle handle, std::uint16_t code) { notifyParent(findWindow(handle), code); }

// Every control asks its parent for colours before it draws, and reports focus.
template <class Base>
class Control : public Base {
public:
    template <class... Args>
    explicit Control(Args&&... args) : Base(std::forward<Args>(args)...) {}
    // Set by the code that makes the widget, right after construction. The widget stores the
    // handle and not the record, so each event looks the record up and copes when it is gone.
    WindowHandle handle = 0;

protected:
    void paintEvent(QPaintEvent* event) override {
        // The colours have to be in the palette before the base class paints, since it draws from
        // the palette.
        if (WindowRecord* record = findWindow(handle)) prepareControlColors(record);
        Base::paintEvent(event);
    }
    void focusInEvent(QFocusEvent* event) override {
        Base::focusInEvent(event);
        WindowRecord* record = findWindow(handle);
        // Focus is reported for edits alone; the other controls pass through here without a
        // notification.
        if (record && record->type == ControlType::edit) notifyParent(record, notify::editSetFocus);
    }
    void focusOutEvent(QFocusEvent* event) override {
        Base::focusOutEvent(event);
        WindowRecord* record = findWindow(handle);
        if (record && record->type == ControlType::edit) notifyParent(record, notify::editKillFocus);
    }
};

// Draws list lines with "\t" aligned to the list's tab stops.
class TabStopDelegate final : public QStyledItemDelegate {
public:
    // Keeps the list's handle and not its record, because tab stops and base units are looked up
    // at each paint. A change of tab stops therefore needs just a repaint, not a new delegate.
    TabStopDelegate(QObject* parent, WindowHandle list) : QStyledItemDelegate(parent), list_(list) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const QString text = opt.text;
        // With its text emptied, the style draws the item's background, selection and focus marks
        // but no words. The text is then drawn below with a QTextOption, which can carry the tab
        // stops.
        opt.text.clear();
        const QWidget* widget = opt.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
        QTextOption textOption(Qt::AlignLeft | Qt::AlignVCenter);
        textOption.setWrapMode(QTextOption::NoWrap);
        applyTabStops(&textOption);
        // The view goes on using this painter for other items, so the font and pen set here must
        // not outlast the call.
        painter->save();
        painter->setFont(opt.font);
        const bool selected = opt.state & QStyle::State_Selected;
        painter->setPen(opt.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        // The text starts 2 pixels in from the item's left edge, and tab stops are measured from
        // that point.
        painter->drawText(QRectF(opt.rect.adjusted(2, 0, 0, 0)), text, textOption);
        painter->restore();
    }

private:
    void applyTabStops(QTextOption* option) const {
        WindowRecord* record = findWindow(list_);
        std::int32_t charWidth = 0;
        baseUnitsOf(list_, &charWidth, nullptr);
        // Tab stops are in dialog units, four to one base character width: 32 units with a width
        // of 6 pixels give 32 * 6 / 4 = 48 pixels.
        auto toPixels = [&](std::int32_t units) { return qreal(units) * charWidth / 4.0; };
        // No stops means one every 32 units. A single stop is a distance that repeats across the
        // line, while several stops are positions measured from the start of the text.
        if (!record || record->tabStops.empty()) {
            option->setTabStopDistance(toPixels(32));
        } else if (record->tabStops.size() == 1) {
            // The distance is held to at least one pixel, so a small unit count cannot round the
            // spacing away.
            option->setTabStopDistance(std::max<qreal>(1, toPixels(record->tabStops[0])));
        } else {
            QList<qreal> stops;
            for (std::int32_t units : record->tabStops) stops.append(toPixels(units));
            option->setTabArray(stops);
        }
    }
    WindowHandle list_;
};

// Two unset colours are equal, and an unset one differs from every set one, black included. The
// values are compared just when both are set, so neither optional is read while empty.
bool equal(const std::optional<Color>& a, const std::optional<Color>& b) { return a.has_value() == b.has_value() && (!a || *a == *b); }
bool sameColors(const ChosenColors& a, const ChosenColors& b) {
    return equal(a.text, b.text) && equal(a.background, b.background) && equal(a.brush, b.brush);
}

std::string lowerName(std::string s) {
    // The cast matters because std::tolower is undefined for negative values, which a plain char
    // can hold for bytes above 127.
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// A list box: a list view over its lines.
class ListBox : public QListView {
public:
    // The model is set here, and setModel creates the selection model. That is why makeList can
    // connect to selectionModel() as soon as the list exists.
    explicit ListBox(QWidget* parent) : QListView(parent), lines(this) { setModel(&lines); }
    ListLines lines;
    QModelIndex at(std::int32_t line) const { return lines.index(line, 0); }
    std::int32_t count() const { return lines.count(); }
    bool isSelected(std::int32_t line) const { return selectionModel()->isSelected(at(line)); }
    void setSelected(std::int32_t line, bool select) {
        selectionModel()->select(at(line), select ? QItemSelectionModel::Select : QItemSelectionModel::Deselect);
    }
    // Qt gives the selected indexes in no promised order, so they are sorted. Callers rely on
    // this: listCurSel takes the first entry as the topmost selected line.
    std::vector<std::int32_t> selectedLines() const {
        std::vector<std::int32_t> out;
        for (const QModelIndex& index : selectionModel()->selectedIndexes()) out.push_back(index.row());
        std::sort(out.begin(), out.end());
        return out;
    }
};

// The record's type is what makes the cast valid, as records of type listBox get their widget from
// makeList. Null stands for an unknown handle or another kind of control.
ListBox* listOf(WindowHandle list) {
    WindowRecord* record = findWindow(list);
    return record && record->type == ControlType::listBox ? static_cast<ListBox*>(record->widget.data()) : nullptr;
}

// The record is handed out even when the result is null, and may then be null itself or belong to
// another kind of control. Callers test the returned bar before they touch the record.
QScrollBar* scrollBarOf(WindowHandle bar, WindowRecord** recordOut = nullptr) {
    WindowRecord* record = findWindow(bar);
    if (recordOut) *recordOut = record;
    return record && record->type == ControlType::scrollBar ? static_cast<QScrollBar*>(record->widget.data()) : nullptr;
}

// Group boxes are made from the same "button" class name but are left out here, because QGroupBox
// is not a QAbstractButton and the cast would be wrong for it.
QAbstractButton* buttonOf(WindowHandle button) {
    WindowRecord* record = findWindow(button);
    if (!record) return nullptr;
    switch (record->type) {
        case ControlType::pushButton:
        case ControlType::radioButton:
        case ControlType::checkBox: return static_cast<QAbstractButton*>(record->widget.data());
        default: return nullptr;
    }
}

// Runs a change of a list's selection made by the program: no notification.
template <class F>
bool programSelection(WindowHandle list, F change) {
    WindowRecord* record = findWindow(list);
    ListBox* widget = listOf(list);
    if (!widget) return false;
    // The selectionChanged handler from makeList reads this flag and stays quiet while it is set.
    // The flag has to cover changes to the lines too, since adding or removing lines can alter the
    // selection.
    record->programChange = true;
    const bool ok = change(widget);
    // Looked up anew, as the list may no longer exist once the change has run. The flag must be
    // cleared, or the user's later selections would go unreported.
    if ((record = findWindow(list))) record->programChange = false;
    return ok;
}

QWidget* makeScrollBar(WindowRecord* record, QWidget* parent) {
    auto* bar = new Control<QScrollBar>(Qt::Vertical, parent);
    bar->handle = record->handle;
    bar->setRange(0, 100);
    bar->setPageStep(1);
    bar->setFocusPolicy((record->style & style::tabStop) ? Qt::StrongFocus : Qt::ClickFocus);
    const WindowHandle h = record->handle;
    // The bar does not scroll by itself for line, page and end steps: it reports the request, and
    // the program answers with setScrollPos. Qt emits actionTriggered before it takes over the new
    // slider position as the value, so the position can still be changed here.
    QObject::connect(bar, &QAbstractSlider::actionTriggered, bar, [h, bar](int action) {
        WindowRecord* r = findWindow(h);
        if (!r) return;
        std::uint16_t code = 0;
        // Steps report the position the program last set, not the one Qt was about to move to. A
        // drag replaces it with the slider's position under the mouse.
        std::int32_t pos = r->scrollPos;
        switch (action) {
            case QAbstractSlider::SliderSingleStepSub: code = scroll::lineUp; break;
            case QAbstractSlider::SliderSingleStepAdd: code = scroll::lineDown; break;
            case QAbstractSlider::SliderPageStepSub: code = scroll::pageUp; break;
            case QAbstractSlider::SliderPageStepAdd: code = scroll::pageDown; break;
            case QAbstractSlider::SliderToMinimum: code = scroll::top; break;
            case QAbstractSlider::SliderToMaximum: code = scroll::bottom; break;
            case QAbstractSlider::SliderMove:
                code = scroll::thumbTrack;
                pos = bar->sliderPosition();
                break;
            default: return;
        }
        // Undoes Qt's own step. With scrollPos at 10, a line down has already moved the slider to
        // 11, and this puts it back to 10. It comes before the message so that a position the
        // parent sets while handling it stays. A drag is left alone so the thumb follows the
        // mouse.
        if (action != QAbstractSlider::SliderMove) bar->setSliderPosition(r->scrollPos);
        sendMessage(r->parent, msg::VScroll, WParam(makeLong(code, std::uint16_t(pos))), LParam(h));
    });
    QObject::connect(bar, &QAbstractSlider::sliderReleased, bar, [h, bar] {
        WindowRecord* r = findWindow(h);
        if (!r) return;
        const std::int32_t pos = bar->sliderPosition();
        sendMessage(r->parent, msg::VScroll, WParam(makeLong(scroll::thumbPosition, std::uint16_t(pos))), LParam(h));
        // The parent may have destroyed the bar while handling the message, so the record is
        // fetched again. The bar then shows the program's position: if the user drags from 10 to
        // 40 and the parent sets nothing, the thumb goes back to 10. Blocked signals keep this
        // correction from being reported.
        if ((r = findWindow(h))) {
            const QSignalBlocker block(bar);
            bar->setValue(r->scrollPos);
        }
    });
    return bar;
}

QWidget* makeList(WindowRecord* record, QWidget* parent) {
    auto* list = new Control<ListBox>(parent);
    list->handle = record->handle;
    const WindowHandle h = record->handle;
    // Multiple selection is tested first, so it wins when a style asks for both multiple and
    // extended.
    if (record->style & style::listMultipleSel) list->setSelectionMode(QAbstractItemView::MultiSelection);
    else if (record->style & style::listExtendedSel) list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    else list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setFrameShape((record->style & style::border) ? QFrame::Box : QFrame::NoFrame);
    list->setVerticalScrollBarPolicy((record->style & style::vScroll) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setUniformItemSizes(true);
    list->setItemDelegate(new TabStopDelegate(list, h));
    // Selection changes caused by the program arrive here too, and programChange tells them apart
    // from the user's.
    QObject::connect(list->selectionModel(), &QItemSelectionModel::selectionChanged, list, [h] {
        WindowRecord* r = findWindow(h);
        if (r && !r->programChange) notifyParent(r, notify::listSelChange);
    });
    QObject::connect(list, &QAbstractItemView::doubleClicked, list, [h](const QModelIndex&) { notifyByHandle(h, notify::listDblClk); });
    return list;
}

// Holds an edit's text to its limit in bytes of the stored form. An insertion that would
// pass the limit (a typed character, a paste, an input method's text) keeps as many of
// its characters as fit, never half of one; a change that does not make the text
// longer is always taken, so a longer text the program set can still be shortened.
class StoredLimitValidator final : public QValidator {
public:
    StoredLimitValidator(std::size_t limit, QObject* parent) : QValidator(parent), limit_(limit) {}

    void setLimit(std::size_t limit) { limit_ = limit; }
    // The text as it is now, which the next change is measured against.
    void keep(const QString& text) const { kept_ = text; }

    State validate(QString& input, int& pos) const override {
        const std::size_t length = storedLength(input);
        // Measured in stored bytes, not characters. The second test lets an over-long text shrink:
        // with a limit of 5 and a kept text of 8 bytes, deleting one leaves 7, which is accepted
        // and becomes the new base.
        if (length <= limit_ || length <= storedLength(kept_)) {
            kept_ = input;
            return Acceptable;
        }
        // The changed part lies between what the old and the new text share at their
        // start and at their end.
        qsizetype head = 0;
        while (head < kept_.size() && head < input.size() && kept_[head] == input[head]) ++head;
        // Two different characters can share their first surrogate. Stepping back moves the whole
        // pair into the changed part, so no half is left in the shared start; the test on the tail
        // does the same for a shared second half.
        if (head > 0 && input[head - 1].isHighSurrogate()) --head;
        qsizetype tail = 0;
        // The bounds subtract the head so that start and end never overlap. Going from "aa" to
        // "aaa" gives a head of 2, which leaves nothing of the old text for the tail; without the
        // bound the same letters would count twice.
        while (tail < kept_.size() - head && tail < input.size() - head &&
               kept_[kept_.size() - 1 - tail] == input[input.size() - 1 - tail])
            ++tail;
        if (tail > 0 && input[input.size() - tail].isLowSurrogate()) --tail;
        const QString start = input.left(head);
        const QString end = input.right(tail);
        // Split into whole code points, so that dropping the last one removes a full character
        // even where it takes two UTF-16 units.
        QList<uint> inserted = input.mid(head, input.size() - head - tail).toUcs4();
        // The result when no inserted character fits: the text without the insertion. Typing a
        // sixth letter into a full field of 5 thus leaves the text as it was.
        QString candidate = start + end;
        while (!inserted.isEmpty()) {
            const QString middle = QString::fromUcs4(reinterpret_cast<const char32_t*>(inserted.constData()), inserted.size());
            if (storedLength(start + middle + end) <= limit_) {
                candidate = start + middle + end;
                break;
            }
            inserted.removeLast();
        }
        if (storedLength(candidate) > limit_ && storedLength(candidate) > storedLength(kept_)) return Invalid;
        // The cursor goes right after the part that was kept, in front of the unchanged end.
        pos = int(candidate.size() - end.size());
        input = candidate;
        kept_ = input;
        return Acceptable;
    }

private:
    std::size_t limit_;
    // Mutable because Qt declares validate const, yet each accepted text has to become the base
    // for measuring the next change.
    mutable QString kept_;
};

// Null when the edit has no limit, which is how makeEdit leaves it; editSetLimit installs the
// validator. The const_cast is needed because QLineEdit hands out its validator as const.
StoredLimitValidator* limitOf(QLineEdit* edit) {
    return dynamic_cast<StoredLimitValidator*>(const_cast<QValidator*>(edit->validator()));
}

QWidget* makeEdit(WindowRecord* record, QWidget* parent, const std::string& text) {
    auto* edit = new Control<QLineEdit>(parent);
    edit->handle = record->handle;
    edit->setFrame(record->style & style::border);
    edit->setText(toQt(text));
    edit->setCursorPosition(0);
    const WindowHandle h = record->handle;
    // Qt emits textEdited for the user's changes but not for setText, so setControlText sends the
    // same two notifications itself, in the same order. Each one looks the record up again, as the
    // parent can destroy the edit while handling the first.
    QObject::connect(edit, &QLineEdit::textEdited, edit, [h](const QString&) {
        notifyByHandle(h, notify::editUpdate);
        notifyByHandle(h, notify::editChange);
    });
    return edit;
}

// Refines the record's type from its style bits. The group box is tested first, then the radio
// button, then the check box, and what remains is a push button. Code that runs after this must
// read record->type, because createControl's own type variable still says pushButton.
QWidget* makeButton(WindowRecord* record, WindowRecord* parent, QWidget* parentWidget, const std::string& text) {
    const std::uint32_t s = record->style;
    QAbstractButton* button = nullptr;
    if (s & style::groupBox) {
        auto* box = new Control<QGroupBox>(toQt(text), parentWidget);
        box->handle = record->handle;
        // Mouse events pass through the frame, so it does not take clicks meant for what lies
        // within it.
        box->setAttribute(Qt::WA_TransparentForMouseEvents);
        record->type = ControlType::groupBox;
        return box;
    }
    if (s & style::autoRadioButton) {
        auto* radio = new Control<QRadioButton>(toQt(text), parentWidget);
        radio->handle = record->handle;
        // Qt would otherwise make radio buttons under one parent widget exclude each other. Here
        // the QButtonGroup alone decides, so one dialog can hold several independent sets.
        radio->setAutoExclusive(false);
        // A radio button joins the parent's open group unless it has the group style or none is
        // open. If the first and third of four buttons have the style, the first two form one set
        // and the last two another. The order in which controls are created therefore decides the
        // sets.
        if ((s & style::group) || !parent->openRadioGroup) {
            parent->openRadioGroup = new QButtonGroup(parent->client);
            parent->openRadioGroup->setExclusive(true);
        }
        parent->openRadioGroup->addButton(radio);
        record->radioGroup = parent->openRadioGroup;
        record->type = ControlType::radioButton;
        button = radio;
    } else if (s & style::autoCheckBox) {
        auto* check = new Control<QCheckBox>(toQt(text), parentWidget);
        check->handle = record->handle;
        record->type = ControlType::checkBox;
        button = check;
    } else {
        auto* push = new Control<QPushButton>(toQt(text), parentWidget);
        push->handle = record->handle;
        push->setAutoDefault(false);
        push->setDefault(s & style::defPushButton);
        record->type = ControlType::pushButton;
        button = push;
    }
    button->setFocusPolicy((s & style::tabStop) ? Qt::StrongFocus : Qt::ClickFocus);
    const WindowHandle h = record->handle;
    // clicked comes from the user or from click(), not from setChecked, so buttonSetCheck does not
    // notify the parent while clickButton does.
    QObject::connect(button, &QAbstractButton::clicked, button, [h] { notifyByHandle(h, notify::buttonClicked); });
    return button;
}

}  // namespace

// Returns 0 for an unknown class name, before anything is registered. The parent must be a valid
// record with a client widget, as both are used unchecked.
WindowHandle createControl(const std::string& className, const std::string& text, std::uint32_t style,
                           std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                           WindowRecord* parent, std::uint16_t id) {
    const std::string name = lowerName(className);
    ControlType type = ControlType::none;
    if (name == "static") type = (style & style::staticIcon) ? ControlType::icon : ControlType::staticText;
    else if (name == "edit") type = ControlType::edit;
    else if (name == "scrollbar") type = ControlType::scrollBar;
    else if (name == "listbox") type = ControlType::listBox;
    else if (name == "button") type = ControlType::pushButton;  // refined by its style
    else return 0;

    auto owned = std::make_unique<WindowRecord>();
    owned->type = type;
    owned->parent = parent->handle;
    owned->id = id;
    owned->style = style;
    owned->text = text;
    // Registered before the widget is made, because the make functions copy record->handle into
    // the widget and into their signal handlers.
    WindowRecord* record = addWindow(std::move(owned));
    const WindowHandle handle = record->handle;
    QWidget* client = parent->client;
    // Another control with the group style closes the open radio set, so the next radio button
    // starts a new one. A radio button with the style is left to makeButton, which replaces the
    // group itself.
    if ((style & style::group) && !(type == ControlType::pushButton && (style & style::autoRadioButton))) {
        parent->openRadioGroup = nullptr;
    }

    QWidget* widget = nullptr;
    switch (type) {
        case ControlType::staticText: {
            auto* label = new Control<QLabel>(client);
            label->handle = handle;
            Qt::Alignment align = Qt::AlignTop | Qt::AlignLeft;
            if (style & style::textRight) align = Qt::AlignTop | Qt::AlignRight;
            else if (style & style::textCenter) align = Qt::AlignTop | Qt::AlignHCenter;
            label->setAlignment(align);
            label->setTextFormat(Qt::PlainText);
            label->setText(withoutMnemonics(text));
            label->setAutoFillBackground(false);
            widget = label;
            break;
        }
        case ControlType::icon: {
            auto* label = new Control<QLabel>(client);
            label->handle = handle;
            const IconHandle icon = loadIcon(programInstance(), text);
            if (icon) label->setPixmap(qtIconOf(icon).pixmap(32, 32));
            widget = label;
            break;
        }
        case ControlType::edit: widget = makeEdit(record, client, text); break;
        case ControlType::scrollBar: widget = makeScrollBar(record, client); break;
        case ControlType::listBox: widget = makeList(record, client); break;
        default: widget = makeButton(record, parent, client, text); break;
    }
    record->widget = widget;
    record->client = widget;
    widget->setProperty("platHandle", handle);
    widget->setFont(fontOf(parent->font));
    record->font = parent->font;
    // An icon control takes the icon's own size, whatever size it was given.
    if (record->type == ControlType::icon && loadIcon(programInstance(), text)) width = height = 32;
    widget->setGeometry(x, y, width, height);
    // Keeps the frame beneath the controls it surrounds, even when some of them were created
    // earlier.
    if (record->type == ControlType::groupBox) widget->lower();
    // Icons lie on top of the controls they overlap, made before or after them: an icon
    // stays visible beside a text that spans the dialog.
    if (record->type == ControlType::icon) widget->setProperty("platIcon", true);
    for (QObject* sibling : client->children())
        if (auto* w = qobject_cast<QWidget*>(sibling); w && w->property("platIcon").toBool()) w->raise();
    if (style & style::disabled) {
        record->enabled = false;
        widget->setEnabled(false);
    }
    parent->children.push_back(handle);
    // Both cases are explicit because Qt does not show a child added to a parent that is already
    // visible, and shows a child along with its parent unless it was hidden explicitly.
    if (style & style::visible) widget->show();
    else widget->hide();
    return handle;
}

// Handles the font message here, with the font in wParam and a nonzero lParam asking for a redraw.
// Everything else gets the default handling.
LResult controlProcedure(WindowRecord* record, std::uint32_t message, WParam wParam, LParam lParam) {
    if (message == msg::SetFont) {
        setControlFont(record->handle, FontHandle(wParam), lParam != 0);
        return 0;
    }
    return defWindowProc(record->handle, message, wParam, lParam);
}

void setControlText(WindowRecord* record, const std::string& text) {
    const WindowHandle handle = record->handle;
    record->text = text;
    QWidget* w = record->widget;
    if (!w) return;
    switch (record->type) {
        case ControlType::edit:
            // The program's own text is not held to the typing limit.
            if (StoredLimitValidator* limit = limitOf(static_cast<QLineEdit*>(w))) limit->keep(toQt(text));
            static_cast<QLineEdit*>(w)->setText(toQt(text));
            // A text too long for the field shows its start, not its end.
            static_cast<QLineEdit*>(w)->setCursorPosition(0);
            notifyByHandle(handle, notify::editUpdate);
            notifyByHandle(handle, notify::editChange);
            break;
        case ControlType::staticText: static_cast<QLabel*>(w)->setText(withoutMnemonics(text)); break;
        case ControlType::pushButton:
        case ControlType::radioButton:
        case ControlType::checkBox: static_cast<QAbstractButton*>(w)->setText(toQt(text)); break;
        case ControlType::groupBox: static_cast<QGroupBox*>(w)->setTitle(toQt(text)); break;
        default: break;
    }
    // Setting a control's text redraws it, also when the text stays the same: the
    // parent chooses its colours (and may enable or disable it) again.
    w->update();
}

// An edit is read from its widget, because the user's typing does not update record->text. List
// boxes and scroll bars give an empty string, and the rest return the text last set, with its "&"
// marks.
std::string controlText(WindowRecord* record) {
    if (record->type == ControlType::edit && record->widget) return fromQt(static_cast<QLineEdit*>(record->widget.data())->text());
    if (record->type == ControlType::listBox || record->type == ControlType::scrollBar) return {};
    return record->text;
}

void prepareControlColors(WindowRecord* record) {
    // Asking runs the parent's handler, which may itself cause this control to be prepared again;
    // askingColors stops that from recursing.
    if (record->askingColors || record->destroying) return;
    const WindowHandle handle = record->handle;
    record->askingColors = true;
    const ChosenColors chosen = askColors(record->parent, handle, ctlColorKindOf(handle));
    // The handler may have destroyed the control, so the old pointer cannot be used past this
    // point.
    record = findWindow(handle);
    if (!record) return;
    record->askingColors = false;
    // The palette is touched just when the choice differs from the last one. Setting a palette
    // schedules a repaint, and every repaint comes through here, so applying it each time could
    // keep the control repainting.
    if (!record->colorsApplied || !sameColors(chosen, record->applied)) {
        applyColors(record->widget, chosen);
        record->applied = chosen;
        record->colorsApplied = true;
    }
    const QPalette& palette = record->widget->palette();
    // Edits and lists paint their ground from the Base role, the others from Window, so the
    // default background has to be read from the matching role.
    const QPalette::ColorRole backRole = record->type == ControlType::edit || record->type == ControlType::listBox
                                             ? QPalette::Base
                                             : QPalette::Window;
    // Notes the colours in use for this paint. What the parent left open is filled in from the
    // palette, and brushGiven tells a chosen brush from such a default.
    record->drawn.drawn = true;
    record->drawn.text = chosen.text.value_or(fromQtColor(palette.color(QPalette::Text)));
    record->drawn.background = chosen.background.value_or(fromQtColor(palette.color(backRole)));
    record->drawn.brushGiven = chosen.brush.has_value();
    record->drawn.brush = chosen.brush.value_or(fromQtColor(palette.color(backRole)));
}

// The callback receives a scratch device context, sets colours on it and returns a brush or 0.
// Separate flags mark what was set, so choosing black is not mistaken for choosing nothing. The
// colours have to be copied out before the context is deleted.
ChosenColors queryColors(const std::function<LResult(DcHandle dc)>& ask) {
    ensureApplication();
    const DcHandle dc = newScratchDc();
    const LResult brush = ask(dc);
    ChosenColors chosen;
    if (DcRecord* record = findDc(dc)) {
        if (record->textSet) chosen.text = record->text;
        if (record->backgroundSet) chosen.background = record->background;
    }
    Color color = 0;
    if (brush != 0 && brushColor(BrushHandle(brush), &color)) chosen.brush = color;
    deleteDc(dc);
    return chosen;
}

ChosenColors askColors(WindowHandle window, WindowHandle control, int kind) {
    // With no window to ask, the empty choice makes applyColors return the widget to its default
    // palette.
    if (!findWindow(window)) return {};
    return queryColors([&](DcHandle dc) {
        return sendMessage(window, msg::CtlColor, WParam(dc), ctlColorParam(control, kind));
    });
}

void applyColors(QWidget* widget, const ChosenColors& colors) {
    if (!widget) return;
    if (!colors.text && !colors.background && !colors.brush) {
        // An empty palette drops the widget's own colours, so it takes them from its parent and
        // the application again.
        widget->setPalette(QPalette());
        widget->setAutoFillBackground(false);
        return;
    }
    QPalette palette = widget->palette();
    if (colors.text) {
        for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
            palette.setColor(role, qtColor(*colors.text));
        }
    }
    // The brush takes precedence; the text background serves as the fill where no brush was given.
    const std::optional<Color> fill = colors.brush ? colors.brush : colors.background;
    if (fill) {
        // A check box's or radio button's brush is the ground around it: the face of its
        // box or circle (Base) keeps the system's colour, so it never fades into the ground.
        const bool indicator = qobject_cast<QCheckBox*>(widget) || qobject_cast<QRadioButton*>(widget);
        for (QPalette::ColorRole role : {QPalette::Window, QPalette::Base, QPalette::Button}) {
            if (role == QPalette::Base && indicator) palette.setColor(role, QApplication::palette(widget).color(role));
            else palette.setColor(role, qtColor(*fill));
        }
    }
    widget->setPalette(palette);
    widget->setAutoFillBackground(fill.has_value());
}

}  // namespace internal

using namespace internal;

std::int32_t controlTextWidth(WindowHandle control, const std::string& text) {
    WindowRecord* record = findWindow(control);
    if (!record || !record->widget) return 0;
    // Only captions turn "&x" into an underlined x; lists and edits show the "&".
    const bool caption = record->type != ControlType::listBox && record->type != ControlType::edit;
    return record->widget->fontMetrics().horizontalAdvance(caption ? withoutMnemonics(text) : toQt(text));
}

ControlType controlType(WindowHandle window) {
    WindowRecord* record = findWindow(window);
    return record ? record->type : ControlType::none;
}

// The kind goes to the parent with the colour request. Icons count as static text, and group boxes
// count as buttons. A window that is not a control is told apart as a dialog or a message box.
int ctlColorKindOf(WindowHandle window) {
    switch (controlType(window)) {
        case ControlType::edit: return ctlColor::edit;
        case ControlType::listBox: return ctlColor::listBox;
        case ControlType::scrollBar: return ctlColor::scrollBar;
        case ControlType::pushButton:
        case ControlType::radioButton:
        case ControlType::checkBox:
        case ControlType::groupBox: return ctlColor::button;
        case ControlType::staticText:
        case ControlType::icon: return ctlColor::staticText;
        case ControlType::none: break;
    }
    return isDialogWindow(window) ? ctlColor::dialog : ctlColor::msgBox;
}

bool setControlFont(WindowHandle control, FontHandle font, bool redraw) {
    WindowRecord* record = findWindow(control);
    if (!record || !record->widget) return false;
    record->font = font;
    record->widget->setFont(fontOf(font));
    if (redraw) record->widget->update();
    return true;
}

// A limit of 0 removes the limit. An existing validator is changed in place, which keeps its base
// text; a new one has to be given the current text, or the first edit would be measured against an
// empty string.
bool editSetLimit(WindowHandle edit, std::size_t maxBytes) {
    WindowRecord* record = findWindow(edit);
    if (!record || record->type != ControlType::edit) return false;
    record->limit = maxBytes;
    auto* line = static_cast<QLineEdit*>(record->widget.data());
    StoredLimitValidator* limit = limitOf(line);
    if (maxBytes == 0) {
        // Detached before it is deleted, so the line edit never holds a pointer to a deleted
        // validator.
        line->setValidator(nullptr);
        delete limit;
    } else if (limit) {
        limit->setLimit(maxBytes);
    } else {
        limit = new StoredLimitValidator(maxBytes, line);
        limit->keep(line->text());
        line->setValidator(limit);
    }
    return true;
}

bool setScrollRange(WindowHandle scrollBar, std::int32_t minPos, std::int32_t maxPos, bool redraw) {
    WindowRecord* record = nullptr;
    QScrollBar* bar = scrollBarOf(scrollBar, &record);
    // An inverted range is refused because std::clamp needs its lower bound not to exceed the
    // upper one, here and later in setScrollPos.
    if (!bar || minPos > maxPos) return false;
    record->scrollMin = minPos;
    record->scrollMax = maxPos;
    // The position follows the range: at 80, a new range of 0 to 50 moves it to 50. The parent
    // gets no message about this.
    record->scrollPos = std::clamp(record->scrollPos, minPos, maxPos);
    const QSignalBlocker block(bar);
    bar->setRange(minPos, maxPos);
    bar->setValue(record->scrollPos);
    if (redraw) bar->update();
    return true;
}

// Returns the position before the change, or 0 when the handle is not a scroll bar. Values outside
// the range are clamped, not refused.
std::int32_t setScrollPos(WindowHandle scrollBar, std::int32_t pos, bool redraw) {
    WindowRecord* record = nullptr;
    QScrollBar* bar = scrollBarOf(scrollBar, &record);
    if (!bar) return 0;
    const std::int32_t previous = record->scrollPos;
    record->scrollPos = std::clamp(pos, record->scrollMin, record->scrollMax);
    // Moving the slider would otherwise reach the actionTriggered handler and send the parent a
    // scroll message for its own change.
    const QSignalBlocker block(bar);
    bar->setValue(record->scrollPos);
    bar->setSliderPosition(record->scrollPos);
    if (redraw) bar->update();
    return previous;
}

std::int32_t scrollPos(WindowHandle scrollBar) {
    WindowRecord* record = nullptr;
    return scrollBarOf(scrollBar, &record) ? record->scrollPos : 0;
}

ScrollRange scrollRange(WindowHandle scrollBar) {
    WindowRecord* record = nullptr;
    return scrollBarOf(scrollBar, &record) ? ScrollRange{record->scrollMin, record->scrollMax} : ScrollRange{};
}

bool listSetTabStops(WindowHandle list, const std::vector<std::int32_t>& dialogUnits) {
    WindowRecord* record = findWindow(list);
    if (!listOf(list)) return false;
    // All values are checked before the old stops are replaced, so a refused call changes nothing.
    // An empty vector is accepted and brings back the default spacing of 32 units.
    for (std::int32_t units : dialogUnits) {
        if (units <= 0) return false;
    }
    record->tabStops = dialogUnits;
    record->widget->update();
    return true;
}

std::int32_t listInsertString(WindowHandle list, std::int32_t index, const std::string& text) {
    ListBox* widget = listOf(list);
    // A list whose lines come from a source takes no inserted strings. An index equal to the count
    // is allowed and appends.
    if (!widget || widget->lines.hasSource() || index < -1 || index > widget->count()) return listError;
    WindowRecord* record = findWindow(list);
    const QString line = toQt(text);
    // Sorting applies just to index -1; an explicit index is used as given. With "apple" and
    // "Pear" in the list, "pear" passes both and goes in at 2. The search stops at the first
    // greater line, so it depends on the lines already being in order.
    if (index == -1 && (record->style & style::listSorted)) {
        index = 0;
        // Sorted without regard to case, a new line after its equals.
        while (index < widget->count() && widget->lines.text(index).compare(line, Qt::CaseInsensitive) <= 0) ++index;
    }
    if (index == -1) index = widget->count();
    programSelection(list, [&](ListBox* w) {
        w->lines.insert(index, line);
        return true;
    });
    return index;
}

std::int32_t listAddString(WindowHandle list, const std::string& text) { return listInsertString(list, -1, text); }

// The list calls the source for its lines instead of storing them, so whatever the function
// captures must stay valid as long as the list uses it. An empty function or a negative count is
// refused.
bool listSetLineSource(WindowHandle list, std::int32_t count, std::function<std::string(std::int32_t)> source) {
    ListBox* widget = listOf(list);
    if (!widget || count < 0 || !source) return false;
    return programSelection(list, [&](ListBox* w) {
        w->lines.setSource(std::move(source), count);
        return true;
    });
}

bool listSetLineCount(WindowHandle list, std::int32_t count) {
    ListBox* widget = listOf(list);
    // The count can be set this way just for a list with a source; otherwise there would be no
    // function to supply the added lines.
    if (!widget || !widget->lines.hasSource() || count < 0) return false;
    return programSelection(list, [&](ListBox* w) {
        w->lines.setSourceCount(count);
        return true;
    });
}

std::int32_t listDeleteString(WindowHandle list, std::int32_t index) {
    ListBox* widget = listOf(list);
    if (!widget || index < 0 || index >= widget->count()) return listError;
    programSelection(list, [&](ListBox* w) {
        w->lines.remove(index);
        return true;
    });
    // The result is the number of lines left, not the index that was removed.
    return widget->count();
}

bool listResetContent(WindowHandle list) {
    return programSelection(list, [](ListBox* w) {
        w->lines.clear();
        return true;
    });
}

std::int32_t listCount(WindowHandle list) {
    ListBox* widget = listOf(list);
    return widget ? widget->count() : listError;
}

std::string listText(WindowHandle list, std::int32_t index) {
    ListBox* widget = listOf(list);
    if (!widget || index < 0 || index >= widget->count()) return {};
    return fromQt(widget->lines.text(index));
}

std::int32_t listSelCount(WindowHandle list) {
    ListBox* widget = listOf(list);
    return widget ? std::int32_t(widget->selectionModel()->selectedIndexes().size()) : listError;
}

std::vector<std::int32_t> listSelItems(WindowHandle list) {
    ListBox* widget = listOf(list);
    return widget ? widget->selectedLines() : std::vector<std::int32_t>{};
}

bool listSetSel(WindowHandle list, bool select, std::int32_t index) {
    ListBox* widget = listOf(list);
    if (!widget) return false;
    // Index -1 means every line. On an empty list this asks for 0 to -1, which listSelItemRange
    // counts as a success.
    if (index == -1) return listSelItemRange(list, select, 0, widget->count() - 1);
    return listSelItemRange(list, select, index, index);
}

bool listSelItemRange(WindowHandle list, bool select, std::int32_t first, std::int32_t last) {
    return programSelection(list, [&](ListBox* w) {
        // Both ends are included. A reversed range selects nothing and succeeds just when the list
        // is empty, so "select all" works there too; on a list with lines it fails.
        if (first < 0 || last >= w->count() || first > last) return first > last && w->count() == 0;
        const QItemSelection range(w->at(first), w->at(last));
        w->selectionModel()->select(range, select ? QItemSelectionModel::Select : QItemSelectionModel::Deselect);
        return true;
    });
}

bool listIsSelected(WindowHandle list, std::int32_t index) {
    ListBox* widget = listOf(list);
    return widget && index >= 0 && index < widget->count() && widget->isSelected(index);
}

// With several lines selected this gives the topmost: 3 when 3 and 7 are selected. It goes by the
// selection, not by Qt's current index.
std::int32_t listCurSel(WindowHandle list) {
    ListBox* widget = listOf(list);
    if (!widget) return listError;
    const std::vector<std::int32_t> selected = widget->selectedLines();
    return selected.empty() ? listError : selected.front();
}

bool listSetCurSel(WindowHandle list, std::int32_t index) {
    return programSelection(list, [&](ListBox* w) {
        // Index -1 is valid and leaves nothing selected.
        if (index < -1 || index >= w->count()) return false;
        w->clearSelection();
        if (index >= 0) {
            // What setCurrentIndex does to the selection depends on the selection mode, so the
            // line is then selected outright to give the same result in each mode.
            w->setCurrentIndex(w->at(index));
            w->setSelected(index, true);
        }
        return true;
    });
}

bool listSetTopIndex(WindowHandle list, std::int32_t index) {
    ListBox* widget = listOf(list);
    if (!widget || index < 0 || index >= widget->count()) return false;
    // The view does not scroll past its end, so a line near the bottom may come to rest below the
    // top.
    widget->scrollTo(widget->at(index), QAbstractItemView::PositionAtTop);
    return true;
}

std::int32_t listTopIndex(WindowHandle list) {
    ListBox* widget = listOf(list);
    if (!widget) return listError;
    if (widget->count() == 0) return 0;
    // Probes a point just inside the top left corner. When no line lies there, the answer is 0.
    const QModelIndex top = widget->indexAt(QPoint(2, 2));
    return top.isValid() ? top.row() : 0;
}

bool buttonSetCheck(WindowHandle button, bool checked) {
    WindowRecord* record = findWindow(button);
    QAbstractButton* widget = buttonOf(button);
    if (!widget || record->type == ControlType::pushButton) return false;
    const QSignalBlocker block(widget);
    if (record->radioGroup && !checked) {
        // An exclusive QButtonGroup does not let its checked button be unchecked, so exclusivity
        // is lifted for the moment of the change. It must be restored, or the set would accept
        // several checked buttons.
        record->radioGroup->setExclusive(false);
        widget->setChecked(false);
        record->radioGroup->setExclusive(true);
    } else {
        widget->setChecked(checked);
    }
    return true;
}

bool buttonChecked(WindowHandle button) {
    QAbstractButton* widget = buttonOf(button);
    return widget && widget->isChecked();
}

bool checkDialogButton(WindowHandle parent, std::uint16_t id, bool checked) {
    return buttonSetCheck(dialogItem(parent, id), checked);
}

bool isDialogButtonChecked(WindowHandle parent, std::uint16_t id) { return buttonChecked(dialogItem(parent, id)); }

// Both ids are included in the range. With 10 to 12 and checkId 11, buttons 10 and 12 are cleared
// and then 11 is checked. If no child in the range has checkId, the others are still cleared and
// the result is false.
bool checkRadioButton(WindowHandle parent, std::uint16_t firstId, std::uint16_t lastId, std::uint16_t checkId) {
    WindowRecord* record = findWindow(parent);
    if (!record) return false;
    bool found = false;
    for (WindowHandle child : record->children) {
        const std::uint16_t id = controlId(child);
        if (id < firstId || id > lastId) continue;
        if (id == checkId) found = true;
        else buttonSetCheck(child, false);
    }
    return found && buttonSetCheck(dialogItem(parent, checkId), true);
}

// Acts like a user's click: the button toggles if it can and the parent is notified. A disabled
// button, or one inside a disabled parent, is refused.
bool clickButton(WindowHandle button) {
    QAbstractButton* widget = buttonOf(button);
    if (!widget || !widget->isEnabled()) return false;
    widget->click();
    return true;
}

}  // namespace plat
