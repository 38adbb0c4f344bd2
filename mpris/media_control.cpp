// The MPRIS2 service: the object /org/mpris/MediaPlayer2 with its two interfaces,
// org.mpris.MediaPlayer2 (the application) and org.mpris.MediaPlayer2.Player (the
// transport), over the player bridge. Qt D-Bus delivers the calls on the program's
// one thread, inside whatever loop is running, as it delivers the timer.
#include "mpris/media_control.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QObject>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

#include <memory>

#include "mpris/player_bridge.h"
#include "platform/text/codepage.h"
#include "player/sound.h"
#include "player/state_events.h"

namespace {

const QString objectPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString playerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");
const QString baseName = QStringLiteral("org.mpris.MediaPlayer2.sonavel");

// Titles are kept in the code page of stored texts.
QString textOf(const std::string& stored) { return QString::fromStdString(codepage::toUtf8(stored)); }

// Track 3 becomes /org/sonavel/Track/3. Below 1 means no track, for which MPRIS sets aside the
// NoTrack path. SetPosition compares a client's ID with what this returns, so both sides must come
// from here.
QDBusObjectPath trackId(int track) {
    if (track < 1) return QDBusObjectPath(QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack"));
    return QDBusObjectPath(QStringLiteral("/org/sonavel/Track/%1").arg(track));
}

// There is no default case, so a compiler that checks enum switches can point out a new status.
QString statusText(media::Status status) {
    switch (status) {
    case media::Status::playing: return QStringLiteral("Playing");
    case media::Status::paused: return QStringLiteral("Paused");
    case media::Status::stopped: break;
    }
    return QStringLiteral("Stopped");
}

// Builds the MPRIS metadata from one snapshot. The value types matter, since Qt D-Bus derives the
// wire types from them: an object path for the ID, a 64-bit integer for the length in microseconds
// (three minutes are 180000000), and a list of strings for the artist.
QVariantMap metadataOf(const media::Snapshot& s) {
    QVariantMap map;
    map.insert(QStringLiteral("mpris:trackid"), QVariant::fromValue(trackId(s.track)));
    // Without a track the map holds the ID alone, so a client is given no title or length to show.
    if (s.track < 1) return map;
    map.insert(QStringLiteral("mpris:length"), qlonglong(s.lengthUs));
    map.insert(QStringLiteral("xesam:trackNumber"), s.track);
    map.insert(QStringLiteral("xesam:title"), textOf(s.title));
    if (!s.album.empty()) map.insert(QStringLiteral("xesam:album"), textOf(s.album));
    if (!s.artist.empty()) map.insert(QStringLiteral("xesam:artist"), QStringList{textOf(s.artist)});
    // The path is taken as UTF-8 and does not go through the code page, unlike the titles.
    if (!s.artPath.empty())
        map.insert(QStringLiteral("mpris:artUrl"), QUrl::fromLocalFile(QString::fromStdString(s.artPath)).toString());
    return map;
}

void replyWithError(const QDBusMessage& call, const QString& error);

// The exported object has no interface of its own; its adaptor children carry them, and deleting
// it deletes them.
class MprisObject final : public QObject {
public:
    using QObject::QObject;
};

// The application's side of MPRIS: fixed answers, with Raise and Quit passed on to the player.
// Clients reach the slots and properties by their exact C++ names, so renaming one changes the
// protocol.
class RootAdaptor final : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2")
    Q_PROPERTY(bool CanQuit READ canQuit)
    Q_PROPERTY(bool CanRaise READ canRaise)
    Q_PROPERTY(bool Fullscreen READ no)
    Q_PROPERTY(bool CanSetFullscreen READ no)
    Q_PROPERTY(bool HasTrackList READ no)
    Q_PROPERTY(QString Identity READ identity)
    Q_PROPERTY(QString DesktopEntry READ desktopEntry)
    Q_PROPERTY(QStringList SupportedUriSchemes READ uriSchemes)
    Q_PROPERTY(QStringList SupportedMimeTypes READ mimeTypes)

public:
    explicit RootAdaptor(QObject* parent) : QDBusAbstractAdaptor(parent) {}
    bool canQuit() const { return true; }
    bool canRaise() const { return true; }
    bool no() const { return false; }
    QString identity() const { return QStringLiteral("Sonavel"); }
    QString desktopEntry() const { return QStringLiteral("org.sonavel.sonavel"); }
    // Audio CDs, and disc images as files (what OpenUri plays).
    QStringList uriSchemes() const { return {QStringLiteral("cdda"), QStringLiteral("file")}; }
    QStringList mimeTypes() const { return {QStringLiteral("x-content/audio-cdda"), QStringLiteral("application/x-cue")}; }

public Q_SLOTS:
    void Raise() { media::raise(); }
    void Quit() { media::quit(); }
};

// The transport interface. The state getters ask the player on each read and do not depend on what
// was last signalled; commands act through the bridge and then call mediaStateChanged(). The
// introspection text is written by hand, so a property, slot or signal changed below must be
// changed there as well, with the matching D-Bus type (x for qlonglong, d for double).
class PlayerAdaptor final : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
    // Written out so that Position and CanControl say they signal no changes.
    Q_CLASSINFO("D-Bus Introspection", ""
"  <interface name=\"org.mpris.MediaPlayer2.Player\">\n"
"    <method name=\"Next\"/>\n"
"    <method name=\"Previous\"/>\n"
"    <method name=\"Pause\"/>\n"
"    <method name=\"PlayPause\"/>\n"
"    <method name=\"Stop\"/>\n"
"    <method name=\"Play\"/>\n"
"    <method name=\"Seek\"><arg name=\"Offset\" type=\"x\" direction=\"in\"/></method>\n"
"    <method name=\"SetPosition\"><arg name=\"TrackId\" type=\"o\" direction=\"in\"/>"
"<arg name=\"Position\" type=\"x\" direction=\"in\"/></method>\n"
"    <method name=\"OpenUri\"><arg name=\"Uri\" type=\"s\" direction=\"in\"/></method>\n"
"    <signal name=\"Seeked\"><arg name=\"Position\" type=\"x\"/></signal>\n"
"    <property name=\"PlaybackStatus\" type=\"s\" access=\"read\"/>\n"
"    <property name=\"LoopStatus\" type=\"s\" access=\"readwrite\"/>\n"
"    <property name=\"Rate\" type=\"d\" access=\"readwrite\"/>\n"
"    <property name=\"Shuffle\" type=\"b\" access=\"readwrite\"/>\n"
"    <property name=\"Metadata\" type=\"a{sv}\" access=\"read\">"
"<annotation name=\"org.qtproject.QtDBus.QtTypeName\" value=\"QVariantMap\"/></property>\n"
"    <property name=\"Volume\" type=\"d\" access=\"readwrite\"/>\n"
"    <property name=\"Position\" type=\"x\" access=\"read\">"
"<annotation name=\"org.freedesktop.DBus.Property.EmitsChangedSignal\" value=\"false\"/></property>\n"
"    <property name=\"MinimumRate\" type=\"d\" access=\"read\"/>\n"
"    <property name=\"MaximumRate\" type=\"d\" access=\"read\"/>\n"
"    <property name=\"CanGoNext\" type=\"b\" access=\"read\"/>\n"
"    <property name=\"CanGoPrevious\" type=\"b\" access=\"read\"/>\n"
"    <property name=\"CanPlay\" type=\"b\" access=\"read\"/>\n"
"    <property name=\"CanPause\" type=\"b\" access=\"read\"/>\n"
"    <property name=\"CanSeek\" type=\"b\" access=\"read\"/>\n"
"    <property name=\"CanControl\" type=\"b\" access=\"read\">"
"<annotation name=\"org.freedesktop.DBus.Property.EmitsChangedSignal\" value=\"false\"/></property>\n"
"  </interface>\n")
    Q_PROPERTY(QString PlaybackStatus READ playbackStatus)
    Q_PROPERTY(QString LoopStatus READ loopStatus WRITE setLoopStatus)
    Q_PROPERTY(double Rate READ rate WRITE setRate)
    Q_PROPERTY(bool Shuffle READ shuffle WRITE setShuffle)
    Q_PROPERTY(QVariantMap Metadata READ metadata)
    Q_PROPERTY(double Volume READ volume WRITE setVolume)
    Q_PROPERTY(qlonglong Position READ position)
    Q_PROPERTY(double MinimumRate READ rate)
    Q_PROPERTY(double MaximumRate READ rate)
    Q_PROPERTY(bool CanGoNext READ canGoNext)
    Q_PROPERTY(bool CanGoPrevious READ canGoPrevious)
    Q_PROPERTY(bool CanPlay READ canPlay)
    Q_PROPERTY(bool CanPause READ canPause)
    Q_PROPERTY(bool CanSeek READ canSeek)
    Q_PROPERTY(bool CanControl READ canControl)

public:
    explicit PlayerAdaptor(QObject* parent) : QDBusAbstractAdaptor(parent) {}

    QString playbackStatus() const { return statusText(media::snapshot().status); }
    QString loopStatus() const { return media::snapshot().repeat ? QStringLiteral("Playlist") : QStringLiteral("None"); }
    // There is no single-track repeat: Track repeats as Playlist does.
    void setLoopStatus(const QString& value) {
        if (value == QLatin1String("None")) media::setRepeat(false);
        else if (value == QLatin1String("Playlist") || value == QLatin1String("Track")) media::setRepeat(true);
        mediaStateChanged();
    }
    // Only the disc's own speed; a rate of 0 is a pause.
    double rate() const { return 1.0; }
    // Both rate limits read 1.0, so a value other than 0 is ignored without an error.
    void setRate(double value) {
        if (value == 0.0) after(media::pause);
    }
    bool shuffle() const { return media::snapshot().shuffle; }
    void setShuffle(bool on) {
        media::setShuffle(on);
        mediaStateChanged();
    }
    QVariantMap metadata() const { return metadataOf(media::snapshot()); }
    double volume() const { return media::snapshot().volume; }
    void setVolume(double volume) {
        media::setVolume(volume);
        mediaStateChanged();
    }
    // Asked of the player at each read. The property signals no changes, so clients count on from
    // the last value they know and correct it on Seeked.
    qlonglong position() const { return qlonglong(media::positionUs()); }
    bool canGoNext() const { return media::snapshot().canGoNext; }
    bool canGoPrevious() const { return media::snapshot().canGoPrevious; }
    bool canPlay() const { return media::snapshot().canPlay; }
    bool canPause() const { return media::snapshot().canPause; }
    bool canSeek() const { return media::snapshot().canSeek; }
    bool canControl() const { return true; }

public Q_SLOTS:
    void Next() { after(media::next); }
    void Previous() { after(media::previous); }
    void Pause() { after(media::pause); }
    void PlayPause() { after(media::playPause); }
    void Stop() { after(media::stop); }
    void Play() { after(media::play); }
    void Seek(qlonglong Offset) {
        // Seeked goes out only when seekBy reports success, with the position read back from the
        // player and not computed from Offset.
        if (media::seekBy(Offset)) Q_EMIT Seeked(qlonglong(media::positionUs()));
        mediaStateChanged();
    }
    void SetPosition(const QDBusObjectPath& TrackId, qlonglong Position) {
        const media::Snapshot s = media::snapshot();
        // A client may act on a track that has since changed: a request for /org/sonavel/Track/3
        // while track 4 is current is ignored, as MPRIS asks, and does not move within the wrong
        // track.
        if (TrackId == trackId(s.track) && media::setPosition(s.track, Position))
            Q_EMIT Seeked(qlonglong(media::positionUs()));
        mediaStateChanged();
    }
    // A drive (cdda://) or a disc image (file://): an address that names neither is an
    // error for the caller.
    void OpenUri(const QString& Uri, const QDBusMessage& message) {
        std::string error;
        const bool opened = media::openUri(Uri.toStdString(), error);
        mediaStateChanged();
        if (opened) return;
        // Keeps Qt from sending its own empty reply when the slot returns; otherwise the caller
        // would be sent two answers to one call.
        message.setDelayedReply(true);
        replyWithError(message, QString::fromStdString(error));
    }

Q_SIGNALS:
    void Seeked(qlonglong Position);

private:
    // Runs one bridge command and compares states at once, so the change is signalled before the
    // slot returns and does not wait for the next state event.
    static void after(void (*request)()) {
        request();
        mediaStateChanged();
    }
};

// What MPRIS has no word for: the EJECT button (the desktop entry's Eject action reaches
// a running player through it).
class DriveAdaptor final : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.sonavel.Drive")

public:
    explicit DriveAdaptor(QObject* parent) : QDBusAbstractAdaptor(parent) {}

public Q_SLOTS:
    void Eject() {
        media::eject();
        mediaStateChanged();
    }
};

// What exists while the controls serve. `object` is a plain pointer, deleted by
// startMediaControl() on failure and by stopMediaControl() at the end; `name` is the bus name in
// fact owned, and `last` is the snapshot the next comparison starts from.
struct Service {
    std::unique_ptr<QDBusConnection> connection;
    bool privateConnection = false;
    MprisObject* object = nullptr;
    QString name;
    media::Snapshot last;
};
// Null means not serving; the functions that use it test that first.
std::unique_ptr<Service> service;
// The media controls' subscription to the player's state events while they serve.
StateListenerId stateListener = 0;

const QString privateConnectionName = QStringLiteral("sonavel-mpris");

void replyWithError(const QDBusMessage& call, const QString& error) {
    if (service) service->connection->send(call.createErrorReply(QDBusError::InvalidArgs, error));
}

}  // namespace

bool startMediaControl(const std::string& busAddress, std::string& error) {
    // A second start replaces the running service, so its object path and name are given up before
    // they are claimed again.
    stopMediaControl();
    auto s = std::make_unique<Service>();
    // The session bus connection is shared by the whole process, so it is not closed on failure or
    // stop. One opened by address belongs to this service and is.
    if (busAddress.empty()) {
        s->connection = std::make_unique<QDBusConnection>(QDBusConnection::sessionBus());
    } else {
        s->connection = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(QString::fromStdString(busAddress), privateConnectionName));
        s->privateConnection = true;
    }
    // Undoes what has been set up so far, taking the object off the bus before deleting it.
    // `service` is still null here, so a failed start leaves nothing for stopMediaControl() to do.
    auto fail = [&](const QString& why) {
        error = why.toStdString();
        if (s->object) s->connection->unregisterObject(objectPath);
        delete s->object;
        if (s->privateConnection) QDBusConnection::disconnectFromBus(privateConnectionName);
        return false;
    };
    if (!s->connection->isConnected()) {
        const QString why = s->connection->lastError().message();
        return fail(why.isEmpty() ? QStringLiteral("no D-Bus session bus") : why);
    }
    s->object = new MprisObject;
    // The adaptors belong to their parent and are deleted with it, so no pointers are kept.
    // ExportAdaptors below serves them and not the object's own members.
    new RootAdaptor(s->object);
    new PlayerAdaptor(s->object);
    new DriveAdaptor(s->object);
    // The object is served before the name is claimed, so a client that sees the name appear can
    // call it at once.
    if (!s->connection->registerObject(objectPath, s->object, QDBusConnection::ExportAdaptors))
        return fail(QStringLiteral("cannot serve %1").arg(objectPath));
    s->name = baseName;
    if (!s->connection->registerService(s->name)) {
        // The plain name may be held by another running instance. The process ID then sets this
        // one apart, as MPRIS provides for: process 1234 asks for the plain name with
        // .instance1234 added.
        s->name = baseName + QStringLiteral(".instance%1").arg(::getpid());
        if (!s->connection->registerService(s->name))
            return fail(QStringLiteral("cannot own %1: %2").arg(s->name, s->connection->lastError().message()));
    }
    s->last = media::snapshot();
    // Set before the listeners are added, because mediaStateChanged() does nothing without it.
    service = std::move(s);
    // Every command, click and poll of the player, and the Options dialog's volume.
    stateListener = addStateListener([] { mediaStateChanged(); });
    setVolumeListener([] { mediaStateChanged(); });
    return true;
}

void stopMediaControl() {
    if (!service) return;
    // The listeners go first, so no state event arrives during the teardown. The name follows, so
    // clients see the player leave before its object is gone.
    removeStateListener(stateListener);
    stateListener = 0;
    setVolumeListener({});
    service->connection->unregisterService(service->name);
    service->connection->unregisterObject(objectPath);
    delete service->object;
    // This drops Qt's entry for the connection, which stays open until the last QDBusConnection
    // referring to it is destroyed; the reset below destroys the one held here.
    if (service->privateConnection) QDBusConnection::disconnectFromBus(privateConnectionName);
    service.reset();
}

// Includes the .instance suffix when there is one; empty while not serving.
std::string mediaControlName() { return service ? service->name.toStdString() : std::string(); }

// Compares the player's state with the last snapshot and sends one PropertiesChanged signal for
// the properties found changed. Commands and listeners may report the same change several times:
// the first call stores the new snapshot, and later ones find it equal and send nothing. Position
// is not among the values sent; jumps are told through Seeked.
void mediaStateChanged() {
    if (!service) return;
    const media::Snapshot now = media::snapshot();
    const media::Snapshot& was = service->last;
    if (now == was) return;
    QVariantMap changed;
    if (now.status != was.status) changed.insert(QStringLiteral("PlaybackStatus"), statusText(now.status));
    if (now.repeat != was.repeat)
        changed.insert(QStringLiteral("LoopStatus"), now.repeat ? QStringLiteral("Playlist") : QStringLiteral("None"));
    if (now.shuffle != was.shuffle) changed.insert(QStringLiteral("Shuffle"), now.shuffle);
    if (now.volume != was.volume) changed.insert(QStringLiteral("Volume"), now.volume);
    if (now.track != was.track || now.lengthUs != was.lengthUs || now.title != was.title || now.album != was.album ||
        now.artist != was.artist)
        changed.insert(QStringLiteral("Metadata"), metadataOf(now));
    if (now.canGoNext != was.canGoNext) changed.insert(QStringLiteral("CanGoNext"), now.canGoNext);
    if (now.canGoPrevious != was.canGoPrevious) changed.insert(QStringLiteral("CanGoPrevious"), now.canGoPrevious);
    if (now.canPlay != was.canPlay) changed.insert(QStringLiteral("CanPlay"), now.canPlay);
    if (now.canPause != was.canPause) changed.insert(QStringLiteral("CanPause"), now.canPause);
    if (now.canSeek != was.canSeek) changed.insert(QStringLiteral("CanSeek"), now.canSeek);
    // `was` refers to this same object, so it may be overwritten only after the last comparison.
    service->last = now;
    if (changed.isEmpty()) return;
    QDBusMessage signal =
        QDBusMessage::createSignal(objectPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                   QStringLiteral("PropertiesChanged"));
    // The signal takes the interface, the new values, and the names of properties that changed
    // without a value being sent. The last list stays empty because each entry in `changed`
    // carries its value.
    signal << playerInterface << changed << QStringList();
    service->connection->send(signal);
}

#include "media_control.moc"
