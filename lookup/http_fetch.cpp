#include "lookup/http_fetch.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QUrl>

namespace lookup {
namespace {

// How far Qt may read ahead of the program: the memory an answer takes stays within this of the cap.
constexpr qint64 readAheadBytes = 64 * 1024;
constexpr int maxRedirects = 5;

}  // namespace

class HttpFetch::Impl {
public:
    ~Impl() { cancel(); }

    void start(const FetchRequest& fetch, Done done) {
        cancel();
        fetch_ = fetch;
        done_ = std::move(done);
        QNetworkRequest request{QUrl(QString::fromStdString(fetch.url))};
        request.setHeader(QNetworkRequest::UserAgentHeader, QString::fromStdString(fetch.userAgent));
        for (const auto& [name, value] : fetch.headers)
            request.setRawHeader(QByteArray::fromStdString(name), QByteArray::fromStdString(value));
        // Nothing about the user: a fixed language range instead of the desktop's locale,
        // and answers uncompressed, so that the cap counts what is read.
        request.setRawHeader("Accept-Language", "*");
        request.setRawHeader("Accept-Encoding", "identity");
        // No cookie is kept from an answer, nor sent.
        request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
        request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                             fetch.redirects == Redirects::sameOrigin ? QNetworkRequest::SameOriginRedirectPolicy
                                                                      : QNetworkRequest::NoLessSafeRedirectPolicy);
        request.setMaximumRedirectsAllowed(maxRedirects);
        if (!manager_) manager_ = std::make_unique<QNetworkAccessManager>();
        QNetworkReply* reply = manager_->get(request);
        reply_ = reply;
        timedOut_ = false;
        tooLong_ = false;
        answer_.clear();
        // What arrives is taken at once, and the transfer ends as soon as it passes the cap.
        reply->setReadBufferSize(readAheadBytes);
        const unsigned generation = ++generation_;
        // A child of the manager: freed with it even where no event loop runs its deleteLater.
        timeout_ = new QTimer(manager_.get());
        timeout_->setSingleShot(true);
        QObject::connect(timeout_, &QTimer::timeout, [this, reply] {
            timedOut_ = true;
            reply->abort();
        });
        timeout_->start(fetch.timeoutMs);
        QObject::connect(reply, &QNetworkReply::readyRead, reply, [this, reply] {
            if (reply != reply_ || tooLong_) return;
            answer_ += reply->read(fetch_.maxBytes + 1 - answer_.size());
            if (answer_.size() > fetch_.maxBytes) {
                tooLong_ = true;
                answer_.clear();
                reply->abort();
            }
        });
        QObject::connect(reply, &QNetworkReply::finished, reply, [this, reply, generation] {
            if (generation != generation_ || reply != reply_) return;
            reply_ = nullptr;
            // The time limit may be what aborted the transfer: its timer is still signalling.
            timeout_->stop();
            timeout_->deleteLater();
            timeout_ = nullptr;
            reply->deleteLater();
            FetchResult result;
            const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            if (timedOut_) {
                result.error = "no answer within " + std::to_string((fetch_.timeoutMs + 999) / 1000) + " s";
            } else if (tooLong_) {
                result.error = fetch_.tooLongText;
            } else if (reply->error() == QNetworkReply::InsecureRedirectError) {
                result.error = "redirected to another address, not followed";
            } else if (reply->error() == QNetworkReply::TooManyRedirectsError) {
                result.error = "redirected more than " + std::to_string(maxRedirects) + " times";
            } else if (status == 0 && reply->error() != QNetworkReply::NoError) {
                result.error = reply->errorString().toStdString();
            } else {
                QByteArray body = std::move(answer_) + reply->readAll();
                answer_.clear();
                if (body.size() > fetch_.maxBytes) result.error = fetch_.tooLongText;
                else result.body = body.toStdString();
            }
            if (result.error.empty()) result.status = status;
            Done done = std::move(done_);
            done_ = nullptr;
            if (done) done(result);  // may destroy this
        });
    }

    void cancel() {
        ++generation_;
        done_ = nullptr;
        if (reply_) {
            QNetworkReply* reply = reply_;
            reply_ = nullptr;
            reply->disconnect();
            reply->abort();
            reply->deleteLater();
        }
        if (timeout_) {
            delete timeout_;
            timeout_ = nullptr;
        }
    }

    bool running() const { return reply_ != nullptr; }

private:
    FetchRequest fetch_;
    Done done_;
    std::unique_ptr<QNetworkAccessManager> manager_;
    QNetworkReply* reply_ = nullptr;
    QTimer* timeout_ = nullptr;
    unsigned generation_ = 0;
    bool timedOut_ = false;
    bool tooLong_ = false;
    QByteArray answer_;  // what the transfer under way has read so far
};

HttpFetch::HttpFetch() : impl_(std::make_unique<Impl>()) {}
HttpFetch::~HttpFetch() = default;
void HttpFetch::start(const FetchRequest& request, Done done) { impl_->start(request, std::move(done)); }
void HttpFetch::cancel() { impl_->cancel(); }
bool HttpFetch::running() const { return impl_->running(); }

FetchResult fetchAndWait(const FetchRequest& request) {
    // A tool without an application object of its own gets one for the transfer.
    int argc = 1;
    char name[] = "sonavel";
    char* argv[] = {name, nullptr};
    std::unique_ptr<QCoreApplication> application;
    if (!QCoreApplication::instance()) application = std::make_unique<QCoreApplication>(argc, argv);
    FetchResult result;
    QEventLoop loop;
    bool finished = false;
    HttpFetch fetch;
    fetch.start(request, [&](const FetchResult& r) {
        result = r;
        finished = true;
        loop.quit();
    });
    if (!finished) loop.exec();
    return result;
}

}  // namespace lookup
