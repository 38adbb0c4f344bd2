// The catalog's own operations on catalogs of growing size: the lookup a disc
// insertion costs (open, find, close), saving a disc's titles, and filling the View
// list. Catalogs are built once per size in a temporary directory.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <random>
#include <string>

#include "catalog/disc_lookup.h"
#include "catalog/record.h"
#include "catalog/view.h"
#include "catalog/working_copy.h"
#include "panel/resources/resources.h"
#include "platform/app.h"
#include "platform/testscript.h"
#include "player/app_state.h"
#include "player/mci_channel.h"
#include "store/isamv3.h"

namespace {

// The five numbers a disc key is built from: total length, track count and the lengths of tracks 1
// to 3.
struct Disc {
    std::int32_t length;
    std::int16_t tracks;
    std::int32_t first, second, third;
};

// Seeded from n alone, so a benchmark can recreate the key of a stored disc without reading the
// catalog. The length, 1,000,000 + n, keeps the discs distinct whatever the random parts give:
// disc 5 has length 1,000,005. Track counts run from 10 to 25.
Disc discNumber(std::uint32_t n) {
    std::mt19937 random(n * 2654435761u + 17);
    const auto tracks = std::int16_t(10 + random() % 16);
    return Disc{std::int32_t(1'000'000 + n), tracks, std::int32_t(60'000 + random() % 400'000),
                std::int32_t(60'000 + random() % 400'000), std::int32_t(60'000 + random() % 400'000)};
}

// Creates the directory on the first call and returns the same path afterwards. mkdtemp writes the
// final name into pattern itself, and the closing slash lets callers append a file name directly.
std::string scratch() {
    static std::string dir;
    if (dir.empty()) {
        std::string pattern = (std::filesystem::temp_directory_path() / "sonavel-bench-XXXXXX").string();
        dir = std::string(::mkdtemp(pattern.data())) + "/";
    }
    return dir;
}

// A catalog of `count` discs with artist, title and their track titles.
std::string catalogOf(std::int64_t count) {
    // The benchmark library may call a function several times to settle its iteration count; the
    // map hands back the finished catalog instead of building it again.
    static std::map<std::int64_t, std::string> made;
    if (auto it = made.find(count); it != made.end()) return it->second;
    const std::string base = scratch() + "cat" + std::to_string(count);
    bt3VlCreate(base.c_str(), catalogKeys, catalogMinRecord, catalogMaxRecord, catalogGranule);
    IsamFd* set = bt3Open(base.c_str(), catalogOpenMode);
    char* buffer = bt3GetBuff(set, 0);
    for (std::int64_t n = 0; n < count; ++n) {
        auto* record = reinterpret_cast<std::uint8_t*>(buffer);
        std::memset(record, 0, rec::trackTitles);
        const Disc d = discNumber(std::uint32_t(n));
        writeLe16(record, rec::currentVersion);
        writeDiscKey(record, d.length, d.tracks, d.first, d.second, d.third);
        std::snprintf(buffer + rec::artist, 51, "Artist %06lld", static_cast<long long>(n % 9973));
        std::snprintf(buffer + rec::title, 51, "Title of disc %lld", static_cast<long long>(n));
        std::size_t at = rec::trackTitles;
        // snprintf leaves the closing NUL out of its result, hence the + 1: "Track 1" moves at on
        // by 8. After the loop at is the length of the whole record.
        for (int t = 1; t <= d.tracks; ++t) at += std::size_t(std::snprintf(buffer + at, 51, "Track %d", t)) + 1;
        bt3VlAdd(set, buffer, std::int16_t(at));
    }
    bt3FreeBuff(buffer);
    bt3Close(set);
    made[count] = base;
    return base;
}

// The platform is set up once per process, but the catalog base is set on every call, because
// benchmarks of different sizes share appState.
void setUpProgram(const std::string& base) {
    static bool ready = false;
    if (!ready) {
        plat::initializePlatform();
        registerResources();
        obtainDiscRecord();
        ready = true;
    }
    appState.catalogBase = base;
    appState.caption = applicationCaption;
}

// Sets the table of contents and the key from the same numbers, in the order catalogOf() passes
// them to writeDiscKey(), so that the key matches the stored one. Track lengths count from 1.
void useDisc(const Disc& d) {
    discToc.trackCount = d.tracks;
    discToc.discLength = d.length;
    discToc.trackLength[1] = d.first;
    discToc.trackLength[2] = d.second;
    discToc.trackLength[3] = d.third;
    setDiscKey(d.length, d.tracks, d.first, d.second, d.third);
}

void BM_FindDisc(benchmark::State& state) {
    setUpProgram(catalogOf(state.range(0)));
    std::mt19937 random(7);
    std::int64_t found = 0;
    for (auto _ : state) {
        // Half the discs are in the catalog, half are new to it.
        const std::uint32_t n = std::uint32_t(random() % std::uint32_t(state.range(0) * 2));
        useDisc(discNumber(n));
        found += findDisc() == 0;
    }
    // Averaged over the iterations, this is the share of hits, which should lie near 0.5.
    state.counters["found"] = benchmark::Counter(double(found), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FindDisc)->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

// Draws n below the catalog size, so each save meets a disc already stored, and fills in the same
// texts catalogOf() wrote for it.
void BM_SaveDisc(benchmark::State& state) {
    setUpProgram(catalogOf(state.range(0)));
    std::mt19937 random(11);
    for (auto _ : state) {
        const std::uint32_t n = std::uint32_t(random() % std::uint32_t(state.range(0)));
        const Disc d = discNumber(n);
        useDisc(d);
        std::snprintf(artistText, sizeof artistText, "Artist %06u", n % 9973);
        std::snprintf(titleText, sizeof titleText, "Title of disc %u", n);
        for (int t = 1; t <= d.tracks; ++t) std::snprintf(trackTitles[t], titleSize, "Track %d", t);
        if (saveDisc(true) != 0) state.SkipWithError("save failed");
    }
}
BENCHMARK(BM_SaveDisc)->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

void BM_ViewListFill(benchmark::State& state) {
    setUpProgram(catalogOf(state.range(0)));
    for (auto _ : state) {
        // The scripted answer must be registered before viewCatalog() runs, since that call opens
        // the dialog it replies to.
        plat::testing::Script script;
        script.answerDialog("DLG_CATALOG_VIEW", [](plat::testing::DialogDriver& d) { d.press(1); });
        viewCatalog();
    }
}
BENCHMARK(BM_ViewListFill)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // The final 0 keeps a platform plugin already chosen in the environment.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ignored;
    std::filesystem::remove_all(scratch(), ignored);
    return 0;
}
