// Messages: sending (the procedure runs at once), posting (queued), the program's
// own fetch / translate / dispatch loop, the default window procedure and the one
// message hook.
//
// User input arrives as posted messages (keys, clicks, menu commands, close
// requests), so the hook sees each of them when the loop fetches it, before it is
// dispatched. Timer messages are posted too (timer.h). A window that has invalid
// areas gets Paint when the queue is otherwise empty.
#pragma once

#include <cstdint>

#include "platform/types.h"

namespace plat {

// Calls the window's procedure at once and returns its result; 0 when `window` is no
// window. A control answers its own messages (control.h).
LResult sendMessage(WindowHandle window, std::uint32_t message, WParam wParam = 0, LParam lParam = 0);

// Queues a message for `window` (0: a message for the program itself, such as Quit).
// Returns false when `window` is not 0 and no window.
bool postMessage(WindowHandle window, std::uint32_t message, WParam wParam = 0, LParam lParam = 0);
// Queues Quit with `exitCode`.
void postQuitMessage(int exitCode);

// Fetches the next message into `out`, waiting (and letting Qt deliver input and
// real timers) until there is one; the hook sees it first. Returns false when the
// message is Quit (its wParam holds the exit code), true otherwise.
bool getMessage(Message* out);
// As getMessage without waiting: returns false at once when the queue is empty.
// `remove` false leaves the message queued. Quit is returned like any message.
bool peekMessage(Message* out, bool remove = true);

// For KeyDown with a character the key types, posts Char (wParam: the character's
// Unicode code point) right after it. Tab, Enter, Escape and
// Backspace type 9, 13, 27 and 8; Page Up/Down, Home, End and the arrows type none.
// Returns true when it posted a character.
bool translateMessage(const Message* message);
// Gives the message to its window (its procedure, or the control's own handling).
// Returns the procedure's result.
LResult dispatchMessage(const Message* message);

// What every procedure calls for messages it does not handle: Close destroys the
// window; EraseBackground fills the invalid area with the class brush (returns 1);
// KeyDown and Char to a control reach the Qt widget (typing, caret keys); everything
// else returns 0.
LResult defWindowProc(WindowHandle window, std::uint32_t message, WParam wParam, LParam lParam);

// Installs `hook`, which then sees every message getMessage and peekMessage fetch,
// before anyone translates or dispatches it (code 0, wParam: 1 when removed from the
// queue). Only one hook: returns 0 when one is installed already.
HookHandle setMessageHook(MessageHookProc hook);
// Removes it; false when `hook` is not the installed one.
bool removeMessageHook(HookHandle hook);
// Passes the message on to the next hook (there is none: returns 0).
LResult callNextHook(HookHandle hook, std::int16_t code, WParam wParam, Message* message);

// Whether a key (vk::shift, vk::control) was down when the message being processed
// was queued (after the last fetch: at the fetched message's time).
bool isKeyDown(WParam virtualKey);

// Messages waiting in the queue (tests and diagnostics).
std::size_t queuedMessageCount();

}  // namespace plat
