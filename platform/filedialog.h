// The common open-file and save-file dialogs.
//
// The caller describes the dialog in a FileDialogRequest: owner, filter pairs, title,
// initial directory, the file-name buffer and flags, and optionally a hook procedure,
// which gets InitDialog (lParam: the request) and CtlColor for the dialog, its buttons,
// texts, edit fields, lists and scroll bars, so that it can colour the dialog as the
// program's own dialogs are coloured. The dialog runs a nested loop: timer messages
// keep arriving while it is open. Under a test script it is answered from the queue.
//
// The result in the file-name buffer:
//   one file:            its full path, then a NUL and a second NUL
//   several files        the directory (without a trailing '/'), a NUL, each name
//   (allowMultiSelect):  followed by a NUL, and a second NUL at the end
// Names are separated by NULs, never by blanks, so names with blanks survive.
// A result that does not fit the buffer is refused while the dialog is open (the user
// is told and can choose fewer files); the buffer is never overrun.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/types.h"

namespace plat {

namespace ofn {
constexpr std::uint32_t hideReadOnly = 1u << 0;      // no "open read-only" choice (there never is one)
constexpr std::uint32_t fileMustExist = 1u << 1;     // only existing files can be chosen
constexpr std::uint32_t allowMultiSelect = 1u << 2;  // several existing files can be chosen (open only)
constexpr std::uint32_t enableHook = 1u << 3;        // `hook` is called
}  // namespace ofn

struct FileDialogRequest {
    WindowHandle owner = 0;
    // Pairs of display text and pattern, each ended by a NUL, the list by a second NUL
    // ("Catalog-Files (*.st)\0*.st\0All Files (*.*)\0*.*\0\0"). A pattern may hold
    // several patterns separated by ';'. nullptr: every file. The first pair is in effect.
    const char* filter = nullptr;
    // In: the initial file name (may be empty). Out: the result (see above).
    char* file = nullptr;
    std::size_t fileSize = 0;
    const char* initialDir = nullptr;  // nullptr or empty: the current directory
    const char* title = nullptr;       // nullptr: "Open" or "Save As"
    std::uint32_t flags = 0;           // ofn bits
    DialogProc hook = nullptr;         // with ofn::enableHook
};

// Why the last file dialog returned false.
enum class FileDialogError : std::uint8_t { none, cancelled, badRequest };

// Runs the open-file dialog. Returns true and fills `request.file` when the user chose
// a file; false when they cancelled or the request is unusable (no buffer, a buffer of
// fewer than 2 bytes); the buffer is then left as it was.
bool getOpenFileName(FileDialogRequest& request);
// The same for the save-file dialog (allowMultiSelect and fileMustExist do not apply;
// choosing an existing file asks nothing).
bool getSaveFileName(FileDialogRequest& request);
FileDialogError lastFileDialogError();

}  // namespace plat
