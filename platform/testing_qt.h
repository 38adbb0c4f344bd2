// Test affordances that hand out Qt types (for tests of the platform layer).
#pragma once

#include <QImage>

#include "platform/types.h"

class QWidget;

namespace plat::testing {

// A copy of a top-level window's backing image (null for no window).
QImage backingImage(WindowHandle window);
// The screenshot of shownPixel.
QImage screenshot(WindowHandle window);
// A copy of a bitmap's image.
QImage bitmapImage(BitmapHandle bitmap);

}  // namespace plat::testing
