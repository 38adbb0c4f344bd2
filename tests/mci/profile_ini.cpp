// Private-profile files: integer parsing, reading with defaults, writing in place.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/profile.h"
#include "tests/mci/virtual_temp_dir.h"

namespace plat {
namespace {

using sonavel_test::TempDir;

// The parser skips leading blanks, takes one optional sign and then reads decimal digits up to the
// first other character, so "3 4" gives 3 and "0x1F" stops at the x with 0. Text without a digit
// right after the sign counts as 0, not as an error.
TEST(ProfileTest, LeadingIntegerRules) {
    struct Case {
        const char* text;
        std::int32_t value;
    };
    // Numbers outside 32 bits are held at the nearest limit instead of wrapping: 2147483648 comes
    // back as 2147483647. The lower limit is spelt -2147483647 - 1 because 2147483648 alone does
    // not fit a 32-bit int.
    const Case cases[] = {
        {"42", 42},          {"  \t7", 7},        {"-12", -12},         {"+5", 5},
        {"15abc", 15},       {"3 4", 3},          {"abc", 0},           {"", 0},
        {"-", 0},            {" - 5", 0},         {"0x1F", 0},          {"007", 7},
        {"2147483647", 2147483647}, {"2147483648", 2147483647},
        {"-2147483648", -2147483647 - 1}, {"-99999999999999999999", -2147483647 - 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parseLeadingInt(c.text), c.value);
    }
}

// One file holds the awkward forms together: two sections sharing a key, LF and CRLF line ends,
// blanks around names and values, a commented key and a key without a value.
TEST(ProfileTest, ReadsKeysOfTheirSectionWithDefaults) {
    TempDir dir;
    dir.write("a.ini",
              "; settings\n"
              "[other]\n"
              "fwd_rew_speed=9\n"
              "[Sonavel]\r\n"
              "  fwd_rew_speed = 12 \r\n"
              "onexit=\r\n"
              ";hide=1\r\n"
              "name =  a b  \r\n"
              "OnNewCD=2x\r\n");
    const std::string path = dir.file("a.ini");
    struct Case {
        const char* section;
        const char* key;
        std::int32_t value;
    };
    // The default of -1 tells a key that is absent from one that reads as 0: "onexit=" has an
    // empty value and gives 0, while the commented "hide" and the missing section give -1. Section
    // and key match in either case, and "2x" follows the leading integer rule and gives 2.
    const Case cases[] = {
        {"sonavel", "fwd_rew_speed", 12}, {"SONAVEL", "FWD_REW_SPEED", 12}, {"other", "fwd_rew_speed", 9},
        {"sonavel", "onexit", 0},         {"sonavel", "hide", -1},           {"sonavel", "onnewcd", 2},
        {"missing", "onexit", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.section) + "/" + c.key);
        EXPECT_EQ(profileInt(path, c.section, c.key, -1), c.value);
    }
    // A file that does not exist acts like a missing key: the caller's default comes back.
    EXPECT_EQ(profileInt(dir.file("none.ini"), "sonavel", "onexit", 5), 5);
    // Blanks around the value are dropped, those inside it stay.
    EXPECT_EQ(profileString(path, "sonavel", "name", "?"), "a b");
    EXPECT_EQ(profileString(path, "sonavel", "title", "?"), "?");
}

// Each row compares the whole file text after the write, so a change to a comment, blank line or
// line end outside the written key fails, and then reads the value back through profileString.
TEST(ProfileTest, WriteKeepsEverythingElse) {
    struct Case {
        const char* name;
        const char* before;  // nullptr: no file
        const char* section;
        const char* key;
        const char* value;
        const char* after;
    };
    // A replaced line is written anew with the caller's spelling of the key, so ONSTART takes the
    // place of onstart and the remark after the old value goes with it. A new key goes in before
    // the blank line that ends its section. A last line without a line end gets one before a new
    // section is added.
    const Case cases[] = {
        {"new file", nullptr, "sonavel", "onstart", "1", "[sonavel]\nonstart=1\n"},
        {"replace in place, comments kept", "; top\n[sonavel]\nonstart=0 ; old\nhide=1\n", "sonavel", "ONSTART", "2",
         "; top\n[sonavel]\nONSTART=2\nhide=1\n"},
        {"new key after the section's last line", "[sonavel]\nhide=1\n\n[other]\nx=1\n", "sonavel", "on_top", "1",
         "[sonavel]\nhide=1\non_top=1\n\n[other]\nx=1\n"},
        {"new section at the end", "[other]\nx=1", "sonavel", "hide", "0", "[other]\nx=1\n\n[sonavel]\nhide=0\n"},
        {"line ends kept", "[sonavel]\r\nhide=1\r\n", "sonavel", "hide", "-3", "[sonavel]\r\nhide=-3\r\n"},
        {"only the first matching section", "[s]\na=1\n[t]\n[s]\na=2\n", "s", "b", "3", "[s]\na=1\nb=3\n[t]\n[s]\na=2\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        if (c.before) dir.write("s.ini", c.before);
        ASSERT_TRUE(writeProfileString(dir.file("s.ini"), c.section, c.key, c.value));
        EXPECT_EQ(dir.read("s.ini"), c.after);
        EXPECT_EQ(profileString(dir.file("s.ini"), c.section, c.key, "?"), c.value);
    }
}

TEST(ProfileTest, WriteReplacesTheFileAtomically) {
    TempDir dir;
    const std::string path = dir.file("s.ini");
    // The starting value differs from the one written below, so the old and the new text can be
    // told apart.
    dir.write("s.ini", "[sonavel]\nhide=1\n");
    // A reader that opened the old file still reads it whole: the new one is a new file.
    std::ifstream reader(path);
    ASSERT_TRUE(writeProfileString(path, "sonavel", "hide", "0"));
    // The extra parentheses around the first iterator keep this from being read as a function
    // declaration.
    std::string oldText((std::istreambuf_iterator<char>(reader)), std::istreambuf_iterator<char>());
    EXPECT_EQ(oldText, "[sonavel]\nhide=1\n");
    EXPECT_EQ(dir.read("s.ini"), "[sonavel]\nhide=0\n");

    std::size_t files = 0;
    // Each regular file adds 1 and anything else 0, so the sum is 1 when s.ini stands alone.
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) files += entry.is_regular_file();
    EXPECT_EQ(files, 1u) << "a temporary file was left behind";

    // Names or values that would not stay one line are refused; the file stays.
    struct Bad {
        const char* section;
        const char* key;
        const char* value;
    };
    // Each of these would change meaning once written as a line: a line break starts a line of its
    // own, "]" ends the section name early, "=" splits the key, a leading ";" turns the line into
    // a comment, and an empty key names nothing.
    const Bad refused[] = {{"sonavel", "hide", "0\n[evil]\nx=1"}, {"sonavel", "hi\nde", "0"}, {"a]b", "hide", "0"},
                           {"sonavel", "a=b", "0"},           {"sonavel", ";hide", "0"},  {"sonavel", "", "0"}};
    for (const Bad& b : refused) {
        EXPECT_FALSE(writeProfileString(path, b.section, b.key, b.value)) << b.key << "=" << b.value;
    }
    EXPECT_EQ(dir.read("s.ini"), "[sonavel]\nhide=0\n");

    // A directory that does not exist: failure, nothing created.
    EXPECT_FALSE(writeProfileString(dir.file("no/such/dir/s.ini"), "sonavel", "hide", "1"));
    // The check is on the topmost missing directory, so even a partly created path would be
    // noticed.
    EXPECT_FALSE(std::filesystem::exists(dir.file("no")));
}

}  // namespace
}  // namespace plat
