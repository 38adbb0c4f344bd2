// The once-a-second poll that notices discs and drives the play.
#pragma once

#include <cstdint>

constexpr std::uint32_t pollTimerId = 1;
constexpr std::uint32_t pollPeriodMs = 1000;

struct TickState {
    std::int16_t driveSeenNotReady = 0;  // a tick once found the drive empty; never cleared
    std::int16_t noAudioReported = 0;    // the no-audio message was shown for this disc
    std::int16_t lastHighlighted = 0;    // the field last repainted as playing (0: none)
    // A removal seen while the catalog was busy (a disc left, or another took its place),
    // handled by the first tick after it.
    std::int16_t removalPending = 0;
    // The driver's identity of the registered disc's medium ("" when it gave none).
    char mediumIdentity[64] = {};
};

extern TickState tick;

// The main window's timer message with id 1.
void OnTimerTick();
