// Who is alive on a file of the store: marks that die with their process.
//
// The owner field, the open count and the lock list in a file's header name
// processes, and a process that ends without closing leaves them behind. Each
// handle therefore also holds operating-system locks (open-file-description
// locks, which go when the last descriptor of the open file is closed, and so
// when the process dies) on bytes far beyond anything the store writes:
//
//   OFFSET          LOCK   HELD BY
//   2^40            write  the handle that holds the file exclusively (owner)
//   2^40 + 1        read   every handle open for writing (presence)
//   2^40 + 16 + id  read   every handle open for writing of process id
//
// A header field naming a process is stale when no handle holds the mark
// that goes with it. The probes see the locks of every other handle, those of
// this process's other handles included, and never the asking handle's own.
#pragma once

#include <cstdint>

// Marks the handle on fd as open for process id. Returns 0, or -1 when the
// system refuses the locks (errno tells why).
int presenceJoin(int fd, int16_t id);

// Marks the handle on fd as the file's owner; 0, or -1 when another handle
// holds the mark.
int presenceTakeOwner(int fd);

// Gives the owner mark of the handle on fd back.
void presenceDropOwner(int fd);

// True when another handle holds the owner mark of fd's file.
bool presenceOwnerAlive(int fd);

// True when another handle is open for writing on fd's file.
bool presenceOthers(int fd);

// True when a handle of process id (other than the asking one) is open on
// fd's file.
bool presenceProcAlive(int fd, int16_t id);
