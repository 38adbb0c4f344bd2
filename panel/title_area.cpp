#include "panel/title_area.h"

#include "platform/text/codepage.h"

TitleArea titleArea;

int trackOfField(std::uint16_t id) { return id - (ctl::firstTrackField - 1) + 2 * titleArea.page; }

int fieldOfTrack(int track) { return (ctl::firstTrackField - 1) + track - 2 * titleArea.page; }

void setSavedCaption(const std::string& caption) { titleArea.savedCaption = codepage::fitStored(caption, 119); }
