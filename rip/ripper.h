// Ripping a disc: every audio track read (twice with test & copy), its read offset
// corrected, encoded to FLAC with the disc's titles as tags, its CRC32s and AccurateRip
// checksums taken on the way; then the log and the cue sheet beside the files.
//
// Files appear only whole: a track's file takes its name once it is complete, and one
// cut short (a failure, a full disk, a cancel) is removed, so what was finished stays.
// Nothing here blocks on anything but the disc and the disk; run() may run on a thread
// of its own, with progress reported and cancelling asked from it.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "rip/accuraterip.h"
#include "rip/disc_source.h"
#include "rip/disc_titles.h"
#include "rip/flac_writer.h"
#include "rip/rip_result.h"

namespace rip {

constexpr const char* defaultNamePattern = "%artist%/%title%/%track2% %tracktitle%.flac";
constexpr const char* defaultSingleNamePattern = "%artist%/%title%/%artist% - %title%.flac";

struct RipOptions {
    std::string outputDir;
    std::string pattern = defaultNamePattern;              // one file per track
    std::string singlePattern = defaultSingleNamePattern;  // one file for the disc; also names the log and cue
    bool singleFile = false;
    int compressionLevel = 5;
    int offset = 0;            // the drive's read offset correction, in samples
    bool testAndCopy = false;  // read each track twice and compare
    int maxRereads = 2;        // further copies when test and copy differ
    std::string program = "Sonavel";
    const FlacPicture* cover = nullptr;  // the front cover to embed, if any
};

struct RipProgress {
    std::size_t trackIndex = 0;  // among the audio tracks
    std::size_t trackCount = 0;
    int trackNumber = 0;
    const char* pass = "copy";   // "test", "copy", "re-read"
    double trackFraction = 0;    // of this track's pass
    double overallFraction = 0;
    double speed = 0;            // audio seconds read per second
    double secondsLeft = 0;
};

class Ripper {
public:
    using Progress = std::function<void(const RipProgress&)>;
    Ripper(DiscSource& source, DiscTitles titles, RipOptions options);

    const AccurateRipIds& accurateRipIds() const { return ids_; }
    const std::string& musicBrainzDiscId() const { return musicBrainzId_; }
    const std::string& freedbId() const { return freedbId_; }
    const DiscTitles& titles() const { return titles_; }

    // Names every file (relative to the output folder). False with `error` set when the
    // patterns are no relative paths.
    bool plan(std::string& error);
    // Replaces the options (before run(); the names planned stay).
    void setOptions(RipOptions options) { options_ = std::move(options); }
    const std::vector<std::string>& plannedFiles() const { return files_; }

    // Rips. `answer`: the AccurateRip database's entry for the disc (its lookup is the
    // caller's). `cancel` is read between reads; once set, the track being written is
    // removed and run() returns cancelled.
    RipResult run(const AccurateRipAnswer& answer, const Progress& progress, const std::atomic<bool>& cancel);

private:
    struct Reader;
    bool ripTrack(Reader& reader, std::size_t index, TrackRip& track, FlacWriter* single,
                  const Progress& progress, const std::atomic<bool>& cancel, std::string& error);
    bool readPass(Reader& reader, std::size_t index, const char* pass, std::uint32_t& crc, FlacWriter* writer,
                  TrackRip* measure, const Progress& progress, const std::atomic<bool>& cancel, std::string& error);
    std::vector<std::pair<std::string, std::string>> trackTags(std::size_t index) const;
    std::vector<std::pair<std::string, std::string>> discTags(const std::string& cueSheet) const;
    std::string cueFor(const RipResult& result, const std::string& cueFolder) const;
    std::string sidePath(const char* extension) const;

    DiscSource& source_;
    DiscTitles titles_;
    RipOptions options_;
    std::vector<const TrackLayout*> audio_;
    AccurateRipIds ids_;
    std::string musicBrainzId_;
    std::string freedbId_;
    std::vector<std::string> files_;  // per audio track, or the one file
    std::string sideStem_;            // the log and cue sheet, without extension
    std::uint64_t totalFrames_ = 0;
    std::uint64_t doneFrames_ = 0;    // of all passes
    std::uint64_t passFrames_ = 0;    // all passes planned
    double startedSeconds_ = 0;
};

}  // namespace rip
