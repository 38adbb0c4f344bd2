// Multi-user entry and exit, record locks, mode switches (first cut).
#include "store/mu.h"

int16_t muEntry(LioFd*) { return -1; }
int16_t muExit(LioFd*, int16_t) { return -1; }
int16_t muAbort(LioFd*, int16_t) { return 0; }
int16_t lioLock(LioFd*, int32_t) { return -1; }
int16_t lioUnLock(LioFd*, int32_t) { return -1; }
int16_t muClearLocks(LioFd*) { return -1; }
int32_t lioSetMode(LioFd*, uint16_t) { return -1; }
