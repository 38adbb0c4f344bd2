/*
 * Turns the JSON answer to a disc-ID lookup into TitleMatch entries, at most one per release. Text
 * that is not JSON or has no releases array is refused first; then the releases, media and tracks
 * are walked. Missing or wrongly typed fields read as empty texts, zeros or empty arrays, as Qt's
 * JSON accessors give defaults, so a sparse release still makes a match. Results gather in a local
 * list that reaches the caller only on success.
 */
#include "lookup/musicbrainz.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>
#include <QString>

namespace lookup {
namespace {

std::string utf8(const QJsonValue& value) { return value.toString().toStdString(); }

// "A & B feat. C": each credited name and the phrase that joins it to the next.
std::string creditedArtist(const QJsonArray& credits) {
    std::string text;
    for (const QJsonValue& credit : credits) {
        const QJsonObject c = credit.toObject();
        // The name as credited on the release wins; the artist's own entry fills in only when that
        // is empty. Names A and B with the phrases " & " and "" build "A & B".
        QString name = c.value("name").toString();
        if (name.isEmpty()) name = c.value("artist").toObject().value("name").toString();
        text += name.toStdString() + utf8(c.value("joinphrase"));
    }
    return text;
}

bool holdsDisc(const QJsonObject& medium, const QString& discId) {
    for (const QJsonValue& disc : medium.value("discs").toArray())
        if (disc.toObject().value("id").toString() == discId) return true;
    return false;
}

}  // namespace

bool parseMusicBrainzDisc(std::string_view json, const std::string& discId, std::vector<TitleMatch>& matches,
                          std::string& error) {
    QJsonParseError parseError{};
    const QJsonDocument doc =
        QJsonDocument::fromJson(QByteArray(json.data(), qsizetype(json.size())), &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        error = "MusicBrainz sent malformed JSON (" + parseError.errorString().toStdString() + " at byte " +
                std::to_string(parseError.offset) + ")";
        return false;
    }
    // An empty releases array passes this test and ends in true with no matches.
    if (!doc.isObject() || !doc.object().value("releases").isArray()) {
        error = "MusicBrainz sent an answer without releases";
        return false;
    }
    const QString id = QString::fromStdString(discId);
    std::vector<TitleMatch> found;
    for (const QJsonValue& value : doc.object().value("releases").toArray()) {
        const QJsonObject release = value.toObject();
        for (const QJsonValue& m : release.value("media").toArray()) {
            const QJsonObject medium = m.toObject();
            if (!holdsDisc(medium, id)) continue;
            TitleMatch match;
            match.source = "MusicBrainz";
            match.artist = creditedArtist(release.value("artist-credit").toArray());
            match.title = utf8(release.value("title"));
            match.date = utf8(release.value("date"));
            // "1991-05-13" gives "1991"; an empty date gives an empty year, since substr(0, 4) is
            // valid on an empty string.
            match.year = match.date.substr(0, 4);
            match.releaseId = utf8(release.value("id"));
            match.discNumber = medium.value("position").toInt();
            match.discTotal = int(release.value("media").toArray().size());
            match.country = utf8(release.value("country"));
            for (const QJsonValue& t : medium.value("tracks").toArray()) {
                const QJsonObject track = t.toObject();
                QString title = track.value("title").toString();
                if (title.isEmpty()) title = track.value("recording").toObject().value("title").toString();
                match.trackTitles.push_back(title.toStdString());
            }
            found.push_back(std::move(match));
            // A disc listed under two media of one release counts for the first only.
            break;
        }
    }
    matches = std::move(found);
    return true;
}

}  // namespace lookup
