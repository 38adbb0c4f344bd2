// The test script: answers for modal message boxes, dialogs and file dialogs, queued
// by a test before it makes the program open them, and a record of every modal shown.
//
// While a Script exists, no modal waits for a user. Each time a modal needs an answer
// it takes the next one from the queue; the answer must be of the modal's kind (and
// name, when the answer gives one). A dialog's answer drives its controls as a user
// would and ends by pressing a button; when the dialog is still open afterwards, the
// next queued answer is taken for it. A modal with no fitting answer is reported as a
// failure and closed at once (a message box answers cancel, no or ok, the first it
// has; a dialog returns -1; a file dialog is cancelled), so a test fails and never hangs.
//
// Without a Script, under a platform without a screen (offscreen, minimal), a modal
// that would wait for a user prints what it was and aborts the program, unless the
// test plays the user itself through Qt events (setUserPresent).
//
// In a GoogleTest: `script.onFailure([](const std::string& m) { ADD_FAILURE() << m; });`
// (the default prints the failure and aborts).
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/msgbox.h"
#include "platform/types.h"

namespace plat::testing {

enum class ModalKind : std::uint8_t { messageBox, dialog, openFile, saveFile };

const char* modalKindName(ModalKind kind);

// What a modal showed when it opened.
struct ModalRecord {
    ModalKind kind = ModalKind::messageBox;
    WindowHandle owner = 0;
    std::string name;     // dialog: its template name; file dialog: its title; message box: its caption
    std::string text;     // message box: its text
    MessageBoxButtons buttons = MessageBoxButtons::ok;  // message box only
    MessageBoxIcon icon = MessageBoxIcon::none;         // message box only
    WindowHandle window = 0;  // message box: the open box, while a queued answer runs
};

// Drives an open dialog's controls as a user would (through the widgets, so the dialog
// procedure gets the notifications a user's actions cause). An action that a user
// could not do (a missing control, a disabled button, a line out of range) is
// reported as a failure and does nothing.
class DialogDriver {
public:
    explicit DialogDriver(WindowHandle dialog) : dialog_(dialog) {}
    WindowHandle dialog() const { return dialog_; }
    bool isOpen() const;
    // The dialog ended itself (endDialog) while the actions run: it closes when they return.
    bool hasEnded() const;

    // Replaces an edit field's text as typing would.
    void setText(std::int32_t id, const std::string& text);
    std::string text(std::int32_t id) const;
    // Clicks a check box or radio button when its state differs from `on`.
    void check(std::int32_t id, bool on = true);
    bool isChecked(std::int32_t id) const;
    bool isEnabled(std::int32_t id) const;
    // List box: selects exactly `lines` (0-based), as clicks with Ctrl would.
    void selectLines(std::int32_t id, const std::vector<int>& lines);
    void doubleClickLine(std::int32_t id, int line);
    std::vector<std::string> lines(std::int32_t id) const;
    std::vector<int> selectedLines(std::int32_t id) const;
    // Scroll bar: one click on its up (lineUp) or down (lineDown) arrow, or a page.
    void scroll(std::int32_t id, std::uint16_t scrollCode);
    // Clicks a push button.
    void press(std::int32_t id);
    void pressEnter();
    void pressEscape();
    void closeBySystemMenu();

private:
    WindowHandle dialog_;
};

class Script {
public:
    Script();
    ~Script();
    Script(const Script&) = delete;
    Script& operator=(const Script&) = delete;

    // The running script, or nullptr.
    static Script* active();

    // Queues the answer `button` (answer::ok, ...) for the next message box; with
    // `expectedText`, the box's text must be that.
    void answerMessageBox(int button, std::string expectedText = {});
    // Queues a function that runs while the next message box is open and returns its answer.
    void answerMessageBox(std::function<int(const ModalRecord&)> answer);
    // Queues actions for the next dialog (template name, empty for any).
    void answerDialog(std::string name, std::function<void(DialogDriver&)> actions);
    // Queues the choice of `paths` (full paths; several for a multiple selection) in the
    // next file dialog (title, empty for any).
    void chooseFiles(std::string title, std::vector<std::string> paths);
    void cancelFileDialog(std::string title = {});

    // Every modal opened so far, in order.
    const std::vector<ModalRecord>& shown() const { return shown_; }
    std::vector<ModalRecord> shownOf(ModalKind kind) const;
    std::size_t pendingAnswers() const { return queue_.size(); }
    const std::vector<std::string>& failures() const { return failures_; }
    void onFailure(std::function<void(const std::string&)> report) { report_ = std::move(report); }

    // ---- for the platform's modals ----
    struct Answer {
        ModalKind kind = ModalKind::messageBox;  // openFile answers save dialogs too
        std::string name;                        // expected name; empty for any
        std::string expectedText;                // message box
        int button = 0;                          // message box
        std::function<int(const ModalRecord&)> boxAnswer;
        std::function<void(DialogDriver&)> actions;
        bool cancel = false;                     // file dialog
        std::vector<std::string> paths;          // file dialog
    };
    void record(const ModalRecord& rec) { shown_.push_back(rec); }
    // The next answer when it fits `rec`; otherwise reports the failure and returns
    // nullopt. `again`: the modal is still open after an answer.
    std::optional<Answer> take(const ModalRecord& rec, bool again = false);
    void fail(const std::string& message);

private:
    std::deque<Answer> queue_;
    std::vector<ModalRecord> shown_;
    std::vector<std::string> failures_;
    std::function<void(const std::string&)> report_;
    Script* previous_ = nullptr;
};

// Lets Qt and the program's loop deliver what is pending, without waiting: what goes
// on inside a scripted modal between the user's actions.
void pumpModal();

// A test that plays the user itself (sending Qt input to the open modal) says so;
// modals then wait in their nested loop, as they do for a real user.
void setUserPresent(bool present);

// Tests switch this on: a modal that nobody can answer then aborts the program with
// what it shows, so that a test never waits for a user who cannot come. Off (the
// program run headless, on Qt's offscreen or minimal platform), the modal is printed
// on stderr and takes its default answer.
void setAbortWhenNobodyAnswers(bool abort);

// For modals about to wait for a user: true when nobody can answer (no script, no
// screen, no test playing the user). The modal has then been printed on stderr with
// `answer`, the answer it takes (or the program aborted, by setAbortWhenNobodyAnswers).
bool nobodyCanAnswer(const ModalRecord& rec, const std::string& answer);

}  // namespace plat::testing
