/*
 * Tells Qt's accessibility about things it cannot see by itself: parts painted into a client area,
 * radio buttons grouped outside Qt's own exclusivity, and a menu shown as a grid. Windows are
 * marked with a role property, and the factory installed here picks an interface by it when Qt
 * asks for one. Painted parts are read from the window's record at each call, so
 * setPaintedControls just replaces the list there and announces what changed. nameDialogControls
 * works differently: it derives names for dialog fields from the texts laid out around them.
 */
#include "platform/accessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QAbstractButton>
#include <QLabel>
#include <QPointer>
#include <QToolButton>
#include <QWidgetAction>
#include <QWidget>
#include <QWindow>

#include <algorithm>

#include "platform/accessible_internal.h"
#include "platform/core_state.h"
#include "platform/text_fit.h"
#include "platform/message.h"

namespace plat {
namespace internal {
namespace {

// Set by the mark functions and read by the factory. Qt keeps an interface once it is made, so a
// widget has to be marked before it is first asked for one.
const char* const roleProperty = "platAccessibleRole";

WindowRecord* recordOfClient(const QWidget* client) {
    WindowRecord* record = findWindowOf(client);
    // The widget must be the client area itself: a control inside it may lead to the same record
    // but has no painted parts of its own.
    return record && record->topLevel && record->client == client ? record : nullptr;
}

// One painted part of a client area. It lives in the accessibility cache, which
// deletes it; the client's interface deletes it first when the client goes.
class PaintedAccessible final : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    // Keeps an index, not a pointer to the part, because setPaintedControls replaces the whole
    // list. The QPointer turns null when the widget is destroyed, and the calls then answer as for
    // a part that is gone.
    PaintedAccessible(QWidget* client, int index) : client_(client), index_(index) {}

    bool isValid() const override { return control() != nullptr; }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return client_ ? client_->window()->windowHandle() : nullptr; }

    QAccessibleInterface* parent() const override { return client_ ? QAccessible::queryAccessibleInterface(client_) : nullptr; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text t) const override {
        const PaintedControl* c = control();
        return c && t == QAccessible::Name ? toQt(c->name) : QString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        const PaintedControl* c = control();
        if (!c || !client_) return {};
        // The part's rectangle is relative to the client area, while Qt expects screen
        // coordinates.
        return QRect(client_->mapToGlobal(QPoint(c->rect.left, c->rect.top)), QSize(c->rect.width(), c->rect.height()));
    }
    QAccessible::Role role() const override {
        const PaintedControl* c = control();
        // A toggle is a button as well; its state, being checkable, tells the two apart.
        return c && c->kind == PaintedKind::text ? QAccessible::StaticText : QAccessible::Button;
    }
    QAccessible::State state() const override { return stateOf(control(), client_); }

    void* interface_cast(QAccessible::InterfaceType type) override {
        const PaintedControl* c = control();
        const bool pressable = c && c->kind != PaintedKind::text;
        // The cast matters: with two base classes the action interface lies at another address
        // than the object, and a void pointer would not be adjusted later.
        return type == QAccessible::ActionInterface && pressable ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }

    QStringList actionNames() const override {
        const PaintedControl* c = control();
        return c && c->kind != PaintedKind::text ? QStringList{pressAction()} : QStringList{};
    }
    void doAction(const QString& action) override {
        const PaintedControl* c = control();
        WindowRecord* record = recordOfClient(client_);
        if (!c || !record || c->kind == PaintedKind::text || action != pressAction()) return;
        // A press becomes a mouse press at the part's click point, so it takes the window's own
        // mouse handling. It is posted, so the caller does not wait for the window to act on it.
        postMessage(record->handle, msg::LButtonDown, 1, makeLong(std::uint16_t(c->click.x), std::uint16_t(c->click.y)));
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

    // Static, so that setPaintedControls can also work out the state of a part as it was before a
    // change.
    static QAccessible::State stateOf(const PaintedControl* c, const QWidget* client) {
        QAccessible::State state;
        if (!c) {
            state.invalid = true;
            return state;
        }
        state.disabled = !c->enabled;
        // A part lying wholly outside the client area counts as invisible: in a client 300 wide,
        // one that starts at 320 is not shown.
        state.invisible = !client || !client->isVisible() || !QRect(QPoint(0, 0), client->size()).intersects(
                                                                 QRect(c->rect.left, c->rect.top, c->rect.width(), c->rect.height()));
        if (c->kind == PaintedKind::toggle) {
            state.checkable = true;
            state.checked = c->checked;
            // A toggle that is on reads as both checked and pressed.
            state.pressed = c->checked;
        }
        if (c->kind == PaintedKind::text) state.readOnly = true;
        return state;
    }

private:
    const PaintedControl* control() const {
        WindowRecord* record = recordOfClient(client_);
        // The index is checked at each call, since the record may be gone or its list shorter than
        // when this interface was made.
        if (!record || index_ < 0 || std::size_t(index_) >= record->painted.size()) return nullptr;
        return &record->painted[std::size_t(index_)];
    }
    QPointer<QWidget> client_;
    int index_;
};

// A program window's client area: its painted parts, then its controls.
class ClientAccessible final : public QAccessibleWidget {
public:
    explicit ClientAccessible(QWidget* client) : QAccessibleWidget(client, QAccessible::Client) {}
    ~ClientAccessible() override {
        // The parts' interfaces are registered by hand and belong to no QObject, so they are
        // removed here together with their parent.
        for (QAccessible::Id id : ids_) QAccessible::deleteAccessibleInterface(id);
    }

    int childCount() const override { return paintedCount() + QAccessibleWidget::childCount(); }
    QAccessibleInterface* child(int index) const override {
        const int painted = paintedCount();
        if (index < 0) return nullptr;
        if (index < painted) return paintedChild(index);
        // Painted parts come first: with three of them, index 1 is a painted part and index 4 is
        // the widget's own child 1.
        return QAccessibleWidget::child(index - painted);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        // Looks among the interfaces already made; one that was not made yet cannot have been
        // passed in.
        for (std::size_t i = 0; i < ids_.size(); ++i)
            if (QAccessible::accessibleInterface(ids_[i]) == child) return int(i);
        const int index = QAccessibleWidget::indexOfChild(child);
        // Shifts a control's index past the painted parts and keeps -1 as "not a child".
        return index < 0 ? -1 : index + paintedCount();
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        // Goes in child order, so where a painted part and a control overlap, the painted part is
        // returned.
        for (int i = 0; i < childCount(); ++i) {
            QAccessibleInterface* c = child(i);
            if (c && c->isValid() && !c->state().invisible && c->rect().contains(x, y)) return c;
        }
        return nullptr;
    }

    // The interface of painted part `index`, made and registered once.
    QAccessibleInterface* paintedChild(int index) const {
        // Fills up to the index wanted: asking for part 2 first makes 0, 1 and 2. Position in ids_
        // thus equals the part's index, on which madeChild and indexOfChild rely.
        while (int(ids_.size()) <= index) {
            auto* iface = new PaintedAccessible(widget(), int(ids_.size()));
            ids_.push_back(QAccessible::registerAccessibleInterface(iface));
        }
        return QAccessible::accessibleInterface(ids_[std::size_t(index)]);
    }
    // The painted part's interface when one was made (listeners may know it).
    QAccessibleInterface* madeChild(int index) const {
        return index < int(ids_.size()) ? QAccessible::accessibleInterface(ids_[std::size_t(index)]) : nullptr;
    }

private:
    int paintedCount() const {
        WindowRecord* record = recordOfClient(widget());
        return record ? int(record->painted.size()) : 0;
    }
    // Mutable because Qt asks through const methods, and the interfaces are made at the first
    // question.
    mutable std::vector<QAccessible::Id> ids_;
};

// The layer's radio buttons keep their group's exclusivity in a button group (not
// exclusive by themselves), so Qt would call them check boxes: every radio button
// reads as a radio button, checked or not.
class RadioAccessible final : public QAccessibleWidget {
public:
    explicit RadioAccessible(QWidget* radio) : QAccessibleWidget(radio, QAccessible::RadioButton) {}
    QString text(QAccessible::Text t) const override {
        // A name set on purpose wins over the button's own text.
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty()) return withoutMnemonics(button()->text());
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.checkable = true;
        state.checked = button()->isChecked();
        return state;
    }
    QStringList actionNames() const override { return QStringList{pressAction()} + QAccessibleWidget::actionNames(); }
    void doAction(const QString& action) override {
        if (action != pressAction()) return QAccessibleWidget::doAction(action);
        // Clicking through the button sends its usual signals, so the dialog reacts as it does to
        // the mouse.
        if (button()->isEnabled()) button()->click();
    }

private:
    // Sound because the factory makes this interface just for the class QRadioButton.
    QAbstractButton* button() const { return static_cast<QAbstractButton*>(widget()); }
};

// A popup shown as a grid (the Track menu of a long disc): its items are buttons in
// one widget, which the menu would show as a single unnamed item; they read as the
// grid's children, each with its press.
class GridAccessible final : public QAccessibleObject {
public:
    explicit GridAccessible(QWidgetAction* action) : QAccessibleObject(action) {}
    // The action is no widget, so its QObject parent supplies the place in the tree.
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(object()->parent()); }
    int childCount() const override { return int(buttons().size()); }
    QAccessibleInterface* child(int index) const override {
        const QList<QToolButton*> all = buttons();
        return index >= 0 && index < all.size() ? QAccessible::queryAccessibleInterface(all[index]) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        // Anything that is not a tool button becomes null in the cast, which the list does not
        // hold, so the result is -1.
        return child ? int(buttons().indexOf(qobject_cast<QToolButton*>(child->object()))) : -1;
    }
    QString text(QAccessible::Text) const override { return {}; }
    QAccessible::Role role() const override { return QAccessible::Grouping; }
    QAccessible::State state() const override { return {}; }
    QRect rect() const override {
        QWidget* grid = static_cast<QWidgetAction*>(object())->defaultWidget();
        return grid && grid->isVisible() ? QRect(grid->mapToGlobal(QPoint(0, 0)), grid->size()) : QRect();
    }

private:
    QList<QToolButton*> buttons() const {
        // Collected anew at each call, so the children follow the grid as it stands; without a
        // grid widget the list is empty.
        QWidget* grid = static_cast<QWidgetAction*>(object())->defaultWidget();
        return grid ? grid->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly) : QList<QToolButton*>{};
    }
};

QAccessibleInterface* factory(const QString& className, QObject* object) {
    // Tested before the widget check below, which would turn an action away.
    if (auto* grid = qobject_cast<QWidgetAction*>(object); grid && grid->property(gridProperty).toBool())
        return new GridAccessible(grid);
    if (!object || !object->isWidgetType()) return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    const QByteArray role = object->property(roleProperty).toByteArray();
    if (role == "frame") return new QAccessibleWidget(widget, QAccessible::Window);
    if (role == "dialog") return new QAccessibleWidget(widget, QAccessible::Dialog);
    if (role == "client") return new ClientAccessible(widget);
    if (className == QLatin1String("QRadioButton")) return new RadioAccessible(widget);
    // Null leaves the object to Qt's own interfaces.
    return nullptr;
}

bool sameState(const PaintedControl& a, const PaintedControl& b) {
    // Name and position are left out: a name has its own event in setPaintedControls, and a move
    // alone sends none.
    return a.enabled == b.enabled && a.checked == b.checked && a.kind == b.kind;
}

}  // namespace

void installAccessibility() {
    // Both mark functions call this, so it runs for many windows; the flag keeps the factory from
    // being installed more than once.
    static bool installed = false;
    if (installed) return;
    installed = true;
    QAccessible::installFactory(factory);
}

void markDialogWindow(QWidget* frame) {
    installAccessibility();
    frame->setProperty(roleProperty, QByteArray("dialog"));
}

void markProgramWindow(QWidget* frame, QWidget* client) {
    installAccessibility();
    frame->setProperty(roleProperty, QByteArray("frame"));
    client->setProperty(roleProperty, QByteArray("client"));
}

namespace {

bool isLabelKind(ControlKind kind) { return kind == ControlKind::leftText || kind == ControlKind::rightText; }

QString labelText(QWidget* w) {
    QString text;
    if (auto* label = qobject_cast<QLabel*>(w)) text = label->text();
    else if (auto* button = qobject_cast<QAbstractButton*>(w)) text = withoutMnemonics(button->text());
    // Trimmed again after the colons are cut: " Year : " becomes "Year :", then "Year ", then
    // "Year".
    text = text.trimmed();
    while (text.endsWith(QLatin1Char(':'))) text.chop(1);
    return text.trimmed();
}

}  // namespace

// Reads the controls' positions, so it has to run once they are laid out, and they need a common
// parent for their rectangles to compare. It looks for a text to the left first and for a row of
// texts above second.
void nameDialogControls(const std::vector<std::pair<ControlKind, QWidget*>>& made) {
    for (const auto& [kind, target] : made) {
        if (kind != ControlKind::edit && kind != ControlKind::listBox && kind != ControlKind::vScrollBar) continue;
        if (!target->accessibleName().isEmpty()) continue;
        const QRect t = target->geometry();
        // The nearest text (or radio button) to the left on the same row.
        QWidget* beside = nullptr;
        bool besideIsText = false;
        // A list box goes straight to the texts above it, which serve as its column headings.
        if (kind != ControlKind::listBox) {
            for (const auto& [otherKind, other] : made) {
                if (!isLabelKind(otherKind) && otherKind != ControlKind::autoRadioButton) continue;
                const QRect o = other->geometry();
                // The text may reach 4 pixels into the field and must span the field's middle
                // height. For a field at left 80 with its centre at 29, a text ending at 84 and
                // covering 22 to 36 fits; one ending at 85 does not.
                if (o.right() > t.left() + 4 || o.top() > t.center().y() || o.bottom() < t.center().y()) continue;
                // The candidate ending furthest right is the nearest one.
                if (!beside || o.right() > beside->geometry().right()) {
                    beside = other;
                    besideIsText = isLabelKind(otherKind);
                }
            }
        }
        if (beside) {
            target->setAccessibleName(labelText(beside));
            // A buddy ties the label to its field, and its shortcut key moves the focus there. A
            // radio button lends its name alone.
            if (auto* label = qobject_cast<QLabel*>(beside); label && besideIsText && kind != ControlKind::vScrollBar)
                label->setBuddy(target);
            continue;
        }
        // The row of texts just above it, within a line's height, over its width.
        std::vector<QWidget*> row;
        int rowBottom = -1;
        for (const auto& [otherKind, other] : made) {
            if (!isLabelKind(otherKind)) continue;
            const QRect o = other->geometry();
            // For a text 16 high above a list at 60, the bottom edge may lie from 40 to 62: a gap
            // of at most its height plus 4, or an overlap of 2.
            if (o.bottom() > t.top() + 2 || t.top() - o.bottom() > o.height() + 4) continue;
            if (o.left() < t.left() - 4 || o.left() > t.right()) continue;
            // Texts may come in any order, so a lower row replaces what was gathered. With bottoms
            // 30, 45 and 44, the second starts a new row, and the third joins it, being within 2
            // pixels.
            if (o.bottom() > rowBottom + 2) {  // a nearer row
                row.clear();
                rowBottom = o.bottom();
            }
            if (o.bottom() >= rowBottom - 2) row.push_back(other);
        }
        if (row.empty()) continue;
        // The controls come in the order they were made; sorting by position makes the name read
        // from left to right, such as "Artist, Title".
        std::sort(row.begin(), row.end(), [](QWidget* a, QWidget* b) { return a->x() < b->x(); });
        QStringList names;
        for (QWidget* w : row) names << labelText(w);
        target->setAccessibleName(names.join(QStringLiteral(", ")));
        // With several headings none becomes the label of the whole list, so a buddy is set just
        // for a single one.
        if (auto* label = qobject_cast<QLabel*>(row.front()); label && row.size() == 1) label->setBuddy(target);
    }
}

}  // namespace internal

using namespace internal;

bool setPaintedControls(WindowHandle window, const std::vector<PaintedControl>& controls) {
    WindowRecord* record = findWindow(window);
    if (!record || !record->topLevel || record->layerOwned || !record->client) return false;
    // The first call fixes the number of parts, even at zero, because the interfaces made for them
    // are known by index.
    if (record->paintedFixed && controls.size() != record->painted.size()) return false;
    // Copied before the list is replaced, as the comparisons below need the old names and states.
    const std::vector<PaintedControl> before = record->painted;
    const bool first = !record->paintedFixed;
    record->painted = controls;
    record->paintedFixed = true;
    // The new list is stored by now, so a listener that comes later reads current values; without
    // one, or on the first call, there is no change to announce.
    if (first || !QAccessible::isActive()) return true;
    auto* client = dynamic_cast<ClientAccessible*>(QAccessible::queryAccessibleInterface(record->client));
    if (!client) return true;
    for (std::size_t i = 0; i < controls.size(); ++i) {
        QAccessibleInterface* iface = client->madeChild(int(i));
        // A part whose interface was never made is unknown to listeners, so it gets no event.
        if (!iface) continue;
        if (controls[i].announceName && controls[i].name != before[i].name) {
            QAccessibleEvent event(iface, QAccessible::NameChanged);
            QAccessible::updateAccessibility(&event);
        }
        if (!sameState(controls[i], before[i])) {
            // The old state comes from the copy; the new one comes from the interface, which
            // already reads the replaced list.
            const QAccessible::State old = PaintedAccessible::stateOf(&before[i], record->client);
            const QAccessible::State now = iface->state();
            // The event carries which flags changed, not their new values: a button just enabled
            // sends disabled = true here, and the listener then asks for the state.
            QAccessible::State changed;
            changed.disabled = old.disabled != now.disabled;
            changed.checked = old.checked != now.checked;
            changed.pressed = old.pressed != now.pressed;
            QAccessibleStateChangeEvent event(iface, changed);
            QAccessible::updateAccessibility(&event);
        }
    }
    return true;
}

void setAccessibleName(WindowHandle window, const std::string& name) {
    // An unchanged name is not set again, which could make a screen reader hear of a change that
    // did not happen.
    if (QWidget* widget = widgetOf(window); widget && widget->accessibleName() != toQt(name))
        widget->setAccessibleName(toQt(name));
}

void setLabelFor(WindowHandle label, WindowHandle control) {
    auto* text = qobject_cast<QLabel*>(widgetOf(label));
    QWidget* target = widgetOf(control);
    if (!text || !target) return;
    // Set before the fitting below, which is handed just the label and finds the field through its
    // buddy.
    text->setBuddy(target);
    // A label made for an English word, holding a longer one, takes room from its field.
    fitLabelBeforeBuddy(text);
}

}  // namespace plat
