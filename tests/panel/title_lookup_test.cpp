// Titles looked up online, as a user meets them: the setting, the Catalog menu's
// "Look up titles...", the progress dialog and its Cancel, the chooser, and the fields
// the titles fill, against a loopback HTTP server the test starts.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "catalog/disc_lookup.h"
#include "catalog/working_copy.h"
#include "panel/main_window.h"
#include "platform/testing.h"
#include "platform/text/codepage.h"
#include "platform/window.h"
#include "player/app_state.h"
#include "player/transport.h"
#include "tests/lookup/fixtures.h"
#include "tests/support/http_server.h"
#include "tests/support/program/program_fixture.h"

using namespace sonavel_test;

namespace {

// Control ids within their dialogs. Cancel in the progress dialog and None in the chooser are both
// 2, which is no clash because they belong to different dialogs.
constexpr std::uint16_t lookupProgressCancel = 2;
constexpr std::uint16_t chooserList = 1000;
constexpr std::uint16_t chooserUse = 1;
constexpr std::uint16_t chooserNone = 2;

// MusicBrainz's documented example disc as the virtual drive holds it.
plat::DiscDescription exampleDisc() {
    // Seven boundaries for six tracks, in CD frames of 1/75 second: the start of each track, then
    // the end of the last one. The first, 150 frames, is 150 * 1000 / 75 = 2000 ms.
    const std::int32_t frames[] = {150, 15363, 32314, 46592, 63414, 80489, 95462};
    auto ms = [](std::int32_t frame) { return std::int32_t(std::int64_t(frame) * 1000 / 75); };
    plat::DiscDescription disc;
    // Both boundaries are rounded to milliseconds before the subtraction, so rounding does not add
    // up over the disc. Track 2 lasts 430853 - 204840 = 226013 ms.
    for (int i = 0; i < 6; ++i) disc.tracks.push_back({ms(frames[i + 1]) - ms(frames[i]), true});
    return disc;
}

// What the test's services answer; a test changes them before the lookup.
struct Answers {
    // By default neither service knows the disc, so a test sets only the answer it is about.
    HttpResponse musicBrainz{404, fixtures::mbNotFound, "application/json"};
    HttpResponse query{200, fixtures::cddbQueryNone};
};

// Lets the progress dialog run until the lookup ends it (or fails the test after a
// guard time and cancels).
void waitForTheLookup(plat::testing::DialogDriver& d) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Pumping keeps the dialog alive while the lookup runs, and the short sleep keeps the loop
    // from taking a whole processor. The dialog can have ended and still be open, hence both
    // conditions.
    while (d.isOpen() && !d.hasEnded() && std::chrono::steady_clock::now() < deadline) {
        plat::testing::pumpModal();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (d.isOpen() && !d.hasEnded()) {
        ADD_FAILURE() << "the lookup did not end";
        // Cancelling after the failure closes the dialog, so the test can finish instead of
        // staying inside it.
        d.press(lookupProgressCancel);
    }
}

// Fixture that runs the program against one local server playing both lookup services. A test sets
// the replies with answer(), starts the program with startWith(), scripts the dialogs and then
// triggers the lookup by a disc or by the menu; field() shows what reached the window and
// requests() what was asked.
class TitleLookup : public ProgramFixture {
protected:
    void SetUp() override {
        ProgramFixture::SetUp();
        // Both services share one address, so the handler tells them apart by the request target:
        // a MusicBrainz path, or a cddb command in the gnudb query. Reads are answered by
        // category, rock or misc, and anything else gets a 404. The lock matches the one in
        // answer(), which may replace the replies while the server is running.
        server_ = std::make_unique<HttpServer>([this](const HttpRequest& r) {
            std::lock_guard<std::mutex> lock(mutex_);
            if (r.target.rfind("/ws/2/discid/", 0) == 0) return answers_.musicBrainz;
            if (r.target.find("cmd=cddb+query") != std::string::npos) return answers_.query;
            if (r.target.find("cmd=cddb+read+rock") != std::string::npos) return HttpResponse{200, fixtures::cddbReadRock};
            if (r.target.find("cmd=cddb+read+misc") != std::string::npos) return HttpResponse{200, fixtures::cddbReadMisc};
            return HttpResponse{404, ""};
        });
    }
    void TearDown() override {
        // The program is shut down before the server, so a lookup still under way does not lose
        // its server first.
        ProgramFixture::TearDown();
        server_.reset();
    }
    void answer(const Answers& a) {
        std::lock_guard<std::mutex> lock(mutex_);
        answers_ = a;
    }
    // The settings file pointing both services at the test's server.
    void startWith(bool lookupAllowed, std::optional<plat::DiscDescription> disc = std::nullopt) {
        // The settings are written before the program starts, so it starts with these addresses
        // and this consent. A test that passes no disc starts with an empty drive.
        writeSettings(std::string("lookup=") + (lookupAllowed ? "1" : "0") + "\nlookup_timeout=2\nmusicbrainz_url=" +
                      server_->baseUrl() + "\ngnudb_url=" + server_->baseUrl() + "\n");
        startProgram(disc);
    }
    std::string field(std::uint16_t id) { return plat::dialogItemText(mainWindow(), id); }
    // Counts requests to both services together, so 0 means that nothing was sent and 1 that only
    // one service was asked.
    std::size_t requests() const { return server_->requests().size(); }

    std::mutex mutex_;
    Answers answers_;
    // Declared last and therefore destroyed first: the handler uses mutex_ and answers_, which
    // have to outlive the server.
    std::unique_ptr<HttpServer> server_;
};

// Only the MusicBrainz reply changes; gnudb still answers that it has no match.
Answers oneRelease() {
    Answers a;
    a.musicBrainz = {200, fixtures::mbOneRelease, "application/json"};
    return a;
}

Answers severalReleases() {
    Answers a;
    a.musicBrainz = {200, fixtures::mbSeveralReleases, "application/json"};
    return a;
}

}  // namespace

TEST_F(TitleLookup, AnUnknownDiscIsLookedUpWhenAllowedAndItsTitlesCountAsEdits) {
    answer(oneRelease());
    startWith(true);
    // The answer has to be in place before the disc goes in, because with lookups allowed the tick
    // after the insertion opens the progress dialog by itself.
    script_->answerDialog("DLG_LOOKUP", waitForTheLookup);
    insert(exampleDisc());
    tick();
    EXPECT_EQ(field(ctl::artist), "Antonín Dvořák & Česká filharmonie");
    EXPECT_EQ(field(ctl::title), "Slavonic Dances");
    EXPECT_EQ(field(ctl::firstTrackField), "Furiant");
    EXPECT_EQ(field(ctl::firstTrackField + 5), "Špacírka 🎻");
    EXPECT_EQ(catalogDirty, 1);
    EXPECT_EQ(findDisc(), 1) << "nothing reaches the catalog before a save";

    // Saved, the disc is known: reinserted, it shows its titles without a lookup.
    command(cmd::save);
    EXPECT_EQ(catalogDirty, 0);
    // The count is taken before the disc is ejected; finding it unchanged after the reinsertion
    // shows that the titles came from the catalog.
    const std::size_t asked = requests();
    eject();
    tick();
    insert(exampleDisc());
    tick();
    EXPECT_EQ(field(ctl::title), "Slavonic Dances");
    EXPECT_EQ(requests(), asked);
    EXPECT_TRUE(script_->failures().empty());
}

TEST_F(TitleLookup, EveryFixturesTitlesReachTheFields) {
    struct Case {
        const char* what;
        Answers answers;
        int pick;  // the chooser's line, -1 when no chooser opens
        std::vector<std::string> fields;  // artist, title, tracks 1 … 6
    };
    Answers gnudbOne, gnudbSeveral;
    gnudbOne.query = {200, fixtures::cddbQueryExact};
    gnudbSeveral.query = {200, fixtures::cddbQuerySeveral};
    // The gnudb cases leave MusicBrainz at its 404, so the search goes on to gnudb. Empty strings
    // in the last case are tracks without a title, whose fields must be blank.
    const Case cases[] = {
        {"MusicBrainz, one", oneRelease(), -1,
         {"Antonín Dvořák & Česká filharmonie", "Slavonic Dances", "Furiant", "Dumka", "Σκοχτσνά", "ポルカ",
          "Sousedská €", "Špacírka 🎻"}},
        {"MusicBrainz, several", severalReleases(), 0,
         {"The Band", "First Pressing", "A1", "A2", "A3", "A4", "A5", "A6"}},
        {"gnudb, one", gnudbOne, -1, {"The Band", "Live at Home", "Opening", "Tab\there", "Back\\slash", "Four", "Five", "Encore"}},
        {"gnudb, several", gnudbSeveral, 1, {"Somebody Else", "Another Disc", "One", "", "", "", "", "Six"}},
    };
    // The cases share one program and one disc, so each lookup writes over the titles of the one
    // before. That is how the last case also shows that old titles are cleared: tracks 2 to 5 held
    // text from the third case. Lookups are not allowed here, so only the menu command starts one.
    startWith(false, exampleDisc());
    tick();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        answer(c.answers);
        script_->answerDialog("DLG_LOOKUP", waitForTheLookup);
        if (c.pick >= 0)
            script_->answerDialog("DLG_LOOKUP_CHOOSER", [&](plat::testing::DialogDriver& d) {
                d.selectLines(chooserList, {c.pick});
                d.press(chooserUse);
            });
        ASSERT_TRUE(choose(cmd::lookUpTitles));
        std::vector<std::string> shown = {field(ctl::artist), field(ctl::title)};
        for (int t = 0; t < 6; ++t) shown.push_back(field(std::uint16_t(ctl::firstTrackField + t)));
        std::vector<std::string> expected;
        for (const std::string& f : c.fields) expected.push_back(codepage::fromUtf8(f));
        EXPECT_EQ(shown, expected);
    }
    // Nothing left over means that the four progress dialogs and the two choosers all opened.
    EXPECT_EQ(script_->pendingAnswers(), 0u);
}

TEST_F(TitleLookup, WithoutConsentNothingIsSentUntilTheUserAsks) {
    answer(oneRelease());
    startWith(false, exampleDisc());
    tick();
    EXPECT_EQ(field(ctl::artist), "");
    EXPECT_EQ(requests(), 0u);

    script_->answerDialog("DLG_LOOKUP", waitForTheLookup);
    EXPECT_TRUE(choose(cmd::lookUpTitles));
    EXPECT_EQ(field(ctl::title), "Slavonic Dances");
    // One request is enough: MusicBrainz had a release, so gnudb was not asked.
    EXPECT_EQ(requests(), 1u);
}

TEST_F(TitleLookup, TheMenuItemIsGreyWithoutADisc) {
    startWith(true);
    // choose() returns false because the item is greyed and cannot be picked.
    EXPECT_FALSE(choose(cmd::lookUpTitles));
    EXPECT_EQ(requests(), 0u);
}

TEST_F(TitleLookup, SeveralMatchesGoToTheChooserAndThePickFillsTheFields) {
    answer(severalReleases());
    startWith(false, exampleDisc());
    tick();
    script_->answerDialog("DLG_LOOKUP", waitForTheLookup);
    script_->answerDialog("DLG_LOOKUP_CHOOSER", [](plat::testing::DialogDriver& d) {
        // A line holds artist, title, year, country and track count, separated by tabs. The first
        // line is selected on opening, so the test picks the second to show that the choice
        // counts.
        EXPECT_EQ(d.lines(chooserList), (std::vector<std::string>{"The Band\tFirst Pressing\t1984\tGB\t6",
                                                                  "The Band feat. Guest\tCollected\t2003\tXE\t6"}));
        EXPECT_EQ(d.selectedLines(chooserList), (std::vector<int>{0}));
        d.selectLines(chooserList, {1});
        d.press(chooserUse);
    });
    ASSERT_TRUE(choose(cmd::lookUpTitles));
    EXPECT_EQ(field(ctl::artist), "The Band feat. Guest");
    EXPECT_EQ(field(ctl::title), "Collected");
    EXPECT_EQ(field(ctl::firstTrackField + 2), "B3");
    EXPECT_EQ(catalogDirty, 1);
}

// Two matches whose artist and title are wider than their columns.
constexpr const char* mbLongReleases = R"({
  "id": "49HHV7Eb8UKF3aQiNmu1GR8vKTY-",
  "releases": [
    { "title": "Symfonie č. 9 „Z Nového světa“", "date": "1976", "country": "DE",
      "artist-credit": [ { "name": "Wiener Philharmoniker", "joinphrase": " & " }, { "name": "Karl Böhm" } ],
      "media": [ { "position": 1, "track-count": 6, "discs": [ { "id": "49HHV7Eb8UKF3aQiNmu1GR8vKTY-" } ],
                   "tracks": [ { "title": "L1" }, { "title": "L2" }, { "title": "L3" },
                               { "title": "L4" }, { "title": "L5" }, { "title": "L6" } ] } ] },
    { "title": "Short", "date": "1984", "country": "GB",
      "artist-credit": [ { "name": "The Band" } ],
      "media": [ { "position": 1, "track-count": 6, "discs": [ { "id": "49HHV7Eb8UKF3aQiNmu1GR8vKTY-" } ],
                   "tracks": [ { "title": "S1" }, { "title": "S2" }, { "title": "S3" },
                               { "title": "S4" }, { "title": "S5" }, { "title": "S6" } ] } ] } ] })";

TEST_F(TitleLookup, TheChooserCutsLongTextsToTheirColumnsAndThePickKeepsThemWhole) {
    // The same texts as in the JSON above, with the letters outside ASCII written as UTF-8 bytes.
    const std::string artist = "Wiener Philharmoniker & Karl B\xC3\xB6hm";
    const std::string title = "Symfonie \xC4\x8D. 9 \xE2\x80\x9EZ Nov\xC3\xA9ho sv\xC4\x9Bta\xE2\x80\x9C";
    Answers a;
    a.musicBrainz = {200, mbLongReleases, "application/json"};
    answer(a);
    startWith(false, exampleDisc());
    tick();
    script_->answerDialog("DLG_LOOKUP", waitForTheLookup);
    script_->answerDialog("DLG_LOOKUP_CHOOSER", [&](plat::testing::DialogDriver& d) {
        const std::vector<std::string> lines = d.lines(chooserList);
        ASSERT_EQ(lines.size(), 2u);
        std::vector<std::string> cells;
        std::size_t from = 0;
        // Splits the line at its tabs: each pass takes the text from the last tab up to the next
        // one, and the part after the final tab is added below the loop. Four tabs give the five
        // cells.
        for (std::size_t tab; (tab = lines[0].find('\t', from)) != std::string::npos; from = tab + 1)
            cells.push_back(codepage::toUtf8(lines[0].substr(from, tab - from)));
        cells.push_back(lines[0].substr(from));
        ASSERT_EQ(cells.size(), 5u) << lines[0];
        // A cut text must be shorter than the whole one and an exact beginning of it, so an
        // ellipsis at the end would fail as well.
        for (const auto& [shown, whole] : {std::pair{cells[0], artist}, std::pair{cells[1], title}}) {
            EXPECT_FALSE(shown.empty());
            EXPECT_LT(shown.size(), whole.size()) << shown;
            EXPECT_EQ(whole.substr(0, shown.size()), shown) << "cut by whole characters";
        }
        EXPECT_EQ(std::vector<std::string>(cells.begin() + 2, cells.end()), (std::vector<std::string>{"1976", "DE", "6"}));
        EXPECT_EQ(lines[1], "The Band\tShort\t1984\tGB\t6");
        d.press(chooserUse);
    });
    ASSERT_TRUE(choose(cmd::lookUpTitles));
    // The cut is for display only; the fields receive the full artist and title.
    EXPECT_EQ(codepage::toUtf8(field(ctl::artist)), artist);
    EXPECT_EQ(codepage::toUtf8(field(ctl::title)), title);
}

// A MusicBrainz answer holding the example disc in releases of these track counts,
// the titles of release r "R<r> T<t>".
std::string mbReleasesOfTrackCounts(const std::vector<int>& counts) {
    // Builds the JSON by hand, with a comma before each entry but the first. For {96, 6} it gives
    // R1 with titles "R1 T1" to "R1 T96" and R2 with six. Date and country are left out, so those
    // columns are empty in the chooser.
    std::string json = R"({"id": "49HHV7Eb8UKF3aQiNmu1GR8vKTY-", "releases": [)";
    for (std::size_t r = 0; r < counts.size(); ++r) {
        const std::string name = "R" + std::to_string(r + 1);
        json += std::string(r ? "," : "") + R"({"title": ")" + name + R"(", "artist-credit": [{"name": "A"}],)" +
                R"("media": [{"position": 1, "discs": [{"id": "49HHV7Eb8UKF3aQiNmu1GR8vKTY-"}], "tracks": [)";
        for (int t = 1; t <= counts[r]; ++t)
            json += std::string(t > 1 ? "," : "") + R"({"title": ")" + name + " T" + std::to_string(t) + R"("})";
        json += "]}]}";
    }
    return json + "]}";
}

TEST_F(TitleLookup, AMatchOfAnotherTrackCountIsMarkedInTheChooserAndAskedForWhenAlone) {
    startWith(false, exampleDisc());  // 6 tracks
    tick();
    const std::string question =
        "The titles found are for a disc of 96 tracks; the disc in the drive has 6. Use them anyway?";

    // Alone: No keeps the fields as they were, Yes fills them.
    Answers a;
    a.musicBrainz = {200, mbReleasesOfTrackCounts({96}), "application/json"};
    answer(a);
    // No comes first, while the fields are still empty; after a Yes they would already hold R1 and
    // a No could not be told from it.
    for (const int reply : {plat::answer::no, plat::answer::yes}) {
        script_->answerDialog("DLG_LOOKUP", waitForTheLookup);
        script_->answerMessageBox(reply, question);
        ASSERT_TRUE(choose(cmd::lookUpTitles));
        EXPECT_EQ(field(ctl::title), reply == plat::answer::yes ? "R1" : "");
        // With Yes the six tracks take the first six of the 96 titles, so the last field gets "R1
        // T6".
        EXPECT_EQ(field(ctl::firstTrackField + 5), reply == plat::answer::yes ? "R1 T6" : "");
    }

    // Among others: marked with the disc's count, the first of the disc's count selected,
    // and a pick fills the fields without a question.
    a.musicBrainz = {200, mbReleasesOfTrackCounts({96, 6, 5}), "application/json"};
    answer(a);
    script_->answerDialog("DLG_LOOKUP", waitForTheLookup);
    script_->answerDialog("DLG_LOOKUP_CHOOSER", [](plat::testing::DialogDriver& d) {
        // The disc's count is added only where the release differs from it, so the 6-track line is
        // unmarked. That line, index 1, is selected although it is not the first.
        EXPECT_EQ(d.lines(chooserList), (std::vector<std::string>{"A\tR1\t\t\t96 (disc 6)", "A\tR2\t\t\t6",
                                                                  "A\tR3\t\t\t5 (disc 6)"}));
        EXPECT_EQ(d.selectedLines(chooserList), (std::vector<int>{1}));
        d.selectLines(chooserList, {2});
        d.press(chooserUse);
    });
    ASSERT_TRUE(choose(cmd::lookUpTitles));
    EXPECT_EQ(field(ctl::title), "R3");
    // This field held "R1 T6" from the Yes above, so the pick has to clear it.
    EXPECT_EQ(field(ctl::firstTrackField + 5), "") << "the sixth track has no title in a 5-track release";
    EXPECT_TRUE(script_->failures().empty());
    EXPECT_EQ(script_->pendingAnswers(), 0u);
}

TEST_F(TitleLookup, NoneInTheChooserOrAFailureLeavesTheFieldsAsTheyWere) {
    startWith(false, exampleDisc());
    tick();
    // Text typed beforehand makes a change visible: an untouched field keeps it in the three
    // lookups below.
    plat::setDialogItemText(mainWindow(), ctl::artist, "Typed by hand");

    answer(severalReleases());
    script_->answerDialog("DLG_LOOKUP", waitForTheLookup);
    script_->answerDialog("DLG_LOOKUP_CHOOSER", [](plat::testing::DialogDriver& d) { d.press(chooserNone); });
    ASSERT_TRUE(choose(cmd::lookUpTitles));
    EXPECT_EQ(field(ctl::artist), "Typed by hand");

    Answers failing;
    // Both services have to fail for this message, which names each with its own status,
    // MusicBrainz first.
    failing.musicBrainz = {503, "busy"};
    failing.query = {500, "oops"};
    answer(failing);
    script_->answerDialog("DLG_LOOKUP", waitForTheLookup);
    script_->answerMessageBox(plat::answer::ok,
                              "The titles could not be looked up: MusicBrainz: HTTP error 503; gnudb: HTTP error 500");
    ASSERT_TRUE(choose(cmd::lookUpTitles));
    EXPECT_EQ(field(ctl::artist), "Typed by hand");
    EXPECT_EQ(field(ctl::title), "");

    // The default replies, a 404 and an empty query result, count as no match and not as a
    // failure, so the message is a different one.
    answer(Answers{});
    script_->answerDialog("DLG_LOOKUP", waitForTheLookup);
    script_->answerMessageBox(plat::answer::ok, "No titles were found for this disc.");
    ASSERT_TRUE(choose(cmd::lookUpTitles));
    EXPECT_EQ(field(ctl::artist), "Typed by hand");
    EXPECT_TRUE(script_->failures().empty());
    EXPECT_EQ(script_->pendingAnswers(), 0u);
}

TEST_F(TitleLookup, CancelEndsASlowLookupAndTheWindowKeepsPlaying) {
    Answers slow = oneRelease();
    // The delay keeps the request open long enough for Cancel to arrive while it is still
    // unanswered.
    slow.musicBrainz.delayMs = 1500;
    answer(slow);
    startWith(false, exampleDisc());
    tick();
    command(cmd::play);
    script_->answerDialog("DLG_LOOKUP", [this](plat::testing::DialogDriver& d) {
        // Waits until the server has the request, for at most 10 seconds, so that Cancel
        // interrupts a lookup that has really begun.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (requests() == 0 && std::chrono::steady_clock::now() < deadline) plat::testing::pumpModal();
        // The timer keeps ticking under the dialog: the display follows the play.
        tick(3);
        EXPECT_GE(player.playing, 1);
        EXPECT_TRUE(d.isOpen());
        d.press(lookupProgressCancel);
    });
    ASSERT_TRUE(choose(cmd::lookUpTitles));
    EXPECT_EQ(field(ctl::artist), "");
    EXPECT_EQ(catalogDirty, 0);
    // An abandoned MusicBrainz request must not be treated like one without a match, which would
    // send the search on to gnudb.
    EXPECT_EQ(requests(), 1u) << "gnudb is not asked after Cancel";
}

TEST_F(TitleLookup, TitlesOfADiscThatLeftDuringTheLookupAreDropped) {
    Answers slow = oneRelease();
    // The delay leaves time to eject the disc before the titles arrive; the answer then waits for
    // the lookup to end by itself, without Cancel.
    slow.musicBrainz.delayMs = 400;
    answer(slow);
    startWith(false, exampleDisc());
    tick();
    script_->answerDialog("DLG_LOOKUP", [this](plat::testing::DialogDriver& d) {
        eject();
        tick();
        waitForTheLookup(d);
    });
    ASSERT_TRUE(choose(cmd::lookUpTitles));
    EXPECT_EQ(player.discPresent, 0);
    EXPECT_EQ(field(ctl::artist), "");
    // The stored artist is checked as well as the field, so dropped titles cannot linger behind an
    // empty window.
    EXPECT_EQ(artistText[0], '\0');
}

TEST_F(TitleLookup, TheOptionsDialogKeepsTheConsentInTheSettingsFile) {
    startProgram();
    EXPECT_EQ(settings.lookup, 0) << "off until the user turns it on";
    script_->answerDialog("OPTIONS", [](plat::testing::DialogDriver& d) {
        // Control 1044 is the consent box and 1 the button that accepts the dialog. The new value
        // has to reach both the running settings and the file.
        EXPECT_FALSE(d.isChecked(1044));
        d.check(1044);
        d.press(1);
    });
    command(cmd::options);
    EXPECT_EQ(settings.lookup, 1);
    EXPECT_NE(readFile("sonavel.ini").find("lookup=1"), std::string::npos);
}
