// The AccurateRip lookup against a stand-in database on 127.0.0.1: the tool asks once
// per rip for the disc's entry, only with the user's consent, matches each track, keeps
// what it found in the data directory, and rips on when the answer is no use.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "rip/accuraterip.h"
#include "tests/rip/rip_fixture.h"
#include "tests/support/cdimage_tones.h"
#include "tests/support/child_process.h"
#include "tests/support/http_server.h"

namespace {

using sonavel_test::HttpResponse;
using sonavel_test::HttpServer;

// Runs the rip tool as a child process on a two-track image and compares its log with what a local
// HTTP server answered. SetUp writes the image and works out its checksums and disc IDs; entry
// builds a database answer from them. The settings, with the server's address and the user's
// consent, must be written before rip starts the tool. verdict then takes one track's result out
// of the log.
void putLe32(std::string& out, std::uint32_t v) {
    // Low byte first: 0x06000402 goes out as 02 04 00 06.
    for (int i = 0; i < 4; ++i) out.push_back(char(v >> (8 * i)));
}

class AccurateRipLookupTool : public testing::Test {
protected:
    void SetUp() override {
        dir_ = cdimage::makeTempDir();
        image_ = riptest::writeImage(dir_, {{200, "One"}, {150, "Two"}}, "Band", "Record");
        // Each pair is the track's v1 and v2 sum. The two flags mark the disc's first and last
        // track, whose outer ends are left out of the sums.
        for (std::size_t i = 0; i < 2; ++i) sums_.push_back(riptest::plainAccurateRip(image_.tracks[i], i == 0, i == 1));
        // Tracks at sectors 0 and 200, lead-out 350: id1 = 550, id2 = 1 + 400 + 1050 = 1451.
        id1_ = 0 + 200 + 350;
        // Each start times its track number, the lead-out times 3. The start at sector 0 counts as
        // 1.
        id2_ = 1 * 1 + 200 * 2 + 350 * 3;
        // The settings file goes in here, and an ofstream creates no directories.
        std::filesystem::create_directories(dir_ + "data");
    }
    void TearDown() override {
        // With an error code the removal reports a failure without throwing out of TearDown.
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    // An entry of one record per pressing: {confidence, crc} per track.
    std::string entry(const std::vector<std::vector<std::pair<int, std::uint32_t>>>& pressings) const {
        std::string bytes;
        for (const auto& tracks : pressings) {
            // One record is a 13-byte header (track count and three IDs) and 9 bytes per track, so
            // 31 bytes for two tracks. The IDs must be the image's own, as records of another disc
            // do not count for a match.
            bytes.push_back(char(tracks.size()));
            putLe32(bytes, id1_);
            putLe32(bytes, id2_);
            putLe32(bytes, cddb_);
            for (const auto& [confidence, crc] : tracks) {
                bytes.push_back(char(confidence));
                putLe32(bytes, crc);
                // The track's second 32-bit value, zero here; left out, it would shift the tracks
                // after it.
                putLe32(bytes, 0);
            }
        }
        return bytes;
    }

    void settings(const std::string& url, bool allowed) {
        std::ofstream(dir_ + "data/sonavel.ini") << "[sonavel]\nlookup=" << (allowed ? 1 : 0) << "\nlookup_timeout=5\n"
                                                 << "accuraterip_url=" << url << "\n";
    }

    // Rips into out/<name>; the log's text.
    std::string rip(const std::string& name) {
        sonavel_test::ChildProcess::Options o;
        o.stderrToOutput = true;
        // HOME lies in the temporary directory, to keep the run apart from the user's own files.
        o.env = {"HOME=" + dir_};
        const auto r = sonavel_test::runToEnd(
            {SONAVEL_RIP_TOOL, "--image", image_.cuePath, "--out", dir_ + "out/" + name, "--data-dir", dir_ + "data"}, o, 60);
        // Also expected when the lookup fails: a useless answer must not fail the rip.
        EXPECT_EQ(r.exitCode, 0) << r.output;
        output_ = r.output;
        return riptest::readFile(dir_ + "out/" + name + "/Band/Record/Band - Record.log");
    }

    std::string expectedPath() const {
        char name[96];
        // The directories are the last three hex digits of id1, lowest first. 550 is 0x226 and
        // 1451 is 0x5ab, so the path is
        // /accuraterip/6/2/2/dBAR-002-00000226-000005ab-06000402.bin.
        std::snprintf(name, sizeof name, "/accuraterip/%x/%x/%x/dBAR-002-%08x-%08x-%08x.bin", id1_ & 0xF,
                      (id1_ >> 4) & 0xF, (id1_ >> 8) & 0xF, id1_, id2_, cddb_);
        return name;
    }

    std::string dir_, output_;
    riptest::Image image_;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> sums_;
    std::uint32_t id1_ = 0, id2_ = 0;
    // The freedb ID of tracks at 2 s and 4.67 s, lead-out 6.67 s: digit sums 2 + 4, 4 s long, 2 tracks.
    std::uint32_t cddb_ = 0x06000402;
};

std::string verdict(const std::string& log, int track) {
    char head[16];
    std::snprintf(head, sizeof head, "\nTrack %2d\n", track);
    // The search starts at the track's heading. If the heading is missing, find gets npos as its
    // start and returns npos, which gives "(none)".
    const auto at = log.find("  AccurateRip:", log.find(head));
    if (at == std::string::npos) return "(none)";
    // 14 is the length of the label "  AccurateRip:" with its two leading spaces.
    const auto value = log.find_first_not_of(' ', at + 14);
    return log.substr(value, log.find('\n', value) - value);
}

TEST_F(AccurateRipLookupTool, EachAnswerOfTheDatabaseGivesItsVerdict) {
    struct Case {
        const char* name;
        int status;
        std::string body;
        std::string track1, track2, disc;
    };
    // In "match" track 1 has its v1 in the first pressing and track 2 its v2 in the second; the
    // total adds both pressings, 3 + 9 = 12. In "mismatch" the one pressing's 5 rips all differ.
    // "malformed" keeps 20 of 31 bytes: the header is whole, but only 7 of the 18 track bytes
    // follow it, hence the error at byte 13.
    const std::vector<Case> cases = {
        {"match", 200, entry({{{3, sums_[0].first}, {3, 0xBAD}}, {{9, 0xBAD}, {9, sums_[1].second}}}),
         "accurately ripped (v1, confidence 3 of 12)", "accurately ripped (v2, confidence 9 of 12)", "2 pressings"},
        {"mismatch", 200, entry({{{5, 0x1}, {5, 0x2}}}), "not matched (5 rips in the database differ)",
         "not matched (5 rips in the database differ)", "1 pressing"},
        {"missing", 404, "", "not in the database", "not in the database", ": not in the database"},
        {"malformed", 200, entry({{{1, 0x1}, {1, 0x2}}}).substr(0, 20), "unknown (the lookup failed)",
         "unknown (the lookup failed)", "the lookup failed (an AccurateRip record of 2 tracks is cut short at byte 13)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The IDs are the same in all cases, so an entry kept by one would answer the next and the
        // server would see no request.
        std::filesystem::remove_all(dir_ + "data/accuraterip");  // each case asks afresh
        HttpServer server([&](const sonavel_test::HttpRequest&) {
            HttpResponse r;
            r.status = c.status;
            r.body = c.body;
            r.contentType = "application/octet-stream";
            return r;
        });
        settings(server.baseUrl(), true);
        const std::string log = rip(c.name);
        const auto requests = server.requests();
        // Must hold before requests[0] is read.
        ASSERT_EQ(requests.size(), 1u) << "one request per rip";
        EXPECT_EQ(requests[0].target, expectedPath());
        EXPECT_EQ(requests[0].headers.at("user-agent").rfind("Sonavel/", 0), 0u);
        EXPECT_EQ(verdict(log, 1), c.track1) << log;
        EXPECT_EQ(verdict(log, 2), c.track2) << log;
        EXPECT_NE(log.find("AccurateRip:    " + server.baseUrl() + expectedPath()), std::string::npos) << log;
        EXPECT_NE(log.find(c.disc), std::string::npos) << log;
        EXPECT_EQ(riptest::filesUnder(dir_ + "out/" + c.name).size(), 4u) << "the rip goes on whatever the answer";
    }
}

TEST_F(AccurateRipLookupTool, AFoundEntryIsKeptAndReadFromTheDataDirectoryNextTime) {
    int asked = 0;
    HttpServer server([&](const sonavel_test::HttpRequest&) {
        ++asked;
        HttpResponse r;
        // Track 1 is given by its v2 and track 2 by its v1, with a single pressing, hence "4 of 4"
        // below.
        r.body = entry({{{4, sums_[0].second}, {4, sums_[1].first}}});
        return r;
    });
    settings(server.baseUrl(), true);
    rip("first");
    EXPECT_EQ(asked, 1);
    char name[64];
    // The kept file has the name that ends the entry's address.
    std::snprintf(name, sizeof name, "dBAR-002-%08x-%08x-%08x.bin", id1_, id2_, cddb_);
    EXPECT_TRUE(std::filesystem::exists(dir_ + "data/accuraterip/" + name));
    // The server still runs, so an unchanged count means that the tool did not ask, not that it
    // could not.
    const std::string log = rip("second");
    EXPECT_EQ(asked, 1) << "the cache answered";
    EXPECT_NE(log.find("1 pressing (from the cache)"), std::string::npos) << log;
    EXPECT_EQ(verdict(log, 2), "accurately ripped (v1, confidence 4 of 4)");
    EXPECT_NE(output_.find("AccurateRip: 2 of 2 tracks accurately ripped"), std::string::npos) << output_;
}

TEST_F(AccurateRipLookupTool, WithoutConsentNothingIsAsked) {
    // A working server stands ready, so a request sent without consent would be recorded.
    HttpServer server([&](const sonavel_test::HttpRequest&) { return HttpResponse{}; });
    settings(server.baseUrl(), false);
    const std::string log = rip("quiet");
    EXPECT_TRUE(server.requests().empty());
    EXPECT_NE(log.find("AccurateRip:    not asked (lookups are not allowed"), std::string::npos) << log;
    EXPECT_EQ(verdict(log, 1), "not asked");
}

}  // namespace
