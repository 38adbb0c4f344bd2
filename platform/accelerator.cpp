/*
 * Keeps accelerator tables by lower-case name and turns a matching key press into a menu command.
 * Loading gives a handle that stands for the name, and translateAccelerator follows it to the
 * table, lets the window refresh its menu, and sends the command if the menu allows it.
 */
#include "platform/accelerator.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <mutex>

#include "platform/control.h"
#include "platform/core_state.h"
#include "platform/menu.h"
#include "platform/menu_internal.h"
#include "platform/message.h"
#include "platform/window.h"

namespace plat {
namespace {

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

struct Tables {
    std::map<std::string, std::vector<Accelerator>> byName;
    // Holds the name, not the table, so registering a name again also changes what handles already
    // loaded find.
    std::map<AcceleratorHandle, std::string> loaded;
};
Tables& tables() {
    // Never deleted, so it stays usable while other static objects are destroyed at exit.
    static auto* t = new Tables;
    return *t;
}

bool focusInEditField() { return controlType(focusWindow()) == ControlType::edit; }

// The item and every popup leading to it are enabled (an item no menu holds counts
// as enabled: the key alone names it).
bool commandEnabled(WindowHandle window, std::uint16_t command) {
    const MenuHandle bar = windowMenu(window);
    std::vector<MenuHandle> path;
    std::int32_t position = -1;
    if (!bar || !internal::findCommandPath(bar, command, &path, &position)) return true;
    auto usable = [](MenuHandle menu, std::int32_t at) {
        const std::int32_t state = menuItemState(menu, std::uint32_t(at), By::position);
        return state >= 0 && !(state & (mf::grayed | mf::disabled));
    };
    MenuHandle parent = bar;
    for (MenuHandle popup : path) {
        // A popup is looked up by its position in the parent, since its state is asked by position
        // too.
        std::int32_t at = 0;
        while (at < menuItemCount(parent) && subMenu(parent, at) != popup) ++at;
        if (!usable(parent, at)) return false;
        parent = popup;
    }
    return usable(parent, position);
}

}  // namespace

void registerAccelerators(const std::string& name, std::vector<Accelerator> table) {
    tables().byName[lower(name)] = std::move(table);
}

AcceleratorHandle loadAccelerators(InstanceHandle, const std::string& name) {
    // Uses count because operator[] would create an empty table for an unknown name.
    if (!tables().byName.count(lower(name))) return 0;
    const AcceleratorHandle handle = internal::newHandle();
    tables().loaded[handle] = lower(name);
    return handle;
}

bool translateAccelerator(WindowHandle window, AcceleratorHandle table, const Message* message) {
    if (!message || message->id != msg::KeyDown || !isWindow(window)) return false;
    if (message->window != window && !isChild(window, message->window)) return false;
    const auto loaded = tables().loaded.find(table);
    if (loaded == tables().loaded.end()) return false;
    const bool ctrl = isKeyDown(vk::control), shift = isKeyDown(vk::shift);
    for (const Accelerator& a : tables().byName[loaded->second]) {
        // Modifiers must match exactly: Ctrl+Shift+S does not trigger an entry for Ctrl+S.
        if (a.key != message->wParam || a.ctrl != ctrl || a.shift != shift) continue;
        // Returning false lets the message loop pass the key on to the edit field.
        if (a.leftToEditFields && focusInEditField()) return false;
        // Must come before commandEnabled, which reads the item states the window updates on
        // InitMenu.
        sendMessage(window, msg::InitMenu, WParam(windowMenu(window)), 0);
        if (commandEnabled(window, a.command)) sendMessage(window, msg::Command, WParam(makeLong(a.command, 1)), 0);
        // The key counts as used even when its command is greyed, so it does not reach the focused
        // control as well.
        return true;
    }
    return false;
}

std::string acceleratorText(const Accelerator& a) {
    std::string key;
    // Covers F1 to F12: key 0x74 is 4 past f1 and gives "F5".
    if (a.key >= vk::f1 && a.key <= vk::f1 + 11) key = "F" + std::to_string(a.key - vk::f1 + 1);
    else if (a.key == vk::left) key = "Left";
    else if (a.key == vk::right) key = "Right";
    else if (a.key == vk::period) key = ".";
    else key = std::string(1, char(a.key));
    return std::string(a.ctrl ? "Ctrl+" : "") + (a.shift ? "Shift+" : "") + key;
}

}  // namespace plat
