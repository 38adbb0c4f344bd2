// File > Rip disc...: the rip dialog. It shows the disc and its titles (those of the
// title fields), the output folder, the file name pattern, the format and the reading
// options; Rip starts the rip on a thread of its own while the dialog shows each track's
// progress and the whole rip's (percent, speed as a multiple of real time, time left),
// and Cancel stops it (the tracks finished stay, the one being written goes). Playback
// is stopped first; the rip opens the drive on its own and lets it go when it ends.
//
// The only part of the rip that uses the platform. Its template, DLG_RIP:
//   1101 folder (edit)          1102 file name pattern (edit)
//   1103 one file per track     1104 one file and a cue sheet (radio buttons)
//   1105 FLAC level (edit)      1106 read offset (edit)
//   1107 test and copy          1108 burst mode (check boxes)
//   1109 the disc (text)        1110 the track's progress    1111 the whole rip's
//   1 Rip                       2 Cancel / Close
#pragma once

#include <cstdint>

#include "platform/types.h"

namespace rip {

namespace ripDialogId {
constexpr std::uint16_t folder = 1101;
constexpr std::uint16_t pattern = 1102;
constexpr std::uint16_t perTrack = 1103;
constexpr std::uint16_t single = 1104;
constexpr std::uint16_t level = 1105;
constexpr std::uint16_t offset = 1106;
constexpr std::uint16_t testAndCopy = 1107;
constexpr std::uint16_t burst = 1108;
constexpr std::uint16_t disc = 1109;
constexpr std::uint16_t trackProgress = 1110;
constexpr std::uint16_t overallProgress = 1111;
constexpr std::uint16_t rip = 1;
constexpr std::uint16_t cancel = 2;
}  // namespace ripDialogId

// Command 133. Asks first, for a disc without titles, whether to look them up.
void ripDiscCommand();

plat::LResult RIPDIALOGPROC(plat::WindowHandle dialog, std::uint32_t message, plat::WParam wParam,
                            plat::LParam lParam);

}  // namespace rip
