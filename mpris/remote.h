// A second start hands its request to the player already running for this user (on the
// session bus as org.mpris.MediaPlayer2.sonavel) instead of starting beside it: the
// desktop entry's actions, and a disc the desktop opens with the player.
#pragma once

#include <string>

enum class RemoteRequest { play, eject, openUri };

enum class RemoteAnswer {
    none,     // no player runs (or there is no session bus): start one
    done,     // the running player took the request
    refused,  // it answered with an error (`error` says which)
};

// REQUIRES: the platform is set up (a Qt application exists). `uri` for openUri only.
RemoteAnswer askRunningPlayer(RemoteRequest request, const std::string& uri, std::string& error);
