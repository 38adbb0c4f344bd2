// The texts of the program's string table (panel/resources/strings.h), as the
// catalog, the player and the panel show them. Only the platform is below it.
#pragma once

#include <cstdint>
#include <string>

// String `number` of the table ("" when it has none).
std::string text(std::uint32_t number);

// A string-table format with one text argument, of any length.
std::string formatText(std::uint32_t stringNumber, const std::string& argument);
