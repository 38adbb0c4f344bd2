// Prints every text the program registers, one QT_TRANSLATE_NOOP mark a line with its
// context, for lupdate: the string table, the menus and the dialog templates are data,
// so the translation sources take their texts from what is registered.
#include <cstdio>
#include <string>

#include "panel/resources/resources.h"
#include "platform/registered_texts.h"

namespace {

std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '\\' || c == '"') out += std::string("\\") + c;
        else if (c == '\n') out += "\\n";
        else if (c == '\t') out += "\\t";
        else out.push_back(c);
    }
    return out + "\"";
}

}  // namespace

// sonavel-texts OUT.cpp
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: sonavel-texts OUT.cpp\n");
        return 2;
    }
    registerStringTable();
    registerMenus();
    registerDialogTemplates();
    std::FILE* out = std::fopen(argv[1], "w");
    if (!out) {
        std::perror(argv[1]);
        return 1;
    }
    std::fprintf(out, "// Made by sonavel-texts: the program's registered texts, for lupdate.\n");
    for (const plat::TranslatableText& t : plat::registeredTexts())
        std::fprintf(out, "QT_TRANSLATE_NOOP(%s, %s)\n", quoted(t.context).c_str(), quoted(t.source).c_str());
    return std::fclose(out) == 0 ? 0 : 1;
}
