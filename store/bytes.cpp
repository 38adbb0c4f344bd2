// Little-endian fields, byte by byte. The layout is drawn in bytes.h.
#include "store/bytes.h"

int16_t lioGet16(const uint8_t* p) {
  // Bit 15 becomes the sign: bytes FE FF give 0xFFFE, returned as -2.
  return static_cast<int16_t>(static_cast<uint16_t>(p[0] | (p[1] << 8)));
}

int32_t lioGet32(const uint8_t* p) {
  // Widened before shifting, since p[3] of 0x80 or more would reach an int's sign bit.
  return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                              (static_cast<uint32_t>(p[2]) << 16) |
                              (static_cast<uint32_t>(p[3]) << 24));
}

void lioPut16(uint8_t* p, int16_t v) {
  auto u = static_cast<uint16_t>(v);
  p[0] = static_cast<uint8_t>(u);
  p[1] = static_cast<uint8_t>(u >> 8);
}

void lioPut32(uint8_t* p, int32_t v) {
  auto u = static_cast<uint32_t>(v);
  // Lowest byte first: 0x01020304 is stored as 04 03 02 01.
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(u >> (8 * i));
}
