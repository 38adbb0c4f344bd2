/*
 * Rips the audio tracks of a disc to FLAC and writes the cover, log and cue sheet with them. The
 * constructor works out the disc's identifiers, plan() turns titles into file names, and run()
 * makes the folders, rips track by track and matches the checksums with the AccurateRip answer it
 * is given. Each track goes through ripTrack(), which calls readPass() once per reading; samples
 * flow from the source through Reader into the checksums and the FLAC writer. The frame counters
 * behind the progress are members shared by all passes, so one object can serve only one run() at
 * a time.
 */
#include "rip/ripper.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <set>

#include "lookup/disc_id.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "rip/crc32.h"
#include "rip/cue_sheet.h"
#include "rip/file_naming.h"
#include "rip/rip_log.h"

namespace rip {
namespace {

constexpr std::uint32_t chunkSectors = 75;  // a second of audio a read

double nowSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// A path without a slash, or with just a leading one, gives "", which is what ends the loops in
// run() that climb towards the top folder.
std::string folderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? "" : path.substr(0, slash);
}

std::string withExtension(const std::string& path, const char* extension) {
    const auto slash = path.rfind('/');
    const auto dot = path.rfind('.');
    // A dot counts only after the last slash, so "Vol.1/Bell" becomes "Vol.1/Bell.log" and the
    // folder's name stays whole. plan() passes "" to take an extension off.
    const std::string stem = dot != std::string::npos && (slash == std::string::npos || dot > slash) ? path.substr(0, dot) : path;
    return stem + extension;
}

bool endsWithFlac(const std::string& path) {
    // The length test comes first because size() - 5 would wrap round for a shorter path.
    if (path.size() < 5) return false;
    std::string tail = path.substr(path.size() - 5);
    std::transform(tail.begin(), tail.end(), tail.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return tail == ".flac";
}

// `path` relative to `folder` (both relative to the output folder).
std::string relativeTo(const std::string& path, const std::string& folder) {
    // With the folder "A/B", "A/B/01.flac" becomes "01.flac". Outside the folder the result climbs
    // one "../" for each level and goes down again from the output folder: "C/01.flac" becomes
    // "../../C/01.flac".
    if (folder.empty()) return path;
    if (path.compare(0, folder.size() + 1, folder + "/") == 0) return path.substr(folder.size() + 1);
    std::string up;
    for (char c : folder + "/")
        if (c == '/') up += "../";
    return up + path;
}

std::string joined(const std::string& folder, const std::string& relative) {
    return folder.empty() || folder.back() == '/' ? folder + relative : folder + "/" + relative;
}

}  // namespace

// Reads frames of the disc with the read offset corrected: frame f of the audio is the
// drive's frame f + offset; frames before the disc's first sector or at and after its
// lead-out are zeros. Sectors are read a second at a time and kept until passed.
struct Ripper::Reader {
    // The source is held by reference and must outlive the reader.
    DiscSource& source;
    int offset;
    std::int32_t discEnd;  // the lead-out sector
    std::vector<std::int16_t> cache;
    std::int32_t cacheFirst = 0;
    std::uint32_t cacheCount = 0;

    Reader(DiscSource& s, int o, std::int32_t end) : source(s), offset(o), discEnd(end) {}

    // Makes the next frames() ask the source again. Without it a second pass over a track could
    // compare the cache with itself instead of a new reading.
    void forget() { cacheCount = 0; }

    bool fill(std::int32_t sector, std::string& error) {
        // The whole second starts as zeros, so whatever the source is not asked for is already
        // silence.
        cache.assign(std::size_t(chunkSectors) * framesPerSector * 2, 0);
        cacheFirst = sector;
        cacheCount = chunkSectors;
        // Only the part on the disc is requested, and it goes to its own place in the cache. For
        // sector -1, sectors 0 to 73 are read and stored one sector in, leaving the first sector
        // silent.
        const std::int32_t from = std::max(sector, 0);
        const std::int32_t to = std::min(sector + std::int32_t(chunkSectors), discEnd);
        if (from >= to) return true;
        if (!source.read(from, std::uint32_t(to - from), cache.data() + std::size_t(from - sector) * framesPerSector * 2,
                         error)) {
            // A failed read may have filled part of the cache, so none of it may be used later.
            cacheCount = 0;
            return false;
        }
        return true;
    }

    // Frames [first, first + count) of the audio into `out`.
    bool frames(std::int64_t first, std::size_t count, std::int16_t* out, std::string& error) {
        std::int64_t frame = first + offset;
        while (count > 0) {
            // Rounds down for negative frames too. With 588 frames a sector, frame -1 gives -588 /
            // 588 = -1; plain division would give sector 0 and a negative position in the cache.
            const auto sector = std::int32_t(frame >= 0 ? frame / framesPerSector : (frame - framesPerSector + 1) / framesPerSector);
            if (cacheCount == 0 || sector < cacheFirst || sector >= cacheFirst + std::int32_t(cacheCount)) {
                if (!fill(sector, error)) return false;
            }
            // One request may span two fills. With an offset of +6, a second of audio takes 44094
            // frames from one fill and 6 from the next, and the following request goes on from
            // there without reading a sector twice.
            const std::int64_t at = frame - std::int64_t(cacheFirst) * framesPerSector;
            const std::int64_t available = std::int64_t(cacheCount) * framesPerSector - at;
            const std::size_t n = std::size_t(std::min<std::int64_t>(available, std::int64_t(count)));
            std::memcpy(out, cache.data() + at * 2, n * 2 * sizeof(std::int16_t));
            out += n * 2;
            frame += std::int64_t(n);
            count -= n;
        }
        return true;
    }
};

Ripper::Ripper(DiscSource& source, DiscTitles titles, RipOptions options)
    : source_(source), titles_(std::move(titles)), options_(std::move(options)) {
    const DiscLayout& layout = source_.layout();
    // The pointers in audio_ are followed until the end of run(), so the track layouts they point
    // to must stay alive and in place.
    audio_ = layout.audioTracks();
    lookup::DiscIds discIds;
    std::string error;
    // A failure here does not stop the rip: the message is dropped and the two identifiers are not
    // filled in.
    if (lookup::computeDiscIds(layout.frames, discIds, error)) {
        musicBrainzId_ = discIds.musicBrainz;
        freedbId_ = discIds.freedb;
    }
    std::vector<std::int32_t> starts;
    for (const TrackLayout* t : audio_) starts.push_back(t->start);
    // The freedb identifier is hexadecimal text, hence base 16; text without digits gives 0.
    ids_ = rip::accurateRipIds(starts, layout.audioEnd, std::uint32_t(std::strtoul(freedbId_.c_str(), nullptr, 16)));
    for (const TrackLayout* t : audio_) totalFrames_ += std::uint64_t(t->end - t->start) * framesPerSector;
}

bool Ripper::plan(std::string& error) {
    files_.clear();
    NameFields fields;
    fields.artist = titles_.artist.empty() ? "Unknown artist" : titles_.artist;
    fields.album = titles_.album.empty() ? "Unknown album" : titles_.album;
    fields.albumArtist = titles_.albumArtist;
    fields.date = titles_.date;
    fields.disc = titles_.discNumber;
    fields.tracks = int(audio_.size());
    std::string side;
    // The single-file pattern is expanded in both modes, because it also names the log and the cue
    // sheet.
    if (!expandNamePattern(options_.singlePattern, fields, side, error)) return false;
    sideStem_ = withExtension(side, "");
    if (options_.singleFile) {
        files_.push_back(endsWithFlac(side) ? side : side + ".flac");
        return true;
    }
    // Names are compared as finished paths, after the extension is added. If "01 Bell.flac" is
    // taken, the next track gets "01 Bell (2).flac", then "(3)". One path per track is stored, in
    // the order of audio_, and ripTrack() relies on that index.
    std::set<std::string> taken;
    for (std::size_t i = 0; i < audio_.size(); ++i) {
        fields.track = audio_[i]->number;
        fields.trackTitle = titles_.trackTitle(i, audio_[i]->number);
        std::string path;
        if (!expandNamePattern(options_.pattern, fields, path, error)) return false;
        if (!endsWithFlac(path)) path += ".flac";
        // Two tracks of the same name each get a file of their own.
        const std::string stem = withExtension(path, "");
        for (int n = 2; taken.count(path); ++n) path = stem + " (" + std::to_string(n) + ").flac";
        taken.insert(path);
        files_.push_back(path);
    }
    return true;
}

std::vector<std::pair<std::string, std::string>> Ripper::trackTags(std::size_t index) const {
    std::vector<std::pair<std::string, std::string>> tags;
    const TrackLayout& t = *audio_[index];
    // Unknown values are left out and not written as empty tags. The placeholder names of plan()
    // are for paths only and do not reach the tags.
    if (!titles_.artist.empty()) tags.emplace_back("ARTIST", titles_.artist);
    if (!titles_.album.empty()) tags.emplace_back("ALBUM", titles_.album);
    tags.emplace_back("TITLE", titles_.trackTitle(index, t.number));
    tags.emplace_back("TRACKNUMBER", std::to_string(t.number));
    tags.emplace_back("TRACKTOTAL", std::to_string(audio_.size()));
    if (titles_.discNumber > 0) tags.emplace_back("DISCNUMBER", std::to_string(titles_.discNumber));
    if (titles_.discTotal > 0) tags.emplace_back("DISCTOTAL", std::to_string(titles_.discTotal));
    if (!titles_.date.empty()) tags.emplace_back("DATE", titles_.date);
    if (!t.isrc.empty()) tags.emplace_back("ISRC", t.isrc);
    tags.emplace_back("MUSICBRAINZ_DISCID", musicBrainzId_);
    if (titles_.fromMusicBrainz()) {
        tags.emplace_back("MUSICBRAINZ_ALBUMID", titles_.releaseId);
        // The album artist falls back to the disc's artist, but is written only for titles from
        // MusicBrainz.
        tags.emplace_back("ALBUMARTIST", titles_.albumArtist.empty() ? titles_.artist : titles_.albumArtist);
    }
    return tags;
}

std::vector<std::pair<std::string, std::string>> Ripper::discTags(const std::string& cueSheet) const {
    std::vector<std::pair<std::string, std::string>> tags;
    if (!titles_.artist.empty()) tags.emplace_back("ARTIST", titles_.artist);
    if (!titles_.album.empty()) {
        tags.emplace_back("ALBUM", titles_.album);
        // The one file stands for the whole album, so its title is the album's.
        tags.emplace_back("TITLE", titles_.album);
    }
    tags.emplace_back("TRACKTOTAL", std::to_string(audio_.size()));
    if (titles_.discNumber > 0) tags.emplace_back("DISCNUMBER", std::to_string(titles_.discNumber));
    if (titles_.discTotal > 0) tags.emplace_back("DISCTOTAL", std::to_string(titles_.discTotal));
    if (!titles_.date.empty()) tags.emplace_back("DATE", titles_.date);
    tags.emplace_back("MUSICBRAINZ_DISCID", musicBrainzId_);
    if (titles_.fromMusicBrainz()) {
        tags.emplace_back("MUSICBRAINZ_ALBUMID", titles_.releaseId);
        tags.emplace_back("ALBUMARTIST", titles_.albumArtist.empty() ? titles_.artist : titles_.albumArtist);
    }
    tags.emplace_back("CUESHEET", cueSheet);
    return tags;
}

std::string Ripper::cueFor(const RipResult& result, const std::string& cueFolder) const {
    // Works on a copy: the paths become relative to the cue sheet's folder here, while the result
    // and the log keep them relative to the output folder.
    std::vector<TrackRip> tracks = result.tracks;
    for (TrackRip& t : tracks) t.file = relativeTo(t.file, cueFolder);
    CueInput in;
    in.titles = &titles_;
    in.freedbId = freedbId_;
    in.mcn = source_.layout().mcn;
    in.tracks = &tracks;
    if (options_.singleFile) in.singleFile = relativeTo(files_.front(), cueFolder);
    return cueSheetText(in);
}

// Reads one track once from start to end. Every pass yields a CRC32; the AccurateRip sums and the
// peak are taken only with `measure`, and samples are stored only with `writer`. The measurements
// are set at the end, so a pass that breaks off leaves those in `measure` unchanged.
bool Ripper::readPass(Reader& reader, std::size_t index, const char* pass, std::uint32_t& crcOut, FlacWriter* writer,
                      TrackRip* measure, const Progress& progress, const std::atomic<bool>& cancel, std::string& error) {
    const TrackLayout& t = *audio_[index];
    const std::uint64_t frames = std::uint64_t(t.end - t.start) * framesPerSector;
    // AccurateRip leaves out samples at the very start and end of the disc, so the sum has to know
    // whether this is the first or the last audio track.
    const bool first = index == 0, last = index + 1 == audio_.size();
    AccurateRipSum sum(frames, first, last);
    Crc32 crc;
    int peak = 0;
    std::vector<std::int16_t> buffer(std::size_t(chunkSectors) * framesPerSector * 2);
    std::uint64_t done = 0;
    while (done < frames) {
        // Checked before each second of audio. `error` is left alone; run() tells a cancel from a
        // failure by the flag.
        if (cancel.load()) return false;
        const std::size_t n = std::size_t(std::min<std::uint64_t>(frames - done, chunkSectors * framesPerSector));
        if (!reader.frames(std::int64_t(t.start) * framesPerSector + std::int64_t(done), n, buffer.data(), error))
            return false;
        crc.addSamples(buffer.data(), n * 2);
        if (measure) {
            sum.add(buffer.data(), n);
            // A frame is two samples, left and right. The peak is an int because the magnitude of
            // -32768 does not fit 16 bits.
            for (std::size_t i = 0; i < n * 2; ++i) peak = std::max(peak, std::abs(int(buffer[i])));
        }
        if (writer && !writer->write(buffer.data(), n, error)) return false;
        done += n;
        doneFrames_ += n;
        if (progress) {
            RipProgress p;
            p.trackIndex = index;
            p.trackCount = audio_.size();
            p.trackNumber = t.number;
            p.pass = pass;
            p.trackFraction = double(done) / double(frames);
            // Both counters cover all passes of all tracks, so a test pass moves the bar as much
            // as a copy.
            p.overallFraction = passFrames_ ? std::min(1.0, double(doneFrames_) / double(passFrames_)) : 1.0;
            const double elapsed = nowSeconds() - startedSeconds_;
            const double audioSeconds = double(doneFrames_) / 44100.0;
            // Ten seconds of audio read in two seconds is a speed of 5; with 40 seconds of audio
            // left, that makes 8 seconds to go.
            p.speed = elapsed > 0 ? audioSeconds / elapsed : 0;
            p.secondsLeft = p.speed > 0 ? double(passFrames_ - std::min(passFrames_, doneFrames_)) / 44100.0 / p.speed : 0;
            progress(p);
        }
    }
    crcOut = crc.value();
    if (measure) {
        measure->v1 = sum.v1();
        measure->v2 = sum.v2();
        measure->peak = peak;
        measure->frames = frames;
    }
    return true;
}

bool Ripper::ripTrack(Reader& reader, std::size_t index, TrackRip& track, FlacWriter* single, const Progress& progress,
                      const std::atomic<bool>& cancel, std::string& error) {
    // Both passes start from an empty cache. The chunk left by the previous track may reach into
    // this one, and the one left by the test pass may hold the end of the track, or all of a short
    // one.
    if (options_.testAndCopy) {
        reader.forget();
        if (!readPass(reader, index, "test", track.testCrc, nullptr, nullptr, progress, cancel, error)) return false;
        track.tested = true;
        reader.forget();
    }
    std::vector<std::uint32_t> reads;
    if (track.tested) reads.push_back(track.testCrc);
    // Writes the track until a reading agrees with an earlier one. If the test gives A and the
    // copy B, the track is read again; a second B is accepted, since it matches the first copy,
    // with rereads at 1. With maxRereads at 2 there are at most three copies, and the last is kept
    // and marked as a mismatch.
    for (int attempt = 0;; ++attempt) {
        // A fresh writer for each attempt, so a re-read starts the file again from its beginning.
        FlacWriter own;
        FlacWriter* writer = single;
        if (!single) {
            FlacOptions flac;
            flac.compressionLevel = options_.compressionLevel;
            flac.totalFrames = std::uint64_t(audio_[index]->end - audio_[index]->start) * framesPerSector;
            flac.tags = trackTags(index);
            flac.picture = options_.cover;
            if (!own.open(joined(options_.outputDir, files_[index]), flac, error)) return false;
            writer = &own;
        }
        if (!readPass(reader, index, attempt == 0 ? "copy" : "re-read", track.copyCrc, writer, &track, progress, cancel,
                      error))
            return false;
        // Without a test pass there is nothing to compare, and the first copy is accepted.
        const bool agreed = !track.tested || std::find(reads.begin(), reads.end(), track.copyCrc) != reads.end();
        // One file for the disc cannot take a track again: a mismatch there is reported.
        if (agreed || single || attempt >= options_.maxRereads) {
            // A mismatch is not a failure: the function still returns true, and the flag carries
            // the doubt to the log.
            track.crcMismatch = !agreed;
            if (!single && !own.finish(error)) return false;
            return true;
        }
        reads.push_back(track.copyCrc);
        ++track.rereads;
        // The rejected file is given up before the next attempt opens the same path.
        own.abandon();
        reader.forget();
        // The extra pass is added to the expected work, so the overall fraction drops a little
        // instead of reaching 1 too early.
        passFrames_ += track.frames;
    }
}

RipResult Ripper::run(const AccurateRipAnswer& answer, const Progress& progress, const std::atomic<bool>& cancel) {
    // The outcome starts as failed, so the early returns below need only set the error.
    RipResult result;
    result.folder = options_.outputDir;
    const std::time_t started = std::time(nullptr);
    startedSeconds_ = nowSeconds();
    doneFrames_ = 0;
    passFrames_ = totalFrames_ * (options_.testAndCopy ? 2 : 1);
    // Names planned earlier are kept; plan() runs here only if there are none.
    if (files_.empty() && !plan(result.error)) return result;
    // The list is filled before anything is read, so the cue sheet embedded in a single file can
    // be made and unfinished tracks still appear in the result.
    for (std::size_t i = 0; i < audio_.size(); ++i) {
        TrackRip t;
        t.number = audio_[i]->number;
        t.start = audio_[i]->start;
        t.pregap = audio_[i]->pregap;
        t.isrc = audio_[i]->isrc;
        t.file = options_.singleFile ? files_.front() : files_[i];
        result.tracks.push_back(t);
    }
    // The folders, and which of them this rip made (taken away again when it leaves nothing in them).
    std::vector<std::string> made;
    // The loops climb from the deepest folder and the chains are then reversed, as a parent must
    // exist before its child. For the output folder /m/cd and the file A/01.flac the order is /m,
    // /m/cd, /m/cd/A. Folders shared by several tracks come up again and are skipped by the stat()
    // below.
    std::vector<std::string> outputChain;
    for (std::string up = options_.outputDir; !up.empty() && up != "/" && up != "."; up = folderOf(up))
        outputChain.push_back(up);
    std::vector<std::string> folders(outputChain.rbegin(), outputChain.rend());
    for (const std::string& f : files_) {
        std::vector<std::string> chain;
        for (std::string folder = folderOf(f); !folder.empty(); folder = folderOf(folder))
            chain.push_back(joined(options_.outputDir, folder));
        folders.insert(folders.end(), chain.rbegin(), chain.rend());
    }
    for (const std::string& path : folders) {
        struct stat st;
        if (::stat(path.c_str(), &st) == 0) {
            if (!S_ISDIR(st.st_mode)) {
                result.error = "cannot make the folder " + path + ": a file of that name is in the way";
                break;
            }
            continue;
        }
        // EEXIST is accepted because the folder may have appeared since the stat().
        if (::mkdir(path.c_str(), 0777) != 0 && errno != EEXIST) {
            result.error = "cannot make the folder " + path + ": " + std::strerror(errno);
            break;
        }
        made.push_back(path);
    }
    const auto removeEmptyFolders = [&] {
        // Goes from the last made to the first, so children go before their parents. rmdir()
        // refuses a folder that is not empty, so one with files in it stays.
        for (auto it = made.rbegin(); it != made.rend(); ++it) ::rmdir(it->c_str());
    };
    if (!result.error.empty()) {
        removeEmptyFolders();
        return result;
    }

    // What lies after the last audio track reads as zeros.
    Reader reader(source_, options_.offset, audio_.back()->end);
    const std::string sideFolder = folderOf(sideStem_);
    FlacWriter single;
    bool ok = true;
    if (options_.singleFile) {
        FlacOptions flac;
        flac.compressionLevel = options_.compressionLevel;
        flac.totalFrames = totalFrames_;
        // The cue sheet goes into the tags, and the tags are handed over when the file is opened,
        // so it is built before the first sample is read.
        flac.tags = discTags(cueFor(result, sideFolder));
        flac.picture = options_.cover;
        ok = single.open(joined(options_.outputDir, files_.front()), flac, result.error);
    }
    for (std::size_t i = 0; ok && i < audio_.size(); ++i) {
        ok = ripTrack(reader, i, result.tracks[i], options_.singleFile ? &single : nullptr, progress, cancel,
                      result.error);
        // A file of its own is complete as soon as ripTrack() returns. In single-file mode the
        // tracks count as done only after finish(), since they all depend on that one file.
        if (ok && !options_.singleFile) result.tracks[i].done = true;
    }
    if (ok && options_.singleFile) {
        ok = single.finish(result.error);
        if (ok)
            for (TrackRip& t : result.tracks) t.done = true;
        result.singleFile = files_.front();
    }
    // Reached on every path, also after a successful finish() or with no file opened, so abandon()
    // must leave a finished file alone. It comes before the folders are removed, as an unfinished
    // file would keep its folder from going.
    single.abandon();
    // The flag decides: an error that arrives while a cancel is pending is reported as cancelled,
    // and its message is replaced below.
    if (!ok) result.outcome = cancel.load() ? RipResult::Outcome::cancelled : RipResult::Outcome::failed;
    else result.outcome = RipResult::Outcome::done;
    if (result.outcome == RipResult::Outcome::cancelled) result.error = "cancelled";

    for (std::size_t i = 0; i < result.tracks.size(); ++i) {
        TrackRip& t = result.tracks[i];
        // Compares with the records passed in; no lookup is made here. Every track is matched,
        // finished or not, but the log shows only the finished ones.
        t.match = matchAccurateRip(answer.records, ids_, i, t.v1, t.v2);
    }
    const bool anyDone = std::any_of(result.tracks.begin(), result.tracks.end(), [](const TrackRip& t) { return t.done; });
    // With no finished track there is no cover, log or cue sheet either. If at least one is
    // finished, a cancelled or failed rip still gets its log.
    if (!anyDone) {
        removeEmptyFolders();
        return result;
    }
    std::string coverText = "none";
    if (options_.cover && !options_.cover->data.empty()) {
        const FlacPicture& c = *options_.cover;
        const std::string name = std::string("cover.") + (c.mimeType == "image/png" ? "png" : "jpg");
        // joined() adds no second slash, so an empty side folder puts the cover straight into the
        // output folder.
        const std::string path = joined(joined(options_.outputDir, sideFolder), name);
        const std::string bytes(c.data.begin(), c.data.end());
        // A cover that cannot be written does not fail the rip; the log says so, and the picture
        // has already gone into the FLAC files.
        coverText = plat::replaceFileAtomically(path, bytes)
                        ? name + " (" + std::to_string(c.width) + " x " + std::to_string(c.height) + ", " + c.mimeType +
                              "), and in every file"
                        : "in every file (" + name + " could not be written: " + std::strerror(errno) + ")";
    }
    // The facts point to the titles, the answer and the result instead of copying them; they are
    // used only while ripLogText() runs. The log shows the outcome as it stands here, before the
    // cue sheet is attempted.
    LogFacts facts;
    facts.cover = coverText;
    facts.program = options_.program;
    facts.started = started;
    facts.source = source_.description();
    facts.mode = source_.mode();
    facts.offset = options_.offset;
    facts.testAndCopy = options_.testAndCopy;
    facts.compressionLevel = options_.compressionLevel;
    facts.singleFile = options_.singleFile;
    facts.titles = &titles_;
    facts.musicBrainzDiscId = musicBrainzId_;
    facts.freedbId = freedbId_;
    facts.ids = ids_;
    facts.answer = &answer;
    facts.result = &result;
    const std::string logPath = joined(options_.outputDir, sideStem_ + ".log");
    if (plat::replaceFileAtomically(logPath, ripLogText(facts))) {
        result.logPath = logPath;
    } else if (result.outcome == RipResult::Outcome::done) {
        result.outcome = RipResult::Outcome::failed;
        result.error = "cannot write the log " + logPath + ": " + std::strerror(errno);
    }
    // Only a complete rip with its log written gets a cue sheet, since the sheet lists all tracks.
    // If writing it fails, the audio files and the log stay.
    if (result.outcome == RipResult::Outcome::done) {
        const std::string cuePath = joined(options_.outputDir, sideStem_ + ".cue");
        if (plat::replaceFileAtomically(cuePath, cueFor(result, sideFolder))) {
            result.cuePath = cuePath;
        } else {
            result.outcome = RipResult::Outcome::failed;
            result.error = "cannot write the cue sheet " + cuePath + ": " + std::strerror(errno);
        }
    }
    return result;
}

}  // namespace rip
