// The program in other languages: the translation sources are complete, a translation
// never changes what a format reads, and the menus and the title area fit.
#include <gtest/gtest.h>

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QXmlStreamReader>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "panel/resources/resources.h"
#include "panel/resources/strings.h"
#include "panel/texts.h"
#include "platform/text/codepage.h"
#include "platform/app.h"
#include "platform/core_state.h"
#include "platform/resource.h"
#include "platform/testing.h"
#include "platform/registered_texts.h"
#include "platform/translation.h"
#include "platform/window_internal.h"
#include "tests/mci/virtual_temp_dir.h"
#include "tests/support/program/program_fixture.h"

using namespace sonavel_test;

namespace {

// One entry of a .ts file as the checks need it. The finished flag is set only when the
// translation element has no type attribute and its text is not empty, so a drafted text still
// marked as unfinished does not count.
struct Message {
    std::string translation;
    bool finished = false;
};
using Catalog = std::map<std::pair<std::string, std::string>, Message>;  // (context, source)

// A Qt Linguist source as its messages.
Catalog readTs(const std::string& path) {
    // A file that cannot be opened gives an empty catalog and no failure here, so the tests check
    // the size or look for keys themselves.
    Catalog out;
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly)) return out;
    QXmlStreamReader xml(&file);
    // Both strings live across turns of the loop: a context's name comes before its messages and a
    // source before its translation, so the pair is right by the time a translation element is
    // reached.
    std::string context, source;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement()) continue;
        if (xml.name() == QLatin1String("name")) context = xml.readElementText().toStdString();
        else if (xml.name() == QLatin1String("source")) source = xml.readElementText().toStdString();
        else if (xml.name() == QLatin1String("translation")) {
            // The attribute has to be taken before readElementText, which moves the reader on to
            // the end tag, where no attributes are left.
            const QString type = xml.attributes().value(QLatin1String("type")).toString();
            Message m;
            m.translation = xml.readElementText().toStdString();
            m.finished = type.isEmpty() && !m.translation.empty();
            // The key is context and source alone, so if the same pair appears twice the later
            // entry replaces the earlier one.
            out[{context, source}] = m;
        }
    }
    // An XML error also ends the loop, and readElementText raises one when it meets a nested
    // element. The catalog read up to that point is still returned, with the test marked as
    // failed.
    EXPECT_FALSE(xml.hasError()) << path << ": " << xml.errorString().toStdString();
    return out;
}

std::string tsPath(const std::string& language) {
    // Without the variable the path is relative to the working directory, which then has to be the
    // top of the source tree.
    const char* root = std::getenv("SONAVEL_SOURCE_DIR");
    return std::string(root ? root : ".") + "/translations/sonavel_" + language + ".ts";
}

// Tells whether an "&" marks a key letter. "&&" stands for a plain ampersand: "Rock && Pop" gives
// false and "Rock && &Pop" gives true. An "&" at the very end marks nothing, since no letter
// follows it.
bool hasMnemonic(const std::string& text) {
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '&') continue;
        if (text[i + 1] != '&') return true;
        // Steps over the second half of the pair; otherwise that "&" and the character after it
        // would be taken for a key.
        ++i;
    }
    return false;
}

}  // namespace

TEST(TranslationSources, EveryRegisteredTextIsTranslatedAndKeepsItsConversionsAndKey) {
    registerResources();
    const std::vector<plat::TranslatableText> texts = plat::registeredTexts();
    // The lower bound keeps the loops below from passing just because hardly any text was
    // registered.
    ASSERT_GT(texts.size(), 100u);
    for (const std::string language : {"de", "fr", "es", "ja"}) {
        SCOPED_TRACE(language);
        const Catalog ts = readTs(tsPath(language));
        ASSERT_FALSE(ts.empty()) << tsPath(language);
        for (const plat::TranslatableText& t : texts) {
            auto it = ts.find({t.context, t.source});
            // This has to be an ASSERT because the next line reads through the iterator. The first
            // missing text therefore ends the test, while unfinished ones are all reported.
            ASSERT_NE(it, ts.end()) << "'" << t.source << "' (" << t.context
                                    << ") is not in the translation source: cmake --build build --target "
                                       "update_translations, then translate it";
            EXPECT_TRUE(it->second.finished) << "'" << t.source << "' (" << t.context << ") is not translated";
        }
        // The second pass goes the other way, from the file's entries, so it also covers texts
        // that are not in the registry, such as those marked in the code.
        for (const auto& [key, message] : ts) {
            const auto& [context, source] = key;
            EXPECT_TRUE(message.finished) << "'" << source << "' (" << context << ") is unfinished";
            EXPECT_TRUE(plat::sameConversions(source, message.translation))
                << "'" << message.translation << "' does not read what '" << source << "' reads";
            // Only the presence of a key is compared. The letter may differ between languages;
            // whether letters clash is checked on the running menus further down.
            EXPECT_EQ(hasMnemonic(source), hasMnemonic(message.translation))
                << "'" << message.translation << "' for '" << source << "' (" << context << ")";
        }
    }
}

// What the code marks (TRANSLATABLE, QCoreApplication::translate) is in the sources too:
// lupdate reads the program's folders as the build's update_translations does.
TEST(TranslationSources, EveryTextTheCodeMarksIsInThem) {
    const char* rootVariable = std::getenv("SONAVEL_SOURCE_DIR");
    // Unlike tsPath this test has no fallback directory, because the folders to scan are found
    // from this root.
    ASSERT_NE(rootVariable, nullptr);
    const std::filesystem::path root = rootVariable;
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "sonavel-lupdate-check";
    // A failed ASSERT below returns before the cleanup at the end, so files from an earlier run
    // may still be here.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    {
        // The inner block ends the stream's life, which writes out and closes the list before
        // lupdate opens it.
        std::ofstream list(dir / "files.lst");
        // The iterator throws if one of these folders does not exist, so a renamed or removed
        // folder makes the test fail instead of being skipped. A new folder with marked texts has
        // to be added by hand.
        for (const char* folder : {"app", "catalog", "lookup", "mpris", "panel", "platform", "player", "rip", "tools"})
            for (const auto& entry : std::filesystem::recursive_directory_iterator(root / folder))
                if (entry.path().extension() == ".cpp" || entry.path().extension() == ".h") list << entry.path().string() << "\n";
    }
    const std::string found = (dir / "found.ts").string();
    // The alias makes lupdate read TRANSLATABLE like QT_TRANSLATE_NOOP, with a context and a
    // source. The "@" passes the file names through the list, which keeps the command line short.
    const std::string command = std::string(SONAVEL_LUPDATE) +
                                " -silent -locations none -tr-function-alias QT_TRANSLATE_NOOP+=TRANSLATABLE @" +
                                (dir / "files.lst").string() + " -ts " + found;
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const Catalog marked = readTs(found);
    EXPECT_GE(marked.size(), 30u);
    const Catalog german = readTs(tsPath("de"));
    // Only the German file is searched, and only for the key. Whether an entry is finished is the
    // matter of the test above.
    for (const auto& [key, message] : marked)
        EXPECT_TRUE(german.count(key)) << "'" << key.second << "' (" << key.first
                                       << ") is not in the translation sources: cmake --build build --target "
                                          "update_translations, then translate it";
    std::filesystem::remove_all(dir);
}

TEST(TranslationFormats, OnlyTheSameConversionsInTheSameOrderMatch) {
    struct Case {
        const char* source;
        const char* translation;
        bool same;
    };
    // A translation must take the same arguments from the call, in the same order. "%d" for "%ld"
    // reads another size, "%*d" takes an extra int, and a lone "%" at the end is refused. "%%"
    // takes no argument, so it may move past "%d". "%1$d" is refused even though it would name the
    // same argument.
    const Case cases[] = {
        {"%s contains %ld records.", "%s enthält %ld Einträge.", true},
        {"%s contains %ld records.", "%ld Einträge in %s.", false},  // another order
        {"%s contains %ld records.", "%s enthält %d Einträge.", false},
        {"No disc can be played: %s.", "Keine CD: %s %s.", false},
        {"No disc can be played: %s.", "Keine CD: %n.", false},
        {"Volume (%):", "Lautstärke (%):", true},
        {"100%% sure: %d", "%d, zu 100%% sicher", true},
        {"%d tracks", "%5d Titel", true},  // a width reads nothing more
        {"%d tracks", "%*d Titel", false},
        {"%d tracks", "%1$d Titel", false},
        {"Track", "Titel %", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(plat::sameConversions(c.source, c.translation), c.same) << c.source << " / " << c.translation;
}

// A translation that would read other arguments than the program passes is not used:
// the English text is shown; the other translations of the same file are.
TEST(TranslationFormats, AFormatWithOtherConversionsFallsBackToEnglish) {
    plat::testing::resetPlatform();
    registerStringTable();
    const sonavel_test::TempDir temp;
    // With an empty path the files below would land in the working directory.
    ASSERT_FALSE(temp.path().empty());
    const std::filesystem::path dir = temp.path();
    // The unnamed stream is destroyed at the end of this statement, so the file is complete before
    // lrelease reads it. One message is sound; the second has two conversions too many, and the
    // third reads a string where the program passes a number.
    std::ofstream(dir / "bad.ts") << R"(<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context><name>strings</name>
<message><source>Error!</source><translation>Fehler!</translation></message>
<message><source>No disc can be played: %s.</source><translation>Keine CD %s: %s %n.</translation></message>
<message><source>Too many tracks selected. Reduce to %d?</source><translation>Zu viele: %s?</translation></message>
</context>
</TS>
)";
    const std::string qm = (dir / "bad.qm").string();
    ASSERT_EQ(std::system((std::string(SONAVEL_LRELEASE) + " -silent " + (dir / "bad.ts").string() + " -qm " + qm).c_str()),
              0);
    ASSERT_TRUE(plat::useTranslationFile(qm));
    const plat::InstanceHandle instance = plat::programInstance();
    // The sound message shows that the file is really in use, so the English answers that follow
    // come from refused formats and not from a file that failed to load.
    EXPECT_EQ(plat::loadString(instance, str::error), "Fehler!");
    EXPECT_EQ(plat::loadString(instance, str::driveUnusable), "No disc can be played: %s.");
    EXPECT_EQ(plat::loadString(instance, str::tooManyTracks), "Too many tracks selected. Reduce to %d?");
    // The empty name means English and also ends the use of the file loaded above.
    ASSERT_TRUE(plat::setLanguage(""));
    EXPECT_EQ(plat::loadString(instance, str::error), "Error!");
}

TEST(TranslationLanguages, ShippedAndChosenByName) {
    plat::testing::resetPlatform();
    registerStringTable();
    EXPECT_EQ(plat::shippedLanguages(), (std::vector<std::string>{"de", "es", "fr", "ja"}));
    const plat::InstanceHandle instance = plat::programInstance();
    // Region and separator do not matter: "de_DE" and "fr-FR" give "de" and "fr". English is known
    // but reported as the empty name, and an unknown language returns false and shows English. The
    // Spanish literal is split because "E" is a hex digit and would otherwise be taken into the
    // escape before it.
    const struct {
        const char* name;
        bool known;
        const char* current;
        const char* error;
    } cases[] = {
        {"de_DE", true, "de", "Fehler!"},  {"fr-FR", true, "fr", "Erreur !"}, {"es", true, "es", "\xc2\xa1" "Error!"},
        {"en_GB", true, "", "Error!"},     {"pt_BR", false, "", "Error!"},    {"", true, "", "Error!"},
    };
    // The rows share one platform state and run in order, so "en_GB" after "es" also shows the way
    // back from a translation.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(plat::setLanguage(c.name), c.known);
        EXPECT_EQ(plat::currentLanguage(), c.current);
        EXPECT_EQ(plat::loadString(instance, str::error), c.error);
    }
}

// A translation is UTF-8: a path printed into it, or a title in Windows-1252 put into
// it by the code page rule, reads whole beside its accented words.
TEST(TranslationFormats, PathsAndTitlesStayWholeInATranslatedFormat) {
    plat::testing::resetPlatform();
    registerStringTable();
    ASSERT_TRUE(plat::setLanguage("fr"));
    EXPECT_EQ(codepage::toUtf8(formatText(str::saveChanges, "/home/jos\xc3\xa9/cddat")),
              "Voulez-vous enregistrer les modifications apport\xc3\xa9" "es \xc3\xa0 \xc2\xab /home/jos\xc3\xa9/cddat \xc2\xbb ?");
    // Here the argument is not UTF-8: the single byte E9 has to come out as the pair C3 A9, while
    // the accented letter already in the French format stays as it is.
    EXPECT_EQ(codepage::toUtf8(formatText(str::cannotWrite, "Caf\xe9")),
              "Impossible d'\xc3\xa9" "crire le fichier : Caf\xc3\xa9");
    // This prints with the C library directly instead of formatText, so a translated format is
    // also checked where the code page rule had no part in putting in the argument.
    char text[256];
    std::snprintf(text, sizeof text, plat::loadString(plat::programInstance(), str::driveUnusable).c_str(),
                  "cannot open /dev/cd\xc3\xa9");
    EXPECT_EQ(codepage::toUtf8(text), "Aucun disque ne peut \xc3\xaatre lu : cannot open /dev/cd\xc3\xa9.");
    // The language is not tied to this test, so it is set back to English for whatever runs next.
    plat::setLanguage("");
}

// The menus in each language: the bar shows every popup (none pushed out of it), and
// the letters after "&" differ within the bar and within each popup.
class MenusInEachLanguage : public ProgramFixture, public ::testing::WithParamInterface<const char*> {};

// The suffix of a test name may not be empty, so the empty parameter is shown as "en".
INSTANTIATE_TEST_SUITE_P(Languages, MenusInEachLanguage, ::testing::Values("", "de", "fr", "es", "ja"),
                         [](const auto& info) { return std::string(*info.param ? info.param : "en"); });

namespace {

// Reports two actions that share a key letter. Only the first marked letter of a text counts, and
// texts without one, such as those of separators, add nothing.
void expectUniqueMnemonics(const QList<QAction*>& actions, const std::string& where) {
    std::map<QChar, QString> taken;
    for (QAction* action : actions) {
        // The shortcut after the tab is not part of the label: "&Speichern\tStrg+S" is checked as
        // "&Speichern".
        const QString text = action->text().section(QLatin1Char('\t'), 0, 0);
        for (qsizetype i = 0; i + 1 < text.size(); ++i) {
            if (text[i] != QLatin1Char('&')) continue;
            if (text[i + 1] == QLatin1Char('&')) {
                ++i;
                continue;
            }
            // Case is dropped because "&Play" and "S&peed" would answer to the same key.
            const QChar key = text[i + 1].toLower();
            // On a clash emplace leaves the first entry in place, so the message can name the
            // earlier text beside the new one.
            EXPECT_TRUE(taken.emplace(key, text).second) << where << ": '" << text.toStdString() << "' and '"
                                                        << taken[key].toStdString() << "'";
            break;
        }
    }
}

}  // namespace

TEST_P(MenusInEachLanguage, FitTheBarWithDistinctKeys) {
    // The language is chosen before the program starts, so its menus are built with the translated
    // texts.
    ASSERT_TRUE(plat::setLanguage(GetParam()));
    startProgram(discOf({60, 60}));
    tick(2);
    QWidget* window = plat::internal::widgetOf(mainWindow())->window();
    const QList<QMenuBar*> bars = window->findChildren<QMenuBar*>();
    ASSERT_FALSE(bars.isEmpty());
    QList<QAction*> barActions;
    // Starting from the window's width means that without a corner bar the final comparison still
    // requires the popups to end inside the window.
    int right = 0, cornerLeft = window->width();
    for (QMenuBar* bar : bars) {
        if (!bar->isVisible()) continue;
        for (QAction* action : bar->actions()) {
            const QRect at = bar->actionGeometry(action);
            EXPECT_FALSE(at.isEmpty()) << action->text().toStdString() << " is not shown in the bar";
            EXPECT_TRUE(at.left() >= 0 && at.right() < bar->width()) << action->text().toStdString();
            // Each bar has its own origin, so the rectangles can be compared only after mapping
            // them to the window.
            const QRect inWindow = QRect(bar->mapTo(window, at.topLeft()), at.size());
            // The bar with several popups is the main one; a bar with a single action is taken for
            // the one that holds Help in the corner.
            if (bar->actions().size() > 1) right = std::max(right, inWindow.right());
            else cornerLeft = std::min(cornerLeft, inWindow.left());
            barActions.append(action);
        }
    }
    EXPECT_LT(right, cornerLeft) << "the bar's popups run into Help";
    // The actions of all visible bars are checked together, so Help may not share a letter with a
    // popup of the main bar.
    expectUniqueMnemonics(barActions, "the bar");
    for (int position = 0; position < 5; ++position) {
        ASSERT_TRUE(plat::testing::openMenuPopup(mainWindow(), position)) << "popup " << position;
        // Every menu below the window is checked after each opening, submenus included, so items
        // that change when a popup opens are seen too.
        for (QMenu* menu : window->findChildren<QMenu*>())
            if (!menu->actions().isEmpty()) expectUniqueMnemonics(menu->actions(), menu->title().toStdString());
    }
    if (std::string(GetParam()) == "de") {
        EXPECT_EQ(barActions.front()->text().toStdString(), "&Datei");
        // The index counts all actions of the popup, separators too. The expected text also shows
        // that the key name in the shortcut is translated.
        EXPECT_EQ(plat::internal::fromQt(barActions.front()->menu()->actions().at(2)->text()),
                  plat::internal::fromQt(QStringLiteral("&Speichern\tStrg+S")));
    }
}

// The title area's labels show their whole word; a longer one takes room from its
// field, which stays inside the window and never runs into the next label.
TEST_P(MenusInEachLanguage, TitleAreaLabelsShowTheirWholeWord) {
    ASSERT_TRUE(plat::setLanguage(GetParam()));
    startProgram();
    QWidget* client = plat::internal::clientWidgetOf(mainWindow());
    ASSERT_NE(client, nullptr);
    int labels = 0;
    for (QLabel* label : client->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
        // A label counts here only if it has text and a buddy, the field it belongs to; other
        // labels in the area are passed over.
        if (label->text().isEmpty() || !label->buddy()) continue;
        ++labels;
        // The size hint is the room the text needs in its current font; a larger hint than the
        // width would mean a cut word.
        EXPECT_LE(label->sizeHint().width(), label->width()) << label->text().toStdString();
        const QRect field = label->buddy()->geometry();
        // QRect::right() is the last pixel inside, so a label at 10 with width 50 ends at 59 and
        // its field may start at 60.
        EXPECT_GT(field.left(), label->geometry().right()) << label->text().toStdString();
        EXPECT_TRUE(client->rect().contains(field));
        EXPECT_GE(field.width(), 120);
    }
    // A label that lost its text or buddy would be skipped silently above; the count catches that.
    // It has to change along with the number of labelled fields.
    EXPECT_EQ(labels, 12);
}

// The program's files keep the point in numbers whatever the language: the C library's
// numbers stay those of the "C" locale once the platform has started (Qt took the user's).
TEST(TranslationLanguages, NumbersKeepTheirPointInTheProgramsOwnPrinting) {
    plat::initializePlatform();
    // With a null pointer setlocale only asks for the current setting and changes nothing.
    EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
    char text[16];
    // Under a locale with a decimal comma this would print "98,5".
    std::snprintf(text, sizeof text, "%.1f", 98.5);
    EXPECT_STREQ(text, "98.5");
}
