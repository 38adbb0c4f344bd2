/*
 * Plays a range of disc frames through an audio sink with two threads: a reader that fills a queue
 * with sectors and a player that writes them out. Each play, pause, stop or change of device goes
 * through command, which raises generation_, empties the queue and waits until the player has
 * taken it up; work begun under an older generation is thrown away. mutex_ guards the mode, the
 * queue and the generations, while liveMutex_ guards what positionFrame needs. Where both are
 * held, mutex_ is taken first. A sink that fails is replaced by a silent one, so playback goes on.
 */
#include "platform/mci/playback.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

#include "platform/clock.h"

namespace plat {
namespace {

// A play's first read is short, so that its first frames reach the sink at once; later
// reads take a sink period each.
constexpr std::uint32_t sectorsFirstRead = 2;
constexpr std::uint32_t sectorsPerRead = std::uint32_t(periodFrames / disc::framesPerSector);
constexpr std::int64_t maxQueuedFrames = 2 * disc::sampleRate;  // two seconds read ahead
constexpr std::int64_t refillFrames = maxQueuedFrames / 2;     // the reader wakes at one
// While the last frames drain: under a test's clock, moved by hand, look this often.
constexpr int drainLookMs = 2;

// Real time, independent of currentClock, which a test may move by hand.
std::int64_t steadyNs() {
    using namespace std::chrono;
    return duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

std::int64_t disc::msFrame(std::int32_t ms) {
    if (ms <= 0) return 0;
    // A millisecond is 44.1 frames, rounded up here: 1 ms gives (441 + 9) / 10 = 45. The next
    // sector start is preferred when frameMs gives it the same millisecond, so that a play begins
    // on a whole sector where it can.
    std::int64_t frame = (std::int64_t(ms) * 441 + 9) / 10;
    std::int64_t sectorStart = (frame + framesPerSector - 1) / framesPerSector * framesPerSector;
    return frameMs(sectorStart) == ms ? sectorStart : frame;
}

Playback::Playback(std::unique_ptr<AudioSink> sink, Diagnostic diagnostic)
    : diagnostic_(std::move(diagnostic)), sink_(std::move(sink)) {
    wakeFd_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    std::string error;
    if (!sink_ || !sink_->open(error)) fallBackToSilence(error.empty() ? "no audio output" : error);
    sinkName_ = sink_->name();
    // Started last, because both threads use the members set up above as soon as they run.
    readerThread_ = std::thread([this] { readerLoop(); });
    playerThread_ = std::thread([this] { playerLoop(); });
}

Playback::~Playback() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        quit_ = true;
        // Cancels a write or drain in progress, since the player's CancelToken compares
        // generations; quit_ alone would be seen only back in the loops.
        ++generation_;
    }
    wakeWaiters();
    taken_.notify_all();
    readerThread_.join();
    playerThread_.join();
    // Only after the joins, as the player reads and waits on this descriptor.
    if (wakeFd_ >= 0) ::close(wakeFd_);
}

// The condition variables reach threads resting in their loops; the eventfd reaches the player
// while it waits inside a sink write or a drain.
void Playback::wakeWaiters() {
    readerWake_.notify_all();
    playerWake_.notify_all();
    if (wakeFd_ >= 0) {
        const std::uint64_t one = 1;
        [[maybe_unused]] ssize_t n = ::write(wakeFd_, &one, sizeof one);
    }
}

void Playback::clearWake() {
    if (wakeFd_ < 0) return;
    std::uint64_t count;
    // One read resets the counter however many wakes were written, and the descriptor does not
    // block when there were none.
    [[maybe_unused]] ssize_t n = ::read(wakeFd_, &count, sizeof count);
}

void Playback::fallBackToSilence(const std::string& why) {
    if (diagnostic_) diagnostic_("audio output: " + why + "; playing silently");
    {
        std::lock_guard<std::mutex> lock(outputErrorMutex_);
        outputError_ = why;
    }
    std::unique_ptr<AudioSink> silent = makeNoneSink(SinkPace::clock);
    std::string ignored;
    silent->open(ignored);
    std::lock_guard<std::mutex> live(liveMutex_);
    sink_ = std::move(silent);
    sinkName_ = sink_->name();
}

// Called with mutex_ held and with the frames of the new command already stored. When it returns
// the player has left the old stretch, so nothing queued earlier will be played. It must not run
// on the player thread, which would then wait for itself.
void Playback::command(std::unique_lock<std::mutex>& lock, TransportState mode) {
    mode_ = mode;
    queue_.clear();
    queuedFrames_ = 0;
    refilling_ = true;
    ++generation_;
    wakeWaiters();
    taken_.wait(lock, [&] { return quit_ || playerGeneration_ == generation_; });
}

void Playback::setReader(std::unique_ptr<SectorReader> reader) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (mode_ != TransportState::stopped) {
        // The stopped mode sets the position to restFrame_, so saving it first keeps the position
        // across the change of reader.
        restFrame_ = positionFrame();
        command(lock, TransportState::stopped);
    }
    // The reader thread reads through a plain pointer with mutex_ released; replacing the reader
    // during that time would destroy it in use.
    taken_.wait(lock, [&] { return !readerBusy_; });
    reader_ = std::move(reader);
}

bool Playback::setSink(std::unique_ptr<AudioSink> sink) {
    std::unique_lock<std::mutex> lock(mutex_);
    // Once a command has been taken up and nothing plays, the player thread rests in
    // its wait and leaves the sink alone.
    const bool wasPlaying = mode_ == TransportState::playing;
    if (wasPlaying) command(lock, TransportState::paused);
    // The old output is closed first: a sound card may take one stream at a time.
    {
        std::lock_guard<std::mutex> live(liveMutex_);
        sink_.reset();
    }
    std::string error;
    const bool opened = sink && sink->open(error);
    if (opened) {
        {
            std::lock_guard<std::mutex> live(liveMutex_);
            sink_ = std::move(sink);
        }
        sinkName_ = sink_->name();
        std::lock_guard<std::mutex> errorLock(outputErrorMutex_);
        outputError_.clear();
    } else {
        fallBackToSilence(error.empty() ? "no audio output" : error);
    }
    if (wasPlaying) {
        // The pause left position_ at the last frame heard, so frames the old output had taken but
        // not played are read again for the new one.
        fromFrame_ = position_;
        startMs_ = currentClock().nowMs();
        firstWriteNs_ = 0;
        command(lock, TransportState::playing);
    }
    return opened;
}

std::string Playback::outputError() const {
    std::lock_guard<std::mutex> lock(outputErrorMutex_);
    return outputError_;
}

void Playback::play(std::int64_t fromFrame, std::int64_t toFrame) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (!reader_) return;
    fromFrame_ = fromFrame;
    // A range that runs backwards becomes an empty one, which takeCommand turns into a stop at its
    // end.
    toFrame_ = std::max(fromFrame, toFrame);
    startMs_ = currentClock().nowMs();
    firstWriteNs_ = 0;
    command(lock, TransportState::playing);
}

void Playback::pause() {
    std::unique_lock<std::mutex> lock(mutex_);
    if (mode_ == TransportState::playing) command(lock, TransportState::paused);
}

void Playback::resume() {
    std::unique_lock<std::mutex> lock(mutex_);
    if (mode_ != TransportState::paused) return;
    // toFrame_ is left alone, so the play still ends where it was first meant to.
    fromFrame_ = position_;
    startMs_ = currentClock().nowMs();
    firstWriteNs_ = 0;
    command(lock, TransportState::playing);
}

void Playback::stop(std::int64_t restFrame) {
    std::unique_lock<std::mutex> lock(mutex_);
    restFrame_ = restFrame;
    command(lock, TransportState::stopped);
}

TransportState Playback::state() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return mode_;
}

// Takes only liveMutex_, so it can be called with mutex_ held, as setReader does. The larger value
// is returned, so that the position does not fall behind one already stored.
std::int64_t Playback::positionFrame() const {
    std::lock_guard<std::mutex> live(liveMutex_);
    const std::int64_t last = position_.load();
    if (!live_) return last;
    return std::max(last, stretchStart_ + sink_->playedFrames());
}

bool Playback::readerDone() const {
    // Until the reader has taken up the present generation, readNext_ still belongs to the
    // previous command and says nothing about this one.
    return readerGeneration_ == generation_ && !readerBusy_ && readNext_ >= toFrame_;
}

void Playback::readerLoop() {
    std::unique_lock<std::mutex> lock(mutex_);
    std::vector<std::int16_t> buffer;
    for (;;) {
        readerWake_.wait(lock, [&] {
            return quit_ || (mode_ == TransportState::playing && reader_ &&
                             (readerGeneration_ != generation_ ||
                              (readNext_ < toFrame_ && queuedFrames_ < maxQueuedFrames && refilling_)));
        });
        if (quit_) break;
        if (readerGeneration_ != generation_) {
            readerGeneration_ = generation_;
            readNext_ = fromFrame_;
            continue;
        }
        const std::uint64_t generation = readerGeneration_;
        // Frames count from the start of the lead-in, so frame 0 lies in sector -leadInSectors.
        const std::int32_t lsn = std::int32_t(readNext_ / disc::framesPerSector - disc::leadInSectors);
        const std::int64_t sectorStart = disc::sectorFrame(lsn);
        const std::int64_t wanted = toFrame_ - sectorStart;
        const std::uint32_t most = readNext_ == fromFrame_ ? sectorsFirstRead : sectorsPerRead;
        // The end is rounded up to a whole sector: with a CD's 588 frames to a sector, 600 wanted
        // frames need two. The surplus is cut off below.
        const std::uint32_t count = std::uint32_t(
            std::min<std::int64_t>(most, (wanted + disc::framesPerSector - 1) / disc::framesPerSector));
        SectorReader* reader = reader_.get();
        readerBusy_ = true;
        lock.unlock();

        buffer.resize(std::size_t(count) * disc::framesPerSector * 2);
        std::string error;
        const std::uint32_t read = reader->read(lsn, count, buffer.data(), error);

        lock.lock();
        readerBusy_ = false;
        taken_.notify_all();
        // A command came during the read: the samples belong to the old range, and readNext_ is
        // set anew on the next round.
        if (generation != generation_) continue;
        Chunk chunk;
        const std::int64_t first = readNext_ - sectorStart;
        // Cuts both ends to the range. Starting 100 frames into a sector, with two sectors read
        // and 5000 frames wanted, first is 100 and last 1176, so 1076 frames are queued.
        const std::int64_t last = std::min<std::int64_t>(std::int64_t(read) * disc::framesPerSector, wanted);
        if (last > first) {
            chunk.samples.assign(buffer.begin() + first * 2, buffer.begin() + last * 2);
            readNext_ = sectorStart + last;
            queuedFrames_ += last - first;
        }
        if (read < count) {
            chunk.error = error.empty() ? "cannot read audio sector " + std::to_string(lsn + std::int32_t(read)) : error;
            // Ends the reading, so that what was read before the error still plays out and the
            // play then stops. The chunk is queued even without samples, because it carries the
            // error to the player.
            readNext_ = toFrame_;
        }
        // From here the reader rests until the player has brought the queue below refillFrames.
        if (queuedFrames_ >= maxQueuedFrames) refilling_ = false;
        queue_.push_back(std::move(chunk));
        playerWake_.notify_all();
    }
}

void Playback::takeCommand(std::unique_lock<std::mutex>& lock) {
    clearWake();
    if (inStretch_) {
        // mutex_ is free while the sink drops its frames. Mode and generation are read after it is
        // taken again, so if a newer command arrives meanwhile, that one is taken up.
        lock.unlock();
        std::int64_t heard;
        {
            std::lock_guard<std::mutex> live(liveMutex_);
            sink_->drop();
            heard = stretchStart_ + sink_->playedFrames();
            position_ = heard;
            live_ = false;
        }
        lock.lock();
        inStretch_ = false;
    }
    switch (mode_) {
    case TransportState::playing:
        // An empty range has nothing to write, so it ends at once without starting the sink.
        if (fromFrame_ >= toFrame_) {
            position_ = toFrame_;
            mode_ = TransportState::stopped;
            break;
        }
        {
            std::lock_guard<std::mutex> live(liveMutex_);
            sink_->begin(startMs_);
            stretchStart_ = fromFrame_;
            position_ = fromFrame_;
            live_ = true;
        }
        inStretch_ = true;
        stretchWritten_ = 0;
        awaitingFirstWrite_ = true;
        break;
    case TransportState::paused: break;  // holds at the frame heard last
    case TransportState::stopped: position_ = restFrame_; break;
    }
    // This is what command waits for, so it comes after the mode and position are settled.
    playerGeneration_ = generation_;
    taken_.notify_all();
}

// Runs without mutex_ and returns false only when a command cancelled it. After an output failure
// the same samples are offered again to the silent sink.
bool Playback::writeChunk(const Chunk& chunk, const CancelToken& cancel) {
    const std::int16_t* samples = chunk.samples.data();
    std::size_t frames = chunk.samples.size() / 2;
    while (frames > 0) {
        std::size_t n = std::min(frames, periodFrames);
        std::string error;
        if (!sink_->write(samples, n, cancel, error)) {
            if (cancel.cancelled()) return false;
            // The output failed for good: count what it took as heard and go on silently.
            {
                std::lock_guard<std::mutex> live(liveMutex_);
                // The new sink counts from 0, so the start moves up: a stretch from frame 1000
                // with 5000 written goes on from 6000.
                stretchStart_ += stretchWritten_;
            }
            stretchWritten_ = 0;
            fallBackToSilence(error);
            std::lock_guard<std::mutex> live(liveMutex_);
            sink_->begin(currentClock().nowMs());
            continue;
        }
        if (awaitingFirstWrite_) {
            awaitingFirstWrite_ = false;
            firstWriteNs_ = steadyNs();
        }
        stretchWritten_ += std::int64_t(n);
        framesWritten_ += std::int64_t(n);
        samples += 2 * n;
        frames -= n;
        position_ = stretchStart_ + sink_->playedFrames();
    }
    return true;
}

void Playback::drainStretch(std::unique_lock<std::mutex>& lock) {
    CancelToken cancel{&generation_, playerGeneration_, wakeFd_};
    lock.unlock();
    bool done = false;
    while (!cancel.cancelled()) {
        done = sink_->drained();
        const std::int64_t played = sink_->playedFrames();
        position_ = stretchStart_ + played;
        if (done) break;
        // Sleep until the frames still queued should have been heard.
        int ms = drainLookMs;
        if (systemClockInForce())
            ms = int(std::clamp<std::int64_t>((stretchWritten_ - played) * 1000 / disc::sampleRate, drainLookMs, 200));
        waitOrWake(cancel, ms);
    }
    lock.lock();
    // A command may have come between the last look and the lock. Then the stretch stays open and
    // takeCommand closes it.
    if (done && playerGeneration_ == generation_) {
        inStretch_ = false;
        {
            std::lock_guard<std::mutex> live(liveMutex_);
            position_ = stretchStart_ + stretchWritten_;
            live_ = false;
        }
        mode_ = TransportState::stopped;
        taken_.notify_all();
    }
}

void Playback::playerLoop() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        playerWake_.wait(lock, [&] {
            return quit_ || playerGeneration_ != generation_ ||
                   (mode_ == TransportState::playing && (!queue_.empty() || readerDone()));
        });
        if (quit_) break;
        // Tested before the queue, so a new command goes ahead of any samples.
        if (playerGeneration_ != generation_) {
            takeCommand(lock);
            continue;
        }
        // The wait lets an empty queue through only when readerDone holds, so the last frames are
        // already with the sink.
        if (queue_.empty()) {
            drainStretch(lock);
            continue;
        }
        Chunk chunk = std::move(queue_.front());
        queue_.pop_front();
        queuedFrames_ -= std::int64_t(chunk.samples.size() / 2);
        if (!refilling_ && queuedFrames_ < refillFrames) {
            refilling_ = true;
            readerWake_.notify_all();
        }
        CancelToken cancel{&generation_, playerGeneration_, wakeFd_};
        lock.unlock();
        bool written = writeChunk(chunk, cancel);
        lock.lock();
        // Reported once the samples read before the error are written, and not if a command has
        // replaced the play. mutex_ is held here, so the callback must not call play, pause, stop
        // or state.
        if (written && !chunk.error.empty() && playerGeneration_ == generation_ && diagnostic_)
            diagnostic_(chunk.error);
    }
    if (inStretch_) sink_->drop();
}

}  // namespace plat
