// One HTTP GET at a time through Qt Network's event-driven transfers, as every online
// lookup sends it: a time limit from sending to the whole answer, an answer cut off as
// it passes its cap (Qt reads at most 64 KiB ahead), only the headers asked for plus a
// fixed Accept-Language and no compression, no cookies, and redirects by an explicit
// rule. Nothing here includes Qt.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace lookup {

enum class Redirects {
    sameOrigin,  // only to the same scheme, host and port
    anyOrigin,   // to any host, never from https to http; at most 5
};

struct FetchRequest {
    std::string url;
    std::string userAgent;
    std::vector<std::pair<std::string, std::string>> headers;  // more headers, as they are
    int timeoutMs = 10000;
    std::int64_t maxBytes = 4 * 1024 * 1024;
    Redirects redirects = Redirects::sameOrigin;
    std::string tooLongText = "the answer was too long";  // the error of an answer past the cap
};

struct FetchResult {
    int status = 0;     // the HTTP status; 0 when the transfer failed
    std::string body;
    std::string error;  // why it failed, in one line; "" when an answer came
};

class HttpFetch {
public:
    using Done = std::function<void(const FetchResult& result)>;

    HttpFetch();
    ~HttpFetch();  // cancels
    HttpFetch(const HttpFetch&) = delete;
    HttpFetch& operator=(const HttpFetch&) = delete;

    // Starts the GET (one under way is cancelled first). `done` is called once, from the
    // event loop; never after cancel(). The HttpFetch may be destroyed inside `done`.
    void start(const FetchRequest& request, Done done);
    void cancel();
    bool running() const;

private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};

// Sends the GET and waits for its end in an event loop of its own (with an application
// object made for the while when the program has none).
FetchResult fetchAndWait(const FetchRequest& request);

}  // namespace lookup
