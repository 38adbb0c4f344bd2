/*
 * Drives the CD device with MCI command strings and turns its text answers into numbers.
 * OpenCdDevice creates the alias "cdrom" that the other commands name, so it must succeed first,
 * and the time format must be set to ms for the lengths and positions to be in ms. ReadToc fills
 * discToc for the rest of the player. mciReturn is a shared buffer that each use overwrites, so an
 * answer must be read before the next command that writes there.
 */
#include "player/mci_channel.h"

#include <cstdio>
#include <string>

#include "platform/mci/driver.h"
#include "platform/msgbox.h"
#include "platform/resource.h"
#include "player/app_state.h"
#include "panel/resources/strings.h"

DiscToc discToc;
char mciReturn[mciReturnSize];

// Clamps to 1 through trackCount + 1, where the extra entry is the end of the last track: on a
// 12-track disc, track 99 gives trackStart[13].
std::int32_t startOfTrack(int track) {
    if (track < 1) track = 1;
    if (track > discToc.trackCount + 1) track = discToc.trackCount + 1;
    return discToc.trackStart[track];
}

std::uint32_t MciSend(const char* command, char* answer, std::size_t answerLength) {
    return plat::mciSendString(command, answer, answerLength);
}

namespace {

// Digits after blanks and a sign, accumulated with wrap-around in 32 bits as a
// C-style conversion of the era would; the caller narrows as the field needs.
std::int32_t parseLeading(const char* text) {
    // Null, empty or non-numeric text gives 0, so a caller cannot tell a missing answer from a
    // real zero.
    if (text == nullptr) return 0;
    const char* p = text;
    while (*p == ' ' || *p == '\t') ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
    }
    // Unsigned arithmetic makes overflow wrap in a defined way: "4294967297" gives 1.
    std::uint32_t value = 0;
    while (*p >= '0' && *p <= '9') {
        value = value * 10u + std::uint32_t(*p - '0');
        ++p;
    }
    if (negative) value = 0u - value;
    return static_cast<std::int32_t>(value);
}

}  // namespace

// Keeps the low 16 bits only: "70000" becomes 70000 - 65536 = 4464.
std::int16_t parseInt16(const char* text) { return static_cast<std::int16_t>(parseLeading(text)); }
std::int32_t parseInt32(const char* text) { return parseLeading(text); }

std::uint32_t OpenCdDevice() { return MciSend("open cdaudio shareable alias cdrom", mciReturn, mciReturnSize); }

void reportCdDeviceFailure() {
    plat::messageBox(appState.mainWindow, plat::loadString(appState.instance, str::noCdRom), appState.caption,
                     plat::MessageBoxButtons::ok, plat::MessageBoxIcon::stop);
}

void reportDriveFailure() {
    char reason[256] = {};
    // Stays silent when the query fails or the driver has no reason to give.
    if (MciSend("status cdrom drive error", reason, sizeof reason) != 0 || reason[0] == '\0') return;
    char text[400];
    std::snprintf(text, sizeof text, plat::loadString(appState.instance, str::driveUnusable).c_str(), reason);
    plat::messageBox(appState.mainWindow, text, plat::loadString(appState.instance, str::warning),
                     plat::MessageBoxButtons::ok, plat::MessageBoxIcon::information);
}

bool CheckAudioDisc() {
    char own[50] = {};
    MciSend("status cdrom start position", own, sizeof own);
    const std::int16_t start = parseInt16(own);
    char playCommand[64];
    // Tries the disc by playing one millisecond: a start of 2000 gives "play cdrom from 2000 to
    // 2001".
    std::snprintf(playCommand, sizeof playCommand, "play cdrom from %d to %d", start, start + 1);
    MciSend("status cdrom position", own, sizeof own);
    const std::int32_t position = parseInt32(own);
    if (position > std::int32_t(start)) return true;  // someone already plays it
    // A refused play is what marks the disc as not being audio.
    if (MciSend(playCommand, nullptr, 0) != 0) return false;
    // The test play leaves the head a millisecond past the start, where the next poll
    // would take the disc at rest for a playing one: bring it back.
    MciSend("stop cdrom", nullptr, 0);
    return true;
}

// trackCount must be set beforehand, as it bounds the loop. Starts are summed from the lengths: a
// start of 2000 with tracks of 233000 and 198000 gives 2000 and 235000.
void ReadToc() {
    MciSend("status cdrom length", mciReturn, 30);
    discToc.discLength = parseInt32(mciReturn);
    MciSend("status cdrom start position", mciReturn, 50);
    std::int32_t start = parseInt32(mciReturn);
    for (int t = 1; t <= discToc.trackCount; ++t) {
        char command[48];
        std::snprintf(command, sizeof command, "status cdrom length track %d", t);
        MciSend(command, mciReturn, 20);
        discToc.trackLength[t] = parseInt32(mciReturn);
        discToc.trackStart[t] = start;
        start += discToc.trackLength[t];
    }
    // One entry past the last track holds the disc's end, 433000 in that example, so
    // startOfTrack(t + 1) also works for the last track.
    discToc.trackStart[discToc.trackCount + 1] = start;
}

std::int32_t QueryPosition() {
    // A buffer of its own leaves mciReturn alone, and zeroing it makes an unanswered query read as
    // 0.
    char answer[20] = {};
    MciSend("status cdrom position", answer, sizeof answer);
    return parseInt32(answer);
}
