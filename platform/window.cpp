/*
 * Maps numeric window handles to records that tie a procedure, a Qt widget and a backing image
 * together. createWindow() adds the record before it sends Create, and destroyWindowRecord() takes
 * it out after Destroy and after the children. Qt events on the frame and client widgets become
 * posted or sent messages, while painting only copies the backing image to the screen. Sizes given
 * for top-level windows are outer sizes, from which fixed border and caption allowances are
 * subtracted. A procedure may destroy its own window, so a record pointer must be looked up again
 * after a message is sent.
 */
#include "platform/window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QShowEvent>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/accessible_internal.h"
#include "platform/app.h"
#include "platform/core_state.h"
#include "platform/menu.h"
#include "platform/message.h"
#include "platform/resource.h"
#include "platform/text/codepage.h"
#include "platform/tray.h"

namespace plat {
namespace internal {
namespace {

struct ClassRecord {
    WindowClass wc;
};

// toupper() is undefined for negative values, so bytes above 0x7F are made unsigned first.
std::string upper(std::string s) {
    for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

std::map<std::string, ClassRecord>& classes() {
    // Kept for the whole process: the exit-time shutdown still uses it.
    static auto* table = new std::map<std::string, ClassRecord>();
    return *table;
}

// The allowance for both borders together, not for one side. A window of 300 x 200 without a menu
// bar has a client area of 298 x 178 (200 - 20 - 2).
constexpr int kBorder = 2;
constexpr int kCaption = 20;

// The client area of a top-level window: shows the backing image, turns clicks
// into button messages.
class ClientWidget final : public QWidget {
public:
    // The backing image covers the whole client area, so Qt need not erase it first. Without a
    // focus policy, a click here leaves the keyboard focus where it was.
    explicit ClientWidget(QWidget* parent) : QWidget(parent) {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setFocusPolicy(Qt::NoFocus);
    }
    // Stays 0 until createWindow() has added the record; events that come earlier find no window
    // and do nothing.
    WindowHandle handle = 0;
    bool doubleClicks = false;  // the class asks for LButtonDblClk

protected:
    void paintEvent(QPaintEvent* event) override {
        WindowRecord* record = findWindow(handle);
        if (!record) return;
        // The window may have moved to a screen with another scale. The image is remade before
        // copying, so that the source rectangles below match it.
        if (record->backingScale != devicePixelRatioF()) rescaleBacking(record);
        // Only the parts asked for: a small copy stays on this thread, where a copy of
        // the whole image would wake a pool of helper threads at every repaint. The
        // backing image has backingScale device pixels per pixel.
        QPainter painter(this);
        // The region is in logical pixels and the image in device pixels: at scale 1.5, a part at
        // x 10 with width 20 is read from x 15 with width 30.
        const qreal scale = record->backingScale;
        for (const QRect& rect : event->region())
            painter.drawImage(QRectF(rect), record->backing,
                              QRectF(rect.x() * scale, rect.y() * scale, rect.width() * scale, rect.height() * scale));
    }
    void mousePressEvent(QMouseEvent* event) override { post(event, msg::LButtonDown); }
    void mouseDoubleClickEvent(QMouseEvent* event) override {
        // A class that does not ask for double clicks still gets the second press, as another
        // LButtonDown.
        post(event, doubleClicks ? msg::LButtonDblClk : msg::LButtonDown);
    }

private:
    void post(QMouseEvent* event, std::uint32_t message) {
        if (event->button() != Qt::LeftButton) return;
        // Bits are added for the modifiers: a left click with Shift gives 5, with Shift and Ctrl
        // 13.
        WParam keys = 1;  // the left button
        if (event->modifiers() & Qt::ShiftModifier) keys |= 4;
        if (event->modifiers() & Qt::ControlModifier) keys |= 8;
        const QPoint p = event->position().toPoint();
        postMessage(handle, message, keys, makeLong(std::uint16_t(p.x()), std::uint16_t(p.y())));
    }
};

// The top-level window: a menu bar over the client area; closing asks the program.
class FrameWidget final : public QWidget {
public:
    FrameWidget() : QWidget(nullptr) {}
    WindowHandle handle = 0;
    // Destroys the hidden window's native window; showing it makes a new one.
    void dropNativeWindow() {
        // Only a hidden widget that already has a native window is touched; destroying the native
        // window of a visible one would take it off the screen.
        if (!isVisible() && testAttribute(Qt::WA_WState_Created)) destroy(true, true);
    }

protected:
    void closeEvent(QCloseEvent* event) override {
        // Qt must not close the window by itself. The request becomes a Close message, and the
        // procedure decides whether the window goes.
        event->ignore();
        WindowRecord* record = findWindow(handle);
        if (record && !record->destroying) postMessage(handle, msg::Close);
    }
    void changeEvent(QEvent* event) override {
        QWidget::changeEvent(event);
        if (event->type() == QEvent::WindowStateChange) reportState();
    }
    void showEvent(QShowEvent* event) override {
        QWidget::showEvent(event);
        if (WindowRecord* record = findWindow(handle)) record->shownOnce = true;
        reportState();
    }

private:
    // Minimising and restoring, as Size. While the window is hidden (withdrawn), the
    // state the window system gives it is not the user's doing: the state is reported
    // when the window shows again.
    void reportState() {
        if (!isVisible()) return;
        WindowRecord* record = findWindow(handle);
        if (!record || record->destroying) return;
        const bool minimized = isMinimized();
        // Both a state change and a show event lead here, and wasMinimized keeps the last state
        // reported, so one change sends one Size message.
        if (minimized == record->wasMinimized) return;
        record->wasMinimized = minimized;
        // The local name does not hide the namespace in size::minimized, since a name before :: is
        // looked up among namespaces and types only. Minimising sends 0 as lParam; restoring sends
        // the client size.
        const LParam size = makeLong(std::uint16_t(record->backingSize.width()), std::uint16_t(record->backingSize.height()));
        sendMessage(handle, msg::Size, minimized ? size::minimized : size::restored, minimized ? 0 : size);
    }
};

// Measured once from a throwaway bar with one menu in it, then kept, so layout, outer size and
// systemMetric() use the same number. The application must exist before the first call, as a
// widget is made here.
int menuBarHeight() {
    static int height = [] {
        QMenuBar bar;
        bar.addMenu("&File");
        return std::max(bar.sizeHint().height(), 18);
    }();
    return height;
}

// Places the client area below the menu bar and gives the backing image the same size. The fixed
// size keeps the user from resizing the frame. For a client area of 298 x 178 and a bar of 22, the
// widget becomes 298 x 200.
void layoutFrame(WindowRecord* record, int clientWidth, int clientHeight) {
    const int bar = record->menuBar ? menuBarHeight() : 0;
    record->widget->setFixedSize(clientWidth, bar + clientHeight);
    if (record->menuBar) record->menuBar->setGeometry(0, 0, clientWidth, bar);
    record->client->setGeometry(0, bar, clientWidth, clientHeight);
    resizeBacking(record, clientWidth, clientHeight);
}

int outerExtraHeight(const WindowRecord* record) {
    return kCaption + kBorder + (record->menuBar ? menuBarHeight() : 0);
}

}  // namespace

// Owns the records. A record's address stays the same while other windows come and go, and ends
// when its entry is erased.
std::map<WindowHandle, std::unique_ptr<WindowRecord>>& windows() {
    // Kept for the whole process: the exit-time shutdown still uses it.
    static auto* table = new std::map<WindowHandle, std::unique_ptr<WindowRecord>>();
    return *table;
}

WindowRecord* findWindow(WindowHandle window) {
    auto it = windows().find(window);
    return it == windows().end() ? nullptr : it->second.get();
}

// Climbs from an inner widget to the nearest one that carries a handle. A handle no longer in the
// table ends the search with null; the outer windows are not tried.
WindowRecord* findWindowOf(const QWidget* widget) {
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        const QVariant v = w->property("platHandle");
        if (v.isValid()) {
            if (WindowRecord* record = findWindow(v.toUInt())) return record;
            return nullptr;
        }
    }
    return nullptr;
}

// Ownership passes to the table, so the raw pointer is returned. Frame and client carry the same
// handle, which lets findWindowOf() start from either.
WindowRecord* addWindow(std::unique_ptr<WindowRecord> record) {
    WindowRecord* raw = record.get();
    raw->handle = newHandle();
    if (raw->widget) raw->widget->setProperty("platHandle", raw->handle);
    if (raw->client && raw->client != raw->widget) raw->client->setProperty("platHandle", raw->handle);
    windows()[raw->handle] = std::move(record);
    return raw;
}

// Controls are handled by the layer itself, other windows by their procedure, and a window without
// one by the default procedure. The record may be gone when this returns.
LResult callProcedure(WindowRecord* record, std::uint32_t message, WParam wParam, LParam lParam) {
    if (record->type != ControlType::none) return controlProcedure(record, message, wParam, lParam);
    if (record->proc) {
        Procedure proc = record->proc;  // the procedure may destroy its window
        return proc(record->handle, message, wParam, lParam);
    }
    return defWindowProc(record->handle, message, wParam, lParam);
}

// Removes a window and its children. The destroying flag makes a nested call for the same window
// return at once, for instance when its Destroy handler destroys it again. With `notify` false the
// window itself gets no Destroy, but its children still do.
void destroyWindowRecord(WindowHandle window, bool notify) {
    WindowRecord* record = findWindow(window);
    if (!record || record->destroying) return;
    record->destroying = true;
    if (notify) callProcedure(record, msg::Destroy, 0, 0);
    // The handler of Destroy ran program code, so the record is looked up again.
    record = findWindow(window);
    if (!record) return;
    // A copy is walked, because each child takes itself out of the parent's list as it goes. The
    // last child goes first.
    std::vector<WindowHandle> children = record->children;
    for (auto it = children.rbegin(); it != children.rend(); ++it) destroyWindowRecord(*it, true);
    killTimersOf(window);
    removeTrayIcon(window);
    if (WindowRecord* parent = findWindow(record->parent)) {
        auto& siblings = parent->children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), window), siblings.end());
    }
    if (record->topLevel) destroyMenusOf(record);
    // deleteLater() leaves the widget alive until the event loop runs. Without its handle, late
    // events can no longer be traced to the erased window.
    if (record->widget) record->widget->setProperty("platHandle", QVariant());
    if (record->client) record->client->setProperty("platHandle", QVariant());
    // Widgets of layer-owned windows belong to the code that registered them and are left alone.
    if (!record->layerOwned && record->widget) {
        record->widget->hide();
        record->widget->deleteLater();
    }
    windows().erase(window);
}

// Only asks Qt for a repaint of the dirty part; the picture itself must already be in the backing
// image.
void showBacking(WindowRecord* record, const QRegion& dirty) {
    if (record && record->client && !dirty.isEmpty()) record->client->update(dirty);
}

namespace {

// A backing image of width x height pixels at `scale`, showing `old` at its place.
QImage makeBacking(int width, int height, qreal scale, const QImage& old) {
    // Rounding up keeps the last partial pixel: 101 x 50 at scale 1.5 needs 151.5 x 75 device
    // pixels and gets 152 x 75. With the ratio set on the image, the painter below works in
    // logical pixels.
    QImage image(int(std::ceil(width * scale)), int(std::ceil(height * scale)), QImage::Format_RGB32);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QPointF(0, 0), old);
    return image;
}

qreal screenScale(const WindowRecord* record) {
    const QWidget* widget = record->client ? record->client.data() : record->widget.data();
    return widget ? widget->devicePixelRatioF() : 1;
}

}  // namespace

// Keeps the old picture at the top left and marks only the newly gained area for painting. Growing
// from 100 x 50 to 120 x 50 invalidates the 20 x 50 strip at x 100; shrinking crops the picture
// and invalidates nothing. Negative sizes count as 0.
void resizeBacking(WindowRecord* record, int width, int height) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (record->backingSize == QSize(width, height) && !record->backing.isNull()) return;
    // Only a first image takes its scale from the screen; later changes of scale go through
    // rescaleBacking().
    if (record->backing.isNull()) record->backingScale = screenScale(record);
    const QRegion grown = QRegion(0, 0, width, height) - QRegion(QRect(QPoint(0, 0), record->backingSize));
    record->backing = makeBacking(width, height, record->backingScale, record->backing);
    record->backingSize = QSize(width, height);
    if (!grown.isEmpty()) {
        record->invalid += grown;
        record->erasePending = true;
    }
}

void rescaleBacking(WindowRecord* record) {
    const qreal scale = screenScale(record);
    if (scale == record->backingScale) return;
    record->backingScale = scale;
    // The old picture, stretched to the new scale, stands in until the program has painted the
    // area again, which is why everything is marked invalid.
    record->backing = makeBacking(record->backingSize.width(), record->backingSize.height(), scale, record->backing);
    record->invalid = QRegion(QRect(QPoint(0, 0), record->backingSize));
    record->erasePending = true;
    wakeUp();
}

// Enters a window whose widgets the layer built itself. Because layerOwned is set, destroyWindow()
// only sends it Close, and removing the record leaves its widgets to their owner. Returns 0 when
// either widget is missing.
WindowHandle registerTopLevel(const TopLevelOptions& options) {
    ensureApplication();
    if (!options.frame || !options.client) return 0;
    auto record = std::make_unique<WindowRecord>();
    record->topLevel = true;
    record->dialog = options.isDialog;
    record->keysToQueue = options.keysToQueue;
    record->layerOwned = true;
    record->proc = options.proc;
    record->owner = options.owner;
    record->widget = options.frame;
    record->client = options.client;
    record->baseCharWidth = options.baseCharWidth;
    record->baseCharHeight = options.baseCharHeight;
    record->text = fromQt(options.frame->windowTitle());
    return addWindow(std::move(record))->handle;
}

void unregisterTopLevel(WindowHandle window) {
    WindowRecord* record = findWindow(window);
    if (!record || !record->topLevel) return;
    // Without a procedure, messages that still come while the children are destroyed go to the
    // default procedure, not to the owner's code.
    record->proc = nullptr;
    destroyWindowRecord(window, false);
}

bool isDialogWindow(WindowHandle window) {
    WindowRecord* record = findWindow(window);
    return record && record->dialog;
}

void setBaseUnits(WindowHandle window, std::int32_t charWidth, std::int32_t charHeight) {
    if (WindowRecord* record = findWindow(window)) {
        record->baseCharWidth = charWidth;
        record->baseCharHeight = charHeight;
    }
}

void baseUnitsOf(WindowHandle window, std::int32_t* charWidth, std::int32_t* charHeight) {
    WindowRecord* top = findWindow(topLevelOf(window));
    std::int32_t w = top ? top->baseCharWidth : 0;
    std::int32_t h = top ? top->baseCharHeight : 0;
    // The two units are used as a pair: if either is missing, both come from the system font, so 8
    // and 0 is replaced as a whole. Neither result is below 1, which lets callers divide by them.
    if (w <= 0 || h <= 0) {
        const QFontMetrics metrics(systemFont());
        w = std::max(1, metrics.averageCharWidth());
        h = std::max(1, metrics.height());
    }
    if (charWidth) *charWidth = w;
    if (charHeight) *charHeight = h;
}

QWidget* widgetOf(WindowHandle window) {
    WindowRecord* record = findWindow(window);
    return record ? record->widget.data() : nullptr;
}

QWidget* clientWidgetOf(WindowHandle window) {
    WindowRecord* record = findWindow(window);
    return record ? record->client.data() : nullptr;
}

// Looks at this widget only, without climbing as findWindowOf() does, and gives a handle only
// while its window is in the table.
WindowHandle handleOf(const QWidget* widget) {
    if (!widget) return 0;
    const QVariant v = widget->property("platHandle");
    return v.isValid() && findWindow(v.toUInt()) ? v.toUInt() : 0;
}

// Existing windows keep working, since their records hold their own copy of the procedure.
void resetClasses() { classes().clear(); }

// Shows an owner that has never been on the screen, before a modal window opens over it. One that
// was shown and then hidden stays hidden, because shownOnce remains set.
void showOwnerForModal(WindowHandle owner) {
    WindowRecord* top = findWindow(topLevelOf(owner));
    if (!top || !top->topLevel || top->layerOwned || top->shownOnce || top->destroying) return;
    showWindow(top->handle, Show::normal);
}

}  // namespace internal

using namespace internal;

// Names are compared without regard to case. A second registration under the same name fails and
// leaves the first in place, so "Main" after "MAIN" returns false.
bool registerClass(const WindowClass& wc) {
    if (wc.name.empty() || !wc.proc) return false;
    const std::string key = upper(wc.name);
    if (classes().count(key)) return false;
    classes()[key] = ClassRecord{wc};
    return true;
}

bool unregisterClass(const std::string& name) { return classes().erase(upper(name)) > 0; }

WindowHandle createWindow(const std::string& className, const std::string& text, std::uint32_t style,
                          std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                          WindowHandle parent, std::uint16_t id, MenuHandle menu, LParam param) {
    ensureApplication();
    if (width < 0 || height < 0) return 0;
    // The parameter does not hide the namespace: before ::, only namespaces and types are looked
    // up. A child needs a live parent with a client area and is made by createControl(), without a
    // look at the registered classes.
    if (style & style::child) {
        WindowRecord* parentRecord = findWindow(parent);
        if (!parentRecord || !parentRecord->client) return 0;
        return createControl(className, text, style, x, y, width, height, parentRecord, id);
    }
    auto found = classes().find(upper(className));
    if (found == classes().end()) return 0;
    // Refers into the class table. It is not used after Create is sent, so the handler may
    // unregister the class.
    const WindowClass& wc = found->second.wc;

    auto* frame = new FrameWidget();
    auto* client = new ClientWidget(frame);
    markProgramWindow(frame, client);
    Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint;
    if (style & style::caption) flags |= Qt::WindowTitleHint;
    if (style & style::systemMenu) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (style & style::minimizeBox) flags |= Qt::WindowMinimizeButtonHint;
    frame->setWindowFlags(flags);
    frame->setWindowTitle(toQt(text));

    auto record = std::make_unique<WindowRecord>();
    record->topLevel = true;
    record->proc = wc.proc;
    // For a top-level window `parent` is its owner only. The record's own parent stays 0, so
    // topLevelOf() and isChild() do not lead to the owner.
    record->owner = parent;
    record->style = style;
    record->text = text;
    record->widget = frame;
    record->client = client;
    record->background = wc.background;
    record->icon = wc.icon;
    WindowRecord* raw = addWindow(std::move(record));
    const WindowHandle handle = raw->handle;
    frame->handle = handle;
    client->handle = handle;
    client->doubleClicks = (wc.style & classStyle::doubleClicks) != 0;
    if (IconHandle icon = wc.icon) {
        frame->setWindowIcon(qtIconOf(icon));
    }

    // A menu passed in comes before the class's menu. The bar is attached before the sizes are
    // worked out, because outerExtraHeight() and layoutFrame() depend on it.
    MenuHandle bar = menu ? menu : (wc.menuName.empty() ? 0 : loadMenu(programInstance(), wc.menuName));
    if (bar) attachMenuBar(raw, bar);
    const int clientWidth = std::max(0, width - kBorder);
    const int clientHeight = std::max(0, height - outerExtraHeight(raw));
    layoutFrame(raw, clientWidth, clientHeight);
    raw->invalid = QRegion(0, 0, clientWidth, clientHeight);
    raw->erasePending = true;
    frame->move(x, y);
    if (style & style::disabled) {
        raw->enabled = false;
        frame->setEnabled(false);
    }

    // Create is sent while the window is laid out but still hidden. A result of -1 refuses the
    // window: it is destroyed and the caller gets 0.
    if (callProcedure(raw, msg::Create, 0, param) == -1) {
        destroyWindow(handle);
        return 0;
    }
    // The handler may have destroyed the window without returning -1; `raw` must not be used from
    // here on.
    if (!findWindow(handle)) return 0;
    if (style & style::visible) showWindow(handle, Show::normal);
    return handle;
}

bool destroyWindow(WindowHandle window) {
    WindowRecord* record = findWindow(window);
    if (!record) return false;
    // True here means that Close was delivered, not that the window is gone; its procedure decides
    // that.
    if (record->layerOwned) {
        // Windows the layer built are closed by their owner (a dialog ends, a box closes).
        callProcedure(record, msg::Close, 0, 0);
        return true;
    }
    destroyWindowRecord(window, true);
    return true;
}

bool isWindow(WindowHandle window) { return findWindow(window) != nullptr; }

// The result tells whether the window was visible before, not whether the call worked: the first
// show of a new window returns false.
bool showWindow(WindowHandle window, Show how) {
    WindowRecord* record = findWindow(window);
    if (!record || !record->widget) return false;
    QWidget* w = record->widget;
    const bool wasVisible = w->isVisible();
    switch (how) {
        case Show::hide:
            w->hide();
            // An icon withdrawn (hidden in the tray): its native window goes too, so that it
            // comes back as a fresh window in the state it is shown in, not as the icon the
            // window system remembers.
            if (auto* frame = dynamic_cast<FrameWidget*>(w); frame && frame->isMinimized()) frame->dropNativeWindow();
            break;
        case Show::normal:
        case Show::restore:
            if (record->topLevel) {
                // show() would leave a minimised window minimised, so showNormal() is needed to
                // bring it back.
                if (w->isMinimized() || how == Show::restore) w->showNormal();
                else w->show();
                if (QGuiApplication::platformName() != "offscreen") w->raise();
                w->activateWindow();
            } else {
                w->show();
            }
            break;
        case Show::minimized:
            if (record->topLevel) w->showMinimized();
            else w->show();
            break;
    }
    return wasVisible;
}

// A minimised window counts as visible too, as Qt sees it; isMinimized() tells the two apart.
bool isVisible(WindowHandle window) {
    WindowRecord* record = findWindow(window);
    return record && record->widget && record->widget->isVisible();
}

bool isMinimized(WindowHandle window) {
    WindowRecord* record = findWindow(window);
    return record && record->topLevel && record->widget && record->widget->isMinimized();
}

// For a control, the numbers are its geometry within the parent. For a top-level window they are
// outer sizes: 300 x 200 without a menu bar gives a client area of 298 x 178.
bool moveWindow(WindowHandle window, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                bool repaint) {
    WindowRecord* record = findWindow(window);
    if (!record || !record->widget || width < 0 || height < 0) return false;
    if (!record->topLevel) {
        record->widget->setGeometry(x, y, width, height);
        if (repaint) record->widget->repaint();
        return true;
    }
    if (record->layerOwned) {
        record->widget->setGeometry(x, y, std::max(0, width - kBorder), std::max(0, height - kCaption - kBorder));
        return true;
    }
    const int clientWidth = std::max(0, width - kBorder);
    const int clientHeight = std::max(0, height - outerExtraHeight(record));
    // Compared before layoutFrame(), which overwrites backingSize with the new size.
    const bool resized = QSize(clientWidth, clientHeight) != record->backingSize;
    layoutFrame(record, clientWidth, clientHeight);
    record->widget->move(x, y);
    // A minimised window gets no Size now; reportState() sends the size then in force when the
    // window is restored.
    if (resized && !record->widget->isMinimized()) {
        sendMessage(window, msg::Size, size::restored, makeLong(std::uint16_t(clientWidth), std::uint16_t(clientHeight)));
    }
    // Size was sent directly, and its handler may have destroyed the window, which would leave
    // `record` dangling.
    if (repaint && findWindow(window)) {
        updateWindow(window);
        record->widget->repaint();
    }
    return true;
}

bool setTopmost(WindowHandle window, bool topmost) {
    WindowRecord* record = findWindow(window);
    if (!record || !record->topLevel || !record->widget) return false;
    QWidget* w = record->widget;
    // Nothing to change: returning here avoids the hiding and showing that a flag change brings.
    if (bool(w->windowFlags() & Qt::WindowStaysOnTopHint) == topmost) return true;
    const bool wasVisible = w->isVisible();
    const bool wasMinimized = w->isMinimized();
    const QPoint pos = w->pos();
    // Changing a window flag makes Qt hide the window, so position and state were read beforehand
    // and are put back below.
    w->setWindowFlag(Qt::WindowStaysOnTopHint, topmost);
    w->move(pos);
    if (wasVisible) {
        if (wasMinimized) w->showMinimized();
        else w->show();
    }
    return true;
}

bool isTopmost(WindowHandle window) {
    WindowRecord* record = findWindow(window);
    return record && record->topLevel && record->widget && (record->widget->windowFlags() & Qt::WindowStaysOnTopHint);
}

// Gives screen coordinates for controls too, not positions within the parent. For top-level
// windows it adds back what createWindow() and moveWindow() subtract, so a client area of 298 x
// 178 without a menu bar reads as 300 x 200 again.
Rect windowRect(WindowHandle window) {
    WindowRecord* record = findWindow(window);
    if (!record || !record->widget) return {};
    if (!record->topLevel) {
        const QPoint p = record->widget->mapToGlobal(QPoint(0, 0));
        return Rect{p.x(), p.y(), p.x() + record->widget->width(), p.y() + record->widget->height()};
    }
    const QPoint p = record->widget->pos();
    if (record->layerOwned) {
        return Rect{p.x(), p.y(), p.x() + record->widget->width() + kBorder,
                    p.y() + record->widget->height() + kCaption + kBorder};
    }
    return Rect{p.x(), p.y(), p.x() + record->backingSize.width() + kBorder,
                p.y() + record->backingSize.height() + outerExtraHeight(record)};
}

Rect clientRect(WindowHandle window) {
    WindowRecord* record = findWindow(window);
    if (!record || !record->client) return {};
    if (record->topLevel && !record->layerOwned) return Rect{0, 0, record->backingSize.width(), record->backingSize.height()};
    return Rect{0, 0, record->client->width(), record->client->height()};
}

Point screenToClient(WindowHandle window, Point screen) {
    WindowRecord* record = findWindow(window);
    if (!record || !record->client) return screen;
    const QPoint p = record->client->mapFromGlobal(QPoint(screen.x, screen.y));
    return Point{p.x(), p.y()};
}

// The screen's corner in client coordinates is the negated position of the client area. With the
// area at (100, 50) that is (-100, -50), so client point (10, 5) becomes (110, 55). For an unknown
// window the point comes back unchanged.
Point clientToScreen(WindowHandle window, Point client) {
    const Point origin = screenToClient(window, Point{0, 0});
    return Point{client.x - origin.x, client.y - origin.y};
}

bool setWindowText(WindowHandle window, const std::string& text) {
    WindowRecord* record = findWindow(window);
    if (!record) return false;
    if (record->type != ControlType::none) {
        setControlText(record, text);
        return true;
    }
    record->text = text;
    if (record->widget) record->widget->setWindowTitle(toQt(text));
    return true;
}

std::string windowText(WindowHandle window) {
    WindowRecord* record = findWindow(window);
    if (!record) return {};
    if (record->type != ControlType::none) return controlText(record);
    return record->text;
}

// Cuts the text to leave room for the terminating zero, and returns the length without it. A
// buffer of one byte gets an empty string and the result 0; a null buffer or size 0 is not written
// to.
std::size_t windowText(WindowHandle window, char* buffer, std::size_t size) {
    if (!buffer || size == 0) return 0;
    const std::string text = codepage::fitStored(windowText(window), size - 1);
    const std::size_t n = std::min(text.size(), size - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return n;
}

// Returns whether the window was disabled before, not whether the call worked.
bool enableWindow(WindowHandle window, bool enable) {
    WindowRecord* record = findWindow(window);
    if (!record) return false;
    const bool wasDisabled = !record->enabled;
    record->enabled = enable;
    // Compares the widget's own setting, leaving aside a disabled ancestor. The focus is cleared
    // before disabling, as Qt would otherwise pass it on to the next widget.
    if (record->widget && record->widget->isEnabledTo(record->widget->parentWidget()) != enable) {
        if (!enable && record->widget->hasFocus()) record->widget->clearFocus();
        record->widget->setEnabled(enable);
    }
    return wasDisabled;
}

// The window's own flag; a control in a disabled dialog can still be reported as enabled.
bool isEnabled(WindowHandle window) {
    WindowRecord* record = findWindow(window);
    return record && record->enabled;
}

WindowHandle focusWindow() {
    QWidget* focus = QApplication::focusWidget();
    if (!focus) {
        // When no widget has the keyboard focus, the one the active window remembers is used.
        if (QWidget* active = QApplication::activeWindow()) focus = active->focusWidget();
    }
    WindowRecord* record = findWindowOf(focus);
    return record ? record->handle : 0;
}

WindowHandle setFocus(WindowHandle window) {
    const WindowHandle previous = focusWindow();
    if (window == 0) {
        if (QWidget* focus = QApplication::focusWidget()) focus->clearFocus();
        return previous;
    }
    WindowRecord* record = findWindow(window);
    if (!record || !record->widget) return previous;
    QWidget* target = record->type == ControlType::none ? record->widget.data() : record->widget.data();
    // Qt remembers a focused child for each window. It is cleared first, so the keys go to the
    // window itself and not to its last control.
    if (record->type == ControlType::none && record->topLevel) {
        if (QWidget* focus = record->widget->focusWidget()) focus->clearFocus();
        record->widget->setFocus(Qt::OtherFocusReason);
        return previous;
    }
    target->setFocus(Qt::OtherFocusReason);
    return previous;
}

WindowHandle activeWindow() {
    WindowRecord* record = findWindowOf(QApplication::activeWindow());
    return record ? topLevelOf(record->handle) : 0;
}

WindowHandle setActiveWindow(WindowHandle window) {
    const WindowHandle previous = activeWindow();
    // A control's handle activates the window it belongs to.
    WindowRecord* top = findWindow(topLevelOf(window));
    if (top && top->widget) {
        if (QGuiApplication::platformName() != "offscreen") top->widget->raise();
        top->widget->activateWindow();
    }
    return previous;
}

WindowHandle parentWindow(WindowHandle window) {
    WindowRecord* record = findWindow(window);
    return record ? record->parent : 0;
}

WindowHandle topLevelOf(WindowHandle window) {
    WindowRecord* record = findWindow(window);
    while (record && record->parent) record = findWindow(record->parent);
    // Gives 0 for an unknown window, and also when a parent on the way is no longer in the table.
    return record ? record->handle : 0;
}

// True at any depth below `parent`, but a window is not its own child.
bool isChild(WindowHandle parent, WindowHandle window) {
    if (!findWindow(parent)) return false;
    for (WindowRecord* record = findWindow(window); record && record->parent; record = findWindow(record->parent)) {
        if (record->parent == parent) return true;
    }
    return false;
}

namespace {
WindowHandle siblingAt(WindowHandle window, int step) {
    WindowRecord* record = findWindow(window);
    if (!record) return 0;
    WindowRecord* parent = findWindow(record->parent);
    if (!parent) return 0;
    const auto& siblings = parent->children;
    auto it = std::find(siblings.begin(), siblings.end(), window);
    if (it == siblings.end()) return 0;
    // Counts in the order of the parent's list and does not wrap around: the step before index 0
    // gives -1, and so 0 for none. A top-level window has no parent and ends above with 0.
    const auto index = std::ptrdiff_t(it - siblings.begin()) + step;
    return index >= 0 && index < std::ptrdiff_t(siblings.size()) ? siblings[std::size_t(index)] : 0;
}
}  // namespace

WindowHandle nextSibling(WindowHandle window) { return siblingAt(window, 1); }
WindowHandle previousSibling(WindowHandle window) { return siblingAt(window, -1); }

WindowHandle firstChild(WindowHandle window) {
    WindowRecord* record = findWindow(window);
    return record && !record->children.empty() ? record->children.front() : 0;
}

// Searches direct children only. If several share an id, the first in the list is returned.
WindowHandle dialogItem(WindowHandle parent, std::uint16_t id) {
    WindowRecord* record = findWindow(parent);
    if (!record) return 0;
    for (WindowHandle child : record->children) {
        WindowRecord* c = findWindow(child);
        if (c && c->id == id) return child;
    }
    return 0;
}

std::uint16_t controlId(WindowHandle window) {
    WindowRecord* record = findWindow(window);
    return record ? record->id : 0;
}

bool setDialogItemText(WindowHandle parent, std::uint16_t id, const std::string& text) {
    const WindowHandle item = dialogItem(parent, id);
    return item && setWindowText(item, text);
}

// A missing item gives an empty string, as dialogItem() then returns 0.
std::string dialogItemText(WindowHandle parent, std::uint16_t id) { return windowText(dialogItem(parent, id)); }

// Returns the same allowances the layout uses, not the desktop's real frame, so a program can work
// out an outer size: a client area of 300 x 200 with a menu bar needs 302 x (222 + menu height).
std::int32_t systemMetric(Metric metric) {
    ensureApplication();
    switch (metric) {
        case Metric::borderWidth:
        case Metric::borderHeight: return kBorder;
        case Metric::captionHeight: return kCaption;
        case Metric::menuHeight: return menuBarHeight();
        case Metric::screenWidth:
            return QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->geometry().width() : 0;
        case Metric::screenHeight:
            return QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->geometry().height() : 0;
    }
    return 0;
}

std::vector<Rect> screenRects() {
    ensureApplication();
    std::vector<Rect> rects;
    const auto add = [&rects](const QScreen* screen) {
        const QRect g = screen->geometry();
        // The right and bottom edges are exclusive, while QRect::right() is one less: a screen
        // 1920 wide at 0 gives right 1920, not 1919.
        rects.push_back(Rect{g.left(), g.top(), g.left() + g.width(), g.top() + g.height()});
    };
    QScreen* primary = QGuiApplication::primaryScreen();
    // The primary screen comes first, so the loop below skips it.
    if (primary) add(primary);
    for (const QScreen* screen : QGuiApplication::screens())
        if (screen != primary) add(screen);
    return rects;
}

}  // namespace plat
