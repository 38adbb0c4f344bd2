// The CD audio driver: one entry point that takes a command string and answers in text.
//
// Vocabulary (keywords are case-insensitive; <alias> is the name given at open):
//
//   open cdaudio [shareable] alias <alias>
//   close <alias>
//   set <alias> time format ms
//   set <alias> door open | set <alias> door closed
//   status <alias> ready                  "true" / "false"
//   status <alias> number of tracks       decimal count
//   status <alias> start position         ms of track 1's start
//   status <alias> position               ms, the present position
//   status <alias> length                 ms, the disc's playing time
//   status <alias> length track <n>       ms, the length of track n
//   status <alias> type track <n>         "audio", or "other" for a data track
//   info <alias> frames                   the layout for disc IDs, in frames (75 a second
//                                         from the beginning of the disc): "first-track
//                                         last-track lead-out start-1 … start-n"
//   info <alias> text artist [track <n>]  the disc's CD-Text: its performer, or track n's
//   info <alias> text title [track <n>]   its title, or track n's ("" where it has none)
//   play <alias> [from <ms>] [to <ms>] [notify]
//   pause <alias>
//   stop <alias>
//   setaudio <alias> volume to <n>        n from 0 (silent) to 1000 (as recorded)
//   setaudio <alias> off | on             mutes or unmutes, keeping the level
//   setaudio <alias> output to <device>   default, none, or the name of an ALSA PCM
//   status <alias> output error           "" while the sound output works, else why not
//   status <alias> drive error            "" while discs can be read, else why never
//
// The setaudio commands and "status … output error" / "drive error" answer with or without a disc; the
// drive keeps the level, mute and output from one open to the next. A drive without
// sound of its own (the virtual drive) takes them and stays silent.
//
// "play" without "from" plays on from the present position (after a pause it resumes;
// after a stop the position is back at track 1's start); without "to" it plays to the
// end of the disc. A "from" before track 1's start starts at track 1. "notify" is
// accepted and ignored: no callback window is ever given.
//
// Answers are ASCII except the "info" texts, which are UTF-8; an answer cut to the
// buffer is cut before a character, never inside one.
//
// Commands that do not answer write an empty text. A failing command writes an empty
// text too, so a status query without a disc answers "" (which parses as 0).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/mci/drive.h"

namespace plat {

// Error codes of mciSendString; 0 is success.
namespace mciError {
constexpr std::uint32_t ok = 0;
constexpr std::uint32_t unrecognizedCommand = 1001;  // unknown first word, or an empty command
constexpr std::uint32_t unknownAlias = 1002;         // names a device that is not the open one
constexpr std::uint32_t deviceNotOpen = 1003;        // no device is open
constexpr std::uint32_t badNumber = 1004;            // a number that is not plain decimal digits in range
constexpr std::uint32_t outOfRange = 1005;           // a track or position outside the disc
constexpr std::uint32_t notReady = 1006;             // no disc, or the door is open
constexpr std::uint32_t notAudio = 1007;             // play on a data track
constexpr std::uint32_t badParameter = 1008;         // an unknown or misplaced keyword
constexpr std::uint32_t missingParameter = 1009;     // the command ends too early
constexpr std::uint32_t unsupported = 1010;          // e.g. a time format other than ms
constexpr std::uint32_t aliasInUse = 1011;           // open while a device is already open
constexpr std::uint32_t unknownDeviceType = 1012;    // open of a device type other than cdaudio
constexpr std::uint32_t noDrive = 1013;              // open found no drive to use (see the log)
constexpr std::uint32_t deviceFailed = 1014;         // the drive failed (see the log)
}  // namespace mciError

// A short English name of an error code, for logs ("not ready"); "unknown error" for
// codes it does not know.
const char* mciErrorText(std::uint32_t code);

// Sends one command. Writes the answer into `answer`, cut to answerLength - 1 characters
// and always terminated; writes nothing when `answer` is null or answerLength is 0.
// Returns 0 or one of the codes above.
std::uint32_t mciSendString(const char* command, char* answer, std::size_t answerLength);

// One command as the log sees it.
struct MciLogEntry {
    std::string command;
    std::uint32_t code = 0;
    std::string answer;                    // the whole answer, before any cutting
    std::vector<std::string> diagnostics;  // lines the drive reported meanwhile

    // "status cdrom position -> 0 \"62000\"", with diagnostics on further lines.
    std::string line() const;
};

using MciLogHook = std::function<void(const MciLogEntry& entry)>;

// Installs the hook that sees every command (an empty hook removes it).
void setMciLogHook(MciLogHook hook);

// Makes `drive` the drive that the next open uses (and the open device, if one is open,
// keeps using the new drive). nullptr drops the installed drive: the next open builds
// one from the configuration file again.
void installDrive(std::unique_ptr<Drive> drive);

// The drive in use, or nullptr before the first open and after installDrive(nullptr).
Drive* currentDrive();

// Closes the device, drops the drive and the log hook and forgets the configuration:
// the driver as at program start. For orderly shutdown and for tests.
void resetMciDriver();

}  // namespace plat
