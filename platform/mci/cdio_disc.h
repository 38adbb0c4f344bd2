// A disc seen through libcdio: a physical drive or a disc image, its table of contents
// checked for sense, its CD-Text, and the sector readers the playback worker uses.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/mci/drive.h"
#include "platform/mci/playback.h"

typedef struct _CdIo CdIo_t;

namespace plat {

// Owns one libcdio handle.
class CdioHandle {
public:
    CdioHandle() = default;
    explicit CdioHandle(CdIo_t* handle) : handle_(handle) {}
    ~CdioHandle() { reset(); }
    CdioHandle(CdioHandle&& other) noexcept : handle_(other.release()) {}
    CdioHandle& operator=(CdioHandle&& other) noexcept {
        if (this != &other) {
            reset();
            handle_ = other.release();
        }
        return *this;
    }
    CdIo_t* get() const { return handle_; }
    CdIo_t* release() {
        CdIo_t* h = handle_;
        handle_ = nullptr;
        return h;
    }
    void reset();
    explicit operator bool() const { return handle_ != nullptr; }

private:
    CdIo_t* handle_ = nullptr;
};

struct CdioSource {
    std::string path;     // image file or device node
    bool device = false;  // a physical drive
};

// Opens the source. Returns an empty handle and sets `error` (with libcdio's own
// complaint, if it made one) when it cannot be opened.
CdioHandle openCdio(const CdioSource& source, std::string& error);

// The drives libcdio finds on this machine (device nodes), first the default one.
std::vector<std::string> findCdDrives();

struct CdioDisc {
    DriveToc toc;
    int firstTrack = 1;                  // the number of track trackLsn[0]
    std::vector<std::int32_t> trackLsn;  // first sector of each track
    std::int32_t leadOutLsn = 0;
    DiscText text;
    // Per track: where its pregap (index 0) begins, or its own start when the disc
    // names none.
    std::vector<std::int32_t> pregapLsn;
    // Filled by readCdioCodes only (a drive reads them from the subchannel, slowly):
    // each track's ISRC and the disc's catalog number, "" where there is none.
    std::vector<std::string> isrc;
    std::string mcn;
};

// Reads the table of contents and CD-Text. Returns false with `error` set when there is
// no disc, the table makes no sense (tracks out of order, more than 99), or the last
// audio sector cannot be read (an image cut short).
bool readCdioDisc(CdIo_t* handle, CdioDisc& disc, std::string& error);

// A physical drive's vendor, model and revision ("" when it does not say).
std::string cdioDriveModel(CdIo_t* handle);

// Reads the ISRCs and the catalog number of a disc readCdioDisc has read.
void readCdioCodes(CdIo_t* handle, CdioDisc& disc);

// Sector readers that own their handle: plain reads for images, paranoia's
// error-correcting reads for physical drives (`verified` false: its burst mode, the
// sectors as the drive hands them, without overlap checks or re-reads).
std::unique_ptr<SectorReader> makeImageSectorReader(CdioHandle handle);
std::unique_ptr<SectorReader> makeParanoiaSectorReader(CdioHandle handle, std::string& error, bool verified = true);

}  // namespace plat
