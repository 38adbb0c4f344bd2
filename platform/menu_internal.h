// Inside the windowing core: the Qt side of menus, for the test affordances.
#pragma once

#include <QString>

#include <string>
#include <vector>

#include "platform/types.h"

class QAction;
class QMenu;

namespace plat::internal {

// The popup's Qt menu (null until the bar or its parent popup was shown).
QMenu* popupQtMenu(MenuHandle popup);
// The popup's Qt menu, made when missing.
QMenu* ensurePopupQtMenu(MenuHandle popup);
// Fills the popup's Qt menu from its items.
void preparePopup(MenuHandle popup);
// The Qt action of the bar item at `position`.
QAction* barAction(WindowHandle window, std::int32_t position);
// The popups leading to the item `id` (outermost first) and its position in the last.
bool findCommandPath(MenuHandle menu, std::uint16_t id, std::vector<MenuHandle>* path, std::int32_t* position);
void resetMenus();

// A menu item's text before the key shown after its tab ("&Save" of "&Save\tCtrl+S").
std::string menuLabel(const std::string& text);
// A menu item's text as the menu shows it: the label translated, the key in the
// language's names of keys ("Strg+S").
QString shownMenuText(const std::string& text);

}  // namespace plat::internal
