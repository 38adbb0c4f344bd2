// B-tree index: insert, search and in-order walk of 18-byte byte-string keys
// (the catalog's disc key) at order 12, in an index file opened exclusively as
// the catalog opens it, with the default cache of 20 pages (and, for search,
// with 100).
//
// Counters per operation: pages/op the pages the layer read (cache hits
// included), pagewrites/op the pages it wrote, sysreads/op and syswrites/op
// the read and write system calls of the process (cache misses and the
// write-through of every page; seeks are not counted).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <array>
#include <cstdio>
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
#include "store/flen3.h"

#include "bench/io_meter.h"

namespace {

using Key = std::array<uint8_t, 18>;

std::vector<Key> makeKeys(size_t n, unsigned seed) {
  std::mt19937_64 rng(seed);
  std::vector<Key> keys(n);
  for (Key& k : keys)
    for (auto& b : k) b = static_cast<uint8_t>(rng());
  return keys;
}


// A scratch directory holding one index file; the working directory while it
// lives ("proc.id" goes there).
class IndexFile {
 public:
  IndexFile() {
    char pattern[] = "/tmp/btreebench.XXXXXX";
    if (mkdtemp(pattern) == nullptr) std::abort();
    dir_ = pattern;
    std::filesystem::current_path(dir_);
    lioInit();
    lioSetOrder(12);
    if (lioCreat("bench.nx", 18, kLioKeyBytes, 0, 10) != 0) std::abort();
    d_ = lioOpen("bench.nx", kModeExclusive | kModeReadWrite);
    if (d_ == nullptr) std::abort();
  }
  ~IndexFile() {
    lioClose(d_);
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  IndexFile(const IndexFile&) = delete;
  IndexFile& operator=(const IndexFile&) = delete;
  LioFd* index() { return d_; }

 private:
  std::string dir_;
  LioFd* d_ = nullptr;
};


// Index files filled once per size, kept for the search and walk benchmarks
// and closed at the end of main.
std::map<size_t, std::unique_ptr<IndexFile>> filledFiles;

IndexFile& filled(size_t n) {
  auto& f = filledFiles[n];
  if (!f) {
    f = std::make_unique<IndexFile>();
    std::vector<Key> keys = makeKeys(n, 1);
    for (size_t i = 0; i < n; ++i)
      if (lioInsert(f->index(), keys[i].data(), static_cast<int32_t>(i + 1)) <= 0) std::abort();
  }
  return *f;
}

void BM_BtreeInsert(benchmark::State& state) {
  const size_t n = static_cast<size_t>(state.range(0));
  std::vector<Key> keys = makeKeys(n, 1);
  for (auto _ : state) {
    state.PauseTiming();
    auto f = std::make_unique<IndexFile>();
    Meter meter;
    state.ResumeTiming();
    for (size_t i = 0; i < n; ++i)
      if (lioInsert(f->index(), keys[i].data(), static_cast<int32_t>(i + 1)) <= 0)
        state.SkipWithError(errFormat());
    state.PauseTiming();
    meter.report(state, static_cast<double>(n));
    f.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * n));
}

void BM_BtreeSearch(benchmark::State& state) {
  const size_t n = static_cast<size_t>(state.range(0));
  IndexFile& f = filled(n);
  std::vector<Key> keys = makeKeys(n, 1);
  std::mt19937 rng(7);
  Meter meter;
  for (auto _ : state) {
    size_t i = rng() % n;
    int32_t r = lioSearch(f.index(), keys[i].data());
    if (r != static_cast<int32_t>(i + 1)) state.SkipWithError("wrong record");
    benchmark::DoNotOptimize(r);
  }
  meter.report(state, static_cast<double>(state.iterations()));
  state.SetItemsProcessed(state.iterations());
}

// The same with the largest private cache a 16-bit cache size allows for
// these pages, 100 slots.
void BM_BtreeSearchCache100(benchmark::State& state) {
  IndexFile& f = filled(static_cast<size_t>(state.range(0)));
  if (lioSetCache(f.index(), 1, 100) != 0) state.SkipWithError(errFormat());
  BM_BtreeSearch(state);
  lioSetCache(f.index(), 1, kLioDefaultCacheSlots);
}

void BM_BtreeWalk(benchmark::State& state) {
  const size_t n = static_cast<size_t>(state.range(0));
  IndexFile& f = filled(n);
  Key key;
  Meter meter;
  for (auto _ : state) {
    int32_t r = lioFirst(f.index(), key.data());
    for (size_t i = 1; i < n; ++i) r = lioNext(f.index(), key.data());
    benchmark::DoNotOptimize(r);
  }
  meter.report(state, static_cast<double>(state.iterations() * n));
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * n));
}

BENCHMARK(BM_BtreeInsert)->Arg(100000)->Arg(1000000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BtreeSearch)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BtreeSearchCache100)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BtreeWalk)->Arg(100000)->Arg(1000000)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  filledFiles.clear();
  return 0;
}
