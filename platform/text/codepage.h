// The code page of stored texts: which bytes of a catalog field (or any text the
// program keeps as bytes) form which characters. Plain C++, for every layer and tool.
//
// Storing: a text whose characters all exist in Windows-1252 is stored in it, one byte
// a character, as the desktop the catalog format comes from stored it; any other text
// is stored as UTF-8, and so is the rare 1252 text whose bytes would read back as UTF-8
// ("Ã©"), so every text reads back as it was written.
// Reading: bytes that are valid UTF-8 and hold at least one multi-byte sequence are
// UTF-8; all other bytes are Windows-1252 (0x80 … 0x9F are its printable characters;
// its five unassigned bytes 0x81, 0x8D, 0x8F, 0x90, 0x9D stand for U+0081 … U+009D, so
// every byte string reads and stores back unchanged).
//
// Pure ASCII is the same in both forms. A limit on a stored text counts bytes of its
// stored form, and a cut never falls inside a character.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

namespace codepage {

// True when `stored` reads as UTF-8 (valid, with a multi-byte sequence).
bool readsAsUtf8(std::string_view stored);

// The text of stored bytes, as UTF-8.
std::string toUtf8(std::string_view stored);

// The stored form of a UTF-8 text. Bytes that are not valid UTF-8 count as U+FFFD.
std::string fromUtf8(std::string_view utf8);

// The stored form of the longest run of whole characters at the start of `utf8` whose
// stored form takes at most maxBytes bytes.
std::string fitUtf8(std::string_view utf8, std::size_t maxBytes);

// A stored text cut to at most maxBytes bytes of stored form, by whole characters:
// unchanged, byte for byte, when it fits already.
std::string fitStored(std::string_view stored, std::size_t maxBytes);

// A stored text without its last character ("" stays "").
std::string withoutLastCharacter(std::string_view stored);

// Stored texts put one after another as one stored text: each part read by the rule,
// the whole stored again (a Western part and a Czech part make one text that reads
// right, which their bytes side by side would not).
std::string joinStored(std::initializer_list<std::string_view> parts);

// `format` (a stored text) with each "%s" replaced by the next of `texts` (stored
// texts) and "%%" by "%"; the result stored again. Other conversions stay as written;
// a "%s" beyond the texts becomes "".
std::string formatStored(std::string_view format, std::initializer_list<std::string_view> texts);

}  // namespace codepage
