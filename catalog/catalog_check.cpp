#include "catalog/catalog_check.h"

#include <cstring>

#include "catalog/record.h"
#include "store/errors.h"
#include "store/flen3.h"
#include "store/isamv3.h"
#include "store/vlen3.h"

namespace {

constexpr int maxTitle = 50;

// Length of the NUL-ended text at `at` within `limit` bytes, -1 when it has no end there.
int endedLength(const std::uint8_t* at, std::size_t limit) {
    const void* nul = std::memchr(at, 0, limit);
    return nul == nullptr ? -1 : int(static_cast<const std::uint8_t*>(nul) - at);
}

SetCheckOptions catalogCheckOptions() {
    SetCheckOptions options;
    options.fallbackKeys = catalogKeys;
    options.recordRule = catalogRecordProblem;
    return options;
}

}  // namespace

std::string catalogRecordProblem(const std::uint8_t* bytes, std::size_t length) {
    if (length < rec::trackTitles) return "only " + std::to_string(length) + " bytes";
    const int tracks = readLe16(bytes + rec::trackCount);
    if (tracks < 1 || tracks > 99) return "track count " + std::to_string(tracks);
    if (endedLength(bytes + rec::artist, maxTitle + 1) < 0) return "the artist has no end";
    if (endedLength(bytes + rec::title, maxTitle + 1) < 0) return "the title has no end";
    std::size_t at = rec::trackTitles;
    for (int t = 1; t <= tracks; ++t) {
        const int n = at < length ? endedLength(bytes + at, length - at) : -1;
        if (n < 0) return "the title of track " + std::to_string(t) + " is missing";
        if (n > maxTitle) return "the title of track " + std::to_string(t) + " is longer than 50 characters";
        at += std::size_t(n) + 1;
    }
    if (at != length) return std::to_string(length - at) + " bytes after the last track title";
    return "";
}

SetCheck verifyCatalog(const std::string& base) { return checkVlSet(base, catalogCheckOptions()); }

SetRepair repairCatalog(const std::string& base) {
    SetRepairOptions options;
    options.check = catalogCheckOptions();
    options.keys = catalogKeys;
    options.minLength = catalogMinRecord;
    options.maxLength = catalogMaxRecord;
    options.granule = catalogGranule;
    return repairVlSet(base, options);
}

bool isDamageCode(std::int16_t code) {
    switch (code) {
        case kErrHeadRead:         // a header block cut short
        case kErrVersion:          // not this store's version
        case kErrInternal:         // a structure that cannot be
        case kErrLioInitialHead:   // the index file's first header missing
        case kErrLioBadRecord:     // a key naming a record that is not there
        case kErrLioCorrupt:       // an index file not closed cleanly
        case kErrIsBadKeyDef:      // the key block in the stash
        case kErrIsBadIndexCount:
        case kErrIsNoCurrent:      // a key missing from an index during a delete
        case kErrIsKeysDiffer:
        case kErrIsKeyNotFound:
        case kErrIsKeyInsert:
        case kErrIsCountMismatch:
        case kErrVlCorrupt:
        case kErrVlIntegrity:
            return true;
        default:
            return false;
    }
}
