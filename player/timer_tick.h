// The once-a-second poll that notices discs and drives the play.
#pragma once

#include <cstdint>

constexpr std::uint32_t pollTimerId = 1;
constexpr std::uint32_t pollPeriodMs = 1000;

struct TickState {
    std::int16_t driveSeenNotReady = 0;  // a tick once found the drive empty; never cleared
    std::int16_t noAudioReported = 0;    // the no-audio message was shown for this disc
    std::int16_t lastHighlighted = 0;    // displayedTrack when the title fields were last repainted
};

extern TickState tick;

// The main window's timer message with id 1.
void OnTimerTick();
