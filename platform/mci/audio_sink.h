// Where digital playback goes: the sound system (ALSA's default PCM, which also reaches
// PipeWire and PulseAudio), a WAV file that captures what was played, or nowhere.
// Every sink takes 44100 Hz, 16-bit, stereo sample frames and tells how many of them
// the listener has heard; the file and silent sinks keep time by plat::currentClock()
// (or, for tests, run as fast as they are fed).
//
// A sink is used by one thread at a time (the playback worker), except that
// playedFrames() may also be asked from another thread while the worker writes.
//
// Audio is handed over in periods of about 160 ms (periodFrames); a writer that has
// to wait for room sleeps until there is room or until its playback is replaced.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

struct pollfd;

namespace plat {

// Frames a sink takes per write while playing on: 12 sectors, 160 ms.
constexpr std::size_t periodFrames = 12 * 588;

// Lets a blocked write or drain give up soon once the playback it served was replaced.
// `wakeFd` (an eventfd, -1 for none) becomes readable when the generation changes, so
// that a waiting writer can sleep without looking at the generation again and again.
struct CancelToken {
    const std::atomic<std::uint64_t>* generation = nullptr;
    std::uint64_t mine = 0;
    int wakeFd = -1;
    bool cancelled() const { return generation && generation->load() != mine; }
};

// Sleeps up to `timeoutMs` (-1: no limit) or until the token's wake descriptor or one of
// `fds` becomes ready. Returns the number of `fds` that are ready (their revents set).
int waitOrWake(const CancelToken& cancel, int timeoutMs, pollfd* fds = nullptr, int count = 0);

class AudioSink {
public:
    virtual ~AudioSink() = default;
    virtual const char* name() const = 0;
    // Prepares the output. Returns true; false with `error` set when it cannot be used.
    virtual bool open(std::string& error) = 0;
    // Starts a stretch of playback asked for at clock time `startMs`; none of it played yet.
    virtual void begin(std::int64_t startMs) = 0;
    // Queues `frames` stereo frames (2 × frames samples); blocks while the output is full.
    // Returns true when all were taken; false when cancelled, or on a lasting output error
    // (then `error` is set).
    virtual bool write(const std::int16_t* samples, std::size_t frames, const CancelToken& cancel,
                       std::string& error) = 0;
    // Frames of the present stretch that have been heard. May be asked from any thread.
    virtual std::int64_t playedFrames() = 0;
    // True once every frame written has been heard (starts an output that was waiting
    // for more frames before it began). Does not block.
    virtual bool drained() = 0;
    // Throws away what was written but not heard; the stretch ends at playedFrames().
    virtual void drop() = 0;
};

enum class SinkKind { alsa, wav, none };
// How the WAV and silent sinks keep time: with plat::currentClock(), or as fast as fed.
enum class SinkPace { clock, fast };

struct SinkConfig {
    SinkKind kind = SinkKind::alsa;
    SinkPace pace = SinkPace::clock;
    std::string wavPath;       // for SinkKind::wav
    std::string alsaDevice = "default";
};

std::unique_ptr<AudioSink> makeAlsaSink(const std::string& device);
std::unique_ptr<AudioSink> makeWavSink(const std::string& path, SinkPace pace);
std::unique_ptr<AudioSink> makeNoneSink(SinkPace pace);
std::unique_ptr<AudioSink> makeAudioSink(const SinkConfig& config);

// The volume of digital playback, shared by the drive that sets it and the gain stage
// in front of its sink. Thread-safe.
class SampleGain {
public:
    // `level` 0 (silent) … 1000 (as recorded), on a cubic curve, so that equal steps of
    // the level sound like equal steps of loudness; muted is silent.
    void set(std::uint16_t level, bool muted);
    // The factor in 1/65536: 65536 leaves the samples as they are.
    std::uint32_t factor() const { return factor_.load(); }
    static constexpr std::uint32_t unity = 65536;

private:
    std::atomic<std::uint32_t> factor_{unity};
};

// A sink that scales every sample by `gain` on its way into `sink`.
std::unique_ptr<AudioSink> withGain(std::unique_ptr<AudioSink> sink, std::shared_ptr<const SampleGain> gain);

// Sink kind names as a configuration writes them: "alsa", "wav", "none".
bool parseSinkKind(const std::string& text, SinkKind& kind);

// The timekeeping of the WAV and silent sinks, and of a sound device that does not keep
// time itself: frames count as heard as the clock passes them; a writer may run up to
// `aheadFrames` ahead and then sleeps until the clock has caught up.
class AudioPacer {
public:
    explicit AudioPacer(SinkPace pace, std::int64_t aheadFrames = 2 * std::int64_t(periodFrames))
        : pace_(pace), aheadFrames_(aheadFrames) {}
    void setAheadFrames(std::int64_t frames) { aheadFrames_ = frames; }
    void begin(std::int64_t startMs) {
        startMs_ = startMs;
        written_ = 0;
    }
    // Frames written so far are counted; blocks while they run too far ahead of the clock.
    bool wrote(std::size_t frames, const CancelToken& cancel);
    // May be asked from any thread.
    std::int64_t played() const;
    bool drained() const { return played() >= written_; }
    // Forgets frames not yet heard; returns how many remain written (= played).
    std::int64_t drop();

private:
    std::int64_t elapsedFrames() const;

    SinkPace pace_;
    std::int64_t aheadFrames_;
    std::atomic<std::int64_t> startMs_{0};
    std::atomic<std::int64_t> written_{0};
};

}  // namespace plat
