/*
 * Maps track numbers to the title fields in view and back, and keeps the caption and the
 * translated accessible names.
 */
#include "panel/title_area.h"

#include <cstdio>

#include "platform/text/codepage.h"
#include "platform/translation.h"

TitleArea titleArea;

// On page 2, field 203 shows track 203 - 199 + 4 = 8; fieldOfTrack reverses it: 199 + 8 - 4 = 203.
int trackOfField(std::uint16_t id) { return id - (ctl::firstTrackField - 1) + 2 * titleArea.page; }

int fieldOfTrack(int track) { return (ctl::firstTrackField - 1) + track - 2 * titleArea.page; }

void setSavedCaption(const std::string& caption) { titleArea.savedCaption = codepage::fitStored(caption, 119); }

std::string titleFieldName(int track) {
    char text[128];
    std::snprintf(text, sizeof text, plat::translate("accessible", TRANSLATABLE("accessible", "Track %d title")).c_str(),
                  track);
    return text;
}

std::string pageScrollBarName() {
    return plat::translate("accessible", TRANSLATABLE("accessible", "Pages of track titles"));
}
