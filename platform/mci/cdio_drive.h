// A real drive or a disc image, through libcdio.
//
// Digital output (the default): the playback worker reads the audio sectors (through
// paranoia on a physical drive) and plays them through an audio sink, so the sound
// comes out of the sound system even where the drive has no analog cable to the sound
// card. Analog output (physical drives only): the drive plays by itself, through its
// own audio output.
//
// An image behaves like a disc in a drive: "opening the door" takes it out, closing
// the door loads the image file again. A missing or broken image leaves the drive not
// ready; the reason goes to the diagnostics once each time it changes.
//
// An image drive given a tray file keeps its door there, as the virtual drive does: the
// file is read again at every refresh(), and its door line, when its text has changed,
// opens or closes the door (its disc lines are ignored: the disc is always the image);
// opening or closing the door through the driver writes the door line back. Physical
// drives have a real tray and ignore the file.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/mci/audio_sink.h"
#include "platform/mci/cdio_disc.h"
#include "platform/mci/drive.h"
#include "platform/mci/playback.h"

namespace plat {

struct CdioDriveOptions {
    CdioSource source;
    bool analog = false;  // physical drives only; ignored for images
    SinkConfig sink;      // digital output
    std::string trayPath; // images only: the tray file the door follows ("" none)
};

class CdioDrive final : public Drive {
public:
    // `sink`, when given, is used instead of the one options.sink describes.
    explicit CdioDrive(CdioDriveOptions options, std::unique_ptr<AudioSink> sink = nullptr);
    ~CdioDrive() override;

    std::string name() const override;
    void refresh() override;
    bool ready() override;
    bool doorOpen() override;
    DriveStatus openDoor() override;
    DriveStatus closeDoor() override;
    const DriveToc& toc() override;
    // The loaded disc's CD-Text (empty texts when it has none or no disc is loaded).
    DiscText discText() override { return disc_.text; }
    DriveStatus play(std::int32_t fromMs, std::int32_t toMs) override;
    DriveStatus pause() override;
    DriveStatus resume() override;
    DriveStatus stop() override;
    std::int32_t positionMs() override;
    TransportState state() override;
    // Digital output: the gain in front of the sink. Analog output: the drive's own
    // volume, on both channels.
    DriveStatus setVolume(std::uint16_t level, bool muted) override;
    DriveStatus setOutput(const std::string& output) override;
    std::string outputError() override;
    std::string driveError() override;
    // The sectors of the table of contents, each 150 frames after its LSN.
    DiscFrames frames() override;

    // The digital playback worker; nullptr with analog output.
    Playback* playback() { return playback_.get(); }

private:
    bool analog() const { return options_.analog && options_.source.device; }
    bool followsTray() const { return !options_.source.device && !options_.trayPath.empty(); }
    // Takes the door line of a changed tray file; a file that does not parse is
    // reported once and changes nothing.
    void followTrayFile();
    // Writes the door line into the tray file, keeping its other lines.
    void writeTrayDoor(bool open);
    void load();
    void unload();
    void notReady(const std::string& reason);
    // Sets the drive's own volume to the level asked for (analog output).
    DriveStatus applyAnalogVolume();
    // The track whose range holds `ms`, or -1.
    int trackAt(std::int32_t ms) const;
    // The image file as the file system names it: another file put in its place, or
    // the file rewritten, gives another state.
    struct FileState {
        std::uint64_t device = 0, inode = 0;
        std::int64_t size = -1, modifiedNs = 0;
        bool operator==(const FileState&) const = default;
    };
    FileState imageFileState() const;

    CdioDriveOptions options_;
    std::string label_;  // "cdio image /path/disc.cue"
    CdioHandle handle_;
    CdioDisc disc_;
    bool loaded_ = false;
    bool doorOpen_ = false;
    std::string reason_;  // why the drive is not ready, as last reported
    std::optional<std::string> lastTrayText_;  // the tray file as last read or written
    std::shared_ptr<SampleGain> gain_ = std::make_shared<SampleGain>();
    bool volumeAsked_ = false;  // the drive's own volume is left alone until asked
    std::unique_ptr<Playback> playback_;
    std::chrono::steady_clock::time_point lastLook_{};
    std::int32_t analogRestMs_ = 0;
    FileState imageFile_;  // images: the file as it was when loaded
};

}  // namespace plat
