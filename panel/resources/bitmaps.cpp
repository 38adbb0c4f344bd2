#include "panel/resources/resources.h"

// The panel's bitmaps and icon come with the panel's drawing; none are registered yet.
void registerBitmaps() {}
