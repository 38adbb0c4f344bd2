// The program's resources: string table, menu, dialog templates, bitmaps and icon,
// registered with the platform at start.
#pragma once

// Registers every resource of the program. Safe to call again.
void registerResources();

// The parts, for tests that need only some.
void registerStringTable();
void registerMenus();
void registerDialogTemplates();
void registerBitmaps();
