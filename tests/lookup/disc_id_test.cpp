// Disc IDs against published vectors, from a layout in frames and from the virtual
// drive's table of contents in milliseconds.
#include <gtest/gtest.h>

#include <cstring>

#include "lookup/disc_id.h"
#include "platform/mci/driver.h"
#include "platform/mci/virtual_drive.h"

namespace lookup {
namespace {

// MusicBrainz's documented example: "1 6 95462 150 15363 32314 46592 63414 80489"
// (first track, last track, lead-out, offsets) has the disc ID below; its freedb ID
// follows from the CDDB rule: digit sums of the starts in whole seconds (2, 204, 430,
// 621, 845, 1073) give 52 = 0x34, the playing time 1272 - 2 = 1270 s = 0x4f6, 6 tracks.
plat::DiscFrames documentedExample() {
    plat::DiscFrames f;
    f.starts = {150, 15363, 32314, 46592, 63414, 80489};
    f.audio.assign(6, true);
    f.leadOut = 95462;
    return f;
}

TEST(DiscIds, PublishedVectors) {
    DiscIds ids;
    std::string error;
    ASSERT_TRUE(computeDiscIds(documentedExample(), ids, error)) << error;
    EXPECT_EQ(ids.musicBrainz, "49HHV7Eb8UKF3aQiNmu1GR8vKTY-");
    EXPECT_EQ(ids.freedb, "3404f606");
    EXPECT_EQ(ids.cddbOffsets, documentedExample().starts);
    EXPECT_EQ(ids.cddbSeconds, 1272);
}

TEST(DiscIds, TheVirtualDriveGivesTheSameIdsFromItsMilliseconds) {
    // The same disc described as the virtual drive holds it: track lengths in ms, the
    // first track at 2 s; each start is the millisecond that holds its frame.
    const plat::DiscFrames example = documentedExample();
    auto ms = [](std::int32_t frame) { return std::int32_t(std::int64_t(frame) * 1000 / 75); };
    plat::DiscDescription disc;
    for (std::size_t i = 0; i < example.starts.size(); ++i) {
        const std::int32_t end = i + 1 < example.starts.size() ? example.starts[i + 1] : example.leadOut;
        disc.tracks.push_back({ms(end) - ms(example.starts[i]), true});
    }
    plat::resetMciDriver();
    plat::installDrive(std::make_unique<plat::VirtualDrive>(disc));
    char answer[200];
    ASSERT_EQ(plat::mciSendString("open cdaudio shareable alias cdrom", answer, sizeof answer), 0u);
    ASSERT_EQ(plat::mciSendString("info cdrom frames", answer, sizeof answer), 0u);
    plat::resetMciDriver();
    EXPECT_STREQ(answer, "1 6 95462 150 15363 32314 46592 63414 80489");
    plat::DiscFrames frames;
    ASSERT_TRUE(framesFromTocString(answer, frames));
    EXPECT_EQ(frames.starts, example.starts);
    EXPECT_EQ(frames.leadOut, example.leadOut);
    DiscIds ids;
    std::string error;
    ASSERT_TRUE(computeDiscIds(frames, ids, error)) << error;
    EXPECT_EQ(ids.musicBrainz, "49HHV7Eb8UKF3aQiNmu1GR8vKTY-");
    EXPECT_EQ(ids.freedb, "3404f606");
}

TEST(DiscIds, TrailingDataTrackIsLeftOutOfTheMusicBrainzIdOnly) {
    // An enhanced CD: the example's six audio tracks, a data session after the gap.
    plat::DiscFrames enhanced = documentedExample();
    enhanced.starts.push_back(95462 + 11400);
    enhanced.audio.push_back(false);
    enhanced.leadOut = 95462 + 11400 + 30000;
    DiscIds ids;
    std::string error;
    ASSERT_TRUE(computeDiscIds(enhanced, ids, error)) << error;
    EXPECT_EQ(ids.musicBrainz, "49HHV7Eb8UKF3aQiNmu1GR8vKTY-");
    EXPECT_NE(ids.freedb, "3404f606");
    EXPECT_EQ(ids.freedb.substr(6), "07") << "the freedb ID counts all seven tracks";
}

TEST(DiscIds, TocStringsThatAreNoneAreRefused) {
    for (const char* text : {"", "1 6 95462", "1 2 9000 150", "1 2 9000 150 x", "2 1 9000 150", "1 1 99999999999 150",
                             "1 1 9000 150 4000", "-1 1 9000 150"}) {
        plat::DiscFrames frames;
        frames.leadOut = 7;
        EXPECT_FALSE(framesFromTocString(text, frames)) << text;
        EXPECT_EQ(frames.leadOut, 7);
    }
}

TEST(DiscIds, LayoutsOfNoDiscAreRefused) {
    struct Case {
        const char* what;
        std::vector<std::int32_t> starts;
        std::int32_t leadOut;
        const char* error;
    };
    const Case cases[] = {
        {"no track", {}, 1000, "no tracks"},
        {"starts out of order", {150, 9000, 8000}, 20000, "out of order"},
        {"lead-out before the last start", {150, 9000}, 8000, "ends before"},
        {"100 tracks", std::vector<std::int32_t>(100, 0), 1000, "no tracks"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        plat::DiscFrames f;
        f.starts = c.starts;
        f.audio.assign(c.starts.size(), true);
        f.leadOut = c.leadOut;
        DiscIds ids;
        std::string error;
        EXPECT_FALSE(computeDiscIds(f, ids, error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
    plat::DiscFrames dataOnly = documentedExample();
    dataOnly.audio.assign(6, false);
    DiscIds ids;
    std::string error;
    EXPECT_FALSE(computeDiscIds(dataOnly, ids, error));
    EXPECT_NE(error.find("no audio"), std::string::npos) << error;
}

}  // namespace
}  // namespace lookup
