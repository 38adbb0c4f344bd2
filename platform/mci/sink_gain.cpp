// The volume of digital playback: one gain stage in front of the sink, the one place
// where samples are scaled.
#include <algorithm>
#include <vector>

#include "platform/mci/audio_sink.h"

namespace plat {

void SampleGain::set(std::uint16_t level, bool muted) {
    const double v = muted ? 0.0 : std::min<double>(level, 1000) / 1000.0;
    factor_ = std::uint32_t(v * v * v * double(unity) + 0.5);
}

namespace {

class GainSink final : public AudioSink {
public:
    GainSink(std::unique_ptr<AudioSink> sink, std::shared_ptr<const SampleGain> gain)
        : sink_(std::move(sink)), gain_(std::move(gain)) {}
    const char* name() const override { return sink_->name(); }
    bool open(std::string& error) override { return sink_->open(error); }
    void begin(std::int64_t startMs) override { sink_->begin(startMs); }
    bool write(const std::int16_t* samples, std::size_t frames, const CancelToken& cancel,
               std::string& error) override {
        // Read once per call, so one block has one gain; a new level takes hold at the next write,
        // not on frames the sink already holds.
        const std::uint32_t factor = gain_->factor();
        // At full volume the samples pass on unscaled and uncopied.
        if (factor == SampleGain::unity) return sink_->write(samples, frames, cancel, error);
        scaled_.resize(2 * frames);
        for (std::size_t i = 0; i < 2 * frames; ++i)
            scaled_[i] = std::int16_t((std::int64_t(samples[i]) * factor + SampleGain::unity / 2) >> 16);
        return sink_->write(scaled_.data(), frames, cancel, error);
    }
    std::int64_t playedFrames() override { return sink_->playedFrames(); }
    bool drained() override { return sink_->drained(); }
    void drop() override { sink_->drop(); }

private:
    std::unique_ptr<AudioSink> sink_;
    std::shared_ptr<const SampleGain> gain_;
    std::vector<std::int16_t> scaled_;
};

}  // namespace

// A null sink gives null back, because the wrapper's methods call through sink_ unchecked.
std::unique_ptr<AudioSink> withGain(std::unique_ptr<AudioSink> sink, std::shared_ptr<const SampleGain> gain) {
    if (!sink) return nullptr;
    return std::make_unique<GainSink>(std::move(sink), std::move(gain));
}

}  // namespace plat
