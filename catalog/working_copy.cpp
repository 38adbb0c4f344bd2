#include "catalog/working_copy.h"

#include <cstring>

char artistText[titleSize];
char titleText[titleSize];
char trackTitles[100][titleSize];
std::uint8_t* discRecord = nullptr;

namespace {

void putLe16(std::uint8_t* at, std::int16_t value) {
    const auto v = static_cast<std::uint16_t>(value);
    at[0] = std::uint8_t(v & 0xFF);
    at[1] = std::uint8_t(v >> 8);
}

void putLe32(std::uint8_t* at, std::int32_t value) {
    const auto v = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i) at[i] = std::uint8_t((v >> (8 * i)) & 0xFF);
}

}  // namespace

bool obtainDiscRecord() {
    if (discRecord == nullptr) discRecord = new std::uint8_t[maxCatalogRecord]();
    return discRecord != nullptr;
}

void releaseDiscRecord() {
    delete[] discRecord;
    discRecord = nullptr;
}

void setDiscKey(std::int32_t discLength, std::int16_t trackCount, std::int32_t length1, std::int32_t length2,
                std::int32_t length3) {
    if (discRecord == nullptr) return;
    putLe32(discRecord + 2, discLength);
    putLe16(discRecord + 6, trackCount);
    putLe32(discRecord + 8, trackCount >= 1 ? length1 : 0);
    putLe32(discRecord + 12, trackCount >= 2 ? length2 : 0);
    putLe32(discRecord + 16, trackCount >= 3 ? length3 : 0);
}

void clearWorkingCopy() {
    artistText[0] = '\0';
    titleText[0] = '\0';
    std::memset(trackTitles, 0, sizeof trackTitles);
}
