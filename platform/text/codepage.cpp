#include "platform/text/codepage.h"

namespace codepage {
namespace {

using CodePoints = std::u32string;

constexpr char32_t replacement = 0xFFFD;

// Windows-1252 bytes 0x80 … 0x9F; the unassigned ones stand for the same C1 control.
constexpr char32_t high1252[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80 … 87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88 … 8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90 … 97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98 … 9F
};

// The Windows-1252 byte of a character, or -1 when the code page lacks it.
int byteOf1252(char32_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return int(c);
    for (int i = 0; i < 32; ++i)
        if (high1252[i] == c) return 0x80 + i;
    return -1;
}

char32_t charOf1252(unsigned char b) { return b >= 0x80 && b < 0xA0 ? high1252[b - 0x80] : char32_t(b); }

// Decodes one UTF-8 sequence at `at`: its character and length, or length 0 when the
// bytes there are not a valid sequence (overlong forms, surrogates and values beyond
// U+10FFFF are not).
std::size_t decodeOne(std::string_view s, std::size_t at, char32_t& out) {
    const auto b0 = static_cast<unsigned char>(s[at]);
    if (b0 < 0x80) {
        out = b0;
        return 1;
    }
    std::size_t length = 0;
    char32_t c = 0;
    char32_t least = 0;
    if ((b0 & 0xE0) == 0xC0) length = 2, c = b0 & 0x1F, least = 0x80;
    else if ((b0 & 0xF0) == 0xE0) length = 3, c = b0 & 0x0F, least = 0x800;
    else if ((b0 & 0xF8) == 0xF0) length = 4, c = b0 & 0x07, least = 0x10000;
    else return 0;
    if (at + length > s.size()) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        const auto b = static_cast<unsigned char>(s[at + i]);
        if ((b & 0xC0) != 0x80) return 0;
        c = (c << 6) | (b & 0x3F);
    }
    if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
    out = c;
    return length;
}

// The characters of UTF-8 text; invalid bytes become U+FFFD, one each.
CodePoints decodeUtf8(std::string_view s) {
    CodePoints out;
    out.reserve(s.size());
    for (std::size_t at = 0; at < s.size();) {
        char32_t c = 0;
        const std::size_t n = decodeOne(s, at, c);
        out.push_back(n == 0 ? replacement : c);
        at += n == 0 ? 1 : n;
    }
    return out;
}

void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(char(c));
    } else if (c < 0x800) {
        out.push_back(char(0xC0 | (c >> 6)));
        out.push_back(char(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(char(0xE0 | (c >> 12)));
        out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(char(0x80 | (c & 0x3F)));
    } else {
        out.push_back(char(0xF0 | (c >> 18)));
        out.push_back(char(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(char(0x80 | (c & 0x3F)));
    }
}

CodePoints decodeStored(std::string_view stored) {
    if (readsAsUtf8(stored)) return decodeUtf8(stored);
    CodePoints out;
    out.reserve(stored.size());
    for (char b : stored) out.push_back(charOf1252(static_cast<unsigned char>(b)));
    return out;
}

bool fits1252(const CodePoints& text, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i)
        if (byteOf1252(text[i]) < 0) return false;
    return true;
}

// The stored form of the first `count` characters. A text in the code page whose bytes
// there would read back as UTF-8 (such as "Ã©", whose bytes C3 A9 read as "é") is
// stored as UTF-8 instead, so that every text reads back as it was written.
std::string encodeStored(const CodePoints& text, std::size_t count) {
    std::string out;
    out.reserve(count);
    if (fits1252(text, count)) {
        for (std::size_t i = 0; i < count; ++i) out.push_back(char(byteOf1252(text[i])));
        if (!readsAsUtf8(out)) return out;
        out.clear();
    }
    for (std::size_t i = 0; i < count; ++i) appendUtf8(out, text[i]);
    return out;
}

// The most characters from the start of `text` whose stored form fits in maxBytes.
// Each character takes at least a byte, so no more than maxBytes are tried.
std::size_t fittingCount(const CodePoints& text, std::size_t maxBytes) {
    std::size_t best = 0;
    for (std::size_t count = 1; count <= text.size() && count <= maxBytes; ++count)
        if (encodeStored(text, count).size() <= maxBytes) best = count;
    return best;
}

}  // namespace

bool readsAsUtf8(std::string_view stored) {
    bool multiByte = false;
    for (std::size_t at = 0; at < stored.size();) {
        char32_t c = 0;
        const std::size_t n = decodeOne(stored, at, c);
        if (n == 0) return false;
        multiByte = multiByte || n > 1;
        at += n;
    }
    return multiByte;
}

std::string toUtf8(std::string_view stored) {
    if (readsAsUtf8(stored)) return std::string(stored);
    std::string out;
    out.reserve(stored.size());
    for (char b : stored) appendUtf8(out, charOf1252(static_cast<unsigned char>(b)));
    return out;
}

std::string fromUtf8(std::string_view utf8) {
    const CodePoints text = decodeUtf8(utf8);
    return encodeStored(text, text.size());
}

std::string fitUtf8(std::string_view utf8, std::size_t maxBytes) {
    const CodePoints text = decodeUtf8(utf8);
    return encodeStored(text, fittingCount(text, maxBytes));
}

std::string fitStored(std::string_view stored, std::size_t maxBytes) {
    if (stored.size() <= maxBytes) return std::string(stored);
    const CodePoints text = decodeStored(stored);
    return encodeStored(text, fittingCount(text, maxBytes));
}

std::string withoutLastCharacter(std::string_view stored) {
    const CodePoints text = decodeStored(stored);
    return text.empty() ? std::string() : encodeStored(text, text.size() - 1);
}

std::string joinStored(std::initializer_list<std::string_view> parts) {
    std::string utf8;
    for (std::string_view part : parts) utf8 += toUtf8(part);
    return fromUtf8(utf8);
}

std::string formatStored(std::string_view format, std::initializer_list<std::string_view> texts) {
    const std::string pattern = toUtf8(format);
    auto next = texts.begin();
    std::string utf8;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '%' && i + 1 < pattern.size() && (pattern[i + 1] == 's' || pattern[i + 1] == '%')) {
            if (pattern[i + 1] == '%') utf8.push_back('%');
            else if (next != texts.end()) utf8 += toUtf8(*next++);
            ++i;
            continue;
        }
        utf8.push_back(pattern[i]);
    }
    return fromUtf8(utf8);
}

}  // namespace codepage
