// The record store's error registry: current error, history, text tables.
#include "store/errors.h"

#include <cstdarg>
#include <cstdio>
#include <new>

// Keeps the last error, a newest-first history of errors, and the tables that turn error numbers
// into text. errSet() fills both records, which errFormat() and errPrintHistory() later render by
// looking numbers up through a sorted list of registrations. Function names and messages share one
// number space, so a single lookup serves both. Texts must be registered before lookups find them,
// usually by errRegisterAll(); until then a lookup gives a fixed fallback text. Recording an error
// needs no registration.
StoreError storeError = {};
// Entry 0 is the newest. A null module marks an unused slot, which is where printing stops.
StoreError errHistory[kErrHistorySize] = {};

// A text's position plus the base given at registration is its number: the first is 1, the last
// 23. Inserting or removing a text in the middle would renumber all that follow. The closing
// nullptr is the only mark of the table's end, so lookups depend on it.
const char* const errGenericTexts[] = {
    "disk lseek error",  // 1
    "disk read error",  // 2
    "file header read failed",  // 3
    "file header write failed",  // 4
    "disk write error",  // 5
    "malloc() failed (out of memory)",  // 6
    "file creat failed",  // 7
    "file open failed",  // 8
    "file close failed",  // 9
    "file exists already",  // 10
    "file does not exist",  // 11
    "file doesn't exist",  // 12
    "file lock failed",  // 13
    "file unlock failed",  // 14
    "record lock failed",  // 15
    "record or file unlock failed",  // 16
    "Incorrect BTree/ISAM file descriptor",  // 17
    "lock list overflow",  // 18
    "another process owns the file",  // 19
    "bad arguments to this function",  // 20
    "mode precludes action",  // 21
    "File/software version mismatch",  // 22
    "Internal inconsistency: call Velmarind",  // 23
    nullptr,
};

// Function names take 100 to 125 and messages start at 126; both are found by position from base
// 100.
const char* const errFileLayerTexts[] = {
    "lioCreat()",  // 100
    "lioWStash()",  // 101
    "lioRStash()",  // 102
    "lioOpen()",  // 103
    "lioInxCreat()",  // 104
    "lioSetCache()",  // 105
    "lioAvl()",  // 106
    "lioCacheSize()",  // 107
    "lioRead()",  // 108
    "lioWrite()",  // 109
    "lioClose()",  // 110
    "lioFlush()",  // 111
    "lioSize()",  // 112
    "allocCache()",  // 113
    "flCache();",  // 114
    "writeHead()",  // 115
    "readHead()",  // 116
    "makeKeyDes()",  // 117
    "freeKeyDes()",  // 118
    "prepIndex()",  // 119
    "rawRead()",  // 120
    "rawWrite()",  // 121
    "lioFree()",  // 122
    "rdCache()",  // 123
    "wrtCache()",  // 124
    "flAllCache()",  // 125
    "file does not exist",  // 126
    "bad fd given",  // 127
    "bad file type for operation",  // 128
    "readonly file write attempt",  // 129
    "given record less than minimum size",  // 130
    "file count greater than MAXFILES",  // 131
    "invalid record pointer",  // 132
    "Attempt to create a file within a data file",  // 133
    "fsync() call failed",  // 134
    "bad key size",  // 135
    "Requires multi-user support",  // 136
    "Initial header read failed",  // 137
    "File header allocation failed",  // 138
    "File header read failed",  // 139
    "Attempt to open too many files",  // 140
    "Bad record number",  // 141
    "File corruption detected",  // 142
    "Float keys not enabled (uncomment FLOAT_KEYS)",  // 143
    nullptr,
};

// Positions must agree with the kErrBt constants of the B-tree header: kErrBtOverflow is 236, so
// its text has to stay at index 36 from base 200. Function names end at 233.
const char* const errBtreeTexts[] = {
    "lioSearch()",  // 200
    "lioSetMode()",  // 201
    "lioWrtKey()",  // 202
    "lioPrev()",  // 203
    "lioSrPrtl()",  // 204
    "lioSerNum()",  // 205
    "lioFirst()",  // 206
    "lioLast()",  // 207
    "lioNext()",  // 208
    "lioInsert()",  // 209
    "lioDelete()",  // 210
    "lioRdKey()",  // 211
    "lioSetOrder()",  // 212
    "trInsert()",  // 213
    "lioInit()",  // 214
    "btreeFirst()",  // 215
    "btreeLast()",  // 216
    "markfile()",  // 217
    "readPage()",  // 218
    "writePage()",  // 219
    "nodAlloc()",  // 220
    "btreeDelete()",  // 221
    "prolog()",  // 222
    "underflow()",  // 223
    "getRep()",  // 224
    "btreeSearch()",  // 225
    "btreeInsert()",  // 226
    "makNod()",  // 227
    "ndxCmp1()",  // 228
    "lioDup()",  // 229
    "lioLock()",  // 230
    "lioUnLock()",  // 231
    "muEntry()",  // 232
    "muExit()",  // 233
    "File exists already",  // 234
    "Attempt to write a read-only file",  // 235
    "Overflow error",  // 236
    "Header read failed (vlen)",  // 237
    "File is empty",  // 238
    "uninitialized function pointer",  // 239
    nullptr,
};

// Function names run from 300 to 343, messages from 344. A table has room for 100 texts before its
// numbers reach the next base, where the lookup would switch to the other table.
const char* const errKeyedTexts[] = {
    "bt3Creat()",  // 300
    "keyDefine()",  // 301
    "bt3Open()",  // 302
    "bt3Read()",  // 303
    "bt3Move()",  // 304
    "makeKeyBlock()",  // 305
    "bt3Close()",  // 306
    "bt3Add()",  // 307
    "bt3Sync()",  // 308
    "bt3Find()",  // 309
    "bt3Write()",  // 310
    "bt3SetCur()",  // 311
    "bt3Check()",  // 312
    "bt3Start()",  // 313
    "bt3End()",  // 314
    "bt3Next()",  // 315
    "bt3Prev()",  // 316
    "bt3Select()",  // 317
    "bt3Delete()",  // 318
    "bt3FindRel()",  // 319
    "bt3InxCreate()",  // 320
    "bt3GetCur()",  // 321
    "keyInsert()",  // 322
    "insertAll()",  // 323
    "isamLockUp()",  // 324
    "isamUnLock()",  // 325
    "bt3AddInx()",  // 326
    "bt3DelInx()",  // 327
    "bt3GetLen()",  // 328
    "bt3VlCreate()",  // 329
    "bt3VlAdd()",  // 330
    "bt3VlWrite()",  // 331
    "bt3SetMode()",  // 332
    "bt3SetCache()",  // 333
    "bt3GetBuff()",  // 334
    "bt3FreeBuff()",  // 335
    "bt3DataRead()",  // 336
    "buffValidate()",  // 337
    "bt3BuffCopy()",  // 338
    "bt3Unlink()",  // 339
    "bt3Lock()",  // 340
    "bt3MakeList()",  // 341
    "bt3FreeList()",  // 342
    "bt3FillList()",  // 343
    "incorrect key definition parameter",  // 344
    "bad number of indices",  // 345
    "maximum keys defined (raise MAXIND)",  // 346
    "lioCreat() failed",  // 347
    "no current record defined",  // 348
    "existing record not read yet",  // 349
    "old key returned wrong record number!",  // 350
    "bad index number",  // 351
    "keys point to different records",  // 352
    "maximum record size too small",  // 353
    "key not found",  // 354
    "key insert failed",  // 355
    "key already in index",  // 356
    "new key could not be inserted",  // 357
    "no temporary index file exists",  // 358
    "ffile/vFile operation attempted",  // 359
    "Bad ISAM buffer address",  // 360
    "Buffer usage inconsistent",  // 361
    "Index/data file record count mismatch",  // 362
    nullptr,
};

// Function names run from 400 to 430, messages from 431.
const char* const errVlTexts[] = {
    "vlCreat()",  // 400
    "vlOpen()",  // 401
    "vlRead()",  // 402
    "vlWrite()",  // 403
    "vlFree()",  // 404
    "vlClose()",  // 405
    "vlFlush()",  // 406
    "vlAvl()",  // 407
    "vlStats()",  // 408
    "mapSeek()",  // 409
    "delSRead()",  // 410
    "delSWrite",  // 411
    "delWrite()",  // 412
    "delRead()",  // 413
    "delSeek()",  // 414
    "mapWrite()",  // 415
    "mapRead()",  // 416
    "writeVlHead()",  // 417
    "readVlHead()",  // 418
    "vlDCreat()",  // 419
    "vlDRead()",  // 420
    "vlDDelete()",  // 421
    "vlLock()",  // 422
    "vlUnLock()",  // 423
    "vlLockCheck()",  // 424
    "vlSetMode()",  // 425
    "vlRStash()",  // 426
    "vlWStash()",  // 427
    "vlMuEntry()",  // 428
    "vlFixup()",  // 429
    "mapCleanup()",  // 430
    "mapper already exists",  // 431
    "mapper open failed",  // 432
    "store open failed",  // 433
    "delete initialization failed",  // 434
    "mapper or store corrupt",  // 435
    "mapper/store out of sync",  // 436
    "record length too great",  // 437
    "integrity check failed on read",  // 438
    "bad fd given (global error)",  // 439
    "multi-user exit failed",  // 440
    "mapper/store out of balance; ROBUST recovery needed",  // 441
    "store is full",  // 442
    nullptr,
};

namespace {

// One registration: texts for the numbers from base upward, in a list kept in
// ascending order of base.
struct Registration {
  // Number of the table's first text; no two registrations in the list share a base.
  int16_t base;
  // Only the pointer is held, so the table must outlive the registration. It must end with
  // nullptr.
  const char* const* table;
  Registration* next;
};

Registration* registrations = nullptr;

// Returns vprintf's result: the number of characters written, or a negative value on an output
// error.
int defaultPrinter(const char* format, ...) {
  va_list args;
  va_start(args, format);
  int n = std::vprintf(format, args);
  va_end(args);
  return n;
}

// Never null, because errSetPrinter() replaces null with the default; callers use it without a
// check.
ErrPrintFn printer = defaultPrinter;

// Shared by all errFormat() calls, so each call overwrites the text returned by the one before.
char formatted[256];

constexpr const char* kUnknownText = "unknown error number";

// Text of number in its registration, or null when none covers it.
const char* findText(int16_t number) {
  const Registration* found = nullptr;
  // Ascending order lets the walk stop at the first base above number, leaving the last one not
  // above it. For 236 it stops at base 300 and keeps base 200. Numbers below the lowest base find
  // nothing.
  for (const Registration* r = registrations; r && r->base <= number; r = r->next) found = r;
  if (!found) return nullptr;
  int index = number - found->base;
  // The table carries no length, so each earlier entry is tested before indexing. Number 50 has
  // index 49 in the table of base 1, but the walk meets the nullptr at index 23 and gives up.
  for (int i = 0; i < index; ++i)
    if (!found->table[i]) return nullptr;  // past the table's end
  // May itself be the closing nullptr, as for number 24 (index 23), which also means no text.
  return found->table[index];
}

}  // namespace

// Always returns -1, so a failing routine can record its error and return in one statement. The
// module pointer is stored, not the characters, so the string must stay valid as long as the
// entry.
int16_t errSet(const char* module, int16_t function, int16_t code, int line) {
  // Runs from the oldest slot down so that each entry is copied before it is overwritten; the
  // oldest drops out.
  for (int i = kErrHistorySize - 1; i > 0; --i) errHistory[i] = errHistory[i - 1];
  errHistory[0] = StoreError{module, function, static_cast<int16_t>(line), code};
  // Code 0 adds a history entry but leaves the current error as it was.
  if (code != 0) storeError = errHistory[0];
  return -1;
}

// Returns 0 when the table is registered or its base already is, and -1 when memory runs out.
int16_t errRegister(const char* const* table, int16_t base) {
  auto* node = new (std::nothrow) Registration{base, table, nullptr};
  if (!node) return -1;
  // Pointing at the link rather than the node makes insertion at the head the same as in the
  // middle.
  Registration** link = &registrations;
  while (*link && (*link)->base <= base) {
    // A repeated base keeps the first table and counts as success, so registering again is
    // harmless.
    if ((*link)->base == base) {
      delete node;
      return 0;
    }
    link = &(*link)->next;
  }
  node->next = *link;
  *link = node;
  return 0;
}

// Never returns null, so the result can go straight to a %s format.
const char* errLookup(int16_t number) {
  const char* text = findText(number);
  return text ? text : kUnknownText;
}

const char* errFormat() {
  // snprintf cuts the text to the buffer and always terminates it. With no error recorded yet,
  // code 0 has no text in these tables and prints as unknown.
  std::snprintf(formatted, sizeof formatted, "Error %4d (line %4d, %s): %s", storeError.code,
                storeError.line, storeError.module ? storeError.module : "",
                errLookup(storeError.code));
  return formatted;
}

// Null restores the default printer. The former printer is returned so that a caller can put it
// back.
ErrPrintFn errSetPrinter(ErrPrintFn newPrinter) {
  ErrPrintFn old = printer;
  printer = newPrinter ? newPrinter : defaultPrinter;
  return old;
}

int16_t errPrintHistory() {
  // Without any registration each lookup would give the same fallback text, so the bare numbers
  // are printed instead.
  bool registered = registrations != nullptr;
  printer("\nModule         Function         Line   Message\n");
  printer("--------------------------------------------------------------\n");
  for (const StoreError& e : errHistory) {
    if (!e.module) break;
    printer("%-15s", e.module[0] ? e.module : "");
    // Function, line and code are each optional; 0 means not given and prints no value.
    if (e.function != 0) {
      if (registered)
        printer("%-15s", errLookup(e.function));
      else
        printer("Function: %2d     ", e.function);
    } else {
      printer("%17s", "");
    }
    if (e.line != 0) printer("%5d   ", e.line);
    if (e.code != 0) {
      if (registered)
        printer("%s\n", errLookup(e.code));
      else
        printer("Error: %2d\n", e.code);
    } else {
      printer("\n");
    }
  }
  return 0;
}

// Leaves storeError alone, so errFormat() still reports the last error afterwards.
void errClearHistory() {
  for (StoreError& e : errHistory) e = StoreError{};
}

// A failed registration does not stop the others; the result is -1 if at least one failed. Calling
// it again retries the missing tables, since those present are kept.
int16_t errRegisterAll() {
  int16_t rc = 0;
  if (errRegister(errGenericTexts, 1) < 0) rc = -1;
  if (errRegister(errFileLayerTexts, 100) < 0) rc = -1;
  if (errRegister(errBtreeTexts, 200) < 0) rc = -1;
  if (errRegister(errKeyedTexts, 300) < 0) rc = -1;
  if (errRegister(errVlTexts, 400) < 0) rc = -1;
  return rc;
}
