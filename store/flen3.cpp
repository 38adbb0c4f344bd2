// The file layer (first cut: interface only).
#include "store/flen3.h"

int16_t lioGet16(const uint8_t* p) { return static_cast<int16_t>(p[0] | (p[1] << 8)); }
int32_t lioGet32(const uint8_t* p) {
  return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                              (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24));
}
void lioPut16(uint8_t* p, int16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(static_cast<uint16_t>(v) >> 8);
}
void lioPut32(uint8_t* p, int32_t v) {
  uint32_t u = static_cast<uint32_t>(v);
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(u >> (8 * i));
}
uint8_t* lioHeader0(const LioFd* d) { return d->master->header; }
bool lioValid(const LioFd*) { return false; }
bool lioIsData(const LioFd*) { return false; }
int16_t lioCreat(const char*, int16_t, int16_t, int16_t, int16_t) { return -1; }
LioFd* lioOpen(const char*, uint16_t) { return nullptr; }
int16_t lioClose(LioFd*) { return -1; }
int16_t lioFlush(LioFd*) { return -1; }
int16_t lioInxCreat(LioFd*, int16_t, int16_t) { return -1; }
int16_t lioRead(LioFd*, int32_t, void*) { return -1; }
int16_t lioWrite(LioFd*, int32_t, const void*) { return -1; }
int32_t lioAvl(LioFd*) { return -1; }
int16_t lioFree(LioFd*, int32_t) { return -1; }
int16_t lioWStash(LioFd*, const void*) { return -1; }
int16_t lioRStash(LioFd*, void*) { return -1; }
int32_t lioSize(LioFd*) { return -1; }
int16_t lioSetCache(LioFd*, int16_t, int16_t) { return -1; }
int32_t lioCacheSize(LioFd*, int16_t, int16_t) { return -1; }
uint8_t* rdCache(LioFd*, int32_t) { return nullptr; }
uint8_t* wrtCache(LioFd*, int32_t) { return nullptr; }
int16_t flCache(LioCacheSlot*, int16_t, int16_t) { return -1; }
int16_t flAllCache(LioFd*) { return -1; }
int16_t readHead(LioFd*) { return -1; }
int16_t checkHead(LioFd*, const char*, int16_t) { return -1; }
int16_t writeHead(LioFd*, int16_t) { return -1; }
