/*
 * Fetches a disc's titles from the catalog at base, opened shared and read-only. A key made from
 * the drive's table of contents goes into the record buffer, bt3Find looks it up, and a hit is
 * converted from the catalog's codepage into UTF-8 titles. A miss or a failure leaves titles as
 * they were, and a failure sets error.
 */
#include "rip/catalog_titles.h"

#include <sys/stat.h>

#include <cstdint>
#include <cstring>

#include "catalog/record.h"
#include "catalog/working_copy.h"
#include "platform/text/codepage.h"
#include "store/isamv3.h"

namespace rip {

CatalogFind findCatalogTitles(const std::string& base, const plat::DriveToc& toc, DiscTitles& titles,
                              std::string& error) {
    struct stat st;
    // A catalog that does not exist is an ordinary miss, not an error.
    if (::stat((base + ".st").c_str(), &st) != 0) return CatalogFind::notFound;
    const auto count = std::int16_t(toc.tracks.size() > 99 ? 99 : toc.tracks.size());
    // A disc with fewer than three tracks puts 0 in the key for those it lacks.
    const auto length = [&](std::size_t i) { return i < toc.tracks.size() ? toc.tracks[i].lengthMs : 0; };
    char* record = bt3GetBuff(nullptr, catalogReadBufferSize);
    if (!record) {
        error = "no memory for a catalog record";
        return CatalogFind::failed;
    }
    std::memset(record, 0, std::size_t(catalogReadBufferSize));
    auto* bytes = reinterpret_cast<std::uint8_t*>(record);
    writeDiscKey(bytes, toc.lengthMs(), count, length(0), length(1), length(2));
    IsamFd* handle = bt3Open(base.c_str(), kIsShared | kIsReadOnly);
    if (!handle) {
        error = "the catalog " + base + " cannot be read: " + bt3ErrText();
        bt3FreeBuff(record);
        return CatalogFind::failed;
    }
    // The buffer holds the key going in and the record coming out. A negative result is an error,
    // 0 a miss, and a positive one is handed to unpackTrackTitles with the record.
    const int found = bt3Find(handle, record);
    CatalogFind outcome = CatalogFind::notFound;
    if (found < 0) {
        error = "the catalog " + base + " cannot be read: " + bt3ErrText();
        outcome = CatalogFind::failed;
    } else if (found > 0) {
        char field[titleSize];
        readTextField(bytes, rec::artist, field);
        titles.artist = codepage::toUtf8(field);
        readTextField(bytes, rec::title, field);
        titles.album = codepage::toUtf8(field);
        unpackTrackTitles(bytes, std::size_t(found), count);
        titles.tracks.clear();
        // The catalog counts every track; the rip's titles are the audio tracks'.
        for (int t = 1; t <= count; ++t)
            if (toc.tracks[std::size_t(t - 1)].audio) titles.tracks.push_back(codepage::toUtf8(trackTitles[t]));
        titles.source = "catalog";
        outcome = CatalogFind::found;
    }
    bt3Close(handle);
    bt3FreeBuff(record);
    return outcome;
}

}  // namespace rip
