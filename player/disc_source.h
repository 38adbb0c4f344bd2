// Where the disc comes from: a CD drive or a disc image, named on the command line
// (--drive, --image, or a bare argument as the desktop passes it: a cdda:// or file://
// URI, a path) or by the desktop's media controls while the player runs.
#pragma once

#include <string>

struct DiscSource {
    enum class Kind { configured, device, image };
    Kind kind = Kind::configured;  // configured: what cdaudio.ini names
    std::string path;              // device: "" for the first drive found; image: absolute
};

// Reads one argument: "cdda://" (the first drive), "cdda:///dev/sr0", "cdda://sr0/…"
// (the drive /dev/sr0; a track part is ignored), "file:///music/album.cue" (%XX decoded),
// or a plain path (a block device is a drive, anything else an image; relative paths
// are taken from the present working directory). False with `error` for another
// scheme, a file:// URI of another host or a malformed name.
bool discSourceOf(const std::string& argument, DiscSource& source, std::string& error);

// True when `source` can be opened now: a drive's device exists, an image is a regular
// file (never a FIFO, which would block the open). False with `error` naming the path
// and the reason.
bool checkDiscSource(const DiscSource& source, std::string& error);

// Makes `source` the drive that the next open of the device uses.
void useDiscSource(const DiscSource& source);

// The source the last useDiscSource put in force (configured before any).
const DiscSource& discSourceInUse();

// The URI of `source` for another process: "cdda://" (the first drive), "cdda:///dev/sr0",
// "file:///music/my%20album.cue".
std::string uriOf(const DiscSource& source);

// Without a window: opens the drive the configuration (and useDiscSource) names, opens
// its door and closes the device. False with `error` when the device cannot be opened.
bool ejectConfiguredDrive(std::string& error);
