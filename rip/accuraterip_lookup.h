// Asking the AccurateRip database for a disc's entry: once per rip, only where the
// user allows lookups (lookup=1, as for the titles), through the lookups' HTTP client;
// entries found are kept in the data directory's accuraterip/ folder under their own
// names (dBAR-nnn-id1-id2-cddb.bin, the bytes as the database sent them) and read from
// there the next time. An entry "not in the database" is not kept: it may be added.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "lookup/http_fetch.h"
#include "rip/accuraterip.h"
#include "rip/rip_result.h"

namespace rip {

struct OnlineService {
    bool allowed = false;           // the user's consent to lookups
    std::string accurateRipUrl;     // "http://www.accuraterip.com"
    std::string coverArtUrl;        // "https://coverartarchive.org"
    int timeoutMs = 10000;
    std::string cacheDirectory;     // the data directory, ending in "/"
};

// A GET of `url` for the rip: the program's User-Agent, the service's time limit.
lookup::FetchRequest ripRequest(const OnlineService& service, const std::string& url, std::int64_t maxBytes,
                                const std::string& tooLongText, lookup::Redirects redirects);

// What an HTTP answer to `url` says about the disc `ids`.
AccurateRipAnswer accurateRipAnswerOf(const lookup::FetchResult& fetched, const std::string& url);

// The cached entry of `ids`; false when there is none or it does not parse.
bool readCachedAccurateRip(const std::string& cacheDirectory, const AccurateRipIds& ids,
                           std::vector<AccurateRipRecord>& records);

class AccurateRipLookup {
public:
    using Done = std::function<void(const AccurateRipAnswer& answer)>;
    // Answers `done` from the cache or the database (from the event loop), or at once
    // with notAsked when lookups are not allowed. Never after cancel().
    void start(const OnlineService& service, const AccurateRipIds& ids, Done done);
    void cancel();

private:
    lookup::HttpFetch fetch_;
};

// The same, waiting for the answer in an event loop of its own.
AccurateRipAnswer lookUpAccurateRipAndWait(const OnlineService& service, const AccurateRipIds& ids);

}  // namespace rip
