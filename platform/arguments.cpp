/*
 * Turns the process's arguments into the program's options and positional texts with a
 * QCommandLineParser that also knows Qt's window options, so that these pass without error and are
 * then left out. `own` runs parallel to the caller's `options`, which lets a name found by the
 * parser be traced back to its entry. On a failed parse only `ok` and `error` are filled;
 * otherwise the options come out in the order given, each under its first name.
 */
#include "platform/arguments.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QStringList>

namespace plat {
namespace {

// Qt's options for the windows, taken by the platform itself: with a value, and without.
const char* const qtValued[] = {"platform", "platformpluginpath", "platformtheme", "plugin", "qmljsdebugger",
                                "qwindowgeometry", "qwindowicon", "qwindowtitle", "session", "display",
                                "geometry", "style", "stylesheet", "dialogs", "fontengine", "name", "title",
                                "visual"};
const char* const qtFlags[] = {"reverse", "widgetcount", "nograb", "dograb", "sync"};

// "--rate=5" and "-rate" both give "rate"; a bare "--" gives an empty name.
QString nameOf(const QString& argument) {
    QString name = argument;
    while (name.startsWith(QLatin1Char('-'))) name.remove(0, 1);
    const qsizetype eq = name.indexOf(QLatin1Char('='));
    return eq < 0 ? name : name.left(eq);
}

// The argument as written that names `name`, for the messages.
std::string asWritten(const QStringList& arguments, const QString& name) {
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        // What follows "--" is positional, even where it starts with a dash.
        if (a == QLatin1String("--")) break;
        if (a.startsWith(QLatin1Char('-')) && nameOf(a) == name) {
            const qsizetype eq = a.indexOf(QLatin1Char('='));
            return (eq < 0 ? a : a.left(eq)).toStdString();
        }
    }
    return "--" + name.toStdString();
}

}  // namespace

ParsedArguments parseArguments(int argc, const char* const* argv, const std::vector<ArgumentOption>& options) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    if (arguments.isEmpty()) arguments << QStringLiteral("sonavel");

    QCommandLineParser parser;
    // Without this "-name" would be read as the four one-letter options n, a, m and e.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    std::vector<QCommandLineOption> own, valued;
    for (const ArgumentOption& o : options) {
        QStringList names;
        for (const std::string& n : o.names) names << QString::fromStdString(n);
        own.emplace_back(names, QString(), QString::fromStdString(o.valueName));
        if (!o.valueName.empty()) valued.push_back(own.back());
    }
    for (const char* name : qtValued) valued.emplace_back(QString::fromLatin1(name), QString(), QStringLiteral("value"));
    // The program's options go in first: the parser refuses a name it already has, so they win
    // over a Qt option of the same name.
    for (const QCommandLineOption& o : own) parser.addOption(o);
    for (const char* name : qtValued) parser.addOption(QCommandLineOption(QString::fromLatin1(name), QString(), QStringLiteral("value")));
    for (const char* name : qtFlags) parser.addOption(QCommandLineOption(QString::fromLatin1(name)));

    ParsedArguments parsed;
    // parse() reports a failure to the caller, where process() would print it and end the program.
    if (!parser.parse(arguments)) {
        parsed.ok = false;
        const QStringList unknown = parser.unknownOptionNames();
        if (!unknown.isEmpty()) {
            parsed.error = "unknown option '" + asWritten(arguments, unknown.first()) + "'";
            return parsed;
        }
        // A valued option last, with nothing after it.
        const QString& last = arguments.last();
        // Only the last argument can lack its value, since otherwise the next argument is taken as
        // the value, even one that starts with a dash.
        const QCommandLineOption* named = nullptr;
        for (const QCommandLineOption& o : valued)
            if (last.startsWith(QLatin1Char('-')) && !last.contains(QLatin1Char('=')) && o.names().contains(nameOf(last)))
                named = &o;
        parsed.error = named ? "option '" + last.toStdString() + "' needs a value" : parser.errorText().toStdString();
        return parsed;
    }
    // The options in the order given: Qt's parser keeps each option's values apart, so
    // the order is read from the arguments (an option given twice counts from its last).
    for (const QString& name : parser.optionNames()) {
        for (std::size_t k = 0; k < options.size(); ++k) {
            if (!own[k].names().contains(name)) continue;
            const std::string first = options[k].names.front();
            if (options[k].valueName.empty()) {
                parsed.options.emplace_back(first, std::string());
            } else {
                // optionNames() lists a name once per occurrence; values() in the same order.
                const QStringList values = parser.values(own[k]);
                // Counts the values already taken under this first name, whichever alias was
                // typed. With names {"out", "o"} and "-o a --out b", the first pass finds 0 and
                // takes "a", the second finds 1 and takes "b".
                std::size_t seen = 0;
                for (const auto& [n, v] : parsed.options)
                    if (n == first) ++seen;
                parsed.options.emplace_back(first, seen < std::size_t(values.size()) ? values[qsizetype(seen)].toStdString()
                                                                                   : std::string());
            }
        }
    }
    for (const QString& p : parser.positionalArguments()) parsed.positional.push_back(p.toStdString());
    return parsed;
}

}  // namespace plat
