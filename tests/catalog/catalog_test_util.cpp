/*
 * Makes catalog files through the store's own calls and reads them back for comparison. A record
 * starts as a zero-filled block with the disc key in it; makeCatalog adds the texts and stores it,
 * while storedRecord hands the same kind of block to the store's find. Both take the key from one
 * function, so they agree on it. The set is opened and closed within the call, so the program
 * under test can open it afterwards.
 */
#include "tests/catalog/catalog_test_util.h"

#include <gtest/gtest.h>

#include <cstring>

#include "catalog/record.h"
#include "store/isamv3.h"

namespace sonavel_test {
namespace {

// Tracks the disc lacks count as length 0: tracks of 60000 and 70000 ms give a total of 130000 and
// the lengths 60000, 70000 and 0.
std::vector<std::uint8_t> keyRecord(const plat::DiscDescription& disc) {
    std::vector<std::uint8_t> record(rec::trackTitles, 0);
    const int n = int(disc.tracks.size());
    std::int32_t total = 0;
    for (const auto& t : disc.tracks) total += t.lengthMs;
    auto len = [&](int i) { return i < n ? disc.tracks[std::size_t(i)].lengthMs : 0; };
    writeDiscKey(record.data(), total, std::int16_t(n), len(0), len(1), len(2));
    return record;
}

}  // namespace

// Must return void for the ASSERT macros; a failure in them ends this function, not the calling
// test.
void makeCatalog(const std::string& base, const std::vector<StoredDisc>& discs, std::int16_t maxRecord) {
    ASSERT_EQ(bt3VlCreate(base.c_str(), catalogKeys, catalogMinRecord, maxRecord, catalogGranule), 0)
        << bt3ErrText();
    IsamFd* set = bt3Open(base.c_str(), 0x4001);
    ASSERT_NE(set, nullptr) << bt3ErrText();
    char* buffer = bt3GetBuff(set, 0);
    for (const StoredDisc& d : discs) {
        std::vector<std::uint8_t> record = keyRecord(d.disc);
        writeLe16(record.data(), d.version);
        std::strncpy(reinterpret_cast<char*>(record.data()) + rec::artist, d.artist.c_str(), 50);
        std::strncpy(reinterpret_cast<char*>(record.data()) + rec::title, d.title.c_str(), 50);
        for (std::size_t t = 0; t < d.disc.tracks.size(); ++t) {
            // A track without a title still adds its terminator, so later titles keep their track
            // numbers.
            const std::string title = t < d.tracks.size() ? d.tracks[t] : "";
            record.insert(record.end(), title.begin(), title.end());
            record.push_back(0);
        }
        std::memcpy(buffer, record.data(), record.size());
        ASSERT_GT(bt3VlAdd(set, buffer, std::int16_t(record.size())), 0) << bt3ErrText();
    }
    bt3FreeBuff(buffer);
    ASSERT_EQ(bt3Close(set), 0);
}

std::vector<std::uint8_t> storedRecord(const std::string& base, const plat::DiscDescription& disc) {
    IsamFd* set = bt3Open(base.c_str(), 0x4001);
    if (set == nullptr) return {};
    char* buffer = bt3GetBuff(set, 0);
    const std::vector<std::uint8_t> key = keyRecord(disc);
    std::memcpy(buffer, key.data(), key.size());
    // The buffer carries the key in and the found record out, so it is copied before being freed.
    const int length = bt3Find(set, buffer);
    std::vector<std::uint8_t> out;
    if (length > 0) out.assign(reinterpret_cast<std::uint8_t*>(buffer), reinterpret_cast<std::uint8_t*>(buffer) + length);
    bt3FreeBuff(buffer);
    bt3Close(set);
    return out;
}

// Returns -1 when the set cannot be opened, which keeps that apart from an empty catalog's 0.
std::int32_t recordCount(const std::string& base) {
    IsamFd* set = bt3Open(base.c_str(), 0x4001);
    if (set == nullptr) return -1;
    const std::int32_t n = bt3Count(set);
    bt3Close(set);
    return n;
}

}  // namespace sonavel_test
