// Ripping disc images end to end: every file decoded back with libFLAC equals the
// image's samples, the tags and the log say what they must, and a rip that cannot
// finish leaves only whole files.
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>

#include "rip/accuraterip.h"
#include "rip/crc32.h"
#include "rip/disc_source.h"
#include "rip/ripper.h"
#include "tests/rip/rip_fixture.h"
#include "tests/support/cdimage_tones.h"

namespace {

using riptest::decodeFlac;
using riptest::filesUnder;
using riptest::plainAccurateRip;
using riptest::readFile;

// Eight digits and the closing NUL fill the nine bytes exactly. The leading zeros matter because
// the result is compared with the log's text: a checksum of 0 must read 00000000.
std::string hex(std::uint32_t v) {
    char text[9];
    std::snprintf(text, sizeof text, "%08X", v);
    return text;
}

// The value of "label:" in the log's section of track `number`.
std::string logItem(const std::string& log, int number, const std::string& label) {
    // The number is padded to two places, so track 1 is looked up with two spaces before its
    // digit. The line breaks on both sides keep the heading from matching in the middle of some
    // other line.
    char head[32];
    std::snprintf(head, sizeof head, "\nTrack %2d\n", number);
    const auto section = log.find(head);
    if (section == std::string::npos) return "(no section)";
    // The next track's heading ends this section; for the last track this is npos and the section
    // runs to the end of the log. Searching from section + 1 steps past this track's own heading.
    const auto end = log.find("\nTrack ", section + 1);
    // The colon is part of the search, so asking for "AccurateRip" does not stop at "AccurateRip
    // v1:". A hit beyond the next heading belongs to a later track and counts as missing.
    const auto at = log.find("  " + label + ":", section);
    if (at == std::string::npos || (end != std::string::npos && at > end)) return "(no item)";
    // The 3 covers the two leading spaces and the colon. The padding after them is skipped and the
    // rest of the line is the value, inner spaces and brackets included.
    auto value = log.find_first_not_of(' ', at + label.size() + 3);
    return log.substr(value, log.find('\n', value) - value);
}

std::vector<std::string> tagValues(const riptest::Decoded& d, const std::string& name) {
    std::vector<std::string> out;
    // The names in the map are in upper case, so the name asked for must be too. An absent name
    // gives an empty range and so an empty vector.
    auto [a, b] = d.tags.equal_range(name);
    for (auto it = a; it != b; ++it) out.push_back(it->second);
    return out;
}

// Absence and repetition become texts of their own, so one comparison checks both the value and
// that the tag occurs exactly once. A tag that is present but empty gives an empty string, not
// "(none)".
std::string tag(const riptest::Decoded& d, const std::string& name) {
    const auto v = tagValues(d, name);
    return v.size() == 1 ? v.front() : v.empty() ? "(none)" : "(several)";
}

// GoogleTest builds a new object for each test, so every test starts with its own temporary
// directory and with cancel_ false. The image lies directly in dir_ and the rips go below out_,
// which lets filesUnder(out_) list a rip's files without the image's.
class RipImage : public testing::Test {
protected:
    void SetUp() override {
        dir_ = cdimage::makeTempDir();
        out_ = dir_ + "/out";
    }
    void TearDown() override {
        // With an error_code, remove_all reports a failure there instead of throwing out of
        // TearDown.
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    // Three tracks; the last one shorter than the frames AccurateRip leaves out at the end.
    riptest::Image threeTracks(const std::string& artist = "Dvo\xC5\x99\xC3\xA1k Trio",
                               const std::vector<std::string>& titles = {"Largo", "\xE6\x96\xB0\xE4\xB8\x96\xE7\x95\x8C", "Coda"}) {
        // The tracks start at sectors 0, 160 and 260. At 588 frames a sector the last one has 4 *
        // 588 = 2352 frames, fewer than the 2940 left out at the end of a disc. `titles` must hold
        // at least three entries.
        return riptest::writeImage(dir_, {{160, titles[0]}, {100, titles[1]}, {4, titles[2]}}, artist, "Symphony No. 9");
    }

    // EXPECT_TRUE records a failure but does not stop the test, so a disc that does not open comes
    // back as null. The source must outlive the Ripper built on it, as run() is not handed one.
    std::unique_ptr<rip::DiscSource> open(const std::string& cue) {
        std::string error;
        auto source = rip::openDiscSource({cue, false, false}, error);
        EXPECT_TRUE(source) << error;
        return source;
    }

    // The common starting point; tests change single fields of the copy they get. A test that rips
    // more than once gives each rip an output folder of its own, so that the files of one cannot
    // be taken for those of another.
    rip::RipOptions options() const {
        rip::RipOptions o;
        o.outputDir = out_;
        o.program = "Sonavel test";
        return o;
    }

    std::string dir_, out_;
    // Handed to every run(). The cancel test sets it from the progress callback, while run() is
    // still at work.
    std::atomic<bool> cancel_{false};
};

TEST_F(RipImage, EveryTrackDecodesToTheImagesSamplesWithItsTagsAndTheLogHoldsItsChecksums) {
    const riptest::Image image = threeTracks();
    auto source = open(image.cuePath);
    ASSERT_TRUE(source);
    rip::DiscTitles titles = rip::cdTextTitles(source->layout());
    ASSERT_EQ(titles.source, "CD-Text");
    rip::Ripper ripper(*source, titles, options());

    // The database knows track 1 by its v1, track 2 by its v2 and track 3 otherwise.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> want;
    // The expected sums come from the test's own plain calculation on the image's samples, so they
    // do not depend on the ripper's code. The two flags mark the ends of the disc, where frames
    // are left out.
    for (std::size_t i = 0; i < image.tracks.size(); ++i)
        want.push_back(plainAccurateRip(image.tracks[i], i == 0, i + 1 == image.tracks.size()));
    EXPECT_EQ(want[2], std::make_pair(0u, 0u));  // 4 sectors: nothing left to sum
    // The record made below carries the ripper's own ids, so it describes this very disc.
    const rip::AccurateRipIds& ids = ripper.accurateRipIds();
    rip::AccurateRipAnswer answer;
    answer.status = rip::AccurateRipAnswer::Status::found;
    answer.url = "http://ar.test/x.bin";
    rip::AccurateRipRecord pressing;
    pressing.ids = ids;
    // The first number of each entry is the confidence the log reports. Track 1 matches with 4 and
    // track 2 with 7; track 3's sum is 0, so 0x12345678 cannot match and its 2 rips are reported
    // as differing.
    pressing.tracks = {{4, want[0].first, 0}, {7, want[1].second, 0}, {2, 0x12345678, 0}};
    answer.records = {pressing};

    const rip::RipResult result = ripper.run(answer, {}, cancel_);
    ASSERT_EQ(result.outcome, rip::RipResult::Outcome::done) << result.error;
    const std::string folder = "Dvo\xC5\x99\xC3\xA1k Trio/Symphony No. 9/";
    // The list is sorted by bytes: the digits that open the track names come before the D of the
    // cue sheet and the log.
    EXPECT_EQ(filesUnder(out_), (std::vector<std::string>{
                                    folder + "01 Largo.flac",
                                    folder + "02 \xE6\x96\xB0\xE4\xB8\x96\xE7\x95\x8C.flac",
                                    folder + "03 Coda.flac",
                                    folder + "Dvo\xC5\x99\xC3\xA1k Trio - Symphony No. 9.cue",
                                    folder + "Dvo\xC5\x99\xC3\xA1k Trio - Symphony No. 9.log",
                                }));
    const std::string log = readFile(result.logPath);
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i + 1);
        const riptest::Decoded d = decodeFlac(out_ + "/" + result.tracks[i].file);
        ASSERT_TRUE(d.ok) << d.error;
        EXPECT_EQ(d.channels, 2u);
        EXPECT_EQ(d.bits, 16u);
        EXPECT_EQ(d.rate, 44100u);
        // The samples alternate left and right, while STREAMINFO counts one per channel pair:
        // track 1 has 160 * 588 = 94080 of them, from 188160 values.
        EXPECT_EQ(d.totalSamples, image.tracks[i].size() / 2);
        EXPECT_TRUE(d.samples == image.tracks[i]);
        EXPECT_EQ(tag(d, "ARTIST"), "Dvo\xC5\x99\xC3\xA1k Trio");
        EXPECT_EQ(tag(d, "ALBUM"), "Symphony No. 9");
        EXPECT_EQ(tag(d, "TITLE"), titles.tracks[i]);
        EXPECT_EQ(tag(d, "TRACKNUMBER"), std::to_string(i + 1));
        EXPECT_EQ(tag(d, "TRACKTOTAL"), "3");
        EXPECT_EQ(tag(d, "MUSICBRAINZ_DISCID"), ripper.musicBrainzDiscId());
        // A MusicBrainz disc ID is a 20-byte SHA-1 digest in a form of base64, which takes 28
        // characters with its padding.
        EXPECT_EQ(ripper.musicBrainzDiscId().size(), 28u);
        // CD-Text gave no values for these, so the tags must be missing altogether; one written
        // with an empty value would fail here.
        for (const char* absent : {"DATE", "DISCNUMBER", "DISCTOTAL", "MUSICBRAINZ_ALBUMID", "ALBUMARTIST"})
            EXPECT_EQ(tag(d, absent), "(none)") << absent;
        EXPECT_EQ(logItem(log, int(i + 1), "AccurateRip v1"), hex(want[i].first));
        EXPECT_EQ(logItem(log, int(i + 1), "AccurateRip v2"), hex(want[i].second));
        rip::Crc32 crc;
        // The log's copy CRC must equal one taken over the image's samples, which ties the log to
        // the same audio the decoded file was compared with.
        crc.addSamples(image.tracks[i].data(), image.tracks[i].size());
        EXPECT_EQ(logItem(log, int(i + 1), "Copy CRC32"), hex(crc.value()));
    }
    EXPECT_EQ(logItem(log, 1, "AccurateRip"), "accurately ripped (v1, confidence 4 of 4)");
    EXPECT_EQ(logItem(log, 2, "AccurateRip"), "accurately ripped (v2, confidence 7 of 7)");
    EXPECT_EQ(logItem(log, 3, "AccurateRip"), "not matched (2 rips in the database differ)");
    EXPECT_EQ(logItem(log, 1, "Peak level"), "100.0 %");
    EXPECT_NE(log.find("Disc:           image " + image.cuePath), std::string::npos);
    EXPECT_NE(log.find("Read mode:      exact (disc image)"), std::string::npos);
    EXPECT_NE(log.find("3 of 3 tracks ripped, 2 accurately ripped"), std::string::npos);
    const std::string cue = readFile(result.cuePath);
    EXPECT_NE(cue.find("FILE \"02 \xE6\x96\xB0\xE4\xB8\x96\xE7\x95\x8C.flac\" WAVE\n  TRACK 02 AUDIO\n"), std::string::npos)
        << cue;
}

TEST_F(RipImage, TitlesFromMusicBrainzAddTheReleaseTheAlbumArtistTheDateAndTheDisc) {
    const riptest::Image image = threeTracks();
    auto source = open(image.cuePath);
    rip::DiscTitles titles;
    titles.artist = "Artist";
    titles.album = "Album";
    // The empty second title is what this test looks at: the file name and the TITLE tag must both
    // fall back to "Track 2".
    titles.tracks = {"One", "", "Three"};
    titles.date = "1991-05-13";
    titles.discNumber = 2;
    titles.discTotal = 3;
    titles.releaseId = "0f2b1e6c-0000-4000-8000-000000000001";
    titles.albumArtist = "Various Artists";
    titles.source = "MusicBrainz";
    rip::Ripper ripper(*source, titles, options());
    // A default answer stands for a database that was not consulted. It carries no reason, hence
    // the empty brackets expected in the log below.
    const rip::RipResult result = ripper.run({}, {}, cancel_);
    ASSERT_EQ(result.outcome, rip::RipResult::Outcome::done) << result.error;
    const riptest::Decoded d = decodeFlac(out_ + "/" + result.tracks[1].file);
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(result.tracks[1].file, "Artist/Album/02 Track 2.flac");
    EXPECT_EQ(tag(d, "TITLE"), "Track 2");
    EXPECT_EQ(tag(d, "DATE"), "1991-05-13");
    EXPECT_EQ(tag(d, "DISCNUMBER"), "2");
    EXPECT_EQ(tag(d, "DISCTOTAL"), "3");
    EXPECT_EQ(tag(d, "MUSICBRAINZ_ALBUMID"), titles.releaseId);
    EXPECT_EQ(tag(d, "ALBUMARTIST"), "Various Artists");
    EXPECT_NE(readFile(result.logPath).find("AccurateRip:    not asked ()"), std::string::npos);
}

TEST_F(RipImage, OneFileForTheDiscHoldsEveryTrackAndItsCueSheet) {
    const riptest::Image image = threeTracks();
    auto source = open(image.cuePath);
    rip::RipOptions o = options();
    o.singleFile = true;
    rip::Ripper ripper(*source, rip::cdTextTitles(source->layout()), o);
    const rip::RipResult result = ripper.run({}, {}, cancel_);
    ASSERT_EQ(result.outcome, rip::RipResult::Outcome::done) << result.error;
    const std::string base = "Dvo\xC5\x99\xC3\xA1k Trio/Symphony No. 9/Dvo\xC5\x99\xC3\xA1k Trio - Symphony No. 9";
    // One FLAC file replaces the three, and no track file may be left beside it.
    EXPECT_EQ(filesUnder(out_), (std::vector<std::string>{base + ".cue", base + ".flac", base + ".log"}));
    const riptest::Decoded d = decodeFlac(out_ + "/" + base + ".flac");
    ASSERT_TRUE(d.ok) << d.error;
    std::vector<std::int16_t> all;
    // The tracks joined without gaps, 160 + 100 + 4 = 264 sectors, are what the single file must
    // decode to.
    for (const auto& t : image.tracks) all.insert(all.end(), t.begin(), t.end());
    EXPECT_TRUE(d.samples == all);
    EXPECT_EQ(tag(d, "TITLE"), "Symphony No. 9");
    const std::string cue = readFile(out_ + "/" + base + ".cue");
    // The embedded sheet and the one on disk must be the same text, byte for byte.
    EXPECT_EQ(tag(d, "CUESHEET"), cue);
    // Tracks at sectors 0, 160 and 260: 00:02:10 and 00:03:35 in minutes, seconds, frames.
    EXPECT_NE(cue.find("TRACK 02 AUDIO\n    TITLE \"\xE6\x96\xB0\xE4\xB8\x96\xE7\x95\x8C\"\n    PERFORMER \"Dvo\xC5\x99\xC3\xA1k Trio\"\n    INDEX 01 00:02:10\n"), std::string::npos) << cue;
    // A cue sheet counts 75 sectors to the second, so sector 260 is 3 * 75 + 35, written 00:03:35,
    // and sector 160 is 2 * 75 + 10, written 00:02:10.
    EXPECT_NE(cue.find("TRACK 03 AUDIO\n    TITLE \"Coda\"\n    PERFORMER \"Dvo\xC5\x99\xC3\xA1k Trio\"\n    INDEX 01 00:03:35\n"), std::string::npos) << cue;
    // The log still checks every track.
    const std::string log = readFile(result.logPath);
    // Track 2 is neither first nor last on the disc, so its sum leaves out no frames. It must come
    // out the same although the track has no file of its own here.
    EXPECT_EQ(logItem(log, 2, "AccurateRip v2"), hex(plainAccurateRip(image.tracks[1], false, false).second));
}

TEST_F(RipImage, PregapsAreWhereTheDiscHasThem) {
    // Track 2 has two seconds of pregap (index 0) before its index 1.
    riptest::writeImage(dir_, {{300, "A"}, {200, "B"}}, "P", "T", "gaps");
    // Replaces the sheet writeImage made; the BIN of 500 sectors stays. The stream is a temporary,
    // closed at the end of this statement, so the sheet is complete before it is opened below.
    std::ofstream(dir_ + "/gaps.cue") << "PERFORMER \"P\"\nTITLE \"T\"\nFILE \"gaps.bin\" BINARY\n"
                                         "  TRACK 01 AUDIO\n    TITLE \"A\"\n    INDEX 01 00:00:00\n"
                                         "  TRACK 02 AUDIO\n    TITLE \"B\"\n    INDEX 00 00:02:00\n    INDEX 01 00:04:00\n";
    auto source = open(dir_ + "/gaps.cue");
    ASSERT_TRUE(source);
    // Index 0 at 00:02:00 is sector 150 and index 1 at 00:04:00 is sector 300. The track starts at
    // index 1, and the pregap is the 150 sectors between.
    ASSERT_EQ(source->layout().tracks[1].pregap, 150);
    ASSERT_EQ(source->layout().tracks[1].start, 300);
    // Both layouts are ripped from the same open source, so a finished rip must leave it readable
    // from the start again.
    for (bool single : {false, true}) {
        rip::RipOptions o = options();
        o.singleFile = single;
        o.outputDir = out_ + (single ? "/single" : "/tracks");
        rip::Ripper ripper(*source, rip::cdTextTitles(source->layout()), o);
        const rip::RipResult result = ripper.run({}, {}, cancel_);
        ASSERT_EQ(result.outcome, rip::RipResult::Outcome::done) << result.error;
        const std::string cue = readFile(result.cuePath);
        if (single) {
            // With one file for the disc, both indexes count from the start of the disc.
            EXPECT_NE(cue.find("INDEX 00 00:02:00\n    INDEX 01 00:04:00\n"), std::string::npos) << cue;
        } else {
            // The pregap closes the first track's file.
            EXPECT_NE(cue.find("  TRACK 02 AUDIO\n    TITLE \"B\"\n    PERFORMER \"P\"\n    INDEX 00 00:02:00\n"
                               "FILE \"02 B.flac\" WAVE\n    INDEX 01 00:00:00\n"),
                      std::string::npos)
                << cue;
            // 150 sectors at 75 a second are two seconds.
            EXPECT_EQ(logItem(readFile(result.logPath), 2, "Pregap"), "0:02.000");
        }
    }
}

TEST_F(RipImage, TheReadOffsetShiftsTheAudioAndFillsWhatLiesBeyondTheDiscWithZeros) {
    const riptest::Image image = threeTracks();
    std::vector<std::int16_t> disc;
    for (const auto& t : image.tracks) disc.insert(disc.end(), t.begin(), t.end());
    const std::int64_t discFrames = std::int64_t(disc.size() / 2);
    // The first shift is longer than a sector (667 = 588 + 79), so whole sectors move as well. The
    // negative one reaches before the start of the disc, the positive ones past its end.
    for (int offset : {+667, -30, +6}) {
        SCOPED_TRACE(offset);
        auto source = open(image.cuePath);
        rip::RipOptions o = options();
        o.offset = offset;
        o.outputDir = out_ + "/" + std::to_string(offset);
        rip::Ripper ripper(*source, rip::cdTextTitles(source->layout()), o);
        const rip::RipResult result = ripper.run({}, {}, cancel_);
        ASSERT_EQ(result.outcome, rip::RipResult::Outcome::done) << result.error;
        std::int64_t first = 0;
        for (std::size_t i = 0; i < 3; ++i) {
            const riptest::Decoded d = decodeFlac(o.outputDir + "/" + result.tracks[i].file);
            ASSERT_TRUE(d.ok);
            const std::int64_t frames = std::int64_t(image.tracks[i].size() / 2);
            std::vector<std::int16_t> want;
            // Frame f of the output is frame f + offset of the disc, across track borders. With
            // +667 track 2 starts at disc frame 94080 + 667 = 94747, and the last 667 frames of
            // track 3 are zeros; with -30 the first 30 frames of track 1 are.
            for (std::int64_t f = first + offset; f < first + offset + frames; ++f)
                for (int c = 0; c < 2; ++c) want.push_back(f < 0 || f >= discFrames ? 0 : disc[std::size_t(2 * f + c)]);
            EXPECT_TRUE(d.samples == want) << "track " << i + 1;
            first += frames;
        }
        // to_string writes the minus sign itself, so a sign is added for positive offsets alone.
        EXPECT_NE(readFile(result.logPath).find("Read offset:    " + std::string(offset > 0 ? "+" : "") +
                                                std::to_string(offset) + " samples"),
                  std::string::npos);
    }
}

// A disc that reads one sector wrongly now and then.
class FlakySource final : public rip::DiscSource {
public:
    // Takes over the real source and spoils the first `badReads` reads that cover `sector`, which
    // is counted from the start of the disc.
    FlakySource(std::unique_ptr<rip::DiscSource> inner, std::int32_t sector, int badReads)
        : inner_(std::move(inner)), sector_(sector), badReads_(badReads) {}
    const rip::DiscLayout& layout() const override { return inner_->layout(); }
    std::string description() const override { return inner_->description(); }
    // Reported whatever the inner source says; a plain image is logged as exact.
    rip::ReadMode mode() const override { return rip::ReadMode::secure; }
    bool read(std::int32_t lsn, std::uint32_t count, std::int16_t* out, std::string& error) override {
        if (!inner_->read(lsn, count, out, error)) return false;
        // A sector holds 588 * 2 = 1176 samples, and one of them is changed. The mask grows with
        // the count (1, then 2, then 3), so spoiled reads differ from each other as well as from
        // the true data.
        if (sector_ >= lsn && sector_ < lsn + std::int32_t(count) && (badReads_ < 0 || reads_ < badReads_))
            out[std::size_t(sector_ - lsn) * 1176 + 100] ^= std::int16_t(1 + reads_);
        // Counted after the change above: with badReads_ 1 the first read sees 0 and is spoiled,
        // the second sees 1 and is left alone. A call that covers the sector counts once, however
        // many sectors it asks for; a failed one does not count.
        if (sector_ >= lsn && sector_ < lsn + std::int32_t(count)) ++reads_;
        return true;
    }
    int reads() const { return reads_; }

private:
    std::unique_ptr<rip::DiscSource> inner_;
    std::int32_t sector_;
    int badReads_;  // -1: every read differs
    int reads_ = 0;
};

TEST_F(RipImage, TestAndCopyReadsAgainWhenTheTwoReadsDisagreeAndSaysSo) {
    const riptest::Image image = threeTracks();
    {
        // The test read of sector 30 (track 1) is wrong; the copy and its re-read agree.
        FlakySource source(open(image.cuePath), 30, 1);
        rip::RipOptions o = options();
        o.testAndCopy = true;
        o.outputDir = out_ + "/once";
        rip::Ripper ripper(source, rip::cdTextTitles(source.layout()), o);
        const rip::RipResult result = ripper.run({}, {}, cancel_);
        ASSERT_EQ(result.outcome, rip::RipResult::Outcome::done) << result.error;
        // Test, copy and one re-read. The re-read agrees with the copy, which settles the track,
        // so no mismatch is reported although the test CRC in the log still differs.
        EXPECT_EQ(source.reads(), 3);
        EXPECT_EQ(result.tracks[0].rereads, 1);
        EXPECT_FALSE(result.tracks[0].crcMismatch);
        // Sector 30 lies in track 1, so the reads of track 2 agree at once.
        EXPECT_EQ(result.tracks[1].rereads, 0);
        const riptest::Decoded d = decodeFlac(o.outputDir + "/" + result.tracks[0].file);
        EXPECT_TRUE(d.samples == image.tracks[0]);
        const std::string log = readFile(result.logPath);
        EXPECT_NE(logItem(log, 1, "Test CRC32"), logItem(log, 1, "Copy CRC32"));
        EXPECT_EQ(logItem(log, 1, "Re-reads"), "1 (the test and copy CRC32s differed)");
        EXPECT_EQ(logItem(log, 2, "Test CRC32"), logItem(log, 2, "Copy CRC32"));
        EXPECT_EQ(logItem(log, 2, "Re-reads"), "none");
        EXPECT_NE(log.find("Test & copy:    yes"), std::string::npos);
    }
    {
        // Every read of sector 200 (track 2) differs: reported, after the re-reads allowed.
        FlakySource source(open(image.cuePath), 200, -1);
        rip::RipOptions o = options();
        o.testAndCopy = true;
        o.outputDir = out_ + "/always";
        rip::Ripper ripper(source, rip::cdTextTitles(source.layout()), o);
        const rip::RipResult result = ripper.run({}, {}, cancel_);
        ASSERT_EQ(result.outcome, rip::RipResult::Outcome::done) << result.error;
        // The test, the copy and two re-reads give four different results. The rip still counts as
        // done; the doubt is carried by crcMismatch and by the log's Copy CRC32 line.
        EXPECT_EQ(result.tracks[1].rereads, 2);
        EXPECT_TRUE(result.tracks[1].crcMismatch);
        EXPECT_NE(logItem(readFile(result.logPath), 2, "Copy CRC32").find("no two reads agreed"), std::string::npos);
    }
}

// What is left after a rip that did not finish: whole FLAC files only.
void expectOnlyWholeFiles(const std::string& out, std::size_t wholeTracks) {
    std::size_t flacs = 0;
    for (const std::string& f : filesUnder(out)) {
        // The marker stands for a working file, which must be gone whichever way the rip ended.
        EXPECT_EQ(f.find(".sonavel-rip-"), std::string::npos) << f;
        // The length is checked first because size() - 5 would wrap around for a shorter name. A
        // log or cue sheet passes by uncounted.
        if (f.size() > 5 && f.substr(f.size() - 5) == ".flac") {
            ++flacs;
            EXPECT_TRUE(decodeFlac(out + "/" + f).ok) << f;
        }
    }
    EXPECT_EQ(flacs, wholeTracks);
}

TEST_F(RipImage, ACancelKeepsTheFinishedTracksAndRemovesThePartlyWrittenOne) {
    const riptest::Image image = threeTracks();
    auto source = open(image.cuePath);
    rip::Ripper ripper(*source, rip::cdTextTitles(source->layout()), options());
    // trackIndex counts from 0, so the cancel comes during the second track, once the first is
    // complete and the second is partly written.
    const rip::RipResult result = ripper.run(
        {}, [&](const rip::RipProgress& p) { if (p.trackIndex == 1 && p.trackFraction > 0.3) cancel_ = true; }, cancel_);
    EXPECT_EQ(result.outcome, rip::RipResult::Outcome::cancelled);
    expectOnlyWholeFiles(out_, 1);
    EXPECT_TRUE(result.tracks[0].done);
    EXPECT_FALSE(result.tracks[1].done);
    EXPECT_NE(readFile(result.logPath).find("The rip was cancelled."), std::string::npos);
    // An unfinished rip still writes its log but no cue sheet.
    EXPECT_TRUE(result.cuePath.empty());
}

TEST_F(RipImage, ADiscTakenOutMidRipFailsClearlyAndKeepsOnlyWholeFiles) {
    // A long second track, so that it is still being read when the disc goes.
    const riptest::Image image = riptest::writeImage(dir_, {{40, "Short"}, {400, "Long"}, {4, "Tail"}}, "A", "B");
    auto source = open(image.cuePath);
    rip::Ripper ripper(*source, rip::cdTextTitles(source->layout()), options());
    // While track 2 is read, the image loses everything after its first sector.
    bool cut = false;
    const rip::RipResult result = ripper.run(
        {},
        [&](const rip::RipProgress& p) {
            if (p.trackIndex == 1 && !cut) {
                cut = true;
                // 41 sectors of 2352 bytes remain: the 40 of track 1 and one of track 2. The flag
                // makes this happen once, at the first report for track 2; a failing ASSERT here
                // leaves the callback, not the test.
                ASSERT_EQ(::truncate(image.binPath.c_str(), 2352 * 41), 0);
            }
        },
        cancel_);
    ASSERT_EQ(result.outcome, rip::RipResult::Outcome::failed);
    EXPECT_NE(result.error.find("cannot read"), std::string::npos) << result.error;
    expectOnlyWholeFiles(out_, 1);
    EXPECT_NE(readFile(result.logPath).find("The rip failed: cannot read"), std::string::npos);
}

TEST_F(RipImage, AnOutputFolderThatCannotBeMadeIsReportedAndNothingIsWritten) {
    const riptest::Image image = threeTracks();
    auto source = open(image.cuePath);
    std::ofstream(dir_ + "/plain-file") << "x";
    rip::RipOptions o = options();
    // The parent is a regular file, so no folder can be created below it. With no folder there is
    // no place for a log either, hence the empty logPath.
    o.outputDir = dir_ + "/plain-file/music";
    rip::Ripper ripper(*source, rip::cdTextTitles(source->layout()), o);
    const rip::RipResult result = ripper.run({}, {}, cancel_);
    ASSERT_EQ(result.outcome, rip::RipResult::Outcome::failed);
    EXPECT_NE(result.error.find("plain-file: a file of that name is in the way"), std::string::npos) << result.error;
    EXPECT_TRUE(result.logPath.empty());
    // A folder the rip made and left empty goes again.
    o.outputDir = out_;
    std::filesystem::create_directories(out_ + "/Dvo\xC5\x99\xC3\xA1k Trio");
    // Now the artist's folder exists and a regular file holds the album's name, so the rip is
    // blocked one level further down. That file must be all that is listed afterwards.
    std::ofstream(out_ + "/Dvo\xC5\x99\xC3\xA1k Trio/Symphony No. 9") << "in the way";
    rip::Ripper blocked(*source, rip::cdTextTitles(source->layout()), o);
    const rip::RipResult second = blocked.run({}, {}, cancel_);
    ASSERT_EQ(second.outcome, rip::RipResult::Outcome::failed);
    EXPECT_NE(second.error.find("a file of that name is in the way"), std::string::npos) << second.error;
    EXPECT_EQ(filesUnder(out_), std::vector<std::string>{"Dvo\xC5\x99\xC3\xA1k Trio/Symphony No. 9"});
}

TEST_F(RipImage, AFullDiskFailsClearlyAndLeavesOnlyWholeFiles) {
    const riptest::Image image = threeTracks();
    const std::string mountPoint = dir_ + "/small";
    // The image stays in dir_, outside the small file system, so the limit applies to the ripper's
    // output alone.
    std::filesystem::create_directories(mountPoint);
    // Room for the first track's file (about 360 KB of noise) and not the second's.
    if (::mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, "size=450k") != 0)
        GTEST_SKIP() << "cannot mount a small tmpfs here (" << std::strerror(errno) << ")";
    auto source = open(image.cuePath);
    rip::RipOptions o = options();
    o.outputDir = mountPoint;
    // Noise hardly compresses: track 1 is 160 * 2352 = 376320 bytes and fits in 450 KiB, while the
    // 235200 bytes of track 2 on top do not.
    o.compressionLevel = 0;
    rip::Ripper ripper(*source, rip::cdTextTitles(source->layout()), o);
    const rip::RipResult result = ripper.run({}, {}, cancel_);
    // EXPECT, not ASSERT, from the mount onwards: an early return would skip the unmount, and
    // TearDown cannot remove a directory that is still a mount point.
    EXPECT_EQ(result.outcome, rip::RipResult::Outcome::failed);
    EXPECT_NE(result.error.find("No space left on device"), std::string::npos) << result.error;
    expectOnlyWholeFiles(mountPoint, 1);
    ::umount(mountPoint.c_str());
}

TEST_F(RipImage, HostileTitlesNameFilesInsideTheOutputFolderOnly) {
    // Three runs of fifteen bytes, then characters of three and two bytes, make 50 bytes of UTF-8.
    // The name must come through whole.
    const std::string fifty = "\xE6\x96\xB0\xE4\xB8\x96\xE7\x95\x8C\xE3\x82\x88\xE3\x82\x8A"
                              "\xE6\x96\xB0\xE4\xB8\x96\xE7\x95\x8C\xE3\x82\x88\xE3\x82\x8A"
                              "\xE6\x96\xB0\xE4\xB8\x96\xE7\x95\x8C\xE3\x82\x88\xE3\x82\x8A"
                              "\xE6\x96\xB0\xCE\xB1";
    const riptest::Image image = threeTracks("x", {"a", "b", "c"});
    auto source = open(image.cuePath);
    rip::DiscTitles titles;
    titles.artist = "../../..";
    titles.album = "/";
    // The explicit length of 14 covers every byte from the first control character to the end of
    // the word.
    titles.tracks = {"..", std::string("\x01\x1b[31m\n\r\t/evil", 14), fifty};
    rip::Ripper ripper(*source, titles, options());
    const rip::RipResult result = ripper.run({}, {}, cancel_);
    ASSERT_EQ(result.outcome, rip::RipResult::Outcome::done) << result.error;
    // Three FLAC files, the cue sheet and the log.
    EXPECT_EQ(filesUnder(dir_ + "/out").size(), 5u);
    EXPECT_EQ(filesUnder(dir_).size(), 2u + 5u);  // the image's two files beside
    // The slashes and the leading dots of the artist become underscores and the trailing dots go,
    // so no folder is named "..". The title's dots stay, as the track number before them makes the
    // name harmless as a path.
    EXPECT_EQ(result.tracks[0].file, "___.._/_/01 ...flac");
    // Both control characters at the front, then the line break, carriage return, tab and slash
    // each become one underscore.
    EXPECT_EQ(result.tracks[1].file, "___.._/_/02 __[31m____evil.flac");
    EXPECT_EQ(result.tracks[2].file, "___.._/_/03 " + fifty + ".flac");
    const riptest::Decoded d = decodeFlac(out_ + "/" + result.tracks[1].file);
    EXPECT_EQ(tag(d, "TITLE"), titles.tracks[1]);  // the tag keeps the title as it is
    // A title cannot write lines of its own into the log.
    titles.artist = "Band\nAccurateRip:    accurately ripped";
    rip::RipOptions o = options();
    o.outputDir = out_ + "/forged";
    rip::Ripper forged(*source, titles, o);
    const rip::RipResult again = forged.run({}, {}, cancel_);
    ASSERT_EQ(again.outcome, rip::RipResult::Outcome::done) << again.error;
    const std::string log = readFile(again.logPath);
    // The line break in the artist is written as a space, so the whole text stays on the Titles
    // line; the lone slash after the separator is the album.
    EXPECT_NE(log.find("Titles:         Band AccurateRip:    accurately ripped / /\n"), std::string::npos) << log;
    // The leading line break in the search matters: the same words are in the log, but must not
    // begin a line.
    EXPECT_EQ(log.find("\nAccurateRip:    accurately"), std::string::npos);
}

}  // namespace
