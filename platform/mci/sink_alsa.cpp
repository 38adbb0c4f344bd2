// The sound-system sink: ALSA's PCM (by default "default", which PipeWire and
// PulseAudio also serve). The PCM is opened non-blocking, so a writer waiting for room
// wakes every few milliseconds to see whether it was cancelled.
#include <alsa/asoundlib.h>

#include "platform/mci/audio_sink.h"

namespace plat {
namespace {

constexpr unsigned latencyMicroseconds = 200000;
constexpr int waitSliceMs = 10;

// ALSA prints its complaints to standard error; the sink reports failures itself.
void quietAlsa(const char*, int, const char*, int, const char*, ...) {}


class AlsaSink final : public AudioSink {
public:
    explicit AlsaSink(std::string device) : device_(std::move(device)) {}
    ~AlsaSink() override {
        if (pcm_) snd_pcm_close(pcm_);
    }
    const char* name() const override { return "alsa"; }

    bool open(std::string& error) override {
        snd_lib_error_set_handler(quietAlsa);
        int rc = snd_pcm_open(&pcm_, device_.c_str(), SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK);
        if (rc < 0) {
            pcm_ = nullptr;
            error = "cannot open sound device " + device_ + ": " + snd_strerror(rc);
            return false;
        }
        rc = snd_pcm_set_params(pcm_, SND_PCM_FORMAT_S16_LE, SND_PCM_ACCESS_RW_INTERLEAVED, 2, 44100, 1,
                                latencyMicroseconds);
        if (rc < 0) {
            error = "cannot set up sound device " + device_ + ": " + snd_strerror(rc);
            snd_pcm_close(pcm_);
            pcm_ = nullptr;
            return false;
        }
        return true;
    }

    void begin(std::int64_t) override { written_ = 0; }

    bool write(const std::int16_t* samples, std::size_t frames, const CancelToken& cancel,
               std::string& error) override {
        while (frames > 0) {
            if (cancel.cancelled()) return false;
            snd_pcm_sframes_t n = snd_pcm_writei(pcm_, samples, frames);
            if (n == -EAGAIN) {
                snd_pcm_wait(pcm_, waitSliceMs);
                continue;
            }
            if (n < 0) {
                if (n == -EPIPE) written_ = playedFrames();  // an underrun: all was heard
                int rc = snd_pcm_recover(pcm_, int(n), 1);
                if (rc < 0) {
                    error = std::string("sound device failed: ") + snd_strerror(rc);
                    return false;
                }
                continue;
            }
            written_ += n;
            samples += 2 * n;
            frames -= std::size_t(n);
        }
        return true;
    }

    std::int64_t playedFrames() override {
        snd_pcm_state_t state = snd_pcm_state(pcm_);
        if (state == SND_PCM_STATE_XRUN || state == SND_PCM_STATE_SETUP) return written_;
        snd_pcm_sframes_t delay = 0;
        if (snd_pcm_delay(pcm_, &delay) < 0) return written_;
        if (delay < 0) delay = 0;
        if (delay > written_) delay = snd_pcm_sframes_t(written_);
        return written_ - delay;
    }

    bool drained() override {
        // A stretch shorter than the start threshold would never start by itself.
        if (snd_pcm_state(pcm_) == SND_PCM_STATE_PREPARED && written_ > 0) snd_pcm_start(pcm_);
        return playedFrames() >= written_;
    }

    void drop() override {
        written_ = playedFrames();
        snd_pcm_drop(pcm_);
        snd_pcm_prepare(pcm_);
    }

private:
    std::string device_;
    snd_pcm_t* pcm_ = nullptr;
    std::int64_t written_ = 0;
};

}  // namespace

std::unique_ptr<AudioSink> makeAlsaSink(const std::string& device) { return std::make_unique<AlsaSink>(device); }

}  // namespace plat
