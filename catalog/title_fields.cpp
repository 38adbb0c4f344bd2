/*
 * Keeps the working copy in step with the title fields and moves focus and page by keyboard. An
 * edited field's text is read into its entry, and a real difference sets catalogDirty. Key presses
 * arrive through a message hook, which is active between installTitleHook and removeTitleHook and
 * drives the main window by scroll messages and focus changes.
 */
#include "catalog/title_fields.h"

#include <cstring>

#include "catalog/disc_lookup.h"
#include "catalog/working_copy.h"
#include "panel/title_area.h"
#include "platform/message.h"
#include "platform/text/codepage.h"
#include "platform/window.h"
#include "player/app_state.h"
#include "player/mci_channel.h"

namespace {

plat::HookHandle titleHook = 0;

// The working-copy entry that field `id` edits, or null.
char* entryOf(std::uint16_t id) {
    if (id == ctl::artist) return artistText;
    if (id == ctl::title) return titleText;
    if (id >= ctl::firstTrackField && id <= ctl::lastTrackField) {
        // The range check keeps the index inside trackTitles, whose track entries start at 1.
        const int track = trackOfField(id);
        if (track >= 1 && track <= maxTracks) return trackTitles[track];
    }
    return nullptr;
}

void focusField(plat::WindowHandle field) {
    if (field == 0) {
        plat::setFocus(0);
        return;
    }
    plat::setActiveWindow(field);
    plat::setFocus(field);
}

void onTab(plat::WindowHandle from, bool backward) {
    const plat::WindowHandle main = appState.mainWindow;
    if (from == main) {
        focusField(plat::dialogItem(main, ctl::artist));
        return;
    }
    // Walks the siblings in the chosen direction to the first enabled control with an id from 100
    // to 300. There is no wrap: past the last sibling, focus stays where it was.
    for (plat::WindowHandle w = backward ? plat::previousSibling(from) : plat::nextSibling(from); w != 0;
         w = backward ? plat::previousSibling(w) : plat::nextSibling(w)) {
        const std::uint16_t id = plat::controlId(w);
        if (id >= 100 && id <= 300 && plat::isEnabled(w)) {
            focusField(w);
            return;
        }
    }
}

void scrollMain(std::uint16_t code) {
    plat::sendMessage(appState.mainWindow, plat::msg::VScroll, plat::makeLong(code, 0), 0);
}

}  // namespace

void titleEdited(std::uint16_t id) {
    char* entry = entryOf(id);
    if (entry == nullptr) return;
    char kept[titleSize];
    // The old bytes are saved first because windowText writes straight into the entry.
    std::memcpy(kept, entry, titleSize);
    plat::windowText(plat::dialogItem(appState.mainWindow, id), entry, titleSize);
    // Filling a field from its own entry ends here, so showing titles does not count as editing
    // them.
    if (std::strcmp(kept, entry) == 0) return;
    // The same text in other bytes (another writer's UTF-8 for a Western title) is no
    // edit: the entry keeps the bytes it was read with.
    if (codepage::toUtf8(kept) == codepage::toUtf8(entry)) std::memcpy(entry, kept, titleSize);
    else catalogDirty = 1;
}

plat::LResult EDITHOOK(std::int16_t code, plat::WParam wParam, plat::Message* message) {
    const plat::WindowHandle main = appState.mainWindow;
    // Messages other than key presses in the main window or its children go to the next hook.
    if (code < 0 || message == nullptr || message->id != plat::msg::KeyDown ||
        (message->window != main && !plat::isChild(main, message->window))) {
        plat::callNextHook(titleHook, code, wParam, message);
        return 0;
    }
    const bool ctrl = plat::isKeyDown(plat::vk::control);
    const bool shift = plat::isKeyDown(plat::vk::shift);
    switch (message->wParam) {
    case plat::vk::home:
        if (ctrl) {
            scrollMain(plat::scroll::top);
            focusField(plat::dialogItem(main, ctl::firstTrackField));
        }
        break;
    case plat::vk::tab: onTab(message->window, shift); break;
    case plat::vk::pageUp: scrollMain(plat::scroll::pageUp); break;
    case plat::vk::pageDown: scrollMain(plat::scroll::pageDown); break;
    case plat::vk::end:
        if (ctrl) {
            scrollMain(plat::scroll::bottom);
            // Looked up after the scroll to the bottom, when the last track's page is in view. A
            // result outside 16 bits would wrap to another control's id, so it becomes 0, which
            // clears the focus.
            const int id = fieldOfTrack(discToc.trackCount);
            focusField(id >= 0 && id <= 0xFFFF ? plat::dialogItem(main, std::uint16_t(id)) : 0);
        }
        break;
    default: break;
    }
    return 1;
}

void installTitleHook() { titleHook = plat::setMessageHook(EDITHOOK); }

void removeTitleHook() {
    plat::removeMessageHook(titleHook);
    titleHook = 0;
}
