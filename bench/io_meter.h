// What a benchmark's measured stretch cost in input and output: the read and write
// system calls of this process (from /proc/self/io) and the pages the store's file
// layer read and wrote.
#pragma once

#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

#include "store/btreev33.h"

struct SysCalls {
    long long reads = 0, writes = 0;
};

inline SysCalls sysCalls() {
    SysCalls s;
    std::ifstream io("/proc/self/io");
    std::string name;
    long long value;
    while (io >> name >> value) {
        if (name == "syscr:") s.reads = value;
        if (name == "syscw:") s.writes = value;
    }
    return s;
}

// Counts pages and system calls from its construction to report().
class Meter {
public:
    Meter() : pages_(lioPageCounts()), sys_(sysCalls()) {}
    void report(benchmark::State& state, double operations) const {
        const LioPageCounts p = lioPageCounts();
        const SysCalls s = sysCalls();
        state.counters["pages/op"] = static_cast<double>(p.reads - pages_.reads) / operations;
        state.counters["pagewrites/op"] = static_cast<double>(p.writes - pages_.writes) / operations;
        state.counters["sysreads/op"] = static_cast<double>(s.reads - sys_.reads) / operations;
        state.counters["syswrites/op"] = static_cast<double>(s.writes - sys_.writes) / operations;
    }

private:
    LioPageCounts pages_;
    SysCalls sys_;
};
