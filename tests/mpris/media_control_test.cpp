// The desktop's media controls: a D-Bus client on a private bus drives and reads the
// real window offscreen.
#include <gtest/gtest.h>

#include <QDBusObjectPath>
#include <QStringList>
#include <QUrl>

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "catalog/disc_lookup.h"
#include "catalog/working_copy.h"
#include "mpris/media_control.h"
#include "panel/main_window.h"
#include "platform/message.h"
#include "platform/paths.h"
#include "platform/text/codepage.h"
#include "platform/testing.h"
#include "platform/window.h"
#include "player/cover_art.h"
#include "player/mci_channel.h"
#include "player/play_order.h"
#include "player/sound.h"
#include "player/transport.h"
#include "tests/mpris/bus_fixture.h"

using namespace sonavel_test;

namespace {

// Drives the player over D-Bus and checks both ends: the reply or signal a desktop client gets,
// and the drive commands and player state that result. A test starts the window through the
// fixture, often with a titled three-track disc, then mixes property reads, writes and method
// calls with ticks that move the disc and the poll on. Calls that pass this interface name address
// the application; the others address the player. Commands and recorded signals pile up, so a test
// clears them before the step it measures. A signal may arrive late and is then awaited with
// pumpUntil.
const QString root = QStringLiteral("org.mpris.MediaPlayer2");

// An invalid variant turns into an empty string, so a property that did not arrive shows as a
// failed comparison.
QString text(const QVariant& v) { return v.toString(); }

}  // namespace

// Adds typed titles on top of the bus fixture. Typing leaves the catalogue unsaved, and later
// steps depend on that: Quit has something to save, and a change of disc has something to ask
// about.
class MediaControl : public MediaControlFixture {
protected:
    // Types `text` into title field `id` as the user does.
    void typeInto(std::uint16_t id, const std::string& text) {
        // Typed text goes to the control with the focus, so the focus comes first. The text joins
        // what the field already holds: after "Bell", typing "s" gives "Bells".
        plat::setFocus(plat::dialogItem(mainWindow(), id));
        plat::testing::typeText(text);
        // Lets the window handle the key messages before the caller reads metadata or fills the
        // next field.
        plat::testing::pumpMessages();
    }
    // A disc of three tracks with its titles typed in; the first tick has read it.
    void startWithTitledDisc() {
        // Lengths are in seconds. The play commands expected below are in milliseconds of the
        // disc, where track 1 starts at 2000; with its 60 s, track 2 starts at 62000.
        startWithMediaControl(discOf({60, 30, 45}));
        tick();
        typeInto(ctl::artist, "Sonavel Trio");
        typeInto(ctl::title, "Three Sines");
        // Title fields run from 200 for track 1. Track 3 gets no title, and the metadata test
        // needs that gap to see the fallback "Track 3".
        typeInto(200, "Bell");
        typeInto(201, "Pluck");
    }
    // Microseconds into the current track, not from the start of the disc: at 32000 ms of the
    // disc, track 1 reads 30,000,000.
    std::int64_t position() { return get(QStringLiteral("Position")).toLongLong(); }
};

TEST_F(MediaControl, TakesTheNameAndNamesTheApplication) {
    startWithMediaControl();
    EXPECT_EQ(mediaControlName(), "org.mpris.MediaPlayer2.sonavel");
    EXPECT_EQ(text(get(QStringLiteral("Identity"), root)), "Sonavel");
    EXPECT_EQ(text(get(QStringLiteral("DesktopEntry"), root)), "org.sonavel.sonavel");
    EXPECT_TRUE(get(QStringLiteral("CanQuit"), root).toBool());
    EXPECT_TRUE(get(QStringLiteral("CanRaise"), root).toBool());
    EXPECT_FALSE(get(QStringLiteral("HasTrackList"), root).toBool());
}

TEST_F(MediaControl, ASecondCopyTakesAnInstanceName) {
    // The client takes the plain name before the window starts, as a first running copy would. The
    // program must then fall back to a name that ends in its own process number, which keeps two
    // copies apart.
    ASSERT_TRUE(client_->registerService(service_));
    startWithMediaControl();
    EXPECT_EQ(mediaControlName(), "org.mpris.MediaPlayer2.sonavel.instance" + std::to_string(::getpid()));
}

TEST_F(MediaControl, WithoutADiscNothingCanPlayAndPlaySendsNothing) {
    startWithMediaControl();
    tick();
    EXPECT_EQ(text(get(QStringLiteral("PlaybackStatus"))), "Stopped");
    EXPECT_FALSE(get(QStringLiteral("CanPlay")).toBool());
    EXPECT_FALSE(get(QStringLiteral("CanGoNext")).toBool());
    const QVariantMap meta = metadata();
    // Without a disc the metadata is still a usable map: the track id is the NoTrack path, and the
    // title key is absent rather than empty.
    EXPECT_EQ(meta.value(QStringLiteral("mpris:trackid")).value<QDBusObjectPath>().path(),
              "/org/mpris/MediaPlayer2/TrackList/NoTrack");
    EXPECT_FALSE(meta.contains(QStringLiteral("xesam:title")));
    // Starting and ticking may have sent commands already; clearing leaves just what the two calls
    // cause.
    clearCommands();
    call(QStringLiteral("Play"));
    call(QStringLiteral("PlayPause"));
    EXPECT_TRUE(playCommands().empty());
}

TEST_F(MediaControl, MetadataComesFromTheTitleFields) {
    startWithTitledDisc();
    QVariantMap meta = metadata();
    EXPECT_EQ(meta.value(QStringLiteral("xesam:trackNumber")).toInt(), 1);
    EXPECT_EQ(text(meta.value(QStringLiteral("xesam:title"))), "Bell");
    EXPECT_EQ(text(meta.value(QStringLiteral("xesam:album"))), "Three Sines");
    EXPECT_EQ(meta.value(QStringLiteral("xesam:artist")).toStringList(), QStringList{"Sonavel Trio"});
    // 60 s times 1,000,000, as lengths go out in microseconds.
    EXPECT_EQ(meta.value(QStringLiteral("mpris:length")).toLongLong(), 60'000'000);
    EXPECT_EQ(meta.value(QStringLiteral("mpris:trackid")).value<QDBusObjectPath>().path(), "/org/sonavel/Track/1");
    // Typing signals the new title at once.
    recorder_.clear();
    typeInto(200, "s");
    // The signal crosses the bus after the typing returns, so it is awaited. The assert also keeps
    // the cast below from working on an invalid variant.
    ASSERT_TRUE(pumpUntil([&] { return recorder_.last(QStringLiteral("Metadata")).isValid(); }));
    const QVariantMap changed = qdbus_cast<QVariantMap>(recorder_.last(QStringLiteral("Metadata")));
    EXPECT_EQ(text(changed.value(QStringLiteral("xesam:title"))), "Bells");
    // Stored bytes read by the code page of stored texts.
    std::strcpy(artistText, codepage::fromUtf8("Café Žluťoučký").c_str());
    // Both copies go straight into the stored texts, past the title fields, so the reads below
    // show that metadata is decoded from those bytes when asked for. A lone E9 at the end of a
    // string is not valid UTF-8, so a UTF-8 reading could not give "Café".
    std::strcpy(titleText, "Caf\xE9");  // Windows-1252
    EXPECT_EQ(metadata().value(QStringLiteral("xesam:artist")).toStringList(), QStringList{QString::fromUtf8("Café Žluťoučký")});
    EXPECT_EQ(text(metadata().value(QStringLiteral("xesam:album"))), QString::fromUtf8("Café"));
    // A track without a title is named by its number.
    call(QStringLiteral("Play"));
    tick();
    // Next does nothing at rest, hence the Play and the tick before it. Two steps then lead from
    // track 1 to the untitled track 3.
    call(QStringLiteral("Next"));
    call(QStringLiteral("Next"));
    tick();
    EXPECT_EQ(text(metadata().value(QStringLiteral("xesam:title"))), "Track 3");
}

TEST_F(MediaControl, TheArtUrlIsTheCoverKeptForTheDiscAndLeftOutWithoutOne) {
    startWithTitledDisc();
    // Asked before the file exists: a missing cover leaves the key out instead of sending an empty
    // address.
    EXPECT_FALSE(metadata().contains(QStringLiteral("mpris:artUrl")));
    // A rip kept the disc's front cover in the data directory.
    const std::string cover = dataDir() + coverArtNameOfDiscInDrive("jpg");
    std::filesystem::create_directories(std::filesystem::path(cover).parent_path());
    // The temporary stream is destroyed at the end of this statement, which closes the file, so
    // the bytes are in it when the metadata is read next.
    std::ofstream(cover) << "\xFF\xD8\xFF";
    // No tick lies in between: a cover that appears while the disc is in must show at the next
    // read.
    EXPECT_EQ(metadata().value(QStringLiteral("mpris:artUrl")).toString(),
              QUrl::fromLocalFile(QString::fromStdString(cover)).toString());
    EXPECT_TRUE(metadata().value(QStringLiteral("mpris:artUrl")).toString().startsWith("file:///"));
}

// The steps build on one another: rest, playing, paused, playing, track 2, track 1, stopped.
// Moving or removing one changes the state, and so the commands, that the following ones expect.
TEST_F(MediaControl, TransportGoesThroughTheButtonsProceduresAndIsSignalled) {
    startWithTitledDisc();
    EXPECT_EQ(text(get(QStringLiteral("PlaybackStatus"))), "Stopped");
    EXPECT_TRUE(get(QStringLiteral("CanPlay")).toBool());
    EXPECT_FALSE(get(QStringLiteral("CanPause")).toBool());
    recorder_.clear();
    clearCommands();

    call(QStringLiteral("PlayPause"));
    // From rest the command names no position; the skips below add "from" and the start of a
    // track.
    EXPECT_EQ(commands(), std::vector<std::string>{"play cdrom"});
    tick(3);  // the poll finds the disc playing
    EXPECT_EQ(text(get(QStringLiteral("PlaybackStatus"))), "Playing");
    EXPECT_EQ(text(recorder_.last(QStringLiteral("PlaybackStatus"))), "Playing");
    EXPECT_EQ(recorder_.last(QStringLiteral("CanPause")).toBool(), true);

    clearCommands();
    call(QStringLiteral("Pause"));
    EXPECT_EQ(commands(), std::vector<std::string>{"pause cdrom"});
    // Read without a tick: a pause shows at once, while the start of play above is found by the
    // poll.
    EXPECT_EQ(text(get(QStringLiteral("PlaybackStatus"))), "Paused");
    EXPECT_EQ(text(recorder_.last(QStringLiteral("PlaybackStatus"))), "Paused");
    call(QStringLiteral("PlayPause"));
    EXPECT_EQ(text(get(QStringLiteral("PlaybackStatus"))), "Playing");

    clearCommands();
    call(QStringLiteral("Next"));
    EXPECT_EQ(playCommands(), std::vector<std::string>{"play cdrom from 62000"});
    tick();
    EXPECT_EQ(text(metadata().value(QStringLiteral("xesam:title"))), "Pluck");
    EXPECT_EQ(text(qdbus_cast<QVariantMap>(recorder_.last(QStringLiteral("Metadata"))).value(QStringLiteral("xesam:title"))),
              "Pluck");
    EXPECT_TRUE(get(QStringLiteral("CanGoPrevious")).toBool());

    clearCommands();
    call(QStringLiteral("Previous"));  // within three seconds of track 2: track 1
    EXPECT_EQ(playCommands(), std::vector<std::string>{"play cdrom from 2000"});
    tick();
    clearCommands();
    call(QStringLiteral("Stop"));
    // Just the first command is fixed here; others may follow the stop.
    EXPECT_EQ(commands().front(), "stop cdrom");
    EXPECT_EQ(text(get(QStringLiteral("PlaybackStatus"))), "Stopped");
    EXPECT_EQ(text(recorder_.last(QStringLiteral("PlaybackStatus"))), "Stopped");
}

TEST_F(MediaControl, SeekAndSetPositionStayWithinTheCurrentTrack) {
    startWithTitledDisc();
    EXPECT_FALSE(get(QStringLiteral("CanSeek")).toBool());
    call(QStringLiteral("Play"));
    tick(5);
    EXPECT_TRUE(get(QStringLiteral("CanSeek")).toBool());
    const std::int64_t at = position();
    // Five ticks of about a second each come to 5 s. The range leaves one second on either side
    // for the moment at which the poll falls.
    EXPECT_GE(at, 4'000'000);
    EXPECT_LE(at, 6'000'000);

    struct Case {
        qlonglong offsetUs;
        const char* expected;  // the play command sent
    };
    // In milliseconds of the disc, playFromAndTick(7000) ends at 8000, which is 6 s into track 1.
    // Adding 10 s gives 18000. Taking off 100 s gives -92000, held at the track's start, 2000.
    // Adding 100 s gives 108000, past the track's end, and becomes the next track's start, 62000.
    const Case cases[] = {
        {10'000'000, "play cdrom from 18000"},    // 6 s into track 1 (at 2000) + 10 s
        {-100'000'000, "play cdrom from 2000"},   // before the track: its start
        {100'000'000, "play cdrom from 62000"},   // beyond its end: the next track
    };
    for (const Case& c : cases) {
        // Sets the position afresh, since the seek of the round before has moved it.
        playFromAndTick(7000);
        clearCommands();
        call(QStringLiteral("Seek"), {c.offsetUs});
        EXPECT_EQ(playCommands(), std::vector<std::string>{c.expected}) << c.offsetUs;
    }

    // The last case went on to track 2, so track 1 has to be made current again before its id is
    // used.
    playFromAndTick(7000);
    clearCommands();
    // 1 s would fit in track 2, so the id alone rules this call out. The next call has the right
    // id but asks for 61 s of a track of 60 s.
    call(QStringLiteral("SetPosition"), {QVariant::fromValue(QDBusObjectPath("/org/sonavel/Track/2")), 1'000'000LL});
    call(QStringLiteral("SetPosition"), {QVariant::fromValue(QDBusObjectPath("/org/sonavel/Track/1")), 61'000'000LL});
    EXPECT_TRUE(playCommands().empty()) << "another track's id, or beyond the track: ignored";
    call(QStringLiteral("SetPosition"), {QVariant::fromValue(QDBusObjectPath("/org/sonavel/Track/1")), 30'000'000LL});
    EXPECT_EQ(playCommands(), std::vector<std::string>{"play cdrom from 32000"});
    // Read without a tick, so the new position must come from the move itself; 1000 microseconds
    // allow for 1 ms of rounding.
    EXPECT_NEAR(double(position()), 30'000'000.0, 1000.0);

    // A paused disc stays paused where it was moved.
    call(QStringLiteral("Pause"));
    clearCommands();
    call(QStringLiteral("Seek"), {qlonglong(5'000'000)});
    const std::vector<std::string> sent = commands();
    // 30 s plus 5 s is 35 s into the track, or 37000 on the disc. The drive gets there by playing,
    // so the pause has to follow directly or the disc would sound on. Commands after the third are
    // not compared, and the size check keeps the range of three within the vector.
    ASSERT_GE(sent.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(sent.begin(), sent.begin() + 3),
              (std::vector<std::string>{"status cdrom position", "play cdrom from 37000", "pause cdrom"}));
    EXPECT_EQ(text(get(QStringLiteral("PlaybackStatus"))), "Paused");
}

TEST_F(MediaControl, ShuffleAndLoopStatusAreTheShuffleAndRepeatButtons) {
    startWithTitledDisc();
    EXPECT_FALSE(get(QStringLiteral("Shuffle")).toBool());
    EXPECT_EQ(text(get(QStringLiteral("LoopStatus"))), "None");

    clearCommands();
    set(QStringLiteral("Shuffle"), true);
    EXPECT_EQ(player.orderedPlay, 1);
    EXPECT_EQ(player.programActive, 0);
    EXPECT_EQ(playCommands().size(), 1u) << "shuffle starts playing, as the button does";
    EXPECT_TRUE(get(QStringLiteral("Shuffle")).toBool());
    EXPECT_TRUE(recorder_.last(QStringLiteral("Shuffle")).toBool());
    tick();
    set(QStringLiteral("Shuffle"), false);
    EXPECT_EQ(player.orderedPlay, 0);
    EXPECT_EQ(player.playing, 1) << "the track that plays goes on";

    set(QStringLiteral("LoopStatus"), QStringLiteral("Playlist"));
    EXPECT_EQ(player.repeatOn, 1);
    set(QStringLiteral("LoopStatus"), QStringLiteral("Track"));
    // Repeat has no form for a single track here: asking for Track leaves the flag at 1, which
    // reads back as Playlist.
    EXPECT_EQ(player.repeatOn, 1);
    EXPECT_EQ(text(get(QStringLiteral("LoopStatus"))), "Playlist");
    set(QStringLiteral("LoopStatus"), QStringLiteral("None"));
    EXPECT_EQ(player.repeatOn, 0);

    // The panel's own REPEAT area is seen too.
    recorder_.clear();
    // The flag was set to 0 above, so the click turns repeat on. The recorder was cleared first;
    // otherwise a signal from the earlier writes could satisfy the wait below.
    plat::testing::click(mainWindow(), 450, 132);
    plat::testing::pumpMessages();
    EXPECT_EQ(player.repeatOn, 1);
    ASSERT_TRUE(pumpUntil([&] { return recorder_.last(QStringLiteral("LoopStatus")).isValid(); }));
    EXPECT_EQ(text(recorder_.last(QStringLiteral("LoopStatus"))), "Playlist");
}

TEST_F(MediaControl, VolumeIsThePlayersVolumeAndMuteHearsNothing) {
    startWithTitledDisc();
    EXPECT_DOUBLE_EQ(get(QStringLiteral("Volume")).toDouble(), 1.0);
    set(QStringLiteral("Volume"), 0.25);
    EXPECT_DOUBLE_EQ(playerVolume(), 0.25);
    EXPECT_DOUBLE_EQ(get(QStringLiteral("Volume")).toDouble(), 0.25);
    set(QStringLiteral("Volume"), 7.0);  // beyond the top: full
    EXPECT_DOUBLE_EQ(playerVolume(), 1.0);

    // A change made elsewhere (the Options dialog) is signalled.
    recorder_.clear();
    setPlayerMuted(true);
    ASSERT_TRUE(pumpUntil([&] { return recorder_.last(QStringLiteral("Volume")).isValid(); }));
    // Muting is signalled as volume 0.0 although the last volume set was 1.0. Writing a volume
    // afterwards lifts the mute as well as setting the level.
    EXPECT_DOUBLE_EQ(recorder_.last(QStringLiteral("Volume")).toDouble(), 0.0);
    set(QStringLiteral("Volume"), 0.5);
    EXPECT_FALSE(playerMuted());
    EXPECT_DOUBLE_EQ(playerVolume(), 0.5);
}

TEST_F(MediaControl, RaiseRestoresTheWindowAndQuitEndsAsTheSessionsEnd) {
    startWithTitledDisc();
    plat::testing::minimizeWindow(mainWindow());
    plat::testing::pumpMessages();
    ASSERT_TRUE(plat::isMinimized(mainWindow()));
    call(QStringLiteral("Raise"), {}, root);
    EXPECT_FALSE(plat::isMinimized(mainWindow()));

    // Titles typed and not saved: no question (an unanswered one fails the script), the
    // titles are saved and the player ends.
    ASSERT_EQ(catalogDirty, 1);
    call(QStringLiteral("Quit"), {}, root);
    ASSERT_TRUE(pumpUntil([&] { return !plat::isWindow(mainWindow()); }));
    EXPECT_EQ(catalogDirty, 0);
    // The flag could be cleared without a write, so the saved file is searched as well.
    EXPECT_NE(readFile("cddat.st").find("Sonavel Trio"), std::string::npos);
}

// Next and Previous keep the state they find. At rest they send no play command; on a paused disc
// Next moves to the new track and pauses there.
TEST_F(MediaControl, NextAndPreviousAtRestStartNothingAndPausedStaysPaused) {
    startWithTitledDisc();
    EXPECT_FALSE(get(QStringLiteral("CanGoNext")).toBool()) << "at rest Next does nothing";
    EXPECT_FALSE(get(QStringLiteral("CanGoPrevious")).toBool());
    clearCommands();
    call(QStringLiteral("Next"));
    call(QStringLiteral("Previous"));
    EXPECT_TRUE(playCommands().empty());
    tick();
    EXPECT_EQ(text(get(QStringLiteral("PlaybackStatus"))), "Stopped");

    call(QStringLiteral("Play"));
    tick(5);
    EXPECT_TRUE(get(QStringLiteral("CanGoNext")).toBool());
    call(QStringLiteral("Pause"));
    clearCommands();
    call(QStringLiteral("Next"));
    // The pause must be the last command: the play from 62000 that moves the disc would otherwise
    // leave it sounding.
    EXPECT_EQ(commands().back(), "pause cdrom");
    EXPECT_EQ(playCommands(), std::vector<std::string>{"play cdrom from 62000"});
    tick();
    EXPECT_EQ(text(get(QStringLiteral("PlaybackStatus"))), "Paused");
    EXPECT_EQ(metadata().value(QStringLiteral("xesam:trackNumber")).toInt(), 2);
}

TEST_F(MediaControl, RateIsOneAndARateOfZeroPauses) {
    startWithTitledDisc();
    for (const char* name : {"Rate", "MinimumRate", "MaximumRate"})
        EXPECT_DOUBLE_EQ(get(QString::fromLatin1(name)).toDouble(), 1.0) << name;
    call(QStringLiteral("Play"));
    tick(2);
    set(QStringLiteral("Rate"), 1.0);
    // Writing the rate already in force leaves play alone, while the 0.0 written next acts as
    // Pause.
    EXPECT_EQ(player.paused, 0);
    set(QStringLiteral("Rate"), 0.0);
    EXPECT_EQ(player.paused, 1);
    EXPECT_EQ(text(get(QStringLiteral("PlaybackStatus"))), "Paused");
}

TEST_F(MediaControl, IntrospectionSaysPositionSignalsNoChanges) {
    startWithMediaControl();
    const QDBusMessage reply =
        call(QStringLiteral("Introspect"), {}, QStringLiteral("org.freedesktop.DBus.Introspectable"));
    ASSERT_FALSE(reply.arguments().isEmpty());
    const std::string xml = reply.arguments().first().toString().toStdString();
    const std::size_t at = xml.find("<property name=\"Position\" type=\"x\" access=\"read\">");
    ASSERT_NE(at, std::string::npos) << xml;
    // Cuts out the one property element, from its opening tag up to its closing one, so an
    // annotation on another property cannot satisfy the check. The value "false" tells clients
    // that they have to ask for Position themselves.
    const std::string position = xml.substr(at, xml.find("</property>", at) - at);
    EXPECT_NE(position.find("name=\"org.freedesktop.DBus.Property.EmitsChangedSignal\" value=\"false\""),
              std::string::npos)
        << position;
    for (const char* member : {"name=\"OpenUri\"", "name=\"Seeked\"", "name=\"Metadata\" type=\"a{sv}\"",
                               "name=\"Volume\" type=\"d\" access=\"readwrite\""})
        EXPECT_NE(xml.find(member), std::string::npos) << member;
    // The introspected interface is the one served.
    EXPECT_EQ(text(get(QStringLiteral("PlaybackStatus"))), "Stopped");
}

TEST_F(MediaControl, OpenUriPlaysADiscImageAndRefusesWhatItCannotPlay) {
    std::ofstream(dataDir() + "cdaudio.ini") << "[drive]\nsink=none\n";
    const std::string demo = plat::executableDirectory() + "../app/sonavel-demo";  // the build tree's
    // The space in the folder name matters: the address opened at the end spells it %20, so the
    // file is found only if the path is decoded.
    const std::string folder = dataDir() + "my discs/";
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(demo + ".cue", folder + "sonavel-demo.cue");
    std::filesystem::copy_file(demo + ".bin", folder + "sonavel-demo.bin");
    ::mkfifo((dataDir() + "fifo.cue").c_str(), 0600);

    // A titled disc is in the drive first. The refusals must leave its three tracks alone, and its
    // unsaved titles bring up the question answered near the end.
    startWithTitledDisc();
    EXPECT_EQ(get(QStringLiteral("SupportedUriSchemes"), root).toStringList(), (QStringList{"cdda", "file"}));
    EXPECT_TRUE(get(QStringLiteral("SupportedMimeTypes"), root).toStringList().contains("x-content/audio-cdda"));

    struct Refused {
        std::string uri;
        const char* error;  // a part of the error's message
    };
    // The rows fail for different reasons: the scheme, a file that does not exist, a file of the
    // wrong kind and a missing drive. The FIFO row also guards against a hang, since a plain
    // blocking open for reading waits until a writer comes.
    const Refused refused[] = {
        {"http://example.org/a.cue", "only cdda:// and file://"},
        {"file:///nonexistent/a.cue", "cannot open the disc image /nonexistent/a.cue: No such file"},
        {"file://" + dataDir() + "fifo.cue", "not a regular file"},
        {"cdda:///dev/sonavel-no-such-drive", "cannot open the CD drive /dev/sonavel-no-such-drive"},
    };
    for (const Refused& r : refused) {
        // A refusal comes back as the D-Bus error of this very call, so type and text are read
        // from its reply.
        const QDBusMessage reply = call(QStringLiteral("OpenUri"), {QString::fromStdString(r.uri)});
        EXPECT_EQ(reply.type(), QDBusMessage::ErrorMessage) << r.uri;
        EXPECT_NE(reply.errorMessage().toStdString().find(r.error), std::string::npos)
            << r.uri << ": " << reply.errorMessage().toStdString();
    }
    // Gives a disc accepted by mistake the time to show before the tracks are counted.
    tick();
    EXPECT_EQ(discToc.trackCount, 3) << "the disc before stays";

    const QDBusMessage reply =
        call(QStringLiteral("OpenUri"), {QString::fromStdString("file://" + dataDir() + "my%20discs/sonavel-demo.cue")});
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    // The typed titles of the disc before were asked about as it left.
    script_->answerMessageBox(plat::answer::no);
    tick();
    EXPECT_EQ(discToc.trackCount, 5) << "the demo disc's five pieces";
    ASSERT_TRUE(imagePlaybackBegun()) << "the demo disc is not played";
    tick();
    EXPECT_EQ(text(get(QStringLiteral("PlaybackStatus"))), "Playing");
}

// playerctl, as a new user would try it.
TEST_F(MediaControl, PlayerctlPlaysPausesSkipsAndReadsTheTitles) {
    startWithTitledDisc();
    // Takes its list by value because it puts the program and the player choice in front: {"next"}
    // runs as playerctl --player=sonavel next.
    auto playerctl = [&](std::vector<std::string> args) {
        args.insert(args.begin(), {"playerctl", "--player=sonavel"});
        return runClient(args);
    };
    // Runs without the player choice, so the listing shows whether the player can be discovered. A
    // negative exit code is taken to mean that the tool could not be started, and the test is
    // skipped.
    const RunResult list = runClient({"playerctl", "--list-all"});
    if (list.exitCode < 0) GTEST_SKIP() << "playerctl is not installed";
    EXPECT_NE(list.output.find("sonavel"), std::string::npos) << list.output;

    EXPECT_EQ(playerctl({"play"}).exitCode, 0);
    tick(2);
    EXPECT_EQ(playerctl({"status"}).output, "Playing\n");
    EXPECT_EQ(playerctl({"metadata", "--format", "{{artist}} - {{album}} - {{title}}"}).output,
              "Sonavel Trio - Three Sines - Bell\n");
    EXPECT_EQ(playerctl({"next"}).exitCode, 0);
    tick();
    EXPECT_EQ(playerctl({"metadata", "title"}).output, "Pluck\n");
    EXPECT_EQ(playerctl({"pause"}).exitCode, 0);
    EXPECT_EQ(playerctl({"status"}).output, "Paused\n");
    EXPECT_EQ(player.paused, 1);
    EXPECT_EQ(playerctl({"play-pause"}).exitCode, 0);
    EXPECT_EQ(player.paused, 0);
    // Track 2 has had one tick, which is inside the three seconds in which Previous goes back a
    // track, so track 1 follows.
    EXPECT_EQ(playerctl({"previous"}).exitCode, 0);
    tick();
    EXPECT_EQ(playerctl({"metadata", "xesam:trackNumber"}).output, "1\n");
}
