#include "player/state_events.h"

#include <utility>
#include <vector>

namespace {

struct Listener {
    StateListenerId id;
    std::function<void()> call;
};

std::vector<Listener> listeners;
StateListenerId lastId = 0;

}  // namespace

StateListenerId addStateListener(std::function<void()> listener) {
    if (!listener) return 0;
    listeners.push_back(Listener{++lastId, std::move(listener)});
    return lastId;
}

void removeStateListener(StateListenerId id) {
    std::erase_if(listeners, [id](const Listener& l) { return l.id == id; });
}

void playerStateChanged() {
    // A copy: a listener may add or remove listeners while it is told.
    const std::vector<Listener> now = listeners;
    for (const Listener& l : now) l.call();
}
