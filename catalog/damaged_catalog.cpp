/*
 * Offers to repair the current catalog and remembers, by base path, which catalogs must not be
 * written meanwhile. askAndRepair does the asking, repairing and reporting. repairDamagedCatalog
 * reaches it only for a base not yet in writesStopped, catalogWritable only for one that is, so a
 * refusal silences lookups but not writes. A base enters the set before the question and leaves it
 * after a successful repair or through forgetDeclinedRepair.
 */
#include "catalog/damaged_catalog.h"

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "catalog/catalog_check.h"
#include "catalog/disc_lookup.h"
#include "catalog/store_message.h"
#include "panel/resources/strings.h"
#include "panel/texts.h"
#include "platform/msgbox.h"
#include "platform/resource.h"
#include "player/app_state.h"
#include "store/errors.h"
#include "store/isamv3.h"

namespace {

// With 12 records left out, the report lists ten and ends in "...".
constexpr std::size_t droppedListed = 10;

// catalogInUse reads this through catalogRepairRunning, so each way out of askAndRepair must reset
// it, or the catalog would seem in use from then on.
bool running = false;
int repairs = 0;
// Catalogs found damaged this session and not repaired since: never written.
std::set<std::string> writesStopped;

// "a.mp", "a.mp and a.nx".
std::string joined(const std::vector<std::string>& names) {
    std::string out;
    // Three names give "a.st, a.mp and a.nx": a comma before the second, " and " before the last.
    for (std::size_t i = 0; i < names.size(); ++i) out += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
    return out;
}

// A string-table format with the given texts and numbers in its order of "%s" and "%ld".
template <typename... Args>
std::string format(std::uint32_t number, Args... args) {
    const std::string f = text(number);
    // This first pass only measures. The arguments must match the format's order and types, which
    // is why callers pass c_str() and cast counts to long.
    const int needed = std::snprintf(nullptr, 0, f.c_str(), args...);
    if (needed < 0) return f;
    // The extra byte takes the NUL that snprintf writes; the resize below drops it again.
    std::string out(std::size_t(needed) + 1, '\0');
    std::snprintf(out.data(), out.size(), f.c_str(), args...);
    out.resize(std::size_t(needed));
    return out;
}

bool askAndRepair();

// The files of the current catalog that are missing beside its ".st", as one text.
std::string missingPartners() {
    const std::vector<std::string> missing = missingCatalogFiles(appState.catalogBase);
    // missingCatalogFiles tests ".st" first, so a missing ".st" is always at the front. Without it
    // there is nothing for partners to be missing from, and the answer is "".
    if (missing.empty() || missing.front() == fileNamePart(appState.catalogBase) + ".st") return "";
    return joined(missing);
}

}  // namespace

// storeError holds the latest failure, so ask this straight after the failed call, before other
// store calls.
bool catalogDamaged() { return isDamageCode(storeError.code) || !missingPartners().empty(); }

bool catalogRepairRunning() { return running; }

int catalogRepairCount() { return repairs; }

bool catalogWritable() { return writesStopped.count(appState.catalogBase) == 0 || askAndRepair(); }

void forgetDeclinedRepair() { writesStopped.erase(appState.catalogBase); }

bool catalogFilesWhole(const std::string& base, bool orNone) {
    const std::vector<std::string> missing = missingCatalogFiles(base);
    // Three missing files mean that no catalog of that name exists, which suits a save to a new
    // name.
    if (missing.empty() || (orNone && missing.size() == 3)) return true;
    plat::messageBox(appState.mainWindow, format(str::notWholeCatalog, base.c_str(), joined(missing).c_str()),
                     text(str::error), plat::MessageBoxButtons::ok, plat::MessageBoxIcon::stop);
    return false;
}

bool repairDamagedCatalog() {
    // Declined (or failed) once this session, the question is not put again at every
    // lookup: a write asks it again (catalogWritable).
    return writesStopped.count(appState.catalogBase) == 0 && askAndRepair();
}

namespace {

bool askAndRepair() {
    running = true;
    // The copy keeps the mark, the repair and the final erase on one and the same path.
    const std::string base = appState.catalogBase;
    // Until a repair is made, nothing more is written into the catalog this session.
    writesStopped.insert(base);
    const std::string partners = missingPartners();
    const std::string found = partners.empty() ? "" : format(str::filesMissing, partners.c_str());
    const std::string question = storeErrorMessage(base, true, found);
    const int answer = plat::messageBox(appState.mainWindow, question, appState.caption,
                                        plat::MessageBoxButtons::yesNo, plat::MessageBoxIcon::question);
    // Closing the box in some other way counts as No, and the base stays in writesStopped.
    if (answer != plat::answer::yes) {
        running = false;
        return false;
    }
    const SetRepair repair = repairCatalog(base);
    if (!repair.done) {
        plat::messageBox(appState.mainWindow, format(str::catalogNotRepaired, base.c_str(), repair.error.c_str()),
                         text(str::error), plat::MessageBoxButtons::ok, plat::MessageBoxIcon::stop);
        running = false;
        return false;
    }
    std::string report = format(str::catalogRepaired, base.c_str(), long(repair.kept), long(repair.dropped.size()),
                                repair.copyBase.c_str());
    if (repair.recovered > 0) report += format(str::discsSalvaged, long(repair.recovered));
    if (!repair.dropped.empty()) report += "\n";
    for (std::size_t i = 0; i < repair.dropped.size() && i < droppedListed; ++i) {
        const SetDropped& d = repair.dropped[i];
        // A dropped entry without a record number (0) is reported by its slot instead.
        report += d.number != 0 ? format(str::recordLeftOut, long(d.number), d.reason.c_str())
                                : format(str::slotLeftOut, long(d.slot), d.reason.c_str());
    }
    if (repair.dropped.size() > droppedListed) report += "\n...";
    plat::messageBox(appState.mainWindow, report, appState.caption, plat::MessageBoxButtons::ok,
                     plat::MessageBoxIcon::information);
    // Only a completed repair lifts the stop on writes.
    writesStopped.erase(base);
    ++repairs;
    running = false;
    return true;
}

}  // namespace
