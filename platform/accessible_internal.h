// Inside the platform layer: the accessibility factory and the marks that give the
// program's windows their accessible interfaces.
#pragma once

#include <utility>
#include <vector>

#include "platform/dialog.h"

class QWidget;

namespace plat::internal {

// The mark of a menu's grid of items (a QWidgetAction), set before it joins its menu.
inline constexpr const char* gridProperty = "platMenuGrid";

// Installs the factory of the program windows' interfaces (once, with the application).
void installAccessibility();
// `frame` reads as a frame, `client` as the area of its painted parts and controls.
void markProgramWindow(QWidget* frame, QWidget* client);
// `frame` reads as a dialog.
void markDialogWindow(QWidget* frame);

// Names a dialog's fields, lists and scroll bars by the texts that label them: a
// text (or a radio button) on the same row to the left, else the texts of the row just
// above (column headers: "Artist, Title"). A single text label is also linked as the
// control's label. Controls that have a name keep it.
void nameDialogControls(const std::vector<std::pair<ControlKind, QWidget*>>& made);

}  // namespace plat::internal
