// Looking a disc's titles up online, without blocking the window: MusicBrainz by its
// disc ID first, then gnudb through the CDDB protocol over HTTP (query, then a read of
// each match). Requests go out through Qt Network's event-driven transfers; each has
// a time limit, and the caller may cancel at any moment. Nothing here includes Qt.
//
// What is sent, and where (only when the program starts a lookup):
//   GET <musicBrainz>/ws/2/discid/<MusicBrainz disc ID>?inc=artist-credits+recordings&fmt=json
//       with the User-Agent "Sonavel/<version> ( <project page> )"; at most one a second
//   GET <gnudb>/~cddb/cddb.cgi?cmd=cddb+query+<freedb ID>+<tracks>+<offsets>+<seconds>
//       &hello=<hello>&proto=6, then ...cmd=cddb+read+<category>+<freedb ID>... per match
// with the headers Host, User-Agent, Accept (MusicBrainz only), Accept-Encoding: identity,
// Accept-Language: * and Connection: Keep-Alive. Redirects are followed only to the same
// scheme, host and port; an answer is cut off as it passes 4 MiB.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "lookup/disc_id.h"
#include "lookup/title_match.h"

namespace lookup {

struct Services {
    std::string musicBrainzBase = "https://musicbrainz.org";
    std::string gnudbBase = "https://gnudb.gnudb.org";
    int timeoutMs = 10000;             // per request, from sending to the whole answer
    int musicBrainzIntervalMs = 1000;  // the least time between two MusicBrainz requests
    std::string userAgent;             // "" gives userAgentText()
    std::string cddbHello = "sonavel localhost Sonavel 1.01";  // user, host, program, version
};

// "Sonavel/1.01 ( <project page> )"
std::string userAgentText();

struct LookupResult {
    enum class Outcome { found, none, failed };
    Outcome outcome = Outcome::none;
    std::vector<TitleMatch> matches;  // found: one or more
    // failed: why, in one line; none: what failed on the way, or "".
    std::string failure;
};

class TitleLookup {
public:
    using Done = std::function<void(const LookupResult& result)>;
    // Which service is being asked: "MusicBrainz", "gnudb".
    using Progress = std::function<void(const std::string& service)>;

    TitleLookup();
    ~TitleLookup();  // cancels
    TitleLookup(const TitleLookup&) = delete;
    TitleLookup& operator=(const TitleLookup&) = delete;

    // Starts looking `ids` up (a lookup already running is cancelled first). `done` is
    // called once, from the event loop, when the lookup ends; never after cancel().
    // The TitleLookup may be destroyed inside `done`.
    void start(const Services& services, const DiscIds& ids, Done done, Progress progress = {});
    // Stops the lookup: its transfer is aborted and `done` is not called.
    void cancel();
    bool running() const;

private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace lookup
