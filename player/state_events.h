// The player's state events: after every command, click and poll of the main window
// the player tells its listeners that its state may have changed. The desktop's media
// controls and the panel's description for screen readers subscribe (each compares
// and tells what differs); the player knows nothing of them. Only the standard
// library is below it.
#pragma once

#include <functional>

using StateListenerId = int;

// Adds a listener, called after every command, click and timer message of the main
// window (and once when the window is made), whoever caused it. Returns the id that
// removes it; 0 for an empty function, which adds nothing.
StateListenerId addStateListener(std::function<void()> listener);

// Removes the listener `id`; nothing for 0 or an id already removed.
void removeStateListener(StateListenerId id);

// Calls every listener, in the order they were added.
void playerStateChanged();
