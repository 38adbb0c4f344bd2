// The AccurateRip checksums against a separate, plain reading of their definition, the
// disc identifiers and address, and the database entry's binary form.
#include <gtest/gtest.h>

#include <random>

#include "rip/accuraterip.h"
#include "rip/crc32.h"
#include "rip/disc_source.h"
#include "tests/rip/rip_fixture.h"

namespace {

std::vector<std::int16_t> noise(std::size_t frames, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> sample(-32768, 32767);
    std::vector<std::int16_t> s(frames * 2);
    for (auto& v : s) v = std::int16_t(sample(random));
    return s;
}

TEST(AccurateRipChecksum, AgreesWithThePlainDefinitionForEveryPlaceOnTheDiscAndEveryLength) {
    struct Case {
        std::size_t frames;
        bool first, last;
    };
    // Lengths around the frames left out: a track shorter than what its ends leave out
    // sums nothing, one just longer sums its middle only.
    const Case cases[] = {
        {588 * 40, false, false}, {588 * 40, true, false}, {588 * 40, false, true}, {588 * 40, true, true},
        {2939, true, false},      {2940, true, false},     {2940, false, true},     {2941, false, true},
        {5879, true, true},       {5880, true, true},      {0, false, true},        {1, true, true},
        {100, false, false},
    };
    unsigned seed = 1;
    for (const Case& c : cases) {
        const auto samples = noise(c.frames, seed++);
        const auto [wantV1, wantV2] = riptest::plainAccurateRip(samples, c.first, c.last);
        // Fed whole and in uneven pieces, as the rip feeds it.
        rip::AccurateRipSum whole(c.frames, c.first, c.last), pieces(c.frames, c.first, c.last);
        whole.add(samples.data(), c.frames);
        for (std::size_t at = 0; at < c.frames;) {
            const std::size_t n = std::min<std::size_t>(c.frames - at, 1 + (at * 7919) % 1000);
            pieces.add(samples.data() + 2 * at, n);
            at += n;
        }
        SCOPED_TRACE(testing::Message() << c.frames << " frames, first " << c.first << ", last " << c.last);
        EXPECT_EQ(whole.v1(), wantV1);
        EXPECT_EQ(whole.v2(), wantV2);
        EXPECT_EQ(pieces.v1(), wantV1);
        EXPECT_EQ(pieces.v2(), wantV2);
    }
}

TEST(AccurateRipChecksum, OfSilenceIsZeroAndOfAFullScaleFrameTheDefinitionsValue) {
    std::vector<std::int16_t> samples(2 * 10, 0);
    samples[2 * 4] = -1;  // 0xFFFF left, frame 5
    samples[2 * 4 + 1] = -1;  // 0xFFFF right
    rip::AccurateRipSum sum(10, false, false);
    sum.add(samples.data(), 10);
    // 0xFFFFFFFF × 5 = 0x4_FFFFFFFB: v1 its low half, v2 low + high.
    EXPECT_EQ(sum.v1(), 0xFFFFFFFBu);
    EXPECT_EQ(sum.v2(), 0xFFFFFFFBu + 4u);
}

TEST(Crc32, IsTheStandardCrc) {
    const std::string text = "123456789";
    rip::Crc32 crc;
    crc.add(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    EXPECT_EQ(crc.value(), 0xCBF43926u);
    // Samples go in as their little-endian bytes: 0x3231, 0x3433 are "1234".
    const std::int16_t samples[] = {0x3231, 0x3433};
    rip::Crc32 fromSamples, fromBytes;
    fromSamples.addSamples(samples, 2);
    fromBytes.add(reinterpret_cast<const std::uint8_t*>("1234"), 4);
    EXPECT_EQ(fromSamples.value(), fromBytes.value());
}

TEST(AccurateRipIds, SumTheStartsAndTheLeadOutAndNameTheEntry) {
    // Starts 0, 1000, 5000, lead-out 9000 (sectors):
    //   id1 = 0 + 1000 + 5000 + 9000 = 15000 = 0x3a98
    //   id2 = 1×1 + 1000×2 + 5000×3 + 9000×4 = 53001 = 0xcf09
    const rip::AccurateRipIds ids = rip::accurateRipIds({0, 1000, 5000}, 9000, 0x1a02b803);
    EXPECT_EQ(ids.id1, 15000u);
    EXPECT_EQ(ids.id2, 53001u);
    EXPECT_EQ(ids.tracks, 3);
    EXPECT_EQ(rip::accurateRipUrl("http://ar.test/", ids),
              "http://ar.test/accuraterip/8/9/a/dBAR-003-00003a98-0000cf09-1a02b803.bin");
    // A first track after a hidden pregap counts its start as it is.
    const rip::AccurateRipIds pregap = rip::accurateRipIds({32, 1000}, 2000, 0);
    EXPECT_EQ(pregap.id1, 3032u);
    EXPECT_EQ(pregap.id2, 32u + 2000u + 6000u);
}

TEST(AccurateRipIds, ADiscWithADataSessionEndsItsAudioBeforeTheSessionGap) {
    // Two audio tracks, then a data track at 30000: the audio ends 11400 sectors before.
    const rip::DiscLayout layout = rip::layoutFromToc(1, {0, 10000, 30000}, {true, true, false}, {}, 40000);
    EXPECT_EQ(layout.audioEnd, 30000 - 11400);
    EXPECT_EQ(layout.tracks[1].end, 30000 - 11400);
    EXPECT_EQ(layout.audioTracks().size(), 2u);
    // An image holds every sector up to its data track: the last audio track is read to
    // there, while the IDs still count the session's end.
    const rip::DiscLayout image = rip::layoutFromToc(1, {0, 10000, 30000}, {true, true, false}, {}, 40000, true);
    EXPECT_EQ(image.audioEnd, 30000 - 11400);
    EXPECT_EQ(image.tracks[1].end, 30000);
    // A last audio track shorter than the gap: no session gap to leave out.
    const rip::DiscLayout short_ = rip::layoutFromToc(1, {0, 10000, 15000}, {true, true, false}, {}, 20000);
    EXPECT_EQ(short_.audioEnd, 15000);
    EXPECT_EQ(short_.tracks[1].end, 15000);
    // Audio to the end: the lead-out.
    const rip::DiscLayout plain = rip::layoutFromToc(1, {0, 10000}, {true, true}, {}, 40000);
    EXPECT_EQ(plain.audioEnd, 40000);
    EXPECT_EQ(plain.tracks[0].end, 10000);
}

rip::AccurateRipRecord record(std::uint32_t id1, std::uint32_t id2, std::uint32_t cddb,
                              std::vector<rip::AccurateRipTrack> tracks) {
    rip::AccurateRipRecord r;
    r.ids = {id1, id2, cddb, int(tracks.size())};
    r.tracks = std::move(tracks);
    return r;
}

TEST(AccurateRipEntry, ReadsItsRecordsByteByByte) {
    const std::vector<rip::AccurateRipRecord> records = {
        record(0x01020304, 0x05060708, 0x090a0b0c, {{7, 0xdeadbeef, 0x11111111}, {200, 0x01234567, 0}}),
        record(0x01020304, 0x05060708, 0x090a0b0c, {{3, 0xcafef00d, 0x22222222}, {1, 0x89abcdef, 0}}),
    };
    const auto bytes = rip::encodeAccurateRip(records);
    ASSERT_EQ(bytes.size(), 2u * (13 + 2 * 9));
    // The layout: the track count, then the IDs little-endian, then the tracks.
    EXPECT_EQ(bytes[0], 2);
    EXPECT_EQ(bytes[1], 0x04);
    EXPECT_EQ(bytes[4], 0x01);
    EXPECT_EQ(bytes[13], 7);
    EXPECT_EQ(bytes[14], 0xef);
    std::vector<rip::AccurateRipRecord> read;
    std::string error;
    ASSERT_TRUE(rip::parseAccurateRip(bytes.data(), bytes.size(), read, error)) << error;
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].ids.id2, 0x05060708u);
    EXPECT_EQ(read[1].tracks[0].crc, 0xcafef00du);
    EXPECT_EQ(read[0].tracks[1].confidence, 200);
}

TEST(AccurateRipEntry, OneRecordThatDoesNotParseRejectsThemAll) {
    const auto good = rip::encodeAccurateRip({record(1, 2, 3, {{1, 10, 0}, {1, 20, 0}})});
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<Case> cases;
    cases.push_back({"empty", {}});
    auto cutTracks = good;
    cutTracks.insert(cutTracks.end(), good.begin(), good.end() - 1);
    cases.push_back({"the second record's tracks cut short", cutTracks});
    auto cutHeader = good;
    cutHeader.insert(cutHeader.end(), good.begin(), good.begin() + 7);
    cases.push_back({"a header cut short", cutHeader});
    auto zero = good;
    zero.insert(zero.end(), 13, 0);
    cases.push_back({"a record of no track", zero});
    for (const Case& c : cases) {
        std::vector<rip::AccurateRipRecord> read{record(9, 9, 9, {})};
        std::string error;
        EXPECT_FALSE(rip::parseAccurateRip(c.bytes.data(), c.bytes.size(), read, error)) << c.what;
        EXPECT_TRUE(read.empty()) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
}

TEST(AccurateRipEntry, MatchesATracksV1OrV2WithTheBestPressingsConfidence) {
    const rip::AccurateRipIds ids{100, 200, 300, 2};
    const std::vector<rip::AccurateRipRecord> records = {
        record(100, 200, 300, {{5, 0xAAAA, 0}, {5, 0xBBBB, 0}}),
        record(100, 200, 300, {{9, 0xCCCC, 0}, {2, 0xDDDD, 0}}),
        record(101, 200, 300, {{50, 0xEEEE, 0}, {50, 0xEEEE, 0}}),  // another disc
    };
    const auto v1 = rip::matchAccurateRip(records, ids, 0, 0xAAAA, 0x1);
    EXPECT_TRUE(v1.v1);
    EXPECT_FALSE(v1.v2);
    EXPECT_EQ(v1.confidence, 5);
    EXPECT_EQ(v1.total, 14);
    const auto v2 = rip::matchAccurateRip(records, ids, 0, 0x1, 0xCCCC);
    EXPECT_TRUE(v2.v2);
    EXPECT_EQ(v2.confidence, 9);
    const auto none = rip::matchAccurateRip(records, ids, 1, 0x1, 0x2);
    EXPECT_EQ(none.confidence, 0);
    EXPECT_EQ(none.total, 7);
    const auto otherDisc = rip::matchAccurateRip(records, ids, 1, 0xEEEE, 0xEEEE);
    EXPECT_EQ(otherDisc.confidence, 0);
}

}  // namespace
