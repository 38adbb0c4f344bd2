// The language texts are shown in. The program's texts stay English in its code and
// data; the platform shows each in the user's language where it turns into a text on
// the screen: the string table as it is loaded, menus and dialog templates as they are
// built. Each text is looked up by its English form within a context: "strings" for
// the string table, "menu" for menus, a dialog template's name (upper case) for its
// texts, and the program's own contexts for texts it translates itself (translate()).
//
// Texts that reach files, the drive or other programs (command strings, ini keys,
// catalog records) are never translated: nothing here is used for them.
#pragma once

#include <string>
#include <vector>

// Marks an English text for the translation tools (lupdate is told to read it as
// QT_TRANSLATE_NOOP); it is the text itself. translate(context, text) shows it.
#define TRANSLATABLE(context, text) text

namespace plat {

// Chooses the language of the user's locale (LANGUAGE, LC_ALL, LC_MESSAGES, LANG, in
// that order): the first of its languages the program is translated into, English when
// an English one comes first or none is. Qt's own texts (standard buttons, file
// dialogs) follow. Called as the platform starts.
void useUserLanguage();

// Shows texts in `language` ("de", "fr_FR", "es-ES"; "" or "en": English) from now on
// (windows and dialogs made afterwards). False, and English, when the program has no
// translation into it.
bool setLanguage(const std::string& language);

// The language in use: "de", "fr", ... ("" for English).
std::string currentLanguage();

// The languages the program ships ("de", "es", "fr", "ja").
std::vector<std::string> shippedLanguages();

// `source` (English, stored form) in the language in use, as UTF-8 (which reads as
// itself by the code page rule, so a UTF-8 path or reason printed into it stays whole);
// `source` itself when there is no translation. A translation whose printf conversions ("%s",
// "%ld", ...) are not the source's, in the same order, is never used: a format keeps
// the arguments its caller passes.
std::string translate(const char* context, const std::string& source);

// True when `translation` has the printf conversions of `source`, in the same order
// (both as UTF-8); "%%" is no conversion.
bool sameConversions(const std::string& source, const std::string& translation);

// Shows texts as the Qt Linguist file `qmFile` translates them (setLanguage("") ends
// it): a translation being written, tried without building; tests. False when it cannot
// be read.
bool useTranslationFile(const std::string& qmFile);

}  // namespace plat
