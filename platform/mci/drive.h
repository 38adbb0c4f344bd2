// A CD drive as the CD audio driver sees it. Every drive (the virtual drive, real drives
// and disc images) implements this interface; the driver turns command strings into
// these calls and their results into text answers.
//
// Positions and lengths are milliseconds on the disc timeline: 0 is the beginning of
// the disc, so a normal disc's first track starts at about 2000 ms (the two-second
// lead-in before the first track).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace plat {

// What a drive operation reports.
enum class DriveStatus {
    ok,
    notReady,     // no disc, the door is open, or the disc cannot be read
    notAudio,     // play asked for a data track
    outOfRange,   // a position outside the disc
    deviceError,  // the device or image failed; the drive's diagnostics say why
    unsupported,  // the drive cannot do this (e.g. close the door of a slot-in drive)
};

struct DriveTrack {
    std::int32_t startMs = 0;   // on the disc timeline
    std::int32_t lengthMs = 0;
    bool audio = true;
};

// The table of contents: track n (1 … 99) at tracks[n - 1].
struct DriveToc {
    std::vector<DriveTrack> tracks;
    std::int32_t endMs = 0;  // end of the last track (start of the lead-out)

    // The first track's start; endMs when the disc has no track.
    std::int32_t firstStartMs() const { return tracks.empty() ? endMs : tracks.front().startMs; }
    // The playing time of the disc: from the first track's start to the end.
    std::int32_t lengthMs() const { return endMs - firstStartMs(); }
};

// The disc's layout in CD frames (sectors, 75 a second) counted from the beginning of
// the disc, so a track at 2 s starts at frame 150: what disc IDs are computed from.
struct DiscFrames {
    int firstTrack = 1;                 // the number of the first track
    std::vector<std::int32_t> starts;   // each track's first frame, in track order
    std::vector<bool> audio;            // per track: an audio track (else data)
    std::int32_t leadOut = 0;           // the lead-out's first frame
};

// Frames from the table of contents: 75 a second, each start rounded to the nearest
// frame. For drives that know no sectors (the virtual drive).
DiscFrames framesOfToc(const DriveToc& toc);

enum class TransportState { stopped, playing, paused };

// What the disc says about itself (its CD-Text), in UTF-8; empty texts where it says
// nothing.
struct DiscText {
    std::string performer;
    std::string title;
    std::vector<std::string> trackPerformers;  // by track, [0] = track 1
    std::vector<std::string> trackTitles;
};

class Drive {
public:
    virtual ~Drive() = default;

    // One line naming the drive for logs: "virtual, tray /data/cdtray", "cdio /dev/sr0".
    virtual std::string name() const = 0;

    // Catches up with the world outside the program: a disc loaded, removed or changed,
    // a door opened by hand, playing time passed. The driver calls it before every status
    // query (so about once a second while the player runs).
    virtual void refresh() = 0;

    // True when a disc is in, the door is closed and the table of contents is readable.
    virtual bool ready() = 0;
    virtual bool doorOpen() = 0;
    // Ejects: the door opens and the drive stops being ready.
    virtual DriveStatus openDoor() = 0;
    // Loads: the door closes; the drive is ready again if a disc is in.
    virtual DriveStatus closeDoor() = 0;

    // REQUIRES: ready(). Valid until the next refresh() or door operation.
    virtual const DriveToc& toc() = 0;

    // What the drive reads about the disc beyond its table of contents. Each has a
    // default for drives that cannot read it.
    // REQUIRES: ready(). The disc's CD-Text; none by default.
    virtual DiscText discText() { return {}; }

    // Plays from fromMs up to toMs, then stops there (the position stays at toMs).
    // REQUIRES: ready(); toc().firstStartMs() <= fromMs <= toMs <= toc().endMs (the driver
    // checks this). Returns notAudio when fromMs lies in a data track.
    virtual DriveStatus play(std::int32_t fromMs, std::int32_t toMs) = 0;
    // Holds the position; a no-op when nothing plays.
    virtual DriveStatus pause() = 0;
    // Goes on from a pause towards the same end; a no-op when not paused.
    virtual DriveStatus resume() = 0;
    // Stops and returns to the first track's start.
    virtual DriveStatus stop() = 0;

    // REQUIRES: ready(). The disc's layout in frames; by default derived from toc(),
    // drives that read sectors give them exactly.
    virtual DiscFrames frames() { return framesOfToc(toc()); }

    // The present position on the disc timeline; 0 when not ready.
    virtual std::int32_t positionMs() = 0;
    virtual TransportState state() = 0;

    // Sound. The level runs from 0 (silent) to 1000 (as recorded); muting silences
    // without forgetting the level. A drive without sound of its own keeps both.
    virtual DriveStatus setVolume(std::uint16_t level, bool muted) {
        volumeLevel_ = level;
        muted_ = muted;
        return DriveStatus::ok;
    }
    std::uint16_t volumeLevel() const { return volumeLevel_; }
    bool muted() const { return muted_; }
    // Where digital playback goes: "default" (the output the configuration names),
    // "none" (nowhere, on time) or the name of an ALSA PCM. Returns deviceError when
    // the new output cannot be used (outputError() says why; the drive then plays
    // silently). A drive without sound of its own takes every choice.
    virtual DriveStatus setOutput(const std::string& output) {
        output_ = output;
        return DriveStatus::ok;
    }
    const std::string& output() const { return output_; }
    // Why the sound output cannot be used, naming the device; "" while it works, and
    // for drives without one.
    virtual std::string outputError() { return ""; }
    // Why no disc can ever be read from this drive as it is configured (a device that
    // does not exist or cannot be opened, an image that is no regular file), naming it;
    // "" while it can, and while it only waits for a disc or a closed door.
    virtual std::string driveError() { return ""; }

    // Which medium is in the drive: "" while not ready; else the fingerprint of its table
    // of contents and the number of media loaded so far, in hex ("9a3c1f0e27b4d588-3").
    // It changes at every exchange, even one between two questions or of a disc with the
    // same table of contents.
    std::string mediumIdentity();

    // Diagnostic lines gathered since the last call (why a disc was not readable, what
    // failed in a device), for the driver's log. Thread-safe: a playback worker may add.
    std::vector<std::string> takeDiagnostics() {
        std::lock_guard<std::mutex> lock(diagnosticsMutex_);
        std::vector<std::string> lines;
        lines.swap(diagnostics_);
        return lines;
    }

protected:
    // A drive calls it each time a medium (a disc, an image) has been loaded.
    void mediumLoaded() { ++mediumLoads_; }

    void addDiagnostic(std::string line) {
        std::lock_guard<std::mutex> lock(diagnosticsMutex_);
        if (diagnostics_.size() < 100) diagnostics_.push_back(std::move(line));
    }

private:
    std::uint16_t volumeLevel_ = 1000;
    bool muted_ = false;
    std::string output_ = "default";
    std::uint64_t mediumLoads_ = 0;
    std::mutex diagnosticsMutex_;
    std::vector<std::string> diagnostics_;
};

// ---- Drive kinds -----------------------------------------------------------------
//
// The driver's configuration, cdaudio.ini in the data directory, names the drive:
//
//   [drive]
//   kind=virtual          which registered kind builds the drive
//   disc=demo.disc        kind-specific keys; every key of [drive] is passed on
//
// A kind is a maker registered under its name. "virtual" is built in. The libcdio kinds
// are registered by a module that provides platform/mci/cdio_kinds.h declaring
//   void plat::registerCdioDriveKinds();
// which calls registerDriveKind() for each of its kinds; the factory calls it once
// before the first drive is made.

struct DriveConfig {
    std::string kind;                           // value of [drive] kind
    std::string dataDirectory;                  // ends in "/"
    std::string iniPath;                        // the configuration file read ("" if none)
    std::map<std::string, std::string> values;  // every key of [drive], keys in lower case

    // A value of [drive], or `fallback` when the key is missing.
    std::string value(const std::string& key, const std::string& fallback = "") const {
        auto it = values.find(key);
        return it == values.end() ? fallback : it->second;
    }
    // A relative path value resolved against the data directory ("" stays "").
    std::string path(const std::string& key) const {
        std::string v = value(key);
        if (v.empty() || v.front() == '/') return v;
        return dataDirectory + v;
    }
};

// Builds a drive, or returns nullptr and sets `error` to a one-line reason.
using DriveMaker = std::function<std::unique_ptr<Drive>(const DriveConfig& config, std::string& error)>;

// Registers (or replaces) the maker of `kind` (compared case-insensitively).
void registerDriveKind(const std::string& kind, DriveMaker maker);
bool driveKindRegistered(const std::string& kind);

// The kind used when the configuration names none: "auto" once a module registered it
// (a real drive when one is found, else a built-in disc), "virtual" otherwise.
std::string defaultDriveKind();

// Reads [drive] of the configuration file at `iniPath` (a missing file gives defaults);
// the overrides in force replace the file's keys.
DriveConfig readDriveConfig(const std::string& iniPath, const std::string& dataDirectory);

// Keys of [drive] that replace the configuration file's for this process (the player's
// --drive and --image); empty: none. Keys in lower case.
void setDriveOverrides(std::map<std::string, std::string> values);

// The configuration file among the settings: configDirectory() + "cdaudio.ini" (its
// relative paths start in dataDirectory()).
std::string driveConfigPath();

// Builds the drive `config` names; nullptr and `error` when the kind is unknown or its
// maker fails.
std::unique_ptr<Drive> makeDrive(const DriveConfig& config, std::string& error);

}  // namespace plat
