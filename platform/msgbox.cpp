/*
 * Shows a modal Qt message box and turns the button that ended it into one of the answer codes. A
 * request is first described in a record, which lets a test script or the nobody-can-answer check
 * settle it before any widget exists. Otherwise the box is built and registered as a top-level
 * window, so that the owner's procedure can be asked for its colours, and shown. A scripted answer
 * then clicks a real button, while a user's answer is awaited in a modal loop; both arrive through
 * the same signal handlers.
 */
#include "platform/msgbox.h"

#include <QAbstractButton>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

#include "platform/app.h"
#include "platform/core_state.h"
#include "platform/dialog.h"
#include "platform/message.h"
#include "platform/testscript.h"
#include "platform/window.h"
#include "platform/window_internal.h"

namespace plat {

namespace {

using testing::ModalKind;
using testing::ModalRecord;
using testing::Script;

// Read in both directions: from a clicked Qt button to its answer, and from a scripted answer to
// the button to click.
struct BoxButton {
    QMessageBox::StandardButton qt;
    int answer;
};

// Order matters: messageBox makes the first entry the default button, so the list must never be
// empty.
std::vector<BoxButton> buttonsOf(MessageBoxButtons buttons) {
    switch (buttons) {
    case MessageBoxButtons::ok: return {{QMessageBox::Ok, answer::ok}};
    case MessageBoxButtons::yesNo: return {{QMessageBox::Yes, answer::yes}, {QMessageBox::No, answer::no}};
    case MessageBoxButtons::yesNoCancel:
        return {{QMessageBox::Yes, answer::yes}, {QMessageBox::No, answer::no}, {QMessageBox::Cancel, answer::cancel}};
    }
    // Reached only by a value outside the enumeration; it keeps the list non-empty for front().
    return {{QMessageBox::Ok, answer::ok}};
}

// The answer of a box closed without a choice: cancel, no or ok, the first it has.
int dismissAnswer(MessageBoxButtons buttons) {
    switch (buttons) {
    case MessageBoxButtons::ok: return answer::ok;
    case MessageBoxButtons::yesNo: return answer::no;
    case MessageBoxButtons::yesNoCancel: return answer::cancel;
    }
    return answer::ok;
}

QMessageBox::Icon qtIcon(MessageBoxIcon icon) {
    switch (icon) {
    case MessageBoxIcon::none: return QMessageBox::NoIcon;
    case MessageBoxIcon::stop: return QMessageBox::Critical;
    case MessageBoxIcon::information: return QMessageBox::Information;
    case MessageBoxIcon::question: return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

// The owner's procedure chooses the box's colours with one answer, for the message-box
// kind: the box's background, and the colour of its text, which is drawn on that
// background (no ground of its own behind the text or the icon). Its buttons keep the
// system's look.
void colourBox(QMessageBox& box, WindowHandle handle, WindowHandle owner) {
    // Without a living owner there is nobody to ask, and the box keeps the system's colours.
    if (owner == 0 || !isWindow(owner)) return;
    const internal::ChosenColors chosen = internal::queryColors([handle, owner](DcHandle dc) {
        return sendMessage(owner, msg::CtlColor, WParam(dc), ctlColorParam(handle, ctlColor::msgBox));
    });
    // A brush the owner returned wins over the background colour it set.
    dialog_internal::setDialogBackground(&box, chosen.brush ? chosen.brush : chosen.background);
    // Carries the text colour alone, so the labels are given no background from the owner's
    // choice.
    internal::ChosenColors text;
    text.text = chosen.text;
    for (QLabel* label : box.findChildren<QLabel*>()) {
        internal::applyColors(label, text);
        label->setAutoFillBackground(false);
    }
}

}  // namespace

int messageBox(WindowHandle owner, const std::string& text, const std::string& caption, MessageBoxButtons buttons,
               MessageBoxIcon icon) {
    initializePlatform();
    ModalRecord rec;
    rec.kind = ModalKind::messageBox;
    rec.owner = owner;
    rec.name = caption;
    rec.text = text;
    rec.buttons = buttons;
    rec.icon = icon;

    Script* script = Script::active();
    std::optional<Script::Answer> scripted;
    if (script) {
        // Recorded before an answer is taken, so the script also knows of a box it has no answer
        // for.
        script->record(rec);
        scripted = script->take(rec);
        if (!scripted) return dismissAnswer(buttons);
    } else {
        // The default button (the first): what Enter would have pressed.
        const bool yes = buttons != MessageBoxButtons::ok;
        if (testing::nobodyCanAnswer(rec, yes ? "answered Yes" : "answered OK")) return yes ? answer::yes : answer::ok;
    }

    if (owner) internal::showOwnerForModal(owner);
    // The owner may be a control inside a window, so the Qt parent is the top-level window around
    // it.
    QWidget* ownerWidget = owner ? internal::widgetOf(owner) : nullptr;
    QMessageBox box(qtIcon(icon), internal::toQt(caption), internal::toQt(text),
                    QMessageBox::NoButton, ownerWidget ? ownerWidget->window() : nullptr);
    box.setWindowModality(Qt::ApplicationModal);
    // Without this Qt guesses the format, and a text containing something like <b> would be shown
    // as markup.
    box.setTextFormat(Qt::PlainText);
    const std::vector<BoxButton> list = buttonsOf(buttons);
    for (const BoxButton& b : list) box.addButton(b.qt);
    box.setDefaultButton(list.front().qt);
    if (buttons == MessageBoxButtons::yesNoCancel) box.setEscapeButton(QMessageBox::Cancel);
    if (buttons == MessageBoxButtons::ok) box.setEscapeButton(QMessageBox::Ok);
    // Escape and the close button answer No, which changes nothing in any question asked.
    if (buttons == MessageBoxButtons::yesNo) box.setEscapeButton(QMessageBox::No);
    // The box is a window of its own: keys typed in it are the box's, not its owner's.
    internal::TopLevelOptions options;
    options.frame = &box;
    options.client = &box;
    options.owner = owner;
    options.isDialog = false;
    options.keysToQueue = false;
    options.proc = [](WindowHandle, std::uint32_t, WParam, LParam) -> LResult { return 0; };
    const WindowHandle handle = internal::registerTopLevel(options);
    // Declared after the box and so destroyed before it: the handle is unregistered while the
    // widget still exists, on every return path below.
    struct Unregister {
        WindowHandle handle;
        ~Unregister() {
            if (handle) internal::unregisterTopLevel(handle);
        }
    } unregister{handle};
    colourBox(box, handle, owner);

    // 0 means no answer yet; it can't be mistaken for one, since the codes are 1, 2, 6 and 7.
    int result = 0;
    bool finished = false;
    // A click overwrites result unconditionally, while the finished handler below fills it only
    // when it is still 0, so the pressed button wins whichever signal comes first.
    QObject::connect(&box, &QMessageBox::buttonClicked, &box, [&](QAbstractButton* clicked) {
        for (const BoxButton& b : list)
            if (box.button(b.qt) == clicked) result = b.answer;
        finished = true;
    });
    QObject::connect(&box, &QDialog::finished, &box, [&](int) {
        if (result == 0) result = dismissAnswer(buttons);
        finished = true;
    });
    box.show();

    if (scripted) {
        testing::pumpModal();
        // The handle didn't exist when the box was recorded; it is filled in here for the
        // boxAnswer callback.
        rec.window = handle;
        int chosen = scripted->boxAnswer ? scripted->boxAnswer(rec) : scripted->button;
        QAbstractButton* target = nullptr;
        // In a Yes/No box answer 7 finds the No button, but answer 2 (cancel) finds none and fails
        // the script.
        for (const BoxButton& b : list)
            if (b.answer == chosen) target = box.button(b.qt);
        if (!target) {
            script->fail("message box '" + caption + "' has no button for the answer " + std::to_string(chosen));
            return dismissAnswer(buttons);
        }
        // The handlers run inside click(), so result is already set when the next line returns it.
        target->click();
        return result;
    }

    // If the loop gives up before the box has finished, result may still be 0, so the dismissal
    // answer is returned instead.
    if (!internal::runModalLoop([&] { return finished; })) return dismissAnswer(buttons);
    return finished ? result : dismissAnswer(buttons);
}

}  // namespace plat
