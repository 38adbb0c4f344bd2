// sonavel-rip: rips every audio track of a disc (a CD drive or a disc image) to FLAC,
// named and tagged with the catalog's titles (else the disc's CD-Text), verified against
// AccurateRip where lookups are allowed, with a log and a cue sheet beside the files.
//
//   sonavel-rip [--drive DEVICE | --image FILE.cue] [--out DIR] [--offset N]
//               [--format flac|flac-single] [--test-and-copy] [--burst] [--level N]
//               [--pattern PATTERN] [--catalog BASE] [--data-dir DIR]
//
// Without --drive or --image it rips the drive cdaudio.ini names (by default the first
// CD drive, else the demo disc). Settings not given come from sonavel.ini ([rip]).
// Exit codes: 0 ripped, 1 failed (the reason on standard error), 2 a wrong command
// line, 130 cancelled (Ctrl+C).
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "platform/mci/cdio_disc.h"
#include "platform/mci/drive.h"
#include "platform/paths.h"
#include "rip/accuraterip_lookup.h"
#include "rip/catalog_titles.h"
#include "rip/disc_source.h"
#include "rip/rip_log.h"
#include "rip/rip_settings.h"
#include "rip/ripper.h"
#include "store/lock.h"

#ifndef SONAVEL_VERSION
#define SONAVEL_VERSION "1.01"
#endif
#ifndef SONAVEL_PLAYER_DIR
#define SONAVEL_PLAYER_DIR ""
#endif

namespace {

// Set from the signal handler and handed by reference to the ripper's run. Nothing sets it back,
// so one signal cancels the rip for good.
std::atomic<bool> cancelled{false};

// A handler may interrupt the program anywhere, so it does no more than store the flag; the
// messages and the exit code come later from ripDisc on the normal path.
void onSignal(int) { cancelled.store(true); }

int usage(FILE* to, int code) {
    std::fprintf(to,
                 "usage: sonavel-rip [--drive DEVICE | --image FILE.cue] [--out DIR] [--offset N]\n"
                 "                   [--format flac|flac-single] [--test-and-copy] [--burst] [--level 0-8]\n"
                 "                   [--pattern PATTERN] [--catalog BASE] [--data-dir DIR]\n"
                 "       sonavel-rip --help | --version\n");
    return code;
}

int wrong(const std::string& what) {
    std::fprintf(stderr, "sonavel-rip: %s\n", what.c_str());
    return usage(stderr, 2);
}

// Paths here are made by plain joining, as in dataDir + "cddat", so a directory must end in a
// slash. An empty name stays empty, since a slash alone would mean the root directory.
std::string withSlash(std::string dir) {
    if (!dir.empty() && dir.back() != '/') dir.push_back('/');
    return dir;
}

// The directories of the player this tool belongs to (settings, data).
plat::ProgramDirectories playerDirectories() {
    const std::string share = plat::installedShareDirectory();
    // The compiled-in player directory is used only if it is not empty and no installed share
    // directory was found; in the other cases the executable's own directory decides.
    const std::string programDir = share.empty() && *SONAVEL_PLAYER_DIR ? SONAVEL_PLAYER_DIR : plat::executableDirectory();
    return plat::directoriesFor(programDir, plat::userEnvironment());
}

// The titles to rip with: the catalog's, else the disc's CD-Text, else none.
rip::DiscTitles discTitles(const rip::DiscLayout& layout, const std::string& catalogBase) {
    rip::DiscTitles titles;
    std::string error;
    // A failed lookup and a disc the catalog does not know both lead to the CD-Text titles below;
    // only the failure is reported. Those titles may be empty too, which ripDisc tells the user.
    switch (rip::findCatalogTitles(catalogBase, layout.toc, titles, error)) {
    case rip::CatalogFind::found: return titles;
    case rip::CatalogFind::failed:
        std::fprintf(stderr, "sonavel-rip: %s; the disc's own titles are used\n", error.c_str());
        break;
    case rip::CatalogFind::notFound: break;
    }
    return rip::cdTextTitles(layout);
}

// Standard output receives nothing but the paths of the files made, one a line, while progress,
// notes and errors go to standard error. A script can therefore read the list directly.
int ripDisc(const rip::SourceSpec& spec, const rip::RipSettings& settings, const std::string& catalogBase,
            const std::string& dataDir) {
    std::string error;
    std::unique_ptr<rip::DiscSource> source = rip::openDiscSource(spec, error);
    if (!source) {
        std::fprintf(stderr, "sonavel-rip: %s\n", error.c_str());
        return 1;
    }
    rip::DiscTitles titles = discTitles(source->layout(), catalogBase);
    if (titles.empty())
        std::fprintf(stderr, "sonavel-rip: the disc has no titles in the catalog nor CD-Text: its tracks are named "
                             "\"Track N\"\n");
    rip::RipOptions options;
    options.outputDir = settings.folder;
    options.pattern = settings.pattern;
    options.singlePattern = settings.singlePattern;
    options.singleFile = settings.singleFile;
    options.compressionLevel = settings.level;
    // The read offset corrects a drive, so for a disc image it is 0 even when --offset or the
    // settings give one.
    options.offset = spec.device ? settings.offset : 0;
    options.testAndCopy = settings.testAndCopy;
    options.program = std::string("Sonavel ") + SONAVEL_VERSION;
    // The ripper is built on the source object itself, so source has to outlive it; being declared
    // earlier, it is destroyed later.
    rip::Ripper ripper(*source, titles, options);
    // A plan that fails ends the command before the AccurateRip lookup and before the rip itself
    // begins.
    if (!ripper.plan(error)) {
        std::fprintf(stderr, "sonavel-rip: %s\n", error.c_str());
        return 1;
    }
    rip::OnlineService service;
    service.allowed = settings.lookupAllowed;
    service.accurateRipUrl = settings.accurateRipUrl;
    service.coverArtUrl = settings.coverArtUrl;
    service.timeoutMs = settings.timeoutSeconds * 1000;
    service.cacheDirectory = dataDir;
    // This waits for the answer before the rip starts. Whatever its status, the answer is passed
    // on to run, so a failed lookup costs the verification but not the rip.
    const rip::AccurateRipAnswer answer = rip::lookUpAccurateRipAndWait(service, ripper.accurateRipIds());
    if (answer.status == rip::AccurateRipAnswer::Status::failed)
        std::fprintf(stderr, "sonavel-rip: AccurateRip: %s; the rip goes on unverified\n", answer.detail.c_str());
    const bool terminal = isatty(STDERR_FILENO) == 1;
    // No track has this number, so the first report prints a line. When standard error is not a
    // terminal, further reports on the same track print nothing, which keeps a log file to one
    // line at each change of track.
    int lastTrack = -1;
    const auto progress = [&](const rip::RipProgress& p) {
        if (!terminal) {
            if (p.trackNumber != lastTrack) std::fprintf(stderr, "Track %d of %zu...\n", p.trackNumber, p.trackCount);
            lastTrack = p.trackNumber;
            return;
        }
        // The carriage return rewrites the same line each time, and the padded fields keep its
        // columns in place. The percentages are cut off and not rounded: 0.999 shows 99, and 100
        // appears only when the fraction reaches 1.
        std::fprintf(stderr, "\rTrack %2d/%zu %-7s %3d %%   all %3d %%   %.1fx   %s left ", p.trackNumber, p.trackCount,
                     p.pass, int(p.trackFraction * 100), int(p.overallFraction * 100), p.speed,
                     rip::minutesAndSeconds(p.secondsLeft).c_str());
    };
    const rip::RipResult result = ripper.run(answer, progress, cancelled);
    if (terminal) std::fprintf(stderr, "\n");
    // Finished tracks are listed whatever the outcome, so a cancelled or failed rip still names
    // them. The single file is listed only when the whole rip is done.
    for (const rip::TrackRip& t : result.tracks)
        if (t.done && !options.singleFile)
            std::printf("%s/%s\n", options.outputDir.c_str(), t.file.c_str());
    if (options.singleFile && !result.singleFile.empty() && result.outcome == rip::RipResult::Outcome::done)
        std::printf("%s/%s\n", options.outputDir.c_str(), result.singleFile.c_str());
    if (!result.logPath.empty()) std::printf("%s\n", result.logPath.c_str());
    int accurate = 0;
    // The condition counts as 1 or 0. A track has to be finished and matched with a confidence
    // above zero to add to the sum.
    for (const rip::TrackRip& t : result.tracks) accurate += t.done && t.match.confidence > 0;
    // If the disc was found the line appears even when nothing matched, as "0 of 12 tracks", so a
    // bad rip is not passed over in silence.
    if (answer.status == rip::AccurateRipAnswer::Status::found || accurate > 0)
        std::fprintf(stderr, "AccurateRip: %d of %zu tracks accurately ripped\n", accurate, result.tracks.size());
    else if (answer.status == rip::AccurateRipAnswer::Status::notInDatabase)
        std::fprintf(stderr, "AccurateRip: the disc is not in the database\n");
    if (!result.cuePath.empty()) std::printf("%s\n", result.cuePath.c_str());
    // A failure leaves the switch for the common error message at the end. The 130 follows the
    // shell's convention of 128 plus the signal number, 2 for Ctrl+C; a cancel by SIGTERM returns
    // it as well.
    switch (result.outcome) {
    case rip::RipResult::Outcome::done: return 0;
    case rip::RipResult::Outcome::cancelled:
        std::fprintf(stderr, "sonavel-rip: cancelled; the tracks finished before are kept\n");
        return 130;
    case rip::RipResult::Outcome::failed: break;
    }
    std::fprintf(stderr, "sonavel-rip: %s\n", result.error.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    rip::SourceSpec spec;
    bool sourceGiven = false;
    std::string out, offsetText, format, levelText, pattern, catalogBase, dataDir;
    bool testAndCopy = false, burst = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Moves i onto the value, so the loop does not take it for an option. Whatever follows is
        // accepted, which lets --offset -6 through; when nothing follows, the target stays
        // unchanged and the caller reports it.
        const auto value = [&](std::string& into) {
            if (i + 1 >= argc) return false;
            into = argv[++i];
            return true;
        };
        if (arg == "--help" || arg == "-h") return usage(stdout, 0);
        if (arg == "--version") {
            std::printf("sonavel-rip %s\n", SONAVEL_VERSION);
            return 0;
        }
        if (arg == "--drive" || arg == "--image") {
            if (sourceGiven) return wrong("--drive and --image name one disc: give one of them");
            if (!value(spec.path)) return wrong(arg + " needs a value");
            spec.device = arg == "--drive";
            sourceGiven = true;
        } else if (arg == "--out") {
            if (!value(out)) return wrong("--out needs a folder");
        } else if (arg == "--offset") {
            if (!value(offsetText)) return wrong("--offset needs a number of samples");
        } else if (arg == "--format") {
            if (!value(format)) return wrong("--format needs flac or flac-single");
        } else if (arg == "--level") {
            if (!value(levelText)) return wrong("--level needs 0 to 8");
        } else if (arg == "--pattern") {
            if (!value(pattern)) return wrong("--pattern needs a pattern");
        } else if (arg == "--catalog") {
            if (!value(catalogBase)) return wrong("--catalog needs a base name");
        } else if (arg == "--data-dir") {
            if (!value(dataDir)) return wrong("--data-dir needs a folder");
        } else if (arg == "--test-and-copy") {
            testAndCopy = true;
        } else if (arg == "--burst") {
            burst = true;
        } else {
            return wrong("unknown option " + arg);
        }
    }
    std::string configDir, runtimeDir;
    if (dataDir.empty()) {
        const plat::ProgramDirectories dirs = playerDirectories();
        dataDir = dirs.data;
        configDir = dirs.config;
        runtimeDir = dirs.runtime;
    } else {
        // One folder serves for settings and data here. runtimeDir stays empty, and the id file's
        // place is then worked out from the data directory below.
        dataDir = configDir = withSlash(dataDir);
    }
    // The store hands out process ids from the file the player takes them from (never
    // one in the working directory).
    static std::string idFile;
    // The string is static so that the pointer given to lockSetIdFile remains valid while the
    // program runs.
    idFile = (runtimeDir.empty() ? plat::runtimeDirectoryOr(dataDir) : runtimeDir) + "proc.id";
    lockSetIdFile(idFile.c_str());
    std::string problems;
    // The file is read first and the command line laid over it afterwards, so an option given
    // there wins. Keys that do not parse are named but do not stop the rip.
    rip::RipSettings settings = rip::readRipSettings(configDir + "sonavel.ini", problems);
    if (!problems.empty())
        std::fprintf(stderr, "sonavel-rip: sonavel.ini: these keys do not parse and take their defaults: %s\n",
                     problems.c_str());
    if (!offsetText.empty() && !rip::parseReadOffset(offsetText, settings.offset))
        return wrong("--offset takes a number of samples from -5880 to +5880, such as +6");
    if (!format.empty() && !rip::parseRipFormat(format, settings.singleFile))
        return wrong("--format takes flac or flac-single");
    if (!levelText.empty()) {
        // Exactly one character from 0 to 8 passes, so "10" and "-1" are refused by their length;
        // '5' - '0' then gives 5.
        if (levelText.size() != 1 || levelText[0] < '0' || levelText[0] > '8') return wrong("--level takes 0 to 8");
        settings.level = levelText[0] - '0';
    }
    // This has to follow the --format step: singleFile decides which of the two patterns the
    // option replaces, and the other keeps its setting.
    if (!pattern.empty()) (settings.singleFile ? settings.singlePattern : settings.pattern) = pattern;
    // The two switches can only turn something on; leaving them out keeps what sonavel.ini says.
    if (testAndCopy) settings.testAndCopy = true;
    if (burst) settings.burst = true;
    if (!out.empty()) settings.folder = out;
    // The order for the folder is --out, then sonavel.ini, then the default music folder.
    if (settings.folder.empty()) settings.folder = rip::defaultMusicFolder();

    std::string error;
    if (!sourceGiven) {
        const std::string share = plat::installedShareDirectory();
        const std::string demo = (share.empty() ? std::string(SONAVEL_PLAYER_DIR) : share) + "sonavel-demo.cue";
        // The drive settings are read only when neither --drive nor --image was given. The call
        // receives spec to fill in, with the demo disc's cue sheet as one of the choices.
        if (!rip::configuredRipSource(plat::readDriveConfig(configDir + "cdaudio.ini", dataDir), demo, spec, error)) {
            std::fprintf(stderr, "sonavel-rip: %s: name --drive or --image\n", error.c_str());
            return 1;
        }
    }
    // Set after the source is chosen, so it holds for a disc named on the command line and for a
    // configured one alike.
    spec.burst = settings.burst;
    // Until here Ctrl+C ends the program in the ordinary way, as there is no rip to wind up. From
    // now on it only sets the flag, also during the title and AccurateRip lookups that come before
    // run.
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);

    return ripDisc(spec, settings, catalogBase.empty() ? dataDir + "cddat" : catalogBase, dataDir);
}
