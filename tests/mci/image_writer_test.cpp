// The BIN/CUE writer, read back through libcdio.
#include <gtest/gtest.h>

#include "platform/mci/cdio_disc.h"
#include "platform/mci/cdio_image_writer.h"
#include "tests/support/cdimage_tones.h"

namespace plat {
namespace {

ImageTrack audioTrack(std::uint32_t sectors, std::string title) {
    ImageTrack t;
    // Two values per sample, left and right, all zero for silence. The cast makes the
    // multiplication run in size_t, so a large sector count does not wrap at 32 bits.
    t.samples.assign(std::size_t(sectors) * cd::samplesPerSector * 2, 0);
    t.title = std::move(title);
    return t;
}

TEST(ImageWriter, CdTextComesBackThroughLibcdio) {
    std::string dir = cdimage::makeTempDir();
    ImageDisc disc;
    disc.performer = "Ensemble";
    disc.title = "Say \"hello\"";  // a quote would end the sheet's text early
    // The lengths of 75 and 10 sectors fix the layout checked below: track 2 starts at sector 75
    // and the lead-out follows at 85.
    disc.tracks.push_back(audioTrack(75, "One"));
    disc.tracks.push_back(audioTrack(10, "Two\nlines"));
    disc.tracks.back().performer = "Guest";
    std::string error;
    ASSERT_TRUE(writeBinCue(dir + "d.cue", dir + "d.bin", disc, error)) << error;

    CdioHandle handle = openCdio({dir + "d.cue", false}, error);
    ASSERT_TRUE(handle) << error;
    CdioDisc read;
    ASSERT_TRUE(readCdioDisc(handle.get(), read, error)) << error;
    EXPECT_EQ(read.text.performer, "Ensemble");
    EXPECT_EQ(read.text.title, "Say 'hello'");
    // A cue sheet is read line by line, so a line break inside a title has to become a space or it
    // would split the entry.
    EXPECT_EQ(read.text.trackTitles, (std::vector<std::string>{"One", "Two lines"}));
    EXPECT_EQ(read.text.trackPerformers.at(1), "Guest");
    EXPECT_EQ(read.trackLsn, (std::vector<std::int32_t>{0, 75}));
    EXPECT_EQ(read.leadOutLsn, 85);
}

TEST(ImageWriter, PartSectorsArePaddedWithSilence) {
    ImageTrack t;
    // One full sector plus a single stereo sample: the count has to round up to 2, or that last
    // sample would be lost.
    t.samples.assign(cd::samplesPerSector * 2 + 2, 1);
    EXPECT_EQ(imageTrackSectors(t), 2u);
}

TEST(ImageWriter, RefusesWhatNoDiscHolds) {
    std::string dir = cdimage::makeTempDir();
    struct Case {
        const char* name;
        std::size_t tracks;
        std::string cue;
        const char* error;
    };
    // A CD numbers its tracks from 1 to 99, so the first two cases sit just outside both ends. The
    // third has a valid track count, which leaves the missing directory of the cue file as the
    // reason to fail.
    const Case cases[] = {
        {"no tracks", 0, dir + "a.cue", "1 to 99"},
        {"100 tracks", 100, dir + "b.cue", "1 to 99"},
        {"unwritable place", 1, dir + "no/such/dir/c.cue", "cannot write"},
    };
    for (const Case& c : cases) {
        ImageDisc disc;
        for (std::size_t i = 0; i < c.tracks; ++i) disc.tracks.push_back(audioTrack(1, ""));
        std::string error;
        EXPECT_FALSE(writeBinCue(c.cue, dir + "x.bin", disc, error)) << c.name;
        // Only a part of the message is matched, so its wording may change around that part.
        EXPECT_NE(error.find(c.error), std::string::npos) << c.name << ": " << error;
    }
}

}  // namespace
}  // namespace plat
