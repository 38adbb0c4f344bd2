/*
 * Registers resources from memory and checks what the lookup functions give back for them. Images
 * are drawn and encoded on the spot, so no resource files are needed, and each test registers its
 * data before the first lookup. Names are looked up in a different letter case from the one
 * registered. Failed lookups are checked through their results: a zero handle, or a count of 0
 * with an empty string.
 */
#include <QBuffer>
#include <QImage>

#include "platform/app.h"
#include "platform/menu.h"
#include "platform/paint.h"
#include "platform/control.h"
#include "platform/resource.h"
#include "platform/testing_qt.h"
#include "tests/platform/window_fixture.h"

namespace plat::test {
namespace {

using ResourceTest = PlatformTest;

// Paints the image in one colour with a blue pixel at the top left, then encodes it into a byte
// array through an in-memory device. The odd corner makes a flipped or mirrored decode visible,
// since a plain fill would look the same either way up.
std::vector<std::uint8_t> encoded(const char* format, int width, int height, QRgb color) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    image.setPixel(0, 0, qRgb(0, 0, 255));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

TEST_F(ResourceTest, BitmapsFromPngOrBmpBytesByNameWithoutCase) {
    initializePlatform();
    ASSERT_TRUE(registerBitmap("ZAHL0", encoded("PNG", 15, 24, qRgb(0, 255, 0))));
    ASSERT_TRUE(registerBitmap("Pfeilh", encoded("BMP", 20, 20, qRgb(255, 255, 0))));
    EXPECT_FALSE(registerBitmap("BROKEN", std::vector<std::uint8_t>{1, 2, 3, 4}));
    struct Case {
        const char* name;
        int width, height;
        Color color;
    };
    for (const Case& c : {Case{"zahl0", 15, 24, rgb(0, 255, 0)}, Case{"PFEILH", 20, 20, rgb(255, 255, 0)}}) {
        const BitmapHandle bitmap = loadBitmap(programInstance(), c.name);
        ASSERT_NE(bitmap, 0u) << c.name;
        EXPECT_EQ(bitmapSize(bitmap).width, c.width);
        EXPECT_EQ(bitmapSize(bitmap).height, c.height);
        EXPECT_EQ(testing::bitmapPixel(bitmap, 0, 0), rgb(0, 0, 255));
        EXPECT_EQ(testing::bitmapPixel(bitmap, 1, 1), c.color);
        // The handle from loadBitmap is released here by its user, once per load.
        EXPECT_TRUE(deleteObject(bitmap));
    }
    EXPECT_EQ(loadBitmap(programInstance(), "BROKEN"), 0u);
    EXPECT_EQ(loadBitmap(programInstance(), "MISSING"), 0u);
}

TEST_F(ResourceTest, StringsByNumberCutToTheBuffer) {
    registerString(11, "No CD-Rom, no access on CD or no MCI-Driver installed!");
    registerString(1, "Error!");
    // Room for six characters and the terminator: "Error!" fits exactly, while the longer text is
    // cut to "No CD-". The returned count leaves out the terminator.
    char buffer[7];
    EXPECT_EQ(loadString(programInstance(), 1, buffer, sizeof buffer), 6u);
    EXPECT_STREQ(buffer, "Error!");
    EXPECT_EQ(loadString(programInstance(), 11, buffer, sizeof buffer), 6u);
    EXPECT_STREQ(buffer, "No CD-");
    EXPECT_EQ(loadString(programInstance(), 99, buffer, sizeof buffer), 0u);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(loadString(programInstance(), 11).size(), 54u);
}

TEST_F(ResourceTest, IconsAndMenuTemplatesByName) {
    ASSERT_TRUE(registerIcon("ICON_CDAUDIO", encoded("PNG", 32, 32, qRgb(10, 20, 30))));
    const IconHandle icon = loadIcon(programInstance(), "icon_cdaudio");
    ASSERT_NE(icon, 0u);
    // A second load under another spelling yields the same handle, so icon handles compare equal
    // by resource.
    EXPECT_EQ(loadIcon(programInstance(), "Icon_CDAudio"), icon);
    EXPECT_EQ(loadIcon(programInstance(), "NONE"), 0u);
    MenuTemplate t;
    t.items.push_back({"&Help", 0, mf::popup | mf::helpRight, {{"&About...", 2001, 0, {}}}});
    ASSERT_TRUE(registerMenu("CDAudioMenu", t));
    ASSERT_NE(findMenuTemplate("CDAUDIOMENU"), nullptr);
    EXPECT_EQ(findMenuTemplate("cdaudiomenu")->items[0].items[0].id, 2001);
    const WindowHandle w = makeWindow(100, 50);
    const WindowHandle iconControl = makeControl(w, "static", style::staticIcon, 0, "ICON_CDAUDIO");
    EXPECT_EQ(controlType(iconControl), ControlType::icon);
}

}  // namespace
}  // namespace plat::test
