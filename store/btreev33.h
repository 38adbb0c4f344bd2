// The B-tree layer: each index of an index file (store/flen3.h) is a B-tree of
// order n (1 .. 12) mapping keys to record numbers. Every page but the root
// holds n .. 2n items; a full page splits into two of n items and its middle
// item moves up; an underfull page borrows from or merges with a neighbour.
// Pages are read and written one page per transfer through the index's cache.
//
// Stored key (L bytes per item, L = the index's stored key length):
//   unique                 L key bytes                  compared: all L bytes
//   duplicates, suffix     key (L - 4) | i32 serial     the key, then the serial
//   duplicates, prefix     i32 number  | key (L - 4)    the key, then the number
// cmpLen (bytes handed in and out) is L, or L - 4 for the suffix form.
// Descending order turns the key part round; the number or serial of
// duplicates ascends in either order (number 0 comes before its equals).
//
// Key type word (set when the index is made):
//   0x000F  1 text (unsigned bytes up to the first zero of the first key),
//           3 int16, 4 int32, 5 unsigned bytes of the full length, 2 refused,
//           any other value: the application's comparison routine
//   0x0010  duplicates in prefix form        0x0040  descending order
//   0x0080  duplicates allowed
//
// Every result is the record number (long) or a 16-bit status; a failure
// records an error through errSet() (store/errors.h) and returns -1, unless a
// routine says otherwise. Record numbers start at 1; 0 means none.
//
// The cursor of an index (desc->depth, desc->path, desc->curKey) is set by
// lioSearch, lioInsert, lioFirst, lioLast, lioNext, lioPrev, lioSrPrtl,
// lioSerNum and lioWrtKey and emptied (depth 0) by lioDelete. A step on an
// empty cursor first re-finds desc->curKey from the root.
//
// The layer keeps its working state process-wide: one operation at a time, on
// one thread.
#pragma once

#include <cstdint>

#include "store/flen3.h"

// Application comparison routine: below, equal to or above 0 as a is below,
// equal to or above b. length is the number of compared bytes.
using LioCmpFunc = int16_t (*)(int16_t length, int16_t type, const void* a, const void* b);

inline constexpr int kLioMaxOrder = 12;
inline constexpr int kLioDefaultOrder = 7;

// Key type word bits.
inline constexpr int16_t kLioKeyText = 1;
inline constexpr int16_t kLioKeyFloat = 2;
inline constexpr int16_t kLioKeyInt16 = 3;
inline constexpr int16_t kLioKeyInt32 = 4;
inline constexpr int16_t kLioKeyBytes = 5;
inline constexpr int16_t kLioKeyTypeMask = 0x000F;
inline constexpr int16_t kLioKeyPrefixDup = 0x0010;
inline constexpr int16_t kLioKeyDescending = 0x0040;
inline constexpr int16_t kLioKeyDuplicates = 0x0080;

// B-tree layer messages (in errBtreeTexts after the function names).
enum : int16_t {
  kErrBtExists = 234,       // "File exists already" (not raised)
  kErrBtReadOnly = 235,     // "Attempt to write a read-only file" (not raised)
  kErrBtOverflow = 236,     // "Overflow error"
  kErrBtHeadVlen = 237,     // "Header read failed (vlen)" (not raised)
  kErrBtEmpty = 238,        // "File is empty"
  kErrBtNoCmpFunc = 239,    // "uninitialized function pointer"
};

// Size of the cursor image of lioRdKey / lioWrtKey for stored key length L:
//   OFFSET  SIZE  DESCRIPTION
//      0     i16  depth (0 .. 10)
//      2   10*i32 path, page addresses from the root down
//     42      L   curKey, the current stored key
inline constexpr int kLioCursorFixedBytes = 2 + 4 * kLioMaxDepth;  // 42
inline int lioCursorBytes(int storedKeyLength) { return kLioCursorFixedBytes + storedKeyLength; }

// Page size of an index of order n with stored key length L: 2 * (n * (L + 8) + 3).
inline int32_t lioPageSize(int order, int storedKeyLength) {
  return 2 * (order * (storedKeyLength + 8) + 3);
}

// Inserts key (cmpLen bytes) for record (>= 1). Returns the record now stored
// with the key: record, or in a unique index that already holds the key the
// existing entry's record (nothing is inserted). The cursor is left on the key.
// Fails: 17 kErrBadDesc, 13 kErrFileLock, 16 kErrUnlock; 20 kErrBadArgs record
// below 1; 21 kErrModePrecludes read-only; 236 kErrBtOverflow the tree would
// grow beyond the cursor's 10 levels (nothing changed); 23 kErrInternal a
// damaged page.
int32_t lioInsert(LioFd* desc, const void* key, int32_t record);

// Record of the entry with key (cmpLen bytes; with duplicates the first entry
// with that key part), 0 when there is none. Fails: 17 kErrBadDesc, 13
// kErrFileLock, 238 kErrBtEmpty no pages, 23 kErrInternal.
int32_t lioSearch(LioFd* desc, const void* key);

// Deletes the entry with key (the first of its duplicates), or with a null key
// the cursor's current entry. Returns its record, 0 when absent or the index is
// empty. The cursor is left empty. Fails: 17 kErrBadDesc, 13 kErrFileLock, 16
// kErrUnlock, 21 kErrModePrecludes, 23 kErrInternal.
int32_t lioDelete(LioFd* desc, const void* key);

// First / last entry in index order: its record, its key (cmpLen bytes) into
// keyOut. An index without pages records 238 kErrBtEmpty and returns 0. Fails:
// 17 kErrBadDesc, 13 kErrFileLock, 23 kErrInternal.
int32_t lioFirst(LioFd* desc, void* keyOut);
int32_t lioLast(LioFd* desc, void* keyOut);

// Entry after / before the cursor, its key into keyOut. Past the last (first)
// entry the cursor stays on the last (first) and its record comes back again.
// Fails: 17 kErrBadDesc, 13 kErrFileLock, 238 kErrBtEmpty no pages, 23
// kErrInternal a damaged page or a step that goes nowhere.
int32_t lioNext(LioFd* desc, void* keyOut);
int32_t lioPrev(LioFd* desc, void* keyOut);

// First entry not before key in index order (wholeKey 0: only the compared key
// part counts; 1: the whole stored key), its key into keyOut; the last entry
// when every key is before key. An index without pages records 238 kErrBtEmpty
// and returns 0. Fails: 17 kErrBadDesc, 13 kErrFileLock, 23 kErrInternal.
int32_t lioSrPrtl(LioFd* desc, const void* key, void* keyOut, int16_t wholeKey);

// record when an entry with key and that record exists (the cursor is left on
// it), else 0. Fails: 17 kErrBadDesc, 13 kErrFileLock, 16 kErrUnlock (-1); 238
// kErrBtEmpty (0).
int32_t lioSerNum(LioFd* desc, const void* key, int32_t record);

// Copies the cursor out of / into buf (lioCursorBytes(L) bytes, layout above).
// Return that size. Fail: 17 kErrBadDesc; lioWrtKey 20 kErrBadArgs a depth
// outside 0 .. 10.
int16_t lioRdKey(LioFd* desc, void* buf);
int16_t lioWrtKey(LioFd* desc, const void* buf);

// The cheap check of an open: the tree's counts against each other and the
// shape of its root page (1 to 2 x order items, a leaf exactly when the tree is
// one page, then holding every key; children inside the file; records named
// from 1). Returns 0. Fails: 17, 13; 142 a tree that cannot be so.
int16_t lioCheckRoot(LioFd* desc);

// n = 0: the current order; 1 .. 12: the order the next lioInxCreat uses
// (returned). Fails: 20 kErrBadArgs any other n.
int16_t lioSetOrder(int16_t n);

// 1 when the index allows duplicates, else 0. Fails: 17 kErrBadDesc; 20
// kErrBadArgs a data file.
int16_t lioDup(LioFd* desc);

// Sets the application's comparison routine when cmp is not null; returns the
// routine in force.
LioCmpFunc lioSetCmpFunc(LioCmpFunc cmp);

// Registers the texts of the file and B-tree layers once per process. Returns 0,
// or -1 when a registration cannot be allocated.
int16_t lioInit();

// Pages this process's B-tree operations have read (through the cache) and
// written since the start; for measurements.
struct LioPageCounts {
  uint64_t reads;
  uint64_t writes;
};
LioPageCounts lioPageCounts();

// Comparison by key type of length bytes of a and b (the low 4 bits of type):
// below, equal to or above 0. A type without built-in comparison and no
// application routine records 239 kErrBtNoCmpFunc and gives 0.
int16_t ndxCmp1(int16_t length, int16_t type, const void* a, const void* b);
