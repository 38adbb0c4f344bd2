#include "platform/mci/audio_sink.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/mci/clock.h"

namespace plat {
namespace {

constexpr std::int64_t framesPerSecond = 44100;
// How far the clock-paced sinks let the writer run ahead of what was heard.
constexpr std::int64_t aheadFrames = framesPerSecond / 10;

}  // namespace

std::int64_t AudioPacer::elapsedFrames() const {
    std::int64_t ms = currentClock().nowMs() - startMs_;
    return ms <= 0 ? 0 : ms * framesPerSecond / 1000;
}

std::int64_t AudioPacer::played() const {
    if (pace_ == SinkPace::fast) return written_;
    std::int64_t elapsed = elapsedFrames();
    return elapsed < written_ ? elapsed : written_;
}

bool AudioPacer::wrote(std::size_t frames, const CancelToken& cancel) {
    written_ += std::int64_t(frames);
    if (pace_ == SinkPace::fast) return !cancel.cancelled();
    for (;;) {
        std::int64_t excess = written_ - elapsedFrames() - aheadFrames;
        if (cancel.cancelled()) return false;
        if (excess <= 0) return true;
        // Sleep about as long as the excess lasts, but look again often enough that a
        // cancel, or a test's clock moved by hand, is noticed soon.
        std::int64_t ms = std::clamp<std::int64_t>(excess * 1000 / framesPerSecond, 1, 20);
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    }
}

std::int64_t AudioPacer::drop() {
    written_ = played();
    return written_;
}

std::unique_ptr<AudioSink> makeAudioSink(const SinkConfig& config) {
    switch (config.kind) {
    case SinkKind::alsa: return makeAlsaSink(config.alsaDevice);
    case SinkKind::wav: return makeWavSink(config.wavPath, config.pace);
    case SinkKind::none: break;
    }
    return makeNoneSink(config.pace);
}

bool parseSinkKind(const std::string& text, SinkKind& kind) {
    if (text == "alsa") kind = SinkKind::alsa;
    else if (text == "wav") kind = SinkKind::wav;
    else if (text == "none") kind = SinkKind::none;
    else return false;
    return true;
}

}  // namespace plat
