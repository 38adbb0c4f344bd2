// The catalog's own operations on catalogs of growing size: the lookup a disc
// insertion costs (open, find, close), saving a disc's titles, and filling the View
// list. Catalogs are built once per size in a temporary directory.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <random>
#include <string>

#include "bench/catalog_data.h"
#include "catalog/disc_lookup.h"
#include "catalog/record.h"
#include "catalog/view.h"
#include "catalog/working_copy.h"
#include "panel/resources/resources.h"
#include "platform/app.h"
#include "platform/control.h"
#include "platform/window.h"
#include "platform/dialog.h"
#include "platform/testscript.h"
#include "player/app_state.h"
#include "player/mci_channel.h"
#include "store/isamv3.h"

namespace {

using bench::catalogOf;
using bench::Disc;
using bench::discNumber;
using bench::scratch;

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

// Catalog > View: the time until the dialog shows its list (its first lines read and
// drawn: the list is usable), and until every line is read. A peer of the first figure
// is the same benchmark on a tree whose View read and formatted every line before it
// showed the dialog (bench/README.md).
void BM_ViewListShown(benchmark::State& state) {
    setUpProgram(catalogOf(state.range(0)));
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        double shown = 0;
        plat::testing::Script script;
        script.answerDialog("DLG_CATALOG_VIEW", [&](plat::testing::DialogDriver& d) {
            shown = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            d.press(1);
        });
        viewCatalog();
        state.SetIterationTime(shown);
    }
}
BENCHMARK(BM_ViewListShown)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_ViewListWhole(benchmark::State& state) {
    setUpProgram(catalogOf(state.range(0)));
    for (auto _ : state) {
        plat::testing::Script script;
        script.answerDialog("DLG_CATALOG_VIEW", [&](plat::testing::DialogDriver& d) {
            const plat::WindowHandle list = plat::dialogItem(d.dialog(), 1000);
            while (plat::listCount(list) < state.range(0)) plat::testing::pumpModal();
            d.press(1);
        });
        viewCatalog();
    }
}
BENCHMARK(BM_ViewListWhole)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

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
