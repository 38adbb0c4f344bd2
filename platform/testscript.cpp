/*
 * Lets a test answer modal windows in place of a user. A Script is the active one while it lives;
 * its answers wait in a queue, and take() matches the front one against each modal that asks,
 * reporting a misfit through fail(). DialogDriver then acts on an open dialog's controls by id and
 * pumps events after an action, so the effects are visible when the call returns. Without a user
 * or a screen, nobodyCanAnswer() tells the caller to go on with a default answer, or ends the
 * process.
 */
#include "platform/testscript.h"
#include "platform/text/codepage.h"

#include <QAbstractItemView>
#include <QGuiApplication>
#include <QWidget>

#include "platform/control.h"
#include "platform/dialog.h"
#include "platform/message.h"
#include "platform/testing.h"
#include "platform/window.h"
#include "platform/window_internal.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>

namespace plat::testing {

namespace {
// The innermost living Script, not owned here. Each Script remembers the one before it, so they
// must be destroyed in reverse order of construction.
Script* activeScript = nullptr;
// When set, nobodyCanAnswer() returns false on every platform.
bool userPresent = false;
bool abortWhenNobodyAnswers = false;

const char* buttonsName(MessageBoxButtons b) {
    switch (b) {
    case MessageBoxButtons::ok: return "OK";
    case MessageBoxButtons::yesNo: return "Yes/No";
    case MessageBoxButtons::yesNoCancel: return "Yes/No/Cancel";
    }
    return "?";
}

// In UTF-8 (names and texts are in stored form), for people to read.
std::string describe(const ModalRecord& rec) {
    std::string s = modalKindName(rec.kind);
    s += " '" + codepage::toUtf8(rec.name) + "'";
    if (rec.kind == ModalKind::messageBox) {
        s += " with text '" + codepage::toUtf8(rec.text) + "' and buttons ";
        s += buttonsName(rec.buttons);
    }
    return s;
}

// Dialog templates are named without regard to case; titles and captions exactly.
bool sameName(const std::string& a, const std::string& b, ModalKind kind) {
    if (kind != ModalKind::dialog) return a == b;
    // The sizes are compared first because std::equal() reads as many characters of `b` as `a`
    // has. The casts matter too: std::tolower() is undefined for negative char values.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// chooseFiles() and cancelFileDialog() queue their answers as openFile, so take() relies on this
// to let them fit a save dialog too.
bool fileKind(ModalKind k) { return k == ModalKind::openFile || k == ModalKind::saveFile; }

// What a queued answer is for (file answers fit open and save dialogs alike).
std::string answerFor(const Script::Answer& a) {
    std::string s = fileKind(a.kind) ? "file dialog" : modalKindName(a.kind);
    if (!a.name.empty()) s += " '" + a.name + "'";
    return s;
}
}  // namespace

const char* modalKindName(ModalKind kind) {
    switch (kind) {
    case ModalKind::messageBox: return "message box";
    case ModalKind::dialog: return "dialog";
    case ModalKind::openFile: return "open-file dialog";
    case ModalKind::saveFile: return "save-file dialog";
    }
    return "modal";
}

Script::Script() : previous_(activeScript) { activeScript = this; }

// The previous script becomes active again before the check. Leftover answers are a failure, since
// a modal the test counted on never appeared.
Script::~Script() {
    activeScript = previous_;
    if (!queue_.empty())
        fail(std::to_string(queue_.size()) + " queued answer(s) never used, the first for a " +
             answerFor(queue_.front()));
}

Script* Script::active() { return activeScript; }

// An empty `expectedText` means that the text is not checked.
void Script::answerMessageBox(int button, std::string expectedText) {
    Answer a;
    a.kind = ModalKind::messageBox;
    a.button = button;
    a.expectedText = std::move(expectedText);
    queue_.push_back(std::move(a));
}

void Script::answerMessageBox(std::function<int(const ModalRecord&)> answer) {
    Answer a;
    a.kind = ModalKind::messageBox;
    a.boxAnswer = std::move(answer);
    queue_.push_back(std::move(a));
}

// An empty name fits a dialog of any name.
void Script::answerDialog(std::string name, std::function<void(DialogDriver&)> actions) {
    Answer a;
    a.kind = ModalKind::dialog;
    a.name = std::move(name);
    a.actions = std::move(actions);
    queue_.push_back(std::move(a));
}

void Script::chooseFiles(std::string title, std::vector<std::string> paths) {
    Answer a;
    a.kind = ModalKind::openFile;
    a.name = std::move(title);
    a.paths = std::move(paths);
    queue_.push_back(std::move(a));
}

void Script::cancelFileDialog(std::string title) {
    Answer a;
    a.kind = ModalKind::openFile;
    a.name = std::move(title);
    a.cancel = true;
    queue_.push_back(std::move(a));
}

std::vector<ModalRecord> Script::shownOf(ModalKind kind) const {
    std::vector<ModalRecord> out;
    for (const ModalRecord& r : shown_)
        if (r.kind == kind) out.push_back(r);
    return out;
}

// Hands over the front answer if it fits the modal. `again` only changes the message, for a modal
// that was answered and is still open. An empty result means the failure has been reported and the
// caller has no answer to apply.
std::optional<Script::Answer> Script::take(const ModalRecord& rec, bool again) {
    if (queue_.empty()) {
        fail(again ? describe(rec) + " still open after its answer, and no further answer queued"
                   : "unexpected " + describe(rec) + ": no answer queued");
        return std::nullopt;
    }
    const Answer& next = queue_.front();
    const bool kindFits = next.kind == rec.kind || (fileKind(next.kind) && fileKind(rec.kind));
    // A misfit leaves the answer in the queue, so the next modal is compared with the same one.
    // Kinds must agree except that the two file kinds are interchangeable, and a name counts only
    // when the answer gives one.
    if (!kindFits || (!next.name.empty() && !sameName(next.name, rec.name, rec.kind))) {
        fail("unexpected " + describe(rec) + ": the next answer is for a " + answerFor(next));
        return std::nullopt;
    }
    // `next` refers to the queue's front and must not be used after the pop, so the answer is
    // moved out first.
    Answer a = std::move(queue_.front());
    queue_.pop_front();
    // A wrong text is reported but the answer is still returned, so the box does not stay open.
    if (!a.expectedText.empty() && a.expectedText != rec.text)
        fail(describe(rec) + ": expected the text '" + a.expectedText + "'");
    return a;
}

// With a reporter installed this returns, so callers must be able to carry on after a failure.
// Without one the process aborts, and stderr is flushed first to keep the message.
void Script::fail(const std::string& message) {
    failures_.push_back(message);
    if (report_) {
        report_(message);
        return;
    }
    std::fprintf(stderr, "test script: %s\n", message.c_str());
    std::fflush(stderr);
    std::abort();
}

// The first round lets Qt turn pending input into messages, the pump runs the program's handlers,
// and the last round delivers the painting, showing and deletions they caused.
void pumpModal() {
    processQtEvents();
    pumpMessages();
    processQtEvents();
}

void setUserPresent(bool present) { userPresent = present; }

void setAbortWhenNobodyAnswers(bool abort) { abortWhenNobodyAnswers = abort; }

// True means that the caller should go on with its default; `answer` is only the description
// printed here. False means the modal can be shown, either because a user was declared present or
// because the Qt platform is neither offscreen nor minimal.
bool nobodyCanAnswer(const ModalRecord& rec, const std::string& answer) {
    if (userPresent) return false;
    const QString platform = QGuiApplication::platformName();
    if (platform != QLatin1String("offscreen") && platform != QLatin1String("minimal")) return false;
    if (abortWhenNobodyAnswers) {
        std::fprintf(stderr, "no user can answer the %s (no test script, no screen)\n", describe(rec).c_str());
        std::fflush(stderr);
        std::abort();
    }
    std::fprintf(stderr, "%s (no screen to show it on): %s\n", describe(rec).c_str(), answer.c_str());
    std::fflush(stderr);
    return true;
}

}  // namespace plat::testing

// ---- the dialog driver ----

namespace plat::testing {

namespace {
// Without an active Script the message is dropped, and the driver's method just returns early.
void failNow(const std::string& message) {
    if (Script* s = Script::active()) s->fail(message);
}
}  // namespace

// The test against 0 keeps a driver without a dialog from counting as open should dialogOf(0) give
// 0.
bool DialogDriver::isOpen() const { return dialogOf(dialog_) == dialog_ && dialog_ != 0; }
bool DialogDriver::hasEnded() const { return dialogEnded(dialog_); }

namespace {
// The control `id` of the open dialog; 0 (reported) when there is none.
WindowHandle itemOf(WindowHandle dialog, std::int32_t id, const char* action) {
    const WindowHandle item = dialog != 0 && dialogOf(dialog) == dialog ? dialogItem(dialog, std::uint16_t(id)) : 0;
    if (!item) failNow(std::string(action) + ": the dialog has no control " + std::to_string(id));
    return item;
}
}  // namespace

void DialogDriver::setText(std::int32_t id, const std::string& text) {
    const WindowHandle item = itemOf(dialog_, id, "setText");
    if (!item) return;
    // A user could not type into a disabled control, so the driver refuses instead of setting the
    // text behind the dialog's back.
    if (!plat::isEnabled(item)) return failNow("setText: control " + std::to_string(id) + " is disabled");
    setWindowText(item, text);
    pumpModal();
}

std::string DialogDriver::text(std::int32_t id) const {
    const WindowHandle item = itemOf(dialog_, id, "text");
    if (!item) return std::string();
    return windowText(item);
}

void DialogDriver::check(std::int32_t id, bool on) {
    const WindowHandle item = itemOf(dialog_, id, "check");
    if (!item) return;
    // Tested before the enabled state, so asking for the state a disabled control already has is
    // no failure.
    if (buttonChecked(item) == on) return;
    if (!plat::isEnabled(item)) return failNow("check: control " + std::to_string(id) + " is disabled");
    // A click is used instead of setting the state so that the dialog's own handling runs, which
    // may also change other controls.
    clickButton(item);
    pumpModal();
    // The click may have closed the dialog, and then the control can no longer be asked. Otherwise
    // a click without the wanted effect is reported, for instance on a radio button that should be
    // switched off.
    if (isOpen() && buttonChecked(item) != on)
        failNow("check: a click does not " + std::string(on ? "check" : "uncheck") + " control " + std::to_string(id));
}

bool DialogDriver::isChecked(std::int32_t id) const {
    const WindowHandle item = itemOf(dialog_, id, "isChecked");
    if (!item) return false;
    return buttonChecked(item);
}

bool DialogDriver::isEnabled(std::int32_t id) const {
    const WindowHandle item = itemOf(dialog_, id, "isEnabled");
    if (!item) return false;
    return plat::isEnabled(item);
}

void DialogDriver::selectLines(std::int32_t id, const std::vector<int>& lines) {
    const WindowHandle item = itemOf(dialog_, id, "selectLines");
    if (!item) return;
    const std::int32_t count = listCount(item);
    // All lines are checked before the selection changes, so a bad number leaves the list as it
    // was.
    for (int line : lines)
        if (line < 0 || line >= count)
            return failNow("selectLines: list " + std::to_string(id) + " has no line " + std::to_string(line));
    if (lines.size() > 1 && !(controlType(item) == ControlType::listBox)) return failNow("selectLines: no list");
    // listError from listSelCount() marks a list that holds a single selection, which needs the
    // other setter. In the other branch line -1 clears the whole selection before the wanted lines
    // are added.
    if (lines.size() == 1 && listSelCount(item) == listError) {
        listSetCurSel(item, lines.front());
    } else {
        listSetSel(item, false, -1);
        for (int line : lines) listSetSel(item, true, line);
    }
    // The Command is sent explicitly so that the dialog's handler reacts to the new selection.
    sendMessage(dialog_, msg::Command, WParam(makeLong(std::uint16_t(id), notify::listSelChange)), LParam(item));
    pumpModal();
}

void DialogDriver::doubleClickLine(std::int32_t id, int line) {
    const WindowHandle item = itemOf(dialog_, id, "doubleClickLine");
    if (!item) return;
    auto* view = qobject_cast<QAbstractItemView*>(internal::widgetOf(item));
    if (!view || !view->model() || line < 0 || line >= view->model()->rowCount())
        return failNow("doubleClickLine: list " + std::to_string(id) + " has no line " + std::to_string(line));
    const QModelIndex index = view->model()->index(line, 0);
    // A row scrolled out of view has its rectangle outside the viewport, so the click would miss
    // it without this.
    view->scrollTo(index);
    const QRect cell = view->visualRect(index);
    // The rectangle is in viewport coordinates while doubleClick() expects those of the control.
    // With a frame of 1 pixel, a cell centre of (40,8) becomes (41,9).
    const QPoint at = view->viewport()->mapTo(view, cell.center());
    doubleClick(item, at.x(), at.y());
    pumpModal();
}

std::vector<std::string> DialogDriver::lines(std::int32_t id) const {
    const WindowHandle item = itemOf(dialog_, id, "lines");
    if (!item) return {};
    std::vector<std::string> out;
    for (std::int32_t i = 0, n = listCount(item); i < n; ++i) out.push_back(listText(item, i));
    return out;
}

std::vector<int> DialogDriver::selectedLines(std::int32_t id) const {
    const WindowHandle item = itemOf(dialog_, id, "selectedLines");
    if (!item) return {};
    std::vector<int> out;
    // A single-selection list gives one line at most, and an empty vector when nothing is
    // selected.
    if (listSelCount(item) == listError) {
        if (const std::int32_t cur = listCurSel(item); cur != listError) out.push_back(cur);
        return out;
    }
    for (std::int32_t i : listSelItems(item)) out.push_back(i);
    return out;
}

void DialogDriver::scroll(std::int32_t id, std::uint16_t scrollCode) {
    const WindowHandle item = itemOf(dialog_, id, "scroll");
    if (!item) return;
    if (!plat::isEnabled(item)) return failNow("scroll: control " + std::to_string(id) + " is disabled");
    scrollAction(item, scrollCode);
    pumpModal();
}

void DialogDriver::press(std::int32_t id) {
    const WindowHandle item = itemOf(dialog_, id, "press");
    if (!item) return;
    // Both states are refused because a user could not press such a button. One that is disabled
    // and hidden at once is reported as disabled.
    if (!plat::isEnabled(item) || !isVisible(item))
        return failNow("press: button " + std::to_string(id) + " is " +
                       (plat::isEnabled(item) ? "hidden" : "disabled"));
    clickButton(item);
    // The dialog may have ended by now; isOpen() and hasEnded() tell.
    pumpModal();
}

namespace {
void keyToDialog(WindowHandle dialog, WParam key, const char* typed) {
    WindowHandle target = focusWindow();
    // The focus may lie in another window or nowhere. The key then goes to the dialog itself, so
    // it cannot reach a window the test did not mean.
    if (dialogOf(target) != dialog) target = dialog;
    pressKey(key, false, false, typed, target);
    pumpModal();
}
}  // namespace

void DialogDriver::pressEnter() {
    if (!isOpen()) return failNow("pressEnter: the dialog is not open");
    keyToDialog(dialog_, vk::enter, "\r");
}

void DialogDriver::pressEscape() {
    if (!isOpen()) return failNow("pressEscape: the dialog is not open");
    keyToDialog(dialog_, vk::escape, "\x1b");
}

void DialogDriver::closeBySystemMenu() {
    if (!isOpen()) return failNow("closeBySystemMenu: the dialog is not open");
    // Takes the same path as the close button, so the dialog may refuse and still be open
    // afterwards.
    requestClose(dialog_);
    pumpModal();
}

}  // namespace plat::testing

// Under LeakSanitizer: fontconfig (and, on an X server, D-Bus) keep a few allocations
// of their own until the process ends; they are no leak of ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\nleak:libdbus-1.so\n"; }
