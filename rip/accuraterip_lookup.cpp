/*
 * Gets a disc's AccurateRip entry from the cache when it is there, and otherwise by an HTTP
 * request. AccurateRipLookup::start, with a callback, and lookUpAccurateRipAndWait take the same
 * steps: answerWithoutAsking settles what needs no request, entryRequest builds the request,
 * accurateRipAnswerOf judges the reply, and keep stores the bytes of a found entry. The cache file
 * is named from the disc's ids, so a later lookup of the same disc finds it.
 */
#include "rip/accuraterip_lookup.h"

#include "lookup/title_lookup.h"
#include "platform/paths.h"
#include "platform/profile.h"

#include <fstream>
#include <iterator>

namespace rip {
namespace {

// An entry holds at most 255 pressings of 99 tracks: about 220 KiB.
constexpr std::int64_t maxEntryBytes = 1024 * 1024;

std::string cacheFolder(const std::string& dataDirectory) { return dataDirectory + "accuraterip/"; }

lookup::FetchRequest entryRequest(const OnlineService& service, const std::string& url) {
    return ripRequest(service, url, maxEntryBytes, "the answer was longer than any disc's entry",
                      lookup::Redirects::sameOrigin);
}

void keep(const OnlineService& service, const AccurateRipIds& ids, const std::string& bytes) {
    const std::string folder = cacheFolder(service.cacheDirectory);
    // The empty name is tested first, so no folder is made relative to the current directory.
    if (service.cacheDirectory.empty() || !plat::makeDirectories(folder)) return;
    // A cache that cannot be written costs only the next lookup.
    plat::replaceFileAtomically(folder + accurateRipFileName(ids), bytes);
}

// The answer that needs no request: lookups not allowed, or the entry in the cache.
bool answerWithoutAsking(const OnlineService& service, const AccurateRipIds& ids, AccurateRipAnswer& answer) {
    answer = AccurateRipAnswer();
    // Set before either check, since both callers take the URL for their request from this answer.
    answer.url = accurateRipUrl(service.accurateRipUrl, ids);
    if (!service.allowed) {
        answer.detail = "lookups are not allowed: lookup=1 in sonavel.ini allows them";
        return true;
    }
    // A cache file that does not parse counts as missing, so the entry is requested again and the
    // file is replaced when a good one arrives.
    if (!readCachedAccurateRip(service.cacheDirectory, ids, answer.records)) return false;
    answer.status = AccurateRipAnswer::Status::found;
    answer.cached = true;
    return true;
}

}  // namespace

lookup::FetchRequest ripRequest(const OnlineService& service, const std::string& url, std::int64_t maxBytes,
                                const std::string& tooLongText, lookup::Redirects redirects) {
    lookup::FetchRequest request;
    request.url = url;
    request.userAgent = lookup::userAgentText();
    request.timeoutMs = service.timeoutMs;
    request.maxBytes = maxBytes;
    request.tooLongText = tooLongText;
    request.redirects = redirects;
    return request;
}

AccurateRipAnswer accurateRipAnswerOf(const lookup::FetchResult& fetched, const std::string& url) {
    AccurateRipAnswer answer;
    answer.url = url;
    // A fetch error is judged before the HTTP status. A 404 is an answer in its own right, not a
    // failure, and a 200 counts as found when its body parses; an empty body fails.
    if (!fetched.error.empty()) {
        answer.status = AccurateRipAnswer::Status::failed;
        answer.detail = fetched.error;
    } else if (fetched.status == 404) {
        answer.status = AccurateRipAnswer::Status::notInDatabase;
    } else if (fetched.status != 200) {
        answer.status = AccurateRipAnswer::Status::failed;
        answer.detail = "HTTP error " + std::to_string(fetched.status);
    } else {
        std::string error;
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(fetched.body.data());
        if (parseAccurateRip(bytes, fetched.body.size(), answer.records, error)) {
            answer.status = AccurateRipAnswer::Status::found;
        } else {
            answer.status = AccurateRipAnswer::Status::failed;
            answer.detail = error;
        }
    }
    return answer;
}

bool readCachedAccurateRip(const std::string& cacheDirectory, const AccurateRipIds& ids,
                           std::vector<AccurateRipRecord>& records) {
    if (cacheDirectory.empty()) return false;
    std::ifstream in(cacheFolder(cacheDirectory) + accurateRipFileName(ids), std::ios::binary);
    if (!in) return false;
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string error;
    return parseAccurateRip(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), records, error);
}

void AccurateRipLookup::start(const OnlineService& service, const AccurateRipIds& ids, Done done) {
    // An earlier lookup is dropped first, so its callback cannot arrive after the new one has
    // begun.
    cancel();
    AccurateRipAnswer answer;
    if (answerWithoutAsking(service, ids, answer)) {
        // Here done runs before start returns, for a cached entry as well as for a refusal, so the
        // caller must be ready for it.
        done(answer);
        return;
    }
    const std::string url = answer.url;
    // The callback holds its own copies of service, ids, url and done, so the caller's objects
    // need not outlive this call.
    fetch_.start(entryRequest(service, url), [service, ids, url, done](const lookup::FetchResult& fetched) {
        const AccurateRipAnswer found = accurateRipAnswerOf(fetched, url);
        if (found.status == AccurateRipAnswer::Status::found) keep(service, ids, fetched.body);
        done(found);
    });
}

void AccurateRipLookup::cancel() { fetch_.cancel(); }

AccurateRipAnswer lookUpAccurateRipAndWait(const OnlineService& service, const AccurateRipIds& ids) {
    AccurateRipAnswer answer;
    if (answerWithoutAsking(service, ids, answer)) return answer;
    const lookup::FetchResult fetched = lookup::fetchAndWait(entryRequest(service, answer.url));
    AccurateRipAnswer found = accurateRipAnswerOf(fetched, answer.url);
    // The bytes are stored as received, but after they have parsed, so a failed answer does not
    // reach the cache.
    if (found.status == AccurateRipAnswer::Status::found) keep(service, ids, fetched.body);
    return found;
}

}  // namespace rip
