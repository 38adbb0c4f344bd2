// File > Import catalog of a whole catalog into an empty one, synced as the player runs
// (kJnDurable), three ways over the same records:
//   BM_ImportBatched   the program's import (importCatalog: its dialogs answered by a
//                      script, batches of importBatchRecords, each one transaction);
//   BM_ImportOneByOne  the import as it was: both sets open for the whole walk, every
//                      disc its own synced add;
//   BM_SqliteBatched   the same copy in SQLite (synchronous=FULL, its default rollback
//                      journal): a walk of the source table in key order, one INSERT per
//                      disc, one transaction per batch of the same size.
// Sources are built once per size and read through once before the timed runs; each
// run copies into a destination made anew (not timed).
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>

#include "bench/catalog_data.h"
#include "catalog/disc_lookup.h"
#include "catalog/import.h"
#include "catalog/record.h"
#include "panel/resources/resources.h"
#include "platform/app.h"
#include "platform/testscript.h"
#include "player/app_state.h"
#include "store/isamv3.h"
#include "store/journal.h"

namespace {

using bench::scratch;
using bench::writeDiscRecord;

// Each run reuses the base name "cddat", so the files of the run before, its ".jn" file among
// them, go first and the set is created empty. On the first call there is nothing to remove, and
// the results of both removals are ignored. The closing sync writes out the pages dirtied here, so
// that the timed copy does not pay for them.
std::string freshDestination() {
    const std::string base = scratch() + "cddat";
    bt3Unlink(base.c_str());
    ::unlink((base + ".jn").c_str());
    bt3VlCreate(base.c_str(), catalogKeys, catalogMinRecord, catalogMaxRecord, catalogGranule);
    ::sync();
    return base;
}

// The static flag limits this to one pass per process, since the benchmark runs once for each
// size. The catalog base is left to the timed loop, which names a new destination in each
// iteration.
void setUpProgram() {
    static bool ready = false;
    if (ready) return;
    plat::initializePlatform();
    registerResources();
    appState.caption = applicationCaption;
    ready = true;
}

// Drives importCatalog without a user: the destination reaches it through appState.catalogBase,
// the source as an argument, and the script must be in place before the call because the dialogs
// are answered from within it.
void BM_ImportBatched(benchmark::State& state) {
    setUpProgram();
    const std::string source = bench::catalogOf(state.range(0));
    // IMPORT_BENCH_BATCH tries other batch sizes (the program's is 1000).
    importBatchRecords = std::getenv("IMPORT_BENCH_BATCH") ? std::atoi(std::getenv("IMPORT_BENCH_BATCH")) : 1000;
    bool asked = false;
    for (auto _ : state) {
        state.PauseTiming();
        appState.catalogBase = freshDestination();
        plat::testing::Script script;
        script.answerDialog("INSERT_CATALOG", [](plat::testing::DialogDriver& d) { d.press(1); });
        // Presses nothing and only pumps events until the dialog closes or ends, so the import
        // runs to its own end.
        script.answerDialog("DLG_IMPORT_PROGRESS", [](plat::testing::DialogDriver& d) {
            while (d.isOpen() && !d.hasEnded()) plat::testing::pumpModal();
        });
        state.ResumeTiming();
        importCatalog(source + ".st");
        // A script failure or a message box in one iteration stays recorded, and the result is
        // then reported as an error instead of a time.
        asked = asked || !script.failures().empty() || !script.shownOf(plat::testing::ModalKind::messageBox).empty();
    }
    if (asked) state.SkipWithError("the import asked something");
    state.counters["discs"] = double(state.range(0));
}
// The iteration count is fixed at one because the library would otherwise repeat the import until
// it had gathered enough time.
BENCHMARK(BM_ImportBatched)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ImportOneByOne(benchmark::State& state) {
    const std::string source = bench::catalogOf(state.range(0));
    bool failed = false;
    for (auto _ : state) {
        state.PauseTiming();
        const std::string destinationBase = freshDestination();
        state.ResumeTiming();
        IsamFd* destination = bt3Open(destinationBase.c_str(), catalogOpenMode);
        IsamFd* from = bt3Open(source.c_str(), catalogOpenMode);
        char* walk = bt3GetBuff(nullptr, catalogReadBufferSize);
        const std::int32_t count = bt3Count(from);
        std::int16_t length = bt3Start(from, walk);
        // The count taken beforehand bounds the walk: with 3 discs, adds happen at i = 0, 1 and 2,
        // and the length from the third bt3Next is not used. A length of zero or less ends the
        // walk early.
        for (std::int32_t i = 0; i < count && length > 0; ++i) {
            // After one failed add the short circuit skips the later ones, while the walk still
            // reads on to its end.
            failed = failed || bt3VlAdd(destination, walk, length) <= 0;
            length = bt3Next(from, walk);
        }
        bt3FreeBuff(walk);
        bt3Close(from);
        bt3Close(destination);
    }
    if (failed) state.SkipWithError("an add failed");
    state.counters["discs"] = double(state.range(0));
}
BENCHMARK(BM_ImportOneByOne)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);

// Accepts the row and done codes besides OK, because it checks sqlite3_step as well as calls that
// return only OK.
void check(int rc, sqlite3* db) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
        std::abort();
    }
}

constexpr const char* sqliteSchema =
    "CREATE TABLE disc(id INTEGER PRIMARY KEY, dkey BLOB NOT NULL, artist TEXT, title TEXT, rec BLOB);"
    "CREATE UNIQUE INDEX disc_key ON disc(dkey);"
    "CREATE INDEX disc_artist ON disc(artist);"
    "CREATE INDEX disc_title ON disc(title);";

// The synchronous setting belongs to a connection, not to the file, so it is set at each open.
sqlite3* openSqlite(const std::string& path) {
    sqlite3* db = nullptr;
    check(sqlite3_open(path.c_str(), &db), db);
    check(sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr), db);
    return db;
}

std::string sqliteSource(std::int64_t count) {
    static std::map<std::int64_t, std::string> made;
    if (auto it = made.find(count); it != made.end()) return it->second;
    const std::string path = scratch() + "source" + std::to_string(count) + ".sqlite";
    sqlite3* db = openSqlite(path);
    check(sqlite3_exec(db, sqliteSchema, nullptr, nullptr, nullptr), db);
    check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db);
    sqlite3_stmt* insert = nullptr;
    check(sqlite3_prepare_v2(db, "INSERT INTO disc(dkey, artist, title, rec) VALUES(?,?,?,?)", -1, &insert, nullptr), db);
    // The titles take little room: 25 tracks need 9 × 8 + 16 × 9 = 216 bytes after the fixed part,
    // terminators included.
    static char buffer[8192];
    for (std::int64_t n = 0; n < count; ++n) {
        const std::int16_t length = writeDiscRecord(std::uint32_t(n), buffer);
        // SQLITE_STATIC makes SQLite keep the pointer without copying, so the buffer must stay
        // unchanged until the step below has run; the next record overwrites it only after the
        // reset.
        sqlite3_bind_blob(insert, 1, buffer + rec::discKey, int(rec::discKeyLength), SQLITE_STATIC);
        sqlite3_bind_text(insert, 2, buffer + rec::artist, -1, SQLITE_STATIC);
        sqlite3_bind_text(insert, 3, buffer + rec::title, -1, SQLITE_STATIC);
        sqlite3_bind_blob(insert, 4, buffer, length, SQLITE_STATIC);
        check(sqlite3_step(insert), db);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
    // No index holds rec, so this visits the rows of the table itself.
    check(sqlite3_exec(db, "SELECT count(*), sum(length(rec)) FROM disc", nullptr, nullptr, nullptr), db);
    sqlite3_close(db);
    ::sync();
    made[count] = path;
    return path;
}

void BM_SqliteBatched(benchmark::State& state) {
    const std::string source = sqliteSource(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        const std::string path = scratch() + "cddat.sqlite";
        std::filesystem::remove(path);
        sqlite3* db = openSqlite(path);
        check(sqlite3_exec(db, sqliteSchema, nullptr, nullptr, nullptr), db);
        ::sync();
        state.ResumeTiming();
        check(sqlite3_exec(db, ("ATTACH '" + source + "' AS source").c_str(), nullptr, nullptr, nullptr), db);
        sqlite3_stmt* walk = nullptr;
        sqlite3_stmt* insert = nullptr;
        check(sqlite3_prepare_v2(db, "SELECT dkey, artist, title, rec FROM source.disc ORDER BY dkey", -1, &walk, nullptr), db);
        check(sqlite3_prepare_v2(db, "INSERT INTO main.disc(dkey, artist, title, rec) VALUES(?,?,?,?)", -1, &insert, nullptr),
              db);
        std::int64_t inBatch = 0;
        check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db);
        while (sqlite3_step(walk) == SQLITE_ROW) {
            // Result columns count from 0 and parameters from 1. Binding copies the value, so it
            // outlasts the walk's next step.
            for (int c = 0; c < 4; ++c) sqlite3_bind_value(insert, c + 1, sqlite3_column_value(walk, c));
            check(sqlite3_step(insert), db);
            sqlite3_reset(insert);
            // With 10000 discs and batches of 1000, the tenth commit opens a transaction that
            // stays empty, and the COMMIT after the loop closes it. The walk stays open across
            // these commits, which SQLite permits for a pending read.
            if (++inBatch == importBatchRecords) {
                check(sqlite3_exec(db, "COMMIT; BEGIN", nullptr, nullptr, nullptr), db);
                inBatch = 0;
            }
        }
        check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
        // Both statements are finalized before the close, since sqlite3_close refuses a connection
        // that still has some.
        sqlite3_finalize(walk);
        sqlite3_finalize(insert);
        sqlite3_close(db);
    }
    state.counters["discs"] = double(state.range(0));
}
BENCHMARK(BM_SqliteBatched)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    // The final 0 keeps a platform already chosen in the environment. It has to be set before
    // setUpProgram initializes the platform.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    jnSetDurability(kJnDurable);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ignored;
    // Removed only after the last benchmark, because the sources in it are shared between runs.
    // The error code overload keeps a failed removal from throwing.
    std::filesystem::remove_all(scratch(), ignored);
    return 0;
}
