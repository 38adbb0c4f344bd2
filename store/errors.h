// The record store's error registry: one current error, a 15-entry history and
// the texts of every function and message number of the store's layers.
//
// Every store routine reports a failure the same way:
//
//     return errSet(kModFlen3, kFnLioRead, kErrLioBadRecord, __LINE__);
//
// and a routine whose callee failed adds a trace entry with code 0:
//
//     if (rawRead(d, n, buf) < 0) return errSet(kModFlen3, kFnLioRead, 0, __LINE__);
//
// so the history lists the path of the failure while storeError keeps its cause.
//
// Numbering space (function names and messages share it):
//     1 ..  23  generic messages              (errGenericTexts,   base 1)
//   100 .. 125  file layer function names     (errFileLayerTexts, base 100)
//   126 .. 143  file layer messages
//   200 .. 233  B-tree layer function names   (errBtreeTexts,     base 200)
//   234 .. 239  B-tree layer messages
//   300 .. 343  keyed layer function names    (errKeyedTexts,     base 300)
//   344 .. 362  keyed layer messages
//   400 .. 430  variable-length file names    (errVlTexts,        base 400)
//   431 .. 441  variable-length file messages
//
// All state is process-global and used from one thread.
#pragma once

#include <cstdint>

// ---------------------------------------------------------------------------
// Module names: the static texts every report carries as its module.
inline constexpr const char* kModIsamv3 = "isamv3";
inline constexpr const char* kModIsmu = "ismu";
inline constexpr const char* kModVlen3 = "vlen3";
inline constexpr const char* kModVlmu = "vlmu";
inline constexpr const char* kModBtreev33 = "btreev33";
inline constexpr const char* kModFlen3 = "flen3";
inline constexpr const char* kModMu = "mu";
inline constexpr const char* kModLock = "lock";
inline constexpr const char* kModJournal = "journal";

// ---------------------------------------------------------------------------
// Generic messages (registered at base 1).
enum : int16_t {
  kErrLseek = 1,            // "disk lseek error"
  kErrRead = 2,             // "disk read error"
  kErrHeadRead = 3,         // "file header read failed"
  kErrHeadWrite = 4,        // "file header write failed"
  kErrWrite = 5,            // "disk write error"
  kErrNoMemory = 6,         // "malloc() failed (out of memory)"
  kErrCreat = 7,            // "file creat failed"
  kErrOpen = 8,             // "file open failed"
  kErrClose = 9,            // "file close failed"
  kErrExists = 10,          // "file exists already"
  kErrNoFile = 11,          // "file does not exist"
  kErrNoFile2 = 12,         // "file doesn't exist"
  kErrFileLock = 13,        // "file lock failed"
  kErrFileUnlock = 14,      // "file unlock failed"
  kErrRecordLock = 15,      // "record lock failed"
  kErrUnlock = 16,          // "record or file unlock failed"
  kErrBadDesc = 17,         // "Incorrect BTree/ISAM file descriptor"
  kErrLockOverflow = 18,    // "lock list overflow"
  kErrOwned = 19,           // "another process owns the file"
  kErrBadArgs = 20,         // "bad arguments to this function"
  kErrModePrecludes = 21,   // "mode precludes action"
  kErrVersion = 22,         // "File/software version mismatch"
  kErrInternal = 23,        // "Internal inconsistency: call Velmarind"
};

// The set has reached a size limit of its files (32-bit offsets): an add or
// a growing rewrite is refused before anything changes. Registered with the
// variable-length file's messages.
inline constexpr int16_t kErrStoreFull = 442;  // "store is full"


// File layer messages (in errFileLayerTexts after the function names).
enum : int16_t {
  kErrLioNoFile = 126,        // "file does not exist"
  kErrLioBadFd = 127,         // "bad fd given"
  kErrLioBadType = 128,       // "bad file type for operation"
  kErrLioReadOnly = 129,      // "readonly file write attempt"
  kErrLioSmallRecord = 130,   // "given record less than minimum size"
  kErrLioMaxFiles = 131,      // "file count greater than MAXFILES"
  kErrLioBadPointer = 132,    // "invalid record pointer"
  kErrLioInDataFile = 133,    // "Attempt to create a file within a data file"
  kErrLioFsync = 134,         // "fsync() call failed"
  kErrLioBadKeySize = 135,    // "bad key size"
  kErrLioNeedsMulti = 136,    // "Requires multi-user support"
  kErrLioInitialHead = 137,   // "Initial header read failed"
  kErrLioHeadAlloc = 138,     // "File header allocation failed"
  kErrLioHeadRead = 139,      // "File header read failed"
  kErrLioTooMany = 140,       // "Attempt to open too many files"
  kErrLioBadRecord = 141,     // "Bad record number"
  kErrLioCorrupt = 142,       // "File corruption detected"
  kErrLioFloatKeys = 143,     // "Float keys not enabled (uncomment FLOAT_KEYS)"
};

// ---------------------------------------------------------------------------
// Function numbers (the texts of the history table's function column).
enum : int16_t {
  // file layer, 100 .. 125
  kFnLioCreat = 100, kFnLioWStash = 101, kFnLioRStash = 102, kFnLioOpen = 103,
  kFnLioInxCreat = 104, kFnLioSetCache = 105, kFnLioAvl = 106, kFnLioCacheSize = 107,
  kFnLioRead = 108, kFnLioWrite = 109, kFnLioClose = 110, kFnLioFlush = 111,
  kFnLioSize = 112, kFnAllocCache = 113, kFnFlCache = 114, kFnWriteHead = 115,
  kFnReadHead = 116, kFnMakeKeyDes = 117, kFnFreeKeyDes = 118, kFnPrepIndex = 119,
  kFnRawRead = 120, kFnRawWrite = 121, kFnLioFree = 122, kFnRdCache = 123,
  kFnWrtCache = 124, kFnFlAllCache = 125,
  // B-tree layer and its lock routines, 200 .. 233
  kFnLioSearch = 200, kFnLioSetMode = 201, kFnLioWrtKey = 202, kFnLioPrev = 203,
  kFnLioSrPrtl = 204, kFnLioSerNum = 205, kFnLioFirst = 206, kFnLioLast = 207,
  kFnLioNext = 208, kFnLioInsert = 209, kFnLioDelete = 210, kFnLioRdKey = 211,
  kFnLioSetOrder = 212, kFnTrInsert = 213, kFnLioInit = 214, kFnBtreeFirst = 215,
  kFnBtreeLast = 216, kFnMarkfile = 217, kFnReadPage = 218, kFnWritePage = 219,
  kFnNodAlloc = 220, kFnBtreeDelete = 221, kFnProlog = 222, kFnUnderflow = 223,
  kFnGetRep = 224, kFnBtreeSearch = 225, kFnBtreeInsert = 226, kFnMakNod = 227,
  kFnNdxCmp1 = 228, kFnLioDup = 229, kFnLioLock = 230, kFnLioUnLock = 231,
  kFnMuEntry = 232, kFnMuExit = 233,
  // keyed layer, 300 .. 343
  kFnBt3Creat = 300, kFnKeyDefine = 301, kFnBt3Open = 302, kFnBt3Read = 303,
  kFnBt3Move = 304, kFnMakeKeyBlock = 305, kFnBt3Close = 306, kFnBt3Add = 307,
  kFnBt3Sync = 308, kFnBt3Find = 309, kFnBt3Write = 310, kFnBt3SetCur = 311,
  kFnBt3Check = 312, kFnBt3Start = 313, kFnBt3End = 314, kFnBt3Next = 315,
  kFnBt3Prev = 316, kFnBt3Select = 317, kFnBt3Delete = 318, kFnBt3FindRel = 319,
  kFnBt3InxCreate = 320, kFnBt3GetCur = 321, kFnKeyInsert = 322, kFnInsertAll = 323,
  kFnIsamLockUp = 324, kFnIsamUnLock = 325, kFnBt3AddInx = 326, kFnBt3DelInx = 327,
  kFnBt3GetLen = 328, kFnBt3VlCreate = 329, kFnBt3VlAdd = 330, kFnBt3VlWrite = 331,
  kFnBt3SetMode = 332, kFnBt3SetCache = 333, kFnBt3GetBuff = 334, kFnBt3FreeBuff = 335,
  kFnBt3DataRead = 336, kFnBuffValidate = 337, kFnBt3BuffCopy = 338, kFnBt3Unlink = 339,
  kFnBt3Lock = 340, kFnBt3MakeList = 341, kFnBt3FreeList = 342, kFnBt3FillList = 343,
  // variable-length file, 400 .. 430
  kFnVlCreat = 400, kFnVlOpen = 401, kFnVlRead = 402, kFnVlWrite = 403,
  kFnVlFree = 404, kFnVlClose = 405, kFnVlFlush = 406, kFnVlAvl = 407,
  kFnVlStats = 408, kFnMapSeek = 409, kFnDelSRead = 410, kFnDelSWrite = 411,
  kFnDelWrite = 412, kFnDelRead = 413, kFnDelSeek = 414, kFnMapWrite = 415,
  kFnMapRead = 416, kFnWriteVlHead = 417, kFnReadVlHead = 418, kFnVlDCreat = 419,
  kFnVlDRead = 420, kFnVlDDelete = 421, kFnVlLock = 422, kFnVlUnLock = 423,
  kFnVlLockCheck = 424, kFnVlSetMode = 425, kFnVlRStash = 426, kFnVlWStash = 427,
  kFnVlMuEntry = 428, kFnVlFixup = 429, kFnMapCleanup = 430,
};

// ---------------------------------------------------------------------------
// One error entry. module is null in an empty history entry.
struct StoreError {
  const char* module;   // static text, one of the kMod* names
  int16_t function;     // function number, 0 where none is given
  int16_t line;         // source line where the failure was detected
  int16_t code;         // message number; 0 = none recorded / trace entry
};

inline constexpr int kErrHistorySize = 15;

// The current error: the latest report that carried a non-zero code.
// All fields zero at start; never cleared by a successful call.
extern StoreError storeError;

// The latest 15 reports, newest first (trace entries included).
extern StoreError errHistory[kErrHistorySize];

// ---------------------------------------------------------------------------
// Text tables. Each is an array of static texts ending with a null pointer;
// entry i is the text of number base + i. The generic messages are registered
// at base 1, the others at the base their first function number gives.
extern const char* const errGenericTexts[];    // 1 .. 23
extern const char* const errFileLayerTexts[];  // 100 .. 143
extern const char* const errBtreeTexts[];      // 200 .. 239
extern const char* const errKeyedTexts[];      // 300 .. 362
extern const char* const errVlTexts[];         // 400 .. 441

// Records a report: shifts the history by one (the 15th entry drops off) and
// writes (module, function, code, line) into its first entry; when code is not
// 0 also copies it into storeError. Always returns -1, so a failing routine can
// end with `return errSet(...)`. Never fails, allocates nothing.
int16_t errSet(const char* module, int16_t function, int16_t code, int line);

// Registers table for the numbers from base upward.
// REQUIRES: table is a null-terminated array of static texts that outlives
// the process (texts are not copied).
// Returns 0; a second registration at an existing base is discarded (the first
// table's texts stay) and also returns 0. Returns -1, recording nothing, when
// the registration cannot be allocated.
int16_t errRegister(const char* const* table, int16_t base);

// Returns the text of a function or message number: entry (number - base) of
// the registration with the greatest base not above number. Never null: a
// number that no registered table covers gives "unknown error number".
const char* errLookup(int16_t number);

// Returns the formatted text of the current error,
//     "Error %4d (line %4d, %s): %s"
// (code, line, module, text of code). The buffer is static, owned by the store
// and overwritten by the next call; read it before the next store call.
const char* errFormat();

// The console output routine the history table is printed through.
using ErrPrintFn = int (*)(const char* format, ...);

// Installs the console output routine; null restores the default, which writes
// to standard output. Returns the routine previously in force.
ErrPrintFn errSetPrinter(ErrPrintFn printer);

// Prints the history table (heading, a rule of 62 dashes, then one line per
// entry, newest first, up to the first empty entry) through the console output
// routine. Returns 0.
int16_t errPrintHistory();

// Empties the history (all 15 entries zero); storeError is not touched.
void errClearHistory();

// Registers every table above at its base (generic, file layer, B-tree,
// keyed layer, variable-length file). Repeated calls change nothing.
// Returns 0, or -1 when a registration could not be allocated.
int16_t errRegisterAll();
