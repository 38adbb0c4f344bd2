/*
 * Holds the program's pictures, menu templates and strings in one process-wide set of maps, which
 * the register functions fill and the load functions read. Picture and menu names are folded to
 * upper case on both sides. Images are decoded when registered, so bad bytes are refused there and
 * not on loading. A double-size drawing is kept apart and joined to its plain one only on loading,
 * so the two may be registered in either order before that.
 */
#include "platform/resource.h"

#include <QIcon>
#include <QImage>
#include <QPixmap>

#include <cstring>
#include <map>

#include "platform/core_state.h"
#include "platform/text/codepage.h"
#include "platform/menu.h"
#include "platform/translation.h"
#include "platform/registered_texts.h"
#include "platform/translation_internal.h"

namespace plat {
namespace internal {
namespace {

std::string upper(std::string s) {
    // toupper is undefined for negative values, which a plain char above 127 may have.
    for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// A name ending in this holds the drawing at twice the size of the resource named
// without it.
constexpr const char* doubleSizeSuffix = "@2X";

struct Resources {
    std::map<std::string, QImage> bitmaps;
    std::map<std::string, QImage> bitmaps2x;
    std::map<std::string, QImage> icons;
    std::map<std::string, QImage> icons2x;
    // Maps a name to the handle loadIcon gave out for it; loadedIcons then maps that handle to the
    // picture.
    std::map<std::string, IconHandle> iconHandles;
    std::map<IconHandle, QIcon> loadedIcons;
    std::map<std::string, MenuTemplate> menus;
    std::map<std::uint32_t, std::string> strings;
};

Resources& resources() {
    // Kept for the whole process: the exit-time shutdown still uses it.
    static auto* r = new Resources();
    return *r;
}

// Bitmaps are opaque; icons keep their transparency.
bool decode(const std::uint8_t* bytes, std::size_t length, QImage* out, bool keepAlpha = false) {
    ensureApplication();
    if (!bytes || length == 0) return false;
    QImage image;
    if (!image.loadFromData(bytes, qsizetype(length))) return false;
    *out = image.convertToFormat(keepAlpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    return true;
}

// The key of a name, and whether it names the drawing at twice the size.
std::string keyOf(const std::string& name, bool* doubleSize) {
    // Folding comes first, so "play@2x" becomes "PLAY@2X", matches the upper-case suffix and
    // yields the key "PLAY". A name that is nothing but the suffix counts as a plain name.
    std::string key = upper(name);
    const std::size_t suffix = std::strlen(doubleSizeSuffix);
    *doubleSize = key.size() > suffix && key.compare(key.size() - suffix, suffix, doubleSizeSuffix) == 0;
    if (*doubleSize) key.resize(key.size() - suffix);
    return key;
}

// `image2x` when it is exactly twice the size of `image` (device pixel ratio 2), else null.
QImage doubleOf(const QImage& image, QImage image2x) {
    // For a 16x16 image only 32x32 is accepted; 32x31 gives a null image.
    if (image2x.isNull() || image2x.size() != image.size() * 2) return QImage();
    // With this ratio Qt treats the 32x32 drawing as 16x16 units, so layout does not change.
    image2x.setDevicePixelRatio(2);
    return image2x;
}

}  // namespace

std::vector<std::string> registeredStringTexts() {
    std::vector<std::string> out;
    for (const auto& [number, text] : resources().strings) out.push_back(text);
    return out;
}

std::vector<std::string> registeredMenuTexts() {
    std::vector<std::string> out;
    // A lambda cannot name itself, so it is handed itself as `self` to descend into submenus.
    auto walk = [&out](const auto& self, const std::vector<MenuTemplateItem>& items) -> void {
        for (const MenuTemplateItem& item : items) {
            // Separators are left out, while an item with a submenu gives its own text before
            // those of its children.
            if (!(item.flags & mf::separator)) out.push_back(item.text);
            self(self, item.items);
        }
    };
    for (const auto& [name, tmpl] : resources().menus) walk(walk, tmpl.items);
    return out;
}

QIcon qtIconOf(IconHandle icon) {
    // An unknown handle gives an empty QIcon.
    auto it = resources().loadedIcons.find(icon);
    return it == resources().loadedIcons.end() ? QIcon() : it->second;
}

}  // namespace internal

using namespace internal;

bool registerBitmap(const std::string& name, const std::uint8_t* bytes, std::size_t length) {
    QImage image;
    if (!decode(bytes, length, &image)) return false;
    bool doubleSize = false;
    const std::string key = keyOf(name, &doubleSize);
    (doubleSize ? resources().bitmaps2x : resources().bitmaps)[key] = image;
    return true;
}

bool registerBitmap(const std::string& name, const std::vector<std::uint8_t>& imageBytes) {
    return registerBitmap(name, imageBytes.data(), imageBytes.size());
}

bool registerIcon(const std::string& name, const std::vector<std::uint8_t>& imageBytes) {
    QImage image;
    if (!decode(imageBytes.data(), imageBytes.size(), &image, true)) return false;
    bool doubleSize = false;
    const std::string key = keyOf(name, &doubleSize);
    (doubleSize ? resources().icons2x : resources().icons)[key] = image;
    // Forgetting the handle makes the next loadIcon build the icon anew under a new handle, also
    // when only the double-size drawing was registered. The old handle keeps its picture in
    // loadedIcons.
    resources().iconHandles.erase(key);
    return true;
}

bool registerMenu(const std::string& name, const MenuTemplate& tmpl) {
    if (name.empty()) return false;
    resources().menus[upper(name)] = tmpl;
    return true;
}

void registerString(std::uint32_t number, const std::string& text) { resources().strings[number] = text; }

// Icon handles given out earlier find no picture afterwards, and pointers from findMenuTemplate
// become invalid.
void clearResources() { resources() = Resources{}; }

BitmapHandle loadBitmap(InstanceHandle, const std::string& name) {
    // The name is looked up without splitting off the suffix, so "play@2x" itself finds nothing.
    auto it = resources().bitmaps.find(upper(name));
    if (it == resources().bitmaps.end()) return 0;
    auto object = std::make_shared<GdiObject>();
    object->kind = GdiKind::bitmap;
    // QImage shares its pixels until one copy is changed, so each new bitmap object costs little.
    object->image = it->second;
    if (auto found = resources().bitmaps2x.find(it->first); found != resources().bitmaps2x.end())
        object->image2x = doubleOf(object->image, found->second);
    return addGdi(object);
}

IconHandle loadIcon(InstanceHandle, const std::string& name) {
    Resources& r = resources();
    const std::string key = upper(name);
    // A name loaded before returns its first handle, so repeated loads add nothing to the maps.
    if (auto known = r.iconHandles.find(key); known != r.iconHandles.end()) return known->second;
    auto it = r.icons.find(key);
    if (it == r.icons.end()) return 0;
    const IconHandle handle = newHandle();
    r.iconHandles[key] = handle;
    QIcon qicon(QPixmap::fromImage(it->second));
    if (auto found = r.icons2x.find(key); found != r.icons2x.end()) {
        const QImage image2x = doubleOf(it->second, found->second);
        // The icon then holds both drawings, and Qt picks the one that suits the screen's pixel
        // ratio.
        if (!image2x.isNull()) qicon.addPixmap(QPixmap::fromImage(image2x));
    }
    r.loadedIcons[handle] = qicon;
    return handle;
}

const MenuTemplate* findMenuTemplate(const std::string& name) {
    // The pointer refers to the stored template: registering the same name again changes what it
    // shows.
    auto it = resources().menus.find(upper(name));
    return it == resources().menus.end() ? nullptr : &it->second;
}

std::size_t loadString(InstanceHandle instance, std::uint32_t number, char* buffer, std::size_t size) {
    if (!buffer || size == 0) return 0;
    // One byte is held back for the terminator: a buffer of 8 takes at most 7 bytes of text.
    const std::string text = codepage::fitStored(loadString(instance, number), size - 1);
    std::memcpy(buffer, text.data(), text.size());
    buffer[text.size()] = '\0';
    return text.size();
}

// In the language in use: the table's numbers stay, its texts are shown translated.
std::string loadString(InstanceHandle, std::uint32_t number) {
    auto it = resources().strings.find(number);
    // A missing number gives an empty string without asking for a translation.
    return it == resources().strings.end() ? std::string() : translate(stringsContext, it->second);
}

}  // namespace plat
