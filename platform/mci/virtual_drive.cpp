/*
 * Simulates a disc drive with no thread of its own: while playing, the position is worked out from
 * the clock whenever someone asks. Loading, emptying, door moves and changed tray files all pass
 * through trayChanged(), which rebuilds the table of contents and resets the transport. With a
 * tray path set, refresh() takes in outside edits of that file and door moves are written back to
 * it.
 */
#include "platform/mci/virtual_drive.h"

#include "platform/profile.h"

namespace plat {

VirtualDrive::VirtualDrive(std::optional<DiscDescription> disc, std::string trayPath, Clock* clock)
    : trayPath_(std::move(trayPath)), clock_(clock) {
    tray_.disc = std::move(disc);
    trayChanged();
}

std::int64_t VirtualDrive::now() const { return clock_ ? clock_->nowMs() : currentClock().nowMs(); }

void VirtualDrive::load(const DiscDescription& disc) {
    tray_.doorOpen = false;
    tray_.disc = disc;
    trayChanged();
}

// Leaves the door as it is, whereas load() also closes it; neither writes the tray file.
void VirtualDrive::empty() {
    tray_.disc.reset();
    trayChanged();
}

std::string VirtualDrive::name() const {
    return trayPath_.empty() ? "virtual" : "virtual, tray " + trayPath_;
}

void VirtualDrive::refresh() {
    advance();
    if (trayPath_.empty()) return;
    std::optional<std::string> text = readTrayFile(trayPath_);
    if (!text || text == lastTrayText_) return;  // a missing file changes nothing
    // Remembered before the checks below, so a bad file is reported once and not at every refresh.
    lastTrayText_ = text;
    if (text->size() > maxTrayFileSize) {
        addDiagnostic("tray file " + trayPath_ + ": larger than 64 KiB, ignored");
        return;
    }
    TrayContents next;
    std::string error;
    if (!parseTray(*text, next, error)) {
        addDiagnostic("tray file " + trayPath_ + ": " + error + "; tray left as it was");
        return;
    }
    // Text that differs but describes the same tray must not interrupt playback.
    if (next == tray_) return;
    tray_ = std::move(next);
    trayChanged();
}

// The table of contents is replaced first, since the positions and the range check in play()
// depend on it.
void VirtualDrive::trayChanged() {
    toc_ = tray_.disc ? tray_.disc->toc() : DriveToc{};
    if (ready()) mediumLoaded();
    state_ = TransportState::stopped;
    positionMs_ = toc_.firstStartMs();
    if (ready() && tray_.disc->playingElsewhere) play(toc_.firstStartMs(), toc_.endMs);
}

void VirtualDrive::writeTrayFile() {
    if (trayPath_.empty()) return;
    std::string text = formatTray(tray_);
    if (replaceFileAtomically(trayPath_, text))
        lastTrayText_ = text;
    else
        addDiagnostic("tray file " + trayPath_ + ": cannot be written");
}

bool VirtualDrive::ready() { return tray_.disc.has_value() && !tray_.doorOpen; }

bool VirtualDrive::doorOpen() { return tray_.doorOpen; }

DriveStatus VirtualDrive::openDoor() {
    if (tray_.doorOpen) return DriveStatus::ok;
    tray_.doorOpen = true;
    trayChanged();
    writeTrayFile();
    return DriveStatus::ok;
}

DriveStatus VirtualDrive::closeDoor() {
    if (!tray_.doorOpen) return DriveStatus::ok;
    tray_.doorOpen = false;
    trayChanged();
    writeTrayFile();
    return DriveStatus::ok;
}

const DriveToc& VirtualDrive::toc() { return toc_; }

// Moves the position on by the time since the anchor, then moves the anchor: at 2000 ms with 500
// ms gone by, it becomes 2500. Reaching the end stops playback there, not at the disc's start.
void VirtualDrive::advance() {
    if (state_ != TransportState::playing) return;
    const std::int64_t t = now();
    const std::int64_t reached = std::int64_t(positionMs_) + (t - anchorTime_);
    anchorTime_ = t;
    if (reached >= endMs_) {
        positionMs_ = endMs_;
        state_ = TransportState::stopped;
    } else {
        positionMs_ = std::int32_t(reached);
    }
}

DriveStatus VirtualDrive::play(std::int32_t fromMs, std::int32_t toMs) {
    if (!ready()) return DriveStatus::notReady;
    if (fromMs < toc_.firstStartMs() || fromMs > toMs || toMs > toc_.endMs) return DriveStatus::outOfRange;
    for (const DriveTrack& track : toc_.tracks) {
        const bool holdsFrom = fromMs >= track.startMs && fromMs < track.startMs + track.lengthMs;
        if (holdsFrom && !track.audio) return DriveStatus::notAudio;
        // Play ends where a data track begins.
        if (!track.audio && track.startMs > fromMs && track.startMs < toMs) toMs = track.startMs;
    }
    positionMs_ = fromMs;
    endMs_ = toMs;
    anchorTime_ = now();
    state_ = fromMs < toMs ? TransportState::playing : TransportState::stopped;
    return DriveStatus::ok;
}

DriveStatus VirtualDrive::pause() {
    if (!ready()) return DriveStatus::notReady;
    // Brings the position up to date first, so a play that has already run out stays stopped
    // instead of being paused.
    advance();
    if (state_ == TransportState::playing) state_ = TransportState::paused;
    return DriveStatus::ok;
}

DriveStatus VirtualDrive::resume() {
    if (!ready()) return DriveStatus::notReady;
    if (state_ == TransportState::paused) {
        state_ = TransportState::playing;
        // A fresh anchor keeps the time spent paused out of the position.
        anchorTime_ = now();
    }
    return DriveStatus::ok;
}

DriveStatus VirtualDrive::stop() {
    if (!ready()) return DriveStatus::notReady;
    state_ = TransportState::stopped;
    positionMs_ = toc_.firstStartMs();
    return DriveStatus::ok;
}

std::int32_t VirtualDrive::positionMs() {
    if (!ready()) return 0;
    advance();
    return positionMs_;
}

TransportState VirtualDrive::state() {
    advance();
    return state_;
}

}  // namespace plat
