// The executable's path and the program's directories.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/paths.h"
#include "tests/mci/virtual_temp_dir.h"

namespace plat {
namespace {

using sonavel_test::TempDir;

// The executable's path must be absolute and name an existing file. Its directory is that path cut
// after the last slash, so a file name can be appended directly.
TEST(PathsTest, ExecutableAndItsDirectory) {
    const std::string exe = executablePath();
    ASSERT_FALSE(exe.empty());
    EXPECT_EQ(exe.front(), '/');
    EXPECT_TRUE(std::filesystem::exists(exe));
    EXPECT_EQ(executableDirectory(), directoryOf(exe));
    EXPECT_EQ(executableDirectory().back(), '/');

    struct Case {
        const char* path;
        const char* directory;
    };
    // The slash stays in the result: "/sonavel" gives "/", not an empty string. A bare name has no
    // directory and gives "", and a path that already ends in a slash comes back unchanged.
    const Case cases[] = {{"/usr/bin/sonavel", "/usr/bin/"}, {"/sonavel", "/"}, {"sonavel", ""}, {"a/b/", "a/b/"}};
    for (const Case& c : cases) EXPECT_EQ(directoryOf(c.path), c.directory) << c.path;
}

// Each row hands directoriesFor a program directory and an environment, and checks both the chosen
// paths and that they exist afterwards. The expected paths end in a slash unless they are empty.
TEST(PathsTest, DirectoriesBesideTheProgramOrTheUsers) {
    TempDir dir;
    const std::string program = dir.file("bin/");
    std::filesystem::create_directories(program);
    const std::string config = dir.file("config"), data = dir.file("data"), runtime = dir.file("run");
    const std::string home = dir.file("home");
    std::filesystem::create_directories(runtime);
    const std::string missing = dir.file("gone/");  // stands for a directory we cannot write
    // An installed program: <prefix>/bin/ beside <prefix>/share/sonavel/, both writable.
    const std::string installed = dir.file("prefix/bin/");
    std::filesystem::create_directories(installed);
    std::filesystem::create_directories(dir.file("prefix/share/sonavel"));

    struct Case {
        const char* name;
        std::string programDir;
        UserEnvironment environment;
        std::string config, data, runtime;
    };
    // The values stand in the order config, data, runtime, home; the rows below that spell out
    // their own environment rely on the same order.
    const UserEnvironment all{config.c_str(), data.c_str(), runtime.c_str(), home.c_str()};
    const Case cases[] = {
        {"writable: beside the program, the ids in the runtime directory", program, all, program, program,
         runtime + "/sonavel/"},
        {"installed, though writable: the XDG directories", installed, all, config + "/sonavel/", data + "/sonavel/",
         runtime + "/sonavel/"},
        {"else the XDG directories", missing, all, config + "/sonavel/", data + "/sonavel/", runtime + "/sonavel/"},
        {"relative XDG values are ignored", missing, {"rel", "rel", "rel", home.c_str()}, home + "/.config/sonavel/",
         home + "/.local/share/sonavel/", home + "/.local/share/sonavel/"},
        {"else ~/.config and ~/.local/share; no runtime directory: the ids with the data", missing,
         {nullptr, nullptr, nullptr, home.c_str()}, home + "/.config/sonavel/", home + "/.local/share/sonavel/",
         home + "/.local/share/sonavel/"},
        {"neither", missing, {}, "", "", ""},
    };
    // The config, data and home directories were not created above, so the call itself has to make
    // them, missing parents included.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ProgramDirectories dirs = directoriesFor(c.programDir, c.environment);
        EXPECT_EQ(dirs.config, c.config);
        EXPECT_EQ(dirs.data, c.data);
        EXPECT_EQ(dirs.runtime, c.runtime);
        // Only the first row uses the plain program directory. The installed one is writable too,
        // but the share/sonavel beside it sends its files to the user's directories.
        EXPECT_EQ(dirs.besideProgram, c.programDir == program);
        for (const std::string& d : {c.config, c.data, c.runtime}) {
            if (!d.empty()) {
                EXPECT_TRUE(std::filesystem::is_directory(d)) << d;
            }
        }
    }
    // Masking with perms::all leaves the nine read, write and execute bits, so this demands
    // exactly 0700 and ignores special bits such as set-group-ID.
    EXPECT_EQ(std::filesystem::status(runtime + "/sonavel").permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_all)
        << "the runtime directory is the user's alone";
    EXPECT_EQ(installedShareDirectoryFor(installed), dir.file("prefix/share/sonavel/"));
    EXPECT_EQ(installedShareDirectoryFor(program), "") << "no share/sonavel beside it";
    // This directory does have share/sonavel inside it, so the empty answer shows that the lookup
    // starts from a directory called bin.
    EXPECT_EQ(installedShareDirectoryFor(dir.file("prefix/")), "") << "not a bin directory";
}

// An older player's settings, beside its catalog, move into the settings directory once.
TEST(PathsTest, SettingsOfTheOlderLayoutMoveOnce) {
    // Both directories exist before the move, and three files lie in the data directory: two
    // settings files and the catalog.
    TempDir dir;
    ProgramDirectories dirs;
    dirs.config = dir.file("config/");
    dirs.data = dir.file("data/");
    std::filesystem::create_directories(dirs.config);
    std::filesystem::create_directories(dirs.data);
    dir.write("data/sonavel.ini", "[sonavel]\nonexit=2\n");
    dir.write("data/cdaudio.ini", "[drive]\nkind=virtual\n");
    dir.write("data/cddat.st", "records");
    // The answer holds one message for each file moved, sonavel.ini first, and is empty when
    // nothing moved.
    const std::vector<std::string> moved = moveSettingsIntoConfigDirectory(dirs);
    ASSERT_EQ(moved.size(), 2u);
    EXPECT_EQ(moved[0], "moved " + dirs.data + "sonavel.ini to " + dirs.config + "sonavel.ini");
    EXPECT_EQ(dir.read("config/sonavel.ini"), "[sonavel]\nonexit=2\n");
    EXPECT_EQ(dir.read("config/cdaudio.ini"), "[drive]\nkind=virtual\n");
    EXPECT_FALSE(std::filesystem::exists(dirs.data + "sonavel.ini"));
    EXPECT_TRUE(std::filesystem::exists(dirs.data + "cddat.st")) << "the catalog stays with the data";
    EXPECT_TRUE(moveSettingsIntoConfigDirectory(dirs).empty()) << "once";
    // A file made anew in the old place after the move is left alone, never over the moved one.
    dir.write("data/sonavel.ini", "[sonavel]\nonexit=0\n");
    EXPECT_TRUE(moveSettingsIntoConfigDirectory(dirs).empty());
    EXPECT_EQ(dir.read("config/sonavel.ini"), "[sonavel]\nonexit=2\n");
    // One directory for both (beside the program, --data-dir): nothing to move.
    dirs.config = dirs.data;
    // The sonavel.ini written anew above lies in this directory, so the empty answer comes from
    // the two paths being equal and not from a lack of files.
    EXPECT_TRUE(moveSettingsIntoConfigDirectory(dirs).empty());
}

// The override lasts for the whole process, so the test ends by clearing it with an empty string.
// A missing final slash is added: "/tmp/elsewhere" becomes "/tmp/elsewhere/".
TEST(PathsTest, OverrideOfTheDataDirectory) {
    setDataDirectory("/tmp/elsewhere");
    EXPECT_EQ(dataDirectory(), "/tmp/elsewhere/");
    setDataDirectory("");
    EXPECT_EQ(dataDirectory(), executableDirectory());  // the test binary's directory is writable
}

}  // namespace
}  // namespace plat
