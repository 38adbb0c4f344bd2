#include "catalog/record_text.h"

#include <cstdint>

namespace {

// Windows-1252 0x80 … 0x9F; 0 where the code page defines no character.
constexpr char16_t cp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

void appendUtf8(std::string& out, std::uint32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

// True when s is valid UTF-8 (no overlong forms, no surrogates) with at least one
// multi-byte sequence.
bool isMultiByteUtf8(const std::string& s) {
    bool multi = false;
    for (std::size_t i = 0; i < s.size();) {
        const auto b = std::uint8_t(s[i]);
        int extra = 0;
        std::uint32_t c = 0;
        if (b < 0x80) {
            ++i;
            continue;
        } else if (b >= 0xC2 && b <= 0xDF) {
            extra = 1;
            c = b & 0x1F;
        } else if (b >= 0xE0 && b <= 0xEF) {
            extra = 2;
            c = b & 0x0F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            extra = 3;
            c = b & 0x07;
        } else {
            return false;
        }
        if (i + std::size_t(extra) >= s.size()) return false;
        for (int k = 1; k <= extra; ++k) {
            const auto t = std::uint8_t(s[i + std::size_t(k)]);
            if ((t & 0xC0) != 0x80) return false;
            c = (c << 6) | (t & 0x3F);
        }
        if ((extra == 2 && (c < 0x800 || (c >= 0xD800 && c <= 0xDFFF))) || (extra == 3 && (c < 0x10000 || c > 0x10FFFF)))
            return false;
        multi = true;
        i += std::size_t(extra) + 1;
    }
    return multi;
}

}  // namespace

std::string recordTextToUtf8(const std::string& bytes) {
    const std::string field = bytes.substr(0, bytes.find('\0'));
    if (isMultiByteUtf8(field)) return field;
    std::string out;
    out.reserve(field.size() * 2);
    for (const char ch : field) {
        const auto b = std::uint8_t(ch);
        if (b >= 0x80 && b < 0xA0 && cp1252High[b - 0x80] != 0) appendUtf8(out, cp1252High[b - 0x80]);
        else appendUtf8(out, b);
    }
    return out;
}
