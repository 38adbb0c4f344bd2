// The WAV capture sink: its file layout, and that it keeps only what was heard; the
// ALSA sink against ALSA's null device, which the clock has to pace; a writer waiting
// for the clock wakes as soon as it is cancelled.
#include <gtest/gtest.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <atomic>
#include <iterator>
#include <thread>

#include "platform/mci/audio_sink.h"
#include "platform/clock.h"
#include "tests/support/cdimage_tones.h"

namespace plat {
namespace {

std::vector<unsigned char> fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::uint32_t le32(const std::vector<unsigned char>& b, std::size_t at) {
    return std::uint32_t(b[at]) | std::uint32_t(b[at + 1]) << 8 | std::uint32_t(b[at + 2]) << 16 |
           std::uint32_t(b[at + 3]) << 24;
}
std::uint16_t le16(const std::vector<unsigned char>& b, std::size_t at) {
    return std::uint16_t(b[at] | b[at + 1] << 8);
}

TEST(CdioWavSink, HeaderAndSamplesInTheirPlaces) {
    std::string path = cdimage::makeTempDir() + "out.wav";
    auto sink = makeWavSink(path, SinkPace::fast);
    std::string error;
    ASSERT_TRUE(sink->open(error)) << error;
    sink->begin(0);
    const std::int16_t samples[] = {1, -1, 0x1234, -32768, 32767, 0};
    ASSERT_TRUE(sink->write(samples, 3, CancelToken{}, error)) << error;
    ASSERT_TRUE(sink->drained());
    sink.reset();

    auto b = fileBytes(path);
    ASSERT_EQ(b.size(), 44u + 12);
    EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF");
    EXPECT_EQ(le32(b, 4), 36u + 12);
    EXPECT_EQ(std::string(b.begin() + 8, b.begin() + 16), "WAVEfmt ");
    struct Field {
        std::size_t offset;
        int size;
        std::uint32_t value;
    };
    const Field fields[] = {{16, 4, 16},     {20, 2, 1}, {22, 2, 2},  {24, 4, 44100},
                            {28, 4, 176400}, {32, 2, 4}, {34, 2, 16}, {40, 4, 12}};
    for (const Field& f : fields)
        EXPECT_EQ(f.size == 4 ? le32(b, f.offset) : le16(b, f.offset), f.value) << "offset " << f.offset;
    EXPECT_EQ(std::string(b.begin() + 36, b.begin() + 40), "data");
    const unsigned char data[] = {0x01, 0x00, 0xFF, 0xFF, 0x34, 0x12, 0x00, 0x80, 0xFF, 0x7F, 0x00, 0x00};
    EXPECT_TRUE(std::equal(std::begin(data), std::end(data), b.begin() + 44));
}

TEST(CdioWavSink, DropKeepsOnlyWhatTheClockLetBeHeard) {
    VirtualClock clock(1000);
    setCurrentClock(&clock);
    std::string path = cdimage::makeTempDir() + "out.wav";
    auto sink = makeWavSink(path, SinkPace::clock);
    std::string error;
    ASSERT_TRUE(sink->open(error));
    sink->begin(1000);
    clock.advance(50);  // 2205 frames heard
    std::vector<std::int16_t> samples(2 * 4000, 7);
    ASSERT_TRUE(sink->write(samples.data(), 4000, CancelToken{}, error));  // runs 0.04 s ahead
    EXPECT_EQ(sink->playedFrames(), 2205);
    EXPECT_FALSE(sink->drained());
    sink->drop();
    EXPECT_EQ(cdimage::readWavSamples(path).size(), 2u * 2205);

    sink->begin(1050);  // a second stretch follows the first in the file
    clock.advance(10);
    ASSERT_TRUE(sink->write(samples.data(), 441, CancelToken{}, error));
    EXPECT_TRUE(sink->drained());
    EXPECT_EQ(cdimage::readWavSamples(path).size(), 2u * (2205 + 441));
    setCurrentClock(nullptr);
}

TEST(CdioAlsaSink, TakesStretchesThroughTheNullDevice) {
    // ALSA's "null" device swallows everything at once: no timing, but every call of
    // the sink's write, drain and drop runs against a real PCM.
    auto sink = makeAlsaSink("null");
    std::string error;
    if (!sink->open(error)) GTEST_SKIP() << error;
    std::vector<std::int16_t> samples(2 * 44100, 3);
    for (int stretch = 0; stretch < 3; ++stretch) {
        SCOPED_TRACE(stretch);
        sink->begin(0);
        ASSERT_TRUE(sink->write(samples.data(), 44100, CancelToken{}, error)) << error;
        bool drained = false;
        for (int i = 0; i < 5000 && !drained; ++i) {
            drained = sink->drained();
            if (!drained) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_TRUE(drained);
        EXPECT_EQ(sink->playedFrames(), 44100);
        sink->drop();
    }
}

TEST(CdioAlsaSink, ADeviceThatTakesEverythingAtOnceIsHeldToTheClock) {
    // "null" takes every frame at once and reports nothing queued; what counts as heard
    // is what the clock has let pass since the stretch began.
    VirtualClock clock(1000);
    setCurrentClock(&clock);
    auto sink = makeAlsaSink("null");
    std::string error;
    if (!sink->open(error)) {
        setCurrentClock(nullptr);
        GTEST_SKIP() << error;
    }
    sink->begin(1000);
    std::vector<std::int16_t> samples(2 * 4410, 3);
    ASSERT_TRUE(sink->write(samples.data(), 4410, CancelToken{}, error)) << error;
    EXPECT_EQ(sink->playedFrames(), 0);
    EXPECT_FALSE(sink->drained());
    clock.advance(50);
    EXPECT_EQ(sink->playedFrames(), 2205);
    clock.advance(50);
    EXPECT_EQ(sink->playedFrames(), 4410);
    EXPECT_TRUE(sink->drained());
    setCurrentClock(nullptr);
}

TEST(CdioSilentSink, AWriterWaitingForTheClockWakesWhenCancelled) {
    // Real time: ten seconds of frames run far ahead of the clock; the writer sleeps until
    // the wake descriptor tells it that its playback was replaced.
    auto sink = makeNoneSink(SinkPace::clock);
    std::string error;
    ASSERT_TRUE(sink->open(error));
    std::atomic<std::uint64_t> generation{1};
    const int wakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    ASSERT_GE(wakeFd, 0);
    sink->begin(currentClock().nowMs());
    std::vector<std::int16_t> samples(2 * 441000, 0);
    auto started = std::chrono::steady_clock::now();
    std::thread canceller([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        generation = 2;
        const std::uint64_t one = 1;
        ASSERT_EQ(::write(wakeFd, &one, sizeof one), ssize_t(sizeof one));
    });
    EXPECT_FALSE(sink->write(samples.data(), 441000, CancelToken{&generation, 1, wakeFd}, error));
    auto waited = std::chrono::steady_clock::now() - started;
    canceller.join();
    ::close(wakeFd);
    EXPECT_LT(waited, std::chrono::seconds(3)) << "the writer slept through its cancel";
    EXPECT_LT(sink->playedFrames(), 441000);
}

TEST(CdioAlsaSink, AnUnknownDeviceIsRefusedWithItsName) {
    auto sink = makeAlsaSink("sonavel-no-such-device");
    std::string error;
    EXPECT_FALSE(sink->open(error));
    EXPECT_NE(error.find("sonavel-no-such-device"), std::string::npos) << error;
}

}  // namespace
}  // namespace plat
