// The main window's title area as the catalog fills it: the fields' control ids, the
// page of titles in view, and the caption. The panel owns it (the main window makes
// the fields, pages them and shows the caption); the catalog writes and reads the
// fields through it. Only the platform is below it.
#pragma once

#include <cstdint>
#include <string>

// Control ids of the title area.
namespace ctl {
constexpr std::uint16_t artist = 100;
constexpr std::uint16_t title = 101;
constexpr std::uint16_t firstTrackField = 200;  // 200 … 209
constexpr std::uint16_t lastTrackField = 209;
constexpr std::uint16_t pageScrollBar = 300;
constexpr std::uint16_t firstRowLabel = 500;  // 500 … 509
}  // namespace ctl

struct TitleArea {
    std::int16_t page = 0;     // first row of titles in view (two tracks a row)
    std::string savedCaption;  // restored when the window returns from the icon
};

extern TitleArea titleArea;

// The track that track field `id` (200 … 209) shows on the page in view.
int trackOfField(std::uint16_t id);
// The id of the track field that shows `track` on the page in view (outside 200 … 209
// when the track is on another page).
int fieldOfTrack(int track);

// Keeps `caption` (cut by whole characters to 119 bytes) as the caption the window
// shows again when it returns from the icon.
void setSavedCaption(const std::string& caption);

// The accessible name of the title field of `track` ("Track 3 title"), in the user's
// language.
std::string titleFieldName(int track);
// The accessible name of the scroll bar that pages the track titles.
std::string pageScrollBarName();
