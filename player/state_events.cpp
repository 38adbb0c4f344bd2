#include "player/state_events.h"

#include <utility>

namespace {
std::function<void()> stateListener;
}  // namespace

void setStateListener(std::function<void()> listener) { stateListener = std::move(listener); }

void playerStateChanged() {
    if (stateListener) stateListener();
}
