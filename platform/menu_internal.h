// Inside the windowing core: the Qt side of menus, for the test affordances.
#pragma once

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

}  // namespace plat::internal
