// Inside the platform layer: where texts are translated as they are shown.
#pragma once

#include <QString>

#include <string>
#include <utility>
#include <vector>

#include "platform/dialog.h"

namespace plat::internal {

inline constexpr const char* stringsContext = "strings";
inline constexpr const char* menuContext = "menu";

// As the application starts: the language chosen already (a text translated before,
// a test's choice) reaches Qt's own texts, or the user's is chosen now.
void startTranslations();

// The registered texts (resource.cpp, dialog.cpp): the string table's, every item of
// every menu template, and each dialog template's caption and control texts with
// their context.
std::vector<std::string> registeredStringTexts();
std::vector<std::string> registeredMenuTexts();
std::vector<std::pair<std::string, std::string>> registeredDialogTexts();

// A menu item's text before the key shown after its tab ("&Save" of "&Save\tCtrl+S").
std::string menuLabel(const std::string& text);
// A menu item's text as the menu shows it: the label translated, the key in the
// language's names of keys ("Strg+S").
QString shownMenuText(const std::string& text);

// The context of a dialog template's texts: its name in upper case.
std::string dialogContext(const std::string& name);
// `tmpl` with its caption and its controls' texts translated (icons keep their names).
DialogTemplate translatedTemplate(const DialogTemplate& tmpl, const std::string& name);

}  // namespace plat::internal
