// A catalog record as one JSON line or one CSV row, texts in UTF-8.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct DiscRow {
    std::int32_t record = 0;
    std::int16_t version = 0;
    std::int32_t discLength = 0;
    std::int16_t trackCount = 0;
    std::int32_t trackLength[3] = {};
    std::string artist, title;         // UTF-8
    std::vector<std::string> tracks;   // UTF-8, one per track
};

// The row of a record that catalogRecordProblem accepts.
DiscRow discRowOf(std::int32_t record, const std::vector<std::uint8_t>& bytes);

// {"record":1,"version":100,"discLength":…,"trackCount":…,"trackLengths":[…],
//  "artist":"…","title":"…","tracks":["…",…]}
std::string jsonLine(const DiscRow& row);

// The CSV header and a row with `trackColumns` track-title columns (RFC 4180).
std::string csvHeader(int trackColumns);
std::string csvRow(const DiscRow& row, int trackColumns);
