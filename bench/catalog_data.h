// The benchmarks' catalogs: disc n's key and record (10 to 25 titled tracks, artists
// spread over 9 973 names), the same in every benchmark, and a scratch directory.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <random>
#include <string>

#include "catalog/disc_lookup.h"
#include "catalog/record.h"
#include "store/isamv3.h"

namespace bench {

struct Disc {
    std::int32_t length;
    std::int16_t tracks;
    std::int32_t first, second, third;
};

inline Disc discNumber(std::uint32_t n) {
    std::mt19937 random(n * 2654435761u + 17);
    const auto tracks = std::int16_t(10 + random() % 16);
    return Disc{std::int32_t(1'000'000 + n), tracks, std::int32_t(60'000 + random() % 400'000),
                std::int32_t(60'000 + random() % 400'000), std::int32_t(60'000 + random() % 400'000)};
}

// Disc n's record in `buffer`; returns its length.
inline std::int16_t writeDiscRecord(std::uint32_t n, char* buffer) {
    auto* record = reinterpret_cast<std::uint8_t*>(buffer);
    std::memset(record, 0, rec::trackTitles);
    const Disc d = discNumber(n);
    writeLe16(record, rec::currentVersion);
    writeDiscKey(record, d.length, d.tracks, d.first, d.second, d.third);
    std::snprintf(buffer + rec::artist, 51, "Artist %06u", n % 9973);
    std::snprintf(buffer + rec::title, 51, "Title of disc %u", n);
    std::size_t at = rec::trackTitles;
    for (int t = 1; t <= d.tracks; ++t) at += std::size_t(std::snprintf(buffer + at, 51, "Track %d", t)) + 1;
    return std::int16_t(at);
}

// A directory of this run's own, made at the first call ("/tmp/sonavel-bench-XXXXXX/").
inline const std::string& scratch() {
    static std::string dir;
    if (dir.empty()) {
        std::string pattern = (std::filesystem::temp_directory_path() / "sonavel-bench-XXXXXX").string();
        dir = std::string(::mkdtemp(pattern.data())) + "/";
    }
    return dir;
}

// A catalog of discs 0 .. count-1 in the scratch directory, made once per count (1000
// discs to a commit) and read through once, so that what is timed reads a settled cache.
inline std::string catalogOf(std::int64_t count) {
    static std::map<std::int64_t, std::string> made;
    if (auto it = made.find(count); it != made.end()) return it->second;
    const std::string base = scratch() + "cat" + std::to_string(count);
    bt3VlCreate(base.c_str(), catalogKeys, catalogMinRecord, catalogMaxRecord, catalogGranule);
    IsamFd* set = bt3Open(base.c_str(), catalogOpenMode);
    char* buffer = bt3GetBuff(set, 0);
    for (std::int64_t n = 0; n < count; n += 1000) {
        bt3BatchBegin(set);
        for (std::int64_t i = n; i < count && i < n + 1000; ++i)
            bt3VlAdd(set, buffer, writeDiscRecord(std::uint32_t(i), buffer));
        bt3BatchCommit(set);
    }
    for (std::int16_t r = bt3Start(set, buffer); r > 0 && bt3Status(set) != kIsAtEnd; r = bt3Next(set, buffer)) {
    }
    bt3FreeBuff(buffer);
    bt3Close(set);
    ::sync();
    made[count] = base;
    return base;
}

}  // namespace bench
