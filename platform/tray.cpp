#include "platform/tray.h"

#include <QAction>
#include <QMenu>
#include <QSystemTrayIcon>

#include <map>
#include <memory>

#include "platform/core_state.h"
#include "platform/menu.h"
#include "platform/message.h"
#include "platform/testing.h"
#include "platform/window.h"
#include "platform/window_internal.h"

namespace plat {

namespace {

// The entry owns its menu because QSystemTrayIcon does not take ownership of a context menu.
// Members are destroyed in reverse order, so the menu goes before the icon that shows it.
struct TrayIcon {
    std::unique_ptr<QSystemTrayIcon> shown;  // null under the stand-in tray
    std::unique_ptr<QMenu> menu;
    std::string tip;
    std::uint32_t callbackMessage = 0;
};

std::map<WindowHandle, TrayIcon>& trayIcons() {
    // Kept for the whole process: windows destroyed at exit still look here.
    static auto* icons = new std::map<WindowHandle, TrayIcon>();
    return *icons;
}

bool standInTray = false;

TrayIcon* findIcon(WindowHandle window) {
    auto it = trayIcons().find(window);
    return it == trayIcons().end() ? nullptr : &it->second;
}

// The entry is looked up at the time of the click: an updated callback message takes effect at
// once, and a click after the icon is gone posts nothing.
void postClick(WindowHandle window) {
    if (TrayIcon* icon = findIcon(window)) postMessage(window, icon->callbackMessage, 0, trayEvent::click);
}

// The popup's items as a Qt menu whose actions post Command to `window`.
std::unique_ptr<QMenu> qtMenuOf(MenuHandle popup, WindowHandle window) {
    if (popup == 0) return nullptr;
    auto menu = std::make_unique<QMenu>();
    for (std::int32_t position = 0; position < menuItemCount(popup); ++position) {
        const std::int32_t id = menuItemId(popup, position);
        if (id == 0) {
            menu->addSeparator();
            continue;
        }
        if (id < 0) continue;  // a submenu: the tray's menu is one level
        QAction* action = menu->addAction(internal::toQt(menuItemText(popup, position)));
        // chooseTrayMenuItem() finds the action by this id.
        action->setProperty("platCommand", id);
        const std::int32_t state = menuItemState(popup, std::uint32_t(position), By::position);
        // A negative state counts as enabled; otherwise either of the two bits disables the
        // action.
        action->setEnabled(state < 0 || !(state & (mf::grayed | mf::disabled)));
        // The action captures the handle and the id, not pointers. Id 105 arrives as wParam 105,
        // its high word being notify::none.
        QObject::connect(action, &QAction::triggered, action, [window, id] {
            postMessage(window, msg::Command, WParam(makeLong(std::uint16_t(id), notify::none)), 0);
        });
    }
    return menu;
}

}  // namespace

bool trayAvailable() {
    if (standInTray) return true;
    internal::ensureApplication();
    return QSystemTrayIcon::isSystemTrayAvailable();
}

bool addTrayIcon(WindowHandle window, IconHandle icon, const std::string& tip, MenuHandle menu,
                 std::uint32_t callbackMessage) {
    if (!isWindow(window) || !trayAvailable()) return false;
    TrayIcon& entry = trayIcons()[window];
    entry.callbackMessage = callbackMessage;
    entry.tip = tip;
    entry.menu = qtMenuOf(menu, window);
    if (standInTray) return true;
    // The signal is connected only when the Qt icon is made. Connecting again at an update would
    // post each click twice.
    if (!entry.shown) {
        entry.shown = std::make_unique<QSystemTrayIcon>();
        QObject::connect(entry.shown.get(), &QSystemTrayIcon::activated, entry.shown.get(),
                         [window](QSystemTrayIcon::ActivationReason reason) {
                             if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
                                 postClick(window);
                         });
    }
    entry.shown->setIcon(internal::qtIconOf(icon));
    entry.shown->setToolTip(internal::toQt(tip));
    entry.shown->setContextMenu(entry.menu.get());
    entry.shown->show();
    return true;
}

bool setTrayIconTip(WindowHandle window, const std::string& tip) {
    TrayIcon* icon = findIcon(window);
    if (!icon) return false;
    // An unchanged tooltip is not sent to the tray again.
    if (icon->tip == tip) return true;
    icon->tip = tip;
    if (icon->shown) icon->shown->setToolTip(internal::toQt(tip));
    return true;
}

bool removeTrayIcon(WindowHandle window) {
    auto it = trayIcons().find(window);
    if (it == trayIcons().end()) return false;
    // The icon is hidden and loses its menu before the erase, which destroys the menu first.
    if (it->second.shown) {
        it->second.shown->hide();
        it->second.shown->setContextMenu(nullptr);
    }
    trayIcons().erase(it);
    return true;
}

bool hasTrayIcon(WindowHandle window) { return findIcon(window) != nullptr; }

namespace testing {

void setStandInTray(bool present) {
    // Entries made under one kind of tray are dropped before switching to the other, so no entry
    // outlives its tray.
    for (auto it = trayIcons().begin(); it != trayIcons().end();) it = trayIcons().erase(it);
    standInTray = present;
}

TrayIconShown trayIconOf(WindowHandle window) {
    TrayIconShown shown;
    const TrayIcon* icon = findIcon(window);
    if (!icon) return shown;
    shown.shown = true;
    shown.tip = icon->tip;
    if (icon->menu)
        for (const QAction* action : icon->menu->actions())
            if (!action->isSeparator()) shown.items.push_back(internal::fromQt(action->text()));
    return shown;
}

void clickTrayIcon(WindowHandle window) {
    postClick(window);
    pumpMessages();
}

// Refuses a disabled item, as the real menu would. The Command posted by the action is pumped
// before returning, so the caller sees its effects.
bool chooseTrayMenuItem(WindowHandle window, std::uint16_t commandId) {
    const TrayIcon* icon = findIcon(window);
    if (!icon || !icon->menu) return false;
    for (QAction* action : icon->menu->actions()) {
        if (action->property("platCommand").toInt() != commandId || !action->isEnabled()) continue;
        action->trigger();
        pumpMessages();
        return true;
    }
    return false;
}

}  // namespace testing

}  // namespace plat
