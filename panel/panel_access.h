// The front panel as screen readers see it: its buttons, track cells and arrow as
// named buttons and toggles, and the LCD as a text that says what it shows.
#pragma once

#include <string>

// Tells the platform the panel's controls with their names and states as they are
// now; listeners hear of what changed (the LCD's name only when the track or a mode
// changed, not as its times run).
void UpdatePanelAccessibility();

// What the LCD shows, in words ("Track 3, 1:24 of 4:05, shuffle").
std::string lcdDescription();

// Subscribes UpdatePanelAccessibility to the player's state events (once, however
// often called), so the description follows every command, click and poll. The
// program's start calls it before the main window is made.
void followPanelForScreenReaders();
