/*
 * Builds libcdio drives from configuration keys. Each maker fills a fresh options struct, first
 * with the keys the kinds share and then with its own source, and passes it to a CdioDrive; a
 * value that is not understood ends it with nullptr and a one-line error. The makers can be
 * reached by name once registerCdioDriveKinds has run.
 */
#include "platform/mci/cdio_kinds.h"

#include <unistd.h>

#include <climits>

#include "platform/mci/cdio_drive.h"
#include "platform/mci/drive.h"
#include "platform/mci/virtual_drive.h"
#include "platform/paths.h"

namespace plat {
namespace {

std::string lowered(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return s;
}

// The keys every libcdio kind shares. Returns false with `error` for a value it does
// not know.
bool commonOptions(const DriveConfig& config, CdioDriveOptions& options, std::string& error) {
    // The fallback applies to a missing key only: a bare "output=" yields an empty string and is
    // refused below.
    std::string output = lowered(config.value("output", "digital"));
    if (output != "digital" && output != "analog") {
        error = "output=" + output + ": use digital or analog";
        return false;
    }
    options.analog = output == "analog";
    std::string sink = lowered(config.value("sink", "alsa"));
    if (!parseSinkKind(sink, options.sink.kind)) {
        error = "sink=" + sink + ": use alsa, wav or none";
        return false;
    }
    std::string pace = lowered(config.value("pace", "clock"));
    if (pace != "clock" && pace != "fast") {
        error = "pace=" + pace + ": use clock or fast";
        return false;
    }
    options.sink.pace = pace == "fast" ? SinkPace::fast : SinkPace::clock;
    // Kept as written, unlike the keywords above, because ALSA names and file paths are
    // case-sensitive.
    options.sink.alsaDevice = config.value("alsa", "default");
    options.sink.wavPath = config.path("wav");
    if (options.sink.wavPath.empty()) options.sink.wavPath = config.dataDirectory + "capture.wav";
    return true;
}

std::unique_ptr<Drive> makeImage(const DriveConfig& config, std::string& error) {
    CdioDriveOptions options;
    if (!commonOptions(config, options, error)) return nullptr;
    options.source.path = config.path("image");
    // Catches both a missing key and an empty one, since path() leaves an empty value empty.
    if (options.source.path.empty()) {
        error = "kind=image needs image=<file>";
        return nullptr;
    }
    options.trayPath = virtualTrayPath(config);
    return std::make_unique<CdioDrive>(options);
}

std::unique_ptr<Drive> makeDevice(const DriveConfig& config, std::string& error) {
    CdioDriveOptions options;
    if (!commonOptions(config, options, error)) return nullptr;
    options.source.device = true;
    options.source.path = config.value("device");
    return std::make_unique<CdioDrive>(options);
}

// The search runs once, while the drive is being built, so a physical drive that appears later
// does not replace the demo image. If several are found, the first is taken; only the image gets a
// tray file.
std::unique_ptr<Drive> makeAuto(const DriveConfig& config, std::string& error) {
    CdioDriveOptions options;
    if (!commonOptions(config, options, error)) return nullptr;
    std::vector<std::string> drives = findCdDrives();
    if (!drives.empty()) {
        options.source.device = true;
        options.source.path = drives.front();
    } else {
        options.source.path = config.path("demo");
        if (options.source.path.empty()) options.source.path = defaultDemoImagePath();
        options.trayPath = virtualTrayPath(config);
    }
    return std::make_unique<CdioDrive>(options);
}

}  // namespace

// Beside the player in the build tree; in <prefix>/share/sonavel/ when installed.
std::string defaultDemoImagePath() {
    const std::string share = installedShareDirectory();
    // The name is appended without a separator, so either directory string has to end in "/".
    return (share.empty() ? executableDirectory() : share) + "sonavel-demo.cue";
}

void registerCdioDriveKinds() {
    registerDriveKind("auto", makeAuto);
    registerDriveKind("device", makeDevice);
    registerDriveKind("image", makeImage);
}

}  // namespace plat
