/*
 * Registers the program's four kinds of resources, one after another.
 */
#include "panel/resources/resources.h"

void registerResources() {
    registerStringTable();
    registerMenus();
    registerDialogTemplates();
    registerBitmaps();
}
