// Seeds of the rip inputs' fuzz target: AccurateRip entries of one and two pressings,
// image headers, and titles that are paths.
//
// Usage: fuzz_rip_inputs_seeds DIR   (DIR is made; one file per seed)
#include <filesystem>
#include <fstream>
#include <string>

#include "rip/accuraterip.h"

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    const std::filesystem::path dir(argv[1]);
    std::filesystem::create_directories(dir);
    rip::AccurateRipRecord one;
    one.ids = {0x3a98, 0xcf09, 0x1a02b803, 3};
    one.tracks = {{4, 0xdeadbeef, 0}, {7, 0x01234567, 1}, {2, 0x89abcdef, 2}};
    rip::AccurateRipRecord other = one;
    other.tracks[1].crc = 0xcafef00d;
    const auto single = rip::encodeAccurateRip({one});
    const auto both = rip::encodeAccurateRip({one, other});
    const std::string seeds[] = {
        std::string(single.begin(), single.end()),
        std::string(both.begin(), both.end()),
        std::string("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00"
                    "\xFF\xC0\x00\x11\x08\x01\x90\x01\xF4\x03\x01\x22\x00\x02\x11\x01\x03\x11\x01\xFF\xD9",
                    41),
        std::string("\x89PNG\r\n\x1A\n\x00\x00\x00\x0DIHDR\x00\x00\x00\x20\x00\x00\x00\x10\x08\x06\x00\x00\x00", 29),
        "../../etc/passwd",
        "AC/DC \xE6\x96\xB0\xE4\xB8\x96\xE7\x95\x8C \x01\x1b[31m",
    };
    int n = 0;
    for (const std::string& seed : seeds) std::ofstream(dir / ("seed-" + std::to_string(n++)), std::ios::binary) << seed;
    return 0;
}
