/*
 * Turns the program's arguments into a CommandLine and then puts that into force for the run.
 * parseCommandLine changes no shared state: it checks the syntax and makes the paths absolute.
 * applyCommandLine does the checks against the file system, passes the data directory and the
 * drive to the platform layer and keeps the catalog's base path for catalogFromCommandLine. Both
 * have to run before the start-up code reads the data directory and the catalog and changes the
 * working directory.
 */
#include "player/command_line.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>

#include "platform/mci/drive.h"
#include "platform/paths.h"

namespace {

// Stays empty until applyCommandLine succeeds; start-up takes an empty value as the default
// catalog.
std::string commandLineCatalog;

// Joins a relative path to the working directory and resolves its dots: "x/../d.cue" in /home/u
// becomes "/home/u/d.cue". Empty and absolute paths come back unchanged, and so does a path that
// cannot be resolved.
std::string absolute(const std::string& path) {
    if (path.empty() || path.front() == '/') return path;
    std::error_code ignored;
    const std::filesystem::path full = std::filesystem::absolute(path, ignored);
    return full.empty() ? path : full.lexically_normal().string();
}

// Removes one extension at most, matching case: "/m/a.st.mp" becomes "/m/a.st".
std::string withoutCatalogExtension(std::string base) {
    for (const char* ext : {".st", ".mp", ".nx"}) {
        const std::size_t n = std::strlen(ext);
        if (base.size() > n && base.compare(base.size() - n, n, ext) == 0) return base.substr(0, base.size() - n);
    }
    return base;
}

// stat follows symbolic links, so a link to a directory counts; a path that cannot be examined
// does not.
bool isDirectory(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

// Stops at the first error or at --help, which drops whatever was read before it. After --version
// the reading goes on, so a bad option later in the line still turns the result into an error.
CommandLine parseCommandLine(int argc, const char* const* argv) {
    CommandLine line;
    auto fail = [&](std::string why) {
        line.action = CommandLine::Action::error;
        line.error = std::move(why);
        return line;
    };
    // Maps each option to the member it fills. Values stored through this table are made absolute,
    // so it suits paths only.
    const std::map<std::string, std::string CommandLine::*> valued = {
        {"--drive", &CommandLine::drive},
        {"--image", &CommandLine::image},
        {"--catalog", &CommandLine::catalog},
        {"--data-dir", &CommandLine::dataDir},
    };
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") return CommandLine{CommandLine::Action::help, {}, {}, {}, {}, {}};
        if (arg == "--version") {
            line.action = CommandLine::Action::version;
            continue;
        }
        std::string value;
        bool inline_ = false;
        // Splits at the first "=" only: "--image=/a=b.cue" gives "--image" and "/a=b.cue".
        if (const std::size_t eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
            inline_ = true;
        }
        const auto option = valued.find(arg);
        if (option == valued.end()) {
            if (arg.rfind("-", 0) == 0) return fail("unknown option '" + arg + "'");
            return fail("unexpected argument '" + arg + "'");
        }
        if (!inline_) {
            if (i + 1 >= argc) return fail("option '" + arg + "' needs a value");
            // Advancing i consumes the value, so the loop does not read it again as an option.
            value = argv[++i];
        }
        // Catches "--drive=" as well as an empty next argument; stored, an empty value would look
        // like an option not given.
        if (value.empty()) return fail("option '" + arg + "' needs a value");
        // A repeated option overwrites the earlier value, so the last one wins.
        line.*(option->second) = absolute(value);
    }
    // Tested after the loop so that the order of the two options does not matter.
    if (!line.drive.empty() && !line.image.empty()) return fail("--drive and --image cannot be used together");
    line.catalog = withoutCatalogExtension(line.catalog);
    return line;
}

// Nothing ties this text to the table in parseCommandLine: a new option has to be added in both.
std::string usageText() {
    return "Usage: sonavel [OPTION]...\n"
           "Sonavel 1.01, an audio-CD player that keeps a catalog of every disc's titles.\n"
           "\n"
           "      --drive DEVICE     play the CD drive DEVICE (such as /dev/sr0)\n"
           "      --image FILE.cue   play a disc image (BIN/CUE, cdrdao .toc or Nero .nrg)\n"
           "      --catalog BASE     keep the titles in the catalog BASE (BASE.st, .mp, .nx)\n"
           "                         instead of cddat in the data directory\n"
           "      --data-dir DIR     keep the settings (sonavel.ini), the default catalog and\n"
           "                         the drive's configuration (cdaudio.ini) in DIR\n"
           "      --help             show this help and exit\n"
           "      --version          show the version and exit\n"
           "\n"
           "Each option holds for this run only, over cdaudio.ini and the defaults. The data\n"
           "directory is otherwise $XDG_DATA_HOME/sonavel (~/.local/share/sonavel), or the\n"
           "program's own directory in its build tree.\n"
           "Keys: Ctrl+P play/pause, Ctrl+Right/Left next/previous track, Ctrl+. stop,\n"
           "Ctrl+E eject, Ctrl+S save the titles, Ctrl+O open a catalog, Ctrl+Q exit, F1 about.\n";
}

// Works in the order data directory, drive, catalog and stops at the first failure; what was set
// before that stays set.
bool applyCommandLine(const CommandLine& options, std::string& error) {
    if (!options.dataDir.empty()) {
        if (!plat::makeDirectories(options.dataDir) || ::access(options.dataDir.c_str(), W_OK) != 0) {
            error = "cannot use the data directory " + options.dataDir + ": " + std::strerror(errno);
            return false;
        }
        plat::setDataDirectory(options.dataDir);
    }
    if (!options.image.empty()) {
        struct stat st;
        if (::stat(options.image.c_str(), &st) != 0) {
            error = "cannot open the disc image " + options.image + ": " + std::strerror(errno);
            return false;
        }
        plat::setDriveOverrides({{"kind", "image"}, {"image", options.image}});
    } else if (!options.drive.empty()) {
        plat::setDriveOverrides({{"kind", "device"}, {"device", options.drive}});
    }
    if (!options.catalog.empty()) {
        // Only the directory has to exist; the catalog's own files are not looked for.
        const std::string directory = plat::directoryOf(options.catalog);
        if (!directory.empty() && !isDirectory(directory)) {
            error = "cannot keep the catalog " + options.catalog + ": no directory " + directory;
            return false;
        }
    }
    commandLineCatalog = options.catalog;
    return true;
}

const std::string& catalogFromCommandLine() { return commandLineCatalog; }
