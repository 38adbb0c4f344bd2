/*
 * Opens a CD drive or disc image, works out where its tracks and its audio end, and reads its
 * sectors. configuredRipSource turns the drive's configuration into a SourceSpec. openDiscSource
 * opens that, has layoutFromToc compute the layout, adds the codes and CD-Text, and hands the
 * handle to a sector reader that CdioSource then owns. cdTextTitles takes its titles from a
 * finished layout.
 */
#include "rip/disc_source.h"

#include "platform/mci/cdio_disc.h"
#include "platform/mci/playback.h"
#include "rip/disc_titles.h"

namespace rip {

const char* readModeName(ReadMode mode) {
    switch (mode) {
    case ReadMode::exact: return "exact (disc image)";
    case ReadMode::secure: return "secure (cdio-paranoia, full checks)";
    case ReadMode::burst: return "burst (no checks)";
    }
    return "";
}

std::vector<const TrackLayout*> DiscLayout::audioTracks() const {
    std::vector<const TrackLayout*> out;
    for (const TrackLayout& t : tracks)
        if (t.audio) out.push_back(&t);
    return out;
}

DiscLayout layoutFromToc(int firstTrack, const std::vector<std::int32_t>& starts, const std::vector<bool>& audio,
                         const std::vector<std::int32_t>& pregaps, std::int32_t leadOut, bool sessionGapRead) {
    DiscLayout layout;
    // starts and audio must be of equal length, while pregaps may be shorter. Each track runs to
    // the next one's start, so it takes in the next one's pregap.
    for (std::size_t i = 0; i < starts.size(); ++i) {
        TrackLayout t;
        t.number = firstTrack + int(i);
        t.audio = audio[i];
        t.start = starts[i];
        t.pregap = i < pregaps.size() ? pregaps[i] : starts[i];
        t.end = i + 1 < starts.size() ? starts[i + 1] : leadOut;
        layout.tracks.push_back(t);
    }
    // Data tracks after the last audio track: a second session, behind a gap that holds
    // no audio.
    std::size_t lastAudio = starts.size();
    // Searching backwards finds the last audio track; starts.size() stays as the mark for none.
    // The test comes before the decrement, so the unsigned index can reach 0 without wrapping
    // inside the loop.
    for (std::size_t i = starts.size(); i-- > 0;)
        if (audio[i]) {
            lastAudio = i;
            break;
        }
    layout.audioEnd = leadOut;
    if (lastAudio < starts.size() && lastAudio + 1 < starts.size()) {
        TrackLayout& last = layout.tracks[lastAudio];
        // With the next track at 250000 the audio ends at 238600. Where the gap would reach back
        // to the track's start or beyond, the track's full end is kept instead.
        const std::int32_t sessionEnd = last.end - sessionGapSectors;
        layout.audioEnd = sessionEnd > last.start ? sessionEnd : last.end;
        // A drive reads no audio in the gap; an image holds what it holds up to the data.
        if (!sessionGapRead) last.end = layout.audioEnd;
    }
    layout.frames.firstTrack = firstTrack;
    for (std::size_t i = 0; i < starts.size(); ++i) {
        // This table counts the lead-in too, so the starts and the lead-out are shifted alike. It
        // keeps the disc's own lead-out, not audioEnd.
        layout.frames.starts.push_back(starts[i] + std::int32_t(plat::disc::leadInSectors));
        layout.frames.audio.push_back(audio[i]);
    }
    layout.frames.leadOut = leadOut + std::int32_t(plat::disc::leadInSectors);
    return layout;
}

namespace {

class CdioSource final : public DiscSource {
public:
    CdioSource(DiscLayout layout, std::string description, ReadMode mode, std::unique_ptr<plat::SectorReader> reader)
        : layout_(std::move(layout)), description_(std::move(description)), mode_(mode), reader_(std::move(reader)) {}
    const DiscLayout& layout() const override { return layout_; }
    std::string description() const override { return description_; }
    ReadMode mode() const override { return mode_; }
    bool read(std::int32_t lsn, std::uint32_t count, std::int16_t* out, std::string& error) override {
        // A short read counts as a failure, even if some sectors were read.
        return reader_->read(lsn, count, out, error) == count;
    }

private:
    DiscLayout layout_;
    std::string description_;
    ReadMode mode_;
    std::unique_ptr<plat::SectorReader> reader_;
};

}  // namespace

std::unique_ptr<DiscSource> openDiscSource(const SourceSpec& spec, std::string& error) {
    plat::CdioHandle handle = plat::openCdio(plat::CdioSource{spec.path, spec.device}, error);
    if (!handle) return nullptr;
    plat::CdioDisc disc;
    if (!plat::readCdioDisc(handle.get(), disc, error)) return nullptr;
    plat::readCdioCodes(handle.get(), disc);
    std::vector<bool> audio;
    for (const plat::DriveTrack& t : disc.toc.tracks) audio.push_back(t.audio);
    DiscLayout layout =
        layoutFromToc(disc.firstTrack, disc.trackLsn, audio, disc.pregapLsn, disc.leadOutLsn, !spec.device);
    // ISRCs are matched by position among all tracks, data tracks included. The second bound
    // allows a list shorter than the track list.
    for (std::size_t i = 0; i < layout.tracks.size() && i < disc.isrc.size(); ++i) layout.tracks[i].isrc = disc.isrc[i];
    layout.mcn = disc.mcn;
    layout.text = disc.text;
    layout.toc = disc.toc;
    if (layout.audioTracks().empty()) {
        error = "the disc has no audio track";
        return nullptr;
    }
    std::string description;
    ReadMode mode = ReadMode::exact;
    std::unique_ptr<plat::SectorReader> reader;
    if (spec.device) {
        // The model must be read now, since the handle is moved away when the reader is made.
        const std::string model = plat::cdioDriveModel(handle.get());
        description = "drive " + (spec.path.empty() ? std::string("(default)") : spec.path) +
                      (model.empty() ? "" : " (" + model + ")");
        mode = spec.burst ? ReadMode::burst : ReadMode::secure;
        reader = plat::makeParanoiaSectorReader(std::move(handle), error, !spec.burst);
    } else {
        description = "image " + spec.path;
        reader = plat::makeImageSectorReader(std::move(handle));
    }
    if (!reader) return nullptr;
    return std::make_unique<CdioSource>(std::move(layout), std::move(description), mode, std::move(reader));
}

}  // namespace rip

namespace rip {

bool configuredRipSource(const plat::DriveConfig& config, const std::string& demoImage, SourceSpec& spec,
                         std::string& error) {
    const std::string kind = config.kind.empty() ? "auto" : config.kind;
    // The reset also clears burst, so a caller that wants it must set it after this call.
    spec = SourceSpec();
    if (kind == "image") {
        spec.path = config.path("image");
        return true;
    }
    if (kind == "device") {
        spec.device = true;
        spec.path = config.value("device");
        return true;
    }
    if (kind == "auto") {
        const std::vector<std::string> drives = plat::findCdDrives();
        if (!drives.empty()) {
            // The first drive found wins over the demo image; whether it holds a disc is not asked
            // here.
            spec.device = true;
            spec.path = drives.front();
            return true;
        }
        spec.path = config.path("demo");
        if (spec.path.empty()) spec.path = demoImage;
        return true;
    }
    error = "the drive in cdaudio.ini is of kind \"" + kind + "\", which holds no audio to rip";
    return false;
}

DiscTitles cdTextTitles(const DiscLayout& layout) {
    DiscTitles titles;
    titles.artist = layout.text.performer;
    titles.album = layout.text.title;
    // CD-Text titles are indexed by all tracks, titles.tracks by audio tracks only: with one data
    // track first, trackTitles[1] becomes tracks[0]. A missing title still adds "", which keeps
    // the later ones in place.
    for (std::size_t i = 0; i < layout.tracks.size(); ++i)
        if (layout.tracks[i].audio)
            titles.tracks.push_back(i < layout.text.trackTitles.size() ? layout.text.trackTitles[i] : "");
    if (!titles.empty()) titles.source = "CD-Text";
    return titles;
}

}  // namespace rip
