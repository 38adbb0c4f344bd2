// The WAV sink: a file of everything that was heard, in order. Frames that were written
// but not yet heard when playback stopped are cut off again, so the file holds exactly
// what a listener would have heard.
//
//   WAV file (RIFF, PCM), all integers little-endian
//   OFFSET  SIZE  DESCRIPTION
//   0       4     "RIFF"
//   4       4     file size - 8
//   8       4     "WAVE"
//   12      4     "fmt "
//   16      4     16 (size of the format block)
//   20      2     1 (PCM)
//   22      2     2 channels
//   24      4     44100 samples per second
//   28      4     176400 bytes per second
//   32      2     4 bytes per frame
//   34      2     16 bits per sample
//   36      4     "data"
//   40      4     data size in bytes
//   44      ...   frames: left, right, 16-bit signed each
#include <unistd.h>

#include <cstdio>
#include <vector>

#include "platform/mci/audio_sink.h"

namespace plat {
namespace {

constexpr long headerSize = 44;
constexpr long bytesPerFrame = 4;

void put16(unsigned char* p, std::uint16_t v) {
    p[0] = std::uint8_t(v & 0xFF);
    p[1] = std::uint8_t(v >> 8);
}
void put32(unsigned char* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = std::uint8_t((v >> (8 * i)) & 0xFF);
}

class WavSink final : public AudioSink {
public:
    WavSink(std::string path, SinkPace pace) : path_(std::move(path)), pacer_(pace) {}
    ~WavSink() override {
        if (!file_) return;
        finish();
        std::fclose(file_);
    }
    const char* name() const override { return "wav"; }

    bool open(std::string& error) override {
        file_ = std::fopen(path_.c_str(), "w+b");
        if (!file_) {
            error = "cannot write " + path_;
            return false;
        }
        return finish();
    }

    void begin(std::int64_t startMs) override {
        pacer_.begin(startMs);
        stretchStart_ = frames_;
    }

    bool write(const std::int16_t* samples, std::size_t frames, const CancelToken& cancel,
               std::string& error) override {
        if (!file_) {
            error = "cannot write " + path_;
            return false;
        }
        bytes_.resize(frames * bytesPerFrame);
        for (std::size_t i = 0; i < frames * 2; ++i) put16(&bytes_[2 * i], std::uint16_t(samples[i]));
        if (std::fseek(file_, headerSize + frames_ * bytesPerFrame, SEEK_SET) != 0 ||
            std::fwrite(bytes_.data(), 1, bytes_.size(), file_) != bytes_.size()) {
            error = "cannot write " + path_;
            return false;
        }
        frames_ += long(frames);
        // Once a second of audio the header follows, so that a file whose program was
        // killed while playing still reads as what was played.
        if (frames_ / 44100 != (frames_ - long(frames)) / 44100 && !finish()) {
            error = "cannot write " + path_;
            return false;
        }
        return pacer_.wrote(frames, cancel);
    }

    std::int64_t playedFrames() override { return pacer_.played(); }

    bool drained() override {
        if (!pacer_.drained()) return false;
        finish();
        return true;
    }

    void drop() override {
        frames_ = stretchStart_ + long(pacer_.drop());
        finish();
    }

private:
    // Brings the header's sizes up to date and cuts the file after the last frame heard.
    bool finish() {
        unsigned char h[headerSize];
        std::uint32_t data = std::uint32_t(frames_ * bytesPerFrame);
        h[0] = 'R', h[1] = 'I', h[2] = 'F', h[3] = 'F';
        put32(h + 4, 36 + data);
        h[8] = 'W', h[9] = 'A', h[10] = 'V', h[11] = 'E';
        h[12] = 'f', h[13] = 'm', h[14] = 't', h[15] = ' ';
        put32(h + 16, 16);
        put16(h + 20, 1);
        put16(h + 22, 2);
        put32(h + 24, 44100);
        put32(h + 28, 44100 * bytesPerFrame);
        put16(h + 32, bytesPerFrame);
        put16(h + 34, 16);
        h[36] = 'd', h[37] = 'a', h[38] = 't', h[39] = 'a';
        put32(h + 40, data);
        bool ok = std::fseek(file_, 0, SEEK_SET) == 0 && std::fwrite(h, 1, sizeof h, file_) == sizeof h &&
                  std::fflush(file_) == 0 && ftruncate(fileno(file_), headerSize + frames_ * bytesPerFrame) == 0;
        return ok;
    }

    std::string path_;
    AudioPacer pacer_;
    std::FILE* file_ = nullptr;
    long frames_ = 0;        // frames in the file
    long stretchStart_ = 0;  // frames in the file when the present stretch began
    std::vector<unsigned char> bytes_;
};

}  // namespace

std::unique_ptr<AudioSink> makeWavSink(const std::string& path, SinkPace pace) {
    return std::make_unique<WavSink>(path, pace);
}

}  // namespace plat
