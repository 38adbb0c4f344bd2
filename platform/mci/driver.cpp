/*
 * Turns a command string into calls on one process-wide drive and a text answer with an error
 * code. mciSendString splits the command into words, execute checks the verb, the alias and the
 * drive in that order, and one handler per verb parses the rest. The state is a single Driver
 * object behind a recursive mutex, held for the whole command including the log hook. An open must
 * come before the other verbs; it builds a drive from the configuration unless one is already
 * there. Afterwards the drive's diagnostics, the code and the uncut answer go to the log file and
 * the hook.
 */
#include "platform/mci/driver.h"

#include <cstring>
#include <fstream>
#include <mutex>
#include <optional>

#include "platform/paths.h"
#include "platform/profile.h"

namespace plat {
namespace {

struct Reply {
    std::uint32_t code = mciError::ok;
    std::string answer;
};

Reply fail(std::uint32_t code) { return {code, ""}; }
Reply answer(std::string text) { return {mciError::ok, std::move(text)}; }

struct Driver {
    std::recursive_mutex mutex;  // a log hook may send commands itself
    // Outlives a close: the next open takes it up again, and only installDrive and resetMciDriver
    // replace or drop it.
    std::unique_ptr<Drive> drive;
    std::optional<std::string> alias;  // the open device's alias, lower case
    // -1 after an open, an installDrive or a reset, so that a plain play is not taken for the
    // continuation of an earlier one.
    std::int32_t lastPlayEnd = -1;     // where the last play was to stop
    MciLogHook hook;
    bool logConfigured = false;
    std::ofstream logFile;
};

Driver& driver() {
    static Driver instance;
    return instance;
}

// Changes ASCII letters only, whatever the locale, so the bytes of UTF-8 characters pass through
// unchanged.
std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return out;
}

// Runs of blanks separate words and never yield an empty one, so a command of blanks alone gives
// an empty list, which execute refuses as unrecognized.
std::vector<std::string> tokenize(const char* command) {
    std::vector<std::string> tokens;
    std::string current;
    for (const char* p = command; *p; ++p) {
        const bool blank = *p == ' ' || *p == '\t' || *p == '\r' || *p == '\n';
        if (!blank) {
            current += *p;
        } else if (!current.empty()) {
            tokens.push_back(current);
            current.clear();
        }
    }
    if (!current.empty()) tokens.push_back(current);
    return tokens;
}

// Plain decimal digits within 0 … 2^31 - 1.
bool parseNumber(const std::string& text, std::int32_t& value) {
    // Ten digits at most, which keeps v far inside 64 bits; the range test below then refuses
    // 2147483648 while 2147483647 passes. A sign, an empty text or an eleventh digit, even a
    // leading zero, fails too, and value is left untouched on failure.
    if (text.empty() || text.size() > 10) return false;
    std::int64_t v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    if (v > INT32_MAX) return false;
    value = std::int32_t(v);
    return true;
}

std::uint32_t fromDrive(DriveStatus status) {
    switch (status) {
    case DriveStatus::ok: return mciError::ok;
    case DriveStatus::notReady: return mciError::notReady;
    case DriveStatus::notAudio: return mciError::notAudio;
    case DriveStatus::outOfRange: return mciError::outOfRange;
    case DriveStatus::deviceError: return mciError::deviceFailed;
    case DriveStatus::unsupported: return mciError::unsupported;
    }
    // Reached only by a value outside the listed ones. The switch has no default, so a compiler
    // can warn when a new DriveStatus has no case.
    return mciError::deviceFailed;
}

// Reads the log setting once: [log] file=<path> in the driver's configuration.
void configureLog(Driver& d, const std::string& iniPath, const std::string& dataDir) {
    if (d.logConfigured) return;
    // Set before the setting is read, so a configuration without a log file is not looked at again
    // at each open that needs a drive; resetMciDriver clears it.
    d.logConfigured = true;
    std::string file = iniPath.empty() ? "" : profileString(iniPath, "log", "file", "");
    if (file.empty()) return;
    if (file.front() != '/') file = dataDir + file;
    d.logFile.open(file, std::ios::app);
}

// The whole command is parsed before the driver's state is looked at, so a malformed open reports
// its syntax error even while a device is open. Without an alias word the device is called
// "cdaudio"; if the word is repeated, the last name counts.
Reply open(Driver& d, const std::vector<std::string>& t, std::vector<std::string>& diagnostics) {
    if (t.size() < 2) return fail(mciError::missingParameter);
    if (lower(t[1]) != "cdaudio") return fail(mciError::unknownDeviceType);
    std::string alias = "cdaudio";
    for (std::size_t i = 2; i < t.size(); ++i) {
        const std::string word = lower(t[i]);
        if (word == "shareable") continue;
        if (word != "alias") return fail(mciError::badParameter);
        // Steps on to the name itself, so that the loop does not read it as a keyword; "alias" as
        // the last word has no name to take.
        if (++i == t.size()) return fail(mciError::missingParameter);
        alias = lower(t[i]);
    }
    if (d.alias) return fail(mciError::aliasInUse);
    // A drive from installDrive or from an earlier open is used as it is, and the configuration is
    // then not read at all.
    if (!d.drive) {
        const std::string dataDir = dataDirectory();
        const std::string iniPath = driveConfigPath();
        configureLog(d, iniPath, dataDir);
        std::string error;
        d.drive = makeDrive(readDriveConfig(iniPath, dataDir), error);
        if (!d.drive) {
            diagnostics.push_back("no drive: " + error);
            // The alias has not been set yet, so the device stays closed and a later open tries
            // again to build a drive.
            return fail(mciError::noDrive);
        }
        diagnostics.push_back("drive: " + d.drive->name());
    }
    // Set only now that a drive exists; from here on execute accepts the other verbs for this
    // name.
    d.alias = alias;
    d.lastPlayEnd = -1;
    return answer("");
}

// In each handler t[0] is the verb and t[1] the alias, both already checked by execute, so the
// arguments start at t[2].
Reply set(Drive& drive, const std::vector<std::string>& t) {
    if (t.size() < 3) return fail(mciError::missingParameter);
    const std::string what = lower(t[2]);
    if (what == "time") {
        if (t.size() < 5) return fail(mciError::missingParameter);
        if (lower(t[3]) != "format" || t.size() > 5) return fail(mciError::badParameter);
        const std::string format = lower(t[4]);
        // Milliseconds are the one unit used throughout, so accepting the format stores nothing
        // and any other format is refused.
        return format == "ms" || format == "milliseconds" ? answer("") : fail(mciError::unsupported);
    }
    if (what == "door") {
        if (t.size() < 4) return fail(mciError::missingParameter);
        if (t.size() > 4) return fail(mciError::badParameter);
        const std::string where = lower(t[3]);
        if (where == "open") return {fromDrive(drive.openDoor()), ""};
        if (where == "closed") return {fromDrive(drive.closeDoor()), ""};
        return fail(mciError::badParameter);
    }
    return fail(mciError::badParameter);
}

// setaudio <alias> volume to <n> | off | on | output to <device>
Reply setAudio(Drive& drive, const std::vector<std::string>& t) {
    if (t.size() < 3) return fail(mciError::missingParameter);
    const std::string what = lower(t[2]);
    if (what == "off" || what == "on") {
        if (t.size() > 3) return fail(mciError::badParameter);
        // setVolume takes level and mute together, so the present level is handed back with the
        // new mute flag; the volume branch does the reverse. After "volume to 300", "off" and "on"
        // the level is still 300.
        return {fromDrive(drive.setVolume(drive.volumeLevel(), what == "off")), ""};
    }
    if (what != "volume" && what != "output") return fail(mciError::badParameter);
    // The keyword is tested before the length, so "volume 500" is a bad parameter, while "volume"
    // or "volume to" is a missing one.
    if (t.size() > 3 && lower(t[3]) != "to") return fail(mciError::badParameter);
    if (t.size() < 5) return fail(mciError::missingParameter);
    if (what == "volume") {
        if (t.size() > 5) return fail(mciError::badParameter);
        std::int32_t level = 0;
        if (!parseNumber(t[4], level)) return fail(mciError::badNumber);
        if (level > 1000) return fail(mciError::outOfRange);
        return {fromDrive(drive.setVolume(std::uint16_t(level), drive.muted())), ""};
    }
    // An ALSA name is taken as written; blanks inside it count as one.
    std::string device = t[4];
    for (std::size_t i = 5; i < t.size(); ++i) device += " " + t[i];
    const std::string keyword = lower(device);
    // Only the two keywords are put in lower case; another name keeps its letters, since ALSA
    // names distinguish case.
    if (keyword == "default" || keyword == "none") device = keyword;
    return {fromDrive(drive.setOutput(device)), ""};
}

Reply status(Drive& drive, const std::vector<std::string>& t) {
    if (t.size() < 3) return fail(mciError::missingParameter);
    std::string item;
    // The words from t[2] on are joined with single blanks, so an item of several words can be
    // compared as one string: "Length  TRACK 3" becomes "length track 3".
    for (std::size_t i = 2; i < t.size(); ++i) item += (i > 2 ? " " : "") + lower(t[i]);

    // These three are answered before the test for a disc, so they work with an empty tray as
    // well.
    if (item == "ready") return answer(drive.ready() ? "true" : "false");
    if (item == "output error") return answer(drive.outputError());
    if (item == "drive error") return answer(drive.driveError());
    const bool known = item == "number of tracks" || item == "start position" || item == "position" ||
                       item == "length" || item.rfind("length track ", 0) == 0 || item.rfind("type track ", 0) == 0;
    // An unknown item is refused before the disc is asked for, so a misspelt query gives the same
    // error with or without one. "length track" with no number counts as cut short, not as
    // unknown.
    if (!known)
        return item == "length track" || item == "type track" ? fail(mciError::missingParameter)
                                                              : fail(mciError::badParameter);
    if (!drive.ready()) return fail(mciError::notReady);

    const DriveToc& toc = drive.toc();
    if (item == "number of tracks") return answer(std::to_string(toc.tracks.size()));
    if (item == "start position") return answer(std::to_string(toc.firstStartMs()));
    if (item == "position") return answer(std::to_string(drive.positionMs()));
    if (item == "length") return answer(std::to_string(toc.lengthMs()));
    // length track <n>, type track <n>
    if (t.size() != 5) return fail(mciError::badParameter);
    std::int32_t n = 0;
    if (!parseNumber(t[4], n)) return fail(mciError::badNumber);
    // Tracks are counted from 1 whatever number the disc gives its first one; the test keeps the
    // index n - 1 inside the list.
    if (n < 1 || std::size_t(n) > toc.tracks.size()) return fail(mciError::outOfRange);
    const DriveTrack& track = toc.tracks[std::size_t(n) - 1];
    if (item.rfind("type", 0) == 0) return answer(track.audio ? "audio" : "other");
    return answer(std::to_string(track.lengthMs));
}

// "first last lead-out start…" in frames, the form of a TOC string for disc IDs.
std::string framesText(const DiscFrames& f) {
    // The last track's number follows from the count: first track 1 with three starts gives 1 + 3
    // - 1 = 3. With starts 150, 20000 and 40000 and lead-out 60000 the text is "1 3 60000 150
    // 20000 40000".
    std::string text = std::to_string(f.firstTrack) + " " + std::to_string(f.firstTrack + int(f.starts.size()) - 1) +
                       " " + std::to_string(f.leadOut);
    for (std::int32_t start : f.starts) text += " " + std::to_string(start);
    return text;
}

// info <alias> text artist|title [track <n>], info <alias> frames
// info <alias> identity: which medium is in the drive (Drive::mediumIdentity), a text
// that changes at every exchange.
Reply info(Drive& drive, const std::vector<std::string>& t) {
    if (t.size() < 3) return fail(mciError::missingParameter);
    if (lower(t[2]) == "frames") {
        if (t.size() > 3) return fail(mciError::badParameter);
        if (!drive.ready()) return fail(mciError::notReady);
        return answer(framesText(drive.frames()));
    }
    if (lower(t[2]) == "identity") {
        if (t.size() > 3) return fail(mciError::badParameter);
        if (!drive.ready()) return fail(mciError::notReady);
        return answer(drive.mediumIdentity());
    }
    if (lower(t[2]) != "text") return fail(mciError::badParameter);
    if (t.size() < 4) return fail(mciError::missingParameter);
    const std::string field = lower(t[3]);
    if (field != "artist" && field != "title") return fail(mciError::badParameter);
    // 0 stands for the disc itself. A written "track 0" is still refused, because the range test
    // below goes by the number of words and not by this value.
    std::int32_t track = 0;
    if (t.size() > 4) {
        if (lower(t[4]) != "track" || t.size() > 6) return fail(mciError::badParameter);
        if (t.size() == 5) return fail(mciError::missingParameter);
        if (!parseNumber(t[5], track)) return fail(mciError::badNumber);
    }
    if (!drive.ready()) return fail(mciError::notReady);
    if (t.size() > 4 && (track < 1 || std::size_t(track) > drive.toc().tracks.size()))
        return fail(mciError::outOfRange);
    const DiscText text = drive.discText();
    if (track == 0) return answer(field == "artist" ? text.performer : text.title);
    const std::vector<std::string>& perTrack = field == "artist" ? text.trackPerformers : text.trackTitles;
    // The CD-Text lists may be shorter than the track list; a track without an entry gives an
    // empty text and no error.
    return answer(std::size_t(track) <= perTrack.size() ? perTrack[std::size_t(track) - 1] : "");
}

// The options may come in any order, each at most once. They are all parsed before the drive is
// touched, so a faulty command leaves the present playback as it was.
Reply play(Driver& d, Drive& drive, const std::vector<std::string>& t) {
    std::optional<std::int32_t> from, to;
    bool notify = false;
    for (std::size_t i = 2; i < t.size(); ++i) {
        const std::string word = lower(t[i]);
        if (word == "notify") {
            if (notify) return fail(mciError::badParameter);
            notify = true;
            continue;
        }
        if (word != "from" && word != "to") return fail(mciError::badParameter);
        std::optional<std::int32_t>& slot = word == "from" ? from : to;
        if (slot) return fail(mciError::badParameter);
        if (++i == t.size()) return fail(mciError::missingParameter);
        std::int32_t value = 0;
        if (!parseNumber(t[i], value)) return fail(mciError::badNumber);
        slot = value;
    }
    if (!drive.ready()) return fail(mciError::notReady);
    const DriveToc& toc = drive.toc();
    const std::int32_t end = to.value_or(toc.endMs);
    // The disc's end is itself a valid position. A start beyond "to" is caught further down, once
    // the real start is known.
    if ((from && *from > toc.endMs) || end > toc.endMs) return fail(mciError::outOfRange);

    // Plain "play" (or one to the same end) after a pause goes on from where it paused.
    if (!from && drive.state() == TransportState::paused && end == d.lastPlayEnd)
        return {fromDrive(drive.resume()), ""};

    const std::int32_t start = std::max(from.value_or(drive.positionMs()), toc.firstStartMs());
    if (start > end) return fail(mciError::outOfRange);
    const DriveStatus status = drive.play(start, end);
    // Recorded only once the drive has accepted the play, so that a refused one does not change
    // what a later play compares its end with.
    if (status == DriveStatus::ok) d.lastPlayEnd = end;
    return {fromDrive(status), ""};
}

// The order of the tests decides which error wins: an unknown verb comes before a missing alias,
// then a closed device, a wrong alias and a missing drive.
Reply execute(Driver& d, const std::vector<std::string>& t, std::vector<std::string>& diagnostics) {
    if (t.empty()) return fail(mciError::unrecognizedCommand);
    const std::string verb = lower(t[0]);
    if (verb == "open") return open(d, t, diagnostics);

    const bool known = verb == "close" || verb == "set" || verb == "status" || verb == "info" ||
                       verb == "play" || verb == "pause" || verb == "stop" || verb == "setaudio";
    if (!known) return fail(mciError::unrecognizedCommand);
    if (t.size() < 2) return fail(mciError::missingParameter);
    if (!d.alias) return fail(mciError::deviceNotOpen);
    if (lower(t[1]) != *d.alias) return fail(mciError::unknownAlias);
    if (!d.drive) return fail(mciError::noDrive);  // dropped by installDrive(nullptr)
    Drive& drive = *d.drive;

    if (verb == "close") {
        if (t.size() > 2) return fail(mciError::badParameter);
        // Only the name is given up; the drive object stays with its settings for the next open.
        d.alias.reset();
        return answer("");
    }
    // Comes before every handler, so that their tests of ready(), the track list and the position
    // follow a refresh within the same command.
    drive.refresh();
    if (verb == "set") return set(drive, t);
    if (verb == "setaudio") return setAudio(drive, t);
    if (verb == "status") return status(drive, t);
    if (verb == "info") return info(drive, t);
    if (verb == "play") return play(d, drive, t);
    // Only pause and stop are left here, and neither takes an argument.
    if (t.size() > 2) return fail(mciError::badParameter);
    if (!drive.ready()) return fail(mciError::notReady);
    return {fromDrive(verb == "pause" ? drive.pause() : drive.stop()), ""};
}

void writeAnswer(const std::string& text, char* buffer, std::size_t length) {
    if (!buffer || length == 0) return;
    std::size_t n = std::min(text.size(), length - 1);
    // Never half a UTF-8 character: back up over the continuation bytes of a cut one.
    if (n < text.size())
        while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
}

}  // namespace

const char* mciErrorText(std::uint32_t code) {
    switch (code) {
    case mciError::ok: return "ok";
    case mciError::unrecognizedCommand: return "unrecognized command";
    case mciError::unknownAlias: return "unknown device alias";
    case mciError::deviceNotOpen: return "device not open";
    case mciError::badNumber: return "bad number";
    case mciError::outOfRange: return "out of range";
    case mciError::notReady: return "not ready";
    case mciError::notAudio: return "not an audio track";
    case mciError::badParameter: return "bad parameter";
    case mciError::missingParameter: return "missing parameter";
    case mciError::unsupported: return "unsupported";
    case mciError::aliasInUse: return "alias in use";
    case mciError::unknownDeviceType: return "unknown device type";
    case mciError::noDrive: return "no drive";
    case mciError::deviceFailed: return "device failed";
    }
    return "unknown error";
}

std::string MciLogEntry::line() const {
    std::string text = command + " -> " + std::to_string(code);
    if (code != 0) text += std::string(" (") + mciErrorText(code) + ")";
    text += " \"" + answer + "\"";
    for (const std::string& d : diagnostics) text += "\n  " + d;
    return text;
}

std::uint32_t mciSendString(const char* command, char* answerBuffer, std::size_t answerLength) {
    Driver& d = driver();
    std::lock_guard<std::recursive_mutex> lock(d.mutex);
    MciLogEntry entry;
    entry.command = command ? command : "";
    Reply reply = command ? execute(d, tokenize(command), entry.diagnostics) : fail(mciError::unrecognizedCommand);
    // Taken after the command has run, also when it failed, so that each entry carries the lines
    // its own command caused.
    if (d.drive)
        for (std::string& line : d.drive->takeDiagnostics()) entry.diagnostics.push_back(std::move(line));
    // Must come before the answer is moved into the entry, which leaves reply.answer without its
    // text.
    writeAnswer(reply.answer, answerBuffer, answerLength);
    entry.code = reply.code;
    entry.answer = std::move(reply.answer);
    if (d.logFile.is_open()) d.logFile << entry.line() << std::endl;
    if (d.hook) {
        // The lock is still held here, so other threads wait until the hook returns. A command
        // sent from the hook enters this function again and calls the hook in turn, so the hook
        // must limit that itself.
        MciLogHook hook = d.hook;  // the hook may replace itself
        hook(entry);
    }
    return entry.code;
}

void setMciLogHook(MciLogHook hook) {
    Driver& d = driver();
    std::lock_guard<std::recursive_mutex> lock(d.mutex);
    d.hook = std::move(hook);
}

// The old drive is destroyed here, which leaves pointers from currentDrive dangling. An open alias
// stays open, and forgetting the last end keeps a plain play from resuming on a drive that never
// played.
void installDrive(std::unique_ptr<Drive> drive) {
    Driver& d = driver();
    std::lock_guard<std::recursive_mutex> lock(d.mutex);
    d.drive = std::move(drive);
    d.lastPlayEnd = -1;
}

// The driver keeps ownership, and the lock covers only the reading of the pointer: it is valid
// until the next installDrive or resetMciDriver.
Drive* currentDrive() {
    Driver& d = driver();
    std::lock_guard<std::recursive_mutex> lock(d.mutex);
    return d.drive.get();
}

void resetMciDriver() {
    Driver& d = driver();
    std::lock_guard<std::recursive_mutex> lock(d.mutex);
    d.drive.reset();
    d.alias.reset();
    d.lastPlayEnd = -1;
    d.hook = nullptr;
    // Lets the next open that builds a drive read the log setting again.
    d.logConfigured = false;
    if (d.logFile.is_open()) d.logFile.close();
}

}  // namespace plat
