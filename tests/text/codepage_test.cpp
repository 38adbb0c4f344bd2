// The code page rule: what each text is stored as, and how stored bytes read back.
#include "platform/text/codepage.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct StoredCase {
    const char* name;
    std::string utf8;    // the text as typed
    std::string stored;  // its bytes in a catalog field
};

const StoredCase storedCases[] = {
    {"ascii", "Kind of Blue", "Kind of Blue"},
    {"western accents", "Sigur R\xC3\xB3s \xC3\x81g\xC3\xA6tis byrjun", "Sigur R\xF3s \xC1g\xE6tis byrjun"},
    {"euro sign", "\xE2\x82\xAC 5", "\x80 5"},
    {"1252 punctuation", "\xE2\x80\x9CLive\xE2\x80\x9D \xE2\x80\x93 \xC5\xA0" "ostakovi\xC4\x8D",
     // č is not in the code page: the whole text is UTF-8
     "\xE2\x80\x9CLive\xE2\x80\x9D \xE2\x80\x93 \xC5\xA0ostakovi\xC4\x8D"},
    {"czech", "Dvo\xC5\x99\xC3\xA1k", "Dvo\xC5\x99\xC3\xA1k"},
    {"greek", "\xCE\x98\xCE\xB5\xCE\xBF\xCE\xB4\xCF\x89\xCF\x81\xCE\xAC\xCE\xBA\xCE\xB7\xCF\x82",
     "\xCE\x98\xCE\xB5\xCE\xBF\xCE\xB4\xCF\x89\xCF\x81\xCE\xAC\xCE\xBA\xCE\xB7\xCF\x82"},
    {"japanese", "\xE5\x9D\x82\xE6\x9C\xAC\xE9\xBE\x8D\xE4\xB8\x80", "\xE5\x9D\x82\xE6\x9C\xAC\xE9\xBE\x8D\xE4\xB8\x80"},
    {"emoji", "Happy \xF0\x9F\x8E\xB5", "Happy \xF0\x9F\x8E\xB5"},
    {"empty", "", ""},
    // Its 1252 bytes C3 A9 would read back as "é": stored as UTF-8 instead.
    {"1252 text that looks like utf-8", "\xC3\x83\xC2\xA9", "\xC3\x83\xC2\xA9"},
};

TEST(CodePage, EachTextIsStoredIn1252WhenItCanBeElseInUtf8AndReadsBack) {
    for (const StoredCase& c : storedCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(codepage::fromUtf8(c.utf8), c.stored);
        EXPECT_EQ(codepage::toUtf8(c.stored), c.utf8);
    }
}

TEST(CodePage, AnOldRecordsBytes80To9FReadAs1252AndStoreBackUnchanged) {
    // Every byte the old desktop could write, the five unassigned ones included.
    std::string old;
    for (int b = 0x20; b <= 0xFF; ++b) old.push_back(char(b));
    ASSERT_FALSE(codepage::readsAsUtf8(old));
    const std::string text = codepage::toUtf8(old);
    EXPECT_EQ(text.substr(0x80 - 0x20, 16), "\xE2\x82\xAC\xC2\x81\xE2\x80\x9A\xC6\x92\xE2\x80\x9E\xE2\x80\xA6");
    EXPECT_EQ(codepage::fromUtf8(text), old);
    // "Mot\x9Arhead \x96 Ace" is 1252 (š is 0x9A, – is 0x96).
    EXPECT_EQ(codepage::toUtf8("Mot\x9Arhead \x96 Ace"), "Mot\xC5\xA1rhead \xE2\x80\x93 Ace");
}

TEST(CodePage, OnlyValidUtf8WithAMultiByteSequenceReadsAsUtf8) {
    const struct {
        std::string bytes;
        bool utf8;
    } cases[] = {
        {"plain", false},
        {"\xC3\xA9", true},
        {"caf\xE9", false},             // 1252 é
        {"\xC3", false},                // cut sequence
        {"\xC0\xAF", false},            // overlong
        {"\xED\xA0\x80", false},        // a surrogate
        {"\xF4\x90\x80\x80", false},    // beyond U+10FFFF
        {"\xE2\x82\xAC\xE9", false},    // UTF-8 then a stray 1252 byte
    };
    for (const auto& c : cases) EXPECT_EQ(codepage::readsAsUtf8(c.bytes), c.utf8) << c.bytes;
}

TEST(CodePage, InvalidUtf8InputBecomesReplacementCharacters) {
    EXPECT_EQ(codepage::fromUtf8("a\xFF" "b"), "a\xEF\xBF\xBD" "b");
}

TEST(CodePage, FittingCutsByWholeCharactersOfTheStoredForm) {
    const struct {
        const char* name;
        std::string utf8;
        std::size_t max;
        std::string stored;
    } cases[] = {
        {"ascii", "abcdef", 4, "abcd"},
        {"1252 one byte each", "\xC3\xA9\xC3\xA9\xC3\xA9", 2, "\xE9\xE9"},
        {"czech two bytes each", "\xC5\x99\xC5\x99\xC5\x99", 5, "\xC5\x99\xC5\x99"},
        {"emoji never halved", "ab\xF0\x9F\x8E\xB5", 5, "ab"},
        {"japanese three bytes each", "\xE5\x9D\x82\xE6\x9C\xAC", 5, "\xE5\x9D\x82"},
        // The character that would turn the text into UTF-8 does not fit: the run
        // before it stays in 1252, one byte a character.
        {"prefix falls back to 1252", "\xC3\xA9\xC3\xA9\xC5\x99", 4, "\xE9\xE9"},
        {"fits whole", "Dvo\xC5\x99\xC3\xA1k", 50, "Dvo\xC5\x99\xC3\xA1k"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string fitted = codepage::fitUtf8(c.utf8, c.max);
        EXPECT_EQ(fitted, c.stored);
        EXPECT_LE(fitted.size(), c.max);
        EXPECT_EQ(codepage::fitStored(codepage::fromUtf8(c.utf8), c.max), c.stored);
    }
}

TEST(CodePage, FittingKeepsAStoredTextThatFitsByteForByte) {
    const std::string utf8Written = "caf\xC3\xA9";  // another writer's UTF-8 for a 1252 text
    EXPECT_EQ(codepage::fitStored(utf8Written, 50), utf8Written);
}

TEST(CodePage, DroppingTheLastCharacterNeverLeavesHalfOfIt) {
    EXPECT_EQ(codepage::withoutLastCharacter("Dvo\xC5\x99"), "Dvo");
    EXPECT_EQ(codepage::withoutLastCharacter("ab\xF0\x9F\x8E\xB5"), "ab");
    EXPECT_EQ(codepage::withoutLastCharacter("caf\xE9"), "caf");
    EXPECT_EQ(codepage::withoutLastCharacter(""), "");
}

TEST(CodePage, JoiningAWesternAndACzechTextGivesOneTextThatReadsRight) {
    const std::string joined = codepage::joinStored({"Caf\xE9", " : ", "Dvo\xC5\x99\xC3\xA1k"});
    EXPECT_EQ(codepage::toUtf8(joined), "Caf\xC3\xA9 : Dvo\xC5\x99\xC3\xA1k");
    EXPECT_EQ(codepage::joinStored({"Caf\xE9", " ", "\x80"}), "Caf\xE9 \x80");
}

TEST(CodePage, FormattingReplacesEachPercentSWithItsText) {
    EXPECT_EQ(codepage::toUtf8(codepage::formatStored("OK to add: '%s : %s' 100%%", {"\xC9t\xE9", "\xCE\x91"})),
              "OK to add: '\xC3\x89t\xC3\xA9 : \xCE\x91' 100%");
    EXPECT_EQ(codepage::formatStored("%s and %s", {"one"}), "one and ");
    EXPECT_EQ(codepage::formatStored("%d stays", {}), "%d stays");
}

}  // namespace
