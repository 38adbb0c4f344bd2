// The desktop's media controls: the player as an MPRIS2 media player on the D-Bus
// session bus (org.mpris.MediaPlayer2.sonavel), so that media keys, desktop widgets
// and tools such as playerctl play, pause, skip and show the titles. It subscribes to
// the player's state events (player/state_events.h); nothing of the player or the
// panel calls it, only the program's start (app/main.cpp). This header includes no Qt.
#pragma once

#include <string>

// Connects to the bus at `busAddress` ("" for the session bus), takes the name
// org.mpris.MediaPlayer2.sonavel (or, when another copy holds it,
// org.mpris.MediaPlayer2.sonavel.instance<pid>) and serves the player. REQUIRES: the
// main window exists. Returns false, with `error` saying why, when there is no bus or
// the name cannot be had; the program then runs on without media controls.
bool startMediaControl(const std::string& busAddress, std::string& error);

// Gives the name back and leaves the bus. Safe when never started.
void stopMediaControl();

// The bus name held, "" while not started.
std::string mediaControlName();

// Tells the desktop what changed since the last call (signals PropertiesChanged for
// the properties that differ). Cheap, asks the drive nothing; a no-op while not
// started. While started it is the listener of the player's state events, so it runs
// after every command, click and poll of the main window.
void mediaStateChanged();
