/*
 * Gathers the texts of the string table, the menus and the dialogs into one list, converting each
 * to UTF-8 and pairing it with its translation context.
 */
#include "platform/registered_texts.h"

#include <set>

#include "platform/text/codepage.h"
#include "platform/menu_internal.h"
#include "platform/translation_internal.h"

namespace plat {

std::vector<TranslatableText> registeredTexts() {
    std::vector<TranslatableText> out;
    std::set<std::pair<std::string, std::string>> seen;
    auto add = [&](const std::string& context, const std::string& stored) {
        if (stored.empty()) return;
        const std::string source = codepage::toUtf8(stored);
        // The set only detects repeats; the list keeps first-seen order. One text in two contexts
        // gives two entries.
        if (seen.insert({context, source}).second) out.push_back({context, source});
    };
    for (const std::string& text : internal::registeredStringTexts()) add(internal::stringsContext, text);
    for (const std::string& text : internal::registeredMenuTexts()) add(internal::menuContext, internal::menuLabel(text));
    for (const auto& [name, text] : internal::registeredDialogTexts()) add(name, text);
    return out;
}

}  // namespace plat
