// Private-profile (ini) files: "[section]" headers and "key=value" lines.
//
// Section and key names compare case-insensitively (ASCII). Lines starting with ';' or
// '#' are comments. A write keeps every other section, line and comment as it was and
// replaces the file atomically (a temporary file beside it, then a rename), so a reader
// never sees a half-written file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace plat {

// The leading integer of `text`: optional blanks (spaces, tabs), an optional sign, then
// decimal digits; the digits stop at the first other character. No digits gives 0; a
// value beyond the 32-bit range saturates at its nearest end.
std::int32_t parseLeadingInt(std::string_view text);

// The value of `key` in `section` of the file at `path`, parsed by parseLeadingInt;
// `defaultValue` when the file, the section or the key is missing.
std::int32_t profileInt(const std::string& path, std::string_view section, std::string_view key,
                        std::int32_t defaultValue);

// The value of `key` (blanks around it removed); `defaultValue` when missing.
std::string profileString(const std::string& path, std::string_view section, std::string_view key,
                          std::string_view defaultValue);

// Every key of `section` with its value (blanks around both removed), in file order;
// empty when the file or the section is missing.
std::vector<std::pair<std::string, std::string>> profileSection(const std::string& path, std::string_view section);

// Sets `key` in `section` to `value`, creating the file, the section or the key as
// needed. Returns false (and leaves the old file untouched) when the file cannot be
// written, or when the names or the value would not stay one line: a line break
// anywhere, ']' in the section, an empty key, '=' in the key, a key that starts a
// comment or a section header.
bool writeProfileString(const std::string& path, std::string_view section, std::string_view key,
                        std::string_view value);

// Replaces the file at `path` by `contents` atomically. Returns false on failure, with
// the old file untouched and no temporary file left behind.
bool replaceFileAtomically(const std::string& path, std::string_view contents);

}  // namespace plat
