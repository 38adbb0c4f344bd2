// A record's texts as UTF-8 for the world outside the program (the catalog tool's
// JSON and CSV). A field that is valid UTF-8 and holds a multi-byte sequence is
// UTF-8 already; any other field is Windows-1252, the code page the program types in.
#pragma once

#include <string>

// The field's bytes (up to its NUL, or the whole string) as UTF-8. The five bytes
// Windows-1252 leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) become the control
// characters of the same number, so no byte is lost.
std::string recordTextToUtf8(const std::string& bytes);
