// The keyed layer: a set of records kept in one data file and one B-tree index
// per key, all indexes in step with the data.
//
// Two kinds of set (message 359 "ffile/vFile operation attempted"):
//   ffile  fixed-length records in a data file of the file layer  base + ".dt"
//   vFile  variable-length records in a mapper and a store         base + ".mp", ".st"
// Both keep their indexes in the index file base + ".nx" (the keys defined at
// creation) and, for keys added later, the temporary index file base + ".nx$".
//
// Key definition list (given at creation and to bt3AddInx): entries of three
// int16 words {offset, length, type}, ended by one word 0xFFFF (-1) where the
// next entry's offset would be. An entry whose type is exactly 0x0020 continues
// the previous key with another part; every other entry starts a new key.
//   type 0x000F  comparison type: 1 text, 3 int16, 4 int32, 5 byte string,
//                others: the application's routine (bt3SetCompare)
//        0x0080  duplicates allowed (the stored key is the record's serial
//                followed by the key bytes)
//        others  passed to the B-tree unchanged (0x0040 descending)
// Limits: offset >= 0, offset + length within the record, part length <= 100,
// key length 1 .. 100 (92 with duplicates) and not above the record length,
// 1 .. 10 keys.
//
// Key block: the parsed list, kept in the first bytes of the data file's
// 1024-byte stash (the store's stash for a vFile). All words int16 LE.
//   OFFSET  SIZE    DESCRIPTION
//      0      2     number of keys k (1 .. 10)
//      2    varies  k entries: type word (0x20 clear), {offset, length}
//                   pairs, 0xFFFF
//    end      2     0xFFFF closing the block
//   rest   to 1024  zero
//
// Stored record: int32 serial number (LE) followed by the application's
// bytes. The serial comes from the data file's counter (increased first, so
// the first record gets 1) and stays with the record for life.
//
// Record buffers come from bt3GetBuff: the 4 bytes just before a buffer hold
// the serial of the record last read into or added from it.
//
// Results: 16-bit values, -1 (or null) on failure after recording the error
// through errSet (store/errors.h) with the keyed layer's function numbers.
// bt3ErrText gives the text of the latest error. Lengths are always the
// application's record length, without the 4-byte serial.
//
// One thread; a set's files are kept consistent between processes by the
// header locks taken around every call (store/ismu.h).
#pragma once

#include <cstdint>

#include "store/btreev33.h"
#include "store/flen3.h"
#include "store/vlen3.h"

// ---------------------------------------------------------------------------
// Keyed layer messages (in errKeyedTexts after the function names).
enum : int16_t {
  kErrIsBadKeyDef = 344,       // "incorrect key definition parameter"
  kErrIsBadIndexCount = 345,   // "bad number of indices"
  kErrIsMaxKeys = 346,         // "maximum keys defined (raise MAXIND)"
  kErrIsCreatFailed = 347,     // "lioCreat() failed" (not raised)
  kErrIsNoCurrent = 348,       // "no current record defined"
  kErrIsNotRead = 349,         // "existing record not read yet"
  kErrIsWrongRecord = 350,     // "old key returned wrong record number!" (not raised)
  kErrIsBadIndex = 351,        // "bad index number"
  kErrIsKeysDiffer = 352,      // "keys point to different records"
  kErrIsMaxTooSmall = 353,     // "maximum record size too small" (not raised)
  kErrIsKeyNotFound = 354,     // "key not found"
  kErrIsKeyInsert = 355,       // "key insert failed"
  kErrIsKeyInIndex = 356,      // "key already in index" (not raised)
  kErrIsDuplicate = 357,       // "new key could not be inserted"
  kErrIsNoTempIndex = 358,     // "no temporary index file exists"
  kErrIsWrongKind = 359,       // "ffile/vFile operation attempted"
  kErrIsBadBuffer = 360,       // "Bad ISAM buffer address"
  kErrIsBufferSerial = 361,    // "Buffer usage inconsistent"
  kErrIsCountMismatch = 362,   // "Index/data file record count mismatch"
};

inline constexpr int kIsMaxIndexes = 10;     // keys of a set
inline constexpr int kIsMaxKeyLength = 100;  // bytes of one key (parts joined)
inline constexpr int kIsStashSize = 1024;    // the key block's stash
inline constexpr int16_t kIsEndWord = -1;    // 0xFFFF, ends entries and lists

// Bits of a key's type word.
inline constexpr int16_t kIsContinuation = 0x0020;
inline constexpr int16_t kIsDuplicates = 0x0080;

// Access mode bits (the same word is given to every file of the set).
inline constexpr uint16_t kIsShared = 0x8000;
inline constexpr uint16_t kIsExclusive = 0x4000;
inline constexpr uint16_t kIsReadWrite = 0x0001;
inline constexpr uint16_t kIsReadOnly = 0x0002;
inline constexpr uint16_t kIsWriteThrough = 0x0008;
inline constexpr uint16_t kIsLockRecords = 0x0010;

// Position status (bt3Status).
inline constexpr int16_t kIsAtEnd = -1;       // a forward move found no further record; bt3End
inline constexpr int16_t kIsAtStart = -2;     // bt3Start; a backward move found no earlier one
inline constexpr int16_t kIsSameKey = -3;     // find, set-current, add, write, select, cleared
inline constexpr int16_t kIsOtherKey = -4;    // a move reached a record with another key

// bt3FindRel modes.
inline constexpr int16_t kIsFindLess = 1;
inline constexpr int16_t kIsFindGreater = 2;
inline constexpr int16_t kIsFindLessEqual = 3;
inline constexpr int16_t kIsFindGreaterEqual = 4;
inline constexpr int16_t kIsFindEqual = 5;
inline constexpr int16_t kIsFindComplement = 6;  // the built key's bytes complemented
inline constexpr int16_t kIsFindPosition = 7;
inline constexpr int16_t kIsFindNoRead = 0x40;   // position only, the buffer is not filled

// Kinds of set (bt3Kind).
inline constexpr int16_t kIsKindNone = 0;
inline constexpr int16_t kIsKindFixed = 1;     // ".dt" present
inline constexpr int16_t kIsKindVariable = 2;  // ".mp" present

// ---------------------------------------------------------------------------
// A node of the process-wide list of live record buffers.
struct IsamBuffNode {
  char* buffer;        // as handed out (8 bytes into its block)
  int32_t serial;      // serial of the record last read into / added from it
  int32_t capacity;    // application bytes the buffer holds
  IsamBuffNode* next;
};

// The handle of an open set (bt3Open .. bt3Close).
struct Journal;  // store/journal.h

struct IsamFd {
  char* name;                        // copy of the base name
  Journal* journal;                  // the set's rollback journal (store/journal.h)
  LioFd* dataFile;                   // ffile: the ".dt" file, else null
  VlFd* vlFile;                      // vFile: the mapper and store, else null
  LioFd* index[kIsMaxIndexes];       // one B-tree per key, ".nx" first, then ".nx$"
  LioFd* tempIndex;                  // first B-tree of ".nx$", or null
  int16_t nxCount;                   // keys whose B-trees live in ".nx"
  int16_t recordLength;              // record image bytes, serial included
  int16_t currentIndex;              // index ordering moves and finds
  int16_t keyCount;                  // number of keys
  int16_t* keyParts;                 // per key: {offset, length} pairs, then -1
  int16_t keyStart[kIsMaxIndexes];   // word position of each key in keyParts
  int16_t keyLength[kIsMaxIndexes];  // stored B-tree key length (prefix included)
  bool duplicates[kIsMaxIndexes];    // key allows duplicates (serial prefix)
  char* recordImage;                 // buffer holding the current record (its serial in front)
  int32_t currentRecord;             // 0 = none
  int16_t recordState;               // 2: the image holds the current record
  int16_t positionStatus;            // kIsAtEnd .. kIsOtherKey
  bool rootsChecked;                 // every tree's root page checked (before the first change)
};

// A list of keys of one index with their record numbers (bt3MakeList).
struct IsamKeyList {
  int16_t capacity;     // entries the list has room for
  int16_t count;        // entries filled
  int16_t keyLength;    // bytes per key (without a duplicates prefix)
  char* keys;           // capacity * keyLength bytes
  int32_t* records;     // capacity record numbers
};

using IsamProgressFn = void (*)(int32_t record);

// ---------------------------------------------------------------------------
// The set as a whole.

// Creates an ffile set: base + ".nx" with one B-tree per key and base + ".dt"
// with slots of recordLength + 4 bytes and the key block in its stash.
// The files are made under names of their own and moved into place, the
// ".dt" last, so a creation that fails or is cut short leaves no set behind
// (files it left at the set's names are replaced by the next creation).
// Returns 0. Fails: 344 kErrIsBadKeyDef, 345 kErrIsBadIndexCount a bad key
// list; 10 kErrExists the set exists; 7 kErrCreat a file could not be moved
// into place; 6 kErrNoMemory; the file layer's codes.
int16_t bt3Creat(const char* base, int16_t recordLength, const int16_t* keyList);

// Creates a vFile set: base + ".nx" and the pair base + ".mp" / ".st"
// (minimum slot minLength, records up to maxLength bytes, granule), the key
// block in the store's stash. Keys must lie within minLength bytes.
// Made and placed as bt3Creat, the ".st" last. Returns 0. Fails: as bt3Creat.
int16_t bt3VlCreate(const char* base, const int16_t* keyList, int16_t minLength,
                    int16_t maxLength, int16_t granule);

// Opens a set (".dt" when present, else ".st"). mode: kIsShared or
// kIsExclusive plus at most one of 1, 2, 8, 0x10. No current record, index 0.
// Returns the handle, or null: 11 kErrNoFile no such set; 13 kErrFileLock a
// lock (19 kErrOwned in the history when another process owns a file); 345
// kErrIsBadIndexCount, 344 kErrIsBadKeyDef a stash that holds no valid key
// block; 23 kErrInternal the indexes do not match the key block; 362
// kErrIsCountMismatch an index holds another number of keys than the data file
// records; 6 kErrNoMemory. Everything opened is closed.
IsamFd* bt3Open(const char* base, uint16_t mode);

// Closes every file and frees the handle; every step is done even when one
// fails. Returns 0, or -1 when any step failed.
int16_t bt3Close(IsamFd* h);

// Flushes the data file and the index files. Returns 0, or -1 when any failed.
int16_t bt3Sync(IsamFd* h);

// A batch: many changing operations of the open set h as one transaction.
// Their writes reach the files together at bt3BatchCommit, with the syncs of
// one operation (store/journal.h), or none of them does: a process killed
// before the commit ends leaves the set as it was at bt3BatchBegin. An
// operation inside the batch that fails, or an add refused for a key that
// exists, drops the whole batch at once (the files and the handle as at
// bt3BatchBegin) and returns its own result; bt3InBatch is false then. A
// shared set's locks are held from the batch's first operation to its end.
// REQUIRES: while the batch lasts no other set is opened, closed or changed
// (another set's change is refused with 23); closing h drops the batch.
// bt3BatchBegin returns 0, or -1: 23 a batch or transaction is under way, 6,
// and the journal's errors. bt3BatchCommit returns 0, or -1 with the error
// recorded (23 no batch of h), the set as at bt3BatchBegin.
int16_t bt3BatchBegin(IsamFd* h);
int16_t bt3BatchCommit(IsamFd* h);
void bt3BatchDrop(IsamFd* h);  // the batch's writes forgotten
bool bt3InBatch(const IsamFd* h);

// A record buffer of length bytes (with a handle: ffile, always the record
// length; vFile, 0 gives the largest record, shorter lengths are raised to the
// record image). Returns the buffer, or null (6 kErrNoMemory for length 0
// without handle).
char* bt3GetBuff(IsamFd* h, int16_t length);

// Frees a buffer of bt3GetBuff. Returns 0. Fails: 360 kErrIsBadBuffer not a
// live buffer.
int16_t bt3FreeBuff(char* buffer);

// The list node of a live buffer. check != 0: the serial in front of the
// buffer must be the node's (361); check == 0: the node takes that serial.
// Returns the node, or null (360 kErrIsBadBuffer, 361 kErrIsBufferSerial).
IsamBuffNode* buffValidate(char* buffer, int16_t check);

// Passes mode to the set's files (bits 1, 2, 0x10 to the data file, 4 to the
// indexes, 8, 0x4000, 0x8000 to both), re-reads the key block, selects index
// 0 and clears the current record. Returns the mode, or -1.
int32_t bt3SetMode(IsamFd* h, uint16_t mode);

// Page cache of the indexes (store/flen3.h lioSetCache): h null sets the
// defaults; index -1 every index. Returns 0. Fails: 21 kErrModePrecludes shared
// set; 351 kErrIsBadIndex.
int16_t bt3SetCache(IsamFd* h, int16_t index, int16_t kind, int16_t slots);

// Number of records. Returns the count, or -1.
int32_t bt3Count(IsamFd* h);

// Removes the set's files (".dt", ".nx", ".nx$", ".mp", ".st"), ignoring
// failures. Returns 0.
int16_t bt3Unlink(const char* base);

// kIsKindFixed when base + ".dt" exists, else kIsKindVariable when base +
// ".mp" exists, else kIsKindNone.
int16_t bt3Kind(const char* base);

// Sets the application's key comparison routine when cmp is not null;
// returns the routine in force.
LioCmpFunc bt3SetCompare(LioCmpFunc cmp);

// The formatted text of the current error: "Error %4d (line %4d, %s): %s".
const char* bt3ErrText();

// ---------------------------------------------------------------------------
// Records. A record becomes current through a find, start, end, move,
// set-current, add or write; the record image then holds it (record state 2).

// General find on the current index, key fields taken from buffer:
// 1 <, 2 >, 3 <=, 4 >=, 5 ==, 6 complemented key, 7 position; plus 0x40 to
// position without reading into buffer. Returns the record length (the record
// is read into buffer and becomes current); 0 when none qualifies (no current
// record, the serial in front of buffer is 0); -1: 13 kErrFileLock, 14
// kErrFileUnlock, 20 kErrBadArgs bad mode, 360 kErrIsBadBuffer, 437
// kErrVlTooLong a record longer than buffer.
int16_t bt3FindRel(IsamFd* h, char* buffer, int16_t mode);
int16_t bt3Find(IsamFd* h, char* buffer);  // mode 5

// Adds a record (vFile, length bytes of buffer / ffile, the record length).
// Returns the length; 0 when a key exists in an index without duplicates (357
// recorded, nothing stored); -1: 359 kErrIsWrongKind the other kind of set, 360
// kErrIsBadBuffer, 20 kErrBadArgs a length beyond buffer, 437 kErrVlTooLong
// longer than the set admits, 13 kErrFileLock, and the lower layers'.
int16_t bt3VlAdd(IsamFd* h, char* buffer, int16_t length);
int16_t bt3Add(IsamFd* h, char* buffer);

// Rewrites the current record from buffer, keys replaced.
// bt3VlWrite: the length, or -1 (357 kErrIsDuplicate a duplicate after undoing
// the keys; 348 kErrIsNoCurrent no current record; 349 kErrIsNotRead not read;
// 359 kErrIsWrongKind; 20 kErrBadArgs; 437 kErrVlTooLong). The record keeps its
// serial. bt3Write: the record length, 0 for a duplicate key, -1 (348
// kErrIsNoCurrent, 349 kErrIsNotRead, 359 kErrIsWrongKind, 360 kErrIsBadBuffer,
// 361 kErrIsBufferSerial).
int16_t bt3VlWrite(IsamFd* h, char* buffer, int16_t length);
int16_t bt3Write(IsamFd* h, char* buffer);

// First / last record in the current index's order, read into buffer.
// Returns its length, 0 for an empty set, -1.
int16_t bt3Start(IsamFd* h, char* buffer);
int16_t bt3End(IsamFd* h, char* buffer);

// Moves count records in key order (bt3Next +1, bt3Prev -1) and reads the
// record reached. At the ends the current record is read again and the
// status is kIsAtEnd / kIsAtStart. Without a current record: bt3Start.
// Returns the length, or -1.
int16_t bt3Move(IsamFd* h, char* buffer, int32_t count);
int16_t bt3Next(IsamFd* h, char* buffer);
int16_t bt3Prev(IsamFd* h, char* buffer);

int16_t bt3Status(IsamFd* h);   // the position status
int32_t bt3GetCur(IsamFd* h);   // the current record number, 0 = none

// Makes record number current; with a buffer reads it and positions the current
// index on it. Returns its length, 0 for number 0, -1 (141 kErrLioBadRecord no
// such record, 352 kErrIsKeysDiffer/0 the index does not lead to it).
int16_t bt3SetCur(IsamFd* h, int32_t number, char* buffer);

// Reads record number (into buffer when given; without one only its length) and
// makes it current; the index position is not changed. Returns the record's
// length; 0 for number 0; -1 (141 kErrLioBadRecord no record with that number,
// 360 kErrIsBadBuffer, 437 kErrVlTooLong longer than buffer).
int16_t bt3DataRead(IsamFd* h, int32_t number, char* buffer);

// Deletes the current record; the next in order (the last when it was the
// last) becomes current without being read (record state 0).
// Returns 0, or -1 (348 kErrIsNoCurrent, 349 kErrIsNotRead, 352
// kErrIsKeysDiffer).
int16_t bt3Delete(IsamFd* h);

// Makes index the current one (status kIsSameKey); the current record stays
// current when the new index leads to it. Returns 0, or -1 (351
// kErrIsBadIndex).
int16_t bt3Select(IsamFd* h, int16_t index);

// Record whose key in index equals key (the key bytes, without a prefix),
// 0 when none (351 recorded for a bad index). The position does not change.
int32_t bt3Check(IsamFd* h, int16_t index, const char* key);

// ffile: the record length plus 4; vFile: the stored length (record plus 4)
// plus 2, of record number (0: the current). -1 (348 kErrIsNoCurrent).
int16_t bt3GetLen(IsamFd* h, int32_t number);

// Adds an index for the one key of keyList (its type bit 0x80: duplicates)
// and fills it from every record, calling progress with each record number.
// flag != 0 puts the B-tree into ".nx" (its key goes before any temporary
// keys), flag 0 into ".nx$" (made when missing; its key goes last). Needs an
// exclusive set. Returns 0, or -1 (21 kErrModePrecludes, 346 kErrIsMaxKeys, 344
// kErrIsBadKeyDef, 135 kErrLioBadKeySize, 357 kErrIsDuplicate a unique key the
// records repeat, 23 kErrInternal a B-tree left behind by an earlier failed
// fill).
int16_t bt3AddInx(IsamFd* h, const int16_t* keyList, int16_t flag, IsamProgressFn progress);

// Removes every index added after creation with its ".nx$" file.
// Returns 0, or -1 (21 kErrModePrecludes, 358 kErrIsNoTempIndex).
int16_t bt3DelInx(IsamFd* h);

// Key lists for browsing: room for n entries of the current index's keys.
IsamKeyList* bt3MakeList(IsamFd* h, int16_t n);
// Fills the list from record from (0: the first / last in order), forward
// (direction >= 0) or backward; entries always end up in ascending order.
// Returns the number of entries filled, or -1.
int16_t bt3FillList(IsamFd* h, IsamKeyList* list, int32_t from, int16_t direction);
int16_t bt3FreeList(IsamKeyList* list);
