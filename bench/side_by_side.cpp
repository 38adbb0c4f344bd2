// The keyed record store side by side with SQLite, LMDB and LevelDB, with
// catalog-shaped records: an 18-byte disc key, artist and title of up to 50
// characters and 10 to 25 track titles (122 to 1500 bytes), at 10 000,
// 100 000 and 1 000 000 records, in three key spaces (disc key, artist, title).
//
// The store keeps them in a catalog set (three indexes: disc key, artist,
// title; minimum 200, maximum 5000, granule 64), opened exclusively as the
// catalog does. SQLite keeps them in a table with a unique index on the disc
// key and indexes on artist and title, one statement per operation
// (autocommit), synchronous=OFF. LMDB keeps three named databases in one
// environment (disc key -> record; artist + NUL + disc key and title + NUL +
// disc key -> nothing), one transaction per operation, MDB_NOSYNC. LevelDB
// keeps the same three key spaces in one database under the prefixes 'd',
// 'a' and 't', one write batch per operation, writes without sync. None of
// the four syncs to disk, as the store never does.
//
//   BM_*BulkAdd        all records, one add each (also builds the data set)
//   BM_*Lookup         the catalog's lookup: open, find by disc key, close
//   BM_*FindOpen       find by disc key with the set kept open (half absent)
//   BM_*FirstWalk      open, every record in artist order, close (View's fill)
//   BM_*WalkArtist     every record in artist order, set kept open
//   BM_*Rewrite        rewrite a record in place, same length
//   BM_*Delete         delete a record by disc key
//
// Every data set is synced and read through once after it is built, so that
// the reads run on a settled page cache. Counters per operation: sysreads/op
// and syswrites/op (read and write system calls, from /proc/self/io),
// pages/op (B-tree pages the store read through its cache). Run:
// bench_side_by_side [--benchmark_filter=...]; STORE_BENCH_MAX limits the
// sizes (default 1000000); bench/run_side_by_side runs it three times and
// prints the ratios.
//
// The store commits each operation through its rollback journal without
// syncing (kJnKillSafe: whole operations after a killed process) as the
// others do. STORE_BENCH_SYNC=1 measures the store syncing every change as
// the catalog runs it (kJnDurable) against SQLite's synchronous=FULL (LMDB and
// LevelDB stay unsynced); the data sets are still built without syncs.
#include <benchmark/benchmark.h>
#include <leveldb/db.h>
#include <leveldb/write_batch.h>
#include <lmdb.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "store/btreev33.h"
#include "store/errors.h"
#include "store/isamv3.h"
#include "store/journal.h"

#include "bench/io_meter.h"

namespace {

constexpr int16_t kCatalogKeys[] = {2, 18, 5, 20, 51, 0x81, 71, 51, 0x81, -1};
constexpr int kKeyAt = 2, kKeyBytes = 18, kArtistAt = 20, kTitleAt = 71, kTracksAt = 122;

// ---------------------------------------------------------------------------
// Records.

// A distinct 32-bit number per index (a bijection), spread over the key space.
uint32_t spread(uint64_t i) { return static_cast<uint32_t>(i * 2654435761u + 12345u); }

std::string discKey(uint64_t i) {
  uint32_t v = spread(i);
  std::string k(kKeyBytes, '\0');
  // total length, track count, lengths of tracks 1 .. 3, as the catalog packs them
  for (int b = 0; b < 4; ++b) k[static_cast<size_t>(b)] = static_cast<char>((v >> (8 * b)) & 0xFF);
  k[4] = static_cast<char>(10 + v % 16);
  for (int b = 5; b < kKeyBytes; ++b) k[static_cast<size_t>(b)] = static_cast<char>((v >> (b % 24)) & 0x7F);
  return k;
}

std::string words(std::mt19937& rng, size_t minLen, size_t maxLen) {
  size_t n = std::uniform_int_distribution<size_t>(minLen, maxLen)(rng);
  std::string s;
  while (s.size() < n) s.push_back(static_cast<char>(s.size() % 7 == 6 ? ' ' : 'a' + rng() % 26));
  return s;
}

struct Record {
  std::vector<char> bytes;
  std::string artist, title;
};

Record makeRecord(uint64_t i, uint64_t total) {
  std::mt19937 rng(static_cast<uint32_t>(i * 7919 + 1));
  Record r;
  std::mt19937 artistRng(static_cast<uint32_t>((i % std::max<uint64_t>(total / 8, 1)) + 17));
  r.artist = words(artistRng, 3, 50);  // an artist has about eight discs
  r.title = words(rng, 1, 50);
  size_t tracks = std::uniform_int_distribution<size_t>(10, 25)(rng);
  r.bytes.assign(kTracksAt, 0);
  r.bytes[0] = 100;
  std::string k = discKey(i);
  std::memcpy(&r.bytes[kKeyAt], k.data(), kKeyBytes);
  std::memcpy(&r.bytes[kArtistAt], r.artist.data(), r.artist.size());
  std::memcpy(&r.bytes[kTitleAt], r.title.data(), r.title.size());
  for (size_t t = 0; t < tracks; ++t) {
    std::string name = words(rng, 1, 50);
    r.bytes.insert(r.bytes.end(), name.begin(), name.end());
    r.bytes.push_back('\0');
  }
  return r;
}

// ---------------------------------------------------------------------------
// Data sets: one directory per size holding the store's set and the SQLite
// database, built by the bulk-add benchmarks (or on first use).

std::string root;

void removeRoot() {
  std::error_code ec;
  if (!root.empty()) std::filesystem::remove_all(root, ec);
}

std::string storeBase(uint64_t n) { return root + "/cat" + std::to_string(n); }
std::string sqlitePath(uint64_t n) { return root + "/cat" + std::to_string(n) + ".db"; }
std::string lmdbDir(uint64_t n) { return root + "/lmdb" + std::to_string(n); }
std::string leveldbDir(uint64_t n) { return root + "/leveldb" + std::to_string(n); }

std::map<uint64_t, bool> storeBuilt, sqliteBuilt, lmdbBuilt, leveldbBuilt;

// After a data set is built: its dirty pages written back and every file read
// through once, so that the reads measured next find a settled page cache.
void settle(const std::vector<std::string>& paths) {
  ::sync();
  std::vector<char> chunk(1 << 20);
  auto readThrough = [&](const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    while (in.read(chunk.data(), static_cast<std::streamsize>(chunk.size())) || in.gcount() > 0) {
    }
  };
  for (const std::string& path : paths) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
      for (const auto& entry : std::filesystem::directory_iterator(path, ec)) readThrough(entry.path());
    } else if (std::filesystem::exists(path, ec)) {
      readThrough(path);
    }
  }
}

// The artist and title fields of a stored record (NUL-padded, up to 50 bytes).
std::string field(const char* record, int at) { return std::string(record + at, strnlen(record + at, 50)); }

// Adds records [from, to) to an open set. Returns false on a failure.
bool storeAdd(IsamFd* h, char* buf, uint64_t from, uint64_t to, uint64_t total) {
  for (uint64_t i = from; i < to; ++i) {
    Record r = makeRecord(i, total);
    std::memcpy(buf, r.bytes.data(), r.bytes.size());
    if (bt3VlAdd(h, buf, static_cast<int16_t>(r.bytes.size())) <= 0) return false;
  }
  return true;
}

// STORE_BENCH_SYNC=1: the measured changes sync (see the top of the file).
bool syncRun() {
  static const bool sync = [] {
    const char* env = std::getenv("STORE_BENCH_SYNC");
    return env != nullptr && std::strcmp(env, "1") == 0;
  }();
  return sync;
}

void measuredDurability() { jnSetDurability(syncRun() ? kJnDurable : kJnKillSafe); }

bool buildStore(uint64_t n) {
  jnSetDurability(kJnKillSafe);
  struct Measured {
    ~Measured() { measuredDurability(); }
  } measured;
  bt3Unlink(storeBase(n).c_str());
  if (bt3VlCreate(storeBase(n).c_str(), kCatalogKeys, 200, 5000, 64) != 0) return false;
  IsamFd* h = bt3Open(storeBase(n).c_str(), 0x4001);
  if (h == nullptr) return false;
  char* buf = bt3GetBuff(h, 5000);
  bool ok = storeAdd(h, buf, 0, n, n);
  bt3FreeBuff(buf);
  ok = bt3Close(h) == 0 && ok;
  storeBuilt[n] = ok;
  return ok;
}

sqlite3* openDb(uint64_t n, bool building = false) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(sqlitePath(n).c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
      SQLITE_OK) {
    std::abort();
  }
  const bool sync = syncRun() && !building;
  sqlite3_exec(db, sync ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
  return db;
}

struct Statement {
  Statement(sqlite3* db, const char* sql) {
    if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK) std::abort();
  }
  ~Statement() { sqlite3_finalize(s); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  sqlite3_stmt* s = nullptr;
};

bool sqliteAdd(sqlite3* db, uint64_t from, uint64_t to, uint64_t total) {
  Statement ins(db, "INSERT INTO disc(dkey, artist, title, rec) VALUES (?, ?, ?, ?)");
  for (uint64_t i = from; i < to; ++i) {
    Record r = makeRecord(i, total);
    sqlite3_bind_blob(ins.s, 1, &r.bytes[kKeyAt], kKeyBytes, SQLITE_TRANSIENT);
    sqlite3_bind_text(ins.s, 2, r.artist.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(ins.s, 3, r.title.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_blob(ins.s, 4, r.bytes.data(), static_cast<int>(r.bytes.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(ins.s) != SQLITE_DONE) return false;
    sqlite3_reset(ins.s);
  }
  return true;
}

bool buildSqlite(uint64_t n) {
  std::filesystem::remove(sqlitePath(n));
  sqlite3* db = openDb(n, true);
  const char* schema =
      "CREATE TABLE disc(id INTEGER PRIMARY KEY, dkey BLOB NOT NULL, artist TEXT, title TEXT, rec BLOB);"
      "CREATE UNIQUE INDEX disc_key ON disc(dkey);"
      "CREATE INDEX disc_artist ON disc(artist);"
      "CREATE INDEX disc_title ON disc(title);";
  bool ok = sqlite3_exec(db, schema, nullptr, nullptr, nullptr) == SQLITE_OK && sqliteAdd(db, 0, n, n);
  ok = sqlite3_close(db) == SQLITE_OK && ok;
  sqliteBuilt[n] = ok;
  return ok;
}

std::vector<std::string> storeFiles(uint64_t n) {
  return {storeBase(n) + ".nx", storeBase(n) + ".st", storeBase(n) + ".mp"};
}

void needStore(benchmark::State& state, uint64_t n) {
  if (storeBuilt[n]) return;
  if (buildStore(n)) {
    settle(storeFiles(n));
  } else {
    state.SkipWithError(bt3ErrText());
  }
}
void needSqlite(benchmark::State& state, uint64_t n) {
  if (sqliteBuilt[n]) return;
  if (buildSqlite(n)) {
    settle({sqlitePath(n)});
  } else {
    state.SkipWithError("SQLite data set could not be built");
  }
}

// Random indexes of present records, and of absent ones at odd positions.
std::vector<uint64_t> probeIndexes(uint64_t n, size_t count, bool withAbsent) {
  std::mt19937_64 rng(n);
  std::vector<uint64_t> v(count);
  for (size_t i = 0; i < count; ++i) {
    v[i] = rng() % n;
    if (withAbsent && i % 2 == 1) v[i] += n;  // never added
  }
  return v;
}

int16_t storeFind(IsamFd* h, char* buf, uint64_t i) {
  std::string k = discKey(i);
  std::memcpy(buf + kKeyAt, k.data(), kKeyBytes);
  return bt3Find(h, buf);
}

// ---------------------------------------------------------------------------
// 1. Bulk add.

void BM_StoreBulkAdd(benchmark::State& state) {
  const auto n = static_cast<uint64_t>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    bt3Unlink(storeBase(n).c_str());
    Meter meter;
    state.ResumeTiming();
    if (!buildStore(n)) state.SkipWithError(bt3ErrText());
    meter.report(state, static_cast<double>(n));
    state.PauseTiming();
    settle(storeFiles(n));
    state.ResumeTiming();
  }
  state.counters["per_record"] = benchmark::Counter(static_cast<double>(n),
                                                    benchmark::Counter::kIsIterationInvariantRate |
                                                        benchmark::Counter::kInvert);
}

void BM_SqliteBulkAdd(benchmark::State& state) {
  const auto n = static_cast<uint64_t>(state.range(0));
  for (auto _ : state) {
    Meter meter;
    if (!buildSqlite(n)) state.SkipWithError("insert failed");
    meter.report(state, static_cast<double>(n));
    state.PauseTiming();
    settle({sqlitePath(n)});
    state.ResumeTiming();
  }
  state.counters["per_record"] = benchmark::Counter(static_cast<double>(n),
                                                    benchmark::Counter::kIsIterationInvariantRate |
                                                        benchmark::Counter::kInvert);
}

// ---------------------------------------------------------------------------
// 2. The catalog's lookup: open, find, close.

void BM_StoreLookup(benchmark::State& state) {
  const auto n = static_cast<uint64_t>(state.range(0));
  needStore(state, n);
  std::vector<uint64_t> probes = probeIndexes(n, 4096, false);
  std::vector<char> record(5000);
  size_t p = 0;
  Meter meter;
  for (auto _ : state) {
    IsamFd* h = bt3Open(storeBase(n).c_str(), 0x4001);
    char* buf = h != nullptr ? bt3GetBuff(h, 5000) : nullptr;
    if (buf == nullptr || storeFind(h, buf, probes[p++ % probes.size()]) <= 0) {
      state.SkipWithError(bt3ErrText());
      break;
    }
    std::memcpy(record.data(), buf, record.size());
    bt3FreeBuff(buf);
    bt3Close(h);
  }
  meter.report(state, static_cast<double>(state.iterations()));
}

void BM_SqliteLookup(benchmark::State& state) {
  const auto n = static_cast<uint64_t>(state.range(0));
  needSqlite(state, n);
  std::vector<uint64_t> probes = probeIndexes(n, 4096, false);
  std::vector<char> record(5000);
  size_t p = 0;
  Meter meter;
  for (auto _ : state) {
    sqlite3* db = openDb(n);
    {
      Statement sel(db, "SELECT rec FROM disc WHERE dkey = ?");
      std::string k = discKey(probes[p++ % probes.size()]);
      sqlite3_bind_blob(sel.s, 1, k.data(), kKeyBytes, SQLITE_STATIC);
      if (sqlite3_step(sel.s) != SQLITE_ROW) {
        state.SkipWithError("not found");
        break;
      }
      std::memcpy(record.data(), sqlite3_column_blob(sel.s, 0),
                  std::min<size_t>(record.size(), static_cast<size_t>(sqlite3_column_bytes(sel.s, 0))));
    }
    sqlite3_close(db);
  }
  meter.report(state, static_cast<double>(state.iterations()));
}

// ---------------------------------------------------------------------------
// 3. Find with the set kept open.

void BM_StoreFindOpen(benchmark::State& state) {
  const auto n = static_cast<uint64_t>(state.range(0));
  needStore(state, n);
  IsamFd* h = bt3Open(storeBase(n).c_str(), 0x4001);
  if (h == nullptr) {
    state.SkipWithError(bt3ErrText());
    return;
  }
  char* buf = bt3GetBuff(h, 5000);
  std::vector<uint64_t> probes = probeIndexes(n, 1 << 16, true);
  size_t p = 0;
  Meter meter;
  for (auto _ : state) {
    uint64_t i = probes[p++ % probes.size()];
    int16_t r = storeFind(h, buf, i);
    if ((i < n) != (r > 0)) {
      state.SkipWithError(bt3ErrText());
      break;
    }
  }
  meter.report(state, static_cast<double>(state.iterations()));
  bt3FreeBuff(buf);
  bt3Close(h);
}

void BM_SqliteFindOpen(benchmark::State& state) {
  const auto n = static_cast<uint64_t>(state.range(0));
  needSqlite(state, n);
  sqlite3* db = openDb(n);
  std::vector<uint64_t> probes = probeIndexes(n, 1 << 16, true);
  std::vector<char> record(5000);
  size_t p = 0;
  {
    Statement sel(db, "SELECT rec FROM disc WHERE dkey = ?");
    Meter meter;
    for (auto _ : state) {
      uint64_t i = probes[p++ % probes.size()];
      std::string k = discKey(i);
      sqlite3_bind_blob(sel.s, 1, k.data(), kKeyBytes, SQLITE_STATIC);
      int rc = sqlite3_step(sel.s);
      if (rc == SQLITE_ROW) {
        std::memcpy(record.data(), sqlite3_column_blob(sel.s, 0),
                    std::min<size_t>(record.size(), static_cast<size_t>(sqlite3_column_bytes(sel.s, 0))));
      }
      if ((i < n) != (rc == SQLITE_ROW)) {
        state.SkipWithError("wrong answer");
        break;
      }
      sqlite3_reset(sel.s);
    }
    meter.report(state, static_cast<double>(state.iterations()));
  }
  sqlite3_close(db);
}

// ---------------------------------------------------------------------------
// 4a. Open, every record in artist order, close: the View list's fill, where
// nothing read before the open is of use.

void BM_StoreFirstWalk(benchmark::State& state) {
  const auto n = static_cast<uint64_t>(state.range(0));
  needStore(state, n);
  Meter meter;
  for (auto _ : state) {
    IsamFd* h = bt3Open(storeBase(n).c_str(), 0x4001);
    if (h == nullptr) {
      state.SkipWithError(bt3ErrText());
      break;
    }
    char* buf = bt3GetBuff(h, 5000);
    bt3Select(h, 1);
    uint64_t seen = 0;
    for (int16_t r = bt3Start(h, buf); r > 0; r = bt3Next(h, buf)) {
      ++seen;
      if (bt3Status(h) == -1) break;
    }
    bt3FreeBuff(buf);
    bt3Close(h);
    if (seen != n + 1) state.SkipWithError("walk incomplete");  // the last record comes twice
  }
  meter.report(state, static_cast<double>(state.iterations()) * static_cast<double>(n));
}

void BM_SqliteFirstWalk(benchmark::State& state) {
  const auto n = static_cast<uint64_t>(state.range(0));
  needSqlite(state, n);
  std::vector<char> record(5000);
  Meter meter;
  for (auto _ : state) {
    sqlite3* db = openDb(n);
    uint64_t seen = 0;
    {
      Statement sel(db, "SELECT rec FROM disc ORDER BY artist");
      while (sqlite3_step(sel.s) == SQLITE_ROW) {
        std::memcpy(record.data(), sqlite3_column_blob(sel.s, 0),
                    std::min<size_t>(record.size(), static_cast<size_t>(sqlite3_column_bytes(sel.s, 0))));
        ++seen;
      }
    }
    sqlite3_close(db);
    if (seen != n) state.SkipWithError("walk incomplete");
  }
  meter.report(state, static_cast<double>(state.iterations()) * static_cast<double>(n));
}

// ---------------------------------------------------------------------------
// 4b. Every record in artist order, set kept open.

void BM_StoreWalkArtist(benchmark::State& state) {
  const auto n = static_cast<uint64_t>(state.range(0));
  needStore(state, n);
  IsamFd* h = bt3Open(storeBase(n).c_str(), 0x4001);
  if (h == nullptr) {
    state.SkipWithError(bt3ErrText());
    return;
  }
  char* buf = bt3GetBuff(h, 5000);
  bt3Select(h, 1);
  Meter meter;
  for (auto _ : state) {
    uint64_t seen = 0;
    for (int16_t r = bt3Start(h, buf); r > 0; r = bt3Next(h, buf)) {
      ++seen;
      if (bt3Status(h) == -1) break;
    }
    if (seen != n + 1) state.SkipWithError("walk incomplete");  // the last record comes twice
  }
  meter.report(state, static_cast<double>(state.iterations()) * static_cast<double>(n));
  state.counters["per_record"] = benchmark::Counter(static_cast<double>(n),
                                                    benchmark::Counter::kIsIterationInvariantRate |
                                                        benchmark::Counter::kInvert);
  bt3FreeBuff(buf);
  bt3Close(h);
}

void BM_SqliteWalkArtist(benchmark::State& state) {
  const auto n = static_cast<uint64_t>(state.range(0));
  needSqlite(state, n);
  sqlite3* db = openDb(n);
  std::vector<char> record(5000);
  {
    Statement sel(db, "SELECT rec FROM disc ORDER BY artist");
    Meter meter;
    for (auto _ : state) {
      uint64_t seen = 0;
      while (sqlite3_step(sel.s) == SQLITE_ROW) {
        std::memcpy(record.data(), sqlite3_column_blob(sel.s, 0),
                    std::min<size_t>(record.size(), static_cast<size_t>(sqlite3_column_bytes(sel.s, 0))));
        ++seen;
      }
      sqlite3_reset(sel.s);
      if (seen != n) state.SkipWithError("walk incomplete");
    }
    meter.report(state, static_cast<double>(state.iterations()) * static_cast<double>(n));
  }
  state.counters["per_record"] = benchmark::Counter(static_cast<double>(n),
                                                    benchmark::Counter::kIsIterationInvariantRate |
                                                        benchmark::Counter::kInvert);
  sqlite3_close(db);
}

// ---------------------------------------------------------------------------
// 5. Rewrite in place (same length): the store finds and rewrites, SQLite
// updates by key.

void BM_StoreRewrite(benchmark::State& state) {
  const auto n = static_cast<uint64_t>(state.range(0));
  needStore(state, n);
  IsamFd* h = bt3Open(storeBase(n).c_str(), 0x4001);
  if (h == nullptr) {
    state.SkipWithError(bt3ErrText());
    return;
  }
  char* buf = bt3GetBuff(h, 5000);
  std::vector<uint64_t> probes = probeIndexes(n, 4096, false);
  size_t p = 0;
  Meter meter;
  for (auto _ : state) {
    int16_t length = storeFind(h, buf, probes[p++ % probes.size()]);
    buf[kTracksAt] = static_cast<char>('A' + p % 26);
    if (length <= 0 || bt3VlWrite(h, buf, length) != length) {
      state.SkipWithError(bt3ErrText());
      break;
    }
  }
  meter.report(state, static_cast<double>(state.iterations()));
  bt3FreeBuff(buf);
  bt3Close(h);
}

void BM_SqliteRewrite(benchmark::State& state) {
  const auto n = static_cast<uint64_t>(state.range(0));
  needSqlite(state, n);
  sqlite3* db = openDb(n);
  std::vector<uint64_t> probes = probeIndexes(n, 4096, false);
  std::vector<Record> records;
  for (uint64_t i : probes) records.push_back(makeRecord(i, n));
  size_t p = 0;
  {
    Statement upd(db, "UPDATE disc SET rec = ? WHERE dkey = ?");
    Meter meter;
    for (auto _ : state) {
      Record& r = records[p % records.size()];
      r.bytes[kTracksAt] = static_cast<char>('A' + p % 26);
      ++p;
      sqlite3_bind_blob(upd.s, 1, r.bytes.data(), static_cast<int>(r.bytes.size()), SQLITE_STATIC);
      sqlite3_bind_blob(upd.s, 2, &r.bytes[kKeyAt], kKeyBytes, SQLITE_STATIC);
      if (sqlite3_step(upd.s) != SQLITE_DONE || sqlite3_changes(db) != 1) {
        state.SkipWithError("update failed");
        break;
      }
      sqlite3_reset(upd.s);
    }
    meter.report(state, static_cast<double>(state.iterations()));
  }
  sqlite3_close(db);
}

// ---------------------------------------------------------------------------
// 6. Delete by disc key (the deleted records are added again afterwards).

constexpr int kDeletes = 2000;

void BM_StoreDelete(benchmark::State& state) {
  const auto n = static_cast<uint64_t>(state.range(0));
  needStore(state, n);
  IsamFd* h = bt3Open(storeBase(n).c_str(), 0x4001);
  if (h == nullptr) {
    state.SkipWithError(bt3ErrText());
    return;
  }
  char* buf = bt3GetBuff(h, 5000);
  uint64_t first = n / 3;
  uint64_t i = first;
  Meter meter;
  for (auto _ : state) {
    if (storeFind(h, buf, i++) <= 0 || bt3Delete(h) != 0) {
      state.SkipWithError(bt3ErrText());
      break;
    }
  }
  meter.report(state, static_cast<double>(state.iterations()));
  if (!storeAdd(h, buf, first, i, n)) storeBuilt[n] = false;
  bt3FreeBuff(buf);
  bt3Close(h);
}

void BM_SqliteDelete(benchmark::State& state) {
  const auto n = static_cast<uint64_t>(state.range(0));
  needSqlite(state, n);
  sqlite3* db = openDb(n);
  uint64_t first = n / 3;
  uint64_t i = first;
  {
    Statement del(db, "DELETE FROM disc WHERE dkey = ?");
    Meter meter;
    for (auto _ : state) {
      std::string k = discKey(i++);
      sqlite3_bind_blob(del.s, 1, k.data(), kKeyBytes, SQLITE_STATIC);
      if (sqlite3_step(del.s) != SQLITE_DONE || sqlite3_changes(db) != 1) {
        state.SkipWithError("delete failed");
        break;
      }
      sqlite3_reset(del.s);
    }
    meter.report(state, static_cast<double>(state.iterations()));
  }
  if (!sqliteAdd(db, first, i, n)) sqliteBuilt[n] = false;
  sqlite3_close(db);
}

// ---------------------------------------------------------------------------
// LMDB: one environment per size with three named databases.

struct Lmdb {
  MDB_env* env = nullptr;
  MDB_dbi disc = 0, artist = 0, title = 0;
  bool ok = false;

  Lmdb(uint64_t n, bool create) {
    if (create) std::filesystem::create_directories(lmdbDir(n));
    if (mdb_env_create(&env) != 0) return;
    mdb_env_set_maxdbs(env, 3);
    mdb_env_set_mapsize(env, size_t{16} << 30);
    if (mdb_env_open(env, lmdbDir(n).c_str(), MDB_NOSYNC, 0644) != 0) return;
    MDB_txn* txn = nullptr;
    if (mdb_txn_begin(env, nullptr, 0, &txn) != 0) return;
    unsigned flags = create ? MDB_CREATE : 0;
    ok = mdb_dbi_open(txn, "disc", flags, &disc) == 0 && mdb_dbi_open(txn, "artist", flags, &artist) == 0 &&
         mdb_dbi_open(txn, "title", flags, &title) == 0;
    ok = mdb_txn_commit(txn) == 0 && ok;
  }
  ~Lmdb() {
    if (env != nullptr) mdb_env_close(env);
  }
  Lmdb(const Lmdb&) = delete;
  Lmdb& operator=(const Lmdb&) = delete;
};

MDB_val mdbVal(const void* data, size_t size) { return MDB_val{size, const_cast<void*>(data)}; }

std::string secondaryKey(const std::string& field, const char* key) {
  std::string k = field;
  k.push_back('\0');
  k.append(key, kKeyBytes);
  return k;
}

bool lmdbAdd(Lmdb& db, uint64_t from, uint64_t to, uint64_t total) {
  MDB_val empty = mdbVal("", 0);
  for (uint64_t i = from; i < to; ++i) {
    Record r = makeRecord(i, total);
    const char* key = &r.bytes[kKeyAt];
    std::string a = secondaryKey(r.artist, key), t = secondaryKey(r.title, key);
    MDB_val k = mdbVal(key, kKeyBytes), v = mdbVal(r.bytes.data(), r.bytes.size());
    MDB_val ak = mdbVal(a.data(), a.size()), tk = mdbVal(t.data(), t.size());
    MDB_txn* txn = nullptr;
    if (mdb_txn_begin(db.env, nullptr, 0, &txn) != 0) return false;
    if (mdb_put(txn, db.disc, &k, &v, 0) != 0 || mdb_put(txn, db.artist, &ak, &empty, 0) != 0 ||
        mdb_put(txn, db.title, &tk, &empty, 0) != 0) {
      mdb_txn_abort(txn);
      return false;
    }
    if (mdb_txn_commit(txn) != 0) return false;
  }
  return true;
}

bool buildLmdb(uint64_t n) {
  std::filesystem::remove_all(lmdbDir(n));
  bool ok;
  {
    Lmdb db(n, true);
    ok = db.ok && lmdbAdd(db, 0, n, n);
  }
  lmdbBuilt[n] = ok;
  return ok;
}

void needLmdb(benchmark::State& state, uint64_t n) {
  if (lmdbBuilt[n]) return;
  if (buildLmdb(n)) {
    settle({lmdbDir(n)});
  } else {
    state.SkipWithError("LMDB data set could not be built");
  }
}

// Finds a disc key in a read transaction and copies the record out.
bool lmdbFind(Lmdb& db, MDB_txn* txn, const std::string& key, std::vector<char>& record) {
  MDB_val k = mdbVal(key.data(), kKeyBytes), v;
  if (mdb_get(txn, db.disc, &k, &v) != 0) return false;
  std::memcpy(record.data(), v.mv_data, std::min(record.size(), v.mv_size));
  return true;
}

void BM_LmdbBulkAdd(benchmark::State& state) {
  const auto n = static_cast<uint64_t>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::remove_all(lmdbDir(n));
    Meter meter;
    state.ResumeTiming();
    if (!buildLmdb(n)) state.SkipWithError("insert failed");
    meter.report(state, static_cast<double>(n));
    state.PauseTiming();
    settle({lmdbDir(n)});
    state.ResumeTiming();
  }
}

void BM_LmdbLookup(benchmark::State& state) {
  const auto n = static_cast<uint64_t>(state.range(0));
  needLmdb(state, n);
  std::vector<uint64_t> probes = probeIndexes(n, 4096, false);
  std::vector<char> record(5000);
  size_t p = 0;
  Meter meter;
  for (auto _ : state) {
    Lmdb db(n, false);
    MDB_txn* txn = nullptr;
    if (!db.ok || mdb_txn_begin(db.env, nullptr, MDB_RDONLY, &txn) != 0) {
      state.SkipWithError("open failed");
      break;
    }
    bool found = lmdbFind(db, txn, discKey(probes[p++ % probes.size()]), record);
    mdb_txn_abort(txn);
    if (!found) {
      state.SkipWithError("not found");
      break;
    }
  }
  meter.report(state, static_cast<double>(state.iterations()));
}

void BM_LmdbFindOpen(benchmark::State& state) {
  const auto n = static_cast<uint64_t>(state.range(0));
  needLmdb(state, n);
  Lmdb db(n, false);
  MDB_txn* txn = nullptr;
  if (!db.ok || mdb_txn_begin(db.env, nullptr, MDB_RDONLY, &txn) != 0) {
    state.SkipWithError("open failed");
    return;
  }
  mdb_txn_reset(txn);
  std::vector<uint64_t> probes = probeIndexes(n, 1 << 16, true);
  std::vector<char> record(5000);
  size_t p = 0;
  Meter meter;
  for (auto _ : state) {
    uint64_t i = probes[p++ % probes.size()];
    mdb_txn_renew(txn);  // a fresh view per find, as a statement of its own
    bool found = lmdbFind(db, txn, discKey(i), record);
    mdb_txn_reset(txn);
    if ((i < n) != found) {
      state.SkipWithError("wrong answer");
      break;
    }
  }
  meter.report(state, static_cast<double>(state.iterations()));
  mdb_txn_abort(txn);
}

// Walks the artist database and fetches every record by its disc key.
uint64_t lmdbWalk(Lmdb& db, std::vector<char>& record) {
  MDB_txn* txn = nullptr;
  MDB_cursor* cursor = nullptr;
  if (mdb_txn_begin(db.env, nullptr, MDB_RDONLY, &txn) != 0) return 0;
  uint64_t seen = 0;
  if (mdb_cursor_open(txn, db.artist, &cursor) == 0) {
    MDB_val k, v;
    for (int rc = mdb_cursor_get(cursor, &k, &v, MDB_FIRST); rc == 0; rc = mdb_cursor_get(cursor, &k, &v, MDB_NEXT)) {
      std::string key(static_cast<const char*>(k.mv_data) + k.mv_size - kKeyBytes, kKeyBytes);
      if (lmdbFind(db, txn, key, record)) ++seen;
    }
    mdb_cursor_close(cursor);
  }
  mdb_txn_abort(txn);
  return seen;
}

void BM_LmdbFirstWalk(benchmark::State& state) {
  const auto n = static_cast<uint64_t>(state.range(0));
  needLmdb(state, n);
  std::vector<char> record(5000);
  Meter meter;
  for (auto _ : state) {
    Lmdb db(n, false);
    if (lmdbWalk(db, record) != n) state.SkipWithError("walk incomplete");
  }
  meter.report(state, static_cast<double>(state.iterations()) * static_cast<double>(n));
}

void BM_LmdbWalkArtist(benchmark::State& state) {
  const auto n = static_cast<uint64_t>(state.range(0));
  needLmdb(state, n);
  Lmdb db(n, false);
  std::vector<char> record(5000);
  Meter meter;
  for (auto _ : state) {
    if (lmdbWalk(db, record) != n) state.SkipWithError("walk incomplete");
  }
  meter.report(state, static_cast<double>(state.iterations()) * static_cast<double>(n));
}

void BM_LmdbRewrite(benchmark::State& state) {
  const auto n = static_cast<uint64_t>(state.range(0));
  needLmdb(state, n);
  Lmdb db(n, false);
  std::vector<uint64_t> probes = probeIndexes(n, 4096, false);
  std::vector<Record> records;
  for (uint64_t i : probes) records.push_back(makeRecord(i, n));
  size_t p = 0;
  Meter meter;
  for (auto _ : state) {
    Record& r = records[p % records.size()];
    r.bytes[kTracksAt] = static_cast<char>('A' + p % 26);
    ++p;
    MDB_val k = mdbVal(&r.bytes[kKeyAt], kKeyBytes), v = mdbVal(r.bytes.data(), r.bytes.size());
    MDB_txn* txn = nullptr;
    if (mdb_txn_begin(db.env, nullptr, 0, &txn) != 0 || mdb_put(txn, db.disc, &k, &v, 0) != 0 ||
        mdb_txn_commit(txn) != 0) {
      state.SkipWithError("update failed");
      break;
    }
  }
  meter.report(state, static_cast<double>(state.iterations()));
}

void BM_LmdbDelete(benchmark::State& state) {
  const auto n = static_cast<uint64_t>(state.range(0));
  needLmdb(state, n);
  bool ok = true;
  uint64_t first = n / 3;
  uint64_t i = first;
  {
    Lmdb db(n, false);
    Meter meter;
    for (auto _ : state) {
      std::string key = discKey(i++);
      MDB_val k = mdbVal(key.data(), kKeyBytes), v;
      MDB_txn* txn = nullptr;
      if (mdb_txn_begin(db.env, nullptr, 0, &txn) != 0 || mdb_get(txn, db.disc, &k, &v) != 0) {
        state.SkipWithError("delete failed");
        break;
      }
      const char* rec = static_cast<const char*>(v.mv_data);
      std::string a = secondaryKey(field(rec, kArtistAt), key.data());
      std::string t = secondaryKey(field(rec, kTitleAt), key.data());
      MDB_val ak = mdbVal(a.data(), a.size()), tk = mdbVal(t.data(), t.size());
      if (mdb_del(txn, db.artist, &ak, nullptr) != 0 || mdb_del(txn, db.title, &tk, nullptr) != 0 ||
          mdb_del(txn, db.disc, &k, nullptr) != 0 || mdb_txn_commit(txn) != 0) {
        state.SkipWithError("delete failed");
        break;
      }
    }
    meter.report(state, static_cast<double>(state.iterations()));
    ok = lmdbAdd(db, first, i, n);
  }
  if (!ok) lmdbBuilt[n] = false;
}

// ---------------------------------------------------------------------------
// LevelDB: one database per size, the key spaces told apart by a prefix.

std::unique_ptr<leveldb::DB> openLeveldb(uint64_t n, bool create) {
  leveldb::Options options;
  options.create_if_missing = create;
  leveldb::DB* db = nullptr;
  if (!leveldb::DB::Open(options, leveldbDir(n), &db).ok()) return nullptr;
  return std::unique_ptr<leveldb::DB>(db);
}

std::string prefixed(char prefix, const std::string& rest) { return std::string(1, prefix) + rest; }

void leveldbIndexEntries(leveldb::WriteBatch& batch, bool put, const char* rec, const char* key) {
  std::string a = prefixed('a', secondaryKey(field(rec, kArtistAt), key));
  std::string t = prefixed('t', secondaryKey(field(rec, kTitleAt), key));
  if (put) {
    batch.Put(a, leveldb::Slice());
    batch.Put(t, leveldb::Slice());
  } else {
    batch.Delete(a);
    batch.Delete(t);
  }
}

bool leveldbAdd(leveldb::DB& db, uint64_t from, uint64_t to, uint64_t total) {
  leveldb::WriteOptions write;  // sync stays false
  for (uint64_t i = from; i < to; ++i) {
    Record r = makeRecord(i, total);
    leveldb::WriteBatch batch;
    batch.Put(prefixed('d', std::string(&r.bytes[kKeyAt], kKeyBytes)),
              leveldb::Slice(r.bytes.data(), r.bytes.size()));
    leveldbIndexEntries(batch, true, r.bytes.data(), &r.bytes[kKeyAt]);
    if (!db.Write(write, &batch).ok()) return false;
  }
  return true;
}

bool buildLeveldb(uint64_t n) {
  std::filesystem::remove_all(leveldbDir(n));
  bool ok;
  {
    auto db = openLeveldb(n, true);
    ok = db != nullptr && leveldbAdd(*db, 0, n, n);
  }
  leveldbBuilt[n] = ok;
  return ok;
}

void needLeveldb(benchmark::State& state, uint64_t n) {
  if (leveldbBuilt[n]) return;
  if (buildLeveldb(n)) {
    settle({leveldbDir(n)});
  } else {
    state.SkipWithError("LevelDB data set could not be built");
  }
}

bool leveldbFind(leveldb::DB& db, const std::string& key, std::string& record) {
  return db.Get(leveldb::ReadOptions(), prefixed('d', key), &record).ok();
}

void BM_LeveldbBulkAdd(benchmark::State& state) {
  const auto n = static_cast<uint64_t>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::remove_all(leveldbDir(n));
    Meter meter;
    state.ResumeTiming();
    if (!buildLeveldb(n)) state.SkipWithError("insert failed");
    meter.report(state, static_cast<double>(n));
    state.PauseTiming();
    settle({leveldbDir(n)});
    state.ResumeTiming();
  }
}

void BM_LeveldbLookup(benchmark::State& state) {
  const auto n = static_cast<uint64_t>(state.range(0));
  needLeveldb(state, n);
  std::vector<uint64_t> probes = probeIndexes(n, 4096, false);
  std::string record;
  size_t p = 0;
  Meter meter;
  for (auto _ : state) {
    auto db = openLeveldb(n, false);
    if (db == nullptr || !leveldbFind(*db, discKey(probes[p++ % probes.size()]), record)) {
      state.SkipWithError("not found");
      break;
    }
  }
  meter.report(state, static_cast<double>(state.iterations()));
}

void BM_LeveldbFindOpen(benchmark::State& state) {
  const auto n = static_cast<uint64_t>(state.range(0));
  needLeveldb(state, n);
  auto db = openLeveldb(n, false);
  if (db == nullptr) {
    state.SkipWithError("open failed");
    return;
  }
  std::vector<uint64_t> probes = probeIndexes(n, 1 << 16, true);
  std::string record;
  size_t p = 0;
  Meter meter;
  for (auto _ : state) {
    uint64_t i = probes[p++ % probes.size()];
    if ((i < n) != leveldbFind(*db, discKey(i), record)) {
      state.SkipWithError("wrong answer");
      break;
    }
  }
  meter.report(state, static_cast<double>(state.iterations()));
}

uint64_t leveldbWalk(leveldb::DB& db, std::string& record) {
  uint64_t seen = 0;
  std::unique_ptr<leveldb::Iterator> it(db.NewIterator(leveldb::ReadOptions()));
  for (it->Seek("a"); it->Valid() && it->key()[0] == 'a'; it->Next()) {
    leveldb::Slice k = it->key();
    if (leveldbFind(db, std::string(k.data() + k.size() - kKeyBytes, kKeyBytes), record)) ++seen;
  }
  return seen;
}

void BM_LeveldbFirstWalk(benchmark::State& state) {
  const auto n = static_cast<uint64_t>(state.range(0));
  needLeveldb(state, n);
  std::string record;
  Meter meter;
  for (auto _ : state) {
    auto db = openLeveldb(n, false);
    if (db == nullptr || leveldbWalk(*db, record) != n) state.SkipWithError("walk incomplete");
  }
  meter.report(state, static_cast<double>(state.iterations()) * static_cast<double>(n));
}

void BM_LeveldbWalkArtist(benchmark::State& state) {
  const auto n = static_cast<uint64_t>(state.range(0));
  needLeveldb(state, n);
  auto db = openLeveldb(n, false);
  std::string record;
  Meter meter;
  for (auto _ : state) {
    if (db == nullptr || leveldbWalk(*db, record) != n) state.SkipWithError("walk incomplete");
  }
  meter.report(state, static_cast<double>(state.iterations()) * static_cast<double>(n));
}

void BM_LeveldbRewrite(benchmark::State& state) {
  const auto n = static_cast<uint64_t>(state.range(0));
  needLeveldb(state, n);
  auto db = openLeveldb(n, false);
  std::vector<uint64_t> probes = probeIndexes(n, 4096, false);
  std::vector<Record> records;
  for (uint64_t i : probes) records.push_back(makeRecord(i, n));
  size_t p = 0;
  Meter meter;
  for (auto _ : state) {
    Record& r = records[p % records.size()];
    r.bytes[kTracksAt] = static_cast<char>('A' + p % 26);
    ++p;
    if (db == nullptr || !db->Put(leveldb::WriteOptions(), prefixed('d', std::string(&r.bytes[kKeyAt], kKeyBytes)),
                                  leveldb::Slice(r.bytes.data(), r.bytes.size()))
                              .ok()) {
      state.SkipWithError("update failed");
      break;
    }
  }
  meter.report(state, static_cast<double>(state.iterations()));
}

void BM_LeveldbDelete(benchmark::State& state) {
  const auto n = static_cast<uint64_t>(state.range(0));
  needLeveldb(state, n);
  auto db = openLeveldb(n, false);
  if (db == nullptr) {
    state.SkipWithError("open failed");
    return;
  }
  uint64_t first = n / 3;
  uint64_t i = first;
  std::string record;
  Meter meter;
  for (auto _ : state) {
    std::string key = discKey(i++);
    if (!leveldbFind(*db, key, record)) {
      state.SkipWithError("delete failed");
      break;
    }
    leveldb::WriteBatch batch;
    batch.Delete(prefixed('d', key));
    leveldbIndexEntries(batch, false, record.data(), key.data());
    if (!db->Write(leveldb::WriteOptions(), &batch).ok()) {
      state.SkipWithError("delete failed");
      break;
    }
  }
  meter.report(state, static_cast<double>(state.iterations()));
  if (!leveldbAdd(*db, first, i, n)) leveldbBuilt[n] = false;
}

// ---------------------------------------------------------------------------

void sizes(benchmark::internal::Benchmark* b) {
  const char* env = std::getenv("STORE_BENCH_MAX");
  long long max = env != nullptr ? std::atoll(env) : 1000000;
  for (long long n : {10000LL, 100000LL, 1000000LL}) {
    if (n <= max) b->Arg(n);
  }
  b->Unit(benchmark::kMicrosecond);
}

void once(benchmark::internal::Benchmark* b) {
  sizes(b);
  b->Iterations(1);
}

void deletes(benchmark::internal::Benchmark* b) {
  sizes(b);
  b->Iterations(kDeletes);
}

// Each operation for the four side by side, so that their figures come from
// the same minutes of the machine.
#define SIDE_BY_SIDE(op, apply)                 \
  BENCHMARK(BM_Store##op)->Apply(apply);        \
  BENCHMARK(BM_Sqlite##op)->Apply(apply);       \
  BENCHMARK(BM_Lmdb##op)->Apply(apply);         \
  BENCHMARK(BM_Leveldb##op)->Apply(apply)

SIDE_BY_SIDE(BulkAdd, once);
SIDE_BY_SIDE(Lookup, sizes);
SIDE_BY_SIDE(FindOpen, sizes);
SIDE_BY_SIDE(FirstWalk, sizes);
SIDE_BY_SIDE(WalkArtist, sizes);
SIDE_BY_SIDE(Rewrite, sizes);
SIDE_BY_SIDE(Delete, deletes);

}  // namespace

int main(int argc, char** argv) {
  char pattern[] = "/tmp/storebench.XXXXXX";
  if (::mkdtemp(pattern) == nullptr) return 1;
  root = pattern;
  std::filesystem::current_path(root);  // "proc.id" goes here
  std::atexit(removeRoot);
  measuredDurability();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
