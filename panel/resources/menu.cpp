#include "panel/resources/resources.h"
#include "platform/menu.h"
#include "platform/resource.h"

// The main window's menu bar, CDAudioMenu.
void registerMenus() {
    using plat::MenuTemplateItem;
    namespace mf = plat::mf;
    auto item = [](const char* text, std::uint16_t id) { return MenuTemplateItem{text, id, mf::none, {}}; };
    const MenuTemplateItem separator{"", 0, mf::separator, {}};

    plat::MenuTemplate menu;
    menu.items.push_back({"&File", 0, mf::popup,
                          {item("&New", 117), item("&Open...", 120), item("&Save", 1000), item("Save &as...", 121),
                           item("&Import catalog...", 116), separator, item("E&xit", 105)}});
    menu.items.push_back({"&Control", 0, mf::popup,
                          {item("&Play", 106), item("P&ause", 107), item("S&top", 108), item("&Next track", 109),
                           item("P&revious track", 110), item("&Fast forward", 111), item("R&ewind", 112),
                           MenuTemplateItem{"Tra&ck", 0, mf::popup, {item("1", 5001)}}, separator,
                           item("&Shuffle", 123), item("Pr&ogram", 124), item("Repeat", 125)}});
    menu.items.push_back({"C&atalog", 0, mf::popup, {item("&View", 129)}});
    menu.items.push_back({"&Options", 0, mf::popup, {item("&Options..", 113), item("&Start Options...", 114)}});
    menu.items.push_back({"&Help", 0, mf::popup | mf::helpRight, {item("&About...", 2001)}});
    plat::registerMenu("CDAudioMenu", menu);
}
