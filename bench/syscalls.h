// The read and write system calls this process has made so far (from /proc/self/io),
// for benchmarks that report system calls per operation.
#pragma once

#include <fstream>
#include <string>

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
