/*
 * Turns argv into a CommandLine value, then puts that value into force. parseCommandLine only
 * reads and checks, leaving the program's settings alone; applyCommandLine hands the data
 * directory to the platform, the disc to useDiscSource and the catalog to commandLineCatalog.
 * enterDataDirectory in player/lifecycle.cpp later picks the catalog up through
 * catalogFromCommandLine, so applyCommandLine has to run before it. Errors travel as text, in
 * CommandLine::error from the first step and in `error` from the second.
 */
#include "player/command_line.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/arguments.h"
#include "platform/paths.h"
#include "platform/text/codepage.h"
#include "platform/translation.h"

namespace {

// Stays empty until applyCommandLine has passed its checks; empty makes enterDataDirectory fall
// back to "cddat" in the data directory.
std::string commandLineCatalog;

// Takes off at most one ending, and the match is case-sensitive: "/m/cds.st" gives "/m/cds",
// "/m/cds.st.mp" gives "/m/cds.st", and "/m/cds.ST" stays as it is.
std::string withoutCatalogExtension(std::string base) {
    for (const char* ext : {".st", ".mp", ".nx"}) {
        const std::size_t n = std::strlen(ext);
        // The name must be longer than the ending, so stripping cannot produce an empty string,
        // which elsewhere means that no catalog was given.
        if (base.size() > n && base.compare(base.size() - n, n, ext) == 0) return base.substr(0, base.size() - n);
    }
    return base;
}

// stat follows symbolic links, so a link to a directory counts; a path that cannot be examined
// counts as no directory.
bool isDirectory(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

CommandLine parseCommandLine(int argc, const char* const* argv) {
    CommandLine line;
    // Returns a copy of `line` with the fields read so far still in it, so a caller must look at
    // `action` before using the rest.
    auto fail = [&](std::string why) {
        line.action = CommandLine::Action::error;
        line.error = std::move(why);
        return line;
    };
    const plat::ParsedArguments parsed = plat::parseArguments(
        argc, argv,
        {{{"help", "h"}, ""}, {{"version"}, ""}, {{"play"}, ""}, {{"eject"}, ""}, {{"drive"}, "DEVICE"}, {{"image"}, "FILE.cue"},
         {{"catalog"}, "BASE"}, {{"data-dir"}, "DIR"}});
    if (!parsed.ok) return fail(parsed.error);
    std::string drive, image;
    bool driveGiven = false, imageGiven = false;
    for (const auto& [name, value] : parsed.options) {
        if (name == "help") {
            // A fresh object drops what earlier options set: "--play --help" comes back with no
            // request. Only an error met before this point wins over help.
            CommandLine help;
            help.action = CommandLine::Action::help;
            return help;
        }
        if (name == "version") {
            // Goes on reading, so a later mistake still turns the result into an error and a later
            // --help still wins.
            line.action = CommandLine::Action::version;
            continue;
        }
        if (name == "play" || name == "eject") {
            const auto request = name == "play" ? CommandLine::Request::play : CommandLine::Request::eject;
            // Repeating the same request is accepted; only the mixed pair is refused, in either
            // order.
            if (line.request != CommandLine::Request::none && line.request != request)
                return fail("--play and --eject cannot be used together");
            line.request = request;
            continue;
        }
        // The options without a value have all left the loop body by now, so "--drive=" ends here
        // and an empty value never reaches absolutePath.
        if (value.empty()) return fail("option '--" + name + "' needs a value");
        // Paths are made absolute at once because enterDataDirectory changes the working
        // directory, after which a relative name would mean another file. When an option is
        // repeated, its last value wins.
        if (name == "drive") drive = plat::absolutePath(value), driveGiven = true;
        else if (name == "image") image = plat::absolutePath(value), imageGiven = true;
        else if (name == "catalog") line.catalog = plat::absolutePath(value);
        else if (name == "data-dir") line.dataDir = plat::absolutePath(value);
    }
    // Tested after the loop so that the order of the two options does not matter.
    if (driveGiven && imageGiven) return fail("--drive and --image cannot be used together");
    if (driveGiven) line.disc = {DiscSource::Kind::device, drive};
    if (imageGiven) line.disc = {DiscSource::Kind::image, image};
    if (parsed.positional.size() > 1) return fail("unexpected argument '" + parsed.positional[1] + "': one disc at a time");
    if (!parsed.positional.empty()) {
        if (driveGiven || imageGiven)
            return fail("unexpected argument '" + parsed.positional[0] + "': the disc is named by --drive or --image");
        std::string why;
        // Even on failure discSourceOf may have changed line.disc; the error action set by fail
        // tells the caller not to use it.
        if (!discSourceOf(parsed.positional[0], line.disc, why)) return fail(why);
        // Set for a bare argument only; a disc given by --drive or --image leaves it false.
        line.discNamed = true;
    }
    line.catalog = withoutCatalogExtension(line.catalog);
    return line;
}

// In the user's language, as UTF-8 for the terminal.
std::string usageText() {
    static const char* const english = TRANSLATABLE("command line",
        "Usage: sonavel [OPTION]... [DISC]\n"
        "Sonavel 1.01, an audio-CD player that keeps a catalog of every disc's titles.\n"
        "\n"
        "      --drive DEVICE     play the CD drive DEVICE (such as /dev/sr0)\n"
        "      --image FILE.cue   play a disc image (BIN/CUE, cdrdao .toc or Nero .nrg)\n"
        "      --catalog BASE     keep the titles in the catalog BASE (BASE.st, .mp, .nx)\n"
        "                         instead of cddat in the data directory\n"
        "      --data-dir DIR     keep the settings (sonavel.ini), the default catalog and\n"
        "                         the drive's configuration (cdaudio.ini) in DIR\n"
        "      --play             play the disc at the start (the running player's, if\n"
        "                         one runs)\n"
        "      --eject            open the drive's door (the running player's, if one\n"
        "                         runs) and exit\n"
        "      --help             show this help and exit\n"
        "      --version          show the version and exit\n"
        "\n"
        "DISC, as the desktop names it, plays instead of the configured drive: cdda://\n"
        "(the first CD drive), cdda:///dev/sr1 or cdda://sr1 (that drive), or a disc\n"
        "image as a path or a file:// URI. Qt's options (-platform, -display, -style, ...)\n"
        "are taken too.\n"
        "\n"
        "Each option holds for this run only, over cdaudio.ini and the defaults. Without\n"
        "--data-dir the settings live in $XDG_CONFIG_HOME/sonavel (~/.config/sonavel) and\n"
        "the catalog in $XDG_DATA_HOME/sonavel (~/.local/share/sonavel), or both in the\n"
        "program's own directory in its build tree.\n"
        "Keys: Ctrl+P play/pause, Ctrl+Right/Left next/previous track, Ctrl+. stop,\n"
        "Ctrl+E eject, Ctrl+S save the titles, Ctrl+O open a catalog, Ctrl+Q exit, F1 about.\n");
    return codepage::toUtf8(plat::translate("command line", english));
}

// Works in the order data directory, disc, catalog and stops at the first failure without undoing
// the earlier steps: a bad catalog returns false with the data directory and the disc source
// already changed.
bool applyCommandLine(const CommandLine& options, std::string& error) {
    if (!options.dataDir.empty()) {
        // The access test adds what making the directory does not show: one that exists but is
        // read-only is refused here, before anything tries to write into it.
        if (!plat::makeDirectories(options.dataDir) || ::access(options.dataDir.c_str(), W_OK) != 0) {
            error = "cannot use the data directory " + options.dataDir + ": " + std::strerror(errno);
            return false;
        }
        plat::setDataDirectory(options.dataDir);
    }
    // A drive is looked at by the player itself, which says once why it cannot be used.
    if (options.disc.kind == DiscSource::Kind::image && !checkDiscSource(options.disc, error)) return false;
    // Also called when no disc was named; the source is then `configured`, which yields an empty
    // set of overrides.
    useDiscSource(options.disc);
    if (!options.catalog.empty()) {
        const std::string directory = plat::directoryOf(options.catalog);
        // Only the directory has to exist, not the catalog itself, so a new base name passes.
        if (!directory.empty() && !isDirectory(directory)) {
            error = "cannot keep the catalog " + options.catalog + ": no directory " + directory;
            return false;
        }
    }
    commandLineCatalog = options.catalog;
    return true;
}

const std::string& catalogFromCommandLine() { return commandLineCatalog; }
