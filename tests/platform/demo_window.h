// A small demonstration program on the platform layer: a window with a menu, an edit
// field, a scroll bar and a label; its menu opens a dialog from a template, a message
// box and an open-file dialog. Tests drive it entirely through the test script.
#pragma once

#include <string>

#include "platform/types.h"

namespace demo {

namespace cmd {
constexpr std::uint16_t open = 201;
constexpr std::uint16_t options = 202;
constexpr std::uint16_t ask = 203;
constexpr std::uint16_t exit = 204;
}  // namespace cmd

namespace id {
constexpr std::uint16_t field = 10;
constexpr std::uint16_t scrollBar = 11;
constexpr std::uint16_t label = 12;
// In the dialog DEMO_OPTIONS:
constexpr std::uint16_t name = 100;
constexpr std::uint16_t loud = 101;
constexpr std::uint16_t quiet = 102;
constexpr std::uint16_t noisy = 103;
constexpr std::uint16_t tracks = 104;
}  // namespace id

constexpr const char* kTitle = "Platform demo";
constexpr const char* kOpenTitle = "Open a file";

// Registers the class, the menu and the dialog template and creates the window.
plat::WindowHandle createDemoWindow();

// The demo's state, as its handlers leave it.
struct State {
    bool loud = false;
    bool noisy = false;
    std::string pickedLines;  // lines picked in the dialog's list, joined by ","
};
const State& state();

}  // namespace demo
