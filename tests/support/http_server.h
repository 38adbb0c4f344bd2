// A small HTTP/1.1 server on 127.0.0.1 for the network clients' tests: it listens on a
// free port the system picks, answers each request on a thread of its own with what
// the test's handler returns (after a delay, when the handler asks for one), closes the
// connection after each answer, and records every request it saw.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace sonavel_test {

struct HttpRequest {
    std::string method;
    std::string target;                         // path and query, as sent
    std::map<std::string, std::string> headers;  // names in lower case
    std::chrono::steady_clock::time_point arrived;
};

struct HttpResponse {
    int status = 200;
    std::string body;
    std::string contentType = "text/plain; charset=utf-8";
    int delayMs = 0;  // waits this long before answering (ended early when the server stops)
    std::vector<std::pair<std::string, std::string>> headers{};  // more header lines ("Location", ...)
    // Sends `body` over and over in chunks (Transfer-Encoding: chunked) until the client
    // goes away or the server stops: an answer without end.
    bool endless{false};
};

class HttpServer {
public:
    using Handler = std::function<HttpResponse(const HttpRequest& request)>;

    // Starts listening; the test fails (ADD_FAILURE) when it cannot.
    explicit HttpServer(Handler handler);
    ~HttpServer();  // stops and joins every thread
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // "http://127.0.0.1:<port>"
    std::string baseUrl() const;
    std::vector<HttpRequest> requests() const;
    // The bytes of answer bodies sent so far (of endless answers too).
    std::uint64_t bodyBytesSent() const { return bodyBytesSent_; }

private:
    void acceptLoop();
    void serve(int socket);

    Handler handler_;
    int listener_ = -1;
    std::uint16_t port_ = 0;
    std::atomic<bool> stopping_{false};
    std::atomic<std::uint64_t> bodyBytesSent_{0};
    mutable std::mutex mutex_;
    std::condition_variable stopped_;
    std::vector<HttpRequest> requests_;
    std::vector<std::thread> workers_;
    std::thread acceptor_;
};

}  // namespace sonavel_test
