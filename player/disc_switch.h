// Another disc while the player runs: the desktop's media controls name a drive or an
// image, and the player turns to it as to a disc put in.
#pragma once

#include <string>

#include "player/disc_source.h"

// While the player runs: stops play, closes the device and opens it on `source`; the
// next poll takes the disc found there as a new disc (the titles of the one before
// saved or asked about as when a disc leaves) and plays it. False with `error`, the
// drive before kept, when `source` cannot be checked or opened.
bool switchDiscSource(const DiscSource& source, std::string& error);
