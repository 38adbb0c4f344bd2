// The front cover from a stand-in Cover Art Archive on 127.0.0.1: its redirect to the
// image's own host followed (another port here), 404 as no cover, what is no image
// refused, nothing asked without consent; and a rip that embeds it and keeps it beside.
#include <gtest/gtest.h>

#include <filesystem>

#include "rip/cover_art.h"
#include "rip/disc_source.h"
#include "rip/ripper.h"
#include "tests/rip/rip_fixture.h"
#include "tests/support/cdimage_tones.h"
#include "tests/support/http_server.h"

namespace {

using sonavel_test::HttpRequest;
using sonavel_test::HttpResponse;
using sonavel_test::HttpServer;

// Lower-case hexadecimal digits in groups of 8, 4, 4, 4 and 12: the form the fetch accepts. The
// same id in capitals is refused in a test below.
const std::string release = "0f2b1e6c-1b2a-4c3d-9e8f-0123456789ab";

// The header of a 500 x 400 colour JPEG (a start-of-frame segment after a JFIF one).
std::string jpeg() {
    std::string b = "\xFF\xD8";
    // The length is given because the segment holds zero bytes, at which a string made from the
    // bare literal would end. It is the segment's own 16 bytes and the 2 of its marker.
    b += std::string("\xFF\xE0\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00", 18);
    // The size and depth the test expects come from here: height 0x0190 = 400 before width 0x01F4
    // = 500, and three components of 8 bits, so 24.
    b += std::string("\xFF\xC0\x00\x11\x08\x01\x90\x01\xF4\x03\x01\x22\x00\x02\x11\x01\x03\x11\x01", 19);
    b += "\xFF\xD9";
    return b;
}

// Signature and header chunk alone, without pixel data: enough for the cover check, which the
// first case of the outcomes test relies on.
std::string png() {
    std::string b = "\x89PNG\r\n\x1A\n";
    b += std::string("\x00\x00\x00\x0DIHDR\x00\x00\x00\x20\x00\x00\x00\x10\x08\x06\x00\x00\x00", 21);
    return b;
}

// `allowed` is the user's consent; the test that expects no request passes false. The timeout of 5
// seconds keeps a silent server from holding up the test.
rip::OnlineService service(const std::string& url, bool allowed = true) {
    rip::OnlineService s;
    s.allowed = allowed;
    s.coverArtUrl = url;
    s.timeoutMs = 5000;
    return s;
}

TEST(CoverArt, TheArchivesRedirectToAnotherHostIsFollowedToTheImage) {
    // A wrong path also gets the JPEG body, but with status 404, so a fetch that ignored the
    // status would not be noticed by its bytes; the request and outcome checks below cover the
    // path.
    HttpServer images([](const HttpRequest& r) {
        HttpResponse a;
        if (r.target != "/images/front.jpg") a.status = 404;
        a.body = jpeg();
        a.contentType = "image/jpeg";
        return a;
    });
    // The handler holds a reference to `images`, which is declared first and so is destroyed after
    // this server. The other port in the `Location` header makes it a different origin.
    HttpServer archive([&](const HttpRequest& r) {
        HttpResponse a;
        if (r.target != "/release/" + release + "/front-500") {
            a.status = 404;
            return a;
        }
        a.status = 307;
        a.headers = {{"Location", images.baseUrl() + "/images/front.jpg"}};
        return a;
    });
    const rip::CoverAnswer answer = rip::fetchCoverArtAndWait(service(archive.baseUrl()), release);
    ASSERT_EQ(answer.outcome, rip::CoverAnswer::Outcome::found) << answer.detail;
    EXPECT_EQ(answer.picture.mimeType, "image/jpeg");
    EXPECT_EQ(answer.picture.width, 500u);
    EXPECT_EQ(answer.picture.height, 400u);
    EXPECT_EQ(answer.picture.depth, 24u);
    // The picture keeps the bytes as they were served; it is not encoded again.
    EXPECT_EQ(std::string(answer.picture.data.begin(), answer.picture.data.end()), jpeg());
    EXPECT_EQ(images.requests().size(), 1u);
}

TEST(CoverArt, EachAnswerOfTheArchiveGivesItsOutcome) {
    struct Case {
        const char* what;
        int status;
        std::string body;
        rip::CoverAnswer::Outcome outcome;
        std::string detail;
    };
    // PNG and HTML replies both leave the content type at the server's default, so the bytes
    // decide what is an image. A 404 is the ordinary answer "none" with no detail, while 503 is a
    // failure. One byte over `maxCoverBytes` is the smallest size that must be refused.
    const std::vector<Case> cases = {
        {"a PNG", 200, png(), rip::CoverAnswer::Outcome::found, ""},
        {"no cover", 404, "", rip::CoverAnswer::Outcome::none, ""},
        {"no image", 200, "<html>", rip::CoverAnswer::Outcome::failed, "the cover is no JPEG or PNG image"},
        {"a server error", 503, "", rip::CoverAnswer::Outcome::failed, "HTTP error 503"},
        {"too large", 200, std::string(rip::maxCoverBytes + 1, 'x'), rip::CoverAnswer::Outcome::failed,
         "the cover is larger than 8 MiB"},
    };
    for (const Case& c : cases) {
        // Each case has its own server, stopped at the end of the round, so no reply of an earlier
        // case can be taken for this one's.
        HttpServer archive([&](const HttpRequest&) {
            HttpResponse a;
            a.status = c.status;
            a.body = c.body;
            return a;
        });
        const rip::CoverAnswer answer = rip::fetchCoverArtAndWait(service(archive.baseUrl()), release);
        EXPECT_EQ(answer.outcome, c.outcome) << c.what << ": " << answer.detail;
        EXPECT_EQ(answer.detail, c.detail) << c.what;
    }
}

TEST(CoverArt, NothingIsAskedWithoutConsentNorForAReleaseIdThatIsNone) {
    // This server would answer any request with a default reply, so the empty request list at the
    // end proves that the refusals happen before the network is used.
    HttpServer archive([](const HttpRequest&) { return HttpResponse{}; });
    EXPECT_EQ(rip::fetchCoverArtAndWait(service(archive.baseUrl(), false), release).outcome,
              rip::CoverAnswer::Outcome::notAsked);
    // The id becomes part of the address, so a path that climbs, capitals, an empty id and a short
    // one are all turned down. The outcome is `failed`, unlike the `notAsked` of missing consent.
    for (const char* id : {"../../etc/passwd", "0F2B1E6C-1B2A-4C3D-9E8F-0123456789AB", "", "x"})
        EXPECT_EQ(rip::fetchCoverArtAndWait(service(archive.baseUrl()), id).outcome, rip::CoverAnswer::Outcome::failed)
            << id;
    EXPECT_TRUE(archive.requests().empty());
}

TEST(CoverArt, ARipEmbedsTheCoverInEveryFileAndKeepsItBeside) {
    const std::string dir = cdimage::makeTempDir();
    const riptest::Image image = riptest::writeImage(dir, {{40, "A"}, {30, "B"}}, "Band", "Record");
    std::string error;
    auto source = rip::openDiscSource({image.cuePath, false, false}, error);
    ASSERT_TRUE(source) << error;
    rip::FlacPicture cover;
    // The picture is built by the same check a fetched cover would need to pass, giving the size
    // and type the log line below repeats.
    ASSERT_TRUE(rip::pictureOf(jpeg(), cover, error)) << error;
    rip::RipOptions options;
    options.outputDir = dir + "out";
    // The options hold a pointer, not a copy, so `cover` has to live until the run is over.
    options.cover = &cover;
    rip::Ripper ripper(*source, rip::cdTextTitles(source->layout()), options);
    std::atomic<bool> cancel{false};
    const rip::RipResult result = ripper.run({}, {}, cancel);
    ASSERT_EQ(result.outcome, rip::RipResult::Outcome::done) << result.error;
    for (const rip::TrackRip& t : result.tracks) {
        // `t.file` is relative to the output folder, which is put before it here.
        const riptest::Decoded d = riptest::decodeFlac(options.outputDir + "/" + t.file);
        EXPECT_EQ(d.pictureMime, "image/jpeg");
        EXPECT_EQ(std::string(d.picture.begin(), d.picture.end()), jpeg());
    }
    // The cover lies once in the album's folder, byte for byte the same as the one embedded in the
    // tracks.
    EXPECT_EQ(riptest::readFile(options.outputDir + "/Band/Record/cover.jpg"), jpeg());
    EXPECT_NE(riptest::readFile(result.logPath).find("Cover art:      cover.jpg (500 x 400, image/jpeg), and in every file"),
              std::string::npos);
    std::filesystem::remove_all(dir);
}

}  // namespace
