/*
 * Keeps time for sinks without a clock of their own, and picks the sink a configuration names.
 * AudioPacer compares the frames written with those the clock has passed since begin(), and
 * wrote() sleeps in waitOrWake while the lead is too large.
 */
#include "platform/mci/audio_sink.h"

#include <poll.h>

#include <algorithm>
#include <vector>

#include "platform/clock.h"

namespace plat {
namespace {

constexpr std::int64_t framesPerSecond = 44100;
// Under a test's clock, moved by hand, a waiting writer looks at it this often.
constexpr int virtualClockLookMs = 20;

}  // namespace

int waitOrWake(const CancelToken& cancel, int timeoutMs, pollfd* fds, int count) {
    // The wake descriptor goes last in a copy, so the caller's indices still match and a cancel is
    // not counted as a ready descriptor.
    std::vector<pollfd> all(fds, fds + count);
    if (cancel.wakeFd >= 0) all.push_back(pollfd{cancel.wakeFd, POLLIN, 0});
    if (all.empty()) {
        ::poll(nullptr, 0, timeoutMs);
        return 0;
    }
    // Timeout, interruption and error all return 0, leaving the caller's revents untouched.
    if (::poll(all.data(), nfds_t(all.size()), timeoutMs) <= 0) return 0;
    int ready = 0;
    for (int i = 0; i < count; ++i) {
        fds[i].revents = all[std::size_t(i)].revents;
        if (fds[i].revents) ++ready;
    }
    return ready;
}

std::int64_t AudioPacer::elapsedFrames() const {
    std::int64_t ms = currentClock().nowMs() - startMs_;
    return ms <= 0 ? 0 : ms * framesPerSecond / 1000;
}

std::int64_t AudioPacer::played() const {
    if (pace_ == SinkPace::fast) return written_;
    const std::int64_t elapsed = elapsedFrames(), written = written_.load();
    // Capped at what was written, as the clock runs on when the writer falls behind.
    return elapsed < written ? elapsed : written;
}

bool AudioPacer::wrote(std::size_t frames, const CancelToken& cancel) {
    written_ += std::int64_t(frames);
    if (pace_ == SinkPace::fast) return !cancel.cancelled();
    for (;;) {
        // With the default lead of 14112 frames, 21168 written at time 0 leave an excess of 7056,
        // a sleep of 160 ms.
        std::int64_t excess = written_ - elapsedFrames() - aheadFrames_;
        if (cancel.cancelled()) return false;
        if (excess <= 0) return true;
        // Sleep as long as the excess lasts (a cancel wakes the writer at once); a test's
        // clock, moved by hand, is looked at again soon.
        std::int64_t ms = std::max<std::int64_t>(1, (excess * 1000 + framesPerSecond - 1) / framesPerSecond);
        if (!systemClockInForce()) ms = std::min<std::int64_t>(ms, virtualClockLookMs);
        waitOrWake(cancel, int(ms));
    }
}

std::int64_t AudioPacer::drop() {
    // Written now equals played, so drained() holds at once.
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

// An unknown name returns false and leaves `kind` as it was.
bool parseSinkKind(const std::string& text, SinkKind& kind) {
    if (text == "alsa") kind = SinkKind::alsa;
    else if (text == "wav") kind = SinkKind::wav;
    else if (text == "none") kind = SinkKind::none;
    else return false;
    return true;
}

}  // namespace plat
