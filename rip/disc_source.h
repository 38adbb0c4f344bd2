// The disc a rip reads: a CD drive or a disc image, opened through the CD audio driver's
// libcdio layer, its layout (tracks, pregaps, the audio session's end, ISRCs) and its
// audio sectors. Images are read exactly; drives through cdio-paranoia, with its full
// checks (secure) or without them (burst).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/mci/drive.h"

namespace rip {

constexpr std::int64_t framesPerSector = 588;
constexpr std::int32_t sessionGapSectors = 11400;  // between an audio session and a data session

enum class ReadMode { exact, secure, burst };
const char* readModeName(ReadMode mode);

struct TrackLayout {
    int number = 0;
    bool audio = true;
    std::int32_t start = 0;   // first sector (index 1)
    std::int32_t pregap = 0;  // where index 0 begins; == start when it has none
    std::int32_t end = 0;     // the sector after the track
    std::string isrc;
};

struct DiscLayout {
    std::vector<TrackLayout> tracks;  // every track, data tracks too
    // The end of the audio as the disc IDs count it: the lead-out, or, when data tracks
    // follow the audio, the end of the audio session (11400 sectors before the first of
    // them). A drive's last audio track ends there; an image's at the data track, since
    // the image holds every sector up to it.
    std::int32_t audioEnd = 0;
    plat::DiscFrames frames;  // the whole table, for disc IDs
    plat::DriveToc toc;       // in ms, as the player sees it (the catalog's key)
    plat::DiscText text;      // CD-Text
    std::string mcn;

    // The audio tracks, in order.
    std::vector<const TrackLayout*> audioTracks() const;
};

class DiscSource {
public:
    virtual ~DiscSource() = default;
    virtual const DiscLayout& layout() const = 0;
    // "image /path/disc.cue", "drive /dev/sr0 (VENDOR MODEL 1.00)"
    virtual std::string description() const = 0;
    virtual ReadMode mode() const = 0;
    // Reads `count` sectors from `lsn` (588 stereo frames each, interleaved, host order).
    // False with `error` set when one cannot be read.
    virtual bool read(std::int32_t lsn, std::uint32_t count, std::int16_t* out, std::string& error) = 0;
};

struct SourceSpec {
    std::string path;     // image file or device node ("" with device: the first drive)
    bool device = false;
    bool burst = false;   // drives: paranoia's checks off
};

// Opens the disc. Returns nullptr with `error` set when there is no disc, or no audio
// track on it.
std::unique_ptr<DiscSource> openDiscSource(const SourceSpec& spec, std::string& error);

// A layout from a table of contents: the audio session's end and each track's end.
// `starts` and `audio` per track, `pregaps` as the disc names them (may be empty);
// `sessionGapRead`: an image, whose sectors before a data track are all there to read.
DiscLayout layoutFromToc(int firstTrack, const std::vector<std::int32_t>& starts, const std::vector<bool>& audio,
                         const std::vector<std::int32_t>& pregaps, std::int32_t leadOut, bool sessionGapRead = false);

}  // namespace rip

namespace plat {
struct DriveConfig;
}

namespace rip {
struct DiscTitles;

// The disc the configured drive ([drive] of cdaudio.ini and the command line's
// overrides) holds, as a rip source: an image, a device, or for auto the first CD drive
// found, else the demo disc (`demoImage` when the configuration names none). False with
// `error` for a kind that holds no audio to rip (the virtual drive).
bool configuredRipSource(const plat::DriveConfig& config, const std::string& demoImage, SourceSpec& spec,
                         std::string& error);
// The disc's CD-Text as titles (source "CD-Text"), empty when it has none.
DiscTitles cdTextTitles(const DiscLayout& layout);
}  // namespace rip
