#include "panel/texts.h"

#include "platform/app.h"
#include "platform/resource.h"
#include "platform/text/codepage.h"

std::string text(std::uint32_t number) { return plat::loadString(plat::programInstance(), number); }

// By the code page rule: the format (a translation in UTF-8, the English text) and the
// argument (a path in UTF-8, a title in Windows-1252) each read as what they are.
std::string formatText(std::uint32_t stringNumber, const std::string& argument) {
    return codepage::formatStored(text(stringNumber), {argument});
}
