// The libcdio drive on disc images the tests write: table of contents, digital playback
// captured in a WAV file, pause and resume, the door, broken images.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <thread>

#include "platform/mci/cdio_drive.h"
#include "platform/clock.h"
#include "tests/support/cdimage_tones.h"

namespace plat {
namespace {

using cdimage::ToneTrack;

// Tracks of 2 s, 2 s and 3 s: on the disc timeline 2000, 4000 and 6000 ms, end 9000.
const std::vector<ToneTrack> threeTones = {{440, 150}, {620, 150}, {1000, 225}};
// The frequencies of threeTones in track order, given to strongestTone as the candidates to choose
// from.
const std::vector<double> tones = {440, 620, 1000};

// Waits (in real time, polling) until `done` holds; false after a generous guard time,
// so a fault fails the test instead of hanging it.
bool eventually(const std::function<bool()>& done) {
    // The deadline uses the steady clock and not the platform clock, because tests install a
    // VirtualClock that stands still between calls of advance; measured by that, the guard time
    // would never run out.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
        // The deadline is looked at after done() has failed, so the condition is tried at least
        // once however slow the machine is.
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// The image frame (0 = the image's first frame) a captured frame came from, using the
// counter on its right channel and the frame the test expects it near.
std::int64_t imageFrame(std::int16_t counter, std::int64_t near) {
    // The counter repeats after 0x8000 frames, so it gives a position only within such a block.
    // The first guess puts it in the block that holds near; the true frame may lie in the block
    // before or after. For near 32770 and counter 32767 the guess is 65535, but 32767 is 3 frames
    // away and wins. The expected frame must be less than half a block, 16384 frames, off.
    std::int64_t base = near - (near & 0x7FFF);
    std::int64_t best = base + counter;
    // The list is built once, before best can change, so both neighbours are counted from the
    // first guess.
    for (std::int64_t c : {best - 0x8000, best + 0x8000})
        if (std::llabs(c - near) < std::llabs(best - near)) best = c;
    return best;
}

// Counts frames of a capture whose counter does not follow the frame before it.
int discontinuities(const std::vector<std::int16_t>& samples) {
    // Samples are interleaved left and right, with the counter at odd indexes. A capture of fewer
    // than two frames gives 0, so callers also check the size before they rely on the result.
    int breaks = 0;
    // Index 3 is the right channel of the second frame and i - 2 that of the frame before it. The
    // successor goes through frameCounter so that the roll-over to 0 is not taken for a break.
    for (std::size_t i = 3; i < samples.size(); i += 2)
        if (cdimage::frameCounter(samples[i - 2] + 1) != samples[i]) ++breaks;
    return breaks;
}

// Gives each test a directory for its image and capture and builds drives whose sound goes to a
// WAV file there. File names are appended to dir_ directly, so it has to end in a separator.
class CdioImageDrive : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = cdimage::makeTempDir();
        wav_ = dir_ + "capture.wav";
    }
    // The virtual clocks are locals of the test bodies. Without this the next test in the process
    // would find a pointer to a clock that no longer exists.
    void TearDown() override { setCurrentClock(nullptr); }

    // With the fast pace a play ends without waiting for time to pass, which suits tests of what
    // is played. Tests of when it is played ask for SinkPace::clock and move a VirtualClock
    // themselves.
    std::unique_ptr<CdioDrive> makeDrive(const std::string& image, SinkPace pace = SinkPace::fast) {
        CdioDriveOptions options;
        options.source.path = image;
        options.sink.kind = SinkKind::wav;
        options.sink.pace = pace;
        options.sink.wavPath = wav_;
        return std::make_unique<CdioDrive>(options);
    }
    std::unique_ptr<CdioDrive> threeToneDrive(SinkPace pace = SinkPace::fast) {
        return makeDrive(cdimage::writeToneDisc(dir_, threeTones).cuePath, pace);
    }
    static bool stopped(CdioDrive& drive) { return drive.state() == TransportState::stopped; }
    // Reads the whole file afresh on each call, so the result also holds earlier plays written to
    // the same file; tests that play repeatedly cut off what they have already seen.
    std::vector<std::int16_t> capture() const { return cdimage::readWavSamples(wav_); }

    std::string dir_;
    std::string wav_;
};

TEST_F(CdioImageDrive, TableOfContentsOnTheDiscTimeline) {
    auto drive = threeToneDrive();
    ASSERT_TRUE(drive->ready());
    EXPECT_FALSE(drive->doorOpen());
    const DriveToc& toc = drive->toc();
    ASSERT_EQ(toc.tracks.size(), 3u);
    // The disc timeline begins 150 sectors before the image, and at 75 sectors a second that is
    // 2000 ms. Track 2 follows 150 sectors later, at 4000.
    const std::int32_t starts[] = {2000, 4000, 6000}, lengths[] = {2000, 2000, 3000};
    for (std::size_t t = 0; t < 3; ++t) {
        EXPECT_EQ(toc.tracks[t].startMs, starts[t]) << "track " << t + 1;
        EXPECT_EQ(toc.tracks[t].lengthMs, lengths[t]) << "track " << t + 1;
        EXPECT_TRUE(toc.tracks[t].audio);
    }
    EXPECT_EQ(toc.endMs, 9000);
    // A stopped drive with a disc reports the start of the first track, not 0; 0 is the answer
    // without a disc.
    EXPECT_EQ(drive->positionMs(), 2000);
    EXPECT_EQ(drive->state(), TransportState::stopped);
    EXPECT_EQ(drive->discText().performer, "Test Performer");
    EXPECT_EQ(drive->discText().trackTitles.at(2), "Track 3");
}

TEST_F(CdioImageDrive, DiscFramesAreTheSectorsOfTheTableOfContents) {
    // Tracks of 76, 77 and 1 sectors: frames are exact where milliseconds are not.
    auto drive = makeDrive(cdimage::writeToneDisc(dir_, {{440, 76}, {620, 77}, {1000, 1}}).cuePath);
    ASSERT_TRUE(drive->ready());
    const DiscFrames frames = drive->frames();
    EXPECT_EQ(frames.firstTrack, 1);
    // Sectors on the disc timeline: 150, then 150 + 76 = 226, then 226 + 77 = 303. The last track
    // has one sector, so the lead-out is at 304.
    EXPECT_EQ(frames.starts, (std::vector<std::int32_t>{150, 226, 303}));
    EXPECT_EQ(frames.leadOut, 304);
}

TEST_F(CdioImageDrive, TrackLengthsAddUpWhereSectorsFallBetweenMilliseconds) {
    // 1/75 s is 13.33 ms: lengths are differences of the starts, so summing them
    // from the first start (as the player does) gives every start exactly.
    auto drive = makeDrive(cdimage::writeToneDisc(dir_, {{440, 76}, {620, 77}, {1000, 1}}).cuePath);
    ASSERT_TRUE(drive->ready());
    const DriveToc& toc = drive->toc();
    std::int32_t s = toc.firstStartMs();
    for (const DriveTrack& t : toc.tracks) {
        EXPECT_EQ(t.startMs, s);
        s += t.lengthMs;
    }
    EXPECT_EQ(s, toc.endMs);
    // 154 sectors are 154 * 40 / 3 = 2053 ms in whole numbers, so the end is 4053. Lengths cut to
    // milliseconds one by one would be 1013, 1026 and 13, in sum 2052, and the end would come out
    // a millisecond early.
    EXPECT_EQ(toc.endMs, 2000 + 154 * 40 / 3);
}

TEST_F(CdioImageDrive, PlaysTrackThreeFromItsStart) {
    auto drive = threeToneDrive();
    ASSERT_EQ(drive->play(6000, 9000), DriveStatus::ok);
    // play returns while a worker is still writing, so the capture and the final position can be
    // read only once the drive has stopped.
    ASSERT_TRUE(eventually([&] { return stopped(*drive); }));
    EXPECT_EQ(drive->positionMs(), 9000);
    auto samples = capture();
    // 225 sectors of 588 frames with two samples each.
    ASSERT_EQ(samples.size(), 225u * 588 * 2);
    EXPECT_EQ(cdimage::strongestTone(samples.data(), 2048, tones), 1000);
    // The counter numbers frames from the start of the image, which lacks the 150 sectors before
    // track 1: track 3 starts at image sector 300, though at sector 450 of the disc timeline.
    EXPECT_EQ(samples[1], cdimage::frameCounter(300 * 588)) << "the first frame played is track 3's first";
    EXPECT_EQ(discontinuities(samples), 0);
}

TEST_F(CdioImageDrive, PlayFromLandsInTheMillisecondAsked) {
    auto drive = threeToneDrive();
    std::size_t before = 0;  // the capture keeps every play, one after the other
    // The starting points include a track's first and last millisecond, a boundary between tracks
    // and times that fall inside a sector, so a drive that rounds to whole sectors of 13.33 ms
    // fails here.
    for (std::int32_t from : {2000, 2001, 2500, 3999, 4000, 4013, 5333, 8899}) {
        SCOPED_TRACE(from);
        ASSERT_EQ(drive->play(from, from + 100), DriveStatus::ok);
        ASSERT_TRUE(eventually([&] { return stopped(*drive); }));
        auto all = capture();
        std::vector<std::int16_t> samples(all.begin() + std::ptrdiff_t(before), all.end());
        before = all.size();
        // 100 ms are 4410 frames, and a millisecond is 44.1 of them, hence the tolerance of 45.
        ASSERT_NEAR(double(samples.size()) / 2, 4410, 45) << "100 ms, give or take the millisecond each end lands in";
        // An estimate that only has to be near enough for imageFrame. For 4013 it is 2013 * 441 /
        // 10 = 88773, which on the disc timeline still falls in millisecond 4012; the first frame
        // inside 4013 is the next one, 88774.
        std::int64_t near = std::int64_t(from - 2000) * 441 / 10;
        std::int64_t first = imageFrame(samples[1], near) + 150 * 588;  // on the disc timeline
        EXPECT_EQ(first * 1000 / 44100, from);
        std::int64_t last = imageFrame(samples[samples.size() - 1], near + 4410) + 150 * 588;
        // The end is exclusive: it is the frame after the last one played that falls in the
        // millisecond asked for.
        EXPECT_EQ((last + 1) * 1000 / 44100, from + 100) << "stops where it was asked to";
        EXPECT_EQ(discontinuities(samples), 0);
        EXPECT_EQ(drive->positionMs(), from + 100);
    }
}

TEST_F(CdioImageDrive, StraightPlayCrossesATrackBoundaryWithoutAGap) {
    auto drive = threeToneDrive();
    ASSERT_EQ(drive->play(3500, 4500), DriveStatus::ok);
    ASSERT_TRUE(eventually([&] { return stopped(*drive); }));
    auto samples = capture();
    std::size_t frames = samples.size() / 2;
    ASSERT_EQ(frames, 44100u * 1000 / 1000);  // 1 s: 0.5 s of each track
    EXPECT_EQ(discontinuities(samples), 0);
    EXPECT_EQ(cdimage::strongestTone(samples.data(), 2048, tones), 440);
    // The last 2048 frames of the capture; the factor 2 turns frames into samples.
    EXPECT_EQ(cdimage::strongestTone(samples.data() + 2 * (frames - 2048), 2048, tones), 620);
    // Half a second is 22050 frames, so this is the right channel of the first frame after the
    // boundary, and it must carry the number of image sector 150.
    EXPECT_EQ(samples[2 * 22050 + 1], cdimage::frameCounter(150 * 588)) << "track 2 begins half-way";
}

TEST_F(CdioImageDrive, PauseHoldsAndResumeGoesOnWhereItStopped) {
    // The clock starts far from 0 so that a position worked out from the absolute time instead of
    // the time passed would show up as wrong.
    VirtualClock clock(100000);
    setCurrentClock(&clock);
    auto drive = threeToneDrive(SinkPace::clock);
    ASSERT_EQ(drive->play(2000, 9000), DriveStatus::ok);
    clock.advance(500);
    // The clock jumps at once, but the worker follows on its own thread, so the position has to be
    // waited for.
    ASSERT_TRUE(eventually([&] { return drive->positionMs() == 2500; }));
    ASSERT_EQ(drive->pause(), DriveStatus::ok);
    EXPECT_EQ(drive->state(), TransportState::paused);
    EXPECT_EQ(drive->positionMs(), 2500);
    EXPECT_EQ(capture().size(), 2u * 22050) << "the capture holds what was heard, no more";

    // Time that passes during the pause must not count. The real sleep gives a worker that wrongly
    // goes on the chance to write something before the checks.
    clock.advance(1000);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(drive->positionMs(), 2500);
    EXPECT_EQ(capture().size(), 2u * 22050);

    ASSERT_EQ(drive->resume(), DriveStatus::ok);
    EXPECT_EQ(drive->state(), TransportState::playing);
    clock.advance(500);
    // 500 ms before the pause and 500 after it make 3000. If the paused second were counted, the
    // position would run on to 4000.
    ASSERT_TRUE(eventually([&] { return drive->positionMs() == 3000; }));
    ASSERT_EQ(drive->stop(), DriveStatus::ok);
    EXPECT_EQ(drive->positionMs(), 2000) << "stop returns to the first track";
    auto samples = capture();
    // One second was heard in all, and the capture starts at the image's first frame, whose
    // counter is 0.
    ASSERT_EQ(samples.size(), 2u * 44100);
    EXPECT_EQ(samples[1], 0);
    EXPECT_EQ(discontinuities(samples), 0) << "resume neither skips nor repeats";
}

TEST_F(CdioImageDrive, StopsAndClosesCleanlyWhileTheWorkerWaits) {
    // A clock that never moves holds the worker in the sink; stop, a new play and the
    // drive's destruction must still return.
    VirtualClock clock(5000);
    setCurrentClock(&clock);
    auto drive = threeToneDrive(SinkPace::clock);
    ASSERT_EQ(drive->play(2000, 9000), DriveStatus::ok);
    // Only once frames have been written is it certain that the worker has reached the sink, which
    // is the situation the calls below must cope with.
    ASSERT_TRUE(eventually([&] { return drive->playback()->framesWritten() > 0; }));
    // A play during a play takes over without a stop in between, and the position shows the new
    // start at once, before any time has passed.
    ASSERT_EQ(drive->play(4000, 9000), DriveStatus::ok);
    EXPECT_EQ(drive->positionMs(), 4000);
    ASSERT_EQ(drive->stop(), DriveStatus::ok);
    EXPECT_EQ(drive->state(), TransportState::stopped);
    ASSERT_EQ(drive->play(6000, 9000), DriveStatus::ok);
    // More than 4410 frames, or 100 ms, are counted although the clock stands still: frames are
    // written ahead of the time they are heard.
    ASSERT_TRUE(eventually([&] { return drive->playback()->framesWritten() > 4410; }));
    // The check is that this returns. The guard time in eventually does not cover it, so a worker
    // that cannot be woken would hang the test here.
    drive.reset();
}

TEST_F(CdioImageDrive, VolumeScalesTheSamplesOnACubicCurveAndMuteSilences) {
    struct Case {
        std::uint16_t level;
        bool muted;
        std::int64_t factor;  // in 1/65536
    };
    // The factor is the cube of level / 1000, times 65536: 500 gives 0.125 * 65536 = 8192, and 100
    // gives 65.5, rounded to 66. The muted case has a level well above 0, so its silence can only
    // come from the mute.
    const Case cases[] = {{1000, false, 65536}, {500, false, 8192}, {100, false, 66}, {0, false, 0}, {800, true, 0}};
    auto drive = threeToneDrive();
    // The reference is played before any setVolume. The first case, level 1000, must then
    // reproduce it sample for sample.
    ASSERT_EQ(drive->play(2000, 2100), DriveStatus::ok);
    ASSERT_TRUE(eventually([&] { return stopped(*drive); }));
    const std::vector<std::int16_t> asRecorded = capture();
    ASSERT_EQ(asRecorded.size(), 2u * 4410);
    std::size_t before = asRecorded.size();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        ASSERT_EQ(drive->setVolume(c.level, c.muted), DriveStatus::ok);
        ASSERT_EQ(drive->play(2000, 2100), DriveStatus::ok);
        ASSERT_TRUE(eventually([&] { return stopped(*drive); }));
        const std::vector<std::int16_t> all = capture();
        ASSERT_EQ(all.size() - before, asRecorded.size());
        // Mismatches are counted and checked once, since an EXPECT per sample could print
        // thousands of failures. Adding 32768 before the shift rounds to the nearest value: at
        // level 500 a sample of 1004 gives 125.5 and becomes 126.
        int wrong = 0;
        for (std::size_t i = 0; i < asRecorded.size(); ++i)
            if (all[before + i] != std::int16_t((asRecorded[i] * c.factor + 32768) >> 16)) ++wrong;
        EXPECT_EQ(wrong, 0);
        before = all.size();
    }
}

TEST_F(CdioImageDrive, AnOutputThatCannotOpenIsNamedAndPlayGoesOnSilentlyOnTime) {
    VirtualClock clock(100000);
    setCurrentClock(&clock);
    auto drive = threeToneDrive(SinkPace::clock);
    EXPECT_EQ(drive->outputError(), "");
    ASSERT_EQ(drive->play(2000, 9000), DriveStatus::ok);
    clock.advance(500);
    ASSERT_TRUE(eventually([&] { return drive->positionMs() == 2500; }));

    // The call reports the failure, yet the transport is not stopped by it: the position goes on
    // following the clock with nothing to hear.
    EXPECT_EQ(drive->setOutput("sonavel-no-such-device"), DriveStatus::deviceError);
    const std::string error = drive->outputError();
    EXPECT_NE(error.find("cannot open sound device sonavel-no-such-device: "), std::string::npos) << error;
    EXPECT_EQ(drive->state(), TransportState::playing);
    clock.advance(500);
    EXPECT_TRUE(eventually([&] { return drive->positionMs() == 3000; })) << "silently, on time";

    EXPECT_EQ(drive->setOutput("default"), DriveStatus::ok) << "back to the output the configuration names";
    EXPECT_EQ(drive->outputError(), "");
    clock.advance(500);
    ASSERT_TRUE(eventually([&] { return drive->positionMs() == 3500; }));
    ASSERT_EQ(drive->pause(), DriveStatus::ok);
    const std::vector<std::int16_t> samples = capture();
    // The file holds just the 500 ms since the output came back. Its first frame is image frame
    // 44100, one second into the disc, which is position 3000: the silent half second passed on
    // the disc but was not recorded.
    ASSERT_EQ(samples.size(), 2u * 22050);
    EXPECT_EQ(samples[1], cdimage::frameCounter(44100)) << "the new output goes on from the frame heard last";
    EXPECT_EQ(discontinuities(samples), 0);
}

TEST_F(CdioImageDrive, OpeningTheDoorTakesTheDiscOut) {
    auto drive = threeToneDrive();
    ASSERT_EQ(drive->play(2000, 9000), DriveStatus::ok);
    ASSERT_EQ(drive->openDoor(), DriveStatus::ok);
    EXPECT_TRUE(drive->doorOpen());
    // The image file is still there and a refresh normally loads what it finds, so the open door
    // has to keep it from doing so.
    drive->refresh();
    EXPECT_FALSE(drive->ready()) << "the disc stays out until it is loaded again";
    EXPECT_EQ(drive->positionMs(), 0);
    EXPECT_EQ(drive->play(2000, 3000), DriveStatus::notReady);
    ASSERT_EQ(drive->closeDoor(), DriveStatus::ok);
    EXPECT_TRUE(drive->ready());
    EXPECT_EQ(drive->toc().endMs, 9000);
    EXPECT_EQ(drive->positionMs(), 2000);
}

TEST_F(CdioImageDrive, AnImageReplacedInPlaceIsAnotherDisc) {
    auto drive = threeToneDrive();
    drive->refresh();
    // Two refreshes of an untouched image must give the same identity, otherwise a player would
    // see a disc change each time it looks.
    const std::string before = drive->mediumIdentity();
    drive->refresh();
    EXPECT_EQ(drive->mediumIdentity(), before);
    // Another disc written under the same name, as an image exchanged within a second.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    cdimage::writeToneDisc(dir_, {{440, 150}, {880, 300}});
    drive->refresh();
    ASSERT_TRUE(drive->ready());
    EXPECT_EQ(drive->toc().tracks.size(), 2u);
    // 150 + 300 sectors are 6000 ms, after the 2000 before track 1.
    EXPECT_EQ(drive->toc().endMs, 8000);
    EXPECT_NE(drive->mediumIdentity(), before);
}

TEST_F(CdioImageDrive, DataTrackIsRefusedByPlay) {
    auto drive = makeDrive(cdimage::writeToneDisc(dir_, {{0, 150, false}, {440, 150}}).cuePath);
    ASSERT_TRUE(drive->ready());
    ASSERT_EQ(drive->toc().tracks.size(), 2u);
    EXPECT_FALSE(drive->toc().tracks[0].audio);
    EXPECT_TRUE(drive->toc().tracks[1].audio);
    // The track in which play starts decides: a single millisecond in the data track is refused,
    // and the state stays stopped. The audio track behind it can still be played.
    EXPECT_EQ(drive->play(2000, 2001), DriveStatus::notAudio);
    EXPECT_EQ(drive->state(), TransportState::stopped);
    EXPECT_EQ(drive->play(4000, 4100), DriveStatus::ok);
}

TEST_F(CdioImageDrive, AudioStopsWhereADataTrackBegins) {
    auto drive = makeDrive(cdimage::writeToneDisc(dir_, {{440, 75}, {0, 75, false}}).cuePath);
    // The range runs on into the data track, but it starts in audio and so is accepted. Playing
    // ends at the boundary, after 75 sectors or one second, at 3000 instead of 4000.
    ASSERT_EQ(drive->play(2000, 4000), DriveStatus::ok);
    ASSERT_TRUE(eventually([&] { return stopped(*drive); }));
    EXPECT_EQ(capture().size(), 2u * 75 * 588);
    EXPECT_EQ(drive->positionMs(), 3000);
}

// One way an image can be unusable. The name becomes part of the test's name, where GoogleTest
// allows only letters, digits and underscores.
struct BrokenImage {
    const char* name;
    std::function<std::string(const std::string& dir)> make;  // returns the image path
    const char* diagnostic;                                   // part of the reason given
};

class CdioBrokenImage : public CdioImageDrive, public ::testing::WithParamInterface<BrokenImage> {};

TEST_P(CdioBrokenImage, IsNotReadyAndSaysWhy) {
    auto drive = makeDrive(GetParam().make(dir_));
    drive->refresh();
    EXPECT_FALSE(drive->ready());
    EXPECT_EQ(drive->play(2000, 3000), DriveStatus::notReady);
    EXPECT_EQ(drive->positionMs(), 0);
    // The lines are joined because the reason may stand in any of them.
    std::string said;
    for (const std::string& line : drive->takeDiagnostics()) said += line + "\n";
    EXPECT_NE(said.find(GetParam().diagnostic), std::string::npos) << said;
    // The second refresh meets the same fault again. A drive that is polled regularly would
    // otherwise fill the log with one and the same line.
    drive->refresh();
    EXPECT_TRUE(drive->takeDiagnostics().empty()) << "the same reason is not repeated";
}

INSTANTIATE_TEST_SUITE_P(
    Images, CdioBrokenImage,
    ::testing::Values(
        BrokenImage{"MissingImage", [](const std::string& dir) { return dir + "none.cue"; }, "No such file"},
        BrokenImage{"CueNamesAMissingBin",
                    [](const std::string& dir) {
                        auto disc = cdimage::writeToneDisc(dir, threeTones);
                        // The CUE sheet stays intact, so the failure shows up only when the file
                        // it names is looked for.
                        unlink(disc.binPath.c_str());
                        return disc.cuePath;
                    },
                    "disc.bin"},
        BrokenImage{"BinCutBeforeTheLastTrack",
                    [](const std::string& dir) {
                        auto disc = cdimage::writeToneDisc(dir, threeTones);
                        // A sector has 588 frames of 4 bytes, 2352 in all. Just 200 sectors remain
                        // while the last track starts at 300, so nothing of it is left to shorten.
                        // EXPECT is used because an ASSERT returns without a value, which a
                        // function returning a string cannot do.
                        EXPECT_EQ(truncate(disc.binPath.c_str(), 2352 * 200), 0);
                        return disc.cuePath;
                    },
                    "cut short"},
        BrokenImage{"CueWithoutTracks",
                    [](const std::string& dir) {
                        // The temporary stream is closed at the end of this statement, so the file
                        // is complete before its path is handed out.
                        std::ofstream(dir + "empty.cue") << "REM nothing here\n";
                        return dir + "empty.cue";
                    },
                    "cannot open disc image"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CdioImageDrive, AnImageThatAppearsLaterIsLoadedLikeADisc) {
    std::string cue = dir_ + "late.cue";
    auto drive = makeDrive(cue);
    // The drive is built before the image exists: a missing file is a drive without a disc, not a
    // failure to build it.
    EXPECT_FALSE(drive->ready());
    cdimage::writeToneDisc(dir_, threeTones, "late");
    drive->refresh();
    EXPECT_TRUE(drive->ready());
}

TEST_F(CdioImageDrive, ASectorThatCannotBeReadEndsPlayThereAndSaysSo) {
    auto disc = cdimage::writeToneDisc(dir_, threeTones);
    auto drive = makeDrive(disc.cuePath);
    ASSERT_TRUE(drive->ready());
    // The table of contents was read from the whole file, so it still ends at 9000 and the play
    // below is accepted. Of track 3, sectors 300 to 374 remain, 75 sectors or one second, hence
    // the stop at 7000.
    ASSERT_EQ(truncate(disc.binPath.c_str(), 2352 * 375), 0);  // cut while loaded
    ASSERT_EQ(drive->play(6000, 9000), DriveStatus::ok);
    ASSERT_TRUE(eventually([&] { return stopped(*drive); }));
    EXPECT_EQ(capture().size(), 2u * 75 * 588) << "what could be read was played";
    EXPECT_EQ(drive->positionMs(), 7000);
    std::string said;
    for (const std::string& line : drive->takeDiagnostics()) said += line + "\n";
    EXPECT_NE(said.find("cannot read audio sectors"), std::string::npos) << said;
}

TEST_F(CdioImageDrive, BinCutInsideTheLastTrackShortensIt) {
    auto disc = cdimage::writeToneDisc(dir_, threeTones);
    // Here the cut comes before the drive is built, so the shorter end is part of the table of
    // contents from the start: 375 sectors are 5000 ms, and the end is 7000 instead of 9000.
    ASSERT_EQ(truncate(disc.binPath.c_str(), 2352 * 375), 0);
    auto drive = makeDrive(disc.cuePath);
    ASSERT_TRUE(drive->ready());
    EXPECT_EQ(drive->toc().endMs, 2000 + 375 * 40 / 3);
    ASSERT_EQ(drive->play(6000, drive->toc().endMs), DriveStatus::ok);
    ASSERT_TRUE(eventually([&] { return stopped(*drive); }));
    EXPECT_EQ(capture().size(), 2u * 75 * 588);
}

}  // namespace
}  // namespace plat
