// Menus: a menu bar of popups built from a template, items with command ids and
// separators, a Help popup kept at the right edge, and popups whose items run in
// columns.
//
// Choosing an item posts Command (wParam: makeLong(id, notify::none), lParam: 0) to
// the window owning the menu bar. When a popup of the bar is about to open, the
// window gets InitMenu (wParam: the bar) and then InitMenuPopup (wParam: the popup,
// lParam: its position in the bar), and the popup shows the states they leave.
// Changes to the bar itself (greying a popup) show after drawMenuBar().
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/types.h"

namespace plat {

// Flags of an item (template and appendMenu; combine with |).
namespace mf {
constexpr std::uint32_t none = 0;
constexpr std::uint32_t grayed = 1u << 0;       // shown grey, cannot be chosen
constexpr std::uint32_t disabled = 1u << 1;     // cannot be chosen, not grey
constexpr std::uint32_t checked = 1u << 2;      // a check mark
constexpr std::uint32_t separator = 1u << 3;
constexpr std::uint32_t popup = 1u << 4;        // the item opens a submenu
constexpr std::uint32_t columnBreak = 1u << 5;  // the item starts a new column
constexpr std::uint32_t helpRight = 1u << 6;    // a bar item kept at the bar's right edge
}  // namespace mf

// A menu template: the bar's items, each popup with its own items.
struct MenuTemplateItem {
    std::string text;             // "&" before the mnemonic letter
    std::uint16_t id = 0;         // command id (items); 0 for popups and separators
    std::uint32_t flags = mf::none;
    std::vector<MenuTemplateItem> items;  // a popup's items
};
struct MenuTemplate {
    std::vector<MenuTemplateItem> items;
};

// Builds the menu named `name` (resource.h); 0 when there is none.
MenuHandle loadMenu(InstanceHandle instance, const std::string& name);
MenuHandle createMenuFromTemplate(const MenuTemplate& tmpl);
MenuHandle createMenu();       // an empty bar
MenuHandle createPopupMenu();  // an empty popup
// Destroys a menu with its popups (a bar attached to a window is destroyed with it).
bool destroyMenu(MenuHandle menu);

// The bar of a top-level window (0 for none); setMenu attaches a bar.
MenuHandle windowMenu(WindowHandle window);
bool setMenu(WindowHandle window, MenuHandle menu);
// Shows the bar's current items and states.
bool drawMenuBar(WindowHandle window);

// The popup opened by the item at `position`, or 0.
MenuHandle subMenu(MenuHandle menu, std::int32_t position);
std::int32_t menuItemCount(MenuHandle menu);  // -1 for no menu
// The id of the item at `position`: 0 for separators, -1 for popups and bad positions.
std::int32_t menuItemId(MenuHandle menu, std::int32_t position);
std::string menuItemText(MenuHandle menu, std::int32_t position);

// Items are found by command id (searching popups too) or by position in `menu`.
enum class By : std::uint8_t { command, position };
// The enabled state: mf::none (enabled), mf::grayed or mf::disabled. Returns the
// previous state, or -1 when there is no such item.
std::int32_t enableMenuItem(MenuHandle menu, std::uint32_t item, By by, std::uint32_t state);
// Returns the previous check state (mf::checked or mf::none), or -1.
std::int32_t checkMenuItem(MenuHandle menu, std::uint32_t item, By by, bool checked);
// The flags of an item (mf::grayed, mf::checked, ...), or -1.
std::int32_t menuItemState(MenuHandle menu, std::uint32_t item, By by);

// Appends an item (flags may hold mf::columnBreak, mf::grayed, mf::checked,
// mf::separator); with mf::popup, `idOrPopup` is the popup's handle.
bool appendMenu(MenuHandle menu, std::uint32_t flags, std::uint32_t idOrPopup, const std::string& text);
// Deletes an item (a popup item destroys its popup). False when there is none.
bool deleteMenu(MenuHandle menu, std::uint32_t item, By by);

}  // namespace plat
