// The texts the program registers with the platform (string table, menu templates,
// dialog templates), each with the context it is translated in: what the translation
// sources hold for them (tools/texts prints them for lupdate, a test checks them).
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace plat {

struct TranslatableText {
    std::string context;
    std::string source;  // UTF-8
};
// Each (context, text) once.
std::vector<TranslatableText> registeredTexts();

namespace internal {
// What each registry holds (resource.cpp, dialog.cpp): the string table's texts, every
// item text of every menu template, each dialog template's texts with their context.
std::vector<std::string> registeredStringTexts();
std::vector<std::string> registeredMenuTexts();
std::vector<std::pair<std::string, std::string>> registeredDialogTexts();
}  // namespace internal

}  // namespace plat
