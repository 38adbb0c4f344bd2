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
// Data sets: for each size the store's set, the SQLite database and the LMDB
// and LevelDB directories under one temporary root, built by the bulk-add
// benchmarks (or on first use).

std::string root;

void removeRoot() {
  std::error_code ec;
  if (!root.empty()) std::filesystem::remove_all(root, ec);
}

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

// An artist or title key of LMDB and LevelDB: the field, a NUL, the disc key.
std::string secondaryKey(const std::string& field, const char* key) {
  std::string k = field;
  k.push_back('\0');
  k.append(key, kKeyBytes);
  return k;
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

// Where a find copies the record out: room for the longest record.
struct RecordBuffer : std::vector<char> {
  RecordBuffer() : std::vector<char>(5000) {}
};

// The records a rewrite writes whole without reading them first, made before
// the measuring starts: one per probe, the first byte of its first track title
// set to the rewrite's mark.
struct Rewrites {
  Rewrites(const std::vector<uint64_t>& probes, uint64_t n) {
    for (uint64_t i : probes) records.push_back(makeRecord(i, n));
  }
  Record& marked(size_t at, char mark) {
    Record& r = records[at];
    r.bytes[kTracksAt] = mark;
    return r;
  }
  std::vector<Record> records;
};

// ---------------------------------------------------------------------------
// The four engines, each a struct of the same shape that the benchmark bodies
// further down take as their parameter:
//   kName, kLabel      its part of the benchmark names; its name in messages
//   built              the sizes whose data set stands ready
//   clear(n), build(n) the last data set removed (untimed before a timed
//                      build); a data set of n records made anew
//   files(n)           what to settle after a build
//   failure(what)      the message for a failed operation
//   Copy               where a find copies the record out
//   Db(n)              the data set opened, closed again at its end: ok();
//                      fetch(i, copy), the find of the catalog's lookup right
//                      after an open; add(from, to, total), records added
//   Finder(db)         ok(); find(i, copy), a find with the data set kept open
//   Walker(db)         walk(copy): every record in artist order, how many
//   Rewriter(db, probes, n)  rewrite(at, mark): the record of probes[at]
//                      rewritten, the same length, with mark in it
//   Deleter(db)        remove(i): record i deleted by its disc key

// The store: a catalog set, opened exclusively as the catalog does.
struct Store {
  static constexpr const char* kName = "Store";
  static constexpr const char* kLabel = "store";
  static inline std::map<uint64_t, bool> built;
  using Copy = RecordBuffer;

  static std::string base(uint64_t n) { return root + "/cat" + std::to_string(n); }
  static std::vector<std::string> files(uint64_t n) { return {base(n) + ".nx", base(n) + ".st", base(n) + ".mp"}; }
  static void clear(uint64_t n) { bt3Unlink(base(n).c_str()); }
  static const char* failure(const char*) { return bt3ErrText(); }

  // Adds records [from, to) to an open set. Returns false on a failure.
  static bool add(IsamFd* h, char* buf, uint64_t from, uint64_t to, uint64_t total) {
    for (uint64_t i = from; i < to; ++i) {
      Record r = makeRecord(i, total);
      std::memcpy(buf, r.bytes.data(), r.bytes.size());
      if (bt3VlAdd(h, buf, static_cast<int16_t>(r.bytes.size())) <= 0) return false;
    }
    return true;
  }

  static bool build(uint64_t n) {
    jnSetDurability(kJnKillSafe);
    struct Measured {
      ~Measured() { measuredDurability(); }
    } measured;
    bt3Unlink(base(n).c_str());
    if (bt3VlCreate(base(n).c_str(), kCatalogKeys, 200, 5000, 64) != 0) return false;
    IsamFd* h = bt3Open(base(n).c_str(), 0x4001);
    if (h == nullptr) return false;
    char* buf = bt3GetBuff(h, 5000);
    bool ok = add(h, buf, 0, n, n);
    bt3FreeBuff(buf);
    ok = bt3Close(h) == 0 && ok;
    built[n] = ok;
    return ok;
  }

  struct Db {
    explicit Db(uint64_t n) : h(bt3Open(base(n).c_str(), 0x4001)), buf(h != nullptr ? bt3GetBuff(h, 5000) : nullptr) {}
    ~Db() {
      if (buf != nullptr) bt3FreeBuff(buf);
      if (h != nullptr) bt3Close(h);
    }
    Db(const Db&) = delete;
    Db& operator=(const Db&) = delete;
    bool ok() const { return buf != nullptr; }
    int16_t find(uint64_t i) {
      std::string k = discKey(i);
      std::memcpy(buf + kKeyAt, k.data(), kKeyBytes);
      return bt3Find(h, buf);
    }
    bool fetch(uint64_t i, Copy& record) {
      if (find(i) <= 0) return false;
      std::memcpy(record.data(), buf, record.size());
      return true;
    }
    bool add(uint64_t from, uint64_t to, uint64_t total) { return Store::add(h, buf, from, to, total); }
    IsamFd* h;
    char* buf;
  };

  struct Finder {
    explicit Finder(Db& db) : db(db) {}
    bool ok() const { return true; }
    bool find(uint64_t i, Copy&) { return db.find(i) > 0; }
    Db& db;
  };

  struct Walker {
    explicit Walker(Db& db) : db(db) { bt3Select(db.h, 1); }
    uint64_t walk(Copy&) {
      uint64_t seen = 0;
      for (int16_t r = bt3Start(db.h, db.buf); r > 0; r = bt3Next(db.h, db.buf)) {
        ++seen;
        if (bt3Status(db.h) == -1) break;
      }
      return seen - 1;  // the last record comes twice
    }
    Db& db;
  };

  // Finds the record and rewrites it where it stands.
  struct Rewriter {
    Rewriter(Db& db, const std::vector<uint64_t>& probes, uint64_t) : db(db), probes(probes) {}
    bool rewrite(size_t at, char mark) {
      int16_t length = db.find(probes[at]);
      db.buf[kTracksAt] = mark;
      return length > 0 && bt3VlWrite(db.h, db.buf, length) == length;
    }
    Db& db;
    const std::vector<uint64_t>& probes;
  };

  struct Deleter {
    explicit Deleter(Db& db) : db(db) {}
    bool remove(uint64_t i) { return db.find(i) > 0 && bt3Delete(db.h) == 0; }
    Db& db;
  };
};

// SQLite: a table with a unique index on the disc key and indexes on artist
// and title, one statement per operation.
struct Statement {
  Statement(sqlite3* db, const char* sql) {
    if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK) std::abort();
  }
  ~Statement() { sqlite3_finalize(s); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  sqlite3_stmt* s = nullptr;
};

void copyColumn(sqlite3_stmt* s, std::vector<char>& record) {
  std::memcpy(record.data(), sqlite3_column_blob(s, 0),
              std::min<size_t>(record.size(), static_cast<size_t>(sqlite3_column_bytes(s, 0))));
}

struct Sqlite {
  static constexpr const char* kName = "Sqlite";
  static constexpr const char* kLabel = "SQLite";
  static inline std::map<uint64_t, bool> built;
  using Copy = RecordBuffer;

  static std::string path(uint64_t n) { return root + "/cat" + std::to_string(n) + ".db"; }
  static std::vector<std::string> files(uint64_t n) { return {path(n)}; }
  static void clear(uint64_t) {}  // build() removes the last file, timed with the bulk add
  static const char* failure(const char* what) { return what; }

  static sqlite3* open(uint64_t n, bool building = false) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path(n).c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
      std::abort();
    }
    const bool sync = syncRun() && !building;
    sqlite3_exec(db, sync ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
    return db;
  }

  static bool add(sqlite3* db, uint64_t from, uint64_t to, uint64_t total) {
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

  static bool build(uint64_t n) {
    std::filesystem::remove(path(n));
    sqlite3* db = open(n, true);
    const char* schema =
        "CREATE TABLE disc(id INTEGER PRIMARY KEY, dkey BLOB NOT NULL, artist TEXT, title TEXT, rec BLOB);"
        "CREATE UNIQUE INDEX disc_key ON disc(dkey);"
        "CREATE INDEX disc_artist ON disc(artist);"
        "CREATE INDEX disc_title ON disc(title);";
    bool ok = sqlite3_exec(db, schema, nullptr, nullptr, nullptr) == SQLITE_OK && add(db, 0, n, n);
    ok = sqlite3_close(db) == SQLITE_OK && ok;
    built[n] = ok;
    return ok;
  }

  struct Db {
    explicit Db(uint64_t n) : db(open(n)) {}
    ~Db() { sqlite3_close(db); }
    Db(const Db&) = delete;
    Db& operator=(const Db&) = delete;
    bool ok() const { return true; }  // open() aborts on a failure
    bool fetch(uint64_t i, Copy& record) {
      Statement sel(db, "SELECT rec FROM disc WHERE dkey = ?");
      std::string k = discKey(i);
      sqlite3_bind_blob(sel.s, 1, k.data(), kKeyBytes, SQLITE_STATIC);
      if (sqlite3_step(sel.s) != SQLITE_ROW) return false;
      copyColumn(sel.s, record);
      return true;
    }
    bool add(uint64_t from, uint64_t to, uint64_t total) { return Sqlite::add(db, from, to, total); }
    sqlite3* db;
  };

  struct Finder {
    explicit Finder(Db& db) : sel(db.db, "SELECT rec FROM disc WHERE dkey = ?") {}
    bool ok() const { return true; }
    bool find(uint64_t i, Copy& record) {
      std::string k = discKey(i);
      sqlite3_bind_blob(sel.s, 1, k.data(), kKeyBytes, SQLITE_STATIC);
      int rc = sqlite3_step(sel.s);
      if (rc == SQLITE_ROW) copyColumn(sel.s, record);
      sqlite3_reset(sel.s);
      return rc == SQLITE_ROW;
    }
    Statement sel;
  };

  struct Walker {
    explicit Walker(Db& db) : sel(db.db, "SELECT rec FROM disc ORDER BY artist") {}
    uint64_t walk(Copy& record) {
      uint64_t seen = 0;
      while (sqlite3_step(sel.s) == SQLITE_ROW) {
        copyColumn(sel.s, record);
        ++seen;
      }
      sqlite3_reset(sel.s);
      return seen;
    }
    Statement sel;
  };

  // Updates the record by its disc key.
  struct Rewriter {
    Rewriter(Db& db, const std::vector<uint64_t>& probes, uint64_t n)
        : db(db), rewrites(probes, n), upd(db.db, "UPDATE disc SET rec = ? WHERE dkey = ?") {}
    bool rewrite(size_t at, char mark) {
      Record& r = rewrites.marked(at, mark);
      sqlite3_bind_blob(upd.s, 1, r.bytes.data(), static_cast<int>(r.bytes.size()), SQLITE_STATIC);
      sqlite3_bind_blob(upd.s, 2, &r.bytes[kKeyAt], kKeyBytes, SQLITE_STATIC);
      bool ok = sqlite3_step(upd.s) == SQLITE_DONE && sqlite3_changes(db.db) == 1;
      sqlite3_reset(upd.s);
      return ok;
    }
    Db& db;
    Rewrites rewrites;
    Statement upd;
  };

  struct Deleter {
    explicit Deleter(Db& db) : db(db), del(db.db, "DELETE FROM disc WHERE dkey = ?") {}
    bool remove(uint64_t i) {
      std::string k = discKey(i);
      sqlite3_bind_blob(del.s, 1, k.data(), kKeyBytes, SQLITE_STATIC);
      bool ok = sqlite3_step(del.s) == SQLITE_DONE && sqlite3_changes(db.db) == 1;
      sqlite3_reset(del.s);
      return ok;
    }
    Db& db;
    Statement del;
  };
};

// LMDB: one environment per size with three named databases (disc key ->
// record; artist and title keys -> nothing), one transaction per operation.
MDB_val mdbVal(const void* data, size_t size) { return MDB_val{size, const_cast<void*>(data)}; }

struct Lmdb {
  static constexpr const char* kName = "Lmdb";
  static constexpr const char* kLabel = "LMDB";
  static inline std::map<uint64_t, bool> built;
  using Copy = RecordBuffer;

  static std::string dir(uint64_t n) { return root + "/lmdb" + std::to_string(n); }
  static std::vector<std::string> files(uint64_t n) { return {dir(n)}; }
  static void clear(uint64_t n) { std::filesystem::remove_all(dir(n)); }
  static const char* failure(const char* what) { return what; }

  struct Db {
    explicit Db(uint64_t n, bool create = false) {
      if (create) std::filesystem::create_directories(dir(n));
      if (mdb_env_create(&env) != 0) return;
      mdb_env_set_maxdbs(env, 3);
      mdb_env_set_mapsize(env, size_t{16} << 30);
      if (mdb_env_open(env, dir(n).c_str(), MDB_NOSYNC, 0644) != 0) return;
      MDB_txn* txn = nullptr;
      if (mdb_txn_begin(env, nullptr, 0, &txn) != 0) return;
      unsigned flags = create ? MDB_CREATE : 0;
      opened = mdb_dbi_open(txn, "disc", flags, &disc) == 0 && mdb_dbi_open(txn, "artist", flags, &artist) == 0 &&
               mdb_dbi_open(txn, "title", flags, &title) == 0;
      opened = mdb_txn_commit(txn) == 0 && opened;
    }
    ~Db() {
      if (env != nullptr) mdb_env_close(env);
    }
    Db(const Db&) = delete;
    Db& operator=(const Db&) = delete;
    bool ok() const { return opened; }

    // Finds a disc key in a read transaction and copies the record out.
    bool find(MDB_txn* txn, const std::string& key, Copy& record) {
      MDB_val k = mdbVal(key.data(), kKeyBytes), v;
      if (mdb_get(txn, disc, &k, &v) != 0) return false;
      std::memcpy(record.data(), v.mv_data, std::min(record.size(), v.mv_size));
      return true;
    }
    bool fetch(uint64_t i, Copy& record) {
      MDB_txn* txn = nullptr;
      if (mdb_txn_begin(env, nullptr, MDB_RDONLY, &txn) != 0) return false;
      bool found = find(txn, discKey(i), record);
      mdb_txn_abort(txn);
      return found;
    }
    bool add(uint64_t from, uint64_t to, uint64_t total) {
      MDB_val empty = mdbVal("", 0);
      for (uint64_t i = from; i < to; ++i) {
        Record r = makeRecord(i, total);
        const char* key = &r.bytes[kKeyAt];
        std::string a = secondaryKey(r.artist, key), t = secondaryKey(r.title, key);
        MDB_val k = mdbVal(key, kKeyBytes), v = mdbVal(r.bytes.data(), r.bytes.size());
        MDB_val ak = mdbVal(a.data(), a.size()), tk = mdbVal(t.data(), t.size());
        MDB_txn* txn = nullptr;
        if (mdb_txn_begin(env, nullptr, 0, &txn) != 0) return false;
        if (mdb_put(txn, disc, &k, &v, 0) != 0 || mdb_put(txn, artist, &ak, &empty, 0) != 0 ||
            mdb_put(txn, title, &tk, &empty, 0) != 0) {
          mdb_txn_abort(txn);
          return false;
        }
        if (mdb_txn_commit(txn) != 0) return false;
      }
      return true;
    }

    MDB_env* env = nullptr;
    MDB_dbi disc = 0, artist = 0, title = 0;
    bool opened = false;
  };

  static bool build(uint64_t n) {
    std::filesystem::remove_all(dir(n));
    bool ok;
    {
      Db db(n, true);
      ok = db.ok() && db.add(0, n, n);
    }
    built[n] = ok;
    return ok;
  }

  // One read transaction, renewed for each find as a statement of its own.
  struct Finder {
    explicit Finder(Db& db) : db(db) {
      if (mdb_txn_begin(db.env, nullptr, MDB_RDONLY, &txn) == 0) {
        mdb_txn_reset(txn);
      } else {
        txn = nullptr;
      }
    }
    ~Finder() {
      if (txn != nullptr) mdb_txn_abort(txn);
    }
    Finder(const Finder&) = delete;
    Finder& operator=(const Finder&) = delete;
    bool ok() const { return txn != nullptr; }
    bool find(uint64_t i, Copy& record) {
      mdb_txn_renew(txn);
      bool found = db.find(txn, discKey(i), record);
      mdb_txn_reset(txn);
      return found;
    }
    Db& db;
    MDB_txn* txn = nullptr;
  };

  // Walks the artist database and fetches every record by its disc key.
  struct Walker {
    explicit Walker(Db& db) : db(db) {}
    uint64_t walk(Copy& record) {
      MDB_txn* txn = nullptr;
      MDB_cursor* cursor = nullptr;
      if (mdb_txn_begin(db.env, nullptr, MDB_RDONLY, &txn) != 0) return 0;
      uint64_t seen = 0;
      if (mdb_cursor_open(txn, db.artist, &cursor) == 0) {
        MDB_val k, v;
        for (int rc = mdb_cursor_get(cursor, &k, &v, MDB_FIRST); rc == 0;
             rc = mdb_cursor_get(cursor, &k, &v, MDB_NEXT)) {
          std::string key(static_cast<const char*>(k.mv_data) + k.mv_size - kKeyBytes, kKeyBytes);
          if (db.find(txn, key, record)) ++seen;
        }
        mdb_cursor_close(cursor);
      }
      mdb_txn_abort(txn);
      return seen;
    }
    Db& db;
  };

  // Puts the record again under its disc key.
  struct Rewriter {
    Rewriter(Db& db, const std::vector<uint64_t>& probes, uint64_t n) : db(db), rewrites(probes, n) {}
    bool rewrite(size_t at, char mark) {
      Record& r = rewrites.marked(at, mark);
      MDB_val k = mdbVal(&r.bytes[kKeyAt], kKeyBytes), v = mdbVal(r.bytes.data(), r.bytes.size());
      MDB_txn* txn = nullptr;
      if (mdb_txn_begin(db.env, nullptr, 0, &txn) != 0) return false;
      if (mdb_put(txn, db.disc, &k, &v, 0) != 0) {
        mdb_txn_abort(txn);
        return false;
      }
      return mdb_txn_commit(txn) == 0;
    }
    Db& db;
    Rewrites rewrites;
  };

  // Reads the record for its artist and title keys, deletes all three.
  struct Deleter {
    explicit Deleter(Db& db) : db(db) {}
    bool remove(uint64_t i) {
      std::string key = discKey(i);
      MDB_val k = mdbVal(key.data(), kKeyBytes), v;
      MDB_txn* txn = nullptr;
      if (mdb_txn_begin(db.env, nullptr, 0, &txn) != 0) return false;
      if (mdb_get(txn, db.disc, &k, &v) != 0) {
        mdb_txn_abort(txn);
        return false;
      }
      const char* rec = static_cast<const char*>(v.mv_data);
      std::string a = secondaryKey(field(rec, kArtistAt), key.data());
      std::string t = secondaryKey(field(rec, kTitleAt), key.data());
      MDB_val ak = mdbVal(a.data(), a.size()), tk = mdbVal(t.data(), t.size());
      if (mdb_del(txn, db.artist, &ak, nullptr) != 0 || mdb_del(txn, db.title, &tk, nullptr) != 0 ||
          mdb_del(txn, db.disc, &k, nullptr) != 0) {
        mdb_txn_abort(txn);
        return false;
      }
      return mdb_txn_commit(txn) == 0;
    }
    Db& db;
  };
};

// LevelDB: one database per size, the three key spaces told apart by the
// prefixes 'd', 'a' and 't', one write batch per operation.
struct Leveldb {
  static constexpr const char* kName = "Leveldb";
  static constexpr const char* kLabel = "LevelDB";
  static inline std::map<uint64_t, bool> built;
  using Copy = std::string;

  static std::string dir(uint64_t n) { return root + "/leveldb" + std::to_string(n); }
  static std::vector<std::string> files(uint64_t n) { return {dir(n)}; }
  static void clear(uint64_t n) { std::filesystem::remove_all(dir(n)); }
  static const char* failure(const char* what) { return what; }

  static std::unique_ptr<leveldb::DB> open(uint64_t n, bool create) {
    leveldb::Options options;
    options.create_if_missing = create;
    leveldb::DB* db = nullptr;
    if (!leveldb::DB::Open(options, dir(n), &db).ok()) return nullptr;
    return std::unique_ptr<leveldb::DB>(db);
  }

  static std::string prefixed(char prefix, const std::string& rest) { return std::string(1, prefix) + rest; }

  static void indexEntries(leveldb::WriteBatch& batch, bool put, const char* rec, const char* key) {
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

  static bool add(leveldb::DB& db, uint64_t from, uint64_t to, uint64_t total) {
    leveldb::WriteOptions write;  // sync stays false
    for (uint64_t i = from; i < to; ++i) {
      Record r = makeRecord(i, total);
      leveldb::WriteBatch batch;
      batch.Put(prefixed('d', std::string(&r.bytes[kKeyAt], kKeyBytes)),
                leveldb::Slice(r.bytes.data(), r.bytes.size()));
      indexEntries(batch, true, r.bytes.data(), &r.bytes[kKeyAt]);
      if (!db.Write(write, &batch).ok()) return false;
    }
    return true;
  }

  static bool build(uint64_t n) {
    std::filesystem::remove_all(dir(n));
    bool ok;
    {
      auto db = open(n, true);
      ok = db != nullptr && add(*db, 0, n, n);
    }
    built[n] = ok;
    return ok;
  }

  struct Db {
    explicit Db(uint64_t n) : db(open(n, false)) {}
    bool ok() const { return db != nullptr; }
    bool find(const std::string& key, Copy& record) {
      return db->Get(leveldb::ReadOptions(), prefixed('d', key), &record).ok();
    }
    bool fetch(uint64_t i, Copy& record) { return find(discKey(i), record); }
    bool add(uint64_t from, uint64_t to, uint64_t total) { return Leveldb::add(*db, from, to, total); }
    std::unique_ptr<leveldb::DB> db;
  };

  struct Finder {
    explicit Finder(Db& db) : db(db) {}
    bool ok() const { return true; }
    bool find(uint64_t i, Copy& record) { return db.find(discKey(i), record); }
    Db& db;
  };

  // Walks the artist keys and fetches every record by its disc key.
  struct Walker {
    explicit Walker(Db& db) : db(db) {}
    uint64_t walk(Copy& record) {
      uint64_t seen = 0;
      std::unique_ptr<leveldb::Iterator> it(db.db->NewIterator(leveldb::ReadOptions()));
      for (it->Seek("a"); it->Valid() && it->key()[0] == 'a'; it->Next()) {
        leveldb::Slice k = it->key();
        if (db.find(std::string(k.data() + k.size() - kKeyBytes, kKeyBytes), record)) ++seen;
      }
      return seen;
    }
    Db& db;
  };

  // Puts the record again under its disc key.
  struct Rewriter {
    Rewriter(Db& db, const std::vector<uint64_t>& probes, uint64_t n) : db(db), rewrites(probes, n) {}
    bool rewrite(size_t at, char mark) {
      Record& r = rewrites.marked(at, mark);
      return db.db
          ->Put(leveldb::WriteOptions(), prefixed('d', std::string(&r.bytes[kKeyAt], kKeyBytes)),
                leveldb::Slice(r.bytes.data(), r.bytes.size()))
          .ok();
    }
    Db& db;
    Rewrites rewrites;
  };

  // Reads the record for its artist and title keys, deletes all three in a batch.
  struct Deleter {
    explicit Deleter(Db& db) : db(db) {}
    bool remove(uint64_t i) {
      std::string key = discKey(i);
      if (!db.find(key, record)) return false;
      leveldb::WriteBatch batch;
      batch.Delete(prefixed('d', key));
      indexEntries(batch, false, record.data(), key.data());
      return db.db->Write(leveldb::WriteOptions(), &batch).ok();
    }
    Db& db;
    std::string record;
  };
};

// ---------------------------------------------------------------------------
// The benchmarks, each one body for the four engines.

uint64_t records(const benchmark::State& state) { return static_cast<uint64_t>(state.range(0)); }

void perRecord(benchmark::State& state, uint64_t n) {
  state.counters["per_record"] = benchmark::Counter(static_cast<double>(n),
                                                    benchmark::Counter::kIsIterationInvariantRate |
                                                        benchmark::Counter::kInvert);
}

// The data set of n records, built and settled unless it stands ready.
template <class E>
void need(benchmark::State& state, uint64_t n) {
  if (E::built[n]) return;
  if (E::build(n)) {
    settle(E::files(n));
  } else {
    state.SkipWithError(E::failure((std::string(E::kLabel) + " data set could not be built").c_str()));
  }
}

// Whether a step succeeded; where it did not, the benchmark skipped with what.
template <class E>
bool succeeded(benchmark::State& state, bool ok, const char* what) {
  if (!ok) state.SkipWithError(E::failure(what));
  return ok;
}

// 1. Bulk add: all records, one add each.
template <class E>
void BM_BulkAdd(benchmark::State& state) {
  const uint64_t n = records(state);
  for (auto _ : state) {
    state.PauseTiming();
    E::clear(n);
    Meter meter;
    state.ResumeTiming();
    if (!E::build(n)) state.SkipWithError(E::failure("insert failed"));
    meter.report(state, static_cast<double>(n));
    state.PauseTiming();
    settle(E::files(n));
    state.ResumeTiming();
  }
  perRecord(state, n);
}

// 2. The catalog's lookup: open, find, close.
template <class E>
void BM_Lookup(benchmark::State& state) {
  const uint64_t n = records(state);
  need<E>(state, n);
  std::vector<uint64_t> probes = probeIndexes(n, 4096, false);
  typename E::Copy record;
  size_t p = 0;
  Meter meter;
  for (auto _ : state) {
    typename E::Db db(n);
    if (!succeeded<E>(state, db.ok(), "open failed")) break;
    if (!succeeded<E>(state, db.fetch(probes[p++ % probes.size()], record), "not found")) break;
  }
  meter.report(state, static_cast<double>(state.iterations()));
}

// 3. Find with the data set kept open (half the probes absent).
template <class E>
void BM_FindOpen(benchmark::State& state) {
  const uint64_t n = records(state);
  need<E>(state, n);
  typename E::Db db(n);
  if (!succeeded<E>(state, db.ok(), "open failed")) return;
  typename E::Finder finder(db);
  if (!succeeded<E>(state, finder.ok(), "open failed")) return;
  std::vector<uint64_t> probes = probeIndexes(n, 1 << 16, true);
  typename E::Copy record;
  size_t p = 0;
  Meter meter;
  for (auto _ : state) {
    uint64_t i = probes[p++ % probes.size()];
    if (!succeeded<E>(state, (i < n) == finder.find(i, record), "wrong answer")) break;
  }
  meter.report(state, static_cast<double>(state.iterations()));
}

// 4a. Open, every record in artist order, close: the View list's fill, where
// nothing read before the open is of use.
template <class E>
void BM_FirstWalk(benchmark::State& state) {
  const uint64_t n = records(state);
  need<E>(state, n);
  typename E::Copy record;
  Meter meter;
  for (auto _ : state) {
    uint64_t seen = 0;
    {
      typename E::Db db(n);
      if (!succeeded<E>(state, db.ok(), "open failed")) break;
      typename E::Walker walker(db);
      seen = walker.walk(record);
    }
    if (seen != n) state.SkipWithError("walk incomplete");
  }
  meter.report(state, static_cast<double>(state.iterations()) * static_cast<double>(n));
}

// 4b. Every record in artist order, the data set kept open.
template <class E>
void BM_WalkArtist(benchmark::State& state) {
  const uint64_t n = records(state);
  need<E>(state, n);
  typename E::Db db(n);
  if (!succeeded<E>(state, db.ok(), "open failed")) return;
  typename E::Walker walker(db);
  typename E::Copy record;
  Meter meter;
  for (auto _ : state) {
    if (walker.walk(record) != n) state.SkipWithError("walk incomplete");
  }
  meter.report(state, static_cast<double>(state.iterations()) * static_cast<double>(n));
  perRecord(state, n);
}

// 5. Rewrite in place (same length).
template <class E>
void BM_Rewrite(benchmark::State& state) {
  const uint64_t n = records(state);
  need<E>(state, n);
  typename E::Db db(n);
  if (!succeeded<E>(state, db.ok(), "open failed")) return;
  std::vector<uint64_t> probes = probeIndexes(n, 4096, false);
  typename E::Rewriter rewriter(db, probes, n);
  size_t p = 0;
  Meter meter;
  for (auto _ : state) {
    const size_t at = p % probes.size();
    const auto mark = static_cast<char>('A' + p % 26);
    ++p;
    if (!succeeded<E>(state, rewriter.rewrite(at, mark), "update failed")) break;
  }
  meter.report(state, static_cast<double>(state.iterations()));
}

// 6. Delete by disc key (the deleted records are added again afterwards).
constexpr int kDeletes = 2000;

template <class E>
void BM_Delete(benchmark::State& state) {
  const uint64_t n = records(state);
  need<E>(state, n);
  typename E::Db db(n);
  if (!succeeded<E>(state, db.ok(), "open failed")) return;
  const uint64_t first = n / 3;
  uint64_t i = first;
  {
    typename E::Deleter deleter(db);
    Meter meter;
    for (auto _ : state) {
      if (!succeeded<E>(state, deleter.remove(i++), "delete failed")) break;
    }
    meter.report(state, static_cast<double>(state.iterations()));
  }
  if (!db.add(first, i, n)) E::built[n] = false;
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
template <class E>
void registerAs(const char* op, void (*body)(benchmark::State&), void (*apply)(benchmark::internal::Benchmark*)) {
  benchmark::RegisterBenchmark((std::string("BM_") + E::kName + op).c_str(), body)->Apply(apply);
}

#define SIDE_BY_SIDE(op, apply)                         \
  registerAs<Store>(#op, BM_##op<Store>, apply);       \
  registerAs<Sqlite>(#op, BM_##op<Sqlite>, apply);     \
  registerAs<Lmdb>(#op, BM_##op<Lmdb>, apply);         \
  registerAs<Leveldb>(#op, BM_##op<Leveldb>, apply)

void registerAll() {
  SIDE_BY_SIDE(BulkAdd, once);
  SIDE_BY_SIDE(Lookup, sizes);
  SIDE_BY_SIDE(FindOpen, sizes);
  SIDE_BY_SIDE(FirstWalk, sizes);
  SIDE_BY_SIDE(WalkArtist, sizes);
  SIDE_BY_SIDE(Rewrite, sizes);
  SIDE_BY_SIDE(Delete, deletes);
}

}  // namespace

int main(int argc, char** argv) {
  char pattern[] = "/tmp/storebench.XXXXXX";
  if (::mkdtemp(pattern) == nullptr) return 1;
  root = pattern;
  std::filesystem::current_path(root);  // "proc.id" goes here
  std::atexit(removeRoot);
  measuredDurability();
  registerAll();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
