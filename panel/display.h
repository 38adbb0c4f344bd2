// The LCD display of the front panel: painting, the refresh every state change
// calls, and the clicks on the panel.
#pragma once

#include <cstdint>
#include <string>

#include "platform/types.h"
#include "player/player_state.h"

struct DisplayState {
    std::int16_t lapMode = 1;     // 1: elapsed times (LAP lit); 0: remaining (REM lit)
    std::int16_t blink = 0;       // flips at every refresh
    std::int16_t tensPrefix = 0;  // tens digit chosen with the plus-ten area
    std::int32_t singleTime = 0;
    std::int16_t clickedTrack = -1;
    // While paused the two times blink, half a second shown and half a second blank.
    std::int16_t pauseBlinking = 0;  // the blink timer runs
    std::int16_t timesBlank = 0;     // the times are blank at the moment
    std::string totalText, singleText;  // the times as last drawn
};

extern DisplayState display;

// The refresh also computes the two track numbers of player/player_state.h.

// Recomputes and redraws every changing element of the display.
void RefreshDisplay();

// The main window's timer message of the paused times' blinking.
constexpr std::uint32_t pauseBlinkTimerId = 2;
constexpr std::uint32_t pauseBlinkPeriodMs = 500;
void OnPauseBlink();

// "%02ld:%02ld" of minutes and seconds; a negative time shows 00:00.
std::string formatTime(std::int32_t ms);

// The paint message of the main window: the static panel.
void paintPanel(plat::WindowHandle window);

// Where the panel's buttons and cells lie (client coordinates, all bounds included):
// the places a click starts them.
struct PanelArea {
    std::int32_t left, right, top, bottom;
};
enum class PanelButton { rewind, fastForward, previousTrack, nextTrack, play, pause, stop, eject, lapRem, shuffle,
                         program, repeat, plusTen, tensCell, arrow };
PanelArea panelButtonArea(PanelButton button);
PanelArea trackCellArea(int cell);  // 0 … 18, row by row

// The LAP/REM switch: elapsed or remaining times, at any time.
void ToggleLapRem();

// A left-button press on the panel at (x, y) in client coordinates.
void OnPanelClick(std::int32_t x, std::int32_t y);
void OnTrackCell(std::int32_t x, std::int32_t y);

// Loads the display's bitmaps (window creation) and deletes them (destruction).
void loadDisplayBitmaps();
void freeDisplayBitmaps();
