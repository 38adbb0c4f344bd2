// Seeds of the catalog files fuzz target: real catalogs made through the store
// (empty, one disc, dozens of discs with repeated artists, rewritten and deleted
// records, trees of several levels), a few damaged the ways crashes and bad
// disks damage them, each with scripts of operations.
//
// Usage: fuzz_catalog_files_seeds DIR   (DIR is made; one file per seed)
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "catalog/record.h"
#include "store/isamv3.h"
#include "store/lock.h"
#include "tests/fuzz/catalog_files_input.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes{std::istreambuf_iterator<char>(in), {}};
}

// A catalog of n discs; every third rewritten (longer or shorter), every
// seventh deleted. Artists repeat, so the duplicates indexes hold runs of equal keys.
bool makeCatalog(const std::string& base, int n) {
    if (bt3VlCreate(base.c_str(), catalogKeys, catalogMinRecord, catalogMaxRecord, catalogGranule) != 0) return false;
    IsamFd* h = bt3Open(base.c_str(), 0x4001);
    if (h == nullptr) return false;
    auto* r = reinterpret_cast<std::uint8_t*>(bt3GetBuff(nullptr, catalogMaxRecord));
    auto put = [&](int i, const std::string& artist, int titleBytes) {
        std::memset(r, 0, catalogMaxRecord);
        writeLe16(r, 100);
        const int tracks = 1 + i % 12;
        writeDiscKey(r, 100000 + 997 * i, std::int16_t(tracks), 1000 + i, 2000 + i, 3000 + i);
        writeTextField(r, rec::artist, artist.c_str());
        writeTextField(r, rec::title, ("Title " + std::to_string(i)).c_str());
        std::size_t at = rec::trackTitles;
        for (int t = 0; t < tracks; ++t) {
            const int len = (titleBytes + t) % 50;
            std::memset(r + at, 'a' + t % 26, std::size_t(len));
            r[at + std::size_t(len)] = 0;
            at += std::size_t(len) + 1;
        }
        return std::int16_t(at);
    };
    bool ok = true;
    for (int i = 1; i <= n && ok; ++i) {
        const std::int16_t len = put(i, "Artist " + std::to_string(i % 5), i);
        ok = bt3VlAdd(h, reinterpret_cast<char*>(r), len) > 0;
    }
    for (int i = 3; i <= n && ok; i += 3) {
        const std::int16_t len = put(i, "Artist " + std::to_string(i % 5), 0);
        if (bt3Find(h, reinterpret_cast<char*>(r)) <= 0) continue;
        const std::int16_t longer = put(i, "Rewritten " + std::to_string(i % 4), i % 2 ? 45 : 3);
        ok = bt3VlWrite(h, reinterpret_cast<char*>(r), i % 2 ? longer : len) >= 0;
    }
    for (int i = 7; i <= n && ok; i += 7) {
        put(i, "", 0);
        if (bt3Find(h, reinterpret_cast<char*>(r)) > 0) ok = bt3Delete(h) == 0;
    }
    bt3FreeBuff(reinterpret_cast<char*>(r));
    return bt3Close(h) == 0 && ok;
}

void setLe16(Bytes& b, std::size_t at, int v) {
    if (at + 1 < b.size()) b[at] = std::uint8_t(v), b[at + 1] = std::uint8_t(v >> 8);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
        return 2;
    }
    const std::string out = argv[1];
    std::filesystem::create_directories(out);
    char pattern[] = "/tmp/sonavel-seeds-XXXXXX";
    if (mkdtemp(pattern) == nullptr) return 1;
    const std::string work = pattern;
    lockSetIdFile((work + "/proc.id").c_str());

    // Scripts: walks of every index both ways; finds; adds, rewrites, deletes;
    // a close and open between; the shared mode (odd first byte).
    const std::vector<Bytes> scripts = {
        {0x00, 0x00, 0x01, 0x02, 0x00, 0x01, 0x01, 0x02, 0x00, 0x02, 0x01, 0x02},
        {0x10, 0x01, 0x03, 0x00, 0x05, 0x20, 0x03, 0x01, 0x06, 0x01, 0x02},
        {0x04, 0x30, 'k', 'e', 'y', 0x03, 0xF0, 0x05, 0x07, 0x06, 0x07, 0x01, 0x02},
        {0x09, 0x01, 0x03, 0x02, 0x05, 0xFF, 0x07, 0x00, 0x01, 0x02, 0x00, 0x02, 0x02},
    };
    int written = 0;
    auto emit = [&](const std::string& name, const fuzzinput::CatalogFiles& files) {
        const Bytes bytes = fuzzinput::pack(files);
        std::ofstream(out + "/" + name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        ++written;
    };

    // Damage as crashes and failing disks leave it.
    const std::vector<std::pair<const char*, std::function<void(fuzzinput::CatalogFiles&)>>> damage = {
        {"clean", [](fuzzinput::CatalogFiles&) {}},
        {"mapper-in-update", [](fuzzinput::CatalogFiles& f) { setLe16(f.mp, 24, 38); }},
        {"stale-owner", [](fuzzinput::CatalogFiles& f) { setLe16(f.nx, 66, 77), setLe16(f.mp, 50, 77); }},
        {"count-off", [](fuzzinput::CatalogFiles& f) {
             if (f.nx.size() > 36) f.nx[36]++;
         }},
        {"index-changed", [](fuzzinput::CatalogFiles& f) { setLe16(f.nx, 18, 38); }},
        {"cut-store", [](fuzzinput::CatalogFiles& f) { f.st.resize(f.st.size() * 3 / 4); }},
    };
    int catalogNumber = 0;
    for (const int discs : {0, 1, 6, 40, 150}) {
        const std::string base = work + "/c" + std::to_string(catalogNumber++);
        if (!makeCatalog(base, discs)) {
            std::fprintf(stderr, "cannot make a catalog of %d discs: %s\n", discs, bt3ErrText());
            return 1;
        }
        fuzzinput::CatalogFiles files{readFile(base + ".nx"), readFile(base + ".mp"), readFile(base + ".st"), {}};
        for (const auto& [name, change] : damage) {
            if (discs != 40 && std::strcmp(name, "clean") != 0) continue;  // one catalog carries the damage
            fuzzinput::CatalogFiles damaged = files;
            change(damaged);
            for (std::size_t s = 0; s < scripts.size(); ++s) {
                damaged.operations = scripts[s];
                emit("discs" + std::to_string(discs) + "-" + name + "-" + std::to_string(s), damaged);
            }
        }
    }
    std::filesystem::remove_all(work);
    std::printf("%d seeds written to %s\n", written, out.c_str());
    return 0;
}
