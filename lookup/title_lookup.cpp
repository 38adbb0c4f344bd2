/*
 * Runs a title lookup as a chain of asynchronous GETs through one HttpFetch, so at most one
 * request is under way. start() asks MusicBrainz, waiting on a timer when the last request was too
 * recent; matches end the lookup, and anything else leads to a gnudb query and then one read per
 * listed entry. Each handler either goes on to the next request or ends through finish(), which
 * hands over the result. Failures are kept as text and decide at the end between none and failed.
 * The time of the last MusicBrainz request is shared by the whole process.
 */
#include "lookup/title_lookup.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <chrono>
#include <cstddef>

#include "lookup/cddb.h"
#include "lookup/http_fetch.h"
#include "lookup/musicbrainz.h"

#ifndef SONAVEL_VERSION
#define SONAVEL_VERSION "1.01"
#endif
#ifndef SONAVEL_PROJECT_PAGE
#define SONAVEL_PROJECT_PAGE "https://sonavel.invalid/"
#endif

namespace lookup {
namespace {

// An answer longer than this is no disc's titles.
constexpr qint64 maxAnswerBytes = 4 * 1024 * 1024;
// A CDDB query may list many inexact matches; the chooser shows the first ones.
constexpr std::size_t maxCddbReads = 10;

// When the last MusicBrainz request of this process went out.
std::chrono::steady_clock::time_point lastMusicBrainzRequest{};
// Keeps the first request from waiting: the time above starts at the clock's epoch, which on a
// steady clock may lie less than one interval back.
bool musicBrainzAsked = false;

QString withoutTrailingSlash(const std::string& base) {
    QString s = QString::fromStdString(base);
    while (s.endsWith('/')) s.chop(1);
    return s;
}

QByteArray encoded(const std::string& text) { return QUrl::toPercentEncoding(QString::fromStdString(text)); }

// "sonavel localhost Sonavel 1.01" as the CGI's "+"-separated words.
QByteArray cgiWords(const std::string& text) {
    // Each word is percent-encoded on its own and the "+" added afterwards; encoding the joined
    // text would turn the separators into %2B.
    QByteArray out;
    for (const QString& word : QString::fromStdString(text).split(' ', Qt::SkipEmptyParts)) {
        if (!out.isEmpty()) out += '+';
        out += QUrl::toPercentEncoding(word);
    }
    return out;
}

// Texts that are not valid UTF-8 (an old entry in Latin-1) are read as Latin-1.
std::string asUtf8(const QByteArray& bytes) {
    QString text = QString::fromUtf8(bytes);
    // fromUtf8 puts U+FFFD where bytes do not decode, so a lone 0xE9 leads to the Latin-1 reading
    // and becomes é. EF BF BD is that character properly encoded, so a text holding it stays
    // UTF-8.
    if (text.contains(QChar::ReplacementCharacter) && !bytes.contains("\xEF\xBF\xBD"))
        text = QString::fromLatin1(bytes);
    return text.toStdString();
}

}  // namespace

std::string userAgentText() { return std::string("Sonavel/") + SONAVEL_VERSION + " ( " + SONAVEL_PROJECT_PAGE + " )"; }

class TitleLookup::Impl {
public:
    ~Impl() { cancel(); }

    void start(const Services& services, const DiscIds& ids, Done done, Progress progress) {
        // Ends the previous timer or transfer before the state is replaced, so no old handler can
        // run against the new lookup.
        cancel();
        services_ = services;
        ids_ = ids;
        done_ = std::move(done);
        progress_ = std::move(progress);
        running_ = true;
        musicBrainzFailure_.clear();
        gnudbFailure_.clear();
        cddbEntries_.clear();
        cddbMatches_.clear();
        cddbReadFailures_ = 0;
        tell("MusicBrainz");
        askMusicBrainz();
    }

    // Stops the two things that can carry a lookup on, the wait timer and the transfer, so no
    // handler runs afterwards and done_ is not reached.
    void cancel() {
        running_ = false;
        ++generation_;
        if (waitTimer_) {
            delete waitTimer_;
            waitTimer_ = nullptr;
        }
        fetch_.cancel();
    }

    bool running() const { return running_; }

private:
    using Handler = void (Impl::*)(int status, const QByteArray& body, const std::string& error);

    void tell(const char* service) {
        if (progress_) progress_(service);
    }

    // Sends a GET and calls `handler` with the HTTP status and body, or with an error
    // (a transfer that failed, timed out or ran too long) and status 0.
    void get(const QUrl& url, bool musicBrainz, Handler handler) {
        FetchRequest request;
        request.url = url.toString(QUrl::FullyEncoded).toStdString();
        request.timeoutMs = services_.timeoutMs;
        request.maxBytes = maxAnswerBytes;
        request.tooLongText = "the answer was longer than any disc's titles";
        request.redirects = Redirects::sameOrigin;
        if (musicBrainz) {
            request.userAgent = services_.userAgent.empty() ? userAgentText() : services_.userAgent;
            request.headers.emplace_back("Accept", "application/json");
            // Taken as the request goes out, not when it is answered, so failed requests count
            // against the interval too.
            lastMusicBrainzRequest = std::chrono::steady_clock::now();
            musicBrainzAsked = true;
        } else {
            request.userAgent = userAgentText();
        }
        // The captured pointer stays valid because fetch_ is a member and cancels in its
        // destructor. The handler may end the lookup and destroy this object, so nothing follows
        // the call.
        fetch_.start(request, [this, handler](const FetchResult& result) {
            (this->*handler)(result.status, QByteArray::fromStdString(result.body), result.error);
        });
    }

    static std::string httpError(int status) { return "HTTP error " + std::to_string(status); }

    void askMusicBrainz() {
        const auto now = std::chrono::steady_clock::now();
        const auto due = lastMusicBrainzRequest + std::chrono::milliseconds(services_.musicBrainzIntervalMs);
        if (musicBrainzAsked && now < due) {
            const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(due - now).count();
            waitTimer_ = new QTimer;
            waitTimer_->setSingleShot(true);
            QObject::connect(waitTimer_, &QTimer::timeout, [this] {
                // The timer is still emitting this signal, so its deletion is left to the event
                // loop. The pointer is cleared so that a later cancel() does not delete it again.
                waitTimer_->deleteLater();
                waitTimer_ = nullptr;
                askMusicBrainz();
            });
            // The cast drops fractions: 250.7 ms left gives 250, and the added 1 keeps the timer
            // from ending just short. askMusicBrainz() checks the time again, so an early timeout
            // only means another short wait.
            waitTimer_->start(int(wait) + 1);
            return;
        }
        const QString url = withoutTrailingSlash(services_.musicBrainzBase) + "/ws/2/discid/" +
                            QString::fromLatin1(encoded(ids_.musicBrainz)) + "?inc=artist-credits+recordings&fmt=json";
        get(QUrl(url), true, &Impl::onMusicBrainz);
    }

    // An error or a bad status is noted as a failure; a 404 or an answer without this disc is not.
    // All of them go on to gnudb.
    void onMusicBrainz(int status, const QByteArray& body, const std::string& error) {
        if (!error.empty()) {
            musicBrainzFailure_ = error;
        } else if (status == 404) {
            // The disc ID is not known.
        } else if (status != 200) {
            musicBrainzFailure_ = httpError(status);
        } else {
            std::vector<TitleMatch> matches;
            std::string parseError;
            if (!parseMusicBrainzDisc(std::string_view(body.constData(), std::size_t(body.size())), ids_.musicBrainz,
                                      matches, parseError)) {
                musicBrainzFailure_ = parseError;
            } else if (!matches.empty()) {
                finish(LookupResult{LookupResult::Outcome::found, std::move(matches), ""});
                return;
            }
        }
        askGnudb();
    }

    QUrl cddbUrl(const QByteArray& command) const {
        QByteArray query = "cmd=" + command + "&hello=" + cgiWords(services_.cddbHello) + "&proto=6";
        QUrl url(withoutTrailingSlash(services_.gnudbBase) + "/~cddb/cddb.cgi");
        url.setQuery(QString::fromLatin1(query), QUrl::StrictMode);
        return url;
    }

    void askGnudb() {
        tell("gnudb");
        // For the ID abc12345, offsets 150 and 20000 and 400 seconds the command is
        // cddb+query+abc12345+2+150+20000+400.
        QByteArray command = "cddb+query+" + encoded(ids_.freedb) + "+" + QByteArray::number(qsizetype(ids_.cddbOffsets.size()));
        for (std::int32_t offset : ids_.cddbOffsets) command += "+" + QByteArray::number(offset);
        command += "+" + QByteArray::number(ids_.cddbSeconds);
        get(cddbUrl(command), false, &Impl::onCddbQuery);
    }

    void onCddbQuery(int status, const QByteArray& body, const std::string& error) {
        if (!error.empty() || status != 200) {
            gnudbFailure_ = error.empty() ? httpError(status) : error;
            finishWithout();
            return;
        }
        std::string parseError;
        if (!parseCddbQuery(std::string_view(body.constData(), std::size_t(body.size())), cddbEntries_, parseError)) {
            gnudbFailure_ = parseError;
            finishWithout();
            return;
        }
        if (cddbEntries_.size() > maxCddbReads) cddbEntries_.resize(maxCddbReads);
        readNextCddbEntry();
    }

    void readNextCddbEntry() {
        // Each read adds one to either the matches or the failures, so their sum is the index of
        // the next entry: one read and one failed give 2, the third entry. An empty list ends the
        // lookup at once.
        const std::size_t next = cddbMatches_.size() + cddbReadFailures_;
        if (next >= cddbEntries_.size()) {
            if (!cddbMatches_.empty()) finish(LookupResult{LookupResult::Outcome::found, std::move(cddbMatches_), ""});
            else finishWithout();
            return;
        }
        const CddbEntry& entry = cddbEntries_[next];
        get(cddbUrl("cddb+read+" + encoded(entry.category) + "+" + encoded(entry.discId)), false, &Impl::onCddbRead);
    }

    void onCddbRead(int status, const QByteArray& body, const std::string& error) {
        TitleMatch match;
        std::string parseError;
        if (!error.empty() || status != 200) {
            // A failed read does not end the lookup. A later failure overwrites this text, which
            // is reported only if no entry could be read.
            gnudbFailure_ = error.empty() ? httpError(status) : error;
            ++cddbReadFailures_;
        } else if (!parseCddbRead(std::string_view(body.constData(), std::size_t(body.size())), match, parseError)) {
            gnudbFailure_ = parseError;
            ++cddbReadFailures_;
        } else {
            // CDDB entries in Latin-1 are read as such.
            match.artist = asUtf8(QByteArray::fromStdString(match.artist));
            match.title = asUtf8(QByteArray::fromStdString(match.title));
            for (std::string& t : match.trackTitles) t = asUtf8(QByteArray::fromStdString(t));
            cddbMatches_.push_back(std::move(match));
        }
        readNextCddbEntry();
    }

    // Neither service gave titles: "none" unless both failed.
    void finishWithout() {
        LookupResult result;
        // Both texts must be set for "failed": a MusicBrainz error followed by a gnudb that knows
        // no such disc is "none" with the error as a note. In the other branch at most one text is
        // set, so neither assignment overwrites the other.
        if (!musicBrainzFailure_.empty() && !gnudbFailure_.empty()) {
            result.outcome = LookupResult::Outcome::failed;
            result.failure = "MusicBrainz: " + musicBrainzFailure_ + "; gnudb: " + gnudbFailure_;
        } else {
            result.outcome = LookupResult::Outcome::none;
            if (!musicBrainzFailure_.empty()) result.failure = "MusicBrainz: " + musicBrainzFailure_;
            if (!gnudbFailure_.empty()) result.failure = "gnudb: " + gnudbFailure_;
        }
        finish(std::move(result));
    }

    void finish(LookupResult result) {
        running_ = false;
        // The callback moves to the stack and running_ is cleared first, so `done` can start a new
        // lookup or destroy this object while it runs. The result is a parameter held by value and
        // outlives the object too.
        Done done = std::move(done_);
        done_ = nullptr;
        if (done) done(result);  // may destroy this
    }

    Services services_;
    DiscIds ids_;
    Done done_;
    Progress progress_;
    bool running_ = false;
    unsigned generation_ = 0;
    HttpFetch fetch_;
    QTimer* waitTimer_ = nullptr;
    std::string musicBrainzFailure_;
    std::string gnudbFailure_;
    std::vector<CddbEntry> cddbEntries_;
    std::vector<TitleMatch> cddbMatches_;
    std::size_t cddbReadFailures_ = 0;
};

TitleLookup::TitleLookup() : impl_(std::make_unique<Impl>()) {}
TitleLookup::~TitleLookup() = default;

void TitleLookup::start(const Services& services, const DiscIds& ids, Done done, Progress progress) {
    impl_->start(services, ids, std::move(done), std::move(progress));
}
void TitleLookup::cancel() { impl_->cancel(); }
bool TitleLookup::running() const { return impl_->running(); }

}  // namespace lookup
