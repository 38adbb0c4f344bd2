#include "catalog/damaged_catalog.h"

#include <cstdio>
#include <string>

#include "catalog/catalog_check.h"
#include "panel/resources/strings.h"
#include "panel/texts.h"
#include "platform/msgbox.h"
#include "platform/resource.h"
#include "player/app_state.h"
#include "store/errors.h"
#include "store/isamv3.h"

namespace {

constexpr std::size_t droppedListed = 10;

bool running = false;

// A string-table format with the given texts and numbers in its order of "%s" and "%ld".
template <typename... Args>
std::string format(std::uint32_t number, Args... args) {
    const std::string f = text(number);
    const int needed = std::snprintf(nullptr, 0, f.c_str(), args...);
    if (needed < 0) return f;
    std::string out(std::size_t(needed) + 1, '\0');
    std::snprintf(out.data(), out.size(), f.c_str(), args...);
    out.resize(std::size_t(needed));
    return out;
}

}  // namespace

bool catalogDamaged() { return isDamageCode(storeError.code); }

bool catalogRepairRunning() { return running; }

bool repairDamagedCatalog() {
    running = true;
    const std::string base = appState.catalogBase;
    const std::string cause = bt3ErrText();
    const int answer = plat::messageBox(appState.mainWindow, format(str::catalogDamaged, base.c_str(), cause.c_str()),
                                        appState.caption, plat::MessageBoxButtons::yesNo, plat::MessageBoxIcon::question);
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
        report += d.number != 0 ? format(str::recordLeftOut, long(d.number), d.reason.c_str())
                                : format(str::slotLeftOut, long(d.slot), d.reason.c_str());
    }
    if (repair.dropped.size() > droppedListed) report += "\n...";
    plat::messageBox(appState.mainWindow, report, appState.caption, plat::MessageBoxButtons::ok,
                     plat::MessageBoxIcon::information);
    running = false;
    return true;
}
