#include <string>

#include "panel/resources/embedded.h"
#include "panel/resources/resources.h"
#include "platform/resource.h"

// The panel's bitmaps and the program icon, drawn by tools/panelart at their own size
// and at twice it (NAME@2x).
void registerBitmaps() {
    for (std::size_t i = 0; i < panelImagesCount; ++i) {
        const EmbeddedFile& file = panelImages[i];
        const std::string name = file.name;
        if (name == "ICON_CDAUDIO" || name == "ICON_CDAUDIO@2x")
            plat::registerIcon(name, std::vector<std::uint8_t>(file.bytes, file.bytes + file.size));
        else
            plat::registerBitmap(name, file.bytes, file.size);
    }
}
