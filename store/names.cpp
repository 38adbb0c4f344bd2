/*
 * Finds which spelling of a set file is on disk by asking stat for the extension as given, then
 * for its capitals; setFileName turns existingSetFile's empty answer back into the given spelling,
 * so a new file can be created.
 */
#include "store/names.h"

#include <sys/stat.h>

#include <cctype>

namespace {

bool exists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

}  // namespace

std::string existingSetFile(const std::string& base, const char* extension) {
  std::string name = base + extension;
  if (exists(name)) return name;
  std::string capitals = base;
  for (const char* c = extension; *c != '\0'; ++c)
    capitals += static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
  return exists(capitals) ? capitals : std::string();
}

std::string setFileName(const std::string& base, const char* extension) {
  std::string name = existingSetFile(base, extension);
  return name.empty() ? base + extension : name;
}
