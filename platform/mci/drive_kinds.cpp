// The drive factory: makers registered by kind, and the configuration that picks one.
#include <algorithm>
#include <cctype>
#include <mutex>

#include "platform/mci/disc_description.h"
#include "platform/mci/drive.h"
#include "platform/mci/virtual_drive.h"
#include "platform/paths.h"
#include "platform/profile.h"

#if __has_include("platform/mci/cdio_kinds.h")
#include "platform/mci/cdio_kinds.h"
#define SONAVEL_HAS_CDIO_KINDS 1
#endif

namespace plat {
namespace {

std::string lower(std::string s) {
    // std::tolower is defined only for unsigned char values and EOF, so each byte passes as
    // unsigned char; a negative plain char would be undefined behaviour.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

// [drive] kind=virtual: disc=<description file> (none: an empty tray), tray=<tray file>
// (default "cdtray"; "none": no tray file).
std::unique_ptr<Drive> makeVirtualDrive(const DriveConfig& config, std::string& error) {
    std::optional<DiscDescription> disc;
    const std::string discPath = config.path("disc");
    if (!discPath.empty()) {
        DiscDescription d;
        // A description that is named but fails to load fails the whole drive, with nullptr
        // returned; an empty setting instead gives a drive without a disc.
        if (!loadDiscDescription(discPath, d, error)) return nullptr;
        disc = d;
    }
    return std::make_unique<VirtualDrive>(disc, virtualTrayPath(config));
}

}  // namespace

std::string virtualTrayPath(const DriveConfig& config) {
    const std::string tray = config.value("tray", "cdtray");
    if (tray.empty() || lower(tray) == "none") return "";
    // A relative name is appended without a separator, so dataDirectory must end in a slash, as
    // readDriveConfig sees to: "/data" becomes "/data/" and "cdtray" gives "/data/cdtray".
    return tray.front() == '/' ? tray : config.dataDirectory + tray;
}

namespace {

struct Registry {
    std::mutex mutex;
    std::map<std::string, DriveMaker> makers;
};

// The makers registered so far ("virtual" is always there).
Registry& baseRegistry() {
    // Built at first use, under the language's own guard for local statics, and never deleted, so
    // it can still be used while other statics are being destroyed.
    static Registry* instance = [] {
        auto* r = new Registry;
        r->makers["virtual"] = makeVirtualDrive;
        return r;
    }();
    return *instance;
}

// The registry for look-ups: the other modules' kinds registered first.
Registry& registry() {
    static std::once_flag others;
    // registerDriveKind goes through baseRegistry, so a module can register its kinds from inside
    // this call; going through registry would enter the same once_flag again and hang.
    std::call_once(others, [] {
#ifdef SONAVEL_HAS_CDIO_KINDS
        registerCdioDriveKinds();
#endif
    });
    return baseRegistry();
}

}  // namespace

void registerDriveKind(const std::string& kind, DriveMaker maker) {
    Registry& r = baseRegistry();
    std::lock_guard<std::mutex> lock(r.mutex);
    // A later maker for the same kind replaces the earlier one, "virtual" included.
    r.makers[lower(kind)] = std::move(maker);
}

bool driveKindRegistered(const std::string& kind) {
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    return r.makers.count(lower(kind)) != 0;
}

std::string defaultDriveKind() { return driveKindRegistered("auto") ? "auto" : "virtual"; }

namespace {
std::mutex overridesMutex;
std::map<std::string, std::string> driveOverrides;
}  // namespace

void setDriveOverrides(std::map<std::string, std::string> values) {
    std::lock_guard<std::mutex> lock(overridesMutex);
    driveOverrides = std::move(values);
}

std::string driveConfigPath() {
    const std::string dir = configDirectory();
    return dir.empty() ? "" : dir + "cdaudio.ini";
}

DriveConfig readDriveConfig(const std::string& iniPath, const std::string& dataDirectory) {
    DriveConfig config;
    config.iniPath = iniPath;
    config.dataDirectory = dataDirectory;
    if (!config.dataDirectory.empty() && config.dataDirectory.back() != '/') config.dataDirectory += '/';
    // emplace keeps the first of two keys that differ only in case, while the overrides below
    // assign and so replace what the file says.
    if (!iniPath.empty())
        for (auto& [key, value] : profileSection(iniPath, "drive")) config.values.emplace(lower(key), value);
    {
        std::lock_guard<std::mutex> lock(overridesMutex);
        for (const auto& [key, value] : driveOverrides) config.values[lower(key)] = value;
    }
    config.kind = lower(config.value("kind"));
    if (config.kind.empty()) config.kind = defaultDriveKind();
    return config;
}

std::unique_ptr<Drive> makeDrive(const DriveConfig& config, std::string& error) {
    DriveMaker maker;
    {
        Registry& r = registry();
        std::lock_guard<std::mutex> lock(r.mutex);
        auto it = r.makers.find(lower(config.kind));
        if (it == r.makers.end()) {
            error = "unknown drive kind \"" + config.kind + "\"";
            return nullptr;
        }
        // The maker is copied and run after the lock is released, so it may itself call
        // driveKindRegistered or registerDriveKind, which take the same non-recursive mutex.
        maker = it->second;
    }
    std::unique_ptr<Drive> drive = maker(config, error);
    if (!drive && error.empty()) error = "drive kind \"" + config.kind + "\" made no drive";
    return drive;
}

}  // namespace plat
