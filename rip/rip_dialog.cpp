/*
 * Runs the dialog that rips the disc to FLAC, from choosing the source and titles to reporting the
 * outcome. ripDiscCommand fills a Session on its stack, points the global session at it and runs
 * the dialog; the handlers reach their state through that pointer. Starting the rip saves the
 * choices, disables the inputs and starts one worker thread, which opens the disc, asks the online
 * services and runs the Ripper. The worker never touches the window: it leaves progress and result
 * under the mutex, and a timer on the window's thread picks them up, joins the worker and closes
 * the dialog. Cancelling just sets a flag, so the dialog stays until the worker has ended.
 */
#include "rip/rip_dialog.h"

#include <atomic>
#include <initializer_list>
#include <string_view>
#include <cstdio>
#include <memory>
#include <mutex>
#include <thread>

#include "catalog/disc_lookup.h"
#include "catalog/working_copy.h"
#include "panel/dialog_runner.h"
#include "panel/title_lookup.h"
#include "platform/control.h"
#include "platform/dialog.h"
#include "platform/mci/cdio_kinds.h"
#include "platform/mci/drive.h"
#include "platform/message.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "platform/text/codepage.h"
#include "platform/timer.h"
#include "platform/translation.h"
#include "platform/window.h"
#include "player/app_state.h"
#include "player/cover_art.h"
#include "player/mci_channel.h"
#include "player/player_state.h"
#include "player/settings.h"
#include "player/transport.h"
#include "rip/accuraterip_lookup.h"
#include "rip/cover_art.h"
#include "rip/disc_source.h"
#include "rip/file_naming.h"
#include "rip/rip_log.h"
#include "rip/rip_settings.h"
#include "rip/ripper.h"

#ifndef SONAVEL_VERSION
// Used when the build defines no version of its own; onRip puts it into the program name given to
// the ripper.
#define SONAVEL_VERSION "1.01"
#endif

namespace rip {
namespace {

namespace id = ripDialogId;
constexpr std::uint32_t progressTimer = 1;
constexpr std::uint32_t progressPeriodMs = 200;
const char* const caption = TRANSLATABLE("DLG_RIP", "Rip disc");
// The conversions must match the arguments onTimer passes to snprintf in type and order, here an
// int, a size_t, a string and an int.
const char* const trackProgressFormat = TRANSLATABLE("DLG_RIP", "Track %d of %zu (%s): %d %%");
// \xC3\x97 is the multiplication sign in UTF-8. The space after it also ends the hex escape, which
// would otherwise swallow any hex digits that followed.
const char* const overallProgressFormat = TRANSLATABLE("DLG_RIP", "All: %d %%, %.1f\xC3\x97 real time, %s left");

// A text of the dialog in the user's language (UTF-8), each "%s" filled with the next
// of `parts` (UTF-8 paths, reasons and numbers).
std::string said(const char* english, std::initializer_list<std::string_view> parts = {}) {
    return codepage::toUtf8(codepage::formatStored(plat::translate("DLG_RIP", english), parts));
}

// The rip the open dialog runs: set up by ripDiscCommand, read and written by the
// dialog on the window's thread; the worker writes only what the mutex guards and
// `cancel` tells it to stop.
struct Session {
    SourceSpec spec;
    DiscTitles titles;  // tracks by their number on the disc: [0] = track 1
    // The worker reads this without the lock. That holds because onRip finishes its changes before
    // starting the thread and disables the controls whose handlers would change it.
    RipSettings settings;
    std::string iniPath;
    std::string dataDirectory;
    std::string coverJpg, coverPng;  // where the disc's cover is kept for the player
    std::thread worker;
    std::atomic<bool> cancel{false};

    std::mutex mutex;
    bool working = false;   // guarded by mutex from here on
    bool finished = false;
    bool reading = false;   // the reading has begun (progress holds something)
    RipProgress progress;
    RipResult result;
    AccurateRipAnswer answer;
};
// Null unless the dialog is open, which also lets ripDiscCommand refuse a second rip. It points at
// a local of that function, so nothing may use it after the dialog has returned.
Session* session = nullptr;

// Builds the layout with empty texts for the fields that onInit fills. The disc label is 18 units
// high where other labels are 8, because it takes two lines: the titles and the source.
plat::DialogTemplate ripTemplate() {
    using plat::ControlKind;
    namespace cs = plat::ctlStyle;
    const auto control = [](ControlKind kind, std::int32_t cid, const char* text, std::int16_t x, std::int16_t y,
                            std::int16_t cx, std::int16_t cy, std::uint32_t style = 0) {
        return plat::ControlTemplate{kind, cid, text, x, y, cx, cy, style};
    };
    constexpr std::int32_t none = plat::noControlId;
    const std::uint32_t field = cs::autoHScroll | cs::border | cs::tabStop;
    plat::DialogTemplate t;
    t.caption = caption;
    t.x = 30;
    t.y = 20;
    t.cx = 260;
    t.cy = 196;
    // The group style on the first radio button starts the pair and the one on the level label
    // ends it, so the two formats exclude each other and nothing else.
    t.controls = {
        control(ControlKind::leftText, id::disc, "", 8, 6, 244, 18),
        control(ControlKind::leftText, none, TRANSLATABLE("DLG_RIP", "Save to &folder:"), 8, 30, 64, 8),
        control(ControlKind::edit, id::folder, "", 76, 28, 176, 13, field),
        control(ControlKind::leftText, none, TRANSLATABLE("DLG_RIP", "File &names:"), 8, 47, 64, 8),
        control(ControlKind::edit, id::pattern, "", 76, 45, 176, 13, field),
        control(ControlKind::groupBox, none, TRANSLATABLE("DLG_RIP", "Format"), 8, 62, 244, 38),
        control(ControlKind::autoRadioButton, id::perTrack, TRANSLATABLE("DLG_RIP", "One FLAC file per &track"),
                16, 75, 150, 10,
                cs::group | cs::tabStop),
        control(ControlKind::autoRadioButton, id::single, TRANSLATABLE("DLG_RIP", "One FLAC file and a &cue sheet"),
                16, 87, 150, 10),
        control(ControlKind::leftText, none, TRANSLATABLE("DLG_RIP", "FLAC &level (0-8):"), 8, 106, 70, 8, cs::group),
        control(ControlKind::edit, id::level, "", 80, 104, 20, 13, field),
        control(ControlKind::leftText, none, TRANSLATABLE("DLG_RIP", "Drive's read &offset:"), 116, 106, 86, 8),
        control(ControlKind::edit, id::offset, "", 204, 104, 48, 13, field),
        control(ControlKind::autoCheckBox, id::testAndCopy, TRANSLATABLE("DLG_RIP", "T&est and copy (read every track twice)"),
                8, 122, 200, 10,
                cs::tabStop),
        control(ControlKind::autoCheckBox, id::burst, TRANSLATABLE("DLG_RIP", "&Burst mode (a drive read without paranoia's checks)"),
                8, 134, 220, 10,
                cs::tabStop),
        control(ControlKind::leftText, id::trackProgress, "", 8, 150, 244, 8),
        control(ControlKind::leftText, id::overallProgress, "", 8, 160, 244, 8),
        control(ControlKind::defaultPushButton, id::rip, TRANSLATABLE("DLG_RIP", "&Rip"),
                140, 176, 52, 14, cs::tabStop),
        control(ControlKind::pushButton, id::cancel, TRANSLATABLE("DLG_RIP", "Cancel"), 200, 176, 52, 14, cs::tabStop),
    };
    return t;
}

// Text inside this code is UTF-8 while the controls hold the stored code page; shown converts on
// the way out and typed on the way in.
std::string shown(const std::string& utf8) { return codepage::fromUtf8(utf8); }
std::string typed(plat::WindowHandle dialog, std::uint16_t control) {
    return codepage::toUtf8(plat::dialogItemText(dialog, control));
}

void tell(plat::WindowHandle owner, const std::string& text, plat::MessageBoxIcon icon) {
    plat::messageBox(owner, shown(text), plat::translate("DLG_RIP", caption), plat::MessageBoxButtons::ok, icon);
}

// The disc's titles as the title fields hold them (UTF-8), with what a MusicBrainz
// lookup added when the fields still show its titles.
DiscTitles titlesOfFields() {
    DiscTitles titles;
    titles.artist = codepage::toUtf8(artistText);
    titles.album = codepage::toUtf8(titleText);
    // trackTitles is indexed by track number, from 1, while the vector starts at 0, so track 3
    // lands in tracks[2]. The bound of 99 is the highest track number a CD can have.
    for (int t = 1; t <= discToc.trackCount && t < 100; ++t) titles.tracks.push_back(codepage::toUtf8(trackTitles[t]));
    LookedUpRelease release;
    // The artist and album stay as the fields have them, and the release adds what the fields
    // cannot hold. Its releaseId is what work later fetches the cover by. Without a release, the
    // source says whether the titles have unsaved edits; with blank fields it is left unset.
    if (lookedUpRelease(release)) {
        titles.releaseId = release.releaseId;
        titles.albumArtist = release.artist;
        titles.date = release.date;
        titles.discNumber = release.discNumber;
        titles.discTotal = release.discTotal;
        titles.source = "MusicBrainz";
    } else if (!titles.empty()) {
        titles.source = catalogDirty ? "the title fields, not saved" : "catalog";
    }
    return titles;
}

// The fields' titles are by track number; the rip's by audio track.
DiscTitles forAudioTracks(DiscTitles titles, const DiscLayout& layout) {
    std::vector<std::string> audio;
    for (const TrackLayout* t : layout.audioTracks()) {
        const std::size_t at = std::size_t(t->number - 1);
        audio.push_back(at < titles.tracks.size() ? titles.tracks[at] : "");
    }
    titles.tracks = std::move(audio);
    return titles;
}

// The cover kept in the data directory, where the player offers it to the desktop.
void keepCover(const Session& s, const FlacPicture& picture) {
    const std::string name = pictureExtension(picture) == "png" ? s.coverPng : s.coverJpg;
    if (!plat::makeDirectories(plat::directoryOf(s.dataDirectory + name))) return;
    plat::replaceFileAtomically(s.dataDirectory + name, std::string(picture.data.begin(), picture.data.end()));
}

// Body of the worker thread. options and service are its own copies, so it can change options
// freely. Results are gathered in locals and handed to the session at the end, under the lock.
// When the source cannot be opened or the plan fails, the reason travels in result.error.
void work(Session& s, RipOptions options, OnlineService service) {
    RipResult result;
    AccurateRipAnswer answer;
    std::string error;
    std::unique_ptr<DiscSource> source = openDiscSource(s.spec, error);
    if (!source) {
        result.error = error;
    } else {
        // The read offset corrects a particular drive, so it is applied when reading from a device
        // and left at its default for an image.
        if (s.spec.device) options.offset = s.settings.offset;
        Ripper ripper(*source, forAudioTracks(s.titles, source->layout()), options);
        // The plan is made before the network is used, so a rip that cannot be planned ends
        // without waiting for any lookup. The cover is not known yet at this point; setOptions
        // passes it on afterwards.
        if (ripper.plan(result.error)) {
            answer = lookUpAccurateRipAndWait(service, ripper.accurateRipIds());
            // options.cover will point into this object, so it is declared in the block that also
            // contains the run and outlives it.
            CoverAnswer cover;
            // A cancel that arrived during the AccurateRip lookup skips the cover fetch, and the
            // check before the run then ends the rip without reading a track.
            if (s.titles.fromMusicBrainz() && !s.cancel.load()) {
                cover = fetchCoverArtAndWait(service, s.titles.releaseId);
                if (cover.outcome == CoverAnswer::Outcome::found) {
                    options.cover = &cover.picture;
                    keepCover(s, cover.picture);
                }
            }
            ripper.setOptions(options);
            if (s.cancel.load()) {
                result.outcome = RipResult::Outcome::cancelled;
            } else {
                result = ripper.run(
                    answer,
                    [&s](const RipProgress& p) {
                        // Called from within run on the worker thread. Holding the lock for the
                        // copy keeps onTimer from seeing half-updated progress.
                        std::lock_guard<std::mutex> lock(s.mutex);
                        s.progress = p;
                        s.reading = true;
                    },
                    s.cancel);
            }
        }
    }
    // The drive is let go before the dialog hears of the end.
    source.reset();
    // result, answer and finished change under one lock, so a timer tick that sees finished also
    // finds the complete result.
    std::lock_guard<std::mutex> lock(s.mutex);
    s.result = std::move(result);
    s.answer = std::move(answer);
    s.finished = true;
}

// The controls disabled once a rip starts. Cancel is left out so that the rip can still be
// stopped. They are not enabled again, because the dialog closes when the rip ends.
const std::uint16_t inputs[] = {id::folder, id::pattern, id::perTrack, id::single, id::level,
                                id::offset, id::testAndCopy, id::burst, id::rip};

void onInit(plat::WindowHandle dialog) {
    Session& s = *session;
    const DiscTitles& t = s.titles;
    const std::string artist = t.artist.empty() ? said(TRANSLATABLE("DLG_RIP", "(no artist)")) : t.artist;
    const std::string album = t.album.empty() ? said(TRANSLATABLE("DLG_RIP", "(no title)")) : t.album;
    // One track has its own sentence because translations need a separate singular form. The
    // number counts all of the disc's tracks, data tracks included.
    std::string disc = discToc.trackCount == 1
                           ? said(TRANSLATABLE("DLG_RIP", "%s / %s, 1 track"), {artist, album})
                           : said(TRANSLATABLE("DLG_RIP", "%s / %s, %s tracks"),
                                  {artist, album, std::to_string(discToc.trackCount)});
    disc += "\n";
    if (s.spec.device)
        disc += said(TRANSLATABLE("DLG_RIP", "from the drive %s"),
                     {s.spec.path.empty() ? said(TRANSLATABLE("DLG_RIP", "(first found)")) : s.spec.path});
    else
        disc += said(TRANSLATABLE("DLG_RIP", "from the image %s"), {s.spec.path});
    plat::setDialogItemText(dialog, id::disc, shown(disc));
    plat::setDialogItemText(dialog, id::folder, shown(s.settings.folder));
    plat::checkRadioButton(dialog, id::perTrack, id::single, s.settings.singleFile ? id::single : id::perTrack);
    plat::setDialogItemText(dialog, id::pattern, shown(s.settings.singleFile ? s.settings.singlePattern : s.settings.pattern));
    plat::setDialogItemText(dialog, id::level, std::to_string(s.settings.level));
    plat::setDialogItemText(dialog, id::offset, signedOffset(s.settings.offset));
    plat::checkDialogButton(dialog, id::testAndCopy, s.settings.testAndCopy);
    plat::checkDialogButton(dialog, id::burst, s.settings.burst);
}

// The pattern field shows the pattern of the format picked.
void onFormat(plat::WindowHandle dialog, bool single) {
    Session& s = *session;
    if (single == s.settings.singleFile) return;
    (s.settings.singleFile ? s.settings.singlePattern : s.settings.pattern) = typed(dialog, id::pattern);
    s.settings.singleFile = single;
    plat::setDialogItemText(dialog, id::pattern, shown(single ? s.settings.singlePattern : s.settings.pattern));
}

// Takes the choices from the fields; false (the user told) when one does not parse.
bool readChoices(plat::WindowHandle dialog) {
    Session& s = *session;
    // The fields are read into a copy, so a refusal leaves s.settings as it was. The copy also
    // carries along what the dialog does not show, such as the other format's pattern and the
    // service addresses.
    RipSettings choice = s.settings;
    choice.folder = typed(dialog, id::folder);
    // Read before the pattern field, because it decides which of the two patterns that field's
    // text belongs to.
    choice.singleFile = plat::isDialogButtonChecked(dialog, id::single);
    (choice.singleFile ? choice.singlePattern : choice.pattern) = typed(dialog, id::pattern);
    choice.testAndCopy = plat::isDialogButtonChecked(dialog, id::testAndCopy);
    choice.burst = plat::isDialogButtonChecked(dialog, id::burst);
    const std::string level = typed(dialog, id::level);
    // Tells the user, puts the focus on the field at fault and returns false, so that a check can
    // return its result directly.
    const auto refuse = [&](std::uint16_t control, const std::string& text) {
        tell(dialog, text, plat::MessageBoxIcon::stop);
        plat::setFocus(plat::dialogItem(dialog, control));
        return false;
    };
    if (choice.folder.empty()) return refuse(id::folder, said(TRANSLATABLE("DLG_RIP", "Name the folder to rip the disc to.")));
    // Exactly one digit is accepted: "5" passes, while "", "9", "10" and " 5" are refused.
    if (level.size() != 1 || level[0] < '0' || level[0] > '8')
        return refuse(id::level,
                      said(TRANSLATABLE("DLG_RIP", "The FLAC level is a number from 0 (fastest) to 8 (smallest files).")));
    choice.level = level[0] - '0';
    if (!parseReadOffset(typed(dialog, id::offset), choice.offset))
        return refuse(id::offset, said(TRANSLATABLE(
                                      "DLG_RIP", "The read offset is a number of samples from -5880 to +5880, such as +6.")));
    std::string error;
    std::string path;
    // A trial expansion with empty fields; the resulting path is thrown away. It brings a pattern
    // error up here, while the user can still correct it, and not in the worker.
    if (!expandNamePattern(choice.singleFile ? choice.singlePattern : choice.pattern, NameFields{}, path, error))
        return refuse(id::pattern, said(TRANSLATABLE("DLG_RIP", "The file names cannot be made: %s."), {error}));
    // Taken over and saved before the rip starts, so the choices are remembered even if the rip is
    // then cancelled or fails.
    s.settings = choice;
    if (!writeRipSettings(s.iniPath, s.settings))
        tell(dialog, said(TRANSLATABLE("DLG_RIP", "The rip's settings could not be kept in %s; the rip goes on."), {s.iniPath}),
             plat::MessageBoxIcon::information);
    return true;
}

// A joinable worker means a rip is already under way, and assigning a new thread over it would end
// the program. The options are complete except for the offset and the cover, which work adds once
// it knows the source and the release.
void onRip(plat::WindowHandle dialog) {
    Session& s = *session;
    if (s.worker.joinable() || !readChoices(dialog)) return;
    for (std::uint16_t control : inputs) plat::enableWindow(plat::dialogItem(dialog, control), false);
    plat::setDialogItemText(dialog, id::trackProgress,
                            shown(said(TRANSLATABLE("DLG_RIP", "Opening the disc and asking AccurateRip ..."))));
    plat::setDialogItemText(dialog, id::overallProgress, "");
    RipOptions options;
    options.outputDir = s.settings.folder;
    options.pattern = s.settings.pattern;
    options.singlePattern = s.settings.singlePattern;
    options.singleFile = s.settings.singleFile;
    options.compressionLevel = s.settings.level;
    options.testAndCopy = s.settings.testAndCopy;
    options.program = std::string("Sonavel ") + SONAVEL_VERSION;
    s.spec.burst = s.settings.burst;
    OnlineService service;
    // This settings is the player's global one, not the session's: the user's general permission
    // for online lookups also governs the rip.
    service.allowed = settings.lookup != 0;
    service.accurateRipUrl = s.settings.accurateRipUrl;
    service.coverArtUrl = s.settings.coverArtUrl;
    // A timeout of 10 seconds becomes 10000 ms.
    service.timeoutMs = s.settings.timeoutSeconds * 1000;
    service.cacheDirectory = s.dataDirectory;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        s.working = true;
    }
    // The session is passed by reference, as its mutex and thread cannot be copied; ripDiscCommand
    // keeps it alive until the worker is joined. options and service are copied into the thread
    // and may go out of scope here.
    s.worker = std::thread(work, std::ref(s), options, service);
    plat::setTimer(dialog, progressTimer, progressPeriodMs);
}

// Reads the result without the lock, so it must be called after the worker has been joined, as
// onTimer does.
std::string summary(const Session& s) {
    const RipResult& r = s.result;
    int done = 0, accurate = 0;
    for (const TrackRip& t : r.tracks) {
        done += t.done;
        // A track counts as accurate when it was finished and its match has a confidence above 0.
        // If all 12 tracks were finished and 11 matched, the text says 11 of 12; the total is the
        // number of tracks in the result, not of those finished.
        accurate += t.done && t.match.confidence > 0;
    }
    const std::string folder = s.settings.folder;
    switch (r.outcome) {
    case RipResult::Outcome::done: {
        const std::string count = std::to_string(done);
        std::string text = done == 1 ? said(TRANSLATABLE("DLG_RIP", "The disc was ripped to %s: 1 track."), {folder})
                                     : said(TRANSLATABLE("DLG_RIP", "The disc was ripped to %s: %s tracks."), {folder, count});
        text += "\n";
        if (s.answer.status == AccurateRipAnswer::Status::found)
            text += said(TRANSLATABLE("DLG_RIP", "AccurateRip: %s of %s tracks accurately ripped."),
                         {std::to_string(accurate), std::to_string(r.tracks.size())});
        else if (s.answer.status == AccurateRipAnswer::Status::notInDatabase)
            text += said(TRANSLATABLE("DLG_RIP", "AccurateRip: the disc is not in the database."));
        else if (s.answer.status == AccurateRipAnswer::Status::failed)
            text += said(TRANSLATABLE("DLG_RIP", "AccurateRip could not be asked: %s."), {s.answer.detail});
        else
            text += said(TRANSLATABLE("DLG_RIP", "AccurateRip was not asked (online lookups are not allowed in Options)."));
        return text + "\n" + said(TRANSLATABLE("DLG_RIP", "The log: %s"), {r.logPath});
    }
    case RipResult::Outcome::cancelled:
        return said(TRANSLATABLE("DLG_RIP", "The rip was cancelled.")) + " " +
               (done > 0 ? said(TRANSLATABLE("DLG_RIP", "The %s tracks finished are kept in %s."), {std::to_string(done), folder})
                         : said(TRANSLATABLE("DLG_RIP", "Nothing was kept.")));
    // Leaves the switch for the general failure text below, which gives the reason and mentions
    // tracks that were finished before it.
    case RipResult::Outcome::failed: break;
    }
    return said(TRANSLATABLE("DLG_RIP", "The disc could not be ripped: %s."), {r.error}) +
           (done > 0 ? " " + said(TRANSLATABLE("DLG_RIP", "The %s tracks finished are kept in %s."),
                                  {std::to_string(done), folder})
                     : "");
}

void onTimer(plat::WindowHandle dialog) {
    Session& s = *session;
    RipProgress p;
    bool finished = false, reading = false;
    {
        // The shared values are copied and the lock released before any drawing, so the worker
        // does not wait on the window.
        std::lock_guard<std::mutex> lock(s.mutex);
        p = s.progress;
        finished = s.finished;
        reading = s.reading;
    }
    // Until the first progress arrives the opening message stays in place, and after a cancel the
    // "Cancelling ..." text is not overwritten.
    if (reading && !s.cancel.load()) {
        char track[128], overall[128];
        // Translated formats keep these conversions (the platform checks).
        std::snprintf(track, sizeof track, plat::translate("DLG_RIP", trackProgressFormat).c_str(),
                      p.trackNumber, p.trackCount, p.pass, int(p.trackFraction * 100));
        std::snprintf(overall, sizeof overall,
                      plat::translate("DLG_RIP", overallProgressFormat).c_str(),
                      int(p.overallFraction * 100), p.speed, minutesAndSeconds(p.secondsLeft).c_str());
        plat::setDialogItemText(dialog, id::trackProgress, track);
        plat::setDialogItemText(dialog, id::overallProgress, overall);
    }
    if (!finished) return;
    // Stopped before the message box opens, since a tick handled while it is up would come back
    // here and join the worker a second time.
    plat::killTimer(dialog, progressTimer);
    // The worker sets finished as its last step, so this wait is short. It also makes the thread
    // unjoinable, which tells ripDiscCommand that nothing is left to stop.
    s.worker.join();
    const bool ok = s.result.outcome == RipResult::Outcome::done;
    tell(dialog, summary(s), ok ? plat::MessageBoxIcon::information : plat::MessageBoxIcon::stop);
    plat::endDialog(dialog, ok ? 1 : 0);
}

// Without a worker there is nothing to stop and the dialog closes at once. If the worker had
// already finished when Cancel was pressed, the flag comes too late and the next tick reports the
// real outcome.
void onCancel(plat::WindowHandle dialog) {
    Session& s = *session;
    if (!s.worker.joinable()) {
        plat::endDialog(dialog, 0);
        return;
    }
    // The worker stops at its next read; the timer closes the dialog once it has.
    s.cancel.store(true);
    plat::setDialogItemText(dialog, id::trackProgress, shown(said(TRANSLATABLE("DLG_RIP", "Cancelling ..."))));
    plat::enableWindow(plat::dialogItem(dialog, id::cancel), false);
}

}  // namespace

// Routes the dialog's messages to the handlers above and returns 1 for those it handled, 0 for the
// rest. Commands are told apart by control id alone, so edit fields' notifications fall through to
// 0.
plat::LResult RIPDIALOGPROC(plat::WindowHandle dialog, std::uint32_t message, plat::WParam wParam,
                            plat::LParam lParam) {
    switch (message) {
    case plat::msg::InitDialog: onInit(dialog); return 1;
    case plat::msg::CtlColor: return greyDialogColors(wParam, lParam);
    case plat::msg::Timer:
        if (wParam == progressTimer) onTimer(dialog);
        return 1;
    case plat::msg::Command:
        switch (plat::lowWord(wParam)) {
        case id::rip: onRip(dialog); return 1;
        case id::cancel: onCancel(dialog); return 1;
        case id::perTrack: onFormat(dialog, false); return 1;
        case id::single: onFormat(dialog, true); return 1;
        default: return 0;
        }
    default: return 0;
    }
}

// Runs on the window's thread and returns when the dialog has closed. The early returns need no
// cleanup, because session is set just before the dialog runs.
void ripDiscCommand() {
    if (!player.discPresent || session) return;
    const plat::WindowHandle owner = appState.mainWindow;
    const plat::DriveConfig config = plat::readDriveConfig(plat::driveConfigPath(), plat::dataDirectory());
    Session s;
    std::string error;
    if (!configuredRipSource(config, plat::defaultDemoImagePath(), s.spec, error)) {
        tell(owner, said(TRANSLATABLE("DLG_RIP", "The disc cannot be ripped: %s."), {error}), plat::MessageBoxIcon::stop);
        return;
    }
    if (workingCopyEmpty()) {
        const int answer = plat::messageBox(
            owner,
            shown(said(TRANSLATABLE("DLG_RIP", "The disc has no titles.\n\nLook them up online before ripping? (No "
                                               "names the tracks \"Track 1\", \"Track 2\" and so on.)"))),
            plat::translate("DLG_RIP", caption), plat::MessageBoxButtons::yesNoCancel, plat::MessageBoxIcon::question);
        if (answer == plat::answer::cancel) return;
        // The lookup fills the title fields, which titlesOfFields reads further down. The disc may
        // have been taken out while the question or the lookup was open, so its presence is
        // checked again.
        if (answer == plat::answer::yes) lookUpTitlesCommand();
        if (!player.discPresent) return;
    }
    // Playback ends before the dialog opens, so that the player is not using the disc when the
    // worker starts to read it.
    if (player.playing || player.paused) Stop(true);
    s.titles = titlesOfFields();
    s.iniPath = settingsPath();
    s.dataDirectory = plat::dataDirectory();
    // The names belong to the disc in the drive at this moment. They are settled here because the
    // worker uses them later, when it has fetched a cover.
    s.coverJpg = coverArtNameOfDiscInDrive("jpg");
    s.coverPng = coverArtNameOfDiscInDrive("png");
    std::string problems;
    s.settings = readRipSettings(s.iniPath, problems);
    if (s.settings.folder.empty()) s.settings.folder = defaultMusicFolder();
    plat::registerDialogTemplate("DLG_RIP", ripTemplate());
    // Must be set before runDialog, as onInit already reads through it.
    session = &s;
    runDialog("DLG_RIP", owner, RIPDIALOGPROC);
    // Covers a dialog that closed while the worker was still running. The worker uses s, which is
    // about to go out of scope, and destroying a joinable std::thread ends the program, so it is
    // told to stop and waited for.
    if (s.worker.joinable()) {
        s.cancel.store(true);
        s.worker.join();
    }
    session = nullptr;
}

}  // namespace rip
