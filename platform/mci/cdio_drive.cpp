/*
 * Plays audio from a physical drive or a disc image and follows the disc as it comes and goes.
 * refresh() polls for changes and calls load() or unload(), which keep handle_, disc_ and loaded_
 * in step; the transport calls pass ready() before they touch the disc. With digital output they
 * go to playback_, which reads through a second handle of its own; with analog output playback_ is
 * null and they go to the drive through handle_. Times are milliseconds here, turned into frames
 * or minute-second-frame addresses where they leave the class.
 */
#include "platform/mci/cdio_drive.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cdio/cdio.h>
#include <cdio/audio.h>
#include <cdio/mmc.h>

#include <cerrno>
#include <cstring>
#include <fstream>

#include "platform/mci/disc_description.h"
#include "platform/profile.h"

namespace plat {
namespace {

// How often a physical drive is asked whether its disc changed.
constexpr std::chrono::milliseconds lookInterval(500);

// A second has 75 frames: 2000 ms gives 150, the address 00:02:00. The product is taken in 64
// bits, since 32 would overflow beyond about 28.6 million ms.
msf_t msMsf(std::int32_t ms) {
    msf_t msf;
    cdio_lba_to_msf(lba_t(std::int64_t(ms) * 75 / 1000), &msf);
    return msf;
}

}  // namespace

// The worker must exist before load(), which hands it a sector reader. With analog output no
// worker is made and a given sink goes unused.
CdioDrive::CdioDrive(CdioDriveOptions options, std::unique_ptr<AudioSink> sink) : options_(std::move(options)) {
    label_ = std::string(options_.source.device ? "cdio drive " : "cdio image ") +
             (options_.source.path.empty() ? "(default)" : options_.source.path);
    if (!analog()) {
        if (!sink) sink = makeAudioSink(options_.sink);
        playback_ = std::make_unique<Playback>(withGain(std::move(sink), gain_), [this](std::string line) {
            addDiagnostic(label_ + ": " + line);
        });
    }
    // The player's start puts the image in the drive, as a player's tray is closed when
    // it is switched on: a door left open by an earlier run is closed again.
    if (followsTray()) writeTrayDoor(false);
    load();
}

CdioDrive::~CdioDrive() {
    // A drive playing through its own output would go on after the program has let go of it, so it
    // is told to stop while the handle is still open.
    if (analog() && handle_ && loaded_) cdio_audio_stop(handle_.get());
    // The worker's message callback uses this object, so the worker goes first, while the rest
    // still exists.
    playback_.reset();
}

std::string CdioDrive::name() const {
    return label_ + (playback_ ? std::string(", digital to ") + playback_->sinkName() : ", analog") +
           (followsTray() ? ", tray " + options_.trayPath : "");
}

void CdioDrive::followTrayFile() {
    std::optional<std::string> text = readTrayFile(options_.trayPath);
    if (!text || text == lastTrayText_) return;  // a missing file changes nothing
    // Remembered before the size and the syntax are checked, so a bad file is reported once and
    // not again at every refresh() until its text changes.
    lastTrayText_ = text;
    const std::string file = label_ + ": tray file " + options_.trayPath + ": ";
    if (text->size() > maxTrayFileSize) return addDiagnostic(file + "larger than 64 KiB, ignored");
    TrayContents tray;
    std::string error;
    if (!parseTray(*text, tray, error)) return addDiagnostic(file + error + "; the door left as it was");
    // The text may have changed in its disc lines alone; then the door already agrees and nothing
    // is reloaded.
    if (tray.doorOpen == doorOpen_) return;
    if (tray.doorOpen) {
        unload();
        doorOpen_ = true;
        notReady("the door is open");
    } else {
        doorOpen_ = false;  // refresh() loads the image
    }
}

void CdioDrive::writeTrayDoor(bool open) {
    if (!followsTray()) return;
    std::optional<std::string> text = readTrayFile(options_.trayPath);
    if (!text && !open) return;  // no file: the door counts as closed
    TrayContents tray;
    std::string error;
    const bool readable = text && text->size() <= maxTrayFileSize && parseTray(*text, tray, error);
    if (!readable) {
        tray = TrayContents{};  // a file that does not parse gives way to an empty tray
    } else if (tray.doorOpen == open) {
        // Nothing needs writing, but the text counts as seen, so the next followTrayFile() does
        // not take it for news.
        lastTrayText_ = text;
        return;
    }
    tray.doorOpen = open;
    const std::string written = formatTray(tray);
    // Remembering the text just written keeps the next followTrayFile() from treating the driver's
    // own change as one from outside.
    if (replaceFileAtomically(options_.trayPath, written))
        lastTrayText_ = written;
    else
        addDiagnostic(label_ + ": tray file " + options_.trayPath + ": cannot be written");
}

CdioDrive::FileState CdioDrive::imageFileState() const {
    struct stat st {};
    // A failed stat gives the default state, whose size of -1 no real file has. An image deleted
    // after loading therefore differs from imageFile_, and refresh() tries to load it and ends up
    // not ready.
    if (::stat(options_.source.path.c_str(), &st) != 0) return {};
    return {std::uint64_t(st.st_dev), std::uint64_t(st.st_ino), std::int64_t(st.st_size),
            std::int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

void CdioDrive::notReady(const std::string& reason) {
    // Polling meets the same cause again and again, so only a different one is reported. load()
    // clears reason_ on success, which lets the same cause be reported again later.
    if (reason != reason_) addDiagnostic(label_ + ": " + reason);
    reason_ = reason;
}

// Empties the drive first and sets the members only once every step that can fail is over, so a
// failure at any point leaves it without a disc and with a reason.
void CdioDrive::load() {
    unload();
    std::string error;
    CdioHandle handle = openCdio(options_.source, error);
    if (!handle) return notReady(error);
    CdioDisc disc;
    if (!readCdioDisc(handle.get(), disc, error)) return notReady(error);
    if (playback_) {
        // The source is opened a second time because the reader owns and finally destroys its
        // handle, while handle_ stays here for refresh() and the other queries.
        CdioHandle readerHandle = openCdio(options_.source, error);
        if (!readerHandle) return notReady(error);
        std::unique_ptr<SectorReader> reader;
        if (options_.source.device) {
            reader = makeParanoiaSectorReader(std::move(readerHandle), error);
            if (!reader) return notReady(error);
        } else {
            reader = makeImageSectorReader(std::move(readerHandle));
        }
        playback_->setReader(std::move(reader));
        // Parks the worker at the first track, so the position is right before anything has
        // played.
        playback_->stop(disc::msFrame(disc.toc.firstStartMs()));
    }
    handle_ = std::move(handle);
    disc_ = std::move(disc);
    analogRestMs_ = disc_.toc.firstStartMs();
    loaded_ = true;
    // A volume asked for while no disc was loaded could not reach the drive then, so it is applied
    // now.
    if (analog() && volumeAsked_) applyAnalogVolume();
    if (!options_.source.device) imageFile_ = imageFileState();
    mediumLoaded();
    // reason_ is filled only if the drive was not ready before, so an ordinary first load stays
    // quiet.
    if (!reason_.empty()) addDiagnostic(label_ + ": disc loaded");
    reason_.clear();
}

void CdioDrive::unload() {
    // The worker loses its reader first. The analog stop likewise comes before the handle is
    // closed, since it needs it. On an empty drive the whole call changes nothing, so load() can
    // begin with it.
    if (playback_) playback_->setReader(nullptr);
    if (analog() && handle_ && loaded_) cdio_audio_stop(handle_.get());
    handle_.reset();
    disc_ = CdioDisc();
    loaded_ = false;
}

void CdioDrive::refresh() {
    if (!options_.source.device) {
        // The tray file comes first, so a door it closes is followed by loading the image in this
        // same call.
        if (followsTray()) followTrayFile();
        // An image missing before may have appeared since, as a disc is put in; an image
        // file replaced since it was loaded is another disc.
        if (!doorOpen_ && (!loaded_ || imageFileState() != imageFile_)) load();
        return;
    }
    auto now = std::chrono::steady_clock::now();
    // Asking a drive costs a device command, so calls less than half a second after the last look
    // return at once.
    if (now - lastLook_ < lookInterval) return;
    lastLook_ = now;
    if (!loaded_) {
        if (doorOpen_) {
            std::string error;
            // With the door open handle_ is empty, so a short-lived handle asks for the tray: 1
            // means open, 0 closed, and a negative value that the drive cannot tell.
            CdioHandle probe = openCdio(options_.source, error);
            if (!probe) return;
            int tray = mmc_get_tray_status(probe.get());
            if (tray == 1) return;
            // A drive that cannot tell its tray's state counts as closed once a disc reads.
            if (tray < 0 && cdio_get_num_tracks(probe.get()) == CDIO_INVALID_TRACK) return;
            doorOpen_ = false;
        }
        load();
        return;
    }
    int tray = mmc_get_tray_status(handle_.get());
    // Only a clear "open" takes the disc out; a drive that cannot tell goes on to the media check
    // below.
    if (tray == 1) {
        unload();
        doorOpen_ = true;
        notReady("the door is open");
        return;
    }
    // An error code counts as no change, so a drive that cannot answer keeps playing.
    if (cdio_get_media_changed(handle_.get()) != 1) return;
    // Some drives report a change on a handle's first question; only another table of
    // contents means another disc (and only then does playback stop).
    std::string error;
    CdioHandle probe = openCdio(options_.source, error);
    CdioDisc inDrive;
    if (!probe || !readCdioDisc(probe.get(), inDrive, error)) {
        unload();
        notReady(error);
        return;
    }
    // All track starts and the lead-out must agree for the disc to count as the same one; then the
    // loaded handle and the playback are left alone.
    if (inDrive.trackLsn != disc_.trackLsn || inDrive.leadOutLsn != disc_.leadOutLsn) load();
}

bool CdioDrive::ready() { return loaded_ && !doorOpen_; }

bool CdioDrive::doorOpen() { return doorOpen_; }

DriveStatus CdioDrive::openDoor() {
    // The drive's open handles are let go before it is told to eject.
    unload();
    doorOpen_ = true;
    if (options_.source.device) {
        std::string error;
        CdioHandle handle = openCdio(options_.source, error);
        CdIo_t* raw = handle.release();
        if (!raw) {
            notReady(error);
            return DriveStatus::deviceError;
        }
        // On success libcdio destroys the handle itself and sets the pointer to null, so it is
        // released from its owner above and destroyed below only if it is still there.
        driver_return_code_t rc = cdio_eject_media(&raw);
        if (raw) cdio_destroy(raw);
        if (rc != DRIVER_OP_SUCCESS) {
            notReady("the drive refused to eject");
            return DriveStatus::deviceError;
        }
    }
    writeTrayDoor(true);
    notReady("the door is open");
    return DriveStatus::ok;
}

// Returns ok even when no readable disc is found, since the door did close; ready() tells whether
// there is a disc. If the tray refuses, doorOpen_ stays set.
DriveStatus CdioDrive::closeDoor() {
    if (options_.source.device && doorOpen_) {
        driver_id_t driver = DRIVER_DEVICE;
        if (cdio_close_tray(options_.source.path.empty() ? nullptr : options_.source.path.c_str(), &driver) !=
            DRIVER_OP_SUCCESS) {
            notReady("the drive cannot close its door");
            return DriveStatus::unsupported;
        }
    }
    doorOpen_ = false;
    load();
    writeTrayDoor(false);
    return DriveStatus::ok;
}

const DriveToc& CdioDrive::toc() { return disc_.toc; }

// Searches from the back for the last start not after ms. With starts at 2000 and 60000 and the
// end at 100000, 59999 gives 0, 60000 gives 1, and both 1999 and 100000 give -1.
int CdioDrive::trackAt(std::int32_t ms) const {
    const auto& tracks = disc_.toc.tracks;
    for (std::size_t i = tracks.size(); i-- > 0;)
        if (ms >= tracks[i].startMs) return ms < disc_.toc.endMs ? int(i) : -1;
    return -1;
}

DriveStatus CdioDrive::play(std::int32_t fromMs, std::int32_t toMs) {
    if (!ready()) return DriveStatus::notReady;
    const auto& tracks = disc_.toc.tracks;
    if (fromMs < disc_.toc.firstStartMs() || toMs > disc_.toc.endMs || toMs < fromMs) return DriveStatus::outOfRange;
    // An empty range at the very end of the disc is allowed, though trackAt() gives -1 there; it
    // is counted to the last track.
    int track = fromMs == toMs && fromMs == disc_.toc.endMs ? int(tracks.size()) - 1 : trackAt(fromMs);
    if (track < 0) return DriveStatus::outOfRange;
    if (!tracks[std::size_t(track)].audio) return DriveStatus::notAudio;
    // Audio stops where a data track begins.
    for (std::size_t t = std::size_t(track) + 1; t < tracks.size(); ++t) {
        if (!tracks[t].audio) {
            // Playing 2000 to 90000 with a data track at 60000 ends at 60000. That track starts
            // after fromMs, so the range cannot turn round.
            if (toMs > tracks[t].startMs) toMs = tracks[t].startMs;
            break;
        }
    }
    if (playback_) {
        playback_->play(disc::msFrame(fromMs), disc::msFrame(toMs));
        return DriveStatus::ok;
    }
    // An empty range sends nothing to the drive; it only moves the position reported at rest.
    if (fromMs == toMs) {
        analogRestMs_ = toMs;
        return DriveStatus::ok;
    }
    msf_t start = msMsf(fromMs), end = msMsf(toMs);
    if (cdio_audio_play_msf(handle_.get(), &start, &end) != DRIVER_OP_SUCCESS) {
        addDiagnostic(label_ + ": the drive refused to play");
        return DriveStatus::deviceError;
    }
    // Once the drive has played to the end it gives no running position, so positionMs() reports
    // this point.
    analogRestMs_ = toMs;
    return DriveStatus::ok;
}

DriveStatus CdioDrive::pause() {
    if (!ready()) return DriveStatus::notReady;
    if (playback_) {
        playback_->pause();
    } else if (state() == TransportState::playing && cdio_audio_pause(handle_.get()) != DRIVER_OP_SUCCESS) {
        return DriveStatus::deviceError;
    }
    return DriveStatus::ok;
}

DriveStatus CdioDrive::resume() {
    if (!ready()) return DriveStatus::notReady;
    if (playback_) {
        playback_->resume();
    } else if (state() == TransportState::paused && cdio_audio_resume(handle_.get()) != DRIVER_OP_SUCCESS) {
        return DriveStatus::deviceError;
    }
    return DriveStatus::ok;
}

DriveStatus CdioDrive::stop() {
    if (!ready()) return DriveStatus::notReady;
    if (playback_) {
        playback_->stop(disc::msFrame(disc_.toc.firstStartMs()));
    } else {
        cdio_audio_stop(handle_.get());
        analogRestMs_ = disc_.toc.firstStartMs();
    }
    return DriveStatus::ok;
}

std::int32_t CdioDrive::positionMs() {
    if (!ready()) return 0;
    if (playback_) return disc::frameMs(playback_->positionFrame());
    cdio_subchannel_t sub;
    if (cdio_audio_read_subchannel(handle_.get(), &sub) != DRIVER_OP_SUCCESS) return analogRestMs_;
    if (sub.audio_status != CDIO_MMC_READ_SUB_ST_PLAY && sub.audio_status != CDIO_MMC_READ_SUB_ST_PAUSED)
        return analogRestMs_;
    // The reverse of msMsf(): 00:02:00 is 150 frames and gives 2000 ms.
    return std::int32_t(std::int64_t(cdio_msf_to_lba(&sub.abs_addr)) * 1000 / 75);
}

TransportState CdioDrive::state() {
    if (!ready()) return TransportState::stopped;
    if (playback_) return playback_->state();
    cdio_subchannel_t sub;
    // A drive that does not answer counts as stopped, so pause() and resume() then send it
    // nothing.
    if (cdio_audio_read_subchannel(handle_.get(), &sub) != DRIVER_OP_SUCCESS) return TransportState::stopped;
    if (sub.audio_status == CDIO_MMC_READ_SUB_ST_PLAY) return TransportState::playing;
    if (sub.audio_status == CDIO_MMC_READ_SUB_ST_PAUSED) return TransportState::paused;
    return TransportState::stopped;
}

DiscFrames CdioDrive::frames() {
    DiscFrames frames;
    frames.firstTrack = disc_.firstTrack;
    for (std::size_t i = 0; i < disc_.trackLsn.size(); ++i) {
        // Counted from the start of the lead-in, so a track at LSN 0 starts at frame 150.
        frames.starts.push_back(disc_.trackLsn[i] + std::int32_t(disc::leadInSectors));
        frames.audio.push_back(disc_.toc.tracks[i].audio);
    }
    frames.leadOut = disc_.leadOutLsn + std::int32_t(disc::leadInSectors);
    return frames;
}

}  // namespace plat

namespace plat {

DriveStatus CdioDrive::setVolume(std::uint16_t level, bool muted) {
    // The base class is told first because applyAnalogVolume() takes its values from muted() and
    // volumeLevel(), not from these arguments.
    Drive::setVolume(level, muted);
    gain_->set(level, muted);
    if (!analog()) return DriveStatus::ok;
    volumeAsked_ = true;
    return loaded_ && handle_ ? applyAnalogVolume() : DriveStatus::ok;
}

DriveStatus CdioDrive::applyAnalogVolume() {
    cdio_audio_volume_t volume;
    // Scales 0 to 1000 onto 0 to 255 with rounding: 500 gives 128000 / 1000 = 128, and 1000 gives
    // 255.
    const auto value = std::uint8_t(muted() ? 0 : (volumeLevel() * 255 + 500) / 1000);
    for (std::uint8_t& channel : volume.level) channel = value;
    if (cdio_audio_set_volume(handle_.get(), &volume) == DRIVER_OP_SUCCESS) return DriveStatus::ok;
    addDiagnostic(label_ + ": the drive refused to set its volume");
    return DriveStatus::unsupported;
}

DriveStatus CdioDrive::setOutput(const std::string& output) {
    // Compared before the base class is given the new name, or the two would be equal each time.
    const bool same = output == Drive::output();
    Drive::setOutput(output);
    if (!playback_) return DriveStatus::ok;  // analog: the drive's own output
    // Choosing the same output again reopens it only if it is in error, so a caller can retry a
    // failed device without disturbing one that works.
    if (same && playback_->outputError().empty()) return DriveStatus::ok;
    SinkConfig config = options_.sink;  // "default": the output the configuration names
    if (output == "none") {
        config.kind = SinkKind::none;
    } else if (output != "default") {
        config.kind = SinkKind::alsa;
        config.alsaDevice = output;
    }
    // The new sink is wrapped in the same shared gain, so the volume carries over.
    const bool opened = playback_->setSink(withGain(makeAudioSink(config), gain_));
    return opened ? DriveStatus::ok : DriveStatus::deviceError;
}

std::string CdioDrive::outputError() { return playback_ ? playback_->outputError() : ""; }

// Looks only at the path in the file system and does not open the source. It gives "" while a disc
// is loaded and for the default drive, which has no path to check.
std::string CdioDrive::driveError() {
    const std::string& path = options_.source.path;
    const bool device = options_.source.device;
    if (loaded_ || path.empty()) return "";
    struct stat st {};
    const char* why = nullptr;
    if (::stat(path.c_str(), &st) != 0) {
        if (!device) return "";  // a missing image is a disc not yet put in
        why = std::strerror(errno);
    } else if (device && !S_ISBLK(st.st_mode)) {
        why = "not a CD drive";
    } else if (!device && !S_ISREG(st.st_mode)) {
        why = "not a regular file";
    } else if (device && ::access(path.c_str(), R_OK) != 0) {
        why = std::strerror(errno);
    }
    if (!why) return "";
    return std::string(device ? "cannot open the CD drive " : "cannot open the disc image ") + path + ": " + why;
}

}  // namespace plat
