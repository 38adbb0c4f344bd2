#include "tests/mpris/bus_fixture.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QThread>

#include <chrono>
#include <filesystem>

#include "mpris/media_control.h"
#include "platform/testing.h"

extern char** environ;

namespace sonavel_test {
namespace {

const QString objectPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString propertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
const QString clientName = QStringLiteral("sonavel-test-client");

// Starts argv with stdout into a pipe (stderr to /dev/null when `quiet`); `extraEnv` entries ("NAME=value") replace or
// join the environment. Returns the pid and the pipe's reading end.
pid_t spawnWithPipe(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv, int* readEnd,
                    bool quiet = false) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    if (quiet) posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        bool replaced = false;
        for (const std::string& x : extraEnv)
            if (entry.substr(0, entry.find('=') + 1) == x.substr(0, x.find('=') + 1)) replaced = true;
        if (!replaced) env.push_back(entry);
    }
    env.insert(env.end(), extraEnv.begin(), extraEnv.end());
    std::vector<char*> args, envp;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    pid_t pid = -1;
    if (::posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), envp.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (pid < 0) {
        ::close(fds[0]);
        return -1;
    }
    *readEnd = fds[0];
    return pid;
}

}  // namespace

PrivateBus::PrivateBus() {
    std::string pattern = (std::filesystem::temp_directory_path() / "sonavel-bus-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) return;
    directory_ = pattern;
    int out = -1;
    pid_ = spawnWithPipe({"dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address=1",
                          "--address=unix:dir=" + directory_},
                         {}, &out, true);
    if (pid_ < 0) return;
    // The daemon prints its address once it listens.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    std::string text;
    while (text.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        pollfd p{out, POLLIN, 0};
        if (::poll(&p, 1, 100) <= 0) continue;
        char buffer[256];
        const ssize_t n = ::read(out, buffer, sizeof buffer);
        if (n <= 0) break;
        text.append(buffer, std::size_t(n));
    }
    ::close(out);
    if (text.find('\n') != std::string::npos) address_ = text.substr(0, text.find('\n'));
}

PrivateBus::~PrivateBus() {
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    std::error_code ignored;
    if (!directory_.empty()) std::filesystem::remove_all(directory_, ignored);
}

QVariant ChangeRecorder::last(const QString& property) const {
    for (auto it = changes.rbegin(); it != changes.rend(); ++it)
        if (it->contains(property)) return it->value(property);
    return {};
}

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
    client_->connect(QString(), objectPath, propertiesInterface, QStringLiteral("PropertiesChanged"), &recorder_,
                     SLOT(propertiesChanged(QString, QVariantMap, QStringList)));
}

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
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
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
    QDBusPendingCall pending = client_->asyncCall(message, 5000);
    EXPECT_TRUE(pumpUntil([&] { return pending.isFinished(); })) << method.toStdString() << " got no answer";
    return pending.reply();
}

QVariant MediaControlFixture::get(const QString& property, const QString& interface) {
    const QDBusMessage reply = call(QStringLiteral("Get"), {interface, property}, propertiesInterface);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return {};
    return reply.arguments().first().value<QDBusVariant>().variant();
}

QDBusMessage MediaControlFixture::set(const QString& property, const QVariant& value) {
    return call(QStringLiteral("Set"),
                {QStringLiteral("org.mpris.MediaPlayer2.Player"), property, QVariant::fromValue(QDBusVariant(value))},
                propertiesInterface);
}

QVariantMap MediaControlFixture::metadata() {
    const QVariant v = get(QStringLiteral("Metadata"));
    return qdbus_cast<QVariantMap>(v);
}

ProcessResult MediaControlFixture::runClient(const std::vector<std::string>& argv) {
    ProcessResult result;
    int out = -1;
    const pid_t pid = spawnWithPipe(argv, {"DBUS_SESSION_BUS_ADDRESS=" + bus_->address()}, &out);
    if (pid < 0) return result;
    ::fcntl(out, F_SETFL, O_NONBLOCK);
    int status = 0;
    bool ended = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!ended) {
        char buffer[512];
        ssize_t n;
        while ((n = ::read(out, buffer, sizeof buffer)) > 0) result.output.append(buffer, std::size_t(n));
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            ended = true;
            break;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            ADD_FAILURE() << argv[0] << " did not end";
            break;
        }
        plat::testing::processQtEvents();
        plat::testing::pumpMessages();
        QThread::usleep(200);
    }
    char buffer[512];
    ssize_t n;
    while ((n = ::read(out, buffer, sizeof buffer)) > 0) result.output.append(buffer, std::size_t(n));
    ::close(out);
    if (ended && WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
    // What the client caused reaches the program's loop too.
    pumpUntil([] { return true; });
    return result;
}

}  // namespace sonavel_test
