// Seeds of the lookup fuzz targets: the tests' answers in the services' documented
// formats, and TOC strings of real layouts.
//
// Usage: fuzz_lookup_*_seeds DIR   (DIR is made; one file per seed)
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/lookup/fixtures.h"

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    const std::filesystem::path dir(argv[1]);
    std::filesystem::create_directories(dir);
    const char* const seeds[] = {
        fixtures::mbOneRelease,     fixtures::mbSeveralReleases, fixtures::mbNotFound,
        fixtures::mbMalformed,      fixtures::cddbQueryExact,    fixtures::cddbQuerySeveral,
        fixtures::cddbQueryNone,    fixtures::cddbQueryGarbage,  fixtures::cddbReadRock,
        fixtures::cddbReadMisc,     "1 6 95462 150 15363 32314 46592 63414 80489",
        "1 3 6901 150 4650 6900",   "1 1 304 150",
    };
    int n = 0;
    for (const char* seed : seeds) std::ofstream(dir / ("seed-" + std::to_string(n++)), std::ios::binary) << seed;
    return 0;
}
