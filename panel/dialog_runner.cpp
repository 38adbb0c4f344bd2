/*
 * Starts modal dialogs from the program's own resources and answers their colour requests with one
 * shared grey.
 */
#include "panel/dialog_runner.h"

#include "platform/app.h"
#include "platform/dialog.h"
#include "platform/paint.h"

plat::LResult runDialog(const std::string& name, plat::WindowHandle owner, plat::DialogProc proc) {
    return plat::dialogBox(plat::programInstance(), name, owner, proc);
}

plat::LResult greyDialogColors(plat::WParam wParam, plat::LParam lParam) {
    const int kind = plat::ctlColorKind(lParam);
    if (kind == plat::ctlColor::msgBox || kind == plat::ctlColor::button || kind == plat::ctlColor::dialog ||
        kind == plat::ctlColor::staticText) {
        plat::setBkColor(static_cast<plat::DcHandle>(wParam), plat::rgb(192, 192, 192));
        // A stock brush, so nobody has to free it; its grey matches the text background set above.
        return plat::LResult(plat::stockObject(plat::Stock::lightGrayBrush));
    }
    return 0;
}
