#include "platform/session.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QGuiApplication>
#include <QSessionManager>
#include <QSocketNotifier>
#include <QTimer>

#include "platform/core_state.h"
#include "platform/message.h"

namespace plat {
namespace {

int wakePipe[2] = {-1, -1};
QSocketNotifier* notifier = nullptr;
bool connectedToSession = false;

// Set once events flow (the first pass of any event loop): until then nothing would
// read the pipe, as when the start waits in a system call that never returns.
volatile sig_atomic_t eventsFlowing = 0;

// Only what a signal handler may do: one byte into the pipe. SA_RESETHAND gives the
// signal its default action back, so a second one ends the process; before events
// flow the first one does.
void onSignal(int signalNumber) {
    if (!eventsFlowing) {
        ::signal(signalNumber, SIG_DFL);
        ::raise(signalNumber);
        return;
    }
    const char byte = 1;
    const ssize_t ignored = ::write(wakePipe[1], &byte, 1);
    (void)ignored;
}

void postEndSession() {
    for (auto& [handle, record] : internal::windows()) {
        if (record->topLevel && !record->dialog && !record->layerOwned && !record->destroying)
            postMessage(handle, msg::EndSession, 1, 0);
    }
}

void installHandlers() {
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND | SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
}

}  // namespace

void watchSessionEnd() {
    internal::ensureApplication();
    if (wakePipe[0] < 0 && ::pipe2(wakePipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
    if (!notifier) {
        notifier = new QSocketNotifier(wakePipe[0], QSocketNotifier::Read, QCoreApplication::instance());
        QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] {
            char bytes[16];
            while (::read(wakePipe[0], bytes, sizeof bytes) > 0) {
            }
            postEndSession();
        });
        QObject::connect(notifier, &QObject::destroyed, [] { notifier = nullptr; });
    }
#if QT_CONFIG(sessionmanager)
    if (!connectedToSession) {
        connectedToSession = true;
        QObject::connect(qGuiApp, &QGuiApplication::commitDataRequest, qGuiApp, [](QSessionManager&) { postEndSession(); });
        QObject::connect(qGuiApp, &QObject::destroyed, [] { connectedToSession = false; });
    }
#endif
    if (!eventsFlowing) QTimer::singleShot(0, QCoreApplication::instance(), [] { eventsFlowing = 1; });
    installHandlers();
}

void stopWatchingSessionEnd() {
    ::signal(SIGTERM, SIG_DFL);
    ::signal(SIGINT, SIG_DFL);
}

}  // namespace plat
