/*
 * Builds a small main window with an edit field, a scroll bar, a label and a File menu whose
 * commands open a template dialog, a message box and a file dialog. demoProc receives the window's
 * messages and passes menu commands to onCommand and painting to onPaint. The options dialog runs
 * optionsProc, which fills its controls from the field and demoState and writes both back only on
 * OK. createDemoWindow has to register the template, the menu and the class before they are used,
 * since they are looked up by name.
 */
#include "tests/platform/demo_window.h"

#include <string>

#include "platform/control.h"
#include "platform/dialog.h"
#include "platform/filedialog.h"
#include "platform/menu.h"
#include "platform/message.h"
#include "platform/msgbox.h"
#include "platform/paint.h"
#include "platform/resource.h"
#include "platform/window.h"

namespace demo {

namespace {

// Holds what the options dialog last accepted. optionsProc writes it, state() hands it out, and
// createDemoWindow sets it back to its defaults.
State demoState;

plat::DialogTemplate optionsTemplate() {
    namespace cs = plat::ctlStyle;
    using plat::ControlKind;
    plat::DialogTemplate t;
    t.caption = "Demo options";
    t.x = 20, t.y = 20, t.cx = 180, t.cy = 110;
    // In captions a single & marks the mnemonic and a double one shows an ampersand, so the check
    // box reads "Loud & clear". The quiet button carries cs::group and the noisy one does not,
    // which makes the two a single radio group.
    t.controls = {
        {ControlKind::leftText, plat::noControlId, "&Name:", 8, 10, 30, 8, cs::group},
        {ControlKind::edit, id::name, "", 40, 8, 80, 12, cs::tabStop | cs::border | cs::autoHScroll},
        {ControlKind::autoCheckBox, id::loud, "&Loud && clear", 8, 26, 70, 10, cs::tabStop},
        {ControlKind::groupBox, plat::noControlId, "Mood", 90, 24, 80, 40, 0},
        {ControlKind::autoRadioButton, id::quiet, "&Quiet", 96, 36, 60, 10, cs::group | cs::tabStop},
        {ControlKind::autoRadioButton, id::noisy, "N&oisy", 96, 48, 60, 10, 0},
        {ControlKind::listBox, id::tracks, "", 8, 40, 76, 44,
         cs::tabStop | cs::border | cs::multipleSelection | cs::notify | cs::useTabStops | cs::vScroll},
        {ControlKind::defaultPushButton, plat::dialogId::ok, "OK", 40, 90, 40, 14, cs::tabStop},
        {ControlKind::pushButton, plat::dialogId::cancel, "Cancel", 100, 90, 40, 14, cs::tabStop},
    };
    return t;
}

plat::WindowHandle optionsOwner = 0;  // the window that opened the dialog (its init parameter)

// Returns 1 for a message it has dealt with and 0 to leave it to the default handling. CtlColor is
// the exception: its result is the brush.
plat::LResult optionsProc(plat::WindowHandle dialog, std::uint32_t message, plat::WParam wParam, plat::LParam lParam) {
    switch (message) {
    case plat::msg::InitDialog: {
        // The value given to dialogBox as its last argument arrives here in lParam. It is kept
        // because the later Command messages do not carry it, and OK needs the window to write the
        // text back.
        optionsOwner = plat::WindowHandle(lParam);
        plat::setDialogItemText(dialog, id::name, plat::dialogItemText(optionsOwner, id::field));
        plat::checkDialogButton(dialog, id::loud, demoState.loud);
        // Checks one button of the range from quiet to noisy and clears the other.
        plat::checkRadioButton(dialog, id::quiet, id::noisy, demoState.noisy ? id::noisy : id::quiet);
        const plat::WindowHandle list = plat::dialogItem(dialog, id::tracks);
        plat::listSetTabStops(list, {14});
        for (const char* line : {"1\tIntro", "2\tTheme", "3\tCoda"}) plat::listAddString(list, line);
        return 1;
    }
    case plat::msg::CtlColor: {
        // Grey for the dialog, its buttons and texts; edit fields and lists keep theirs.
        const int kind = plat::ctlColorKind(lParam);
        if (kind != plat::ctlColor::dialog && kind != plat::ctlColor::button && kind != plat::ctlColor::staticText)
            return 0;
        // The background behind the text gets the same grey as the brush, so that texts do not
        // stand in boxes of another colour.
        plat::setBkColor(plat::DcHandle(wParam), plat::rgb(192, 192, 192));
        return plat::LResult(plat::stockObject(plat::Stock::lightGrayBrush));
    }
    case plat::msg::Command:
        switch (plat::lowWord(wParam)) {
        case plat::dialogId::ok: {
            plat::setDialogItemText(optionsOwner, id::field, plat::dialogItemText(dialog, id::name));
            demoState.loud = plat::isDialogButtonChecked(dialog, id::loud);
            demoState.noisy = plat::isDialogButtonChecked(dialog, id::noisy);
            // Emptied first because the loop appends. The comma is added only before a second or
            // later line, so one line gives no comma and no selection gives an empty string.
            demoState.pickedLines.clear();
            const plat::WindowHandle list = plat::dialogItem(dialog, id::tracks);
            for (std::int32_t i : plat::listSelItems(list)) {
                if (!demoState.pickedLines.empty()) demoState.pickedLines += ",";
                demoState.pickedLines += plat::listText(list, i);
            }
            // Comes last, because the values above are read from the dialog's own controls.
            plat::endDialog(dialog, plat::dialogId::ok);
            return 1;
        }
        // Closes the dialog without touching demoState or the owner's field, so everything entered
        // is dropped.
        case plat::dialogId::cancel: plat::endDialog(dialog, plat::dialogId::cancel); return 1;
        default: return 0;
        }
    default: return 0;
    }
}

void onCommand(plat::WindowHandle window, std::uint16_t command) {
    const plat::WindowHandle field = plat::dialogItem(window, id::field);
    switch (command) {
    // The window is passed twice: as the owner, and as the parameter that InitDialog receives.
    case cmd::options: plat::dialogBox(0, "DEMO_OPTIONS", window, optionsProc, plat::LParam(window)); break;
    case cmd::ask:
        // Only the answer no clears the field; any other result keeps the text.
        if (plat::messageBox(window, "Keep the text?", kTitle, plat::MessageBoxButtons::yesNo,
                             plat::MessageBoxIcon::question) == plat::answer::no)
            plat::setWindowText(field, "");
        break;
    case cmd::open: {
        char file[300] = "";
        plat::FileDialogRequest r;
        r.owner = window;
        // Pairs of description and pattern, each closed by a null. The literal's own final null
        // adds the empty string that ends the list.
        r.filter = "Text files (*.txt)\0*.txt\0All Files (*.*)\0*.*\0";
        r.file = file;
        r.fileSize = sizeof file;
        r.title = kOpenTitle;
        r.flags = plat::ofn::fileMustExist | plat::ofn::hideReadOnly;
        // The field is changed only when a file was chosen; a cancelled dialog leaves it as it
        // was.
        if (plat::getOpenFileName(r)) plat::setWindowText(field, file);
        break;
    }
    case cmd::exit: plat::destroyWindow(window); break;
    default: break;
    }
}

void onPaint(plat::WindowHandle window) {
    plat::PaintInfo info;
    const plat::DcHandle dc = plat::beginPaint(window, &info);
    const plat::Rect client = plat::clientRect(window);
    plat::fillRect(dc, client, plat::stockObject(plat::Stock::lightGrayBrush));
    plat::selectObject(dc, plat::stockObject(plat::Stock::blackPen));
    // In a client area 200 high the lines lie at 60, 68 and so on to 196, 18 in all, and start
    // below the text drawn at 40.
    for (std::int32_t y = 60; y < client.bottom; y += 8) {
        plat::moveTo(dc, 10, y);
        plat::lineTo(dc, client.right - 10, y);
    }
    plat::setBkColor(dc, plat::rgb(192, 192, 192));
    plat::textOut(dc, 10, 40, "Sonavel platform demo");
    plat::endPaint(window, &info);
}

plat::LResult demoProc(plat::WindowHandle window, std::uint32_t message, plat::WParam wParam, plat::LParam lParam) {
    switch (message) {
    case plat::msg::Command:
        // A menu command has no control handle in lParam. Notifications from the window's own
        // controls carry one and are dropped here, so that a control's id is not taken for a
        // command.
        if (lParam == 0) onCommand(window, plat::lowWord(wParam));
        return 0;
    case plat::msg::VScroll: {
        const plat::WindowHandle bar = plat::WindowHandle(lParam);
        // The new position may leave the range; setScrollPos then brings it back. The label is
        // therefore written from scrollPos and not from pos: at 10, one more lineDown asks for 11,
        // and both the bar and the label stay at 10. Other scroll codes leave the position
        // unchanged.
        std::int32_t pos = plat::scrollPos(bar);
        if (plat::lowWord(wParam) == plat::scroll::lineDown) ++pos;
        if (plat::lowWord(wParam) == plat::scroll::lineUp) --pos;
        plat::setScrollPos(bar, pos);
        plat::setDialogItemText(window, id::label, "Position: " + std::to_string(plat::scrollPos(bar)));
        return 0;
    }
    case plat::msg::Paint: onPaint(window); return 0;
    default: return plat::defWindowProc(window, message, wParam, lParam);
    }
}

}  // namespace

const State& state() { return demoState; }

plat::WindowHandle createDemoWindow() {
    demoState = State{};
    plat::registerDialogTemplate("DEMO_OPTIONS", optionsTemplate());
    plat::MenuTemplate menu;
    menu.items = {{"&File",
                   0,
                   plat::mf::popup,
                   {{"&Open...", cmd::open, plat::mf::none, {}},
                    {"&Options...", cmd::options, plat::mf::none, {}},
                    {"&Ask", cmd::ask, plat::mf::none, {}},
                    {"", 0, plat::mf::separator, {}},
                    {"E&xit", cmd::exit, plat::mf::none, {}}}}};
    plat::registerMenu("DemoMenu", menu);
    plat::WindowClass wc;
    wc.name = "SonavelDemo";
    wc.proc = demoProc;
    wc.background = plat::stockObject(plat::Stock::lightGrayBrush);
    wc.menuName = "DemoMenu";
    plat::registerClass(wc);
    // createWindow takes the outer size, so the frame, caption and menu bar are added to get a
    // client area of 320 by 200.
    const std::int32_t width = 320 + plat::systemMetric(plat::Metric::borderWidth);
    const std::int32_t height = 200 + plat::systemMetric(plat::Metric::captionHeight) +
                                plat::systemMetric(plat::Metric::borderHeight) +
                                plat::systemMetric(plat::Metric::menuHeight);
    // The style does not include visible. The window appears only at showWindow below, when its
    // child controls exist.
    const plat::WindowHandle mainWindow = plat::createWindow("SonavelDemo", kTitle,
                                    plat::style::caption | plat::style::systemMenu | plat::style::minimizeBox, 40, 40,
                                    width, height, 0);
    const std::uint32_t child = plat::style::child | plat::style::visible;
    plat::createWindow("edit", "", child | plat::style::border | plat::style::editAutoHScroll | plat::style::tabStop,
                       10, 10, 220, 22, mainWindow, id::field);
    const plat::WindowHandle bar =
        plat::createWindow("scrollbar", "", child, 240, 10, 16, 40, mainWindow, id::scrollBar);
    plat::setScrollRange(bar, 0, 10);
    plat::createWindow("static", "Position: 0", child, 262, 10, 56, 16, mainWindow, id::label);
    plat::showWindow(mainWindow, plat::Show::normal);
    plat::updateWindow(mainWindow);
    return mainWindow;
}

}  // namespace demo
