/*
 * Runs modal dialogs described by templates. Templates sit in a registry under their lower-cased
 * names; opening one translates its texts, converts its dialog units to pixels with the dialog
 * font's own measures, and builds a registered top-level window with its controls. The state of an
 * open dialog is a local of dialogBoxFromTemplate, and a map from window handles to those states
 * lets the calls made by the dialog procedure find it. Ending a dialog only marks that state: the
 * modal loop notices the mark, and dialogBoxFromTemplate then tears the window down and returns
 * the result.
 */
#include "platform/dialog.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPalette>
#include <QPushButton>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

#include "platform/accessible_internal.h"
#include "platform/app.h"
#include "platform/control.h"
#include "platform/message.h"
#include "platform/testscript.h"
#include "platform/window.h"
#include "platform/core_state.h"
#include "platform/window_internal.h"
#include "platform/translation.h"
#include "platform/text_fit.h"
#include "platform/registered_texts.h"
#include "platform/translation_internal.h"

namespace plat {

namespace {

std::string foldCase(std::string s) {
    // The cast matters: std::tolower is undefined for negative values, which a plain char holding
    // a byte above 127 can be.
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::map<std::string, DialogTemplate>& templates() {
    static std::map<std::string, DialogTemplate> registry;
    return registry;
}

// Points become pixels rounded to nearest by adding half of 72: 8 points at 96 dpi give (768 + 36)
// / 72 = 11. A size of zero or less counts as 1 point, and 96 dpi stands in when there is no
// screen.
QFont dialogFont(const std::string& face, std::int16_t pointSize) {
    QFont font(internal::nearestFace(face));
    font.setStyleHint(QFont::SansSerif);
    int dpi = 96;
    if (QScreen* screen = QGuiApplication::primaryScreen()) dpi = int(screen->logicalDotsPerInchY() + 0.5);
    font.setPixelSize(std::max(1, (std::max<int>(pointSize, 1) * dpi + 36) / 72));
    return font;
}

DialogBaseUnits baseUnitsOf(const QFont& font) {
    const QFontMetrics metrics(font);
    const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    // The width is the average over the 52 letters, rounded to nearest: 338 pixels / 26 = 13, and
    // (13 + 1) / 2 = 7 for a true average of 6.5.
    return DialogBaseUnits{(metrics.horizontalAdvance(letters) / 26 + 1) / 2, metrics.height()};
}

// The class name and style bits that createWindow needs for one template control.
struct CreateAs {
    const char* className;
    std::uint32_t style;
};

// Tab stop, group and border carry over for every kind; the scrolling, selection and sorting flags
// count only for the kinds that read them here. The caller adds the child and visible styles.
CreateAs createAs(const ControlTemplate& c) {
    std::uint32_t s = 0;
    if (c.style & ctlStyle::tabStop) s |= style::tabStop;
    if (c.style & ctlStyle::group) s |= style::group;
    if (c.style & ctlStyle::border) s |= style::border;
    switch (c.kind) {
    case ControlKind::pushButton: return {"button", s | style::pushButton};
    case ControlKind::defaultPushButton: return {"button", s | style::defPushButton};
    case ControlKind::autoRadioButton: return {"button", s | style::autoRadioButton};
    case ControlKind::autoCheckBox: return {"button", s | style::autoCheckBox};
    case ControlKind::groupBox: return {"button", s | style::groupBox};
    case ControlKind::leftText: return {"static", s | style::textLeft};
    case ControlKind::centredText: return {"static", s | style::textCenter};
    case ControlKind::rightText: return {"static", s | style::textRight};
    case ControlKind::icon: return {"static", s | style::staticIcon};
    case ControlKind::edit: return {"edit", s | ((c.style & ctlStyle::autoHScroll) ? style::editAutoHScroll : 0u)};
    case ControlKind::vScrollBar: return {"scrollbar", s | style::scrollVertical};
    case ControlKind::listBox:
        if (c.style & ctlStyle::multipleSelection) s |= style::listMultipleSel;
        if (c.style & ctlStyle::extendedSelection) s |= style::listExtendedSel;
        if (c.style & ctlStyle::useTabStops) s |= style::listUseTabStops;
        if (c.style & ctlStyle::sorted) s |= style::listSorted;
        if (c.style & ctlStyle::vScroll) s |= style::vScroll;
        return {"listbox", s};
    }
    // Reached only by a kind the switch does not list, which becomes a plain static control.
    return {"static", s};
}

// A position and a size in dialog units, each converted on its own.
Rect placeInDialogUnits(std::int32_t x, std::int32_t y, std::int32_t cx, std::int32_t cy, DialogBaseUnits base) {
    // The right and bottom fields carry the width and height through the conversion, not edges;
    // the next line turns them back into edges.
    const Rect at = dialogUnitsToPixels(Rect{x, y, cx, cy}, base);
    return Rect{at.left, at.top, at.left + at.right, at.top + at.bottom};
}

// Controls without an id share 0xFFFF; other ids are cut to 16 bits.
std::uint16_t idOf(const ControlTemplate& c) {
    return c.id == noControlId ? std::uint16_t(0xFFFF) : std::uint16_t(c.id);
}

// An open dialog: its window, procedure and state until endDialog.
struct OpenDialog {
    WindowHandle handle = 0;
    DialogProc proc = nullptr;
    // Not owned: points at the translated template, a local of dialogBoxFromTemplate that outlives
    // this state.
    const DialogTemplate* tmpl = nullptr;
    DialogBaseUnits base;
    // Set once. From then on the frame sends no more commands and endDialog refuses a second
    // result.
    bool ended = false;
    LResult result = 0;
    std::uint16_t defaultId = dialogId::ok;  // the default push button's id
};

// Holds borrowed pointers to states on the stack of running dialogBoxFromTemplate calls, so each
// entry must be erased before its call returns. Nested dialogs have their entries here side by
// side.
std::map<WindowHandle, OpenDialog*>& openDialogs() {
    static std::map<WindowHandle, OpenDialog*> open;
    return open;
}

// Calls the dialog's procedure directly instead of clicking the widget. The command goes out even
// if no control has this id, so Escape works in a dialog without a cancel button.
void sendCommand(WindowHandle dialog, std::uint16_t id) {
    const WindowHandle control = dialogItem(dialog, id);
    sendMessage(dialog, msg::Command, WParam(makeLong(id, notify::buttonClicked)), LParam(control));
}

// The dialog's window: the close button means command id 2 (with a system menu);
// Enter presses the focused push button or the default one; Escape is command id 2.
class DialogFrame final : public QWidget {
public:
    // No Qt parent: the owner is disabled while the dialog is open, and Qt disables
    // the children of a disabled widget. The owner only keeps it above itself.
    DialogFrame(OpenDialog& state, QWidget* ownerWindow) : QWidget(nullptr, Qt::Dialog), state_(state) {
        internal::markDialogWindow(this);
        if (ownerWindow) {
            // Forces the native window into being; windowHandle() is null before that and the
            // transient parent could not be set.
            winId();
            if (windowHandle() && ownerWindow->windowHandle())
                windowHandle()->setTransientParent(ownerWindow->windowHandle());
        }
        // Filtering on the application sees a key before the focused child does, so an edit or
        // list cannot consume Enter or Escape first.
        qApp->installEventFilter(this);
    }
    ~DialogFrame() override { qApp->removeEventFilter(this); }

protected:
    void closeEvent(QCloseEvent* event) override {
        // The window never closes by itself; it stays until the procedure answers the command by
        // calling endDialog.
        event->ignore();
        if (!state_.ended && (state_.tmpl->style & dlgStyle::systemMenu)) sendCommand(state_.handle, dialogId::cancel);
    }

    // Returning true swallows the key. Every open frame has its filter on the application, so each
    // one acts only on widgets in its own window.
    bool eventFilter(QObject* target, QEvent* event) override {
        if (event->type() != QEvent::KeyPress || !target->isWidgetType()) return false;
        if (static_cast<QWidget*>(target)->window() != this || state_.ended) return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Escape) {
            sendCommand(state_.handle, dialogId::cancel);
            return true;
        }
        if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
        std::uint16_t id = state_.defaultId;
        QWidget* focus = QApplication::focusWidget();
        // Radio buttons and check boxes are not QPushButtons, so Enter on them still goes to the
        // default button.
        if (focus && focus->window() == this && qobject_cast<QPushButton*>(focus)) {
            if (WindowHandle h = internal::handleOf(focus)) id = controlId(h);
        }
        const WindowHandle button = dialogItem(state_.handle, id);
        // Enter on a disabled button is swallowed without a command.
        if (button && !plat::isEnabled(button)) return true;
        sendCommand(state_.handle, id);
        return true;
    }

private:
    OpenDialog& state_;
};

// Plays scripted answers in place of a user. Each round lets pending work run, performs the
// answer's actions, then lets their effects run; if the dialog is still open, the next answer for
// the same record is taken. Running out of answers gives -1.
LResult runScripted(OpenDialog& state, testing::Script& script, const testing::ModalRecord& rec,
                    testing::Script::Answer answer) {
    for (;;) {
        testing::DialogDriver driver(state.handle);
        testing::pumpModal();
        if (!state.ended && answer.actions) answer.actions(driver);
        testing::pumpModal();
        if (state.ended) return state.result;
        std::optional<testing::Script::Answer> next = script.take(rec, true);
        if (!next) return -1;
        answer = std::move(*next);
    }
}

}  // namespace

// Registering a name again, in whatever case, replaces the earlier template.
void registerDialogTemplate(const std::string& name, DialogTemplate tmpl) {
    templates()[foldCase(name)] = std::move(tmpl);
}

// The pointer leads into the registry: registering the same name overwrites what it points to, and
// clearing the registry leaves it dangling. Other registrations do not move it.
const DialogTemplate* findDialogTemplate(const std::string& name) {
    auto it = templates().find(foldCase(name));
    return it == templates().end() ? nullptr : &it->second;
}

void clearDialogTemplates() { templates().clear(); }

DialogBaseUnits dialogBaseUnits(const std::string& fontFace, std::int16_t pointSize) {
    // Fonts can be measured only once the application object exists.
    internal::ensureApplication();
    return baseUnitsOf(dialogFont(fontFace, pointSize));
}

LResult dialogBox(InstanceHandle, const std::string& templateName, WindowHandle owner, DialogProc proc,
                  LParam initParam) {
    const DialogTemplate* tmpl = findDialogTemplate(templateName);
    if (!tmpl) return -1;
    // A copy: the procedure may register templates while the dialog is open.
    const DialogTemplate copy = *tmpl;
    return dialogBoxFromTemplate(copy, templateName, owner, proc, initParam);
}

namespace internal {

// Upper-casing makes the translation context independent of how the caller spelled the name:
// "About" is stored as "about", yet both spellings give "ABOUT".
std::string dialogContext(const std::string& name) {
    std::string context = name;
    for (char& c : context) c = char(std::toupper(static_cast<unsigned char>(c)));
    return context;
}

// Texts of controls that show one; an icon's text names its resource.
bool showsText(ControlKind kind) {
    return kind != ControlKind::icon && kind != ControlKind::edit && kind != ControlKind::listBox &&
           kind != ControlKind::vScrollBar;
}

// Works on a copy, so the registered template keeps its source texts and can be translated afresh
// each time it opens.
DialogTemplate translatedTemplate(const DialogTemplate& tmpl, const std::string& name) {
    const std::string context = dialogContext(name);
    DialogTemplate out = tmpl;
    out.caption = translate(context.c_str(), tmpl.caption);
    for (ControlTemplate& c : out.controls)
        if (showsText(c.kind)) c.text = translate(context.c_str(), c.text);
    return out;
}

// Lists (context, source text) pairs under the same contexts translatedTemplate looks up, the
// caption first and then the controls in template order. Empty and repeated texts are kept.
std::vector<std::pair<std::string, std::string>> registeredDialogTexts() {
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& [name, tmpl] : templates()) {
        const std::string context = dialogContext(name);
        out.emplace_back(context, tmpl.caption);
        for (const ControlTemplate& c : tmpl.controls)
            if (showsText(c.kind)) out.emplace_back(context, c.text);
    }
    return out;
}

}  // namespace internal

// Returns the value given to endDialog, or -1 when the dialog could not be opened or its loop
// stopped without an end.
LResult dialogBoxFromTemplate(const DialogTemplate& englishTemplate, const std::string& name, WindowHandle owner,
                              DialogProc proc, LParam initParam) {
    initializePlatform();
    const DialogTemplate tmpl = internal::translatedTemplate(englishTemplate, name);
    // A stale owner handle counts as no owner.
    if (owner && !isWindow(owner)) owner = 0;
    testing::ModalRecord rec;
    rec.kind = testing::ModalKind::dialog;
    rec.owner = owner;
    rec.name = name;
    testing::Script* script = testing::Script::active();
    std::optional<testing::Script::Answer> scripted;
    if (script) {
        script->record(rec);
        // The first answer is taken before anything is built, so a dialog the script does not
        // answer never reaches the procedure.
        scripted = script->take(rec);
        if (!scripted) return -1;
    } else if (testing::nobodyCanAnswer(rec, "not shown")) {
        return -1;
    }

    OpenDialog state;
    state.proc = proc;
    state.tmpl = &tmpl;
    const QFont font = dialogFont(tmpl.fontFace, tmpl.pointSize);
    state.base = baseUnitsOf(font);

    if (owner) internal::showOwnerForModal(owner);
    QWidget* ownerWidget = owner ? internal::widgetOf(owner) : nullptr;
    auto frame = std::make_unique<DialogFrame>(state, ownerWidget ? ownerWidget->window() : nullptr);
    // CustomizeWindowHint drops Qt's default title bar hints, leaving only the parts the template
    // asks for.
    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint;
    if (tmpl.style & dlgStyle::caption) flags |= Qt::WindowTitleHint;
    if (tmpl.style & dlgStyle::systemMenu) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    frame->setWindowFlags(flags);
    frame->setWindowTitle(internal::toQt(tmpl.caption));
    frame->setFont(font);
    frame->setWindowModality(Qt::ApplicationModal);
    const Rect box = placeInDialogUnits(tmpl.x, tmpl.y, tmpl.cx, tmpl.cy, state.base);
    frame->setFixedSize(box.width(), box.height());
    // The template position is relative to the owner's client area, or to the screen without an
    // owner.
    const Point origin = owner ? clientToScreen(owner, Point{box.left, box.top}) : Point{box.left, box.top};
    frame->setGeometry(origin.x, origin.y, box.width(), box.height());  // the client area, not the frame

    internal::TopLevelOptions options;
    options.frame = frame.get();
    options.client = frame.get();
    options.owner = owner;
    options.isDialog = true;
    options.keysToQueue = false;
    options.baseCharWidth = state.base.charWidth;
    options.baseCharHeight = state.base.charHeight;
    // The program's procedure never sees Close: it arrives there as the cancel command, or is
    // dropped when the dialog has no system menu. The lambda refers to the local state, so the
    // window must be unregistered before this function returns.
    options.proc = [&state](WindowHandle window, std::uint32_t message, WParam wParam, LParam lParam) -> LResult {
        if (message == msg::Close) {
            if (!state.ended && (state.tmpl->style & dlgStyle::systemMenu)) sendCommand(window, dialogId::cancel);
            return 0;
        }
        return state.proc ? state.proc(window, message, wParam, lParam) : 0;
    };
    state.handle = internal::registerTopLevel(options);
    if (!state.handle) return -1;
    // Entered before InitDialog, so the procedure can already call endDialog or mapDialogRect from
    // there.
    openDialogs()[state.handle] = &state;

    WindowHandle firstTabStop = 0;
    std::vector<std::pair<ControlKind, QWidget*>> made;
    for (const ControlTemplate& c : tmpl.controls) {
        const CreateAs as = createAs(c);
        const Rect r = placeInDialogUnits(c.x, c.y, c.cx, c.cy, state.base);
        const WindowHandle control = createWindow(as.className, c.text, as.style | style::child | style::visible,
                                                  r.left, r.top, r.width(), r.height(), state.handle, idOf(c));
        // A control that fails is reported and left out; the dialog still opens.
        if (!control) {
            std::fprintf(stderr, "dialog '%s': control %d (%s) could not be created\n", tmpl.caption.c_str(), c.id,
                         as.className);
            continue;
        }
        if (QWidget* w = internal::widgetOf(control)) {
            made.emplace_back(c.kind, w);
            w->setFont(font);
            // Without the tab stop style, Tab skips the control but a click can still focus it.
            if (!(c.style & ctlStyle::tabStop) && w->focusPolicy() != Qt::NoFocus) w->setFocusPolicy(Qt::ClickFocus);
        }
        // The last default push button wins; without one the default stays the OK id.
        if (c.kind == ControlKind::defaultPushButton) state.defaultId = idOf(c);
        if (!firstTabStop && (c.style & ctlStyle::tabStop) && c.kind != ControlKind::groupBox) firstTabStop = control;
    }

    // Texts longer than the template's room (another language, a wider face) grow their
    // controls, or the dialog.
    std::vector<QWidget*> widgets;
    for (const auto& entry : made) widgets.push_back(entry.second);
    if (const int width = internal::fitDialogTexts(widgets, box.width()); width != box.width()) {
        // The size was fixed above, so the fixed size has to change too or the frame could not
        // widen.
        frame->setFixedSize(width, box.height());
        frame->resize(width, box.height());
    }
    internal::nameDialogControls(made);

    // Read before the owner is disabled, since disabling a window can take the focus from it.
    const WindowHandle previousFocus = focusWindow();
    // An owner that was already disabled, or no owner at all, must not be enabled at the end.
    const bool ownerWasDisabled = owner ? !isEnabled(owner) : true;
    if (owner) enableWindow(owner, false);
    // Runs while the frame is still hidden. A procedure that ends the dialog here keeps it from
    // ever being shown.
    const LResult init = proc ? proc(state.handle, msg::InitDialog, WParam(firstTabStop), initParam) : 0;
    if (!state.ended) {
        dialog_internal::setDialogBackground(frame.get(),
                                             internal::askColors(state.handle, state.handle, ctlColor::dialog).brush);
        frame->show();
        frame->activateWindow();
        // A zero answer to InitDialog leaves the focus where the procedure put it.
        if (init && firstTabStop) setFocus(firstTabStop);
    }

    LResult result = -1;
    if (scripted) {
        result = runScripted(state, *script, rec, std::move(*scripted));
    } else if (state.ended || internal::runModalLoop([&state] { return state.ended; })) {
        result = state.ended ? state.result : -1;
    }
    // Also covers a loop that stopped without endDialog: closing or keys during the teardown below
    // send no further commands.
    state.ended = true;

    // Enabled before the frame hides, so the owner can take the activation back.
    if (owner && !ownerWasDisabled) enableWindow(owner, true);
    frame->hide();
    // Sent while the handle and the controls still exist, so the procedure can read them a last
    // time.
    if (proc) proc(state.handle, msg::Destroy, 0, 0);
    openDialogs().erase(state.handle);
    // Unregistering comes before the widget is deleted, and both happen while the state they refer
    // to is alive.
    internal::unregisterTopLevel(state.handle);
    frame.reset();
    // The procedure may have destroyed the window that had the focus.
    if (previousFocus && isWindow(previousFocus)) setFocus(previousFocus);
    return result;
}

namespace dialog_internal {
// Reads red from bits 16 to 23, green from 8 to 15 and blue from the low byte: 0xFF8000 gives 255,
// 128, 0. Without a brush the application's own window colour returns, so no earlier colour
// lingers.
void setDialogBackground(QWidget* dialog, std::optional<Color> brush) {
    QPalette palette = dialog->palette();
    if (brush) {
        const QColor colour(int((*brush >> 16) & 0xFF), int((*brush >> 8) & 0xFF), int(*brush & 0xFF));
        palette.setColor(QPalette::Window, colour);
    } else {
        palette.setColor(QPalette::Window, QApplication::palette(dialog).color(QPalette::Window));
    }
    dialog->setPalette(palette);
    dialog->setAutoFillBackground(brush.has_value());
}
}  // namespace dialog_internal

// Only records the end; the window lives on until dialogBoxFromTemplate regains control. The first
// result stands: a second call, or a handle that is no open dialog, returns false.
bool endDialog(WindowHandle dialog, LResult result) {
    auto it = openDialogs().find(dialog);
    if (it == openDialogs().end() || it->second->ended) return false;
    it->second->ended = true;
    it->second->result = result;
    return true;
}

// True only between endDialog and the teardown; a dialog already gone gives false.
bool dialogEnded(WindowHandle dialog) {
    auto it = openDialogs().find(dialog);
    return it != openDialogs().end() && it->second->ended;
}

// Uses the units of this dialog's own font, so the result matches its controls; nullopt when the
// handle is no open dialog.
std::optional<Rect> mapDialogRect(WindowHandle dialog, Rect rect) {
    auto it = openDialogs().find(dialog);
    if (it == openDialogs().end()) return std::nullopt;
    return dialogUnitsToPixels(rect, it->second->base);
}

// Accepts the dialog itself or a window inside it, found through its top-level window; 0 when that
// is no open dialog.
WindowHandle dialogOf(WindowHandle window) {
    if (window == 0) return 0;
    if (openDialogs().count(window)) return window;
    const WindowHandle top = topLevelOf(window);
    return openDialogs().count(top) ? top : 0;
}

}  // namespace plat
