/*
 * Holds the current disc's titles and record buffer as globals. The buffer has to be obtained
 * before setDiscKey has any effect; without it that call does nothing.
 */
#include "catalog/working_copy.h"

#include <cstring>

#include "catalog/record.h"
#include "store/isamv3.h"

char artistText[titleSize];
char titleText[titleSize];
char trackTitles[100][titleSize];
std::uint8_t* discRecord = nullptr;

bool obtainDiscRecord() {
    if (discRecord == nullptr) {
        discRecord = reinterpret_cast<std::uint8_t*>(bt3GetBuff(nullptr, catalogReadBufferSize));
        // Cleared just once, on allocation: calling again while the buffer exists succeeds and
        // keeps its contents.
        if (discRecord != nullptr) std::memset(discRecord, 0, std::size_t(catalogReadBufferSize));
    }
    return discRecord != nullptr;
}

void releaseDiscRecord() {
    if (discRecord != nullptr) bt3FreeBuff(reinterpret_cast<char*>(discRecord));
    // Null makes a second release harmless and lets a later obtainDiscRecord allocate afresh.
    discRecord = nullptr;
}

void setDiscKey(std::int32_t discLength, std::int16_t trackCount, std::int32_t length1, std::int32_t length2,
                std::int32_t length3) {
    if (discRecord != nullptr) writeDiscKey(discRecord, discLength, trackCount, length1, length2, length3);
}

void clearWorkingCopy() {
    artistText[0] = '\0';
    titleText[0] = '\0';
    std::memset(trackTitles, 0, sizeof trackTitles);
}

bool workingCopyEmpty() {
    if (artistText[0] != '\0' || titleText[0] != '\0') return false;
    for (int t = 1; t < 100; ++t)
        if (trackTitles[t][0] != '\0') return false;
    return true;
}
