// The online lookup against a loopback HTTP server the test starts: which requests go
// out, in which order, and what the lookup ends with for each kind of answer.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include <chrono>
#include <map>
#include <optional>

#include "lookup/title_lookup.h"
#include "tests/lookup/fixtures.h"
#include "tests/support/http_server.h"

namespace lookup {
namespace {

using sonavel_test::HttpRequest;
using sonavel_test::HttpResponse;
using sonavel_test::HttpServer;
using Outcome = LookupResult::Outcome;

// What each service answers: MusicBrainz's disc lookup, gnudb's query and its reads.
struct Answers {
    // By default neither service knows the disc, so a test sets just the answers it is about. A
    // 404 here counts as "no match" and not as a failure: with Answers{} the lookup ends with
    // Outcome::none and an empty failure line.
    HttpResponse musicBrainz{404, fixtures::mbNotFound, "application/json"};
    // gnudb sends its own three-digit code in the body, so "no match" and refusals arrive under
    // HTTP status 200.
    HttpResponse query{200, fixtures::cddbQueryNone};
    HttpResponse readRock{200, fixtures::cddbReadRock};
    HttpResponse readMisc{200, fixtures::cddbReadMisc};
};

// The MusicBrainz test is anchored at the start of the target, so "/moved/ws/2/discid/x" does not
// match it. The gnudb commands sit in the query string and are searched for anywhere. The closing
// "+" ends the category, so a read of "rock%26cmd%3Devil" misses the rock branch and gets the 404.
HttpResponse route(const Answers& a, const HttpRequest& r) {
    if (r.target.rfind("/ws/2/discid/", 0) == 0) return a.musicBrainz;
    if (r.target.find("cmd=cddb+query+") != std::string::npos) return a.query;
    if (r.target.find("cmd=cddb+read+rock+") != std::string::npos) return a.readRock;
    if (r.target.find("cmd=cddb+read+misc+") != std::string::npos) return a.readMisc;
    return {404, "no such page"};
}

// The IDs are set by hand, so these tests do not depend on the disc ID computation. The seconds
// are the lead-out in whole seconds: 95462 / 75 = 1272, rounded down.
DiscIds exampleIds() {
    DiscIds ids;
    ids.musicBrainz = fixtures::discId;
    ids.freedb = fixtures::freedbId;
    ids.cddbOffsets = {150, 15363, 32314, 46592, 63414, 80489};
    ids.cddbSeconds = 1272;
    return ids;
}

// Each test gets its own TitleLookup, while the one QCoreApplication, needed for the event loop
// that delivers network answers, is shared by the whole suite.
class LookupClient : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // If an application object already exists it is used as it is; app_ then stays null, and
        // the delete in the teardown does nothing.
        if (!QCoreApplication::instance()) {
            // QCoreApplication keeps a reference to argc and the argv pointers, so they must live
            // as long as the application does; locals of this function would dangle.
            static int argc = 1;
            static char name[] = "lookup_tests";
            static char* argv[] = {name, nullptr};
            app_ = new QCoreApplication(argc, argv);
        }
    }
    static void TearDownTestSuite() {
        delete app_;
        app_ = nullptr;
    }

    // One base ends in a slash and the other does not, yet the expected targets have a single
    // slash at the join, so both forms are covered. The interval of 0 lets a test run several
    // lookups without waiting between them.
    Services servicesOf(const HttpServer& server, int timeoutMs = 5000) {
        Services s;
        s.musicBrainzBase = server.baseUrl() + "/";
        s.gnudbBase = server.baseUrl();
        s.timeoutMs = timeoutMs;
        s.musicBrainzIntervalMs = 0;
        return s;
    }

    // Runs one lookup to its end (the event loop turning), or fails after a guard time.
    LookupResult run(const Services& services, std::vector<std::string>* asked = nullptr) {
        // The optional is both the answer and the sign that the lookup has ended; the loop below
        // turns until the callback fills it.
        std::optional<LookupResult> result;
        lookup_.start(services, exampleIds(), [&](const LookupResult& r) { result = r; },
                      [&](const std::string& service) {
                          if (asked) asked->push_back(service);
                      });
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!result && std::chrono::steady_clock::now() < deadline)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        EXPECT_TRUE(result.has_value()) << "the lookup did not end";
        EXPECT_FALSE(lookup_.running());
        // A lookup that did not end yields a failed result, so the caller's own checks can go on
        // without reading an empty optional.
        return result.value_or(LookupResult{Outcome::failed, {}, "did not end"});
    }

    static QCoreApplication* app_;
    TitleLookup lookup_;
};
QCoreApplication* LookupClient::app_ = nullptr;

// Keeps the order of the matches, so comparing the lists also checks the order in which the
// services gave them.
std::vector<std::string> titlesOf(const LookupResult& r) {
    std::vector<std::string> titles;
    for (const TitleMatch& m : r.matches) titles.push_back(m.artist + " / " + m.title);
    return titles;
}

// Each row gives the answers and what must come of them. A match from either service ends the
// lookup as found and leaves no failure line; "none" keeps the failure of a service that could not
// answer; "failed" needs both services to fail.
TEST_F(LookupClient, EachKindOfAnswerEndsTheLookupAsExpected) {
    struct Case {
        const char* what;
        Answers answers;
        Outcome outcome;
        std::vector<std::string> titles;
        const char* failure;  // part of the failure line, "" for none
        std::vector<std::string> asked;
    };
    Answers mbOne;
    mbOne.musicBrainz = {200, fixtures::mbOneRelease, "application/json"};
    Answers mbSeveral;
    mbSeveral.musicBrainz = {200, fixtures::mbSeveralReleases, "application/json"};
    Answers gnudbOne;
    gnudbOne.query = {200, fixtures::cddbQueryExact};
    Answers gnudbSeveral;
    gnudbSeveral.query = {200, fixtures::cddbQuerySeveral};
    // Copied from gnudbOne so that only the MusicBrainz answer differs. The match at gnudb must
    // also drop the earlier MusicBrainz failure from the result.
    Answers malformedThenGnudb = gnudbOne;
    malformedThenGnudb.musicBrainz = {200, fixtures::mbMalformed, "application/json"};
    Answers bothMalformed;
    bothMalformed.musicBrainz = {200, fixtures::mbMalformed, "application/json"};
    // The HTTP status is 200, so the failure has to come from reading the body, not from the
    // transfer.
    bothMalformed.query = {200, fixtures::cddbQueryGarbage};
    Answers httpErrors;
    httpErrors.musicBrainz = {503, "busy"};
    httpErrors.query = {500, "oops"};
    // gnudb's clear "no match" decides the outcome here, but the 503 stays in the failure line,
    // since MusicBrainz might have known the disc.
    Answers mbErrorGnudbNone;
    mbErrorGnudbNone.musicBrainz = {503, "busy"};
    // The query lists two entries and the second read is refused inside a 200 answer. The first
    // entry must survive, and the refusal must not show as a failure.
    Answers oneReadFails = gnudbSeveral;
    oneReadFails.readMisc = {200, "401 Specified CD entry not found.\r\n"};

    const Case cases[] = {
        {"one match at MusicBrainz", mbOne, Outcome::found, {"Antonín Dvořák & Česká filharmonie / Slavonic Dances"}, "",
         {"MusicBrainz"}},
        {"several at MusicBrainz", mbSeveral, Outcome::found,
         {"The Band / First Pressing", "The Band feat. Guest / Collected"}, "", {"MusicBrainz"}},
        {"none anywhere", Answers{}, Outcome::none, {}, "", {"MusicBrainz", "gnudb"}},
        {"one match at gnudb", gnudbOne, Outcome::found, {"The Band / Live at Home"}, "", {"MusicBrainz", "gnudb"}},
        {"several at gnudb", gnudbSeveral, Outcome::found, {"The Band / Live at Home", "Somebody Else / Another Disc"},
         "", {"MusicBrainz", "gnudb"}},
        {"malformed JSON, then gnudb", malformedThenGnudb, Outcome::found, {"The Band / Live at Home"}, "",
         {"MusicBrainz", "gnudb"}},
        {"both malformed", bothMalformed, Outcome::failed, {},
         "MusicBrainz: MusicBrainz sent malformed JSON", {"MusicBrainz", "gnudb"}},
        {"HTTP errors", httpErrors, Outcome::failed, {}, "MusicBrainz: HTTP error 503; gnudb: HTTP error 500",
         {"MusicBrainz", "gnudb"}},
        {"MusicBrainz fails, gnudb has none", mbErrorGnudbNone, Outcome::none, {}, "MusicBrainz: HTTP error 503",
         {"MusicBrainz", "gnudb"}},
        {"one of two reads refused", oneReadFails, Outcome::found, {"The Band / Live at Home"}, "",
         {"MusicBrainz", "gnudb"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case has a server of its own, so no request or answer carries over from the case
        // before.
        HttpServer server([&](const HttpRequest& r) { return route(c.answers, r); });
        std::vector<std::string> asked;
        const LookupResult result = run(servicesOf(server), &asked);
        EXPECT_EQ(result.outcome, c.outcome);
        EXPECT_EQ(titlesOf(result), c.titles);
        // A text in the table has only to occur somewhere in the failure line, which may name both
        // services; an empty text demands an empty line.
        if (*c.failure) EXPECT_NE(result.failure.find(c.failure), std::string::npos) << result.failure;
        else EXPECT_EQ(result.failure, "");
        EXPECT_EQ(result.failure.find('\n'), std::string::npos);
        EXPECT_EQ(asked, c.asked);
    }
}

TEST_F(LookupClient, RequestsCarryTheDocumentedParameters) {
    Answers a;
    // The query answer lists two entries, so one lookup sends all the kinds of request: the
    // MusicBrainz lookup, the query, and one read for each entry.
    a.query = {200, fixtures::cddbQuerySeveral};
    HttpServer server([&](const HttpRequest& r) { return route(a, r); });
    run(servicesOf(server));
    const std::vector<HttpRequest> requests = server.requests();
    // ASSERT and not EXPECT, because the lines below index the list and would read past its end if
    // a request were absent.
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_EQ(requests[0].target, "/ws/2/discid/49HHV7Eb8UKF3aQiNmu1GR8vKTY-?inc=artist-credits+recordings&fmt=json");
    EXPECT_EQ(requests[0].headers.at("user-agent"), userAgentText());
    // The header is compared above with the function that makes it, which alone would accept
    // whatever text it returns; this pins how that text starts.
    EXPECT_EQ(userAgentText().rfind("Sonavel/1.01 ( ", 0), 0u) << userAgentText();
    // After the freedb ID come the track count 6, the six offsets in frames and the disc's length
    // of 1272 seconds. The hello fields are fixed words, so neither the user's name nor the
    // machine's goes out.
    EXPECT_EQ(requests[1].target,
              "/~cddb/cddb.cgi?cmd=cddb+query+3404f606+6+150+15363+32314+46592+63414+80489+1272"
              "&hello=sonavel+localhost+Sonavel+1.01&proto=6");
    // The reads follow the order of the query's list. Both entries have the same disc ID, so the
    // category alone tells them apart.
    EXPECT_EQ(requests[2].target, "/~cddb/cddb.cgi?cmd=cddb+read+rock+3404f606&hello=sonavel+localhost+Sonavel+1.01&proto=6");
    EXPECT_EQ(requests[3].target, "/~cddb/cddb.cgi?cmd=cddb+read+misc+3404f606&hello=sonavel+localhost+Sonavel+1.01&proto=6");
}

// Every header line of every request, by name: what the services need and nothing that
// tells about the user (no language, no locale, no cookie).
TEST_F(LookupClient, RequestsCarryOnlyTheHeadersTheServicesNeed) {
    Answers a;
    a.musicBrainz.headers = {{"Set-Cookie", "session=1; Path=/"}};  // not kept, never sent back
    a.query = {200, fixtures::cddbQueryExact};
    HttpServer server([&](const HttpRequest& r) { return route(a, r); });
    run(servicesOf(server));
    const std::vector<HttpRequest> requests = server.requests();
    // The cookie is offered with the first answer, so the query and the read after it are the
    // requests that could send it back.
    ASSERT_EQ(requests.size(), 3u);
    for (const HttpRequest& r : requests) {
        SCOPED_TRACE(r.target);
        std::map<std::string, std::string> expected = {
            {"host", server.baseUrl().substr(7)}, {"user-agent", userAgentText()}, {"accept-encoding", "identity"},
            {"accept-language", "*"}, {"connection", "Keep-Alive"}};
        // The first request is the one to MusicBrainz, the only one that asks for JSON. It is told
        // by its address, so the loop must go by reference; a copy would never compare equal.
        if (&r == &requests[0]) expected["accept"] = "application/json";
        EXPECT_EQ(r.headers, expected);
    }
}

TEST_F(LookupClient, ARedirectIsFollowedOnlyToTheSameSchemeHostAndPort) {
    // This server gives a perfectly good match, so a redirect wrongly followed to it would change
    // the outcome to found as well as appear in its request log.
    HttpServer elsewhere([](const HttpRequest&) { return HttpResponse{200, fixtures::mbOneRelease, "application/json"}; });
    Answers a;
    // The handler refers to `a`, so the redirect set for each case below takes effect without
    // starting the server again.
    HttpServer server([&](const HttpRequest& r) {
        if (r.target.rfind("/moved/", 0) == 0) return HttpResponse{200, fixtures::mbOneRelease, "application/json"};
        return route(a, r);
    });
    struct Case {
        const char* what;
        std::string location;
        Outcome outcome;
        const char* failure;
    };
    const Case cases[] = {
        {"same origin", server.baseUrl() + "/moved/ws/2/discid/x", Outcome::found, ""},
        {"a path on the same origin", "/moved/ws/2/discid/x", Outcome::found, ""},
        {"another port", elsewhere.baseUrl() + "/ws/2/discid/x", Outcome::none,
         "MusicBrainz: redirected to another address, not followed"},
        {"another host", "http://localhost:" + elsewhere.baseUrl().substr(17) + "/ws/2/discid/x", Outcome::none,
         "MusicBrainz: redirected to another address, not followed"},
        {"another scheme", "https://127.0.0.1:" + server.baseUrl().substr(17) + "/moved/ws/2/discid/x", Outcome::none,
         "MusicBrainz: redirected to another address, not followed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The fields are status, body, content type, delay in milliseconds and extra headers.
        a.musicBrainz = {302, "", "text/plain", 0, {{"Location", c.location}}};
        const LookupResult result = run(servicesOf(server));
        EXPECT_EQ(result.outcome, c.outcome);
        EXPECT_EQ(result.failure, c.failure);
        if (c.outcome == Outcome::found) {
            EXPECT_EQ(titlesOf(result).size(), 1u);
        }
    }
    EXPECT_TRUE(elsewhere.requests().empty()) << "nothing reaches another host";
}

// An answer without end (chunked, never finished) is cut at the cap as it passes it:
// the client stops reading there instead of buffering all that arrives.
TEST_F(LookupClient, AnEndlessAnswerIsCutAtTheCapWithoutBeingBuffered) {
    // 4 MiB is 64 times the 64 KiB body given below, so the cap is reached only after many pieces
    // have arrived.
    constexpr std::uint64_t cap = 4 * 1024 * 1024;
    Answers a;
    a.musicBrainz = {200, std::string(64 * 1024, 'x'), "application/json"};
    a.musicBrainz.endless = true;
    HttpServer server([&](const HttpRequest& r) { return route(a, r); });
    // The long timeout makes sure that the cap, and not the clock, is what ends the transfer.
    const LookupResult result = run(servicesOf(server, 20000));
    EXPECT_EQ(result.outcome, Outcome::none);
    EXPECT_EQ(result.failure, "MusicBrainz: the answer was longer than any disc's titles");
    // What the server could send at all: the cap, what the client reads ahead, and the
    // loopback's socket buffers.
    EXPECT_GT(server.bodyBytesSent(), cap);
    // The upper bound is 4 + 16 = 20 MiB, loose enough for data already on its way when the client
    // stops.
    EXPECT_LT(server.bodyBytesSent(), cap + 16 * 1024 * 1024) << server.bodyBytesSent() / 1024 / 1024 << " MiB sent";
}

TEST_F(LookupClient, ACategoryFromTheServerCannotAddParametersToTheRead) {
    Answers a;
    // The category is the word after the code, here "rock&cmd=evil". Put into the URL as it is, it
    // would start a second cmd parameter; escaped as %26 and %3D it stays inside the first.
    a.query = {200, "200 rock&cmd=evil 3404f606 A / B\r\n"};
    HttpServer server([&](const HttpRequest& r) { return route(a, r); });
    run(servicesOf(server));
    const std::vector<HttpRequest> requests = server.requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[2].target, "/~cddb/cddb.cgi?cmd=cddb+read+rock%26cmd%3Devil+3404f606&hello=sonavel+localhost+Sonavel+1.01&proto=6");
}

TEST_F(LookupClient, ASlowAnswerPastTheTimeoutFailsAndTheNextServiceIsAsked) {
    Answers a;
    a.musicBrainz = {200, fixtures::mbOneRelease, "application/json", 3000};
    a.query = {200, fixtures::cddbQueryExact, "text/plain", 3000};
    HttpServer server([&](const HttpRequest& r) { return route(a, r); });
    const auto started = std::chrono::steady_clock::now();
    // The timeout of 300 ms applies to each service in turn, so both give up long before their 3 s
    // answers. The message shows it as 1 s, never as 0 s.
    const LookupResult result = run(servicesOf(server, 300));
    // Waiting for both answers would take 6 s, so staying under 5 s shows that a transfer was cut
    // short.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(5000)) << "each answer takes 3 s";
    EXPECT_EQ(result.outcome, Outcome::failed);
    EXPECT_EQ(result.failure, "MusicBrainz: no answer within 1 s; gnudb: no answer within 1 s");
}

TEST_F(LookupClient, ARefusedConnectionFailsWithTheReason) {
    std::string base;
    {
        // The server lives just long enough to get a port; once the block ends nothing listens
        // there, and a connection is refused at once instead of timing out.
        HttpServer gone([](const HttpRequest&) { return HttpResponse{}; });
        base = gone.baseUrl();
    }
    Services s;
    s.musicBrainzBase = s.gnudbBase = base;
    s.musicBrainzIntervalMs = 0;
    const LookupResult result = run(s);
    EXPECT_EQ(result.outcome, Outcome::failed);
    // Only a part is looked for, as gnudb, at the same dead address, adds its own failure to the
    // line.
    EXPECT_NE(result.failure.find("MusicBrainz: Connection refused"), std::string::npos) << result.failure;
}

TEST_F(LookupClient, CancelStopsTheTransferAndNeverCallsBack) {
    Answers a;
    // The delay keeps the answer outstanding while the test cancels; an immediate answer could end
    // the lookup first.
    a.musicBrainz = {200, fixtures::mbOneRelease, "application/json", 2000};
    HttpServer server([&](const HttpRequest& r) { return route(a, r); });
    bool called = false;
    lookup_.start(servicesOf(server), exampleIds(), [&](const LookupResult&) { called = true; });
    while (server.requests().empty()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_TRUE(lookup_.running());
    lookup_.cancel();
    // The lookup counts as stopped as soon as cancel returns, before the event loop turns again.
    EXPECT_FALSE(lookup_.running());
    // The loop goes on turning for a while, since an aborted transfer taken for a failed answer
    // would show only now, as a callback or a request to gnudb.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
    while (std::chrono::steady_clock::now() < until) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_FALSE(called);
    EXPECT_EQ(server.requests().size(), 1u) << "gnudb is not asked after a cancel";
}

TEST_F(LookupClient, MusicBrainzIsAskedAtMostOnceAnInterval) {
    Answers a;
    a.musicBrainz = {200, fixtures::mbOneRelease, "application/json"};
    HttpServer server([&](const HttpRequest& r) { return route(a, r); });
    Services s = servicesOf(server);
    s.musicBrainzIntervalMs = 400;
    // The first request goes out after `before`, so the second, an interval later.
    const auto before = std::chrono::steady_clock::now();
    run(s);
    run(s);
    const std::vector<HttpRequest> requests = server.requests();
    // Both lookups find their match at MusicBrainz, so no gnudb request is mixed into the list.
    ASSERT_EQ(requests.size(), 2u);
    // The gap between the two arrivals could be too short by chance: sent at 5 ms but arriving at
    // 20 ms, the first leaves only 385 ms to a second one at 405 ms. Measured from `before`, the
    // same case gives 405 ms.
    EXPECT_GE(requests[1].arrived - before, std::chrono::milliseconds(400));
}

TEST_F(LookupClient, TheCallbackMayDestroyTheLookup) {
    Answers a;
    a.musicBrainz = {200, fixtures::mbOneRelease, "application/json"};
    HttpServer server([&](const HttpRequest& r) { return route(a, r); });
    // Held by pointer, and not the fixture's lookup_, so that the callback can destroy it while
    // its own call is still running. The lookup must therefore touch none of its members after
    // calling back.
    auto owned = std::make_unique<TitleLookup>();
    bool called = false;
    owned->start(servicesOf(server), exampleIds(), [&](const LookupResult&) {
        // Set before the reset, because the reset may destroy this lambda along with its captures.
        called = true;
        owned.reset();
    });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!called && std::chrono::steady_clock::now() < deadline)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_TRUE(called);
    // One more turn of the loop delivers events still queued, which must not reach the destroyed
    // lookup.
    QCoreApplication::processEvents();
}

}  // namespace
}  // namespace lookup
