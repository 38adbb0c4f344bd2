// Modal message boxes: a text, a caption, a set of buttons and an icon.
//
// The box runs a nested loop, so posted messages and timer messages keep being
// delivered while it is open. Its colours are asked of the owner's procedure with
// CtlColor (kinds message box, static text and button) as it opens. Under a test
// script the box is answered from the script's queue instead of waiting for a user.
#pragma once

#include <string>

#include "platform/types.h"

namespace plat {

enum class MessageBoxButtons : std::uint8_t { ok, yesNo, yesNoCancel };
enum class MessageBoxIcon : std::uint8_t { none, stop, information, question };

// The button that ended a message box.
namespace answer {
constexpr int ok = 1;
constexpr int cancel = 2;
constexpr int yes = 6;
constexpr int no = 7;
}  // namespace answer

// Shows `text` under `caption` with `buttons` and `icon`, owned by `owner` (0 for none;
// while the box is open no other window of the program takes input), and returns the
// answer of the button pressed. Escape answers cancel in a box that has Cancel and ok
// in an OK box; a Yes/No box can only be answered by its buttons. A box that a test
// script did not expect is reported through the script and answered cancel, no or ok
// (the first it has).
int messageBox(WindowHandle owner, const std::string& text, const std::string& caption,
               MessageBoxButtons buttons = MessageBoxButtons::ok, MessageBoxIcon icon = MessageBoxIcon::none);

}  // namespace plat
