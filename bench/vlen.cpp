// Variable-length record file: adding, reading and rewriting catalog-sized
// records (the catalog's geometry: slots 256 .. 5056 in steps of 64) in a pair
// opened exclusively as the catalog opens it, side by side with SQLite storing
// the same records as blobs in a rowid table (synchronous off, since the pair
// never syncs either).
//
// Counters per operation: preads/op and pwrites/op, the read and write system
// calls of the process; bytes/op of store growth for the rewrite benchmarks.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "store/errors.h"
#include "store/vlen3.h"

#include "bench/io_meter.h"

namespace {

// Records stored before each read or rewrite loop. Those loops draw rng() % 2000 + 1, so they
// count on a new store numbering its records 1 to 2000 without gaps.
constexpr int kRecords = 2000;


// Call it straight after the loop: it takes the second snapshot, and kAvgIterations divides the
// difference by the iterations, so 3000 writes in 1000 iterations show as 3. The counts cover the
// whole process. Reading /proc/self/io adds a few reads of its own, a constant that fades as the
// iterations grow.
void countSysCalls(benchmark::State& state, const SysCalls& before) {
  const SysCalls after = sysCalls();
  const auto per = benchmark::Counter::kAvgIterations;
  state.counters["preads/op"] = benchmark::Counter(static_cast<double>(after.reads - before.reads), per);
  state.counters["pwrites/op"] = benchmark::Counter(static_cast<double>(after.writes - before.writes), per);
}

// A catalog record: 800 to 1800 bytes, the size of a disc with 10 to 30 titles.
std::string makeRecord(std::mt19937& rng) {
  // Length (both bounds included) and letters come from the caller's generator, so two benchmarks
  // seeded alike store identical records in the same order.
  std::string r(std::uniform_int_distribution<size_t>(800, 1800)(rng), '\0');
  for (char& c : r) c = static_cast<char>('A' + rng() % 26);
  return r;
}

// A scratch directory that is the working directory while it lives.
class Scratch {
 public:
  // mkdtemp writes the final name over the X's, so the pattern has to be a writable array. The
  // working directory belongs to the whole process, so two of these must not overlap.
  Scratch() {
    char pattern[] = "/tmp/vlenbench.XXXXXX";
    if (mkdtemp(pattern) == nullptr) std::abort();
    dir_ = pattern;
    std::filesystem::current_path(dir_);
  }
  // Leaves the directory before deleting it. The error_code overloads report failures without
  // throwing, which a destructor must not do.
  ~Scratch() {
    std::error_code ec;
    std::filesystem::current_path("/tmp", ec);
    std::filesystem::remove_all(dir_, ec);
  }
  // A copy would delete the directory while the other object still uses it.
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;

 private:
  std::string dir_;
};

// A new record file, held open for the life of one benchmark. A failed create, open or add ends
// the process instead of producing figures.
class Pair {
 public:
  Pair() {
    if (vlCreat("bench", 200, 5004, 64, 1024) != 0) std::abort();
    fd_ = vlOpen("bench", kVlExclusive | kVlReadWrite);
    if (fd_ == nullptr) std::abort();
  }
  ~Pair() { vlClose(fd_); }
  Pair(const Pair&) = delete;
  Pair& operator=(const Pair&) = delete;
  VlFd* fd() { return fd_; }
  // Takes a record number from vlAvl, then stores the record under it. Returns that number, which
  // is above zero.
  int32_t add(const std::string& r) {
    const int32_t n = vlAvl(fd_);
    if (n <= 0 || vlWrite(fd_, n, r.data(), static_cast<int32_t>(r.size())) < 0) std::abort();
    return n;
  }

 private:
  // Declared before fd_ and built before the constructor body, so "bench" is created inside the
  // scratch directory. It is destroyed after ~Pair has closed the file.
  Scratch scratch_;
  VlFd* fd_ = nullptr;
};

class Sqlite {
 public:
  // The table has to exist before the statements are prepared, because SQLite compiles them
  // against the schema.
  Sqlite() {
    if (sqlite3_open("bench.db", &db_) != SQLITE_OK) std::abort();
    exec("PRAGMA synchronous=OFF");
    exec("CREATE TABLE discs(id INTEGER PRIMARY KEY, data BLOB)");
    prepare("INSERT INTO discs(data) VALUES(?)", &insert_);
    prepare("SELECT data FROM discs WHERE id=?", &select_);
    prepare("UPDATE discs SET data=? WHERE id=?", &update_);
  }
  ~Sqlite() {
    // Statements go first: sqlite3_close refuses to close a connection that still has unfinalized
    // ones.
    for (sqlite3_stmt* s : {insert_, select_, update_}) sqlite3_finalize(s);
    sqlite3_close(db_);
  }
  Sqlite(const Sqlite&) = delete;
  Sqlite& operator=(const Sqlite&) = delete;

  // SQLITE_STATIC makes SQLite use the caller's bytes without copying them, so r must stay
  // unchanged until the step is done. No transaction is opened around it, so each add commits on
  // its own.
  int64_t add(const std::string& r) {
    sqlite3_bind_blob(insert_, 1, r.data(), static_cast<int>(r.size()), SQLITE_STATIC);
    if (sqlite3_step(insert_) != SQLITE_DONE) std::abort();
    sqlite3_reset(insert_);
    return sqlite3_last_insert_rowid(db_);
  }
  // Returns the blob's length, or 0 with `out` left as it was when no row has this id.
  int read(int64_t id, std::string& out) {
    sqlite3_bind_int64(select_, 1, id);
    int got = 0;
    if (sqlite3_step(select_) == SQLITE_ROW) {
      got = sqlite3_column_bytes(select_, 0);
      // Copied before the reset, which invalidates the pointer SQLite returned.
      out.assign(static_cast<const char*>(sqlite3_column_blob(select_, 0)), static_cast<size_t>(got));
    }
    sqlite3_reset(select_);
    return got;
  }
  // Parameters count in the order of the question marks: the data is 1 and the id is 2. An id
  // without a row also ends in SQLITE_DONE, so it would pass unnoticed.
  void rewrite(int64_t id, const std::string& r) {
    sqlite3_bind_blob(update_, 1, r.data(), static_cast<int>(r.size()), SQLITE_STATIC);
    sqlite3_bind_int64(update_, 2, id);
    if (sqlite3_step(update_) != SQLITE_DONE) std::abort();
    sqlite3_reset(update_);
  }

 private:
  void exec(const char* sql) {
    if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) std::abort();
  }
  void prepare(const char* sql, sqlite3_stmt** s) {
    if (sqlite3_prepare_v2(db_, sql, -1, s, nullptr) != SQLITE_OK) std::abort();
  }
  // First member for the same reason as in Pair: the directory must exist before "bench.db" is
  // opened and outlast the connection.
  Scratch scratch_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt *insert_ = nullptr, *select_ = nullptr, *update_ = nullptr;
};

// One record is made before the loop and added again and again, so the time holds no record
// generation. The snapshot comes after the setup, which keeps the file's creation out of the
// counters.
void BM_VlAdd(benchmark::State& state) {
  Pair pair;
  std::mt19937 rng(1);
  const std::string r = makeRecord(rng);
  const SysCalls before = sysCalls();
  for (auto _ : state) benchmark::DoNotOptimize(pair.add(r));
  countSysCalls(state, before);
}
BENCHMARK(BM_VlAdd);

void BM_SqliteAdd(benchmark::State& state) {
  Sqlite db;
  std::mt19937 rng(1);
  const std::string r = makeRecord(rng);
  const SysCalls before = sysCalls();
  for (auto _ : state) benchmark::DoNotOptimize(db.add(r));
  countSysCalls(state, before);
}
BENCHMARK(BM_SqliteAdd);

void BM_VlRead(benchmark::State& state) {
  Pair pair;
  std::mt19937 rng(2);
  for (int i = 0; i < kRecords; ++i) pair.add(makeRecord(rng));
  // One buffer serves all reads, so the loop allocates nothing. The records stored here have at
  // most 1800 bytes.
  std::vector<char> buf(5054);
  const SysCalls before = sysCalls();
  for (auto _ : state) {
    const int32_t n = static_cast<int32_t>(rng() % kRecords) + 1;
    benchmark::DoNotOptimize(vlRead(pair.fd(), n, buf.data(), 0));
  }
  countSysCalls(state, before);
}
BENCHMARK(BM_VlRead);

void BM_SqliteRead(benchmark::State& state) {
  Sqlite db;
  std::mt19937 rng(2);
  for (int i = 0; i < kRecords; ++i) db.add(makeRecord(rng));
  std::string out;
  const SysCalls before = sysCalls();
  // `out` keeps its capacity between reads, so once it has held the longest record, copying needs
  // no further allocation.
  for (auto _ : state) benchmark::DoNotOptimize(db.read(static_cast<int64_t>(rng() % kRecords) + 1, out));
  countSysCalls(state, before);
}
BENCHMARK(BM_SqliteRead);

// Rewrites with a new length each time: the old slot goes to its size class
// and the new one comes from a class or the end.
void BM_VlRewriteOtherLength(benchmark::State& state) {
  Pair pair;
  std::mt19937 rng(3);
  for (int i = 0; i < kRecords; ++i) pair.add(makeRecord(rng));
  std::vector<std::string> records;
  // Made ahead and used in rotation, so generating them is not timed; iteration 64, counted from
  // 0, takes records[0] again.
  for (int i = 0; i < 64; ++i) records.push_back(makeRecord(rng));
  VlStats start{}, end{};
  // Both vlStats calls lie outside the two system call snapshots, so they do not show in the
  // preads and pwrites.
  vlStats(pair.fd(), &start);
  const SysCalls before = sysCalls();
  size_t i = 0;
  for (auto _ : state) {
    const std::string& r = records[i++ % records.size()];
    const int32_t n = static_cast<int32_t>(rng() % kRecords) + 1;
    benchmark::DoNotOptimize(vlWrite(pair.fd(), n, r.data(), static_cast<int32_t>(r.size())));
  }
  countSysCalls(state, before);
  vlStats(pair.fd(), &end);
  // Growth of the store's end per rewrite: 0 when it has not moved, 64 when 1000 rewrites pushed
  // it out by 64000 bytes.
  state.counters["bytes/op"] = benchmark::Counter(static_cast<double>(end.storeEnd - start.storeEnd),
                                                  benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_VlRewriteOtherLength);

// The seed and the order of draws match BM_VlRewriteOtherLength, so both rewrite the same record
// numbers with the same contents in the same sequence.
void BM_SqliteRewriteOtherLength(benchmark::State& state) {
  Sqlite db;
  std::mt19937 rng(3);
  for (int i = 0; i < kRecords; ++i) db.add(makeRecord(rng));
  std::vector<std::string> records;
  for (int i = 0; i < 64; ++i) records.push_back(makeRecord(rng));
  const SysCalls before = sysCalls();
  size_t i = 0;
  for (auto _ : state) db.rewrite(static_cast<int64_t>(rng() % kRecords) + 1, records[i++ % records.size()]);
  countSysCalls(state, before);
}
BENCHMARK(BM_SqliteRewriteOtherLength);

}  // namespace

BENCHMARK_MAIN();
