// The CDDB query and read parsers on any bytes: no crash, no leak, and a failure
// always says why in one line.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "lookup/cddb.h"

namespace {
void requireReason(bool ok, const std::string& error) {
    if (!ok && (error.empty() || error.find('\n') != std::string::npos)) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<lookup::CddbEntry> entries;
    std::string error;
    requireReason(lookup::parseCddbQuery(text, entries, error), error);
    lookup::TitleMatch match;
    error.clear();
    const bool read = lookup::parseCddbRead(text, match, error);
    requireReason(read, error);
    if (read && match.trackTitles.size() > 99) std::abort();
    return 0;
}
