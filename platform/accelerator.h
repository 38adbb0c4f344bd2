// Keyboard accelerators: a table of keys, each naming a menu command, that the
// program's message loop gives a fetched key press before translating and
// dispatching it. A key found in the table becomes the command, sent to the window
// at once, just as choosing the menu item would post it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/types.h"

namespace plat {

// Virtual keys beyond those of types.h that accelerators use.
namespace vk {
constexpr WParam f1 = 0x70;
constexpr WParam period = 0xBE;  // the '.' key
}  // namespace vk

struct Accelerator {
    WParam key = 0;        // a virtual key (vk::..., 'A' … 'Z')
    bool ctrl = false;
    bool shift = false;
    std::uint16_t command = 0;
    // The key stays with an edit field that has the keyboard focus (Ctrl+Left and
    // Ctrl+Right move its caret by words there).
    bool leftToEditFields = false;
};

// Registers the table `name` (replacing one of the same name; names without regard
// to case) and loads it; 0 when there is none.
void registerAccelerators(const std::string& name, std::vector<Accelerator> table);
AcceleratorHandle loadAccelerators(InstanceHandle instance, const std::string& name);

// When `message` is a key press in `window` (or one of its controls) that `table`
// names, sends `window` InitMenu (as a menu about to open does, so the items' states
// are current) and then, unless the command's menu item is greyed or disabled,
// Command (wParam: makeLong(command, 1)). Returns true when the key was an
// accelerator: the loop then neither translates nor dispatches it.
bool translateAccelerator(WindowHandle window, AcceleratorHandle table, const Message* message);

// "Ctrl+P", "F1": the key as the menus show it.
std::string acceleratorText(const Accelerator& accelerator);

}  // namespace plat
