// Inside the platform layer: the accessibility factory and the marks that give the
// program's windows their accessible interfaces.
#pragma once

class QWidget;

namespace plat::internal {

// Installs the factory of the program windows' interfaces (once, with the application).
void installAccessibility();
// `frame` reads as a frame, `client` as the area of its painted parts and controls.
void markProgramWindow(QWidget* frame, QWidget* client);

}  // namespace plat::internal
