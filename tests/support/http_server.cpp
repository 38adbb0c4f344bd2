#include "tests/support/http_server.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace sonavel_test {
namespace {

const char* reasonOf(int status) {
    switch (status) {
    case 200: return "OK";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    default: return "Status";
    }
}

// False when the peer is gone.
bool writeAll(int socket, const std::string& data) {
    std::size_t sent = 0;
    while (sent < data.size()) {
        const ssize_t n = ::send(socket, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return false;
        sent += std::size_t(n);
    }
    return true;
}

std::string lower(std::string s) {
    // tolower is defined only for EOF and values that fit an unsigned char, so a negative char
    // must be cast first.
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

HttpServer::HttpServer(Handler handler) : handler_(std::move(handler)) {
    // A proxy named in the environment must not see the tests' requests.
    ::setenv("no_proxy", "127.0.0.1,localhost", 1);
    ::setenv("NO_PROXY", "127.0.0.1,localhost", 1);
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose. getsockname below writes the chosen port back into address,
    // from where port_ is taken.
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener_, 16) != 0 || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ADD_FAILURE() << "the test's HTTP server cannot listen: " << std::strerror(errno);
        return;
    }
    port_ = ntohs(address.sin_port);
    // Started last, since the thread uses listener_. After a failure above it does not exist,
    // which is why the destructor asks joinable().
    acceptor_ = std::thread([this] { acceptLoop(); });
}

HttpServer::~HttpServer() {
    {
        // Changing the flag under the mutex means a worker cannot test it, find it false and then
        // miss the notification before it starts to wait.
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    stopped_.notify_all();
    // The acceptor is joined first because it alone adds to workers_; afterwards the list is fixed
    // and can be walked without the lock. Holding the lock here would block workers that need it
    // to finish.
    if (acceptor_.joinable()) acceptor_.join();
    for (std::thread& t : workers_) t.join();
    if (listener_ >= 0) ::close(listener_);
}

std::string HttpServer::baseUrl() const { return "http://127.0.0.1:" + std::to_string(port_); }

std::vector<HttpRequest> HttpServer::requests() const {
    std::lock_guard<std::mutex> lock(mutex_);
    // Returns a copy made under the lock, as workers may still be adding requests.
    return requests_;
}

void HttpServer::acceptLoop() {
    while (!stopping_) {
        pollfd p{listener_, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0) continue;
        const int socket = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (socket < 0) continue;
        std::lock_guard<std::mutex> lock(mutex_);
        workers_.emplace_back([this, socket] { serve(socket); });
    }
}

void HttpServer::serve(int socket) {
    std::string head;
    char buffer[4096];
    while (head.find("\r\n\r\n") == std::string::npos && head.size() < 65536 && !stopping_) {
        pollfd p{socket, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0) continue;
        const ssize_t n = ::recv(socket, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        head.append(buffer, std::size_t(n));
    }
    HttpRequest request;
    request.arrived = std::chrono::steady_clock::now();
    const std::size_t lineEnd = head.find("\r\n");
    const std::string line = head.substr(0, lineEnd);
    const std::size_t s1 = line.find(' '), s2 = line.rfind(' ');
    if (lineEnd == std::string::npos || s1 == std::string::npos || s2 <= s1) {
        ::close(socket);
        return;
    }
    request.method = line.substr(0, s1);
    request.target = line.substr(s1 + 1, s2 - s1 - 1);
    for (std::size_t at = lineEnd + 2; at < head.size();) {
        const std::size_t end = head.find("\r\n", at);
        if (end == std::string::npos || end == at) break;
        const std::string header = head.substr(at, end - at);
        const std::size_t colon = header.find(':');
        if (colon != std::string::npos) {
            std::string value = header.substr(colon + 1);
            while (!value.empty() && value.front() == ' ') value.erase(0, 1);
            request.headers[lower(header.substr(0, colon))] = value;
        }
        at = end + 2;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        requests_.push_back(request);
    }
    const HttpResponse response = handler_(request);
    if (response.delayMs > 0) {
        std::unique_lock<std::mutex> lock(mutex_);
        stopped_.wait_for(lock, std::chrono::milliseconds(response.delayMs), [this] { return stopping_.load(); });
    }
    std::string answerHead = "HTTP/1.1 " + std::to_string(response.status) + " " + reasonOf(response.status) +
                       "\r\nContent-Type: " + response.contentType + "\r\nConnection: close\r\n";
    for (const auto& [name, value] : response.headers) answerHead += name + ": " + value + "\r\n";
    if (!response.endless) {
        if (writeAll(socket, answerHead + "Content-Length: " + std::to_string(response.body.size()) + "\r\n\r\n" +
                                 response.body))
            bodyBytesSent_ += response.body.size();
    } else if (writeAll(socket, answerHead + "Transfer-Encoding: chunked\r\n\r\n") && !response.body.empty()) {
        char size[24];
        std::snprintf(size, sizeof size, "%zx\r\n", response.body.size());
        const std::string chunk = size + response.body + "\r\n";
        while (!stopping_ && writeAll(socket, chunk)) bodyBytesSent_ += response.body.size();
    }
    ::shutdown(socket, SHUT_WR);
    ::close(socket);
}

}  // namespace sonavel_test
