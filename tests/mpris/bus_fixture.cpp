/*
 * Puts the player's media controls on a private bus and queries them from a client connection in
 * the same process. SetUp brings up the bus, then the client and its signal recorder;
 * startWithMediaControl adds the program and its controls at the same bus address. Requests go
 * through call, which sends without blocking and lets pumpUntil run the event loops until the
 * answer is in; get, set and metadata build on it.
 */
#include "tests/mpris/bus_fixture.h"

#include <QCoreApplication>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QThread>

#include <chrono>

#include "mpris/media_control.h"
#include "platform/testing.h"

namespace sonavel_test {
namespace {

const QString objectPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString propertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
const QString clientName = QStringLiteral("sonavel-test-client");

}  // namespace

// Searched from the newest signal back, since a signal need not carry the property asked for.
QVariant ChangeRecorder::last(const QString& property) const {
    for (auto it = changes.rbegin(); it != changes.rend(); ++it)
        if (it->contains(property)) return it->value(property);
    return {};
}

// Other interfaces on the same object announce changes through this signal too, so the first
// argument decides what is kept.
void ChangeRecorder::propertiesChanged(const QString& interface, const QVariantMap& changed, const QStringList&) {
    if (interface == QLatin1String("org.mpris.MediaPlayer2.Player")) changes.push_back(changed);
}

void MediaControlFixture::SetUp() {
    ProgramFixture::SetUp();
    bus_ = std::make_unique<PrivateBus>();
    ASSERT_FALSE(bus_->address().empty()) << "dbus-daemon did not start";
    client_ = std::make_unique<QDBusConnection>(
        QDBusConnection::connectToBus(QString::fromStdString(bus_->address()), clientName));
    ASSERT_TRUE(client_->isConnected());
    // The empty service name accepts any sender, and subscribing before the program starts means
    // its first signals are not missed.
    client_->connect(QString(), objectPath, propertiesInterface, QStringLiteral("PropertiesChanged"), &recorder_,
                     SLOT(propertiesChanged(QString, QVariantMap, QStringList)));
}

// The controls stop while the bus still runs. Dropping client_ releases only a handle; Qt keeps
// the named connection until disconnectFromBus, and the daemon goes last.
void MediaControlFixture::TearDown() {
    stopMediaControl();
    client_.reset();
    QDBusConnection::disconnectFromBus(clientName);
    ProgramFixture::TearDown();
    bus_.reset();
}

void MediaControlFixture::startWithMediaControl(std::optional<plat::DiscDescription> disc) {
    startProgram(std::move(disc));
    std::string error;
    ASSERT_TRUE(startMediaControl(bus_->address(), error)) << error;
}

bool MediaControlFixture::pumpUntil(const std::function<bool()>& done) {
    // A bound against a hang only: a loaded machine under the sanitizers may take seconds.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // The condition is tested before pumping, so one that already holds still gets the five rounds
    // below.
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        plat::testing::processQtEvents();
        plat::testing::pumpMessages();
        QThread::usleep(200);
    }
    // Signals sent meanwhile arrive too.
    for (int i = 0; i < 5; ++i) {
        plat::testing::processQtEvents();
        plat::testing::pumpMessages();
    }
    return true;
}

QDBusMessage MediaControlFixture::call(const QString& method, const QVariantList& args, const QString& interface) {
    QDBusMessage message = QDBusMessage::createMethodCall(service_, objectPath, interface, method);
    message.setArguments(args);
    // The timeout equals pumpUntil's 20 seconds. If no reply comes, the message returned is not a
    // reply message, and get turns it into an invalid QVariant.
    QDBusPendingCall pending = client_->asyncCall(message, 20000);
    EXPECT_TRUE(pumpUntil([&] { return pending.isFinished(); })) << method.toStdString() << " got no answer";
    return pending.reply();
}

QVariant MediaControlFixture::get(const QString& property, const QString& interface) {
    const QDBusMessage reply = call(QStringLiteral("Get"), {interface, property}, propertiesInterface);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return {};
    return reply.arguments().first().value<QDBusVariant>().variant();
}

QDBusMessage MediaControlFixture::set(const QString& property, const QVariant& value) {
    // Set takes its value as a D-Bus variant, hence the QDBusVariant wrapping that get undoes on
    // the way back.
    return call(QStringLiteral("Set"),
                {QStringLiteral("org.mpris.MediaPlayer2.Player"), property, QVariant::fromValue(QDBusVariant(value))},
                propertiesInterface);
}

QVariantMap MediaControlFixture::metadata() {
    const QVariant v = get(QStringLiteral("Metadata"));
    // A nested map can arrive still marshalled as a QDBusArgument, which qdbus_cast unpacks.
    return qdbus_cast<QVariantMap>(v);
}

RunResult MediaControlFixture::runClient(const std::vector<std::string>& argv) {
    ChildProcess child(argv, ChildProcess::Options{{"DBUS_SESSION_BUS_ADDRESS=" + bus_->address()}, false});
    RunResult result;
    if (!child.started()) return result;
    // The loops are pumped during the wait because the client may itself be waiting for the
    // program's answer.
    result.exitCode = child.wait(10, [] {
        plat::testing::processQtEvents();
        plat::testing::pumpMessages();
    });
    EXPECT_NE(result.exitCode, -1) << argv[0] << " did not end";
    result.output = child.output();
    // What the client caused reaches the program's loop too.
    pumpUntil([] { return true; });
    return result;
}

}  // namespace sonavel_test
