/*
 * Keeps menus as plain records in one table keyed by handle and mirrors them into Qt bars and
 * popups. The records are the truth: calls that edit items change flags or lists there, and the Qt
 * side is filled again from them, by drawMenuBar for a bar and by rebuildPopup for a popup. A
 * popup finds its window by climbing the parent links that appendMenu sets, up to the record that
 * attachMenuBar gave a window. Choosing an item only posts Command to that window, while opening a
 * popup first sends it the init messages and then refills the popup.
 */
#include "platform/menu.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGridLayout>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QResizeEvent>
#include <QToolButton>
#include <QWidgetAction>

#include <functional>

#include "platform/accessible_internal.h"
#include "platform/core_state.h"
#include "platform/menu_internal.h"
#include "platform/message.h"
#include "platform/resource.h"
#include "platform/translation.h"
#include "platform/translation_internal.h"

namespace plat {
namespace internal {

// Without a tab, find gives npos and substr keeps the whole text.
std::string menuLabel(const std::string& text) { return text.substr(0, text.find('\t')); }

QString shownMenuText(const std::string& text) {
    const std::size_t tab = text.find('\t');
    // Only the part before the tab is looked up for translation, with its "&" still in it, so the
    // key never has to be part of a translated text.
    const QString label = toQt(translate(menuContext, text.substr(0, tab)));
    if (tab == std::string::npos) return label;
    const QString key = toQt(text.substr(tab + 1));
    if (currentLanguage().empty()) return label + QLatin1Char('\t') + key;
    // The key is read in its portable spelling and written in the native one. If that yields
    // nothing, the text after the tab is shown as it was written.
    const QString native = QKeySequence::fromString(key, QKeySequence::PortableText).toString(QKeySequence::NativeText);
    return label + QLatin1Char('\t') + (native.isEmpty() ? key : native);
}

namespace {

// A nonzero popup is what marks a submenu item for the searches here. appendMenu leaves id at 0
// for popups and separators, so id 0 alone does not tell the kind of an item.
struct MenuItem {
    std::string text;
    std::uint16_t id = 0;
    std::uint32_t flags = mf::none;
    MenuHandle popup = 0;
};

// Links run both ways: items name their popups, and parent leads back up. appendMenu sets both
// ends, and ownerOf and barPosition rely on the way up.
struct MenuRecord {
    bool bar = false;
    std::vector<MenuItem> items;
    WindowHandle window = 0;   // the window whose bar this is (or holds it)
    MenuHandle parent = 0;     // the menu holding this popup
    // Qt deletes a popup's menu together with the widget it is a child of. The QPointer then turns
    // null, and qtMenuOf builds a new menu at the next need.
    QPointer<QMenu> qmenu;     // a popup's Qt menu, built as it opens
    // Set while a queued rebuild is on its way, so that popupChanged does not queue a second one.
    bool rebuildQueued = false;
};

// A std::map keeps its entries in place while others come and go, so a MenuRecord pointer stays
// good until that very menu is erased. Switching to a container that moves its entries would break
// callers that hold such a pointer while another menu is added.
std::map<MenuHandle, MenuRecord>& menus() {
    // Kept for the whole process: the exit-time shutdown still uses it.
    static auto* table = new std::map<MenuHandle, MenuRecord>();
    return *table;
}

// Uses find instead of operator[], so asking for an unknown handle gives null and does not create
// an empty record.
MenuRecord* findMenu(MenuHandle menu) {
    auto it = menus().find(menu);
    return it == menus().end() ? nullptr : &it->second;
}

MenuHandle addMenu(bool bar) {
    const MenuHandle handle = newHandle();
    menus()[handle].bar = bar;
    return handle;
}

// Works depth first: a popup gets its own items before it is hung into the menu, and appendMenu
// then links it to its parent. An id given in the template for a popup item is not used.
void buildItems(MenuHandle menu, const std::vector<MenuTemplateItem>& items) {
    for (const MenuTemplateItem& item : items) {
        if (item.flags & mf::popup) {
            const MenuHandle popup = addMenu(false);
            buildItems(popup, item.items);
            appendMenu(menu, item.flags, popup, item.text);
        } else {
            appendMenu(menu, item.flags, item.id, item.text);
        }
    }
}

// The item and its menu, by id (searching popups) or by position.
struct Found {
    // Null means that nothing was found; index and handle then carry no meaning.
    MenuRecord* menu = nullptr;
    std::size_t index = 0;
    // The menu that holds the item, which may be a popup deep below the menu the search began
    // with. popupChanged needs this one to refresh the right popup.
    MenuHandle handle = 0;
};
// By position looks at this menu alone and counts separators and popups too. By id goes depth
// first in item order, so with duplicate ids the first one met wins; popup items are entered but
// never match themselves, and separators are skipped. The result points into the item list, so use
// it before that list changes.
Found findItem(MenuHandle menu, std::uint32_t item, By by) {
    MenuRecord* record = findMenu(menu);
    if (!record) return {};
    if (by == By::position) return item < record->items.size() ? Found{record, item, menu} : Found{};
    for (std::size_t i = 0; i < record->items.size(); ++i) {
        const MenuItem& it = record->items[i];
        if (it.popup) {
            if (Found inner = findItem(it.popup, item, by); inner.menu) return inner;
        } else if (!(it.flags & mf::separator) && it.id == item) {
            return Found{record, i, menu};
        }
    }
    return {};
}

// Only the bar's record holds a window, so a nested popup climbs parent by parent until one is
// found. The result is 0 for a menu that is not attached to any window.
WindowHandle ownerOf(MenuHandle menu) {
    for (MenuRecord* record = findMenu(menu); record; record = findMenu(record->parent)) {
        if (record->window) return record->window;
        if (!record->parent) break;
    }
    return 0;
}

// Position of `popup` in the bar of its window, or -1 when it is not a bar popup.
std::int32_t barPosition(MenuHandle popup, MenuHandle* barOut) {
    MenuRecord* record = findMenu(popup);
    if (!record) return -1;
    MenuRecord* parent = findMenu(record->parent);
    if (!parent || !parent->bar) return -1;
    if (barOut) *barOut = record->parent;
    for (std::size_t i = 0; i < parent->items.size(); ++i) {
        if (parent->items[i].popup == popup) return std::int32_t(i);
    }
    return -1;
}

// Same search as barPosition, but for a parent of either kind; aboutToShow uses it for popups
// nested inside other popups.
std::int32_t positionInParent(MenuHandle popup) {
    MenuRecord* record = findMenu(popup);
    MenuRecord* parent = record ? findMenu(record->parent) : nullptr;
    if (!parent) return -1;
    for (std::size_t i = 0; i < parent->items.size(); ++i) {
        if (parent->items[i].popup == popup) return std::int32_t(i);
    }
    return -1;
}

// One marked item is enough to turn the whole popup into a grid.
bool usesColumns(const MenuRecord& record) {
    for (const MenuItem& item : record.items) {
        if (item.flags & mf::columnBreak) return true;
    }
    return false;
}

// A button inside a widget action does not close its menu as a plain action does, so the whole
// chain is hidden by hand. Submenus are children of the menu that opens them, so walking up the
// parents reaches each open level; the menu bar and the window on the way are passed over.
void closeMenus(QMenu* menu) {
    for (QWidget* w = menu; w; w = w->parentWidget()) {
        if (auto* m = qobject_cast<QMenu*>(w)) m->hide();
    }
}

// Declared ahead because the calls form a ring: rebuildPopup asks for the Qt menus of submenus,
// and qtMenuOf connects each menu to aboutToShow, which calls rebuildPopup.
QMenu* qtMenuOf(MenuHandle popup, QWidget* parent);

// The items of a popup shown as a grid, by keyboard too: the grid opens with the
// checked item (or the first one) focused, the arrow keys move in the grid, Enter and
// Space choose; Left at the first column and Escape go back as in any menu.
class GridWidget final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void showEvent(QShowEvent* event) override {
        QWidget::showEvent(event);
        QToolButton* first = nullptr;
        for (QToolButton* b : findChildren<QToolButton*>(Qt::FindDirectChildrenOnly)) {
            if (!b->isEnabled()) continue;
            // Takes the first enabled button, then lets a checked one replace it. With A, B
            // (checked) and C, first is A, then B, and the loop ends there. A disabled button is
            // passed over even when checked.
            if (!first || b->isChecked()) first = b;
            if (b->isChecked()) break;
        }
        // Opened from the keyboard, the focus shows at once; opened with the mouse over
        // its item, only once the keys move it.
        if (first) first->setFocus(openedByMouse() ? Qt::PopupFocusReason : Qt::ShortcutFocusReason);
    }
    // True only for a popup opened from another popup with the cursor over the item that opens it.
    // For a popup of the bar the parent is no QMenu, so the answer is false and the focus shows at
    // once.
    bool openedByMouse() const {
        auto* menu = qobject_cast<QMenu*>(parentWidget());
        auto* opener = menu ? qobject_cast<QMenu*>(menu->parentWidget()) : nullptr;
        if (!opener) return false;
        const QRect item = opener->actionGeometry(menu->menuAction());
        return item.isValid() && item.contains(opener->mapFromGlobal(QCursor::pos()));
    }
    // Watches the key presses of each button in the grid. Returning true keeps the key here;
    // returning false lets the button and then the menu have it, which is how Space and Escape
    // keep their usual effect.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        auto* button = qobject_cast<QToolButton*>(watched);
        auto* grid = qobject_cast<QGridLayout*>(layout());
        if (!button || !grid) return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            button->click();
            return true;
        }
        int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
        grid->getItemPosition(grid->indexOf(button), &row, &column, &rowSpan, &columnSpan);
        const int dRow = key == Qt::Key_Down ? 1 : key == Qt::Key_Up ? -1 : 0;
        const int dColumn = key == Qt::Key_Right ? 1 : key == Qt::Key_Left ? -1 : 0;
        if (dRow == 0 && dColumn == 0) return false;
        // Steps cell by cell until an enabled button turns up. Disabled buttons are jumped over in
        // both directions, and so are the empty cells that separators leave when moving up or
        // down: with buttons in rows 0 and 2 and a separator in row 1, Down from row 0 lands on
        // row 2.
        for (int r = row + dRow, c = column + dColumn; r >= 0 && c >= 0 && r < grid->rowCount() && c < grid->columnCount();
             r += dRow, c += dColumn) {
            QLayoutItem* item = grid->itemAtPosition(r, c);
            if (QWidget* next = item ? item->widget() : nullptr; next && next->isEnabled()) {
                next->setFocus(Qt::ShortcutFocusReason);
                return true;
            }
            if (!item && dColumn != 0) break;  // a shorter column: nothing beside
        }
        return dRow != 0;  // up and down stay in the grid; left and right go on to the menu
    }
};

// The corner of the menu bar holds this placeholder of the corner bar's size; the
// corner bar, a sibling of the menu bar, lies over it wherever the bar places it.
class CornerPlace final : public QWidget {
public:
    CornerPlace(QMenuBar* bar, QMenuBar* cornerBar) : QWidget(bar), cornerBar_(cornerBar) {}
    // A fixed size makes the menu bar reserve exactly the room the corner bar needs, whatever the
    // bar's own layout would prefer.
    void setHint(QSize size) {
        hint_ = size;
        setFixedSize(size);
    }
    QSize sizeHint() const override { return hint_; }
    // The corner bar is not a child of this widget, so the position has to be converted into the
    // coordinates of the corner bar's parent. Raising it keeps it above the menu bar, which covers
    // the same spot.
    void follow() {
        if (!cornerBar_ || !cornerBar_->parentWidget()) return;
        cornerBar_->setGeometry(QRect(mapTo(cornerBar_->parentWidget(), QPoint(0, 0)), size()));
        cornerBar_->raise();
    }

protected:
    void moveEvent(QMoveEvent*) override { follow(); }
    void resizeEvent(QResizeEvent*) override { follow(); }

private:
    QPointer<QMenuBar> cornerBar_;
    QSize hint_{0, 0};
};

// Fills a popup's Qt menu from its items: a plain list, or a grid whose columns start
// at the items marked as column breaks.
void rebuildPopup(MenuHandle popup) {
    MenuRecord* record = findMenu(popup);
    // A popup without a Qt menu has nothing to fill; it gets its items once qtMenuOf has made one.
    if (!record || !record->qmenu) return;
    QMenu* qmenu = record->qmenu;
    // Deletes the actions this menu owns. The action of a submenu belongs to the submenu's own
    // QMenu, so it survives and is added again below.
    qmenu->clear();
    // The handlers below keep this value, so popups must be filled again when their menu goes to
    // another window. attachMenuBar sees to that by calling drawMenuBar.
    const WindowHandle owner = ownerOf(popup);
    if (usesColumns(*record)) {
        auto* action = new QWidgetAction(qmenu);
        action->setProperty(gridProperty, true);
        auto* grid = new GridWidget(qmenu);
        auto* layout = new QGridLayout(grid);
        layout->setContentsMargins(2, 2, 2, 2);
        layout->setSpacing(0);
        int column = 0, row = 0;
        // Items fill a column from top to bottom. For A, B, C (column break), D the cells as row
        // and column are A 0,0, B 1,0, C 0,1 and D 1,1.
        for (std::size_t i = 0; i < record->items.size(); ++i) {
            const MenuItem& item = record->items[i];
            // A break on the very first item is ignored, since it would leave column 0 empty.
            if (i > 0 && (item.flags & mf::columnBreak)) {
                ++column;
                row = 0;
            }
            // A separator becomes an empty row in its column; the arrow keys step across it.
            if (item.flags & mf::separator) {
                ++row;
                continue;
            }
            auto* button = new QToolButton(grid);
            button->setText(shownMenuText(item.text));
            button->setAutoRaise(true);
            button->setCheckable(true);
            button->setChecked(item.flags & mf::checked);
            button->setEnabled(!(item.flags & (mf::grayed | mf::disabled)));
            button->setToolButtonStyle(Qt::ToolButtonTextOnly);
            button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
            // The index in the record's item list, with separators counted, so it matches the
            // positions used by findItem.
            button->setProperty("platMenuPosition", int(i));
            button->setFocusPolicy(Qt::StrongFocus);
            button->installEventFilter(grid);
            // The id is copied because the handler runs much later, when the item list may have
            // been changed and the reference would no longer hold.
            const std::uint16_t id = item.id;
            // The menus are hidden first, and the command is only queued, so the window's
            // procedure does not run inside the click handler of a button that a rebuild may
            // delete.
            QObject::connect(button, &QToolButton::clicked, button, [owner, id, qmenu](bool) {
                closeMenus(qmenu);
                postMessage(owner, msg::Command, WParam(makeLong(id, notify::none)), 0);
            });
            layout->addWidget(button, row, column);
            ++row;
        }
        // The action takes over the grid, so the clear of the next rebuild removes the grid and
        // its buttons along with the action.
        action->setDefaultWidget(grid);
        qmenu->addAction(action);
        return;
    }
    for (const MenuItem& item : record->items) {
        if (item.flags & mf::separator) {
            qmenu->addSeparator();
            continue;
        }
        QAction* action = nullptr;
        if (item.popup) {
            QMenu* sub = qtMenuOf(item.popup, qmenu);
            action = sub->menuAction();
            action->setText(shownMenuText(item.text));
            qmenu->addAction(action);
            // Fills the submenu right away, level by level, so that its items exist before it is
            // first opened.
            rebuildPopup(item.popup);
        } else {
            action = qmenu->addAction(shownMenuText(item.text));
            const std::uint16_t id = item.id;
            QObject::connect(action, &QAction::triggered, action, [owner, id] {
                postMessage(owner, msg::Command, WParam(makeLong(id, notify::none)), 0);
            });
            // setChecked does nothing on an action that is not checkable, hence this order. Qt
            // flips a checkable action when it is chosen, but the flags in the record do not
            // follow; the next rebuild shows the record's state again.
            action->setCheckable(item.flags & mf::checked);
            action->setChecked(item.flags & mf::checked);
        }
        // item is a reference into the vector, so its distance from the first element is its
        // position. A loop over copies would break this.
        action->setProperty("platMenuPosition", int(&item - record->items.data()));
        action->setEnabled(!(item.flags & (mf::grayed | mf::disabled)));
    }
}

// A popup whose items changed shows them from the next turn of the event loop
// (several changes, one rebuild); an open popup waits for its next opening.
void popupChanged(MenuHandle popup) {
    MenuRecord* record = findMenu(popup);
    // A bar is left out because its changes show through drawMenuBar. A popup without a Qt menu
    // needs no rebuild, as it is filled later from the current items.
    if (!record || record->bar || !record->qmenu || record->rebuildQueued) return;
    record->rebuildQueued = true;
    // The call is tied to the Qt menu and is dropped if that menu is deleted first. The handler
    // gets the handle rather than the record and looks it up again, because the menu may be
    // destroyed in between.
    QMetaObject::invokeMethod(
        record->qmenu.data(),
        [popup] {
            MenuRecord* r = findMenu(popup);
            if (!r) return;
            // Cleared even when the popup is open and not rebuilt now; otherwise later changes
            // could never queue a rebuild again.
            r->rebuildQueued = false;
            if (r->qmenu && !r->qmenu->isVisible()) rebuildPopup(popup);
        },
        Qt::QueuedConnection);
}

// A popup about to open: the program gets InitMenu (bar popups) and InitMenuPopup, then
// the popup shows what they left.
void aboutToShow(MenuHandle popup) {
    const WindowHandle owner = ownerOf(popup);
    MenuHandle bar = 0;
    const std::int32_t position = barPosition(popup, &bar);
    // Sent, not posted: the window's procedure must have finished its changes before the popup is
    // filled below.
    if (position >= 0) sendMessage(owner, msg::InitMenu, WParam(bar), 0);
    // The handler of InitMenu may have destroyed this popup, so it is looked up again. lParam is
    // the position in the bar, or in the parent popup for a nested one.
    if (findMenu(popup)) sendMessage(owner, msg::InitMenuPopup, WParam(popup), LParam(position >= 0 ? position : positionInParent(popup)));
    rebuildPopup(popup);
}

// Makes the Qt menu once and reuses it, so the signal is connected only once per menu. The handler
// holds the handle, not the record, and so copes with a menu destroyed meanwhile.
QMenu* qtMenuOf(MenuHandle popup, QWidget* parent) {
    MenuRecord* record = findMenu(popup);
    if (!record) return nullptr;
    if (!record->qmenu) {
        record->qmenu = new QMenu(parent);
        QObject::connect(record->qmenu.data(), &QMenu::aboutToShow, record->qmenu.data(), [popup] { aboutToShow(popup); });
    } else if (record->qmenu->parentWidget() != parent) {
        // Needed when a popup moves between the main and the corner bar or to another window. The
        // window flags are passed along because setParent without them would turn the popup into
        // an ordinary child widget.
        record->qmenu->setParent(parent, record->qmenu->windowFlags());
    }
    return record->qmenu;
}

void destroyMenuTree(MenuHandle menu) {
    MenuRecord* record = findMenu(menu);
    if (!record) return;
    // The handles are gathered first, because erasing the record also frees its item list.
    std::vector<MenuHandle> popups;
    for (const MenuItem& item : record->items) {
        if (item.popup) popups.push_back(item.popup);
    }
    // Deleted later, not at once, as this can run from a handler that the same Qt menu has called.
    if (record->qmenu) record->qmenu->deleteLater();
    menus().erase(menu);
    for (MenuHandle popup : popups) destroyMenuTree(popup);
}

// Only the bar's own record is marked; its popups reach the window through ownerOf.
void setOwner(MenuHandle menu, WindowHandle window) {
    MenuRecord* record = findMenu(menu);
    if (!record) return;
    record->window = window;
}

}  // namespace

void attachMenuBar(WindowRecord* record, MenuHandle menu) {
    MenuRecord* bar = findMenu(menu);
    if (!bar || !record->widget) return;
    // Attaching another menu destroys the one the window had, popups included. Attaching the same
    // menu again keeps it and just redraws.
    if (record->menu && record->menu != menu) destroyMenuTree(record->menu);
    record->menu = menu;
    bar->bar = true;
    setOwner(menu, record->handle);
    // Both Qt bars are made once per window and then reused by every later menu.
    if (!record->menuBar) {
        record->menuBar = new QMenuBar(record->widget);
        // The popup kept at the right edge has a bar of its own, a sibling of the menu
        // bar (so that screen readers find it beside it) lying where the menu bar
        // places its corner: over a placeholder of the same size.
        record->cornerBar = new QMenuBar(record->widget);
        record->menuBar->setCornerWidget(new CornerPlace(record->menuBar, record->cornerBar), Qt::TopRightCorner);
        // Keeps the bar inside the window on platforms that would move it to a system-wide menu
        // bar, where the placed corner could not work.
        record->menuBar->setNativeMenuBar(false);
        record->cornerBar->setNativeMenuBar(false);
    }
    // Comes last: drawing needs the window's menu handle and both bars in place.
    drawMenuBar(record->handle);
}

void destroyMenusOf(WindowRecord* record) {
    if (record->menu) destroyMenuTree(record->menu);
    record->menu = 0;
}

QMenu* popupQtMenu(MenuHandle popup) {
    MenuRecord* record = findMenu(popup);
    return record ? record->qmenu.data() : nullptr;
}

void preparePopup(MenuHandle popup) { rebuildPopup(popup); }

// A menu made here has no parent yet; qtMenuOf gives it one when a bar or a parent popup takes it
// in.
QMenu* ensurePopupQtMenu(MenuHandle popup) {
    if (QMenu* existing = popupQtMenu(popup)) return existing;
    return qtMenuOf(popup, nullptr);
}

QAction* barAction(WindowHandle window, std::int32_t position) {
    WindowRecord* record = findWindow(window);
    if (!record || !record->menuBar) return nullptr;
    // Both bars are searched because drawMenuBar spreads the items over them while numbering them
    // in one sequence.
    for (QMenuBar* bar : {record->menuBar.data(), record->cornerBar.data()}) {
        if (!bar) continue;
        for (QAction* action : bar->actions()) {
            if (action->property("platBarPosition").toInt() == position) return action;
        }
    }
    return nullptr;
}

// Adds each popup to the path on the way down and takes it off again when the item is not inside,
// so a failed search leaves the path as it was. For an item in Recent under File the path gains
// File, then Recent; for an item directly in the menu it gains nothing.
bool findCommandPath(MenuHandle menu, std::uint16_t id, std::vector<MenuHandle>* path, std::int32_t* position) {
    MenuRecord* record = findMenu(menu);
    if (!record) return false;
    for (std::size_t i = 0; i < record->items.size(); ++i) {
        const MenuItem& item = record->items[i];
        if (item.popup) {
            path->push_back(item.popup);
            if (findCommandPath(item.popup, id, path, position)) return true;
            path->pop_back();
        } else if (!(item.flags & mf::separator) && item.id == id) {
            *position = std::int32_t(i);
            return true;
        }
    }
    return false;
}

void resetMenus() {
    for (auto& [handle, record] : menus()) {
        if (record.qmenu) record.qmenu->deleteLater();
    }
    menus().clear();
}

}  // namespace internal

using namespace internal;

MenuHandle loadMenu(InstanceHandle, const std::string& name) {
    const MenuTemplate* tmpl = findMenuTemplate(name);
    return tmpl ? createMenuFromTemplate(*tmpl) : 0;
}

MenuHandle createMenuFromTemplate(const MenuTemplate& tmpl) {
    const MenuHandle bar = addMenu(true);
    buildItems(bar, tmpl.items);
    return bar;
}

// The kind is not final: appendMenu turns a bar into a popup when it is hung into another menu,
// and attachMenuBar makes any menu it gets a bar.
MenuHandle createMenu() { return addMenu(true); }
MenuHandle createPopupMenu() { return addMenu(false); }

bool destroyMenu(MenuHandle menu) {
    MenuRecord* record = findMenu(menu);
    if (!record) return false;
    // The window must forget an attached bar before its records go, otherwise it would keep a dead
    // handle and its Qt bars would still show the old items.
    if (record->bar && record->window) {
        if (WindowRecord* window = findWindow(record->window); window && window->menu == menu) {
            window->menu = 0;
            if (window->menuBar) window->menuBar->clear();
            if (window->cornerBar) window->cornerBar->clear();
        }
    }
    destroyMenuTree(menu);
    return true;
}

MenuHandle windowMenu(WindowHandle window) {
    WindowRecord* record = findWindow(window);
    return record ? record->menu : 0;
}

// Fails for a window that is not top-level and for an unknown menu. On success the previous menu
// of the window is destroyed, so its handle must not be used afterwards.
bool setMenu(WindowHandle window, MenuHandle menu) {
    WindowRecord* record = findWindow(window);
    if (!record || !record->topLevel || !findMenu(menu)) return false;
    attachMenuBar(record, menu);
    return true;
}

// Rebuilds both bars from the records in a fixed order: items, corner size, layout, then the
// contents of the popups. A window whose menu is gone ends up with empty bars, which still counts
// as success.
bool drawMenuBar(WindowHandle window) {
    WindowRecord* record = findWindow(window);
    if (!record || !record->menuBar) return false;
    MenuRecord* bar = findMenu(record->menu);
    record->menuBar->clear();
    record->cornerBar->clear();
    if (!bar) return true;
    bool hasCorner = false;
    for (std::size_t i = 0; i < bar->items.size(); ++i) {
        const MenuItem& item = bar->items[i];
        // Not shown in a bar, yet it keeps its index: the positions stored below count it.
        if (item.flags & mf::separator) continue;
        QMenuBar* target = (item.flags & mf::helpRight) ? record->cornerBar.data() : record->menuBar.data();
        hasCorner = hasCorner || target == record->cornerBar;
        QAction* action = nullptr;
        if (item.popup) {
            QMenu* qmenu = qtMenuOf(item.popup, target);
            action = qmenu->menuAction();
            action->setText(shownMenuText(item.text));
            target->addAction(action);
        } else {
            action = target->addAction(shownMenuText(item.text));
            const std::uint16_t id = item.id;
            const WindowHandle owner = window;
            QObject::connect(action, &QAction::triggered, action, [owner, id] {
                postMessage(owner, msg::Command, WParam(makeLong(id, notify::none)), 0);
            });
        }
        action->setProperty("platBarPosition", int(i));
        action->setEnabled(!(item.flags & (mf::grayed | mf::disabled)));
    }
    // The cast relies on attachMenuBar, which puts a CornerPlace there when it creates the bar.
    auto* place = static_cast<CornerPlace*>(record->menuBar->cornerWidget(Qt::TopRightCorner));
    record->cornerBar->setVisible(hasCorner);
    record->cornerBar->adjustSize();
    if (place) {
        place->setHint(record->cornerBar->sizeHint());
        place->setVisible(hasCorner);
        // The bar placed its corner while the corner was still empty: place it again.
        record->menuBar->setCornerWidget(place, Qt::TopRightCorner);
    }
    // A resize event with an unchanged size makes the bar lay itself out now. sendEvent returns
    // only after that, so follow() below reads the final place of the corner.
    QResizeEvent relayout(record->menuBar->size(), record->menuBar->size());
    QCoreApplication::sendEvent(record->menuBar, &relayout);
    record->menuBar->update();
    if (place) place->follow();
    // Every popup holds its items before it opens, so that screen readers list them.
    for (const MenuItem& item : bar->items)
        if (item.popup) rebuildPopup(item.popup);
    return true;
}

MenuHandle subMenu(MenuHandle menu, std::int32_t position) {
    MenuRecord* record = findMenu(menu);
    if (!record || position < 0 || std::size_t(position) >= record->items.size()) return 0;
    return record->items[std::size_t(position)].popup;
}

std::int32_t menuItemCount(MenuHandle menu) {
    MenuRecord* record = findMenu(menu);
    return record ? std::int32_t(record->items.size()) : -1;
}

std::int32_t menuItemId(MenuHandle menu, std::int32_t position) {
    MenuRecord* record = findMenu(menu);
    if (!record || position < 0 || std::size_t(position) >= record->items.size()) return -1;
    const MenuItem& item = record->items[std::size_t(position)];
    // The popup test comes first, so a popup item gives -1 and is not mistaken for a separator or
    // for id 0.
    return item.popup ? -1 : (item.flags & mf::separator) ? 0 : item.id;
}

std::string menuItemText(MenuHandle menu, std::int32_t position) {
    MenuRecord* record = findMenu(menu);
    if (!record || position < 0 || std::size_t(position) >= record->items.size()) return {};
    return record->items[std::size_t(position)].text;
}

std::int32_t enableMenuItem(MenuHandle menu, std::uint32_t item, By by, std::uint32_t state) {
    Found found = findItem(menu, item, by);
    if (!found.menu) return -1;
    MenuItem& it = found.menu->items[found.index];
    const std::int32_t previous = std::int32_t(it.flags & (mf::grayed | mf::disabled));
    const std::uint32_t before = it.flags;
    // Only the two enabling bits are taken from state; the other flags stay. With flags 5 (grayed
    // and checked) and state none, the call returns 1 and leaves 4.
    it.flags = (it.flags & ~(mf::grayed | mf::disabled)) | (state & (mf::grayed | mf::disabled));
    // Refreshes the menu that holds the item, not the one passed in. For an item of the bar itself
    // this does nothing until drawMenuBar is called.
    if (it.flags != before) popupChanged(found.handle);
    return previous;
}

std::int32_t checkMenuItem(MenuHandle menu, std::uint32_t item, By by, bool checked) {
    Found found = findItem(menu, item, by);
    if (!found.menu) return -1;
    MenuItem& it = found.menu->items[found.index];
    const std::int32_t previous = std::int32_t(it.flags & mf::checked);
    const std::uint32_t before = it.flags;
    it.flags = checked ? (it.flags | mf::checked) : (it.flags & ~mf::checked);
    if (it.flags != before) popupChanged(found.handle);
    return previous;
}

std::int32_t menuItemState(MenuHandle menu, std::uint32_t item, By by) {
    Found found = findItem(menu, item, by);
    return found.menu ? std::int32_t(found.menu->items[found.index].flags) : -1;
}

bool appendMenu(MenuHandle menu, std::uint32_t flags, std::uint32_t idOrPopup, const std::string& text) {
    MenuRecord* record = findMenu(menu);
    if (!record) return false;
    MenuItem item;
    item.text = text;
    item.flags = flags;
    if (flags & mf::popup) {
        MenuRecord* popup = findMenu(MenuHandle(idOrPopup));
        // A menu inside itself would send the walks through popups and parents round without end,
        // so it is refused, as is an unknown popup.
        if (!popup || MenuHandle(idOrPopup) == menu) return false;
        item.popup = MenuHandle(idOrPopup);
        popup->parent = menu;
        // From now on it counts as a popup even if createMenu made it, so popupChanged will
        // refresh it.
        popup->bar = false;
        record = findMenu(menu);
    } else if (!(flags & mf::separator)) {
        // Ids have 16 bits; higher bits of the argument are dropped.
        item.id = std::uint16_t(idOrPopup);
    }
    record->items.push_back(item);
    popupChanged(menu);
    return true;
}

bool deleteMenu(MenuHandle menu, std::uint32_t item, By by) {
    Found found = findItem(menu, item, by);
    if (!found.menu) return false;
    // Read before the erase, which invalidates the item. The item leaves the list first, and then
    // its popup tree is destroyed.
    const MenuHandle popup = found.menu->items[found.index].popup;
    found.menu->items.erase(found.menu->items.begin() + std::ptrdiff_t(found.index));
    if (popup) destroyMenuTree(popup);
    popupChanged(found.handle);
    return true;
}

}  // namespace plat
