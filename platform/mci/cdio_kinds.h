// The drive kinds built on libcdio, registered with the drive factory:
//
//   [drive]
//   kind=auto       a physical drive when one is found, else the demo disc image
//                   (demo=<image>, default: sonavel-demo.cue beside the executable)
//   kind=device     a physical drive: device=/dev/sr0 (empty: the first drive found)
//   kind=image      a disc image: image=<file>.cue (also .toc, .nrg)
//   tray=cdtray     images (and auto's demo disc): the tray file whose door line the
//                   door follows (default "cdtray"; none: no tray file)
//
//   output=digital  (default) audio sectors are read and played through the sink;
//   output=analog   the drive plays through its own audio output (physical drives)
//   sink=alsa       (default) ALSA's PCM alsa=<name> (default "default"); or
//   sink=wav        a WAV file wav=<file> (default capture.wav) of what was played; or
//   sink=none       silence, on time
//   pace=clock      (default) the WAV and silent sinks keep real time; pace=fast plays
//                   as fast as the disc is read (for capturing a disc)
//
// Relative paths are taken from the data directory.
#pragma once

#include <string>

namespace plat {

void registerCdioDriveKinds();

// The demo disc's default place: beside the executable.
std::string defaultDemoImagePath();

}  // namespace plat
