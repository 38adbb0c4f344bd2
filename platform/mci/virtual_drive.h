// The virtual drive: a disc described by its track lengths, a door and a clock.
//
// Playing moves the position with the clock (plat::currentClock() unless one is given),
// stops at the end of the range asked for and holds while paused. A disc marked
// "elsewhere" is already playing when it is loaded, as if another program had started
// it. A tray file, when one is named, is read again at every refresh(): whatever it says
// (door, disc) becomes the drive's state when its text has changed; the drive writes it
// back when the door is opened or closed through the driver.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/clock.h"
#include "platform/mci/disc_description.h"
#include "platform/mci/drive.h"

namespace plat {

// The tray file a configuration names: [drive] tray= (default "cdtray" in the data
// directory; "none" gives "", no tray file).
std::string virtualTrayPath(const DriveConfig& config);

class VirtualDrive final : public Drive {
public:
    // `disc`: the disc in the tray at start (nullopt: empty), door closed; a tray file that
    // exists at `trayPath` takes precedence at the first refresh(). `trayPath` "": no tray
    // file. `clock` nullptr: plat::currentClock() at every use; else the caller keeps it
    // alive as long as the drive.
    explicit VirtualDrive(std::optional<DiscDescription> disc = std::nullopt, std::string trayPath = "",
                          Clock* clock = nullptr);

    // The tray changed from outside (as the tray file does): the door closes on `disc`, or
    // the tray is emptied.
    void load(const DiscDescription& disc);
    void empty();
    const TrayContents& tray() const { return tray_; }

    std::string name() const override;
    void refresh() override;
    bool ready() override;
    bool doorOpen() override;
    DriveStatus openDoor() override;
    DriveStatus closeDoor() override;
    const DriveToc& toc() override;
    DriveStatus play(std::int32_t fromMs, std::int32_t toMs) override;
    DriveStatus pause() override;
    DriveStatus resume() override;
    DriveStatus stop() override;
    std::int32_t positionMs() override;
    TransportState state() override;

private:
    std::int64_t now() const;
    // Brings the position up to the clock; ends play at its end.
    void advance();
    // The tray holds something new: reset the transport (and start an "elsewhere" disc).
    void trayChanged();
    void writeTrayFile();

    TrayContents tray_;
    DriveToc toc_;
    std::string trayPath_;
    std::optional<std::string> lastTrayText_;  // the tray file as last read or written
    Clock* clock_;

    TransportState state_ = TransportState::stopped;
    std::int32_t positionMs_ = 0;   // while playing: the position at anchorTime_
    std::int32_t endMs_ = 0;        // where the present play stops
    std::int64_t anchorTime_ = 0;
};

}  // namespace plat
