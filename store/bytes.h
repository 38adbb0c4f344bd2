// Little-endian fields of the store's files, read and written byte by byte:
//   OFFSET SIZE DESCRIPTION
//      0    1   lowest byte
//    ...
//    n-1    1   highest byte (n = 2 or 4)
// No struct is ever dumped to disk; every field goes through these.
#pragma once

#include <cstdint>

int16_t lioGet16(const uint8_t* p);
int32_t lioGet32(const uint8_t* p);
void lioPut16(uint8_t* p, int16_t v);
void lioPut32(uint8_t* p, int32_t v);
