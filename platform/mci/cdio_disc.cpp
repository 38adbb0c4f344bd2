/*
 * Turns a physical drive or an image file into a checked table of contents, CD-Text and 16-bit
 * samples by way of libcdio. openCdio() yields the handle, readCdioDisc() fills a CdioDisc from
 * it, and readCdioCodes() can add the codes to that disc later. The two sector readers take over a
 * handle of their own and deliver whole sectors. Failures travel as text in an out parameter;
 * libcdio's warnings, gathered process-wide under logMutex, are appended to some of them.
 * openCdio() and readCdioDisc() empty that store first, so a message does not carry complaints
 * from earlier steps.
 */
#include "platform/mci/cdio_disc.h"

#include <cdio/cdio.h>
#include <cdio/cdtext.h>
#include <cdio/logging.h>
#include <cdio/paranoia/cdda.h>
#include <cdio/paranoia/paranoia.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <deque>
#include <mutex>

#include "platform/text/codepage.h"

namespace plat {
namespace {

// libcdio complains through one process-wide handler; keep its latest warnings so that a
// failure can say what libcdio saw, and keep them off standard error.
std::mutex logMutex;
std::deque<std::string> logLines;

// libcdio calls this on whatever thread is using it, hence the lock. A ninth line pushes out the
// oldest, so a damaged disc cannot make the store grow without end.
void logHandler(cdio_log_level_t level, const char* message) {
    if (level < CDIO_LOG_WARN || !message) return;
    std::lock_guard<std::mutex> lock(logMutex);
    std::string line(message);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    logLines.push_back(line);
    if (logLines.size() > 8) logLines.pop_front();
}

// openCdio() and findCdDrives() may each be the first use of libcdio, on different threads; the
// flag lets one of them set the handler and makes the other wait until it is set.
void installLogHandler() {
    static std::once_flag once;
    std::call_once(once, [] { cdio_log_set_handler(logHandler); });
}

void clearCdioLog() {
    std::lock_guard<std::mutex> lock(logMutex);
    logLines.clear();
}

// "reason (libcdio: last complaint)", or the reason alone.
std::string withCdioLog(const std::string& reason) {
    std::lock_guard<std::mutex> lock(logMutex);
    if (logLines.empty()) return reason;
    std::string said;
    // The reason "r" with the stored lines "a" and "b" becomes "r (libcdio: a; b)".
    for (const std::string& line : logLines) said += (said.empty() ? "" : "; ") + line;
    return reason + " (libcdio: " + said + ")";
}

// Picks the driver by suffix alone, without regard to case: "Disc.CUE" gives "cue" and the BIN/CUE
// driver. DRIVER_UNKNOWN leaves libcdio to try its drivers itself. A dot in a directory name does
// no harm: "/rips.cue/disc" gives "cue/disc", which matches nothing.
driver_id_t imageDriver(const std::string& path) {
    auto dot = path.find_last_of('.');
    std::string ext = dot == std::string::npos ? "" : path.substr(dot + 1);
    // The parameter is unsigned because tolower is undefined for the negative values a plain char
    // can hold.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    if (ext == "cue") return DRIVER_BINCUE;
    if (ext == "toc") return DRIVER_CDRDAO;
    if (ext == "nrg") return DRIVER_NRG;
    return DRIVER_UNKNOWN;
}

// libcdio reads a CUE (or cdrdao) sheet's CD-Text as ISO-8859-1, while sheets written
// today are mostly UTF-8: its conversion is undone, and the sheet's own bytes are read
// by the code page rule (UTF-8 where they are that, else Windows-1252).
std::string sheetText(const std::string& converted) {
    std::string bytes;
    for (std::size_t i = 0; i < converted.size(); ++i) {
        const auto c = static_cast<unsigned char>(converted[i]);
        if (c < 0x80) {
            bytes.push_back(char(c));
        } else if ((c == 0xC2 || c == 0xC3) && i + 1 < converted.size()) {
            // Two UTF-8 bytes fold back into the one byte they came from. A sheet's UTF-8 "é" is
            // C3 A9, which libcdio turns into C3 83 C2 A9; here C3 83 gives C0 | 03 = C3 and C2 A9
            // gives 80 | 29 = A9, the sheet's own bytes again.
            bytes.push_back(char(((c & 0x03) << 6) | (static_cast<unsigned char>(converted[++i]) & 0x3F)));
        } else {
            // Another lead byte, or a C2 or C3 with nothing after it, cannot come from that
            // conversion. The bytes undone so far are dropped and the whole string is read as it
            // stands.
            return codepage::toUtf8(converted);  // not a conversion from ISO-8859-1
        }
    }
    return codepage::toUtf8(bytes);
}

// Track 0 stands for the disc as a whole. A missing block or field becomes "", so callers can push
// one entry per track without checking.
std::string text(const cdtext_t* cdtext, cdtext_field_t field, track_t track, bool sheet) {
    if (!cdtext) return "";
    const char* value = cdtext_get_const(cdtext, field, track);
    if (!value) return "";
    return sheet ? sheetText(value) : std::string(value);
}

std::int32_t sectorMs(std::int32_t lsn) { return disc::frameMs(disc::sectorFrame(lsn)); }

// Each sample is put together from its two bytes, so the result does not depend on the host's byte
// order: 34 12 gives 0x1234, and FF FF gives -1.
void fromLittleEndian(const unsigned char* bytes, std::size_t samples, std::int16_t* out) {
    for (std::size_t i = 0; i < samples; ++i)
        out[i] = std::int16_t(std::uint16_t(bytes[2 * i] | (bytes[2 * i + 1] << 8)));
}

// Plain reads through a handle this object owns. The caller's buffer must hold 1176 samples (2352
// bytes) for each sector asked for.
class ImageSectorReader final : public SectorReader {
public:
    explicit ImageSectorReader(CdioHandle handle) : handle_(std::move(handle)) {}
    // Sector by sector: a read of several sectors that runs past the end of a BIN file
    // reports success for the part it could not read.
    std::uint32_t read(std::int32_t lsn, std::uint32_t count, std::int16_t* out, std::string& error) override {
        unsigned char bytes[CDIO_CD_FRAMESIZE_RAW];
        for (std::uint32_t i = 0; i < count; ++i) {
            if (cdio_read_audio_sectors(handle_.get(), bytes, lsn + std::int32_t(i), 1) != DRIVER_OP_SUCCESS) {
                error = "cannot read audio sectors from sector " + std::to_string(lsn + std::int32_t(i));
                // The sectors before the bad one are already in the caller's buffer, and the count
                // says how many. If the third of five fails, the result is 2 and the message names
                // lsn + 2.
                return i;
            }
            fromLittleEndian(bytes, CDIO_CD_FRAMESIZE_RAW / 2, out + std::size_t(i) * CDIO_CD_FRAMESIZE_RAW / 2);
        }
        return count;
    }

private:
    CdioHandle handle_;
    std::vector<unsigned char> bytes_;
};

// Paranoia reads one sector at a time, overlapping and verifying reads, and retries a
// bad spot a limited number of times before it gives up on it and goes on.
class ParanoiaSectorReader final : public SectorReader {
public:
    // Takes over all three objects; they must belong together, with the drive made from this
    // handle and the paranoia state from this drive.
    ParanoiaSectorReader(CdioHandle handle, cdrom_drive_t* drive, cdrom_paranoia_t* paranoia)
        : handle_(std::move(handle)), drive_(drive), paranoia_(paranoia) {}
    // Taken down in the reverse order of construction: paranoia works on the drive, and the drive
    // on the handle. The closing call must be the one that leaves the handle alone, because
    // handle_ destroys it right after this body; the ordinary one would destroy it twice.
    ~ParanoiaSectorReader() override {
        cdio_paranoia_free(paranoia_);
        cdio_cddap_close_no_free_cdio(drive_);
    }
    std::uint32_t read(std::int32_t lsn, std::uint32_t count, std::int16_t* out, std::string& error) override {
        // Paranoia keeps its own read position, so a read that continues the last one needs no
        // seek. next_ is -1 at the start and after a failure, which makes the following read seek
        // to its sector.
        if (lsn != next_) cdio_paranoia_seek(paranoia_, lsn, SEEK_SET);
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::int16_t* samples = cdio_paranoia_read_limited(paranoia_, nullptr, maxRetries);
            if (!samples) {
                next_ = -1;
                error = "cannot read audio sectors from sector " + std::to_string(lsn + std::int32_t(i));
                return i;
            }
            // The returned samples lie in paranoia's own buffer and last only until its next read,
            // so each sector is copied out at once.
            std::memcpy(out + std::size_t(i) * CDIO_CD_FRAMESIZE_RAW / 2, samples, CDIO_CD_FRAMESIZE_RAW);
        }
        next_ = lsn + std::int32_t(count);
        return count;
    }

private:
    static constexpr int maxRetries = 20;
    CdioHandle handle_;
    cdrom_drive_t* drive_;
    cdrom_paranoia_t* paranoia_;
    std::int32_t next_ = -1;
};

}  // namespace

// Clearing the pointer lets reset() run again, as the destructor does, without destroying the
// handle twice.
void CdioHandle::reset() {
    if (handle_) cdio_destroy(handle_);
    handle_ = nullptr;
}

// An image path is checked against the file system first, and libcdio is asked only if that finds
// nothing wrong. For a device, an empty path is passed as null, which lets libcdio choose the
// default drive.
CdioHandle openCdio(const CdioSource& source, std::string& error) {
    installLogHandler();
    clearCdioLog();
    if (!source.device) {
        // Only a regular file: opening a FIFO would wait for a writer.
        struct stat st;
        // The tests run in this order because st is filled only when stat succeeds, and errno is
        // read right after the call that set it. stat follows symbolic links, so a link to a
        // regular file is accepted.
        const char* why = ::stat(source.path.c_str(), &st) != 0 ? std::strerror(errno)
                          : !S_ISREG(st.st_mode)                 ? "not a regular file"
                          : access(source.path.c_str(), R_OK) != 0 ? std::strerror(errno)
                                                                   : nullptr;
        if (why) {
            error = "cannot open disc image " + source.path + ": " + why;
            return CdioHandle();
        }
    }
    CdIo_t* handle = source.device ? cdio_open(source.path.empty() ? nullptr : source.path.c_str(), DRIVER_DEVICE)
                                   : cdio_open(source.path.c_str(), imageDriver(source.path));
    if (!handle) {
        error = withCdioLog(std::string(source.device ? "cannot open drive " : "cannot open disc image ") +
                            (source.path.empty() ? "(default)" : source.path));
    }
    return CdioHandle(handle);
}

std::vector<std::string> findCdDrives() {
    installLogHandler();
    std::vector<std::string> drives;
    char** list = cdio_get_devices(DRIVER_DEVICE);
    if (!list) return drives;
    // The list ends with a null pointer; its strings are copied before the list is freed below.
    for (char** d = list; *d; ++d) drives.emplace_back(*d);
    cdio_free_device_list(list);
    return drives;
}

// Everything is gathered in a local disc and moved to `out` at the very end, so a failure leaves
// the caller's disc as it was.
bool readCdioDisc(CdIo_t* handle, CdioDisc& out, std::string& error) {
    clearCdioLog();
    CdioDisc disc;
    const track_t first = cdio_get_first_track_num(handle);
    const track_t count = cdio_get_num_tracks(handle);
    // The invalid marker is 255 in an 8-bit track number, so it must be caught before the limit of
    // 99, or an empty drive would be reported as having 255 tracks.
    if (first == CDIO_INVALID_TRACK || count == CDIO_INVALID_TRACK || count == 0) {
        error = withCdioLog("no disc, or its table of contents cannot be read");
        return false;
    }
    if (count > 99) {
        error = "the table of contents lists " + std::to_string(count) + " tracks (at most 99)";
        return false;
    }
    for (track_t t = first; t < first + count; ++t) {
        lsn_t lsn = cdio_get_track_lsn(handle, t);
        if (lsn == CDIO_INVALID_LSN || lsn < 0) {
            error = withCdioLog("track " + std::to_string(t) + " has no start");
            return false;
        }
        // Starts must rise strictly. The lengths below and the search for a track by time both
        // rely on it.
        if (!disc.trackLsn.empty() && lsn <= disc.trackLsn.back()) {
            error = "track " + std::to_string(t) + " starts before the track in front of it";
            return false;
        }
        disc.trackLsn.push_back(lsn);
        DriveTrack track;
        track.audio = cdio_get_track_format(handle, t) == TRACK_FORMAT_AUDIO;
        disc.toc.tracks.push_back(track);
    }
    lsn_t leadOut = cdio_get_track_lsn(handle, CDIO_CDROM_LEADOUT_TRACK);
    if (leadOut == CDIO_INVALID_LSN || leadOut <= disc.trackLsn.back()) {
        error = withCdioLog("the disc ends before its last track begins (an image cut short?)");
        return false;
    }
    disc.leadOutLsn = leadOut;
    disc.firstTrack = first;
    for (std::size_t i = 0; i < disc.trackLsn.size(); ++i) {
        std::int32_t end = i + 1 < disc.trackLsn.size() ? disc.trackLsn[i + 1] : leadOut;
        disc.toc.tracks[i].startMs = sectorMs(disc.trackLsn[i]);
        // The length is the difference of two converted starts, not a conversion of the sector
        // count, so startMs + lengthMs meets the next track's startMs exactly whatever the
        // rounding.
        disc.toc.tracks[i].lengthMs = sectorMs(end) - sectorMs(disc.trackLsn[i]);
    }
    disc.toc.endMs = sectorMs(leadOut);
    for (std::size_t i = 0; i < disc.trackLsn.size(); ++i) {
        const track_t t = track_t(first + i);
        const lsn_t pregap = cdio_get_track_pregap_lsn(handle, t);
        const std::int32_t previous = i == 0 ? -1 : disc.trackLsn[i - 1];
        // A pregap counts only between the previous track's start and this one's. With starts at
        // 500 and 1000, 850 is kept, while 500 or 1000 falls back to 1000. The first track
        // compares with -1, so a pregap at sector 0 is accepted.
        const bool named = pregap != CDIO_INVALID_LSN && pregap >= 0 && pregap < disc.trackLsn[i] && pregap > previous;
        disc.pregapLsn.push_back(named ? std::int32_t(pregap) : disc.trackLsn[i]);
    }

    // An image cut short still lists every track of its sheet; its last sectors are
    // missing. Reading the last sector of the last audio track finds that out now.
    for (std::size_t i = disc.trackLsn.size(); i-- > 0;) {
        if (!disc.toc.tracks[i].audio) continue;
        // A track's last sector is the one before the next start: if the next track, or the
        // lead-out, begins at 1000, sector 999 is tried.
        std::int32_t last = (i + 1 < disc.trackLsn.size() ? disc.trackLsn[i + 1] : leadOut) - 1;
        unsigned char sector[CDIO_CD_FRAMESIZE_RAW];
        if (cdio_read_audio_sectors(handle, sector, last, 1) != DRIVER_OP_SUCCESS) {
            error = withCdioLog("the last sector of track " + std::to_string(first + i) +
                                " cannot be read (is the image cut short?)");
            return false;
        }
        // One audio track is enough; a disc of data tracks alone passes without a read.
        break;
    }

    // A physical disc's CD-Text names its character set and comes converted to UTF-8.
    const driver_id_t kind = cdio_get_driver_id(handle);
    const bool sheet = kind == DRIVER_BINCUE || kind == DRIVER_CDRDAO;
    cdtext_t* cdtext = cdio_get_cdtext(handle);
    disc.text.performer = text(cdtext, CDTEXT_FIELD_PERFORMER, 0, sheet);
    disc.text.title = text(cdtext, CDTEXT_FIELD_TITLE, 0, sheet);
    // One entry is pushed per track even when it is empty, so both lists share their index with
    // trackLsn.
    for (track_t t = first; t < first + count; ++t) {
        disc.text.trackPerformers.push_back(text(cdtext, CDTEXT_FIELD_PERFORMER, t, sheet));
        disc.text.trackTitles.push_back(text(cdtext, CDTEXT_FIELD_TITLE, t, sheet));
    }
    out = std::move(disc);
    return true;
}

std::string cdioDriveModel(CdIo_t* handle) {
    cdio_hwinfo_t info{};
    if (!cdio_get_hwinfo(handle, &info)) return "";
    std::string model;
    for (const char* part : {info.psz_vendor, info.psz_model, info.psz_revision}) {
        // The fields come padded with blanks, so they are trimmed and empty ones left out: "AB  ",
        // "CD-RW " and "1.0" give "AB CD-RW 1.0".
        std::string word(part);
        while (!word.empty() && word.back() == ' ') word.pop_back();
        if (word.empty()) continue;
        if (!model.empty()) model += ' ';
        model += word;
    }
    return model;
}

void readCdioCodes(CdIo_t* handle, CdioDisc& disc) {
    // Cleared first, so that a second call replaces the codes instead of appending to them.
    disc.isrc.clear();
    for (std::size_t i = 0; i < disc.trackLsn.size(); ++i) {
        // The index is turned into the disc's own numbering: with firstTrack 3, index 1 asks for
        // track 4.
        char* isrc = cdio_get_track_isrc(handle, track_t(disc.firstTrack + int(i)));
        disc.isrc.emplace_back(isrc ? isrc : "");
        // libcdio hands over the string, so it is freed once copied; freeing a null one does
        // nothing.
        cdio_free(isrc);
    }
    char* mcn = cdio_get_mcn(handle);
    disc.mcn = mcn ? mcn : "";
    cdio_free(mcn);
}

std::unique_ptr<SectorReader> makeImageSectorReader(CdioHandle handle) {
    return std::make_unique<ImageSectorReader>(std::move(handle));
}

// The handle is only lent to the drive object until the reader is built. On each early return it
// is destroyed with the parameter, which is why the closing calls here leave it alone too.
std::unique_ptr<SectorReader> makeParanoiaSectorReader(CdioHandle handle, std::string& error, bool verified) {
    cdrom_drive_t* drive = cdio_cddap_identify_cdio(handle.get(), CDDA_MESSAGE_FORGETIT, nullptr);
    if (!drive) {
        error = "the drive cannot read audio sectors";
        return nullptr;
    }
    if (cdio_cddap_open(drive) != 0) {
        cdio_cddap_close_no_free_cdio(drive);
        error = "the drive cannot read audio sectors";
        return nullptr;
    }
    cdrom_paranoia_t* paranoia = cdio_paranoia_init(drive);
    if (!paranoia) {
        cdio_cddap_close_no_free_cdio(drive);
        error = "the drive cannot read audio sectors";
        return nullptr;
    }
    // Full mode includes the never-skip bit, and the exclusive or takes it out, so that paranoia
    // may give up on a spot once its retries are spent.
    cdio_paranoia_modeset(paranoia, verified ? PARANOIA_MODE_FULL ^ PARANOIA_MODE_NEVERSKIP : PARANOIA_MODE_DISABLE);
    return std::make_unique<ParanoiaSectorReader>(std::move(handle), drive, paranoia);
}

}  // namespace plat
