#include "catalog/catalog_check.h"

#include <cstring>

#include "catalog/record.h"
#include "store/errors.h"
#include "store/flen3.h"
#include "store/isamv3.h"
#include "store/names.h"
#include "store/vlen3.h"

namespace {

constexpr int maxTitle = 50;

// Length of the NUL-ended text at `at` within `limit` bytes, -1 when it has no end there.
int endedLength(const std::uint8_t* at, std::size_t limit) {
    const void* nul = std::memchr(at, 0, limit);
    return nul == nullptr ? -1 : int(static_cast<const std::uint8_t*>(nul) - at);
}

// Where the record at `bytes` ends within `limit` bytes, or -1 with `why` when it is not
// shaped as a catalog record there.
std::int64_t recordEnd(const std::uint8_t* bytes, std::size_t limit, std::string& why) {
    if (limit < rec::trackTitles) {
        why = "only " + std::to_string(limit) + " bytes";
        return -1;
    }
    const int tracks = readLe16(bytes + rec::trackCount);
    if (tracks < 1 || tracks > 99) why = "track count " + std::to_string(tracks);
    else if (endedLength(bytes + rec::artist, maxTitle + 1) < 0) why = "the artist has no end";
    else if (endedLength(bytes + rec::title, maxTitle + 1) < 0) why = "the title has no end";
    if (!why.empty()) return -1;
    std::size_t at = rec::trackTitles;
    for (int t = 1; t <= tracks; ++t) {
        const int n = at < limit ? endedLength(bytes + at, limit - at) : -1;
        if (n < 0) why = "the title of track " + std::to_string(t) + " is missing";
        else if (n > maxTitle) why = "the title of track " + std::to_string(t) + " is longer than 50 characters";
        if (!why.empty()) return -1;
        at += std::size_t(n) + 1;
    }
    return std::int64_t(at);
}

// A record found without the map: only one this program writes is taken, version 100
// with a disc key whose track count and lengths agree (tracks the disc does not have
// are 0, those it has are not, and they fit in the disc's length).
std::int64_t salvagedRecordLength(const std::uint8_t* bytes, std::size_t available, std::string& why) {
    if (available < rec::trackTitles) {
        why = "only " + std::to_string(available) + " bytes";
        return -1;
    }
    const int version = readLe16(bytes + rec::version);
    if (version != rec::currentVersion) {
        why = "version " + std::to_string(version);
        return -1;
    }
    const int tracks = readLe16(bytes + rec::trackCount);
    const std::int64_t discLength = readLe32(bytes + rec::discLength);
    std::int64_t sum = 0;
    bool agree = tracks >= 1 && tracks <= 99 && discLength > 0;
    for (int t = 1; t <= 3 && agree; ++t) {
        const std::int64_t length = readLe32(bytes + rec::trackLength1 + 4 * std::size_t(t - 1));
        agree = t <= tracks ? length > 0 : length == 0;
        sum += length;
    }
    if (!agree || sum > discLength) {
        why = "its disc key does not agree with itself";
        return -1;
    }
    return recordEnd(bytes, available, why);
}

SetCheckOptions catalogCheckOptions() {
    SetCheckOptions options;
    options.fallbackKeys = catalogKeys;
    options.recordRule = catalogRecordProblem;
    options.salvageMeasure = salvagedRecordLength;
    return options;
}

}  // namespace

std::string catalogRecordProblem(const std::uint8_t* bytes, std::size_t length) {
    std::string why;
    const std::int64_t end = recordEnd(bytes, length, why);
    if (end < 0) return why;
    if (std::size_t(end) != length) return std::to_string(length - std::size_t(end)) + " bytes after the last track title";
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

std::vector<std::string> missingCatalogFiles(const std::string& base) {
    std::vector<std::string> missing;
    const std::string name = base.substr(base.find_last_of('/') + 1);
    for (const char* ext : {".st", ".mp", ".nx"})
        if (existingSetFile(base, ext).empty()) missing.push_back(name + ext);
    return missing;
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
