// Resources the program registers at start and loads by name (without regard to
// case) or number: bitmaps, icons, menu templates and the string table. Dialog
// templates live in dialog.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/types.h"

namespace plat {

struct MenuTemplate;

// Registers a bitmap or an icon from the bytes of a PNG or BMP file. Returns false
// when the bytes are no image Qt can read (nothing is registered then). A name ending
// in "@2x" registers the drawing of the resource named without it at exactly twice its
// size: windows on screens of more than one device pixel per pixel show that one (one
// of any other size is ignored); sizes and positions stay those of the plain one.
bool registerBitmap(const std::string& name, const std::vector<std::uint8_t>& imageBytes);
bool registerBitmap(const std::string& name, const std::uint8_t* bytes, std::size_t length);
bool registerIcon(const std::string& name, const std::vector<std::uint8_t>& imageBytes);
bool registerMenu(const std::string& name, const MenuTemplate& tmpl);
void registerString(std::uint32_t number, const std::string& text);
// Forgets every registered resource (tests).
void clearResources();

// A new bitmap of the registered image; 0 when there is none. Delete it with
// deleteObject().
BitmapHandle loadBitmap(InstanceHandle instance, const std::string& name);
// The icon (one handle per name, never deleted); 0 when there is none.
IconHandle loadIcon(InstanceHandle instance, const std::string& name);
// The menu template, or nullptr.
const MenuTemplate* findMenuTemplate(const std::string& name);
// Copies the string `number` into `buffer` (at most size - 1 bytes and a
// terminator); returns the bytes copied, 0 when there is no such string.
std::size_t loadString(InstanceHandle instance, std::uint32_t number, char* buffer, std::size_t size);
std::string loadString(InstanceHandle instance, std::uint32_t number);

}  // namespace plat
