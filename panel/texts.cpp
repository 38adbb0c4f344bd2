#include "panel/texts.h"

#include <cstdio>

#include "platform/app.h"
#include "platform/resource.h"

std::string text(std::uint32_t number) { return plat::loadString(plat::programInstance(), number); }

std::string formatText(std::uint32_t stringNumber, const std::string& argument) {
    const std::string format = text(stringNumber);
    const int needed = std::snprintf(nullptr, 0, format.c_str(), argument.c_str());
    if (needed < 0) return format;
    std::string out(std::size_t(needed) + 1, '\0');
    std::snprintf(out.data(), out.size(), format.c_str(), argument.c_str());
    out.resize(std::size_t(needed));
    return out;
}
