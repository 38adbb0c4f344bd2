// The names of a set's files: its base and an extension (".nx", ".mp", ".st", ".dt",
// ".nx$"). A set whose files are named in capitals ("ROCK.ST", "ROCK.NX",
// "ROCK.MP"), as other systems write them, is found under those names.
#pragma once

#include <string>

// base + extension when that file exists or neither form does (a file to be created);
// base + the extension in capitals when only that one exists.
std::string setFileName(const std::string& base, const char* extension);

// The name under which the file exists (either form, as setFileName picks), or
// an empty string when neither does.
std::string existingSetFile(const std::string& base, const char* extension);
