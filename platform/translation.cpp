#include "platform/translation.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <cctype>
#include <memory>
#include <string_view>

#include "platform/text/codepage.h"
#include "platform/translation_internal.h"

namespace plat {
namespace {

// Where the build embeds the program's .qm files (sonavel_de.qm, ...).
const QString embeddedTranslations = QStringLiteral(":/sonavel/i18n");

struct Translators {
    std::unique_ptr<QTranslator> program;  // null: English
    std::unique_ptr<QTranslator> qt;       // Qt's own texts, when the machine has them
    std::string language;
    bool chosen = false;  // a language (English too) has been chosen
};

Translators& translators() {
    static auto* t = new Translators();
    return *t;
}

void removeTranslators() {
    Translators& t = translators();
    if (t.program && QCoreApplication::instance()) QCoreApplication::removeTranslator(t.program.get());
    if (t.qt && QCoreApplication::instance()) QCoreApplication::removeTranslator(t.qt.get());
    t.program.reset();
    t.qt.reset();
    t.language.clear();
}

bool isEnglish(const QString& name) {
    return name.isEmpty() || name == QLatin1String("C") || name == QLatin1String("POSIX") ||
           name.startsWith(QLatin1String("en"), Qt::CaseInsensitive);
}

// The conversions of a printf format, each as its length modifier and conversion
// letter ("ld", "s"); flags, width and precision do not change what is read. A '*',
// a '$' or an unfinished conversion counts as a conversion of its own, so that it
// never matches an ordinary one.
std::vector<std::string> conversionsOf(const std::string& format) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') continue;
        if (i + 1 < format.size() && format[i + 1] == '%') {
            ++i;
            continue;
        }
        std::size_t j = i + 1;
        std::string odd;
        while (j < format.size() && std::string_view("-+ #0'").find(format[j]) != std::string_view::npos) ++j;
        while (j < format.size() && (std::isdigit(static_cast<unsigned char>(format[j])) || format[j] == '.' ||
                                     format[j] == '*' || format[j] == '$')) {
            if (format[j] == '*' || format[j] == '$') odd.push_back(format[j]);
            ++j;
        }
        std::string spec = odd;
        while (j < format.size() && std::string_view("hlLqjzt").find(format[j]) != std::string_view::npos)
            spec.push_back(format[j++]);
        if (j < format.size()) spec.push_back(format[j]);
        else spec += "<end>";
        out.push_back(spec);
        i = j;
    }
    return out;
}

}  // namespace

bool sameConversions(const std::string& source, const std::string& translation) {
    return conversionsOf(source) == conversionsOf(translation);
}

std::vector<std::string> shippedLanguages() {
    std::vector<std::string> out;
    const QStringList files = QDir(embeddedTranslations).entryList({QStringLiteral("sonavel_*.qm")}, QDir::Files,
                                                                    QDir::Name);
    for (const QString& file : files) out.push_back(file.mid(8, file.size() - 11).toStdString());
    return out;
}

namespace {
// Qt's own texts and QCoreApplication::translate follow once the application exists.
void installTranslators() {
    Translators& t = translators();
    if (!QCoreApplication::instance()) return;
    if (t.program) QCoreApplication::installTranslator(t.program.get());
    if (t.qt) QCoreApplication::installTranslator(t.qt.get());
}

// The program's texts from now on as `program` translates them, Qt's as `qt` does.
void use(std::unique_ptr<QTranslator> program, std::unique_ptr<QTranslator> qt) {
    Translators& t = translators();
    t.language = program->language().toStdString();
    t.program = std::move(program);
    t.qt = std::move(qt);
    installTranslators();
}
}  // namespace

bool setLanguage(const std::string& language) {
    removeTranslators();
    translators().chosen = true;
    const QString name = QString::fromStdString(language);
    if (isEnglish(name)) return true;
    const QLocale locale(name);
    auto program = std::make_unique<QTranslator>();
    if (!program->load(locale, QStringLiteral("sonavel"), QStringLiteral("_"), embeddedTranslations)) return false;
    auto qt = std::make_unique<QTranslator>();
    if (!qt->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                  QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        qt.reset();
    use(std::move(program), std::move(qt));
    return true;
}

bool useTranslationFile(const std::string& qmFile) {
    removeTranslators();
    translators().chosen = true;
    auto program = std::make_unique<QTranslator>();
    if (!program->load(QString::fromStdString(qmFile))) return false;
    use(std::move(program), nullptr);
    return true;
}

void useUserLanguage() {
    for (const QString& name : QLocale::system().uiLanguages()) {
        if (isEnglish(name)) break;
        if (setLanguage(name.toStdString())) return;
    }
    setLanguage("");
}

std::string currentLanguage() { return translators().language; }

void internal::startTranslations() {
    if (translators().chosen) installTranslators();
    else useUserLanguage();
}

std::string translate(const char* context, const std::string& source) {
    if (!translators().chosen) useUserLanguage();  // before the platform starts (--help)
    const Translators& t = translators();
    if (!t.program || source.empty()) return source;
    const QByteArray key = QByteArray::fromStdString(codepage::toUtf8(source));
    const QString translated = t.program->translate(context, key.constData());
    if (translated.isEmpty()) return source;
    const std::string utf8 = translated.toStdString();
    if (!sameConversions(key.toStdString(), utf8)) return source;
    // UTF-8, a stored form of its own: a path or reason put into it by printf stays readable.
    return utf8;
}


}  // namespace plat
