/*
 * Cuts stored bytes at the first NUL, then converts them.
 */
#include "catalog/record_text.h"

#include "platform/text/codepage.h"

std::string recordTextToUtf8(const std::string& bytes) { return codepage::toUtf8(bytes.substr(0, bytes.find('\0'))); }
