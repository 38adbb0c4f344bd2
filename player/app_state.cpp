/*
 * Holds the single definitions of both shared globals, initialised from their in-class defaults.
 */
#include "player/app_state.h"

AppState appState;
Settings settings;
