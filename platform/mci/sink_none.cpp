// The silent sink: plays nothing, on time.
#include "platform/mci/audio_sink.h"

namespace plat {
namespace {

class NoneSink final : public AudioSink {
public:
    explicit NoneSink(SinkPace pace) : pacer_(pace) {}
    const char* name() const override { return "none"; }
    bool open(std::string&) override { return true; }
    void begin(std::int64_t startMs) override { pacer_.begin(startMs); }
    // The samples are ignored; only their number reaches the pacer, whose result is returned, so
    // cancelling is left to it and the error text is never set.
    bool write(const std::int16_t*, std::size_t frames, const CancelToken& cancel, std::string&) override {
        return pacer_.wrote(frames, cancel);
    }
    // Position and draining come from the same pacer that counted the writes, so they agree with
    // each other.
    std::int64_t playedFrames() override { return pacer_.played(); }
    bool drained() override { return pacer_.drained(); }
    void drop() override { pacer_.drop(); }

private:
    AudioPacer pacer_;
};

}  // namespace

std::unique_ptr<AudioSink> makeNoneSink(SinkPace pace) { return std::make_unique<NoneSink>(pace); }

}  // namespace plat
