// The sound-system sink: ALSA's PCM (by default "default", which PipeWire and
// PulseAudio also serve), with a buffer of about half a second taken in periods of
// 160 ms. The PCM is opened non-blocking: a writer waiting for room sleeps in poll()
// on the PCM's descriptors and the playback's wake descriptor, so it wakes once a
// period, or at once when it is cancelled. A device that takes frames faster than it
// can play them (ALSA's "null") is held to the clock as well.
#include <alsa/asoundlib.h>

#include <algorithm>
#include <atomic>
#include <vector>

#include "platform/mci/audio_sink.h"

namespace plat {
namespace {

constexpr unsigned bufferMicroseconds = 500000;
constexpr unsigned periodMicroseconds = 160000;
// A device that neither reports room nor an error for this long is looked at again.
constexpr int stallLookMs = 1000;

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
        rc = configure();
        if (rc < 0) {
            error = "cannot set up sound device " + device_ + ": " + snd_strerror(rc);
            snd_pcm_close(pcm_);
            pcm_ = nullptr;
            return false;
        }
        return true;
    }

    void begin(std::int64_t startMs) override {
        written_ = 0;
        pacer_.begin(startMs);
    }

    bool write(const std::int16_t* samples, std::size_t frames, const CancelToken& cancel,
               std::string& error) override {
        while (frames > 0) {
            if (cancel.cancelled()) return false;
            snd_pcm_sframes_t n = snd_pcm_writei(pcm_, samples, frames);
            if (n == -EAGAIN) {
                waitForRoom(cancel);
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
            if (!pacer_.wrote(std::size_t(n), cancel)) return false;
        }
        return true;
    }

    std::int64_t playedFrames() override { return std::min(devicePlayed(), pacer_.played()); }

    bool drained() override {
        // A stretch shorter than the start threshold would never start by itself.
        if (snd_pcm_state(pcm_) == SND_PCM_STATE_PREPARED && written_ > 0) snd_pcm_start(pcm_);
        return playedFrames() >= written_;
    }

    void drop() override {
        written_ = playedFrames();
        pacer_.drop();
        snd_pcm_drop(pcm_);
        snd_pcm_prepare(pcm_);
    }

private:
    // 44100 Hz, 16-bit stereo; the buffer and period asked for above (the device may
    // choose near values); playback starts once a period is queued and the writer is
    // woken when a period is free.
    int configure() {
        snd_pcm_hw_params_t* hw = nullptr;
        snd_pcm_hw_params_alloca(&hw);
        int rc = snd_pcm_hw_params_any(pcm_, hw);
        unsigned rate = 44100, buffer = bufferMicroseconds, period = periodMicroseconds;
        if (rc >= 0) rc = snd_pcm_hw_params_set_rate_resample(pcm_, hw, 1);
        if (rc >= 0) rc = snd_pcm_hw_params_set_access(pcm_, hw, SND_PCM_ACCESS_RW_INTERLEAVED);
        if (rc >= 0) rc = snd_pcm_hw_params_set_format(pcm_, hw, SND_PCM_FORMAT_S16_LE);
        if (rc >= 0) rc = snd_pcm_hw_params_set_channels(pcm_, hw, 2);
        if (rc >= 0) rc = snd_pcm_hw_params_set_rate(pcm_, hw, rate, 0);
        if (rc >= 0) rc = snd_pcm_hw_params_set_buffer_time_near(pcm_, hw, &buffer, nullptr);
        if (rc >= 0) rc = snd_pcm_hw_params_set_period_time_near(pcm_, hw, &period, nullptr);
        if (rc >= 0) rc = snd_pcm_hw_params(pcm_, hw);
        snd_pcm_uframes_t bufferFrames = 0, periodSize = 0;
        if (rc >= 0) rc = snd_pcm_get_params(pcm_, &bufferFrames, &periodSize);
        if (rc < 0) return rc;
        snd_pcm_sw_params_t* sw = nullptr;
        snd_pcm_sw_params_alloca(&sw);
        rc = snd_pcm_sw_params_current(pcm_, sw);
        if (rc >= 0) rc = snd_pcm_sw_params_set_start_threshold(pcm_, sw, periodSize);
        if (rc >= 0) rc = snd_pcm_sw_params_set_avail_min(pcm_, sw, periodSize);
        if (rc >= 0) rc = snd_pcm_sw_params(pcm_, sw);
        // The clock lets the writer run a buffer and a period ahead: a device that keeps
        // time is always the one that holds it back.
        pacer_.setAheadFrames(std::int64_t(bufferFrames + periodSize) + std::int64_t(periodFrames));
        return rc;
    }

    std::int64_t devicePlayed() {
        const std::int64_t written = written_;
        snd_pcm_state_t state = snd_pcm_state(pcm_);
        if (state == SND_PCM_STATE_XRUN || state == SND_PCM_STATE_SETUP) return written;
        snd_pcm_sframes_t delay = 0;
        if (snd_pcm_delay(pcm_, &delay) < 0) return written;
        if (delay < 0) delay = 0;
        if (delay > written) delay = snd_pcm_sframes_t(written);
        return written - delay;
    }

    void waitForRoom(const CancelToken& cancel) {
        int count = snd_pcm_poll_descriptors_count(pcm_);
        if (count <= 0) {
            waitOrWake(cancel, 10);
            return;
        }
        fds_.resize(std::size_t(count));
        count = snd_pcm_poll_descriptors(pcm_, fds_.data(), unsigned(count));
        if (waitOrWake(cancel, stallLookMs, fds_.data(), count) > 0) {
            unsigned short revents = 0;
            snd_pcm_poll_descriptors_revents(pcm_, fds_.data(), unsigned(count), &revents);
        }
    }

    std::string device_;
    snd_pcm_t* pcm_ = nullptr;
    std::atomic<std::int64_t> written_{0};
    AudioPacer pacer_{SinkPace::clock};
    std::vector<pollfd> fds_;
};

}  // namespace

std::unique_ptr<AudioSink> makeAlsaSink(const std::string& device) { return std::make_unique<AlsaSink>(device); }

}  // namespace plat
