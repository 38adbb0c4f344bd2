/*
 * Holds the shared player state, all zero until a disc is registered.
 */
#include "player/player_state.h"

PlayerState player;
std::int16_t currentTrack = 0;
std::int16_t displayedTrack = 0;
