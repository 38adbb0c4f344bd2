// The keyed record store against SQLite, side by side, with catalog-shaped
// records: an 18-byte disc key, artist and title of up to 50 characters and
// 10 to 25 track titles (122 to 1500 bytes), at 10 000, 100 000 and
// 1 000 000 records.
//
// The store keeps them in a catalog set (three indexes: disc key, artist,
// title; minimum 200, maximum 5000, granule 64), opened exclusively as the
// catalog does. SQLite keeps them in a table with a unique index on the disc
// key and indexes on artist and title, one statement per operation
// (autocommit), synchronous=OFF.
//
//   BM_*BulkAdd        all records, one add each (also builds the data set)
//   BM_*Lookup         the catalog's lookup: open, find by disc key, close
//   BM_*FindOpen       find by disc key with the set kept open (half absent)
//   BM_*WalkArtist     every record in artist order (time per record)
//   BM_*Rewrite        rewrite a record in place, same length
//   BM_*Delete         delete a record by disc key
//
// Counters per operation: sysreads/op and syswrites/op (read and write
// system calls, from /proc/self/io), pages/op (B-tree pages the store read
// through its cache). Run: bench_store_vs_sqlite [--benchmark_filter=...];
// STORE_BENCH_MAX limits the sizes (default 1000000).
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "store/btreev33.h"
#include "store/errors.h"
#include "store/isamv3.h"

#include "bench/io_meter.h"

namespace {

// The pairs 2, 18 and 20, 51 and 71, 51 are the offsets and widths of the record fields below, so
// a change to the layout must be made in both places. The array is passed to bt3VlCreate without a
// length and ends with -1.
constexpr int16_t kCatalogKeys[] = {2, 18, 5, 20, 51, 0x81, 71, 51, 0x81, -1};
// Artist and title fields are 51 bytes wide (20 to 70 and 71 to 121), so a text of 50 characters
// still leaves a zero byte after it. Tracks start right behind them.
constexpr int kKeyAt = 2, kKeyBytes = 18, kArtistAt = 20, kTitleAt = 71, kTracksAt = 122;

// ---------------------------------------------------------------------------
// Records.

// A distinct 32-bit number per index (a bijection), spread over the key space.
uint32_t spread(uint64_t i) { return static_cast<uint32_t>(i * 2654435761u + 12345u); }

// Builds the key from the index alone, so a benchmark can compute the key of a record without
// reading it. The first four bytes hold the spread value low byte first, which alone makes keys
// distinct for indexes below 2^32. Index 0 gives 12345 (0x3039), so the key starts 0x39, 0x30, 0,
// 0, then 10 + 9 = 19. Zero bytes are normal here, so a key must be handled with its length, not
// as a C string.
std::string discKey(uint64_t i) {
  uint32_t v = spread(i);
  std::string k(kKeyBytes, '\0');
  // total length, track count, lengths of tracks 1 .. 3, as the catalog packs them
  for (int b = 0; b < 4; ++b) k[static_cast<size_t>(b)] = static_cast<char>((v >> (8 * b)) & 0xFF);
  k[4] = static_cast<char>(10 + v % 16);
  // These bytes are overlapping 7-bit windows of the same value and add no distinctness. For index
  // 0, byte 5 is (12345 >> 5) & 0x7F = 1.
  for (int b = 5; b < kKeyBytes; ++b) k[static_cast<size_t>(b)] = static_cast<char>((v >> (b % 24)) & 0x7F);
  return k;
}

// Draws a length in [minLen, maxLen], then fills it with lower-case letters and a space at
// positions 6, 13, 20 and so on. The text never contains a zero byte, so it can be stored
// zero-terminated. The caller's generator is advanced, so the order of calls decides the text.
std::string words(std::mt19937& rng, size_t minLen, size_t maxLen) {
  size_t n = std::uniform_int_distribution<size_t>(minLen, maxLen)(rng);
  std::string s;
  while (s.size() < n) s.push_back(static_cast<char>(s.size() % 7 == 6 ? ' ' : 'a' + rng() % 26));
  return s;
}

// The packed record as the store takes it, with artist and title also kept apart because SQLite
// stores them in columns of their own.
struct Record {
  std::vector<char> bytes;
  std::string artist, title;
};

// Gives the same record for the same i and total every time. The delete benchmarks depend on this
// to put back what they removed, and the SQLite rewrite to get a record of the stored length. A
// different total changes the artist.
Record makeRecord(uint64_t i, uint64_t total) {
  std::mt19937 rng(static_cast<uint32_t>(i * 7919 + 1));
  Record r;
  // The artist has its own generator, seeded by a group number, so records of one group share the
  // name while title and tracks still differ. With total 10000 there are 1250 groups, and records
  // 3, 1253 and 2503 all use seed 20. The max keeps the divisor at 1 or more for totals below 8.
  std::mt19937 artistRng(static_cast<uint32_t>((i % std::max<uint64_t>(total / 8, 1)) + 17));
  r.artist = words(artistRng, 3, 50);  // an artist has about eight discs
  r.title = words(rng, 1, 50);
  size_t tracks = std::uniform_int_distribution<size_t>(10, 25)(rng);
  // Zero filling supplies the terminators and padding of the artist and title fields, as the
  // copies below write only the characters.
  r.bytes.assign(kTracksAt, 0);
  r.bytes[0] = 100;
  std::string k = discKey(i);
  std::memcpy(&r.bytes[kKeyAt], k.data(), kKeyBytes);
  std::memcpy(&r.bytes[kArtistAt], r.artist.data(), r.artist.size());
  std::memcpy(&r.bytes[kTitleAt], r.title.data(), r.title.size());
  // Each name is followed by a zero byte. The largest record is 122 + 25 * 51 = 1397 bytes, which
  // fits the 5000-byte buffers and the int16_t length given to the store.
  for (size_t t = 0; t < tracks; ++t) {
    std::string name = words(rng, 1, 50);
    r.bytes.insert(r.bytes.end(), name.begin(), name.end());
    r.bytes.push_back('\0');
  }
  return r;
}

// ---------------------------------------------------------------------------
// Measuring.



// ---------------------------------------------------------------------------
// Data sets: one directory per size holding the store's set and the SQLite
// database, built by the bulk-add benchmarks (or on first use).

std::string root;

// Runs as an exit handler. The error_code overload keeps a failed removal from throwing there, and
// the empty check covers a root that was never set.
void removeRoot() {
  std::error_code ec;
  if (!root.empty()) std::filesystem::remove_all(root, ec);
}

std::string storeBase(uint64_t n) { return root + "/cat" + std::to_string(n); }
std::string sqlitePath(uint64_t n) { return root + "/cat" + std::to_string(n) + ".db"; }

// Keyed by record count. Looking up an unknown size inserts false, which reads as "not built". A
// delete benchmark that cannot restore its records sets the entry back to false, so the next user
// of that size rebuilds it.
std::map<uint64_t, bool> storeBuilt, sqliteBuilt;

// Adds records [from, to) to an open set. Returns false on a failure.
bool storeAdd(IsamFd* h, char* buf, uint64_t from, uint64_t to, uint64_t total) {
  for (uint64_t i = from; i < to; ++i) {
    Record r = makeRecord(i, total);
    // The buffer must have room for the largest record, and callers pass one obtained with size
    // 5000.
    std::memcpy(buf, r.bytes.data(), r.bytes.size());
    if (bt3VlAdd(h, buf, static_cast<int16_t>(r.bytes.size())) <= 0) return false;
  }
  return true;
}

bool buildStore(uint64_t n) {
  // Any set left from an earlier build goes first, so the build starts from nothing.
  bt3Unlink(storeBase(n).c_str());
  if (bt3VlCreate(storeBase(n).c_str(), kCatalogKeys, 200, 5000, 64) != 0) return false;
  IsamFd* h = bt3Open(storeBase(n).c_str(), 0x4001);
  if (h == nullptr) return false;
  char* buf = bt3GetBuff(h, 5000);
  bool ok = storeAdd(h, buf, 0, n, n);
  bt3FreeBuff(buf);
  // Close stands on the left of && so that it runs even when an add failed. A failed close also
  // makes the build count as failed.
  ok = bt3Close(h) == 0 && ok;
  storeBuilt[n] = ok;
  return ok;
}

// Creates the file if it is missing and aborts if it cannot be opened, so callers use the handle
// without a check.
sqlite3* openDb(uint64_t n) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(sqlitePath(n).c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
      SQLITE_OK) {
    std::abort();
  }
  // This setting belongs to the connection and is not kept in the database file, so it has to be
  // given at every open. Without it each autocommitted statement would also wait for the disk.
  sqlite3_exec(db, "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
  return db;
}

// Owns a prepared statement and finalizes it at the end of its scope. That must happen before
// sqlite3_close, which refuses with SQLITE_BUSY while statements remain; this is why the
// benchmarks put their statements in an inner block. Copying is deleted because two owners would
// finalize the same statement twice.
struct Statement {
  Statement(sqlite3* db, const char* sql) {
    if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK) std::abort();
  }
  ~Statement() { sqlite3_finalize(s); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  sqlite3_stmt* s = nullptr;
};

// There is no BEGIN, so each insert is a transaction of its own. The function returns false at the
// first failed step, which includes a duplicate key refused by the unique index; rows inserted
// before that stay.
bool sqliteAdd(sqlite3* db, uint64_t from, uint64_t to, uint64_t total) {
  Statement ins(db, "INSERT INTO disc(dkey, artist, title, rec) VALUES (?, ?, ?, ?)");
  for (uint64_t i = from; i < to; ++i) {
    Record r = makeRecord(i, total);
    // SQLITE_TRANSIENT makes SQLite copy the value, as the bindings outlast r, which is gone at
    // the end of each pass.
    sqlite3_bind_blob(ins.s, 1, &r.bytes[kKeyAt], kKeyBytes, SQLITE_TRANSIENT);
    sqlite3_bind_text(ins.s, 2, r.artist.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(ins.s, 3, r.title.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_blob(ins.s, 4, r.bytes.data(), static_cast<int>(r.bytes.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(ins.s) != SQLITE_DONE) return false;
    // A statement that has been stepped must be reset before new values can be bound to it.
    sqlite3_reset(ins.s);
  }
  return true;
}

bool buildSqlite(uint64_t n) {
  std::filesystem::remove(sqlitePath(n));
  sqlite3* db = openDb(n);
  const char* schema =
      "CREATE TABLE disc(id INTEGER PRIMARY KEY, dkey BLOB NOT NULL, artist TEXT, title TEXT, rec BLOB);"
      "CREATE UNIQUE INDEX disc_key ON disc(dkey);"
      "CREATE INDEX disc_artist ON disc(artist);"
      "CREATE INDEX disc_title ON disc(title);";
  // The indexes exist before the first insert, so their upkeep is part of the insert cost. The &&
  // also keeps sqliteAdd from preparing its INSERT when the table could not be created.
  bool ok = sqlite3_exec(db, schema, nullptr, nullptr, nullptr) == SQLITE_OK && sqliteAdd(db, 0, n, n);
  ok = sqlite3_close(db) == SQLITE_OK && ok;
  sqliteBuilt[n] = ok;
  return ok;
}

// Lets a filtered run work without the bulk-add benchmark, at the price of a build before the
// timed loop. After SkipWithError the caller carries on, but its loop body does not run.
void needStore(benchmark::State& state, uint64_t n) {
  if (!storeBuilt[n] && !buildStore(n)) state.SkipWithError(bt3ErrText());
}
void needSqlite(benchmark::State& state, uint64_t n) {
  if (!sqliteBuilt[n] && !buildSqlite(n)) state.SkipWithError("SQLite data set could not be built");
}

// Random indexes of present records, and of absent ones at odd positions.
std::vector<uint64_t> probeIndexes(uint64_t n, size_t count, bool withAbsent) {
  // Seeding with n gives the store and SQLite the same probes for the same size and count. Indexes
  // may repeat.
  std::mt19937_64 rng(n);
  std::vector<uint64_t> v(count);
  for (size_t i = 0; i < count; ++i) {
    v[i] = rng() % n;
    // With n = 10000 the absent indexes are 10000 to 19999. Their keys differ from all stored keys
    // because spread gives no value twice in this range.
    if (withAbsent && i % 2 == 1) v[i] += n;  // never added
  }
  return v;
}

// Puts the key at its place in the record buffer, where bt3Find looks for it, overwriting what was
// there. A result above 0 means found and is the record length, which the rewrite benchmark passes
// on. No index is selected here, so the handle must still be on the disc key index.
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
    // Removing an old set is kept out of the measured time. buildStore unlinks again, but then
    // finds nothing left to remove.
    state.PauseTiming();
    bt3Unlink(storeBase(n).c_str());
    Meter meter;
    state.ResumeTiming();
    if (!buildStore(n)) state.SkipWithError(bt3ErrText());
    meter.report(state, static_cast<double>(n));
  }
  // The rate is n times the iterations divided by the time, and kInvert turns it into seconds per
  // record. For 10000 records in one pass of 2 s, the rate is 5000 and the counter shows 0.0002 s.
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
    // Opening, getting the buffer and closing all belong to the measured operation, so no handle
    // is carried from one pass to the next.
    IsamFd* h = bt3Open(storeBase(n).c_str(), 0x4001);
    char* buf = h != nullptr ? bt3GetBuff(h, 5000) : nullptr;
    if (buf == nullptr || storeFind(h, buf, probes[p++ % probes.size()]) <= 0) {
      state.SkipWithError(bt3ErrText());
      break;
    }
    // Copies the full 5000 bytes whatever the record's length; both buffers have that size.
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
      // The statement is prepared anew in each pass because it cannot outlive its connection.
      // SQLITE_STATIC makes no copy of the key, so k has to stay alive until the step is done.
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
  // The number of probes is even, so present and absent keys keep alternating when the list wraps
  // round.
  std::vector<uint64_t> probes = probeIndexes(n, 1 << 16, true);
  size_t p = 0;
  Meter meter;
  for (auto _ : state) {
    uint64_t i = probes[p++ % probes.size()];
    int16_t r = storeFind(h, buf, i);
    // A present key must be found and an absent one must not, so both a miss and a false hit stop
    // the run. With n = 10000, index 12345 has to give a result of 0 or less.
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
        // The column pointer is valid only until the statement is stepped, reset or finalized, so
        // the copy comes before the reset below.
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
// 4. Every record in artist order.

void BM_StoreWalkArtist(benchmark::State& state) {
  const auto n = static_cast<uint64_t>(state.range(0));
  needStore(state, n);
  IsamFd* h = bt3Open(storeBase(n).c_str(), 0x4001);
  if (h == nullptr) {
    state.SkipWithError(bt3ErrText());
    return;
  }
  char* buf = bt3GetBuff(h, 5000);
  // Index numbers start at 0 for the disc key, so 1 is the artist index. The selection stays with
  // the handle for all passes.
  bt3Select(h, 1);
  Meter meter;
  for (auto _ : state) {
    uint64_t seen = 0;
    // The record is counted before the status is tested, so the repeated last record is counted
    // too: 10000 records give 10001. A read that fails midway ends the loop with another count and
    // is reported below.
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
      // An error ends this loop just as the end of the rows does; the comparison with n tells them
      // apart. Unlike the store's walk, no row comes twice.
      while (sqlite3_step(sel.s) == SQLITE_ROW) {
        std::memcpy(record.data(), sqlite3_column_blob(sel.s, 0),
                    std::min<size_t>(record.size(), static_cast<size_t>(sqlite3_column_bytes(sel.s, 0))));
        ++seen;
      }
      // Resetting lets the next pass run the query again from the first row.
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
    // The find does two jobs: it makes this the current record, which bt3VlWrite then rewrites
    // without being given a key, and it supplies the length that keeps the size unchanged.
    int16_t length = storeFind(h, buf, probes[p++ % probes.size()]);
    // Byte 122 is the first letter of the first track, behind all key fields, so no index entry
    // changes. A list of 4096 probes is not a multiple of 26, so a second round writes a different
    // letter: the first probe gets 'B' at p = 1 and 'P' at p = 4097.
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
  // The update needs the whole record, so all of them are made before the measured loop. They
  // outlive the statement, which allows SQLITE_STATIC below.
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
      // An UPDATE that matches no row still ends with SQLITE_DONE, so the change count is what
      // reveals a missing key.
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
    // bt3Delete takes no key and removes the record just found, so the find has to come directly
    // before it. i moves on even when the pass fails.
    if (storeFind(h, buf, i++) <= 0 || bt3Delete(h) != 0) {
      state.SkipWithError(bt3ErrText());
      break;
    }
  }
  meter.report(state, static_cast<double>(state.iterations()));
  // Puts back [first, i) after the report, so this work is not measured. Passing n as the total
  // recreates the same artists. If an add fails, the set is marked as not built.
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
  // Runs after the block above has finalized the DELETE statement. The rows return with the same
  // contents but new id values, as the INSERT leaves id to SQLite.
  if (!sqliteAdd(db, first, i, n)) sqliteBuilt[n] = false;
  sqlite3_close(db);
}

// ---------------------------------------------------------------------------

void sizes(benchmark::internal::Benchmark* b) {
  // Read while the benchmarks are being registered, before main, so the variable must be set
  // before the program starts. The limit is inclusive: 100000 gives the sizes 10000 and 100000.
  const char* env = std::getenv("STORE_BENCH_MAX");
  long long max = env != nullptr ? std::atoll(env) : 1000000;
  for (long long n : {10000LL, 100000LL, 1000000LL}) {
    if (n <= max) b->Arg(n);
  }
  b->Unit(benchmark::kMicrosecond);
}

void once(benchmark::internal::Benchmark* b) {
  sizes(b);
  // One pass already adds all n records, and repeating it would rebuild the whole data set.
  b->Iterations(1);
}

void deletes(benchmark::internal::Benchmark* b) {
  sizes(b);
  b->Iterations(kDeletes);
}

// Benchmarks run in this order, so the bulk adds leave their data sets for those that follow, and
// the deletes come last.
BENCHMARK(BM_StoreBulkAdd)->Apply(once);
BENCHMARK(BM_SqliteBulkAdd)->Apply(once);
BENCHMARK(BM_StoreLookup)->Apply(sizes);
BENCHMARK(BM_SqliteLookup)->Apply(sizes);
BENCHMARK(BM_StoreFindOpen)->Apply(sizes);
BENCHMARK(BM_SqliteFindOpen)->Apply(sizes);
BENCHMARK(BM_StoreWalkArtist)->Apply(sizes);
BENCHMARK(BM_SqliteWalkArtist)->Apply(sizes);
BENCHMARK(BM_StoreRewrite)->Apply(sizes);
BENCHMARK(BM_SqliteRewrite)->Apply(sizes);
BENCHMARK(BM_StoreDelete)->Apply(deletes);
BENCHMARK(BM_SqliteDelete)->Apply(deletes);

}  // namespace

int main(int argc, char** argv) {
  // mkdtemp replaces the X characters in place, so this must be a writable array.
  char pattern[] = "/tmp/storebench.XXXXXX";
  if (::mkdtemp(pattern) == nullptr) return 1;
  root = pattern;
  std::filesystem::current_path(root);  // "proc.id" goes here
  // Registered once root is set, so the directory is also removed when the arguments are rejected.
  // As root was constructed before main, it still exists when the handler runs.
  std::atexit(removeRoot);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
