#include "platform/text_fit.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <map>

namespace plat::internal {
namespace {

// The width a control's text needs, and the width it is given when it grows (room for
// a button's bevel or a group box's frame); 0 for controls without a text.
struct TextNeed {
    int shows = 0;  // below this the text is cut
    int grown = 0;
};

TextNeed needOf(QWidget* control) {
    if (auto* button = qobject_cast<QPushButton*>(control)) {
        const int text = button->fontMetrics().horizontalAdvance(QString(button->text()).remove(QLatin1Char('&')));
        return {text + 4, text + 12};
    }
    if (auto* box = qobject_cast<QGroupBox*>(control)) {
        if (box->title().isEmpty()) return {};
        const int text = box->fontMetrics().horizontalAdvance(box->title());
        return {text, text + 16};
    }
    if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        if (button->text().isEmpty()) return {};
        return {button->sizeHint().width(), button->sizeHint().width()};
    }
    if (auto* label = qobject_cast<QLabel*>(control)) {
        if (label->text().isEmpty()) return {};
        return {label->sizeHint().width(), label->sizeHint().width()};
    }
    return {};
}

bool isCut(QWidget* control) { return needOf(control).shows > control->width(); }

// How far `control` may reach to the right: the next control beside it, the group box
// around it, the dialog's edge.
int rightLimit(const std::vector<QWidget*>& controls, QWidget* control, int width) {
    const QRect mine = control->geometry();
    int limit = width - 2;
    for (QWidget* other : controls) {
        if (other == control) continue;
        const QRect g = other->geometry();
        if (g.bottom() < mine.top() || g.top() > mine.bottom()) continue;
        if (qobject_cast<QGroupBox*>(other) && g.contains(mine)) limit = std::min(limit, g.right() - 3);
        else if (g.left() > mine.left()) limit = std::min(limit, g.left() - 2);
    }
    return limit;
}

}  // namespace

int fitDialogTexts(const std::vector<QWidget*>& controls, int width) {
    std::map<QWidget*, QRect> before;
    for (QWidget* control : controls) before[control] = control->geometry();
    for (QWidget* control : controls) {
        if (!isCut(control)) continue;
        const QRect at = control->geometry();
        const int room = rightLimit(controls, control, width) - at.left() + 1;
        const int wanted = std::min(needOf(control).grown, room);
        if (wanted > at.width()) control->resize(wanted, at.height());
    }
    // Push buttons of one column (one left edge and width in the template) keep one width.
    for (QWidget* control : controls) {
        if (!qobject_cast<QPushButton*>(control)) continue;
        int widest = control->width();
        for (QWidget* other : controls)
            if (qobject_cast<QPushButton*>(other) && before[other].left() == before[control].left() &&
                before[other].width() == before[control].width())
                widest = std::max(widest, other->width());
        const int room = rightLimit(controls, control, width) - control->x() + 1;
        if (widest > control->width() && widest <= room) control->resize(widest, control->height());
    }
    // A label whose script draws taller than its line (a CJK face taking over) grows
    // about its middle. A label asks one pixel more than the line it shows whole (the
    // templates' English labels do): only more than that is a cut.
    for (QWidget* control : controls) {
        auto* label = qobject_cast<QLabel*>(control);
        if (!label || label->text().isEmpty()) continue;
        const int extra = label->sizeHint().height() - (label->height() + 1);
        if (extra > 0)
            label->setGeometry(label->x(), label->y() - extra / 2, label->width(), label->height() + extra);
    }
    double factor = 1.0;
    for (QWidget* control : controls)
        if (isCut(control) && control->width() > 0)
            factor = std::max(factor, double(needOf(control).grown) / control->width());
    if (factor == 1.0) return width;
    factor = std::min(factor, 3.0);
    auto scaled = [factor](int x) { return int(std::ceil(x * factor)); };
    for (QWidget* control : controls) {
        const QRect g = control->geometry();
        const int left = scaled(g.left());
        control->setGeometry(left, g.top(), scaled(g.left() + g.width()) - left, g.height());
    }
    return scaled(width);
}

void fitLabelBeforeBuddy(QLabel* label) {
    QWidget* buddy = label ? label->buddy() : nullptr;
    if (!buddy || buddy->parentWidget() != label->parentWidget() || !isCut(label)) return;
    const QRect mine = label->geometry();
    const QRect field = buddy->geometry();
    if (field.left() <= mine.right()) return;
    const int delta = std::min(needOf(label).grown - mine.width(), field.width() / 2);
    label->resize(mine.width() + delta, mine.height());
    buddy->setGeometry(field.left() + delta, field.top(), field.width() - delta, field.height());
}

}  // namespace plat::internal
