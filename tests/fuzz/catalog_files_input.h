// The input of the catalog files fuzz target: a catalog's three files and the
// operations to run on them.
//
//   OFFSET      SIZE  DESCRIPTION
//      0         4    n, bytes of the index file (.nx), little-endian
//      4         4    m, bytes of the mapper (.mp)
//      8         4    s, bytes of the store (.st)
//     12         n    the index file, then m bytes of the mapper, then s of the store
//   12+n+m+s    rest  operations: one byte each, operand bytes after some (catalog_files_fuzz.cpp)
//
// A length reaching past the input is cut to what is left; a file of length 0
// is not there at all.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace fuzzinput {

struct CatalogFiles {
    std::vector<std::uint8_t> nx, mp, st;
    std::vector<std::uint8_t> operations;
};

inline std::uint32_t get32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

inline CatalogFiles unpack(const std::uint8_t* data, std::size_t size) {
    CatalogFiles f;
    std::size_t at = 12;
    if (size < at) {
        f.operations.assign(data, data + size);
        return f;
    }
    for (int i = 0; i < 3; ++i) {
        std::vector<std::uint8_t>& file = i == 0 ? f.nx : (i == 1 ? f.mp : f.st);
        std::size_t n = get32(data + 4 * i);
        if (n > size - at) n = size - at;
        file.assign(data + at, data + at + n);
        at += n;
    }
    f.operations.assign(data + at, data + size);
    return f;
}

inline std::vector<std::uint8_t> pack(const CatalogFiles& f) {
    std::vector<std::uint8_t> out;
    for (const auto* file : {&f.nx, &f.mp, &f.st})
        for (int i = 0; i < 4; ++i) out.push_back(std::uint8_t(file->size() >> (8 * i)));
    for (const auto* part : {&f.nx, &f.mp, &f.st, &f.operations}) out.insert(out.end(), part->begin(), part->end());
    return out;
}

}  // namespace fuzzinput
