// The MusicBrainz and CDDB parsers on answers in the services' documented formats,
// and on answers that are cut short, garbled or refusals.
#include <gtest/gtest.h>

#include "lookup/cddb.h"
#include "lookup/musicbrainz.h"
#include "tests/lookup/fixtures.h"

namespace lookup {
namespace {

// Several scripts, accented letters and an emoji are compared byte for byte, so the parser must
// hand strings on as UTF-8 without folding or dropping anything.
TEST(MusicBrainzParser, OneReleaseWithCreditsAndTitlesInAnyScript) {
    std::vector<TitleMatch> matches;
    std::string error;
    ASSERT_TRUE(parseMusicBrainzDisc(fixtures::mbOneRelease, fixtures::discId, matches, error)) << error;
    // ASSERT rather than EXPECT, because matches[0] below would read past the end of an empty
    // vector.
    ASSERT_EQ(matches.size(), 1u);
    const TitleMatch& m = matches[0];
    EXPECT_EQ(m.artist, "Antonín Dvořák & Česká filharmonie");
    EXPECT_EQ(m.title, "Slavonic Dances");
    EXPECT_EQ(m.year, "1991");
    EXPECT_EQ(m.country, "CZ");
    EXPECT_EQ(m.source, "MusicBrainz");
    EXPECT_EQ(m.releaseId, "a1b2");
    // The date stays whole next to the shorter year taken apart above: 1991-05-13 and 1991.
    EXPECT_EQ(m.date, "1991-05-13");
    EXPECT_EQ(m.discNumber, 1);
    EXPECT_EQ(m.discTotal, 1);
    EXPECT_EQ(m.trackTitles, (std::vector<std::string>{"Furiant", "Dumka", "Σκοχτσνά", "ポルカ", "Sousedská €",
                                                        "Špacírka 🎻"}))
        << "an empty track title falls back to its recording's";
}

TEST(MusicBrainzParser, SeveralReleasesTakeTheMediumThatHoldsTheDisc) {
    std::vector<TitleMatch> matches;
    std::string error;
    // The answer also holds a release without this disc, so the parser has to compare disc IDs and
    // cannot take over the list as it comes.
    ASSERT_TRUE(parseMusicBrainzDisc(fixtures::mbSeveralReleases, fixtures::discId, matches, error)) << error;
    ASSERT_EQ(matches.size(), 2u) << "the release without the disc is left out";
    EXPECT_EQ(matches[0].title, "First Pressing");
    EXPECT_EQ(matches[0].trackTitles.front(), "A1");
    EXPECT_EQ(matches[1].artist, "The Band feat. Guest");
    EXPECT_EQ(matches[1].year, "2003");
    EXPECT_EQ(matches[1].country, "XE");
    // Disc number, total and track titles have to come from the same medium: this one is disc 2 of
    // 2, so the titles are B1 to B6 and not those of the release's first disc.
    EXPECT_EQ(matches[1].discNumber, 2) << "the medium that holds the disc";
    EXPECT_EQ(matches[1].discTotal, 2);
    EXPECT_EQ(matches[1].trackTitles, (std::vector<std::string>{"B1", "B2", "B3", "B4", "B5", "B6"}));
}

// A medium may list several disc IDs. Looking only at the first one would leave this release out
// and return no match.
TEST(MusicBrainzParser, AMediumIsFoundByAnyOfItsDiscIds) {
    std::vector<TitleMatch> matches;
    std::string error;
    ASSERT_TRUE(parseMusicBrainzDisc(fixtures::mbMediumOfTwoDiscIds, fixtures::discId, matches, error)) << error;
    ASSERT_EQ(matches.size(), 1u) << "the disc ID is the medium's second";
    EXPECT_EQ(matches[0].title, "Two Pressings");
    EXPECT_EQ(matches[0].trackTitles, (std::vector<std::string>{"P1", "P2", "P3", "P4", "P5", "P6"}));
}

// Each expected error is a fragment searched for in the message, so the wording around it may
// change without breaking the test. An answer that parses as JSON but has no list of releases gets
// a different message from one that does not parse.
TEST(MusicBrainzParser, MalformedAnswersSayWhatIsWrong) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {fixtures::mbMalformed, "malformed JSON"},
        {"", "malformed JSON"},
        {"[1, 2]", "without releases"},
        {fixtures::mbNotFound, "without releases"},
        {R"({"releases": 5})", "without releases"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The vector starts with one entry, so the parser also meets a caller that passes a used
        // one.
        std::vector<TitleMatch> matches(1);
        std::string error;
        EXPECT_FALSE(parseMusicBrainzDisc(c.text, fixtures::discId, matches, error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << "one line";
    }
    // Wrong types inside a release are no titles, never a crash.
    std::vector<TitleMatch> matches;
    std::string error;
    // An answer with a releases array counts as understood even if nothing in it is usable: a bare
    // number, media that is a number and discs that is a number are passed over one by one, and
    // the result is success with no matches.
    EXPECT_TRUE(parseMusicBrainzDisc(R"({"releases": [5, {"media": 3}, {"media": [{"discs": 1}]}]})", fixtures::discId,
                                     matches, error));
    EXPECT_TRUE(matches.empty());
}

// No match is a successful answer with an empty list, not an error. The row with plain \n line
// ends shows that \r\n is not required, and that a name without " / " serves as both artist and
// title.
TEST(CddbParser, QueryAnswers) {
    const struct {
        const char* text;
        std::vector<std::string> discs;  // "category artist/title"
    } cases[] = {
        {fixtures::cddbQueryExact, {"rock The Band/Live at Home"}},
        {fixtures::cddbQuerySeveral, {"rock The Band/Live at Home", "misc Somebody Else/Another Disc"}},
        {"210 Found exact matches, list follows (until terminating `.')\nrock 3404f606 No Separator\n.\n",
         {"rock No Separator/No Separator"}},
        {fixtures::cddbQueryNone, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<CddbEntry> entries;
        std::string error;
        ASSERT_TRUE(parseCddbQuery(c.text, entries, error)) << error;
        // Flattening the entries to strings lets one comparison check their number, order and
        // contents together.
        std::vector<std::string> got;
        for (const CddbEntry& e : entries) {
            EXPECT_EQ(e.discId, "3404f606");
            got.push_back(e.category + " " + e.artist + "/" + e.title);
        }
        EXPECT_EQ(got, c.discs);
    }
}

// A list without its closing "." is refused whole, even though its one row would parse, since a
// cut answer may lack further matches. In the last case the list is closed but its row has a
// category and no disc ID.
TEST(CddbParser, QueryRefusalsAndGarbleSayWhy) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"403 Database entry is corrupt.\r\n", "refused (403 Database entry is corrupt.)"},
        {"500 Command syntax error\r\n", "refused"},
        {fixtures::cddbQueryGarbage, "no query answer"},
        {"", "no query answer"},
        {"200 rock\r\n", "no query answer"},
        {"200", "no query answer"},  // found by the fuzz target: a status line and nothing else
        {"211 Found inexact matches, list follows\r\nrock 3404f606 A / B\r\n", "without its closing line"},
        {"211 Found inexact matches\r\nrock\r\n.\r\n", "does not parse"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<CddbEntry> entries;
        std::string error;
        EXPECT_FALSE(parseCddbQuery(c.text, entries, error));
        // After a failure the caller must not find entries from the rows read before the fault.
        EXPECT_TRUE(entries.empty());
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

TEST(CddbParser, ReadJoinsContinuedLinesAndUnescapes) {
    TitleMatch m;
    std::string error;
    ASSERT_TRUE(parseCddbRead(fixtures::cddbReadRock, m, error)) << error;
    EXPECT_EQ(m.artist, "The Band");
    EXPECT_EQ(m.title, "Live at Home");
    EXPECT_EQ(m.year, "1979");
    EXPECT_EQ(m.source, "gnudb");
    EXPECT_EQ(m.trackTitles, (std::vector<std::string>{"Opening", "Tab\there", "Back\\slash", "Four", "Five", "Encore"}));

    // The same TitleMatch is used again on purpose: the year must go from 1979 to empty and the
    // titles must be replaced, so nothing of the first answer may shine through.
    ASSERT_TRUE(parseCddbRead(fixtures::cddbReadMisc, m, error)) << error;
    EXPECT_EQ(m.year, "");
    EXPECT_EQ(m.trackTitles, (std::vector<std::string>{"One", "", "", "", "", "Six"})) << "missing tracks are empty";
}

// TTITLE numbers count from 0, so TTITLE99 would be track 100, one more than a CD can hold;
// TTITLEx has no number at all. Both are refused instead of growing the title list.
TEST(CddbParser, ReadRefusalsAndGarbleSayWhy) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"401 Specified CD entry not found.\r\n", "refused"},
        {"200 rock 3404f606 A / B\r\n", "no database entry"},
        {"210 rock 3404f606 CD database entry follows\r\nDTITLE=A / B\r\n", "without its closing line"},
        {"210 rock 3404f606 entry\r\nno equals sign here\r\n.\r\n", "does not parse"},
        {"210 rock 3404f606 entry\r\nTTITLE99=x\r\n.\r\n", "cannot have"},
        {"210 rock 3404f606 entry\r\nTTITLEx=x\r\n.\r\n", "cannot have"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        TitleMatch m;
        // A title set beforehand shows whether a failed read has written into the caller's match.
        m.title = "kept";
        std::string error;
        EXPECT_FALSE(parseCddbRead(c.text, m, error));
        EXPECT_EQ(m.title, "kept");
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace lookup
