// Process ids and the lock list (first cut).
#include "store/lock.h"

int16_t getProcId() { return -1; }
int16_t hdrLock(int) { return -1; }
int16_t hdrUnlock(int) { return -1; }
int16_t lockFind(const uint8_t*, int16_t, int32_t, int16_t*) { return -1; }
int16_t lockAdd(uint8_t*, int16_t*, int32_t, int16_t) { return -1; }
int16_t lockOwner(const uint8_t*, int16_t, int32_t, int16_t d) { return d; }
int16_t lockRemove(uint8_t*, int16_t*, int32_t, int16_t id) { return id; }
int16_t lockRemoveAll(uint8_t*, int16_t*, int16_t) { return 0; }
