// The real program offscreen on a private D-Bus bus of its own: a dbus-daemon started
// for the test, the program's media controls on it, and a client connection that
// calls and listens as a desktop would. Calls are made asynchronously while the
// program's loop is pumped, since the program answers on this very thread.
#pragma once

#include <QDBusConnection>
#include <QDBusArgument>
#include <QDBusMessage>
#include <QObject>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/private_bus.h"
#include "tests/support/program/program_fixture.h"

namespace sonavel_test {

// Records the PropertiesChanged signals of the player's interface.
class ChangeRecorder : public QObject {
    Q_OBJECT
public:
    std::vector<QVariantMap> changes;
    // The last value signalled for `property`, or an invalid QVariant.
    QVariant last(const QString& property) const;
    void clear() { changes.clear(); }
public Q_SLOTS:
    void propertiesChanged(const QString& interface, const QVariantMap& changed, const QStringList& invalidated);
};

class MediaControlFixture : public ProgramFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // The program started (startProgram) with its media controls on the private bus.
    void startWithMediaControl(std::optional<plat::DiscDescription> disc = std::nullopt);

    // A method of org.mpris.MediaPlayer2.Player (or `interface`), its reply.
    QDBusMessage call(const QString& method, const QVariantList& args = {},
                      const QString& interface = QStringLiteral("org.mpris.MediaPlayer2.Player"));
    QVariant get(const QString& property, const QString& interface = QStringLiteral("org.mpris.MediaPlayer2.Player"));
    // Sets a property; the reply (an error reply when it cannot be set).
    QDBusMessage set(const QString& property, const QVariant& value);
    QVariantMap metadata();

    // Runs a program with the private bus as its session bus while the loop is pumped.
    RunResult runClient(const std::vector<std::string>& argv);

    // Pumps the program's loop and Qt until `done` or 20 seconds pass.
    bool pumpUntil(const std::function<bool()>& done);

    std::unique_ptr<PrivateBus> bus_;
    std::unique_ptr<QDBusConnection> client_;
    ChangeRecorder recorder_;
    QString service_ = QStringLiteral("org.mpris.MediaPlayer2.sonavel");
};

}  // namespace sonavel_test
