/*
 * Looks for the player's name on the session bus and, when it is held, sends the request there as
 * one blocking method call. The answer tells the caller whether to start a player itself, and
 * `error` is written only for a refusal. After play or openUri a second call raises the running
 * player's window.
 */
#include "mpris/remote.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QString>

namespace {

const QString serviceName = QStringLiteral("org.mpris.MediaPlayer2.sonavel");
const QString objectPath = QStringLiteral("/org/mpris/MediaPlayer2");
// Holds for each call, so a play request followed by Raise can wait up to ten seconds.
constexpr int answerTimeoutMs = 5000;

}  // namespace

RemoteAnswer askRunningPlayer(RemoteRequest request, const std::string& uri, std::string& error) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface()) return RemoteAnswer::none;
    // A failed query counts as not registered too, since value() of an invalid reply is false.
    if (!bus.interface()->isServiceRegistered(serviceName).value()) return RemoteAnswer::none;
    QDBusMessage call;
    switch (request) {
    case RemoteRequest::play:
        call = QDBusMessage::createMethodCall(serviceName, objectPath, QStringLiteral("org.mpris.MediaPlayer2.Player"),
                                              QStringLiteral("Play"));
        break;
    case RemoteRequest::eject:
        call = QDBusMessage::createMethodCall(serviceName, objectPath, QStringLiteral("org.sonavel.Drive"),
                                              QStringLiteral("Eject"));
        break;
    case RemoteRequest::openUri:
        call = QDBusMessage::createMethodCall(serviceName, objectPath, QStringLiteral("org.mpris.MediaPlayer2.Player"),
                                              QStringLiteral("OpenUri"));
        call << QString::fromStdString(uri);
        break;
    }
    const QDBusMessage reply = bus.call(call, QDBus::Block, answerTimeoutMs);
    // Raise's own reply is ignored, because the request has already been carried out by then.
    if (reply.type() == QDBusMessage::ReplyMessage) {
        // Brought to the front, as a start would show it.
        if (request != RemoteRequest::eject)
            bus.call(QDBusMessage::createMethodCall(serviceName, objectPath, QStringLiteral("org.mpris.MediaPlayer2"),
                                                QStringLiteral("Raise")),
                 QDBus::Block, answerTimeoutMs);
        return RemoteAnswer::done;
    }
    error = reply.errorMessage().toStdString();
    // The caller gets a reason to show even when the reply carries no text.
    if (error.empty()) error = "the running player did not answer";
    return RemoteAnswer::refused;
}
