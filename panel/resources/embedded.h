// Files compiled into the program (the panel's bitmaps and icon).
#pragma once

#include <cstddef>

struct EmbeddedFile {
    const char* name;  // the file's name without extension: the resource name
    const unsigned char* bytes;
    std::size_t size;
};

extern const EmbeddedFile panelImages[];
extern const std::size_t panelImagesCount;
