#include "player/timer_tick.h"

#include <cstring>

#include "catalog/disc_lookup.h"
#include "catalog/working_copy.h"
#include "panel/display.h"
#include "panel/main_window.h"
#include "panel/title_lookup.h"
#include "panel/resources/strings.h"
#include "platform/control.h"
#include "platform/cursor.h"
#include "platform/message.h"
#include "platform/msgbox.h"
#include "platform/paint.h"
#include "platform/resource.h"
#include "platform/timer.h"
#include "platform/window.h"
#include "player/app_state.h"
#include "player/mci_channel.h"
#include "player/play_order.h"
#include "player/transport.h"

TickState tick;

namespace {

void applyAction(std::int16_t action) {
    if (action == startAction::shuffle) Shuffle();
    else if (action == startAction::play) Play();
}

// The medium in the drive as the driver names it; "" when it cannot tell.
void queryMediumIdentity(char* out, std::size_t size) {
    if (MciSend("info cdrom identity", out, size) != 0) out[0] = '\0';
}

// A disc other than the registered one is in the drive.
bool mediumExchanged() {
    char now[sizeof tick.mediumIdentity];
    queryMediumIdentity(now, sizeof now);
    return now[0] != '\0' && tick.mediumIdentity[0] != '\0' && std::strcmp(now, tick.mediumIdentity) != 0;
}

void newDisc() {
    MciSend("set cdrom time format ms", nullptr, 0);
    MciSend("status cdrom number of tracks", mciReturn, 30);
    std::int16_t count = parseInt16(mciReturn);
    // The arrays hold 99 tracks; a driver claiming more gets its first 99.
    if (count > maxTracks) count = maxTracks;
    if (count < 0) count = 0;
    discToc.trackCount = count;

    if (discToc.trackCount == 1 && !CheckAudioDisc()) {
        if (!tick.noAudioReported) {
            plat::killTimer(appState.mainWindow, pollTimerId);
            plat::messageBox(appState.mainWindow, plat::loadString(appState.instance, str::noAudioCd),
                             plat::loadString(appState.instance, str::error), plat::MessageBoxButtons::ok,
                             plat::MessageBoxIcon::stop);
            plat::setTimer(appState.mainWindow, pollTimerId, pollPeriodMs);
        }
        tick.noAudioReported = 1;
        discToc.trackCount = 0;
        return;
    }

    plat::setCursor(plat::loadCursor(plat::StockCursor::wait));
    tick.noAudioReported = 0;
    ReadToc();
    queryMediumIdentity(tick.mediumIdentity, sizeof tick.mediumIdentity);
    resetPlayOrder();
    player.discPresent = 1;
    setDiscKey(discToc.discLength, discToc.trackCount, discToc.trackLength[1], discToc.trackLength[2],
               discToc.trackLength[3]);
    RebuildTrackMenu();
    setPageScrollRange();
    showDisc();
    requestAutomaticLookup();
    UpdateIconCaption();
    const std::int16_t pending = appState.startActionPending;
    appState.startActionPending = startAction::none;
    applyAction(pending);
    plat::setCursor(plat::loadCursor(plat::StockCursor::arrow));
    if (tick.driveSeenNotReady) applyAction(settings.OnNewCD);
}

// Set while the removal asks about unsaved edits: ticks inside its question box must
// not run the removal again (a box in a box, once a second).
bool removalInProgress = false;

void discRemoved() {
    removalInProgress = true;
    askSaveChanges(Leaving::disc);
    removalInProgress = false;
    tick.removalPending = 0;
    tick.mediumIdentity[0] = '\0';
    player.discPresent = 0;
    RebuildTrackMenu();
    player.playing = 0;
    player.orderedPlay = 0;
    player.programActive = 0;
    player.repeatOn = 0;
    discToc.trackCount = 0;
    artistText[0] = '\0';
    titleText[0] = '\0';
    for (int i = 0; i < playOrderSize; ++i) playOrder[i] = 0;
    std::memset(trackTitles, 0, sizeof trackTitles);
    emptyTitleFields();
    plat::invalidateRect(appState.mainWindow, nullptr, false);
    plat::updateWindow(appState.mainWindow);
    plat::sendMessage(appState.mainWindow, plat::msg::VScroll, plat::makeLong(plat::scroll::top, 0), 0);
}

// The end of the current stretch: in ordered play on its last entry, the start of the
// track after it on the disc; otherwise the end of the disc.
std::int32_t endOfStretch() {
    if (player.orderedPlay && playOrder[player.orderPos + 1] == 0) {
        return startOfTrack(playOrder[player.orderPos] + 1);
    }
    return discToc.trackStart[discToc.trackCount + 1];
}

void positionPoll() {
    const std::int32_t p = QueryPosition();
    if (p > discToc.trackStart[1]) {
        player.playing = 1;
        if (p + 1000 >= endOfStretch()) {
            if (player.repeatOn) {
                Stop(false);
                Play();
            } else {
                Stop(true);
            }
        }
    } else {
        player.playing = 0;
    }

    if (player.orderedPlay) {
        int t = 1;
        while (t <= discToc.trackCount && discToc.trackStart[t] <= p) ++t;
        if (p + 1000 >= discToc.trackStart[t]) {
            if (player.orderPos < playOrderSize) ++player.orderPos;
            if (playOrder[player.orderPos] == 0 && player.repeatOn) player.orderPos = 0;
            if (playOrder[player.orderPos] != 0) playFrom(startOfTrack(playOrder[player.orderPos]));
        }
    }

    RefreshDisplay();

    // The field marked as playing: the displayed track's while the disc plays, none
    // once play has stopped (at the end of the disc too, where the number stays).
    const std::int16_t highlighted = player.playing ? displayedTrack : std::int16_t(0);
    if (highlighted != tick.lastHighlighted) {
        const plat::Rect client = plat::clientRect(appState.mainWindow);
        const plat::Rect fields{0, 210, client.right, client.bottom};
        plat::invalidateRect(appState.mainWindow, &fields, false);
        plat::sendMessage(appState.mainWindow, plat::msg::Paint, 0, 0);
        tick.lastHighlighted = highlighted;
    }
}

}  // namespace

void OnTimerTick() {
    MciSend("status cdrom ready", mciReturn, mciReturnSize);
    bool ready = std::strcmp(mciReturn, "true") == 0;
    bool notReady = std::strcmp(mciReturn, "false") == 0;
    // A tick inside the removal's question, or inside a box or dialog of a catalog
    // operation, leaves discs arriving and leaving to the first tick after it; a removal
    // it sees is remembered for that tick.
    if ((ready || notReady) && (removalInProgress || catalogInUse())) {
        if (notReady) tick.driveSeenNotReady = 1;
        if (player.discPresent && !removalInProgress && (notReady || mediumExchanged())) tick.removalPending = 1;
        positionPoll();
        return;
    }
    // The registered disc has left: the drive is empty, another disc took its place
    // between two ticks, or a tick inside a catalog operation saw it go. The removal
    // comes first (with its question), then the disc now in the drive is registered.
    if (player.discPresent && (notReady || tick.removalPending || (ready && mediumExchanged()))) {
        tick.driveSeenNotReady = 1;
        const bool emptied = notReady;
        discRemoved();
        if (!emptied) {
            // The removal's question may have lasted: ask again what is in the drive now.
            MciSend("status cdrom ready", mciReturn, mciReturnSize);
            ready = std::strcmp(mciReturn, "true") == 0;
            notReady = std::strcmp(mciReturn, "false") == 0;
        }
    }
    if (!player.discPresent && ready) {
        newDisc();
        return;
    }
    if (notReady) {
        tick.driveSeenNotReady = 1;
        RefreshDisplay();
        return;
    }
    positionPoll();
}
