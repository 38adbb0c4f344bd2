#include "platform/mci/playback.h"

#include <algorithm>
#include <chrono>

#include "platform/mci/clock.h"

namespace plat {
namespace {

constexpr std::uint32_t sectorsPerRead = 8;
constexpr std::int64_t maxQueuedFrames = 2 * disc::sampleRate;  // two seconds read ahead
constexpr std::size_t framesPerWrite = std::size_t(disc::framesPerSector);

std::int64_t steadyNs() {
    using namespace std::chrono;
    return duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

std::int64_t disc::msFrame(std::int32_t ms) {
    if (ms <= 0) return 0;
    std::int64_t frame = (std::int64_t(ms) * 441 + 9) / 10;
    std::int64_t sectorStart = (frame + framesPerSector - 1) / framesPerSector * framesPerSector;
    return frameMs(sectorStart) == ms ? sectorStart : frame;
}

Playback::Playback(std::unique_ptr<AudioSink> sink, Diagnostic diagnostic)
    : diagnostic_(std::move(diagnostic)), sink_(std::move(sink)) {
    std::string error;
    if (!sink_ || !sink_->open(error)) fallBackToSilence(error.empty() ? "no audio output" : error);
    sinkName_ = sink_->name();
    readerThread_ = std::thread([this] { readerLoop(); });
    playerThread_ = std::thread([this] { playerLoop(); });
}

Playback::~Playback() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        quit_ = true;
        ++generation_;
    }
    wake_.notify_all();
    taken_.notify_all();
    readerThread_.join();
    playerThread_.join();
}

void Playback::fallBackToSilence(const std::string& why) {
    if (diagnostic_) diagnostic_("audio output: " + why + "; playing silently");
    {
        std::lock_guard<std::mutex> lock(outputErrorMutex_);
        outputError_ = why;
    }
    sink_ = makeNoneSink(SinkPace::clock);
    std::string ignored;
    sink_->open(ignored);
    sinkName_ = sink_->name();
}

void Playback::command(std::unique_lock<std::mutex>& lock, TransportState mode) {
    mode_ = mode;
    queue_.clear();
    queuedFrames_ = 0;
    ++generation_;
    wake_.notify_all();
    taken_.wait(lock, [&] { return quit_ || playerGeneration_ == generation_; });
}

void Playback::setReader(std::unique_ptr<SectorReader> reader) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (mode_ != TransportState::stopped) {
        restFrame_ = position_;
        command(lock, TransportState::stopped);
    }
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
    sink_.reset();
    std::string error;
    const bool opened = sink && sink->open(error);
    if (opened) {
        sink_ = std::move(sink);
        sinkName_ = sink_->name();
        std::lock_guard<std::mutex> errorLock(outputErrorMutex_);
        outputError_.clear();
    } else {
        fallBackToSilence(error.empty() ? "no audio output" : error);
    }
    if (wasPlaying) {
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

bool Playback::readerDone() const {
    return readerGeneration_ == generation_ && !readerBusy_ && readNext_ >= toFrame_;
}

void Playback::readerLoop() {
    std::unique_lock<std::mutex> lock(mutex_);
    std::vector<std::int16_t> buffer;
    for (;;) {
        wake_.wait(lock, [&] {
            return quit_ || (mode_ == TransportState::playing && reader_ &&
                             (readerGeneration_ != generation_ ||
                              (readNext_ < toFrame_ && queuedFrames_ < maxQueuedFrames)));
        });
        if (quit_) break;
        if (readerGeneration_ != generation_) {
            readerGeneration_ = generation_;
            readNext_ = fromFrame_;
            continue;
        }
        const std::uint64_t generation = readerGeneration_;
        const std::int32_t lsn = std::int32_t(readNext_ / disc::framesPerSector - disc::leadInSectors);
        const std::int64_t sectorStart = disc::sectorFrame(lsn);
        const std::int64_t wanted = toFrame_ - sectorStart;
        const std::uint32_t count = std::uint32_t(
            std::min<std::int64_t>(sectorsPerRead, (wanted + disc::framesPerSector - 1) / disc::framesPerSector));
        SectorReader* reader = reader_.get();
        readerBusy_ = true;
        lock.unlock();

        buffer.resize(std::size_t(count) * disc::framesPerSector * 2);
        std::string error;
        const std::uint32_t read = reader->read(lsn, count, buffer.data(), error);

        lock.lock();
        readerBusy_ = false;
        taken_.notify_all();
        if (generation != generation_) continue;
        Chunk chunk;
        const std::int64_t first = readNext_ - sectorStart;
        const std::int64_t last = std::min<std::int64_t>(std::int64_t(read) * disc::framesPerSector, wanted);
        if (last > first) {
            chunk.samples.assign(buffer.begin() + first * 2, buffer.begin() + last * 2);
            readNext_ = sectorStart + last;
            queuedFrames_ += last - first;
        }
        if (read < count) {
            chunk.error = error.empty() ? "cannot read audio sector " + std::to_string(lsn + std::int32_t(read)) : error;
            readNext_ = toFrame_;
        }
        queue_.push_back(std::move(chunk));
        wake_.notify_all();
    }
}

void Playback::takeCommand(std::unique_lock<std::mutex>& lock) {
    if (inStretch_) {
        lock.unlock();
        sink_->drop();
        std::int64_t heard = stretchStart_ + sink_->playedFrames();
        lock.lock();
        inStretch_ = false;
        position_ = heard;
    }
    switch (mode_) {
    case TransportState::playing:
        if (fromFrame_ >= toFrame_) {
            position_ = toFrame_;
            mode_ = TransportState::stopped;
            break;
        }
        sink_->begin(startMs_);
        inStretch_ = true;
        stretchStart_ = fromFrame_;
        stretchWritten_ = 0;
        awaitingFirstWrite_ = true;
        position_ = fromFrame_;
        break;
    case TransportState::paused: break;  // holds at the frame heard last
    case TransportState::stopped: position_ = restFrame_; break;
    }
    playerGeneration_ = generation_;
    taken_.notify_all();
}

bool Playback::writeChunk(const Chunk& chunk, const CancelToken& cancel) {
    const std::int16_t* samples = chunk.samples.data();
    std::size_t frames = chunk.samples.size() / 2;
    while (frames > 0) {
        std::size_t n = std::min(frames, framesPerWrite);
        std::string error;
        if (!sink_->write(samples, n, cancel, error)) {
            if (cancel.cancelled()) return false;
            // The output failed for good: count what it took as heard and go on silently.
            stretchStart_ += stretchWritten_;
            stretchWritten_ = 0;
            fallBackToSilence(error);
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
    CancelToken cancel{&generation_, playerGeneration_};
    lock.unlock();
    bool done = false;
    while (!cancel.cancelled()) {
        done = sink_->drained();
        position_ = stretchStart_ + sink_->playedFrames();
        if (done) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    lock.lock();
    if (done && playerGeneration_ == generation_) {
        inStretch_ = false;
        position_ = stretchStart_ + stretchWritten_;
        mode_ = TransportState::stopped;
        taken_.notify_all();
    }
}

void Playback::playerLoop() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] {
            return quit_ || playerGeneration_ != generation_ ||
                   (mode_ == TransportState::playing && (!queue_.empty() || readerDone()));
        });
        if (quit_) break;
        if (playerGeneration_ != generation_) {
            takeCommand(lock);
            continue;
        }
        if (queue_.empty()) {
            drainStretch(lock);
            continue;
        }
        Chunk chunk = std::move(queue_.front());
        queue_.pop_front();
        queuedFrames_ -= std::int64_t(chunk.samples.size() / 2);
        wake_.notify_all();
        CancelToken cancel{&generation_, playerGeneration_};
        lock.unlock();
        bool written = writeChunk(chunk, cancel);
        lock.lock();
        if (written && !chunk.error.empty() && playerGeneration_ == generation_ && diagnostic_)
            diagnostic_(chunk.error);
    }
    if (inStretch_) sink_->drop();
}

}  // namespace plat
