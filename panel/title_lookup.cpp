/*
 * Takes a disc from its track layout to filled title fields, one lookup at a time. Both commands
 * enter runLookup, which reads the layout from the drive, computes the disc ids and opens a
 * progress dialog; the dialog's procedure starts the lookup and leaves the result in the state
 * that `running` points to. After the dialog, runLookup reports a failure, lets the user choose or
 * confirm a match, and fills the fields. The disc key taken beforehand is compared again after the
 * waits, so that titles do not land on another disc. The release used is remembered for
 * lookedUpRelease.
 */
#include "panel/title_lookup.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "catalog/outside_titles.h"
#include "catalog/working_copy.h"
#include "lookup/chooser.h"
#include "lookup/disc_id.h"
#include "lookup/title_lookup.h"
#include "panel/dialog_runner.h"
#include "panel/main_window.h"
#include "panel/resources/strings.h"
#include "panel/texts.h"
#include "platform/dialog.h"
#include "platform/message.h"
#include "platform/msgbox.h"
#include "platform/resource.h"
#include "platform/text/codepage.h"
#include "platform/window.h"
#include "player/app_state.h"
#include "player/mci_channel.h"
#include "player/transport.h"

namespace {

namespace progressId {
constexpr std::uint16_t service = 1001;  // "Asking MusicBrainz for the titles..."
}  // namespace progressId

// The lookup the progress dialog waits for, and what it ended with.
struct RunningLookup {
    lookup::TitleLookup lookup;
    lookup::Services services;
    lookup::DiscIds ids;
    // Stays false when the dialog is cancelled, which is how runLookup knows that `result` holds
    // nothing to show.
    bool ended = false;
    lookup::LookupResult result;
};
// Null while no lookup runs, so it also serves as the guard against a second one. The object
// belongs to runLookup.
RunningLookup* running = nullptr;
// A disc arrived while a lookup ran: its own lookup follows.
bool automaticPending = false;

// The disc's layout in frames, asked of the drive through the CD channel.
bool readDiscFrames(plat::DiscFrames& frames) {
    char answer[1024] = "";
    if (MciSend("info cdrom frames", answer, sizeof answer) != 0) return false;
    if (!lookup::framesFromTocString(answer, frames)) return false;
    // The vectors count from 0 and the drive's tracks from 1: index 0 asks for track 1.
    for (std::size_t i = 0; i < frames.starts.size(); ++i) {
        char command[48], type[16] = "";
        std::snprintf(command, sizeof command, "status cdrom type track %d", int(i) + 1);
        MciSend(command, type, sizeof type);
        // Just the answer "other" marks a track as not audio; an answer left empty counts as
        // audio.
        frames.audio[i] = std::strcmp(type, "other") != 0;
    }
    return true;
}

void tellUser(const std::string& message) {
    plat::messageBox(appState.mainWindow, message, appState.caption, plat::MessageBoxButtons::ok,
                     plat::MessageBoxIcon::information);
}

lookup::Services servicesFromSettings() {
    lookup::Services s;
    // An empty address in the settings keeps the default that Services brings along.
    if (!settings.musicbrainz_url.empty()) s.musicBrainzBase = settings.musicbrainz_url;
    if (!settings.gnudb_url.empty()) s.gnudbBase = settings.gnudb_url;
    // The setting is in seconds: 15 gives 15000 ms, while 0 or a negative value falls back to
    // 10000 ms.
    s.timeoutMs = (settings.lookup_timeout > 0 ? settings.lookup_timeout : 10) * 1000;
    return s;
}

// The disc key of the disc in the drive, to tell whether it is still the same disc.
struct DiscKeyNow {
    std::int32_t length = 0, t1 = 0, t2 = 0, t3 = 0;
    std::int16_t count = 0;
    bool operator==(const DiscKeyNow&) const = default;
};
DiscKeyNow discKeyNow() {
    // Tracks the disc does not have count as 0, whatever the table holds there, so two readings of
    // a one-track disc compare equal.
    return {discToc.discLength, discToc.trackLength[1], discToc.trackCount >= 2 ? discToc.trackLength[2] : 0,
            discToc.trackCount >= 3 ? discToc.trackLength[3] : 0, discToc.trackCount};
}

// The chooser's lines in the form the windows show.
std::string displayForm(const std::string& utf8) { return codepage::fromUtf8(utf8); }

// The MusicBrainz release whose titles filled the fields last, for the disc of that key.
struct FilledFrom {
    LookedUpRelease release;
    DiscKeyNow discKey{};
    std::string artist, title;  // the fields as the match filled them (stored form)
};
FilledFrom filledFrom;

void rememberRelease(const lookup::TitleMatch& m) {
    // Cleared first, so that a match without a release id also forgets the release of an earlier
    // fill.
    filledFrom = FilledFrom{};
    if (m.releaseId.empty()) return;
    filledFrom.release = {m.releaseId, m.artist, m.date, m.discNumber, m.discTotal};
    filledFrom.discKey = discKeyNow();
    // Copied from the fields, not from the match, because lookedUpRelease later compares with the
    // fields. This must therefore run after they are filled.
    filledFrom.artist = artistText;
    filledFrom.title = titleText;
}

// Nothing is known of the disc: no artist, title or track title.
bool nothingKnown() {
    if (artistText[0] != '\0' || titleText[0] != '\0') return false;
    for (int t = 1; t <= discToc.trackCount; ++t)
        if (trackTitles[t][0] != '\0') return false;
    return true;
}

// A single match whose track count is not the disc's: the user says whether it fills the fields.
bool useOtherTrackCount(const lookup::TitleMatch& match) {
    const std::string format = text(str::otherTrackCount);
    char question[256];
    std::snprintf(question, sizeof question, format.c_str(), int(match.trackTitles.size()), int(discToc.trackCount));
    return plat::messageBox(appState.mainWindow, question, appState.caption, plat::MessageBoxButtons::yesNo,
                            plat::MessageBoxIcon::question) == plat::answer::yes;
}

plat::LResult LOOKUPPROGRESSPROC(plat::WindowHandle dialog, std::uint32_t message, plat::WParam wParam,
                                 plat::LParam lParam) {
    switch (message) {
    case plat::msg::InitDialog:
        // Started from here because both callbacks need the dialog's handle. They also go through
        // `running`, which has to stay set until the lookup is cancelled or done.
        running->lookup.start(
            running->services, running->ids,
            [dialog](const lookup::LookupResult& result) {
                // The result is stored before the dialog is ended, since runLookup reads it as
                // soon as runDialog returns.
                running->result = result;
                running->ended = true;
                plat::endDialog(dialog, 1);
            },
            [dialog](const std::string& service) {
                plat::setDialogItemText(dialog, progressId::service, formatText(str::askingService, service));
            });
        return 1;
    case plat::msg::CtlColor: return greyDialogColors(wParam, lParam);
    case plat::msg::Command:
        if (plat::lowWord(wParam) == plat::dialogId::cancel || plat::lowWord(wParam) == plat::dialogId::ok) {
            running->lookup.cancel();
            plat::endDialog(dialog, 0);
            return 1;
        }
        return 0;
    default: return 0;
    }
}

void runLookup(bool automatic) {
    if (!player.discPresent) return;
    if (running) {
        // A command can arrive while the dialog is open. An automatic request is remembered and
        // made again at the end; a manual one is dropped, as a lookup is already in view.
        automaticPending = automaticPending || automatic;
        return;
    }
    plat::DiscFrames frames;
    lookup::DiscIds ids;
    std::string error;
    if (!readDiscFrames(frames)) error = "the drive does not tell the disc's layout";
    else lookup::computeDiscIds(frames, ids, error);
    if (!error.empty()) {
        tellUser(formatText(str::lookupFailed, error));
        return;
    }

    const DiscKeyNow before = discKeyNow();
    auto state = std::make_unique<RunningLookup>();
    state->services = servicesFromSettings();
    state->ids = ids;
    running = state.get();
    runDialog("DLG_LOOKUP", appState.mainWindow, LOOKUPPROGRESSPROC);
    // Cancelled before the pointer is cleared, because the callbacks dereference it. `state`
    // itself lives on to the end of the function, where its result is still read.
    running->lookup.cancel();
    running = nullptr;

    // The disc may have left (or another come) while the dialog was open.
    const bool sameDisc = player.discPresent && discKeyNow() == before;
    if (state->ended && sameDisc) {
        const lookup::LookupResult& result = state->result;
        if (result.outcome == lookup::LookupResult::Outcome::failed) {
            tellUser(formatText(str::lookupFailed, result.failure));
        } else if (result.outcome == lookup::LookupResult::Outcome::none) {
            // An automatic lookup stays quiet when nothing is found, as the user did not ask for
            // it; failures are reported either way.
            if (!automatic) tellUser(text(str::noTitlesFound));
        } else {
            const std::size_t discTracks = std::size_t(discToc.trackCount);
            // 0 stands for the single match, and a negative value for no choice. With several
            // matches the chooser gets the first one of the disc's track count as its suggestion;
            // a single match of another count needs the user's consent.
            int pick = 0;
            if (result.matches.size() > 1)
                pick = lookup::chooseMatch(appState.mainWindow,
                                           lookup::chooserLines(result.matches, displayForm, discTracks),
                                           lookup::firstMatchOfTrackCount(result.matches, discTracks));
            else if (result.matches[0].trackTitles.size() != discTracks && !useOtherTrackCount(result.matches[0]))
                pick = -1;
            // Checked a second time, because the chooser and the question wait for the user too
            // and the disc may change meanwhile.
            if (pick >= 0 && player.discPresent && discKeyNow() == before) {
                const lookup::TitleMatch& m = result.matches[std::size_t(pick)];
                fillTitlesFromOutside(OutsideTitles{m.artist, m.title, m.trackTitles});
                rememberRelease(m);
            }
        }
    }
    if (automaticPending) {
        // Cleared before the request is made again. The request checks the setting and the fields
        // once more and posts a command, so this function does not call itself.
        automaticPending = false;
        requestAutomaticLookup();
    }
}

}  // namespace

void lookUpTitlesCommand() { runLookup(false); }

bool lookedUpRelease(LookedUpRelease& release) {
    // Track titles are not compared: correcting one keeps the release, while a changed artist or
    // title, or another disc, loses it.
    if (filledFrom.release.releaseId.empty() || !player.discPresent || discKeyNow() != filledFrom.discKey ||
        filledFrom.artist != artistText || filledFrom.title != titleText)
        return false;
    release = filledFrom.release;
    return true;
}

void requestAutomaticLookup() {
    if (!settings.lookup || !player.discPresent || !nothingKnown()) return;
    plat::postMessage(appState.mainWindow, plat::msg::Command, cmd::automaticLookup, 0);
}

void automaticLookupCommand() {
    // The user may have typed meanwhile, or the disc left.
    if (!settings.lookup || !nothingKnown()) return;
    runLookup(true);
}
