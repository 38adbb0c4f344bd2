// The executable's path and the data directory.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/paths.h"
#include "tests/mci/virtual_temp_dir.h"

namespace plat {
namespace {

using sonavel_test::TempDir;

TEST(PathsTest, ExecutableAndItsDirectory) {
    const std::string exe = executablePath();
    ASSERT_FALSE(exe.empty());
    EXPECT_EQ(exe.front(), '/');
    EXPECT_TRUE(std::filesystem::exists(exe));
    EXPECT_EQ(executableDirectory(), directoryOf(exe));
    // The trailing slash is part of the contract: callers append a relative path directly, without
    // adding a separator.
    EXPECT_EQ(executableDirectory().back(), '/');

    struct Case {
        const char* path;
        const char* directory;
    };
    // The result is everything up to and including the last slash. A bare name therefore gives an
    // empty string, and a path that already ends in a slash comes back whole.
    const Case cases[] = {{"/usr/bin/sonavel", "/usr/bin/"}, {"/sonavel", "/"}, {"sonavel", ""}, {"a/b/", "a/b/"}};
    for (const Case& c : cases) EXPECT_EQ(directoryOf(c.path), c.directory) << c.path;
}

TEST(PathsTest, DataDirectoryBesideTheProgramOrTheUsers) {
    TempDir dir;
    const std::string program = dir.file("bin/");
    std::filesystem::create_directories(program);
    const std::string xdg = dir.file("xdg");
    const std::string home = dir.file("home");
    // Never created, so it is passed on as a path that does not exist.
    const std::string missing = dir.file("gone/");  // stands for a directory we cannot write
    // An installed program: <prefix>/bin/ beside <prefix>/share/sonavel/, both writable.
    const std::string installed = dir.file("prefix/bin/");
    std::filesystem::create_directories(installed);
    std::filesystem::create_directories(dir.file("prefix/share/sonavel"));

    struct Case {
        const char* name;
        std::string programDir;
        // Null stands for a variable that is not set, as std::getenv reports it.
        const char* xdg;
        const char* home;
        std::string expected;
    };
    // The rows follow the order of preference. The first two differ only in the program directory:
    // both can be written to, but the installed one has share/sonavel beside its bin and so must
    // not collect user data. A relative XDG_DATA_HOME is treated as if it were not set, and the
    // choice falls to the home directory.
    const Case cases[] = {
        {"writable: beside the program", program, xdg.c_str(), home.c_str(), program},
        {"installed, though writable: XDG_DATA_HOME", installed, xdg.c_str(), home.c_str(), xdg + "/sonavel/"},
        {"else XDG_DATA_HOME", missing, xdg.c_str(), home.c_str(), xdg + "/sonavel/"},
        {"a relative XDG_DATA_HOME is ignored", missing, "rel", home.c_str(), home + "/.local/share/sonavel/"},
        {"else ~/.local/share", missing, nullptr, home.c_str(), home + "/.local/share/sonavel/"},
        {"neither", missing, nullptr, nullptr, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(dataDirectoryFor(c.programDir, c.xdg, c.home), c.expected);
        if (!c.expected.empty()) {
            // The test creates neither the xdg nor the home directory, so dataDirectoryFor has to
            // make the directory it returns, along with missing parents such as .local/share.
            EXPECT_TRUE(std::filesystem::is_directory(c.expected));
        }
    }
    EXPECT_EQ(installedShareDirectoryFor(installed), dir.file("prefix/share/sonavel/"));
    EXPECT_EQ(installedShareDirectoryFor(program), "") << "no share/sonavel beside it";
    EXPECT_EQ(installedShareDirectoryFor(dir.file("prefix/")), "") << "not a bin directory";
}

TEST(PathsTest, OverrideOfTheDataDirectory) {
    // Given without a trailing slash, which has to be added so that file names can be appended to
    // the result.
    setDataDirectory("/tmp/elsewhere");
    EXPECT_EQ(dataDirectory(), "/tmp/elsewhere/");
    // The override holds for the whole process. This call ends it, so tests that run later in the
    // same binary get the default directory again.
    setDataDirectory("");
    EXPECT_EQ(dataDirectory(), executableDirectory());  // the test binary's directory is writable
}

}  // namespace
}  // namespace plat
