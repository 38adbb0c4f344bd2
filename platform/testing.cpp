/*
 * Drives the platform layer's windows from test code and reads back what they show. An action
 * looks up the Qt widget or menu action behind a handle, then either sends it synthetic events or
 * calls its own trigger, click or slider functions, so the program's handlers run as they would
 * for a user. Readers use one of two sources: the stored backing image of a top-level window, or a
 * fresh grab of the client widget with its children drawn in. Work that an action posts instead of
 * sending stays queued until processQtEvents() or pumpMessages() is called.
 */
#include "platform/testing.h"
#include "platform/translation.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScrollBar>
#include <QToolButton>
#include <QWidgetAction>

#include <algorithm>
#include <map>

#include "platform/core_state.h"
#include "platform/cursor.h"
#include "platform/menu.h"
#include "platform/menu_internal.h"
#include "platform/message.h"
#include "platform/resource.h"
#include "platform/testing_qt.h"
#include "platform/window.h"

namespace plat::internal {

// The handles are gathered before anything is destroyed, because removing a window while looping
// over windows() could invalidate the loop's iterator. Only top-level windows that the layer does
// not own itself are listed. The windows go first, while classes, menus and resources they may use
// still exist.
void resetCore(bool notify) {
    ensureApplication();
    std::vector<WindowHandle> tops;
    for (auto& [handle, record] : windows()) {
        if (record->topLevel && !record->layerOwned) tops.push_back(handle);
    }
    for (WindowHandle h : tops) destroyWindowRecord(h, notify);
    testing::setStandInTray(false);
    resetTimers();
    resetMessages();
    resetMenus();
    resetClasses();
    clearResources();
    setCursor(loadCursor(StockCursor::arrow));
    // Comes last so that Qt events and deferred deletions left behind by the steps above are dealt
    // with before the next test starts.
    testing::processQtEvents();
}

}  // namespace plat::internal

namespace plat::testing {

using namespace internal;

namespace {

// Translates a virtual key to the Qt key that a real keyboard event would carry. Digits and
// capital letters have the same codes in both sets, so 'A' (0x41) passes through unchanged.
int qtKeyFor(WParam vk, bool shift) {
    // Qt reports Shift+Tab as a key of its own, and backward focus movement depends on receiving
    // that one.
    if (vk == vk::tab) return shift ? Qt::Key_Backtab : Qt::Key_Tab;
    if ((vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z')) return int(vk);
    // The function keys are consecutive in both sets: 0x74 gives Key_F1 + 4, which is Key_F5.
    if (vk >= 0x70 && vk <= 0x7B) return Qt::Key_F1 + int(vk - 0x70);
    switch (vk) {
        case vk::back: return Qt::Key_Backspace;
        case vk::enter: return Qt::Key_Return;
        case vk::shift: return Qt::Key_Shift;
        case vk::control: return Qt::Key_Control;
        case vk::escape: return Qt::Key_Escape;
        case vk::space: return Qt::Key_Space;
        case vk::pageUp: return Qt::Key_PageUp;
        case vk::pageDown: return Qt::Key_PageDown;
        case vk::end: return Qt::Key_End;
        case vk::home: return Qt::Key_Home;
        case vk::left: return Qt::Key_Left;
        case vk::up: return Qt::Key_Up;
        case vk::right: return Qt::Key_Right;
        case vk::down: return Qt::Key_Down;
        case vk::del: return Qt::Key_Delete;
        case 0xBE: return Qt::Key_Period;
        // typeText() passes 0 for characters without a virtual key. They end up here, and the
        // event's text alone says what was typed.
        default: return Qt::Key_unknown;
    }
}

// Picks the receiver of a key: the given window's widget, then Qt's focus widget, then the active
// window, then a visible top-level window. A nonzero handle that has no widget also falls through
// to the focus. Null means there is nobody to type to.
QWidget* keyTarget(WindowHandle window) {
    if (QWidget* w = widgetOf(window)) return w;
    if (QWidget* focus = QApplication::focusWidget()) return focus;
    if (QWidget* active = QApplication::activeWindow()) return active->focusWidget() ? active->focusWidget() : active;
    // No window is active (no window manager): the focus widget of the last shown window.
    for (auto it = windows().rbegin(); it != windows().rend(); ++it) {
        WindowRecord* record = it->second.get();
        if (record->topLevel && record->widget && record->widget->isVisible()) {
            return record->widget->focusWidget() ? record->widget->focusWidget() : record->widget.data();
        }
    }
    return nullptr;
}

void sendMouse(QWidget* target, QEvent::Type type, QPoint local) {
    // The last button argument is the state after the event, so a release must report that no
    // button is held any more.
    QMouseEvent event(type, QPointF(local), QPointF(target->mapToGlobal(local)), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    // sendEvent() delivers synchronously: handlers have run, and may have destroyed the target, by
    // the time it returns.
    QApplication::sendEvent(target, &event);
}

// The widget under a client position of `window`, and the position in it.
QWidget* widgetAt(WindowHandle window, std::int32_t x, std::int32_t y, QPoint* local) {
    QWidget* client = clientWidgetOf(window);
    if (!client) return nullptr;
    // childAt() gives null where no child covers the point, and the client widget then takes the
    // event itself. `local` is written only when a widget is returned.
    QWidget* child = client->childAt(x, y);
    QWidget* target = child ? child : client;
    *local = target->mapFrom(client, QPoint(x, y));
    return target;
}

// Finds a menu item by its position property. An item is either a plain action or a tool button
// inside the grid of a QWidgetAction. In the second case `button` is set as well, and the caller
// must use the button, since the returned action stands for the whole grid. A plain action without
// the property is passed over, as a missing value would read as 0 and match the first position.
QAction* actionAt(QMenu* menu, std::int32_t position, QToolButton** button) {
    *button = nullptr;
    for (QAction* action : menu->actions()) {
        if (auto* widgetAction = qobject_cast<QWidgetAction*>(action)) {
            QWidget* grid = widgetAction->defaultWidget();
            if (!grid) continue;
            for (QToolButton* b : grid->findChildren<QToolButton*>()) {
                if (b->property("platMenuPosition").toInt() == position) {
                    *button = b;
                    return action;
                }
            }
        } else if (action->property("platMenuPosition").isValid() && action->property("platMenuPosition").toInt() == position) {
            return action;
        }
    }
    return nullptr;
}

// The type check is what justifies the static_cast; a window of another type gives null.
QScrollBar* scrollBarWidget(WindowHandle bar) {
    WindowRecord* record = findWindow(bar);
    return record && record->type == ControlType::scrollBar ? static_cast<QScrollBar*>(record->widget.data()) : nullptr;
}

}  // namespace

void resetPlatform() {
    resetCore(true);
    setLanguage("");
}

// A plain processEvents() leaves deferred deletions waiting when no event loop is running, so they
// are sent explicitly. The second round delivers whatever those deletions caused.
void processQtEvents() {
    ensureApplication();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// Messages that handlers post during the run are fetched too, so a handler that keeps posting
// keeps this loop going.
std::size_t pumpMessages() {
    std::size_t count = 0;
    Message m;
    while (nextLoopMessage(&m, false)) {
        translateMessage(&m);
        dispatchMessage(&m);
        ++count;
    }
    return count;
}

std::int32_t backingWidth(WindowHandle window) {
    WindowRecord* record = findWindow(window);
    return record && record->topLevel ? record->backingSize.width() : 0;
}

std::int32_t backingHeight(WindowHandle window) {
    WindowRecord* record = findWindow(window);
    return record && record->topLevel ? record->backingSize.height() : 0;
}

// Coordinates are scaled to device pixels and truncated: with a scale of 1.5, x = 3 reads device
// column 4. Negative positions are refused first, because truncation towards zero could turn a
// small negative value into 0.
Color backingPixel(WindowHandle window, std::int32_t x, std::int32_t y) {
    WindowRecord* record = findWindow(window);
    if (!record || !record->topLevel || x < 0 || y < 0) return 0;
    // The device pixel at the pixel's top left.
    const QPoint device(int(x * record->backingScale), int(y * record->backingScale));
    if (!record->backing.valid(device)) return 0;
    // The mask drops the alpha byte, so 0xFF336699 is returned as 0x336699. A black pixel gives 0
    // as well, the same value as a position outside.
    return Color(record->backing.pixel(device) & 0xFFFFFF);
}

Color bitmapPixel(BitmapHandle bitmap, std::int32_t x, std::int32_t y) {
    const QImage image = imageOfBitmap(bitmap);
    return image.valid(x, y) ? Color(image.pixel(x, y) & 0xFFFFFF) : 0;
}

// copy() detaches the result, so later drawing in the window does not change an image that a test
// kept.
QImage backingImage(WindowHandle window) {
    WindowRecord* record = findWindow(window);
    return record && record->topLevel ? record->backing.copy() : QImage();
}

QImage bitmapImage(BitmapHandle bitmap) { return imageOfBitmap(bitmap); }

QImage screenshot(WindowHandle window) {
    QWidget* widget = clientWidgetOf(window);
    if (!widget) return QImage();
    // Pending events are delivered first so that the grab reflects updates that were still
    // waiting.
    QCoreApplication::processEvents();
    return widget->grab().toImage();
}

Color shownPixel(WindowHandle window, std::int32_t x, std::int32_t y) {
    const QImage image = screenshot(window);
    return image.valid(x, y) ? Color(image.pixel(x, y) & 0xFFFFFF) : 0;
}

// Counting in a map leaves the colours in ascending order, and the stable sort keeps that order
// among equal counts, so the result is repeatable. Counts of 5 for 0x000000 and 20 each for
// 0x0000FF and 0xFFFFFF come out as 0x0000FF, 0xFFFFFF, 0x000000.
std::vector<ColourCount> shownColours(WindowHandle window) {
    const QImage image = screenshot(window).convertToFormat(QImage::Format_RGB32);
    std::map<Color, std::int32_t> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) ++counts[Color(image.pixel(x, y) & 0xFFFFFF)];
    std::vector<ColourCount> out;
    for (const auto& [colour, pixels] : counts) out.push_back({colour, pixels});
    std::stable_sort(out.begin(), out.end(), [](const ColourCount& a, const ColourCount& b) { return a.pixels > b.pixels; });
    return out;
}

Rect shownInk(WindowHandle window, const Rect& area) {
    const QImage image = screenshot(window);
    // The top-left pixel serves as the ground colour, so an area that starts outside the image has
    // nothing to compare with.
    if (!image.valid(area.left, area.top)) return {};
    const QRgb ground = image.pixel(area.left, area.top);
    // The bounds start inside out so that the first differing pixel sets all four. For the area
    // 10,10 to 50,30 with one such pixel at (12,15), left becomes min(50,12) = 12 and right
    // max(10,13) = 13. With no such pixel left stays 50 and right 10, which the last line turns
    // into an empty Rect.
    Rect ink{area.right, area.bottom, area.left, area.top};
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            if (image.valid(x, y) && image.pixel(x, y) != ground) {
                ink.left = std::min(ink.left, x);
                ink.top = std::min(ink.top, y);
                // Right and bottom are exclusive, hence the + 1.
                ink.right = std::max(ink.right, x + 1);
                ink.bottom = std::max(ink.bottom, y + 1);
            }
    return ink.left < ink.right ? ink : Rect{};
}

bool saveScreenshot(WindowHandle window, const std::string& pngPath) {
    const QImage image = screenshot(window);
    return !image.isNull() && image.save(QString::fromStdString(pngPath), "PNG");
}

// The grabbed image is thrown away; what matters is that grab() runs the control's painting code
// now. Call it before lastDrawnColors() when the colours must be current.
void redrawControl(WindowHandle control) {
    WindowRecord* record = findWindow(control);
    if (!record || !record->widget) return;
    (void)record->widget->grab();
}

DrawnColors lastDrawnColors(WindowHandle control) {
    WindowRecord* record = findWindow(control);
    return record ? record->drawn : DrawnColors{};
}

void click(WindowHandle window, std::int32_t x, std::int32_t y) {
    QPoint local;
    QWidget* target = widgetAt(window, x, y, &local);
    if (!target) return;
    // The handler of the press may destroy the widget. The QPointer then turns null, and the
    // release is not sent to a dead object.
    const QPointer<QWidget> guard(target);
    sendMouse(target, QEvent::MouseButtonPress, local);
    if (guard) sendMouse(target, QEvent::MouseButtonRelease, local);
}

void doubleClick(WindowHandle window, std::int32_t x, std::int32_t y) {
    QPoint local;
    QWidget* target = widgetAt(window, x, y, &local);
    if (!target) return;
    const QPointer<QWidget> guard(target);
    // This is the order Qt uses for a real double click: the second press arrives as a
    // MouseButtonDblClick. The guard is tested before each event, as any of them may destroy the
    // target.
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                              QEvent::MouseButtonRelease}) {
        if (guard) sendMouse(target, type, local);
    }
}

void pressKey(WParam virtualKey, bool shift, bool ctrl, const std::string& text, WindowHandle window) {
    ensureApplication();
    QWidget* target = keyTarget(window);
    if (!target) return;
    Qt::KeyboardModifiers modifiers;
    if (shift) modifiers |= Qt::ShiftModifier;
    if (ctrl) modifiers |= Qt::ControlModifier;
    const int key = qtKeyFor(virtualKey, shift);
    const QString qtext = toQt(text);
    const QPointer<QWidget> guard(target);
    QKeyEvent press(QEvent::KeyPress, key, modifiers, qtext);
    QApplication::sendEvent(target, &press);
    // The press alone can close a window, as Enter or Escape does in a dialog, and then no release
    // follows.
    if (!guard) return;
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, qtext);
    QApplication::sendEvent(target, &release);
}

void typeText(const std::string& text, WindowHandle window) {
    // Going through UCS-4 makes a character outside the basic plane one key press instead of two
    // surrogate halves.
    for (const uint code : toQt(text).toUcs4()) {
        const auto c = char32_t(code);
        // Only ASCII is raised to upper case, because std::toupper() is undefined for values that
        // do not fit an unsigned char.
        const char32_t upper = c < 0x80 ? char32_t(std::toupper(int(c))) : c;
        const bool keyed = (upper >= 'A' && upper <= 'Z') || (upper >= '0' && upper <= '9') || c == ' ';
        // 'a' and 'A' both give key 0x41, the latter with shift set in the call below. '!' gives
        // key 0 and travels as text only.
        const WParam vk = c == ' ' ? vk::space : keyed ? WParam(upper) : 0;
        pressKey(vk, c >= 'A' && c <= 'Z', false, fromQt(QString::fromUcs4(&c, 1)), window);
    }
}

// Walks from the bar to the popup holding the command, opening each level as a user would, because
// the program may enable or grey items as a popup opens. For an item two levels down, the first
// pass opens the outer popup and checks the entry leading to the inner one, and the second pass
// opens the inner one and chooses.
bool chooseMenuItem(WindowHandle window, std::uint16_t commandId) {
    const MenuHandle bar = windowMenu(window);
    std::vector<MenuHandle> path;
    std::int32_t position = -1;
    if (!bar || !findCommandPath(bar, commandId, &path, &position)) return false;
    // An empty path means that the command sits directly on the bar, with no popup to open.
    if (path.empty()) {
        QAction* action = barAction(window, position);
        if (!action || !action->isEnabled()) return false;
        action->trigger();
        return true;
    }
    const std::int32_t barPos = [&] {
        for (std::int32_t i = 0; i < menuItemCount(bar); ++i) {
            if (subMenu(bar, i) == path.front()) return i;
        }
        return -1;
    }();
    QAction* top = barAction(window, barPos);
    if (!top || !top->isEnabled()) return false;
    // Choosing an item runs program code that may destroy these menus, so they are held by
    // QPointer and tested before being hidden.
    std::vector<QPointer<QMenu>> opened;
    bool chosen = false;
    for (std::size_t i = 0; i < path.size(); ++i) {
        QMenu* menu = ensurePopupQtMenu(path[i]);
        if (!menu) break;
        // popup() returns at once, unlike exec(), so the loop can go on while the menu is open.
        // The enabled states are read only after this call.
        menu->popup(QPoint(0, 0));
        opened.emplace_back(menu);
        if (i + 1 < path.size()) {
            // The next popup opens from its item in this one.
            bool enabled = false;
            for (QAction* action : menu->actions()) {
                if (action->menu() && action->menu() == popupQtMenu(path[i + 1])) enabled = action->isEnabled();
            }
            if (!enabled) break;
            continue;
        }
        QToolButton* button = nullptr;
        QAction* action = actionAt(menu, position, &button);
        if (button) {
            if (button->isEnabled()) {
                button->click();
                chosen = true;
            }
        } else if (action && action->isEnabled()) {
            action->trigger();
            chosen = true;
        }
    }
    // The innermost popup is hidden first, the reverse of the opening order.
    for (auto it = opened.rbegin(); it != opened.rend(); ++it) {
        if (*it) (*it)->hide();
    }
    return chosen;
}

// An item that is a plain command has no menu and gives false.
bool openMenuPopup(WindowHandle window, std::int32_t position) {
    QAction* action = barAction(window, position);
    if (!action || !action->isEnabled() || !action->menu()) return false;
    action->menu()->popup(QPoint(0, 0));
    action->menu()->hide();
    return true;
}

// In a grid popup the cell comes from the layout. In a plain one the column is 0 and the row is
// the action's index in the menu, which need not equal `position`. The outputs are written only on
// success.
bool menuItemCell(MenuHandle popup, std::int32_t position, std::int32_t* column, std::int32_t* row) {
    QMenu* menu = ensurePopupQtMenu(popup);
    if (!menu) return false;
    preparePopup(popup);
    QToolButton* button = nullptr;
    QAction* action = actionAt(menu, position, &button);
    if (!action) return false;
    if (button) {
        auto* layout = qobject_cast<QGridLayout*>(button->parentWidget()->layout());
        const int index = layout ? layout->indexOf(button) : -1;
        if (index < 0) return false;
        int r = 0, c = 0, rs = 0, cs = 0;
        layout->getItemPosition(index, &r, &c, &rs, &cs);
        *column = c;
        *row = r;
        return true;
    }
    *column = 0;
    *row = std::int32_t(menu->actions().indexOf(action));
    return true;
}

bool menuBarItemEnabled(WindowHandle window, std::int32_t position) {
    QAction* action = barAction(window, position);
    return action && action->isEnabled();
}

std::int32_t menuBarRightAlignedItem(WindowHandle window) {
    WindowRecord* record = findWindow(window);
    if (!record || !record->cornerBar) return -1;
    const auto actions = record->cornerBar->actions();
    return actions.isEmpty() ? -1 : actions.front()->property("platBarPosition").toInt();
}

// close() sends a close event first, so the program can still refuse.
void requestClose(WindowHandle window) {
    if (QWidget* w = widgetOf(window)) w->close();
}

void minimizeWindow(WindowHandle window) {
    if (QWidget* w = widgetOf(window)) w->showMinimized();
}

void restoreWindow(WindowHandle window) {
    if (QWidget* w = widgetOf(window)) w->showNormal();
}

void dragScrollThumb(WindowHandle scrollBar, std::int32_t pos) {
    QScrollBar* bar = scrollBarWidget(scrollBar);
    if (!bar) return;
    // Qt emits sliderMoved only while the slider is down, so the order of press, move and release
    // matters. Qt also limits the position to the bar's range.
    bar->setSliderDown(true);
    bar->setSliderPosition(pos);
    bar->setSliderDown(false);
}

void scrollAction(WindowHandle scrollBar, std::uint16_t code) {
    QScrollBar* bar = scrollBarWidget(scrollBar);
    if (!bar) return;
    switch (code) {
        case scroll::lineUp: bar->triggerAction(QAbstractSlider::SliderSingleStepSub); break;
        case scroll::lineDown: bar->triggerAction(QAbstractSlider::SliderSingleStepAdd); break;
        case scroll::pageUp: bar->triggerAction(QAbstractSlider::SliderPageStepSub); break;
        case scroll::pageDown: bar->triggerAction(QAbstractSlider::SliderPageStepAdd); break;
        case scroll::top: bar->triggerAction(QAbstractSlider::SliderToMinimum); break;
        case scroll::bottom: bar->triggerAction(QAbstractSlider::SliderToMaximum); break;
        default: break;
    }
}

bool hasQtFocus(WindowHandle window) {
    QWidget* w = widgetOf(window);
    // hasFocus() is false while the window is not active, as happens without a window manager. The
    // second test accepts the widget that would have the focus once its window is active.
    return w && (w->hasFocus() || (w->window()->focusWidget() == w));
}

std::string shownText(WindowHandle window) {
    WindowRecord* record = findWindow(window);
    if (!record || !record->widget) return {};
    QWidget* w = record->widget;
    // displayText() gives what is visible, so a password field yields its mask characters and not
    // its content.
    if (auto* edit = qobject_cast<QLineEdit*>(w)) return fromQt(edit->displayText());
    if (auto* label = qobject_cast<QLabel*>(w)) return fromQt(label->text());
    if (auto* button = qobject_cast<QAbstractButton*>(w)) return fromQt(button->text());
    if (auto* box = qobject_cast<QGroupBox*>(w)) return fromQt(box->title());
    return fromQt(w->windowTitle());
}

}  // namespace plat::testing
