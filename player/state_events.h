// The player's state events: after every command, click and poll of the main window
// the player tells its listener that its state may have changed. The desktop's media
// controls subscribe (they compare and signal what differs); the player knows nothing
// of them. Only the standard library is below it.
#pragma once

#include <functional>

// Called after every command, click and timer message of the main window, whoever
// caused it. An empty function removes it.
void setStateListener(std::function<void()> listener);

// Calls the listener; nothing without one.
void playerStateChanged();
