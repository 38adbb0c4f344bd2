/*
 * Runs a message queue of the program's own on top of Qt's event loop. InputFilter turns Qt key
 * events into queued messages; the loops take them out through fetch, which also notes the Shift
 * and Ctrl state and calls the hook. translateMessage may then put a Char message in front, and
 * dispatchMessage hands the message to the window's procedure. Keys that reach defWindowProc for a
 * control go back to its Qt widget through replayKey. Paint is never queued here by fetch but made
 * up when the queue is empty.
 */
#include "platform/message.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>

#include <deque>

#include "platform/core_state.h"
#include "platform/clock.h"
#include "platform/paint.h"
#include "platform/window.h"

namespace plat {
namespace internal {
namespace {

std::deque<Message> queue;
MessageHookProc hookProc = nullptr;
HookHandle hookHandle = 0;
// Both flags follow the messages as they are fetched, not the live keyboard, so isKeyDown fits the
// message being handled even when the queue lags behind.
bool shiftDown = false;
bool ctrlDown = false;
// True while replayKey sends an event. Without it InputFilter would catch the replayed key and
// queue it again, round and round.
bool replaying = false;

struct KeyPair {
    int qt;
    WParam vk;
};
// Searched in both directions, and the first match wins. So the order matters where two Qt keys
// share a code: vk::tab goes back to Key_Tab and vk::enter to Key_Return.
constexpr KeyPair kKeys[] = {
    {Qt::Key_Backspace, vk::back}, {Qt::Key_Tab, vk::tab},       {Qt::Key_Backtab, vk::tab},
    {Qt::Key_Return, vk::enter},   {Qt::Key_Enter, vk::enter},   {Qt::Key_Shift, vk::shift},
    {Qt::Key_Control, vk::control}, {Qt::Key_Escape, vk::escape}, {Qt::Key_Space, vk::space},
    {Qt::Key_PageUp, vk::pageUp},  {Qt::Key_PageDown, vk::pageDown}, {Qt::Key_End, vk::end},
    {Qt::Key_Home, vk::home},      {Qt::Key_Left, vk::left},     {Qt::Key_Up, vk::up},
    {Qt::Key_Right, vk::right},    {Qt::Key_Down, vk::down},     {Qt::Key_Delete, vk::del},
    {Qt::Key_Insert, 0x2D},        {Qt::Key_Period, 0xBE},
};

// Qt's codes for digits and capital letters are their ASCII codes and pass unchanged. Function
// keys are counted from 0x70, so F5 gives 0x74. A key without a code gives 0.
WParam virtualKeyOf(int key) {
    if ((key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z)) return WParam(key);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12) return WParam(0x70 + (key - Qt::Key_F1));
    for (const KeyPair& pair : kKeys) {
        if (pair.qt == key) return pair.vk;
    }
    return 0;
}

// The way back from virtualKeyOf: 0x74 gives Key_F5. A code without a partner gives Key_unknown,
// which replayKey drops.
int qtKeyOf(WParam vk) {
    if ((vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z')) return int(vk);
    if (vk >= 0x70 && vk <= 0x7B) return Qt::Key_F1 + int(vk - 0x70);
    for (const KeyPair& pair : kKeys) {
        if (pair.vk == vk) return pair.qt;
    }
    return Qt::Key_unknown;
}

// Control keys go by key code, so Shift+Tab, which Qt reports as Backtab, also gives 9. With Ctrl
// held, other keys type nothing.
std::uint32_t typedCharacter(const QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Tab:
        case Qt::Key_Backtab: return 9;
        case Qt::Key_Return:
        case Qt::Key_Enter: return 13;
        case Qt::Key_Escape: return 27;
        case Qt::Key_Backspace: return 8;
        default: break;
    }
    if (event->modifiers() & Qt::ControlModifier) return 0;
    // Counted in code points, so a character that takes two UTF-16 units still counts as one.
    const QList<uint> typed = event->text().toUcs4();
    if (typed.size() != 1 || !QChar::isPrint(typed.front())) return 0;
    return typed.front();
}

// Climbs the parents, so a button in a menu's grid counts as well. Such keys stay with Qt, which
// moves through the menus itself.
bool isMenuWidget(const QObject* object) {
    for (const QObject* o = object; o; o = o->parent()) {
        if (qobject_cast<const QMenu*>(o) || qobject_cast<const QMenuBar*>(o)) return true;
    }
    return false;
}

// Turns key presses on the program's windows into queued key messages.
class InputFilter final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (replaying || (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)) return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget || isMenuWidget(widget)) return false;
        WindowRecord* record = findWindowOf(widget);
        if (!record) return false;
        WindowRecord* top = findWindow(topLevelOf(record->handle));
        // Keys are queued only for top-level windows that ask for it; elsewhere Qt handles them as
        // usual.
        if (!top || !top->keysToQueue) return false;
        auto* key = static_cast<QKeyEvent*>(event);
        const bool press = event->type() == QEvent::KeyPress;
        bool shift = key->modifiers() & Qt::ShiftModifier;
        bool ctrl = key->modifiers() & Qt::ControlModifier;
        // For Shift and Ctrl themselves the new state comes from the press or release, whatever
        // the event's modifiers say.
        if (key->key() == Qt::Key_Shift) shift = press;
        if (key->key() == Qt::Key_Control) ctrl = press;
        const WParam vk = virtualKeyOf(key->key());
        const std::uint32_t typed = press ? typedCharacter(key) : 0;
        // A key with neither a code nor a character has nothing to report, but it is still kept
        // from the widget.
        if (vk == 0 && typed == 0) return true;
        postMessage(record->handle, press ? msg::KeyDown : msg::KeyUp, vk, keyData(typed, shift, ctrl));
        return true;
    }
};

void noteKeyState(const Message& m) {
    if (m.id == msg::KeyDown || m.id == msg::KeyUp) {
        shiftDown = keyShift(m.lParam);
        ctrlDown = keyCtrl(m.lParam);
    } else if (m.id == msg::LButtonDown || m.id == msg::LButtonDblClk) {
        // Mouse messages carry the keys in wParam, bit 4 for Shift and bit 8 for Ctrl: a value of
        // 12 sets both.
        shiftDown = m.wParam & 4;
        ctrlDown = m.wParam & 8;
    }
}

// A window with an invalid area, for the Paint message of an empty queue.
WindowHandle windowToPaint() {
    for (auto& [handle, record] : windows()) {
        if (record->topLevel && !record->layerOwned && !record->destroying && !record->invalid.isEmpty()) return handle;
    }
    return 0;
}

// Queued messages go before painting. A Paint message is made anew at each call while the window's
// area stays invalid, so remove makes no difference to it, and a procedure that never validates
// the area gets it again and again.
bool fetch(Message* out, bool remove) {
    if (!queue.empty()) {
        *out = queue.front();
        if (remove) queue.pop_front();
    } else if (const WindowHandle window = windowToPaint()) {
        *out = Message{window, msg::Paint, 0, 0, std::uint32_t(currentClock().nowMs()), {}};
    } else {
        return false;
    }
    noteKeyState(*out);
    // The hook is called for a mere peek too, with 0 instead of 1, so it can meet the same message
    // twice.
    if (hookProc) hookProc(0, remove ? 1 : 0, out);
    return true;
}

}  // namespace

void installInputFilter() {
    static InputFilter* filter = nullptr;
    if (filter) return;
    filter = new InputFilter(QCoreApplication::instance());
    // Installed on the application, the filter sees the events of every object, which is why it
    // first sorts out those that are not for the program's windows.
    QCoreApplication::instance()->installEventFilter(filter);
}

// The queue is not known to Qt, so a loop sleeping in WaitForMoreEvents would not notice a new
// message without this.
void wakeUp() {
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance()) dispatcher->wakeUp();
}

void resetMessages() {
    queue.clear();
    hookProc = nullptr;
    hookHandle = 0;
    shiftDown = ctrlDown = false;
}

void dropTimerMessage(WindowHandle window, std::uint32_t id) {
    std::erase_if(queue, [&](const Message& m) { return m.window == window && m.id == msg::Timer && m.wParam == id; });
}

bool timerMessageWaiting(WindowHandle window, std::uint32_t id) {
    for (const Message& m : queue) {
        if (m.window == window && m.id == msg::Timer && m.wParam == id) return true;
    }
    return false;
}

// Keys are replayed without text and characters without a key. A typed letter therefore enters an
// edit field once, through its Char message, while KeyDown only moves or deletes.
void replayKey(WindowRecord* record, std::uint32_t message, WParam wParam, LParam lParam) {
    QWidget* widget = record->widget;
    if (!widget) return;
    QKeyEvent* event = nullptr;
    Qt::KeyboardModifiers modifiers;
    if (keyShift(lParam)) modifiers |= Qt::ShiftModifier;
    if (keyCtrl(lParam)) modifiers |= Qt::ControlModifier;
    if (message == msg::Char) {
        const auto c = char32_t(wParam);
        if (c > 0x10FFFF || !QChar::isPrint(c)) return;
        if (record->type != ControlType::edit) return;
        auto* edit = static_cast<QLineEdit*>(widget);
        const QString typed = QString::fromUcs4(&c, 1);
        // Works out the text as it would be after typing, with a selection replaced, and compares
        // its stored length with the limit. With "hello" and "ll" selected, typing x gives "hexo";
        // without a selection it gives a longer text, which may be refused. The parent is then
        // told and the character is dropped.
        if (record->limit) {
            QString after = edit->text();
            const qsizetype at = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
            after.replace(at, edit->hasSelectedText() ? edit->selectedText().size() : 0, typed);
            if (storedLength(after) > record->limit) {
                sendMessage(record->parent, msg::Command, WParam(makeLong(record->id, notify::editMaxText)),
                            LParam(record->handle));
                return;
            }
        }
        event = new QKeyEvent(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, typed);
    } else {
        const int key = qtKeyOf(wParam);
        // Tab moves nothing by itself on the program's windows: its hook decides.
        if (key == Qt::Key_unknown || key == Qt::Key_Tab) return;
        event = new QKeyEvent(message == msg::KeyDown ? QEvent::KeyPress : QEvent::KeyRelease, key, modifiers, QString());
    }
    // The old value is put back instead of false, as a replayed key can lead to another replay
    // before sendEvent returns.
    const bool was = replaying;
    replaying = true;
    QCoreApplication::sendEvent(widget, event);
    replaying = was;
    delete event;
}

bool nextLoopMessage(Message* out, bool wait) {
    ensureApplication();
    for (;;) {
        // Quit is looked at but left in the queue, so that the loops further out find it too and
        // end in turn.
        if (!queue.empty() && queue.front().id == msg::Quit) return false;
        if (fetch(out, true)) return true;
        if (!wait) {
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            if (!queue.empty() && queue.front().id == msg::Quit) return false;
            return fetch(out, true);
        }
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}

// Without a message ready it checks done() once more before sleeping, because the Qt events just
// processed may have met the condition. It returns false when Quit ends the loop early.
bool runModalLoop(const std::function<bool()>& done) {
    ensureApplication();
    Message m;
    while (!done()) {
        if (!queue.empty() && queue.front().id == msg::Quit) return false;
        if (nextLoopMessage(&m, false)) {
            translateMessage(&m);
            dispatchMessage(&m);
            continue;
        }
        if (done()) break;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

}  // namespace internal

using namespace internal;

// Calls the procedure at once and returns its answer, ahead of everything in the queue. An unknown
// window gives 0.
LResult sendMessage(WindowHandle window, std::uint32_t message, WParam wParam, LParam lParam) {
    WindowRecord* record = findWindow(window);
    return record ? callProcedure(record, message, wParam, lParam) : 0;
}

bool postMessage(WindowHandle window, std::uint32_t message, WParam wParam, LParam lParam) {
    // Window 0 is allowed and stands for a message to no window, such as Quit.
    if (window != 0 && !findWindow(window)) return false;
    Message m;
    m.window = window;
    m.id = message;
    m.wParam = wParam;
    m.lParam = lParam;
    m.time = std::uint32_t(currentClock().nowMs());
    if (QCoreApplication::instance()) {
        const QPoint cursor = QCursor::pos();
        m.point = Point{cursor.x(), cursor.y()};
    }
    queue.push_back(m);
    wakeUp();
    return true;
}

void postQuitMessage(int exitCode) { postMessage(0, msg::Quit, WParam(exitCode), 0); }

// Unlike the inner loops this one takes Quit out of the queue; *out still receives it, and the
// false result ends the caller's loop.
bool getMessage(Message* out) {
    ensureApplication();
    Message m;
    while (!fetch(&m, true)) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    if (out) *out = m;
    return m.id != msg::Quit;
}

bool peekMessage(Message* out, bool remove) {
    ensureApplication();
    Message m;
    if (!fetch(&m, remove)) {
        // Qt gets a turn only when nothing was ready, and its events may have queued something,
        // hence the second try.
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (!fetch(&m, remove)) return false;
    }
    if (out) *out = m;
    return true;
}

bool translateMessage(const Message* message) {
    if (!message || message->id != msg::KeyDown) return false;
    const std::uint32_t typed = keyTyped(message->lParam);
    if (typed == 0) return false;
    const WParam character = typed;
    // The character comes right after its key, ahead of anything queued meanwhile.
    Message m = *message;
    m.id = msg::Char;
    m.wParam = character;
    // The copy keeps the window, time and key data of its KeyDown. Call this after the key was
    // taken from the queue, or the character would come before it.
    queue.push_front(m);
    return true;
}

LResult dispatchMessage(const Message* message) {
    if (!message) return 0;
    WindowRecord* record = findWindow(message->window);
    if (!record) return 0;
    return callProcedure(record, message->id, message->wParam, message->lParam);
}

LResult defWindowProc(WindowHandle window, std::uint32_t message, WParam wParam, LParam lParam) {
    WindowRecord* record = findWindow(window);
    if (!record) return 0;
    switch (message) {
        case msg::Close:
            destroyWindow(window);
            return 0;
        case msg::Paint: {
            PaintInfo info;
            beginPaint(window, &info);
            endPaint(window, &info);
            return 0;
        }
        case msg::EraseBackground: {
            DcRecord* dc = findDc(DcHandle(wParam));
            if (!dc || !record->topLevel) return 0;
            const BrushHandle brush = record->background ? record->background : BrushHandle(stockObject(Stock::whiteBrush));
            const QRect bounds = record->invalid.boundingRect();
            // QRect's right and bottom name the last pixel inside, while the filled Rect is given
            // the edge after it. An area from x 10 with width 20 has right 29 and is passed as 30.
            fillRect(DcHandle(wParam), Rect{bounds.left(), bounds.top(), bounds.right() + 1, bounds.bottom() + 1}, brush);
            return 1;
        }
        case msg::KeyDown:
        case msg::KeyUp:
        case msg::Char:
            // Only controls have a Qt widget behaviour to replay to; a plain window ignores keys
            // its procedure leaves over.
            if (record->type != ControlType::none) replayKey(record, message, wParam, lParam);
            return 0;
        default: return 0;
    }
}

HookHandle setMessageHook(MessageHookProc hook) {
    // There is room for one hook. A second is refused with 0 until removeMessageHook frees the
    // place.
    if (!hook || hookProc) return 0;
    hookProc = hook;
    hookHandle = newHandle();
    return hookHandle;
}

bool removeMessageHook(HookHandle hook) {
    // The test for 0 matters: hookHandle is 0 while no hook is set, so 0 would otherwise match.
    if (!hook || hook != hookHandle) return false;
    hookProc = nullptr;
    hookHandle = 0;
    return true;
}

LResult callNextHook(HookHandle, std::int16_t, WParam, Message*) { return 0; }

bool isKeyDown(WParam virtualKey) {
    if (virtualKey == vk::shift) return shiftDown;
    if (virtualKey == vk::control) return ctrlDown;
    return false;
}

// Counts queued messages only; a window waiting to be painted does not show up here.
std::size_t queuedMessageCount() { return queue.size(); }

}  // namespace plat
