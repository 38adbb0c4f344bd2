#include <string>

#include "panel/resources/resources.h"
#include "platform/accelerator.h"
#include "platform/menu.h"
#include "platform/resource.h"
#include "player/player_state.h"

namespace {

using plat::Accelerator;
namespace vk = plat::vk;

// The keys of CDAudioAccel. None types a character or is a key the title fields
// use for themselves: in a title field Ctrl+Left and Ctrl+Right keep moving by words.
const Accelerator keyTable[] = {
    {'S', true, false, cmd::save, false},
    {'O', true, false, cmd::openCatalog, false},
    {'P', true, false, cmd::playPause, false},
    {vk::right, true, false, cmd::nextTrack, true},
    {vk::left, true, false, cmd::previousTrack, true},
    {vk::period, true, false, cmd::stop, false},
    {'E', true, false, cmd::eject, false},
    {'Q', true, false, cmd::exitProgram, false},
    {vk::f1, false, false, cmd::about, false},
    // The panel's switches that have no menu item.
    {'L', true, false, cmd::lapRem, false},
    {'M', true, false, cmd::smallWindow, false},
};

// The item's text with its key after a tab, as menus show shortcuts. Play and Pause
// both show Ctrl+P, which does either.
std::string withKey(const char* text, std::uint16_t id) {
    const std::uint16_t keyed = id == cmd::play || id == cmd::pause ? cmd::playPause : id;
    for (const Accelerator& a : keyTable)
        if (a.command == keyed) return std::string(text) + "\t" + plat::acceleratorText(a);
    return text;
}

}  // namespace

// The main window's menu bar, CDAudioMenu, its keys, CDAudioAccel, and the tray icon's
// menu, TrayMenu.
void registerMenus() {
    using plat::MenuTemplateItem;
    namespace mf = plat::mf;
    auto item = [](const char* text, std::uint16_t id) { return MenuTemplateItem{withKey(text, id), id, mf::none, {}}; };
    const MenuTemplateItem separator{"", 0, mf::separator, {}};

    plat::MenuTemplate menu;
    menu.items.push_back({"&File", 0, mf::popup,
                          {item("&New", 117), item("&Open...", 120), item("&Save", 1000), item("Save &as...", 121),
                           item("&Import catalog...", 116), separator, item("&Rip disc...", cmd::ripDisc), separator,
                           item("E&xit", 105)}});
    menu.items.push_back({"&Control", 0, mf::popup,
                          {item("&Play", 106), item("P&ause", 107), item("S&top", 108), item("&Next track", 109),
                           item("P&revious track", 110), item("&Fast forward", 111), item("R&ewind", 112),
                           MenuTemplateItem{"Tra&ck", 0, mf::popup, {item("1", 5001)}}, separator,
                           item("&Shuffle", 123), item("Pr&ogram", 124), item("Repeat", 125), separator,
                           item("E&ject", cmd::eject)}});
    menu.items.push_back({"C&atalog", 0, mf::popup, {item("&View", 129), item("Look up &titles...", 130)}});
    menu.items.push_back({"&Options", 0, mf::popup, {item("&Options..", 113), item("&Start Options...", 114)}});
    menu.items.push_back({"&Help", 0, mf::popup | mf::helpRight, {item("&About...", 2001)}});
    plat::registerMenu("CDAudioMenu", menu);
    // The menu of the icon in the desktop's tray, while the window is hidden there.
    plat::MenuTemplate tray;
    tray.items.push_back({"Tray", 0, mf::popup,
                          {{"Play/Pause", cmd::playPause, mf::none, {}}, {"Next", cmd::nextTrack, mf::none, {}},
                           {"Previous", cmd::previousTrack, mf::none, {}}, {"Stop", cmd::stop, mf::none, {}},
                           {"Eject", cmd::eject, mf::none, {}}, separator,
                           {"Exit", cmd::exitProgram, mf::none, {}}}});
    plat::registerMenu("TrayMenu", tray);
    plat::registerAccelerators("CDAudioAccel", {std::begin(keyTable), std::end(keyTable)});
}
