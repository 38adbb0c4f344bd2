// Digital playback of a disc: a reader thread reads audio sectors ahead into a queue,
// a player thread feeds them to an audio sink a period at a time and keeps the position
// from the frames the sink reports heard. Both sleep while there is nothing to do: the
// reader refills the queue once it has run down to half, the player waits for room in
// the sink; a command wakes them at once.
//
// Positions are sample frames on the disc timeline: frame 0 is the beginning of the
// disc, so sector lsn begins at frame (lsn + 150) × 588.
//
// Commands (play, pause, resume, stop) come from one thread at a time and return once
// the player thread has taken them up (a few milliseconds); the position may be read
// from any thread.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/mci/audio_sink.h"
#include "platform/mci/drive.h"

namespace plat {

// Reads raw audio sectors (588 stereo frames each). Used by one thread at a time.
class SectorReader {
public:
    virtual ~SectorReader() = default;
    // Reads up to `count` sectors from `lsn` into `out` (1176 samples each, host order).
    // Returns how many were read, one after the other from `lsn`; fewer than `count`
    // with `error` set when a sector cannot be read.
    virtual std::uint32_t read(std::int32_t lsn, std::uint32_t count, std::int16_t* out, std::string& error) = 0;
};

namespace disc {
constexpr std::int64_t framesPerSector = 588;
constexpr std::int64_t leadInSectors = 150;
constexpr std::int64_t sampleRate = 44100;
// The frame where sector `lsn` begins.
constexpr std::int64_t sectorFrame(std::int32_t lsn) { return (std::int64_t(lsn) + leadInSectors) * framesPerSector; }
// The millisecond of the disc timeline that holds `frame`.
constexpr std::int32_t frameMs(std::int64_t frame) { return std::int32_t(frame * 1000 / sampleRate); }
// The first frame whose millisecond is `ms`; a sector that begins within that
// millisecond is begun at its start.
std::int64_t msFrame(std::int32_t ms);
}  // namespace disc

class Playback {
public:
    using Diagnostic = std::function<void(std::string)>;

    // `sink` may fail to open: then playback goes on silently, paced by the clock,
    // and `diagnostic` says why.
    Playback(std::unique_ptr<AudioSink> sink, Diagnostic diagnostic);
    ~Playback();
    Playback(const Playback&) = delete;
    Playback& operator=(const Playback&) = delete;

    // Stops and replaces the sector source (nullptr: none; play then does nothing).
    void setReader(std::unique_ptr<SectorReader> reader);
    // Opens `sink` and plays through it from now on (a play goes on from the frame heard
    // last). Returns false when it cannot be opened: playback then goes on silently.
    bool setSink(std::unique_ptr<AudioSink> sink);
    // Why the sound output cannot be used (it failed to open, or failed for good while
    // playing); "" while it works.
    std::string outputError() const;

    // Plays frames [fromFrame, toFrame); the position then stays at toFrame.
    void play(std::int64_t fromFrame, std::int64_t toFrame);
    // Holds at the frame heard last; a no-op unless playing.
    void pause();
    // Goes on from the pause towards the same end; a no-op unless paused.
    void resume();
    // Stops; the position becomes `restFrame`.
    void stop(std::int64_t restFrame);

    // The frame heard last, asked of the sink itself while a stretch plays.
    std::int64_t positionFrame() const;
    TransportState state() const;
    const char* sinkName() const { return sinkName_.load(); }

    // For measurements: sample frames handed to the sink, and the steady-clock time in
    // nanoseconds of the first write after the latest play command (0 before it).
    std::int64_t framesWritten() const { return framesWritten_.load(); }
    std::int64_t firstWriteNs() const { return firstWriteNs_.load(); }

private:
    struct Chunk {
        std::vector<std::int16_t> samples;  // whole frames
        std::string error;                  // a read failed after these samples
    };

    void readerLoop();
    void playerLoop();
    // Under the lock: starts a new generation and waits until the player took it up.
    void command(std::unique_lock<std::mutex>& lock, TransportState mode);
    bool readerDone() const;
    void takeCommand(std::unique_lock<std::mutex>& lock);
    bool writeChunk(const Chunk& chunk, const CancelToken& cancel);
    void drainStretch(std::unique_lock<std::mutex>& lock);
    void fallBackToSilence(const std::string& why);
    void wakeWaiters();
    void clearWake();

    Diagnostic diagnostic_;
    // Written by the player thread (and setSink while it rests); positionFrame() asks
    // it under liveMutex_.
    std::unique_ptr<AudioSink> sink_;
    mutable std::mutex outputErrorMutex_;
    std::string outputError_;
    std::atomic<const char*> sinkName_{"none"};
    int wakeFd_ = -1;  // readable once a command has changed the generation

    mutable std::mutex mutex_;
    std::condition_variable readerWake_;  // the reader waits here for work
    std::condition_variable playerWake_;  // the player waits here for work
    std::condition_variable taken_;       // commands wait here for the player and reader
    std::atomic<std::uint64_t> generation_{0};
    TransportState mode_ = TransportState::stopped;
    std::int64_t fromFrame_ = 0;
    std::int64_t toFrame_ = 0;
    std::int64_t startMs_ = 0;        // clock time of the play command
    std::unique_ptr<SectorReader> reader_;
    bool readerBusy_ = false;
    std::uint64_t readerGeneration_ = 0;
    std::int64_t readNext_ = 0;
    std::deque<Chunk> queue_;
    std::int64_t queuedFrames_ = 0;
    bool refilling_ = true;  // the reader reads on until the queue is full
    std::uint64_t playerGeneration_ = 0;
    bool quit_ = false;

    std::atomic<std::int64_t> position_{0};
    std::atomic<std::int64_t> framesWritten_{0};
    std::atomic<std::int64_t> firstWriteNs_{0};
    std::int64_t restFrame_ = 0;       // the position a stop leaves

    // The player thread's present stretch of output. stretchStart_, live_ and the sink
    // change under liveMutex_, so that positionFrame() may ask the sink meanwhile.
    mutable std::mutex liveMutex_;
    bool live_ = false;                // a stretch is being heard
    bool inStretch_ = false;
    std::int64_t stretchStart_ = 0;    // disc frame of the stretch's first frame
    std::int64_t stretchWritten_ = 0;  // frames of the stretch handed to the sink
    bool awaitingFirstWrite_ = false;

    std::thread readerThread_;
    std::thread playerThread_;
};

}  // namespace plat
