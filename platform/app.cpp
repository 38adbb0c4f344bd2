/*
 * Creates the one Qt application on first need or from runProgram, converts text between the
 * program's code page and Qt's strings, and takes everything down again. The pointer `application`
 * is set only for an application made here, so shutdownPlatform leaves one made elsewhere alone.
 * Scale settings go through the environment and so must come before creation, which is why
 * runProgram calls `prepare` first.
 */
#include "platform/app.h"

#include <QApplication>
#include <QGuiApplication>
#include <QFont>

#include <clocale>

#include "platform/accessible_internal.h"
#include "platform/core_state.h"
#include "platform/session.h"
#include "platform/text/codepage.h"
#include "platform/translation_internal.h"

namespace plat {
namespace internal {
namespace {

QApplication* application = nullptr;
// Static storage, because QApplication keeps references to the count and the argument array for
// its whole life.
int fallbackArgc = 1;
char fallbackName[] = "sonavel";
char* fallbackArgv[] = {fallbackName, nullptr};

void createApplication(int& argc, char** argv) {
    application = new QApplication(argc, argv);
    // Qt took the user's locale for the C library too: numbers the program prints into
    // its files (the rip log's "98.5 %") and reads back keep their point in any language.
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setQuitOnLastWindowClosed(false);
    QFont::insertSubstitutions("MS Sans Serif", {"Liberation Sans", "DejaVu Sans", "Nimbus Sans", "Arial"});
    QFont::insertSubstitutions("Helv", {"Liberation Sans", "DejaVu Sans", "Nimbus Sans"});
    installInputFilter();
    installAccessibility();
    startTranslations();
}

}  // namespace

void ensureApplication() {
    if (!application && !QApplication::instance()) createApplication(fallbackArgc, fallbackArgv);
}

Handle newHandle() {
    static Handle next = 0x100;
    return ++next;
}

QString toQt(const std::string& text) {
    const std::string utf8 = codepage::toUtf8(text);
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

std::string fromQt(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    return codepage::fromUtf8(std::string_view(utf8.constData(), std::size_t(utf8.size())));
}

// Counts bytes in the program's code page, not Qt's UTF-16 units.
std::size_t storedLength(const QString& text) { return fromQt(text).size(); }

// A '&' is dropped and the character after it kept as it is: "&Play" gives "Play", "A && B" gives
// "A & B", and a '&' at the very end vanishes.
QString withoutMnemonics(const QString& text) {
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&') && i + 1 < text.size()) ++i;
        else if (text[i] == QLatin1Char('&')) continue;
        out += text[i];
    }
    return out;
}

QString withoutMnemonics(const std::string& text) { return withoutMnemonics(toQt(text)); }

}  // namespace internal

void initializePlatform() { internal::ensureApplication(); }

void shutdownPlatform() {
    using namespace internal;
    if (!application) return;
    // Windows and drawing objects go while the application still lives, since Qt's widgets need
    // it; pending deleteLater() calls are then run by hand, as no event loop will do it.
    resetCore(false);
    releaseDrawingObjects();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    delete application;
    application = nullptr;
}

void setDesktopEntryName(const std::string& name) { QGuiApplication::setDesktopFileName(QString::fromStdString(name)); }

InstanceHandle programInstance() { return 1; }

bool setFixedScale(double factor) {
    // Written as a negated range so that NaN is refused too.
    if (internal::application || QCoreApplication::instance() || !(factor >= 0.5 && factor <= 4)) return false;
    if (qEnvironmentVariableIsSet("QT_SCALE_FACTOR")) return true;
    // The screen's own ratio is left out, so the factor is the whole scale.
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    qputenv("QT_SCALE_FACTOR", QByteArray::number(factor));
    return true;
}

int runProgram(int argc, char** argv, StartupProc startup, PrepareProc prepare) {
    if (prepare) prepare();
    static int storedArgc = argc;
    if (!QApplication::instance()) internal::createApplication(storedArgc, argv);
    watchSessionEnd();
    const int exitCode = startup ? startup(programInstance(), 0, "", ShowMode::normal) : 0;
    stopWatchingSessionEnd();
    shutdownPlatform();
    return exitCode;
}

}  // namespace plat
