// A stand-in for a desktop's tray on the session bus, for the tests: it owns
// org.kde.StatusNotifierWatcher, says a host (a tray that shows the icons) is there,
// takes the items' registrations and prints one line for each event on stdout:
//   ready                      the watcher's name is owned
//   item SERVICE PATH          an item registered (PATH /StatusNotifierItem unless given)
//   gone SERVICE               an item's owner left the bus
// The test then drives the items as a tray would, with gdbus (Activate, the menu's
// Event, the ToolTip property).
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QStringList>

#include <cstdio>

namespace {

constexpr const char* watcherService = "org.kde.StatusNotifierWatcher";
constexpr const char* watcherInterface = "org.kde.StatusNotifierWatcher";
constexpr const char* watcherPath = "/StatusNotifierWatcher";

// Output to a pipe is buffered in blocks; without the flush a waiting test would not see the line
// in time.
void say(const QString& line) {
    std::printf("%s\n", line.toLocal8Bit().constData());
    std::fflush(stdout);
}

// Answers raw D-Bus messages itself instead of exporting slots. A registration enters items_ and
// the watch list of services_ together, and the loss of the owner takes it out of both, so each
// listed item has a watched service.
class Watcher final : public QDBusVirtualObject {
public:
    explicit Watcher(const QDBusConnection& bus) : services_(QString(), bus, QDBusServiceWatcher::WatchForUnregistration) {
        QObject::connect(&services_, &QDBusServiceWatcher::serviceUnregistered, &services_, [this](const QString& name) {
            // Backwards, because removeAt shifts the later entries down. One service may have
            // several items; they all go, with a single "gone" line. The slash keeps ":1.1" from
            // also matching ":1.10/StatusNotifierItem".
            for (qsizetype i = items_.size() - 1; i >= 0; --i)
                if (items_[i].startsWith(name + "/")) items_.removeAt(i);
            services_.removeWatchedService(name);
            say("gone " + name);
        });
    }

    // Only describes the object to clients that ask. Calls are dispatched by handleMessage, so a
    // method or property added there has to be added here by hand.
    QString introspect(const QString&) const override {
        return QStringLiteral(
            "<interface name=\"org.kde.StatusNotifierWatcher\">"
            "<method name=\"RegisterStatusNotifierItem\"><arg name=\"service\" type=\"s\" direction=\"in\"/></method>"
            "<method name=\"RegisterStatusNotifierHost\"><arg name=\"service\" type=\"s\" direction=\"in\"/></method>"
            "<property name=\"RegisteredStatusNotifierItems\" type=\"as\" access=\"read\"/>"
            "<property name=\"IsStatusNotifierHostRegistered\" type=\"b\" access=\"read\"/>"
            "<property name=\"ProtocolVersion\" type=\"i\" access=\"read\"/>"
            "<signal name=\"StatusNotifierItemRegistered\"><arg type=\"s\"/></signal>"
            "<signal name=\"StatusNotifierItemUnregistered\"><arg type=\"s\"/></signal>"
            "<signal name=\"StatusNotifierHostRegistered\"/>"
            "</interface>"
            "<interface name=\"org.freedesktop.DBus.Properties\">"
            "<method name=\"Get\"><arg type=\"s\" direction=\"in\"/><arg type=\"s\" direction=\"in\"/>"
            "<arg type=\"v\" direction=\"out\"/></method>"
            "<method name=\"GetAll\"><arg type=\"s\" direction=\"in\"/><arg type=\"a{sv}\" direction=\"out\"/></method>"
            "</interface>");
    }

    // True means the message has been answered here; false leaves it to QtDBus, which replies with
    // an error. A registration without exactly one argument ends up there too.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        const QString member = message.member();
        const QList<QVariant> args = message.arguments();
        if (member == "RegisterStatusNotifierItem" && args.size() == 1) {
            QString service = args[0].toString();
            QString path = "/StatusNotifierItem";
            // The argument may be a bus name or an object path. "/my/item" sent by ":1.42" gives
            // service ":1.42" and path "/my/item"; the name "org.example.App" keeps the default
            // path.
            if (service.startsWith('/')) {
                path = service;
                service = message.service();
            }
            items_.append(service + path);
            services_.addWatchedService(service);
            say("item " + service + " " + path);
            connection.send(message.createReply());
            // Carries the same string as the entry in RegisteredStatusNotifierItems, so that a
            // listener can match the two.
            QDBusMessage signal = QDBusMessage::createSignal(watcherPath, watcherInterface, "StatusNotifierItemRegistered");
            signal << service + path;
            connection.send(signal);
            return true;
        }
        // Just acknowledged: the property already reports a host as present, whether or not one
        // registers.
        if (member == "RegisterStatusNotifierHost") {
            connection.send(message.createReply());
            return true;
        }
        if (member == "Get" && args.size() == 2) {
            // args[0] is the interface name, args[1] the property.
            const QVariant value = property(args[1].toString());
            if (!value.isValid()) {
                connection.send(message.createErrorReply(QDBusError::InvalidArgs, "no such property"));
                return true;
            }
            // Get is declared to return a variant, so the value is wrapped; bare, it would go out
            // as a plain array, boolean or integer.
            connection.send(message.createReply(QVariant::fromValue(QDBusVariant(value))));
            return true;
        }
        if (member == "GetAll") {
            QVariantMap all;
            // Has to name the same properties as property(). The map needs no wrapping here, as
            // QtDBus sends a QVariantMap as a{sv}.
            for (const char* name : {"RegisteredStatusNotifierItems", "IsStatusNotifierHostRegistered", "ProtocolVersion"})
                all.insert(name, property(name));
            connection.send(message.createReply(all));
            return true;
        }
        return false;
    }

private:
    // The C++ type decides the D-Bus type sent: QStringList is "as", bool "b", int "i", as
    // introspect declares them. An unknown name gives an invalid QVariant, which Get turns into an
    // error.
    QVariant property(const QString& name) const {
        if (name == "RegisteredStatusNotifierItems") return items_;
        if (name == "IsStatusNotifierHostRegistered") return true;
        if (name == "ProtocolVersion") return 0;
        return {};
    }

    // Service and path joined without a separator, as in ":1.42/StatusNotifierItem". Declared
    // before services_, so it is destroyed after it and outlives the handler that edits it.
    QStringList items_;
    QDBusServiceWatcher services_;
};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        std::fprintf(stderr, "tray_watcher: no session bus: %s\n", bus.lastError().message().toLocal8Bit().constData());
        return 1;
    }
    Watcher watcher(bus);
    // The object comes before the name: a program that sees the name appear may call at once and
    // must find the object there.
    if (!bus.registerVirtualObject(watcherPath, &watcher) || !bus.registerService(watcherService)) {
        std::fprintf(stderr, "tray_watcher: cannot own %s\n", watcherService);
        return 1;
    }
    // Printed only when both registrations have succeeded, so a test that waits for it can start
    // its program. Failures go to stderr and leave stdout to the events.
    say("ready");
    return app.exec();
}
