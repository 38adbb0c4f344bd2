// A stand-in for MusicBrainz and gnudb on 127.0.0.1, for trying lookups by hand:
// answers every disc ID with the tests' fixtures (the ID asked for written into them).
//
//   lookup_fixture_server one|several|none [DELAY_MS]   prints its base address and serves
//                                                       until killed, each answer DELAY_MS late
//
// Point the player at it in sonavel.ini: musicbrainz_url=<address>, gnudb_url=<address>.
#include <csignal>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

#include "tests/lookup/fixtures.h"
#include "tests/support/http_server.h"

namespace {

std::string withId(std::string text, const std::string& id) {
    const std::string example = fixtures::discId;
    for (std::size_t at = text.find(example); at != std::string::npos; at = text.find(example, at + id.size()))
        text.replace(at, example.size(), id);
    return text;
}

volatile std::sig_atomic_t stop = 0;

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "several";
    const int delayMs = argc > 2 ? std::atoi(argv[2]) : 0;
    if (mode != "one" && mode != "several" && mode != "none") {
        std::fprintf(stderr, "usage: %s one|several|none\n", argv[0]);
        return 2;
    }
    sonavel_test::HttpServer server([&](const sonavel_test::HttpRequest& r) -> sonavel_test::HttpResponse {
        std::fprintf(stderr, "%s %s\n", r.method.c_str(), r.target.c_str());
        const std::string prefix = "/ws/2/discid/";
        if (r.target.rfind(prefix, 0) == 0) {
            const std::string id = r.target.substr(prefix.size(), r.target.find('?') - prefix.size());
            if (mode == "none") return {404, fixtures::mbNotFound, "application/json", delayMs};
            return {200, withId(mode == "one" ? fixtures::mbOneRelease : fixtures::mbSeveralReleases, id),
                    "application/json", delayMs};
        }
        if (r.target.find("cmd=cddb+query") != std::string::npos)
            return {200, fixtures::cddbQueryNone, "text/plain", delayMs};
        return {404, "no such page"};
    });
    std::printf("%s\n", server.baseUrl().c_str());
    std::fflush(stdout);
    std::signal(SIGTERM, [](int) { stop = 1; });
    std::signal(SIGINT, [](int) { stop = 1; });
    while (!stop) ::pause();
    return 0;
}
