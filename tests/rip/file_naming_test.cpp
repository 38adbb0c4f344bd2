// File names from titles: whatever a title holds, it names one component inside the
// output folder, in a form every file system takes.
#include <gtest/gtest.h>

#include "rip/file_naming.h"

namespace {

TEST(FileNaming, ATitleNamesOneSafeComponent) {
    // 50 bytes are well below the limit of 255, so the name must come back whole although it has
    // far fewer characters than bytes.
    const std::string fifty = "\xE6\x96\xB0\xE4\xB8\x96\xE7\x95\x8C\xE3\x82\x88\xE3\x82\x8A"
                              "\xE6\x96\xB0\xE4\xB8\x96\xE7\x95\x8C\xE3\x82\x88\xE3\x82\x8A"
                              "\xE6\x96\xB0\xE4\xB8\x96\xE7\x95\x8C\xE3\x82\x88\xE3\x82\x8A"
                              "\xE6\x96\xB0\xCE\xB1";  // 16 CJK characters and one Greek: 50 bytes
    ASSERT_EQ(fifty.size(), 50u);
    struct Case {
        std::string title, component;
    };
    // Separators, control characters and the reserved signs become one underscore each, and so
    // does each byte that is no valid UTF-8. Leading dots are replaced, trailing dots and spaces
    // dropped, and a name with nothing left becomes "_". In "../../etc/passwd" the first two dots
    // and the slash give "___", while the later dots stay. Literals such as "\x7F" "del" are split
    // because d and e would be read as further hexadecimal digits.
    const Case cases[] = {
        {"AC/DC", "AC_DC"},
        {"..", "_"},
        {".", "_"},
        {"../../etc/passwd", "___.._etc_passwd"},
        {".hidden", "_hidden"},
        {"What?  Now: \"yes\" <no> |x| *", "What_  Now_ _yes_ _no_ _x_ _"},
        {std::string("a\0b", 3), "a_b"},
        {"tab\there\nnew\x7F" "del", "tab_here_new_del"},
        {"c1\xC2\x85" "control", "c1_control"},
        {"back\\slash", "back_slash"},
        {"  spaced out . ", "spaced out"},
        {"trailing...", "trailing"},
        {"", "_"},
        {"   ", "_"},
        {"bad \xFF\xFE utf-8 \xC3", "bad __ utf-8 _"},
        {"overlong \xC0\xAF", "overlong __"},
        {"Dvo\xC5\x99\xC3\xA1k", "Dvo\xC5\x99\xC3\xA1k"},
        {fifty, fifty},
    };
    for (const Case& c : cases) EXPECT_EQ(rip::safeNameComponent(c.title), c.component) << c.title;
}

TEST(FileNaming, ALongNameIsCutByWholeCharactersKeepingItsExtension) {
    std::string name;
    for (int i = 0; i < 100; ++i) name += "\xC3\xA9";  // 200 bytes of é
    // These 67 bytes bring the name to 267, which is 12 over the limit. The cut has to come out of
    // the stem, as the extension at the end must survive.
    name += "abcdefghijklmnopqrstuvwxyz0123456789abcdefghijklmnopqrstuvwxyz.flac";
    const std::string cut = rip::safeNameComponent(name);
    EXPECT_LE(cut.size(), 255u);
    EXPECT_EQ(cut.substr(cut.size() - 5), ".flac");
    std::string huge;
    for (int i = 0; i < 200; ++i) huge += "\xE2\x82\xAC";  // 600 bytes of €
    const std::string euro = rip::safeNameComponent(huge);
    // 255 is 85 times 3, so whole euro signs fill the limit exactly; a remainder would mean a
    // split character.
    EXPECT_EQ(euro.size(), 255u);
    EXPECT_EQ(euro.size() % 3, 0u);
}

TEST(FileNaming, PatternFieldsFillComponentsAndTitlesNeverMakeFolders) {
    // Slashes in the pattern make folders, slashes in a field do not: "../.." becomes "___", its
    // trailing dots dropped, and "a/b/c" becomes "a_b_c". `%track2%` pads 7 to "07".
    rip::NameFields f;
    f.artist = "../..";
    f.album = "a/b/c";
    f.trackTitle = "/etc/passwd";
    f.track = 7;
    f.tracks = 12;
    f.date = "1991-05-13";
    f.disc = 2;
    std::string path, error;
    ASSERT_TRUE(rip::expandNamePattern("%artist%/%title%/%track2% %tracktitle%.flac", f, path, error)) << error;
    EXPECT_EQ(path, "___/a_b_c/07 _etc_passwd.flac");
    // The year is the first part of the date, `%track%` is not padded, and a doubled percent sign
    // stands for one.
    ASSERT_TRUE(rip::expandNamePattern("%year%/%disc%-%track% of %tracks% 100%%.flac", f, path, error)) << error;
    EXPECT_EQ(path, "1991/2-7 of 12 100%.flac");
    // An empty artist still fills its component with "_"; left out, the path would start with a
    // slash.
    f.artist = "";
    ASSERT_TRUE(rip::expandNamePattern("%artist%/x.flac", f, path, error));
    EXPECT_EQ(path, "_/x.flac");
}

TEST(FileNaming, APatternThatLeavesTheFolderIsRefused) {
    // The fields keep their defaults, so it is the pattern that causes each refusal: empty,
    // absolute, climbing, with an empty or dot component, without a file name, with an unknown
    // field or with one that is not closed.
    const rip::NameFields f;
    for (const char* pattern : {"", "/abs/%track%.flac", "../%track%.flac", "a/../../b.flac", "a//b.flac", "./x.flac",
                                "a/", "%nosuchfield%.flac", "%track.flac"}) {
        std::string path, error;
        EXPECT_FALSE(rip::expandNamePattern(pattern, f, path, error)) << pattern;
        EXPECT_FALSE(error.empty()) << pattern;
    }
}

}  // namespace
