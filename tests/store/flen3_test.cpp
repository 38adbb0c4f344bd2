/*
 * Drives the layer of fixed-size slots and index pages through its descriptors and compares the
 * results with the raw bytes of the file. Most tests create a file in a scratch directory, open
 * it, allocate a slot or page with lioAvl before writing it, and then read the file around the
 * library to see what has reached the disk. The damage tests go the other way: they patch a good
 * image, write it back and expect a particular error code. The last group watches the page cache
 * by changing the file behind it or by counting what has been written.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "store/btreev33.h"
#include "store/errors.h"
#include "store/flen3.h"
#include "store/lock.h"
#include "store/mu.h"
#include "tests/store/store_test_util.h"

namespace {

using storetest::le16;
using storetest::le32;
using storetest::put16;
using storetest::put32;
using storetest::readAll;
using storetest::writeAll;

constexpr uint16_t kExclusive = kModeExclusive | kModeReadWrite;  // as the catalog opens

// Each test gets its own scratch directory, so names such as d.dt can recur without lioCreat
// refusing them as existing.
class FileLayer : public ::testing::Test {
 protected:
  // The order is a setting outside any file that lioCreat uses for new indexes. The page sizes
  // expected below hold for order 7 only: 2 * (order * (key length + 8) + 3), which for an 18-byte
  // key is 2 * (7 * 26 + 3) = 370.
  void SetUp() override {
    storetest::resetErrors();
    lioSetOrder(7);
  }

  // Creates a data file (type 6, capacity 0) and leaves it closed. Without a stash, record n
  // starts at byte 250 + (n - 1) * slot.
  std::string makeData(const char* name, int16_t slot = 40, int16_t stash = 0) {
    std::string path = dir.file(name);
    EXPECT_EQ(lioCreat(path.c_str(), slot, 6, stash, 0), 0) << errFormat();
    return path;
  }
  // Creates an index file and leaves it closed. Every possible index has 250 bytes reserved for
  // its header, so the first page starts at 250 * capacity: 2500 with the default 10.
  std::string makeIndex(const char* name, int16_t capacity = 10, int16_t key = 18, int16_t type = 5) {
    std::string path = dir.file(name);
    EXPECT_EQ(lioCreat(path.c_str(), key, type, 0, capacity), 0) << errFormat();
    return path;
  }

  storetest::ScratchDir dir;
};

// ---------------------------------------------------------------------------
// Layouts of new files.

struct Field {
  // Byte position in the whole file, counted from 0; the width is 4 for a 32-bit value and
  // otherwise 16 bits are read.
  int offset;
  int width;
  int32_t value;
};

// The arguments of one lioCreat call, the exact file length it must give and the header values to
// look for. Count is the number of index headers to reserve, 0 for a data file.
struct LayoutCase {
  const char* name;
  int16_t size, type, stash, count;
  size_t fileSize;
  std::vector<Field> fields;
};

// Sizes follow from the parts: 250 + 1024 = 1274 bytes with a stash, 10 * 250 = 2500 for ten index
// headers. A suffix duplicate key grows by 4 bytes, so 20 is stored as 24, while a prefix key
// already includes its number and stays 20. An int32 key is stored as 4 bytes whatever size was
// asked for. The 0x80 and 0x40 flags do not remain in the stored type, but 0x10 does.
TEST_F(FileLayer, NewFileLayouts) {
  const LayoutCase cases[] = {
      {"data with stash", 40, 6, 1024, 0, 1274,
       {{0, 4, 310}, {4, 4, 250}, {8, 4, 1}, {12, 4, 1274}, {16, 2, 1024}, {18, 2, 42},
        {20, 2, 1}, {24, 4, 0}, {32, 4, 0}, {54, 2, 6}, {58, 2, 40}, {66, 2, 0}}},
      {"data without stash", 9, 6, 0, 0, 250, {{12, 4, 250}, {16, 2, 0}, {58, 2, 9}}},
      {"index, 18-byte key of type 5", 18, 5, 0, 10, 2500,
       {{0, 4, 310}, {4, 4, 2500}, {8, 4, 1}, {12, 4, 2500}, {18, 2, 42}, {20, 2, 10},
        {48, 2, 0}, {50, 2, 1}, {52, 2, 18}, {54, 2, 5}, {56, 2, 7}, {58, 2, 370},
        {250, 4, 0}}},
      {"index, text duplicates descending", 20, 0x80 | 0x40 | 1, 0, 2, 500,
       {{48, 2, 1}, {50, 2, -1}, {52, 2, 24}, {54, 2, 1}, {58, 2, 2 * (7 * 32 + 3)}}},
      {"index, prefix duplicates", 20, 0x80 | 0x10 | 1, 0, 1, 250, {{52, 2, 20}, {54, 2, 0x11}}},
      {"index, int32 key", 9, 4, 0, 1, 250, {{52, 2, 4}, {58, 2, 2 * (7 * 12 + 3)}}},
  };
  int n = 0;
  for (const LayoutCase& c : cases) {
    std::string path = dir.file("layout" + std::to_string(n++));
    ASSERT_EQ(lioCreat(path.c_str(), c.size, c.type, c.stash, c.count), 0) << c.name;
    std::vector<uint8_t> bytes = readAll(path);
    ASSERT_EQ(bytes.size(), c.fileSize) << c.name;
    for (const Field& f : c.fields) {
      int32_t got = f.width == 4 ? le32(bytes, f.offset) : le16(bytes, f.offset);
      EXPECT_EQ(got, f.value) << c.name << " at offset " << f.offset;
    }
    // The stash lies directly after the single header and must be zeroed at creation, since it can
    // be read before anyone has written it.
    for (int i = 250; i < 250 + c.stash; ++i) ASSERT_EQ(bytes[i], 0) << c.name;
  }
}

// A freed slot holds a 5-byte marker and a 4-byte link, so 9 bytes is the smallest slot and 8 is
// refused. An index file needs room for at least one header, which makes capacity 0 a bad
// argument.
TEST_F(FileLayer, CreateRefusesWhatItCannotMake) {
  std::string path = makeData("d.dt");
  EXPECT_EQ(lioCreat(path.c_str(), 40, 6, 0, 0), -1);
  EXPECT_EQ(storeError.code, kErrExists);
  EXPECT_EQ(lioCreat(dir.file("small.dt").c_str(), 8, 6, 0, 0), -1);
  EXPECT_EQ(storeError.code, kErrLioSmallRecord);
  EXPECT_EQ(lioCreat(dir.file("none.nx").c_str(), 18, 5, 0, 0), -1);
  EXPECT_EQ(storeError.code, kErrBadArgs);
}

// ---------------------------------------------------------------------------
// Open, write, close, reopen.

TEST_F(FileLayer, DataRoundTripThroughCloseAndReopen) {
  // The file is inspected at two points: while open after a change, when it must be marked and
  // carry the owner's process number, and after the close, when both must be undone.
  std::string path = makeData("d.dt", 40, 16);
  LioFd* d = lioOpen(path.c_str(), kExclusive);
  ASSERT_NE(d, nullptr) << errFormat();
  // Mode 0 asks for the current mode without changing it, as the writes that follow still succeed.
  EXPECT_EQ(lioSetMode(d, 0), 0x4005);
  std::vector<uint8_t> rec(40), stash(16);
  for (int i = 0; i < 40; ++i) rec[i] = static_cast<uint8_t>(i + 1);
  for (int i = 0; i < 16; ++i) stash[i] = static_cast<uint8_t>(0xA0 + i);
  ASSERT_EQ(lioAvl(d), 1);
  ASSERT_EQ(lioWrite(d, 1, rec.data()), 40);
  ASSERT_EQ(lioWStash(d, stash.data()), 16);
  EXPECT_EQ(le16(readAll(path), 18), 38);  // the first change marks the file on disk
  EXPECT_EQ(le16(readAll(path), 66), getProcId());
  ASSERT_EQ(lioClose(d), 0);

  std::vector<uint8_t> bytes = readAll(path);
  // One header, the 16-byte stash and one 40-byte record: 306 bytes, with nothing after the
  // record.
  EXPECT_EQ(bytes.size(), 250u + 16 + 40);
  EXPECT_EQ(le16(bytes, 18), 42);
  EXPECT_EQ(le16(bytes, 66), 0);  // owner cleared by the close
  EXPECT_EQ(le16(bytes, 64), 0);  // open count back down
  EXPECT_EQ(le32(bytes, 24), 1);

  d = lioOpen(path.c_str(), kExclusive);
  ASSERT_NE(d, nullptr) << errFormat();
  std::vector<uint8_t> back(40), stashBack(16);
  EXPECT_EQ(lioRead(d, 1, back.data()), 40);
  EXPECT_EQ(back, rec);
  // A null buffer asks for the stash size only; the next call copies the bytes.
  EXPECT_EQ(lioRStash(d, nullptr), 16);
  EXPECT_EQ(lioRStash(d, stashBack.data()), 16);
  EXPECT_EQ(stashBack, stash);
  EXPECT_EQ(lioSize(d), 1);
  EXPECT_EQ(lioClose(d), 0);
}

// State 38 stands for a file with changes under way and 42 for a clean one. A flush must bring
// back 42 while the file stays open, so that a crash after it does not make the next open treat
// the file as damaged.
TEST_F(FileLayer, FlushMarksTheFileClean) {
  std::string path = makeData("d.dt");
  LioFd* d = lioOpen(path.c_str(), kExclusive);
  ASSERT_NE(d, nullptr);
  std::vector<uint8_t> rec(40, 7);
  ASSERT_EQ(lioAvl(d), 1);
  ASSERT_EQ(lioWrite(d, 1, rec.data()), 40);
  EXPECT_EQ(le16(readAll(path), 18), 38);
  ASSERT_EQ(lioFlush(d), 0);
  EXPECT_EQ(le16(readAll(path), 18), 42);
  EXPECT_EQ(lioClose(d), 0);
}

// In the plain mode the first write after a flush has to mark the file again; with kModeSyncHeader
// the state on disk stays at 42.
TEST_F(FileLayer, WritesAfterAFlushMarkTheFileByMode) {
  struct Case {
    uint16_t mode;
    int16_t state;
  } cases[] = {{kExclusive, 38}, {kModeExclusive | kModeSyncHeader, 42}};
  for (const Case& c : cases) {
    std::string path = makeData(c.mode == kExclusive ? "plain.dt" : "sync.dt");
    LioFd* d = lioOpen(path.c_str(), c.mode);
    ASSERT_NE(d, nullptr);
    std::vector<uint8_t> rec(40, 7);
    ASSERT_EQ(lioAvl(d), 1);
    // The slot is allocated before the flush so that the record write is the only change after it,
    // and the state read below comes from that write alone.
    ASSERT_EQ(lioFlush(d), 0);
    ASSERT_EQ(lioWrite(d, 1, rec.data()), 40);
    EXPECT_EQ(le16(readAll(path), 18), c.state) << c.mode;
    EXPECT_EQ(lioClose(d), 0);
  }
}

// A descriptor must be recognised before its fields are used. The foreign one points to itself
// correctly and is still refused, so the self pointer alone does not make a descriptor valid.
// lioClose reports it with a different code than the other calls do.
TEST_F(FileLayer, StaleAndForeignDescriptorsAreRefused) {
  std::string path = makeData("d.dt");
  LioFd* d = lioOpen(path.c_str(), kExclusive);
  ASSERT_NE(d, nullptr);
  ASSERT_EQ(lioClose(d), 0);
  std::vector<uint8_t> buf(40);
  EXPECT_EQ(lioRead(d, 1, buf.data()), -1);  // d was freed: must not be touched
  EXPECT_EQ(storeError.code, kErrLioBadFd);
  LioFd foreign{};
  foreign.self = &foreign;
  EXPECT_EQ(lioAvl(&foreign), -1);
  EXPECT_EQ(storeError.code, kErrBadDesc);
  EXPECT_EQ(lioClose(&foreign), -1);
  EXPECT_EQ(storeError.code, kErrBadArgs);
}

// ---------------------------------------------------------------------------
// Slots and the free chain.

TEST_F(FileLayer, FreedSlotsComeBackLastInFirstOut) {
  // The free chain is a stack: the header holds its head, and each freed slot holds the number of
  // the slot freed before it.
  std::string path = makeData("d.dt");
  LioFd* d = lioOpen(path.c_str(), kExclusive);
  ASSERT_NE(d, nullptr);
  std::vector<uint8_t> rec(40, 0x55);
  EXPECT_EQ(lioAvl(d), 1);
  EXPECT_EQ(lioFree(d, 1), 0);
  EXPECT_EQ(lioAvl(d), 1);
  // Live count (offset 24) and freed count (offset 28) after a slot was taken, freed and taken
  // again: reuse moves it from one count to the other, giving 1 and 0.
  EXPECT_EQ(le32(std::vector<uint8_t>(d->header, d->header + 250), 24), 1);
  EXPECT_EQ(le32(std::vector<uint8_t>(d->header, d->header + 250), 28), 0);

  // Slot 1 is already allocated by the calls above, so only 2 and 3 are requested here.
  for (int32_t n : {1, 2, 3}) {
    if (n > 1) {
      ASSERT_EQ(lioAvl(d), n);
    }
    ASSERT_EQ(lioWrite(d, n, rec.data()), 40);
  }
  ASSERT_EQ(lioFree(d, 1), 0);
  ASSERT_EQ(lioFree(d, 3), 0);
  ASSERT_EQ(lioFlush(d), 0);
  // record 3 on disk: marker, then the link to record 1, then zeros
  std::vector<uint8_t> bytes = readAll(path);
  // Record 3 starts at 250 + 2 * 40 = 330. Its marker fills bytes 330 to 334 and its link bytes
  // 335 to 338.
  const size_t third = 250 + 2 * 40;
  EXPECT_EQ(std::memcmp(&bytes[third], kLioFreedMarker, 5), 0);
  EXPECT_EQ(le32(bytes, third + 5), 1);
  EXPECT_EQ(bytes[third + 9], 0);
  EXPECT_EQ(le32(bytes, 32), 3);

  // Slot 3 was freed last and comes back first, then slot 1. The chain is then empty, so the next
  // slot is a new one at the end, number 4.
  EXPECT_EQ(lioAvl(d), 3);
  EXPECT_EQ(lioAvl(d), 1);
  EXPECT_EQ(lioAvl(d), 4);
  EXPECT_EQ(lioFree(d, 4), 0);
  EXPECT_EQ(lioFree(d, 4), -1);  // freeing the head again would make the chain a loop
  EXPECT_EQ(storeError.code, kErrLioBadPointer);
  EXPECT_EQ(lioClose(d), 0);
}

// The valid range is 1 to live + freed. Two slots are allocated and one is freed, so the range is
// 1 to 2 and record 3 is the first number outside it.
TEST_F(FileLayer, RecordNumbersOutsideTheFileAreRefused) {
  std::string path = makeData("d.dt");
  LioFd* d = lioOpen(path.c_str(), kExclusive);
  ASSERT_NE(d, nullptr);
  ASSERT_EQ(lioAvl(d), 1);
  ASSERT_EQ(lioAvl(d), 2);
  ASSERT_EQ(lioFree(d, 2), 0);
  std::vector<uint8_t> buf(40);
  for (int32_t n : {0, -1, 3}) {
    storetest::resetErrors();
    EXPECT_EQ(lioRead(d, n, buf.data()), -1) << n;
    EXPECT_EQ(storeError.code, kErrLioBadRecord) << n;
    EXPECT_EQ(lioWrite(d, n, buf.data()), -1) << n;
    EXPECT_EQ(lioFree(d, n), -1) << n;
  }
  EXPECT_EQ(lioRead(d, 2, buf.data()), 40);  // live + freed is still in range
  EXPECT_EQ(lioClose(d), 0);
}

// ---------------------------------------------------------------------------
// Files that were not closed cleanly, other versions, damaged headers.

TEST_F(FileLayer, UncleanFileOpensReadOnlyAndStaysMarked) {
  std::string path = makeData("d.dt");
  LioFd* d = lioOpen(path.c_str(), kExclusive);
  ASSERT_NE(d, nullptr);
  std::vector<uint8_t> rec(40, 9);
  ASSERT_EQ(lioAvl(d), 1);
  ASSERT_EQ(lioWrite(d, 1, rec.data()), 40);
  ASSERT_EQ(lioClose(d), 0);
  std::vector<uint8_t> bytes = readAll(path);
  // Puts the in-use mark into an otherwise good file, as a process that ended without closing
  // would leave it.
  put16(bytes, 18, 38);
  writeAll(path, bytes);
  d = lioOpen(path.c_str(), kExclusive);
  ASSERT_NE(d, nullptr);
  // The open succeeds and still leaves an error code, so a caller that tests only the pointer does
  // not learn that the file is restricted to reading.
  EXPECT_EQ(storeError.code, kErrLioCorrupt);
  EXPECT_EQ(lioSetMode(d, 0), 0x8006);
  std::vector<uint8_t> back(40);
  EXPECT_EQ(lioRead(d, 1, back.data()), 40);  // contents stay readable
  EXPECT_EQ(back, rec);
  EXPECT_EQ(lioWrite(d, 1, rec.data()), -1);
  EXPECT_EQ(storeError.code, kErrModePrecludes);
  EXPECT_EQ(lioAvl(d), -1);
  EXPECT_EQ(lioClose(d), 0);
  EXPECT_EQ(readAll(path), bytes);  // neither the open nor the close rewrote it
}

// Version 311 in place of 310 is a warning: the descriptor is returned and usable, with the code
// left in storeError.
TEST_F(FileLayer, OtherVersionIsReportedAndOpened) {
  std::string path = makeData("d.dt");
  std::vector<uint8_t> bytes = readAll(path);
  put32(bytes, 0, 311);
  writeAll(path, bytes);
  LioFd* d = lioOpen(path.c_str(), kExclusive);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(storeError.code, kErrVersion);
  EXPECT_EQ(lioClose(d), 0);
}

// One patch of a good header: which of the two files it applies to, where it goes, how wide it is,
// and the error code the open must end with.
struct Damage {
  const char* what;
  bool index;
  int offset;
  int width;
  int32_t value;
  int16_t code;
};

// Each case changes a single field, so only the check for that field can refuse the file. Capacity
// 20 is plausible in itself but needs 20 * 250 = 5000 bytes of headers in a file of 2500, and
// therefore fails as a header read, not as an inconsistency.
TEST_F(FileLayer, DamagedHeadersFailWithTheirCode) {
  const Damage cases[] = {
      {"negative stash size", false, 16, 2, -5, kErrInternal},
      {"zero slot size", false, 58, 2, 0, kErrInternal},
      {"negative live count", false, 24, 4, -1, kErrInternal},
      {"free head past the last record", false, 32, 4, 99, kErrInternal},
      {"lock count above 30", false, 68, 2, 31, kErrInternal},
      {"data file with two headers", false, 20, 2, 2, kErrInternal},
      {"zero capacity", true, 20, 2, 0, kErrInternal},
      {"more indexes than capacity", true, 8, 4, 11, kErrInternal},
      {"key longer than 100", true, 52, 2, 101, kErrInternal},
      {"order 13", true, 56, 2, 13, kErrInternal},
      {"page size not matching the order", true, 58, 2, 371, kErrInternal},
      {"root past the end of the file", true, 40, 4, 9000, kErrInternal},
      {"end offset inside the header block", true, 12, 4, 100, kErrInternal},
      {"capacity beyond the file", true, 20, 2, 20, kErrHeadRead},
  };
  std::string data = makeData("d.dt");
  std::string index = makeIndex("i.nx");
  const std::vector<uint8_t> dataBytes = readAll(data), indexBytes = readAll(index);
  for (const Damage& c : cases) {
    std::string path = c.index ? index : data;
    // Starts from the undamaged image each time, so the patches do not add up.
    std::vector<uint8_t> bytes = c.index ? indexBytes : dataBytes;
    if (c.width == 4)
      put32(bytes, c.offset, c.value);
    else
      put16(bytes, c.offset, static_cast<int16_t>(c.value));
    writeAll(path, bytes);
    // Clears the code left by the previous case; otherwise an open that failed without setting one
    // could still pass.
    storetest::resetErrors();
    LioFd* d = lioOpen(path.c_str(), kExclusive);
    EXPECT_EQ(d, nullptr) << c.what;
    EXPECT_EQ(storeError.code, c.code) << c.what << ": " << errFormat();
    if (d) lioClose(d);
  }
  // A file shorter than one header.
  writeAll(data, std::vector<uint8_t>(dataBytes.begin(), dataBytes.begin() + 100));
  EXPECT_EQ(lioOpen(data.c_str(), kExclusive), nullptr);
  EXPECT_EQ(storeError.code, kErrLioInitialHead);
  // An index file whose header block is cut short.
  writeAll(index, std::vector<uint8_t>(indexBytes.begin(), indexBytes.begin() + 1000));
  EXPECT_EQ(lioOpen(index.c_str(), kExclusive), nullptr);
  EXPECT_EQ(storeError.code, kErrHeadRead);
  // 1000 bytes hold only four of the ten headers. The open's own code is the current error, and
  // the read failure beneath it is found in the history.
  EXPECT_TRUE(storetest::historyHas(kErrRead));
}

// Opening a FIFO for reading can wait for a writer, and there is none here, so it has to be turned
// away without blocking. A missing file has its own code, apart from that of a path that exists
// but cannot be used.
TEST_F(FileLayer, OnlyRegularFilesAreOpened) {
  std::string fifo = dir.file("pipe.dt");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(lioOpen(fifo.c_str(), kExclusive), nullptr);
  EXPECT_EQ(storeError.code, kErrOpen);
  EXPECT_EQ(lioOpen(dir.file("").c_str(), kExclusive), nullptr);
  EXPECT_EQ(storeError.code, kErrOpen);
  EXPECT_EQ(lioOpen(dir.file("missing.dt").c_str(), kExclusive), nullptr);
  EXPECT_EQ(storeError.code, kErrLioNoFile);
}

// Builds a data file whose records 1 and 2 are freed (chain 2 -> 1 -> 0) and
// returns its bytes.
std::vector<uint8_t> fileWithTwoFreed(const std::string& path) {
  // Freeing 1 before 2 makes slot 2 the head. It starts at byte 250 + 40 = 290 with its link at
  // 295, the positions that the damage cases patch. Record 3 stays live.
  LioFd* d = lioOpen(path.c_str(), kExclusive);
  EXPECT_NE(d, nullptr);
  std::vector<uint8_t> rec(40, 0x11);
  for (int32_t n : {1, 2, 3}) {
    EXPECT_EQ(lioAvl(d), n);
    EXPECT_EQ(lioWrite(d, n, rec.data()), 40);
  }
  EXPECT_EQ(lioFree(d, 1), 0);
  EXPECT_EQ(lioFree(d, 2), 0);
  EXPECT_EQ(lioClose(d), 0);
  return readAll(path);
}

// On the undamaged file three allocations would give 2, 1 and 4. With damage, one of them must
// fail; which one is left open, because a bad link may be noticed when its slot is taken or only
// when it is followed. Record 3 is live and must not come back from the first two calls, or its
// contents would be overwritten.
TEST_F(FileLayer, DamagedFreeChainsFailInsteadOfHandingOutLiveRecords) {
  struct ChainDamage {
    const char* what;
    size_t offset;
    int32_t value;
    int width;
  } cases[] = {
      {"head slot without the freed marker", 250 + 40, 0x41414141, 4},
      {"link pointing at itself", 250 + 40 + 5, 2, 4},
      {"link past the last record", 250 + 40 + 5, 77, 4},
      {"link to a live record", 250 + 40 + 5, 3, 4},
  };
  std::string path = makeData("d.dt");
  const std::vector<uint8_t> good = fileWithTwoFreed(path);
  for (const auto& c : cases) {
    std::vector<uint8_t> bytes = good;
    put32(bytes, c.offset, c.value);
    writeAll(path, bytes);
    storetest::resetErrors();
    LioFd* d = lioOpen(path.c_str(), kExclusive);
    ASSERT_NE(d, nullptr) << c.what;
    int32_t first = lioAvl(d);
    // Stops at the first failure, so that storeError still describes that failure when it is
    // checked.
    int32_t second = first < 0 ? -1 : lioAvl(d);
    int32_t third = second < 0 ? -1 : lioAvl(d);
    EXPECT_TRUE(first == -1 || second == -1 || third == -1) << c.what;
    EXPECT_EQ(storeError.code, kErrInternal) << c.what;
    EXPECT_NE(first, 3) << c.what;
    EXPECT_NE(second, 3) << c.what;
    EXPECT_EQ(lioClose(d), 0);
  }
}

// ---------------------------------------------------------------------------
// Indexes.

TEST_F(FileLayer, IndexCreationLimits) {
  // Capacity 3 counts the index that lioCreat makes, which leaves room for two more, numbered 1
  // and 2.
  std::string path = makeIndex("i.nx", 3);
  LioFd* d = lioOpen(path.c_str(), kExclusive);
  ASSERT_NE(d, nullptr) << errFormat();
  // The limit of 100 applies to the stored key: 97 bytes plus the 4-byte suffix is 101 and fails,
  // while 96 + 4 = 100 is accepted below.
  EXPECT_EQ(lioInxCreat(d, 97, 0x80 | 1), -1);
  EXPECT_EQ(storeError.code, kErrLioBadKeySize);
  EXPECT_EQ(lioInxCreat(d, 10, 2), -1);
  EXPECT_EQ(storeError.code, kErrLioFloatKeys);
  EXPECT_EQ(lioInxCreat(d, 96, 0x80 | 1), 1);
  EXPECT_EQ(lioGet16(d[1].header + lioHdr::kKeyLength), 100);
  EXPECT_EQ(lioGet16(d[1].header + lioHdr::kType), 1);
  // The suffix is stored with the key but left out of comparisons, so equal keys stay equal: 96 of
  // the 100 bytes count.
  EXPECT_EQ(d[1].cmpLen, 96);
  EXPECT_EQ(lioInxCreat(d, 8, 4), 2);
  EXPECT_EQ(lioInxCreat(d, 8, 4), -1);
  EXPECT_EQ(storeError.code, kErrLioMaxFiles);
  EXPECT_EQ(lioClose(&d[1]), -1);  // only descriptor 0 closes an index file
  EXPECT_EQ(storeError.code, kErrBadArgs);
  EXPECT_TRUE(lioValid(&d[1]));
  EXPECT_EQ(lioClose(d), 0);

  d = lioOpen(path.c_str(), kExclusive);  // the indexes survive a reopen
  ASSERT_NE(d, nullptr) << errFormat();
  EXPECT_EQ(lioGet32(d->header + lioHdr::kFiles), 3);
  EXPECT_EQ(d[1].cmpLen, 96);
  EXPECT_EQ(lioClose(d), 0);

  std::string data = makeData("d.dt");
  LioFd* dd = lioOpen(data.c_str(), kExclusive);
  ASSERT_NE(dd, nullptr);
  // A data file has a single header and no place for a second, so the request fails in the same
  // way as on a full index file.
  EXPECT_EQ(lioInxCreat(dd, 8, 4), -1);
  EXPECT_EQ(storeError.code, kErrLioMaxFiles);
  EXPECT_EQ(lioRStash(d, nullptr), -1);  // d is closed by now
  EXPECT_EQ(lioClose(dd), 0);
}

// The two headers take bytes 0 to 499, so the first page is at 500. It is 370 bytes long, which
// puts the other index's page at 870; that one is 2 * (7 * 12 + 3) = 174 bytes, so the next page
// is at 1044.
TEST_F(FileLayer, IndexPagesComeFromTheEndAndTheFreeChain) {
  std::string path = makeIndex("i.nx", 2);
  LioFd* d = lioOpen(path.c_str(), kExclusive);
  ASSERT_NE(d, nullptr);
  ASSERT_EQ(lioInxCreat(d, 8, 4), 1);
  EXPECT_EQ(lioAvl(d), 500);
  EXPECT_EQ(lioAvl(&d[1]), 870);  // pages of both indexes share one end offset
  EXPECT_EQ(lioAvl(d), 870 + 2 * (7 * 12 + 3));
  std::vector<uint8_t> page(370, 0x33);
  ASSERT_EQ(lioWrite(d, 500, page.data()), 370);
  ASSERT_EQ(lioFree(d, 500), 0);
  EXPECT_EQ(lioGet32(d->header + lioHdr::kFreed), 1);
  // The freed page is used again before the file grows.
  EXPECT_EQ(lioAvl(d), 500);
  EXPECT_EQ(lioRead(d, 100, page.data()), -1);  // inside the header block
  EXPECT_EQ(storeError.code, kErrLioBadRecord);
  EXPECT_EQ(lioClose(d), 0);
}

// ---------------------------------------------------------------------------
// Page cache.

TEST_F(FileLayer, CacheReplacesTheLeastRecentlyUsedPage) {
  // The pool has 20 slots and the file gets 21 pages, one more than fit. Each page is filled with
  // its own index, so the first byte tells which page was read and whether it came from the cache
  // or from the changed file.
  std::string path = makeIndex("i.nx", 1);
  LioFd* d = lioOpen(path.c_str(), kExclusive);
  ASSERT_NE(d, nullptr);
  ASSERT_EQ(lioSetCache(d, 1, 20), 0);
  std::vector<int32_t> pages;
  std::vector<uint8_t> page(370);
  for (int i = 0; i < 21; ++i) {
    pages.push_back(lioAvl(d));
    std::fill(page.begin(), page.end(), static_cast<uint8_t>(i));
    ASSERT_EQ(lioWrite(d, pages.back(), page.data()), 370);
  }
  // Reading pages 0 to 19 in turn puts exactly these in the slots, oldest first, whatever the
  // writes before left there.
  for (int i = 0; i < 20; ++i) ASSERT_NE(rdCache(d, pages[i]), nullptr);
  ASSERT_NE(rdCache(d, pages[0]), nullptr);  // a hit makes page 0 the most recent

  // Change every page behind the cache: a hit still shows the old bytes.
  int raw = ::open(path.c_str(), O_RDWR);
  ASSERT_GE(raw, 0);
  std::vector<uint8_t> changed(370, 0xEE);
  for (int32_t a : pages) ASSERT_EQ(::pwrite(raw, changed.data(), changed.size(), a), 370);
  ::close(raw);

  ASSERT_NE(rdCache(d, pages[20]), nullptr);  // the 21st page evicts page 1
  EXPECT_EQ(rdCache(d, pages[0])[0], 0);
  EXPECT_EQ(rdCache(d, pages[2])[0], 2);
  // Page 1 is checked last because loading it evicts another page. Before the check of page 2, the
  // oldest page would be page 2 itself, and it would then show 0xEE as well.
  EXPECT_EQ(rdCache(d, pages[1])[0], 0xEE);
  EXPECT_EQ(lioClose(d), 0);
}

TEST_F(FileLayer, SharedUseKeepsNothingCachedBetweenOperations) {
  std::string path = makeIndex("i.nx", 1);
  LioFd* d = lioOpen(path.c_str(), kModeShared | kModeReadWrite);
  ASSERT_NE(d, nullptr) << errFormat();
  // Shared use starts on cache kind 2 with a single slot.
  EXPECT_EQ(d->cacheKind, 2);
  EXPECT_EQ(*d->slotCount, 1);
  int32_t p = lioAvl(d);
  std::vector<uint8_t> page(370, 0x44);
  ASSERT_EQ(lioWrite(d, p, page.data()), 370);
  EXPECT_EQ(rdCache(d, p)[0], 0x44);
  int raw = ::open(path.c_str(), O_RDWR);
  ASSERT_GE(raw, 0);
  std::vector<uint8_t> changed(370, 0x45);  // another process's write
  ASSERT_EQ(::pwrite(raw, changed.data(), changed.size(), p), 370);
  ::close(raw);
  // The same page was read just before, so a page kept from that operation would still show 0x44.
  EXPECT_EQ(rdCache(d, p)[0], 0x45);
  EXPECT_EQ(lioClose(d), 0);
  lioSetCache(nullptr, 1, 20);
}

// Both files reserve one header, so their first pages have the same address, 250. The pool must
// tell pages apart by file as well as by address, or one file's read would return the other's
// bytes.
TEST_F(FileLayer, SharedPoolServesIndexesOfSeveralFiles) {
  std::string a = makeIndex("a.nx", 1), b = makeIndex("b.nx", 1, 40, 1);
  LioFd* da = lioOpen(a.c_str(), kExclusive);
  LioFd* db = lioOpen(b.c_str(), kExclusive);
  ASSERT_NE(da, nullptr);
  ASSERT_NE(db, nullptr);
  ASSERT_EQ(lioSetCache(da, 2, 4), 0);
  ASSERT_EQ(lioSetCache(db, 2, 4), 0);
  EXPECT_EQ(da->cache, db->cache);
  // Slots must fit the largest page among the pool's users: 678 bytes for the 40-byte key against
  // 370 for the other. With 16 more bytes for each slot, four slots take (678 + 16) * 4 = 2776.
  EXPECT_EQ(lioCacheSize(nullptr, 2, 4), (2 * (7 * 48 + 3) + 16) * 4);
  int32_t pa = lioAvl(da), pb = lioAvl(db);
  EXPECT_EQ(pa, pb);  // the same address in two files
  std::vector<uint8_t> pageA(370, 0xAA), pageB(2 * (7 * 48 + 3), 0xBB);
  ASSERT_EQ(lioWrite(da, pa, pageA.data()), 370);
  ASSERT_EQ(lioWrite(db, pb, pageB.data()), static_cast<int>(pageB.size()));
  EXPECT_EQ(rdCache(da, pa)[0], 0xAA);
  EXPECT_EQ(rdCache(db, pb)[0], 0xBB);
  ASSERT_EQ(lioClose(da), 0);
  // Closing one user must leave the pool and the other file's pages usable.
  EXPECT_EQ(rdCache(db, pb)[0], 0xBB);
  ASSERT_EQ(lioClose(db), 0);
  lioSetCache(nullptr, 1, 20);
}

TEST_F(FileLayer, DirtyPagesAreWrittenBackBeforeReuseAndAtFlush) {
  // A mode without write-through keeps written pages in the cache.
  std::string path = makeIndex("i.nx", 1);
  LioFd* d = lioOpen(path.c_str(), kExclusive);
  ASSERT_NE(d, nullptr);
  // With one slot, asking for a second page forces the first one out.
  ASSERT_EQ(lioSetCache(d, 1, 1), 0);
  d->mode = kModeExclusive | kModeReadWrite;  // as lioCreat holds its file
  int32_t p1 = lioAvl(d), p2 = lioAvl(d);
  // wrtCache hands out the slot's memory to be filled by the caller. The pointer is used at once
  // and not kept, since the next wrtCache call gives the same slot to another page.
  std::memset(wrtCache(d, p1), 0x21, 370);
  // Allocating the pages moves the end offset in memory only; the file still consists of its
  // 250-byte header.
  EXPECT_EQ(readAll(path).size(), 250u);  // nothing written yet
  std::memset(wrtCache(d, p2), 0x22, 370);  // the one slot is reused: p1 goes out
  std::vector<uint8_t> bytes = readAll(path);
  ASSERT_GE(bytes.size(), static_cast<size_t>(p1 + 370));
  EXPECT_EQ(bytes[p1], 0x21);
  ASSERT_EQ(lioFlush(d), 0);
  bytes = readAll(path);
  ASSERT_GE(bytes.size(), static_cast<size_t>(p2 + 370));
  // Checks the last byte of the page, so that a write cut short would be seen.
  EXPECT_EQ(bytes[p2 + 369], 0x22);
  // Puts write-through back before the close, undoing the mode change made above.
  d->mode = kModeExclusive | kModeReadWrite | kModeWriteThrough;
  EXPECT_EQ(lioClose(d), 0);
  lioSetCache(nullptr, 1, 20);
}

}  // namespace
