// sonavel-catalog: the catalog's files from the command line.
//
//   sonavel-catalog verify BASE        every structure checked, problems listed
//   sonavel-catalog repair BASE        damaged files copied, the catalog rebuilt
//   sonavel-catalog dump BASE          every disc as one JSON line
//   sonavel-catalog export BASE --csv  every disc as one CSV row
//
// BASE is the catalog's path without extension (cddat), or its ".st" file.
// Exit codes: 0 clean / done, 1 damaged (verify), failed, or a record left out
// (repair, dump, export), 2 wrong usage.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "catalog/catalog_check.h"
#include "store/lock.h"
#include "platform/paths.h"
#include "tools/catalog/catalog_output.h"

namespace {

constexpr int exitClean = 0;
constexpr int exitDamaged = 1;
constexpr int exitUsage = 2;

const char* const usageText =
    "usage: sonavel-catalog verify BASE\n"
    "       sonavel-catalog repair BASE\n"
    "       sonavel-catalog dump BASE\n"
    "       sonavel-catalog export BASE --csv\n"
    "\n"
    "BASE names a catalog without extension (for example ~/.local/share/sonavel/cddat),\n"
    "or its .st file.\n"
    "  verify  checks every structure of the catalog's three files (.nx, .mp, .st) and\n"
    "          lists each problem; exit code 0 when there is none, 1 when there are.\n"
    "  repair  keeps a copy of the damaged files (BASE-damaged-DATE-TIME.*), rebuilds\n"
    "          the catalog from the records its .mp and .st files still hold (without\n"
    "          a sound .mp, from the slots of the .st file), and lists the records\n"
    "          found without the map and those that had to be left out; exit code 1\n"
    "          when one was left out. Close the player first.\n"
    "  dump    writes every disc as one line of JSON (UTF-8); a record found without\n"
    "          the map has the number 0.\n"
    "  export  writes every disc as one row of CSV (UTF-8).\n";

int usage() {
    // Goes to stderr, so a redirected dump or export does not get the help text as data.
    std::fputs(usageText, stderr);
    return exitUsage;
}

// A base name from what the user typed: a trailing ".st", ".mp" or ".nx" goes, in
// small letters or capitals ("ROCK.ST").
std::string baseOf(std::string path) {
    for (const char* ext : {".st", ".mp", ".nx"}) {
        const std::size_t n = std::strlen(ext);
        // A name that is nothing but the extension stays as it is. At most one extension goes:
        // "cddat.st.nx" becomes "cddat.st".
        if (path.size() <= n) continue;
        bool same = true;
        for (std::size_t i = 0; i < n; ++i)
            same = same && std::tolower(static_cast<unsigned char>(path[path.size() - n + i])) == ext[i];
        if (same) return path.substr(0, path.size() - n);
    }
    return path;
}

// The part after the last slash: "/music/cddat" gives "cddat". Problem lines use it to stay short.
std::string fileName(const std::string& base) {
    const std::size_t slash = base.find_last_of('/');
    return slash == std::string::npos ? base : base.substr(slash + 1);
}

// The problem's file part is joined straight to the base name, as in "cddat.nx: ...". The caller
// picks the stream: stdout where the list is the result, stderr where stdout is meant for data.
void listProblems(const std::string& base, const SetCheck& check, std::FILE* out) {
    for (const SetProblem& p : check.problems)
        std::fprintf(out, "%s%s: %s\n", fileName(base).c_str(), p.file.c_str(), p.text.c_str());
}

// "record 3" for a record of the map, "the record at offset 9000 of cddat.st" for one
// found in the store file without it.
std::string recordName(const std::string& base, std::int32_t number, std::int64_t slot) {
    if (number != 0) return "record " + std::to_string(number);
    return "the record at offset " + std::to_string(slot) + " of " + fileName(base) + ".st";
}

void listDropped(const std::string& base, const std::vector<SetDropped>& dropped, std::FILE* out) {
    for (const SetDropped& d : dropped)
        std::fprintf(out, "%s left out: %s\n", recordName(base, d.number, d.slot).c_str(), d.reason.c_str());
}

// " (2 of them found in cddat.st without the map)", or nothing.
std::string salvagedNote(const std::string& base, std::size_t salvaged) {
    if (salvaged == 0) return "";
    return " (" + std::to_string(salvaged) + " of them found in " + fileName(base) + ".st without the map)";
}

int verify(const std::string& base) {
    const SetCheck check = verifyCatalog(base);
    listProblems(base, check, stdout);
    if (check.inUse) std::printf("%s: a program has the catalog open; what it changes meanwhile may show as problems\n", base.c_str());
    if (check.ok()) {
        std::printf("%s: %zu records, no problems found\n", base.c_str(), check.records.size());
        return exitClean;
    }
    std::printf("%s: %zu problem%s found; %zu records can be kept%s, %zu cannot\n", base.c_str(), check.problemCount,
                check.problemCount == 1 ? "" : "s", check.records.size(), salvagedNote(base, check.salvaged).c_str(),
                check.dropped.size());
    if (!check.filesMissing || !check.records.empty())
        std::printf("'sonavel-catalog repair %s' rebuilds it (a copy is kept).\n", base.c_str());
    return exitDamaged;
}

int repair(const std::string& base) {
    const SetCheck first = verifyCatalog(base);
    if (first.ok()) {
        std::printf("%s: %zu records, no problems found; nothing changed\n", base.c_str(), first.records.size());
        return exitClean;
    }
    // The store hands out process ids from the file the player takes them from: in the
    // user's runtime directory, or beside the catalog where there is none.
    const std::size_t slash = base.find_last_of('/');
    const std::string idFile =
        plat::runtimeDirectoryOr(slash == std::string::npos ? std::string() : base.substr(0, slash + 1)) + "proc.id";
    lockSetIdFile(idFile.c_str());
    const SetRepair result = repairCatalog(base);
    listProblems(base, result.before, stdout);
    if (!result.done) {
        std::fprintf(stderr, "%s: not repaired: %s\n", base.c_str(), result.error.c_str());
        if (!result.copyBase.empty())
            std::fprintf(stderr, "The damaged files are kept as %s.*\n", result.copyBase.c_str());
        return exitDamaged;
    }
    std::set<std::int64_t> leftOut;
    for (const SetDropped& d : result.dropped)
        if (d.number == 0) leftOut.insert(d.slot);
    std::vector<std::uint8_t> bytes;
    for (const SetRecord& r : result.before.records) {
        if (!r.salvaged() || leftOut.count(r.offset - 6) != 0 || !readSetRecord(result.copyBase, r, bytes)) continue;
        const DiscRow row = discRowOf(0, bytes);
        std::printf("%s found without the map: %s / %s\n", recordName(base, 0, r.offset - 6).c_str(),
                    row.artist.c_str(), row.title.c_str());
    }
    listDropped(base, result.dropped, stdout);
    std::printf("%s: repaired; %ld records kept%s, %zu left out\n", base.c_str(), long(result.kept),
                salvagedNote(base, std::size_t(result.recovered)).c_str(), result.dropped.size());
    std::printf("The damaged files are kept as %s.*\n", result.copyBase.c_str());
    // A record left out is reported as a failure: the copy holds it, dump gets it out.
    return result.dropped.empty() ? exitClean : exitDamaged;
}

// The discs of the catalog's map and store (also of a damaged catalog), by record number.
bool readDiscs(const std::string& base, std::vector<DiscRow>& rows, std::vector<SetDropped>& dropped) {
    const SetCheck check = verifyCatalog(base);
    if (check.filesMissing && check.records.empty()) {
        listProblems(base, check, stderr);
        return false;
    }
    dropped = check.dropped;
    std::vector<std::uint8_t> bytes;
    for (const SetRecord& r : check.records) {
        if (readSetRecord(base, r, bytes)) rows.push_back(discRowOf(r.number, bytes));
        else dropped.push_back({r.number, "its bytes cannot be read", r.offset - 6});
    }
    return true;
}

int reportLeftOut(const std::string& base, const std::vector<SetDropped>& dropped) {
    listDropped(base, dropped, stderr);
    return dropped.empty() ? exitClean : exitDamaged;
}

int dump(const std::string& base) {
    std::vector<DiscRow> rows;
    std::vector<SetDropped> dropped;
    if (!readDiscs(base, rows, dropped)) return exitDamaged;
    for (const DiscRow& row : rows) std::printf("%s\n", jsonLine(row).c_str());
    return reportLeftOut(base, dropped);
}

int exportCsv(const std::string& base) {
    std::vector<DiscRow> rows;
    std::vector<SetDropped> dropped;
    if (!readDiscs(base, rows, dropped)) return exitDamaged;
    int columns = 0;
    for (const DiscRow& row : rows) columns = std::max(columns, int(row.tracks.size()));
    std::fputs(csvHeader(columns).c_str(), stdout);
    for (const DiscRow& row : rows) std::fputs(csvRow(row, columns).c_str(), stdout);
    return reportLeftOut(base, dropped);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    // Help that was asked for is a success and goes to stdout; wrong usage prints the same text to
    // stderr and exits with 2.
    if (args.size() == 1 && (args[0] == "-h" || args[0] == "--help")) {
        std::fputs(usageText, stdout);
        return exitClean;
    }
    // Each command needs at least one argument after it. This also covers an empty command line,
    // so args[0] can be read below.
    if (args.size() < 2) return usage();
    const std::string& command = args[0];
    // Export is parsed apart from the others because --csv may stand before or after the path:
    // "export --csv cddat" works too. A second path is wrong usage.
    if (command == "export") {
        bool csv = false;
        std::string path;
        for (std::size_t i = 1; i < args.size(); ++i) {
            if (args[i] == "--csv") csv = true;
            else if (path.empty()) path = args[i];
            else return usage();
        }
        // --csv is required although it is the only format, so a bare "export cddat" prints the
        // usage.
        if (!csv || path.empty()) return usage();
        return exportCsv(baseOf(path));
    }
    // The other commands take exactly one path, so "dump a b" stops here before a file is opened.
    if (args.size() != 2) return usage();
    const std::string base = baseOf(args[1]);
    if (command == "verify") return verify(base);
    if (command == "repair") return repair(base);
    if (command == "dump") return dump(base);
    // An unknown command gets this far only with one argument, and ends as wrong usage as well.
    return usage();
}
