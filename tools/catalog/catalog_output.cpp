/*
 * Turns the bytes of a catalog record into a DiscRow and prints that row as JSON or CSV. discRowOf
 * does the decoding and converts each text to UTF-8, so the writers only have to escape. Both
 * formats work from the same row. For CSV the caller must pass one column count to the header and
 * to each row, or the columns will not line up.
 */
#include "tools/catalog/catalog_output.h"

#include <cstdio>

#include "catalog/record.h"
#include "platform/text/codepage.h"

namespace {

// Reads up to the NUL or the end of the record, so a text without a NUL ends with the bytes and a
// start past the end gives an empty string.
std::string textAt(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    std::string s;
    while (at < bytes.size() && bytes[at] != 0) s += char(bytes[at++]);
    return codepage::toUtf8(s);
}

std::string jsonString(const std::string& utf8) {
    std::string out = "\"";
    for (const char ch : utf8) {
        // Where char is signed, a UTF-8 byte such as 0xC3 would be negative and pass for a control
        // character.
        const auto c = static_cast<unsigned char>(ch);
        if (c == '"') out += "\\\"";
        else if (c == '\\') out += "\\\\";
        else if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else if (c == '\t') out += "\\t";
        else if (c < 0x20 || c == 0x7F) {
            char esc[8];
            std::snprintf(esc, sizeof esc, "\\u%04x", c);
            out += esc;
        } else {
            out += ch;
        }
    }
    return out + "\"";
}

std::string csvField(const std::string& s) {
    // Only a field with a comma, quote or line break is quoted; inside it a quote is doubled, so a
    // "b" becomes "a ""b""".
    if (s.find_first_of(",\"\r\n") == std::string::npos) return s;
    std::string out = "\"";
    for (const char ch : s) {
        if (ch == '"') out += '"';
        out += ch;
    }
    return out + "\"";
}

}  // namespace

DiscRow discRowOf(std::int32_t record, const std::vector<std::uint8_t>& bytes) {
    DiscRow row;
    row.record = record;
    // The fixed fields are read without a length check, so the record must reach past them.
    const std::uint8_t* b = bytes.data();
    row.version = readLe16(b + rec::version);
    row.discLength = readLe32(b + rec::discLength);
    row.trackCount = readLe16(b + rec::trackCount);
    for (int i = 0; i < 3; ++i) row.trackLength[i] = readLe32(b + rec::trackLength1 + 4 * std::size_t(i));
    row.artist = textAt(bytes, rec::artist);
    row.title = textAt(bytes, rec::title);
    std::size_t at = rec::trackTitles;
    for (int t = 0; t < row.trackCount; ++t) {
        row.tracks.push_back(textAt(bytes, at));
        while (at < bytes.size() && bytes[at] != 0) ++at;
        // Steps over the NUL to the next title. If the record ends early, the remaining titles
        // come out empty, and tracks still has trackCount entries.
        ++at;
    }
    return row;
}

std::string jsonLine(const DiscRow& row) {
    std::string s = "{\"record\":" + std::to_string(row.record) + ",\"version\":" + std::to_string(row.version) +
                    ",\"discLength\":" + std::to_string(row.discLength) +
                    ",\"trackCount\":" + std::to_string(row.trackCount) + ",\"trackLengths\":[" +
                    std::to_string(row.trackLength[0]) + "," + std::to_string(row.trackLength[1]) + "," +
                    std::to_string(row.trackLength[2]) + "],\"artist\":" + jsonString(row.artist) +
                    ",\"title\":" + jsonString(row.title) + ",\"tracks\":[";
    for (std::size_t i = 0; i < row.tracks.size(); ++i) s += (i ? "," : "") + jsonString(row.tracks[i]);
    return s + "]}";
}

std::string csvHeader(int trackColumns) {
    std::string s = "artist,title,track_count,disc_length_ms,track_1_length_ms,track_2_length_ms,track_3_length_ms";
    for (int t = 1; t <= trackColumns; ++t) s += ",track_" + std::to_string(t);
    return s + "\r\n";
}

std::string csvRow(const DiscRow& row, int trackColumns) {
    std::string s = csvField(row.artist) + "," + csvField(row.title) + "," + std::to_string(row.trackCount) + "," +
                    std::to_string(row.discLength);
    for (const std::int32_t length : row.trackLength) s += "," + std::to_string(length);
    // Discs with fewer tracks than columns are padded with empty fields.
    for (int t = 0; t < trackColumns; ++t)
        s += "," + (t < int(row.tracks.size()) ? csvField(row.tracks[std::size_t(t)]) : std::string());
    return s + "\r\n";
}
