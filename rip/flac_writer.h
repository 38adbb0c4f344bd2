// A FLAC file of CD audio (2 channels, 16 bits, 44100 Hz) written with libFLAC: its
// STREAMINFO (with the MD5 of the samples), a seek table (a point every 10 s), Vorbis
// comments, a front-cover PICTURE when one is given, and padding for later tag edits.
//
// The file is written under a temporary name in its folder and takes its own name only
// once it is complete and on the disk (flushed and synced); a writer that fails, or is
// dropped unfinished, removes what it wrote. So a name that exists is a whole file.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace rip {

struct FlacPicture {
    std::vector<std::uint8_t> data;
    std::string mimeType;  // "image/jpeg", "image/png"
    std::uint32_t width = 0, height = 0, depth = 0;  // 0 where unknown
};

struct FlacOptions {
    int compressionLevel = 5;  // 0 … 8
    std::uint64_t totalFrames = 0;  // the stream's length in stereo frames, when known
    std::vector<std::pair<std::string, std::string>> tags;  // name, UTF-8 value
    const FlacPicture* picture = nullptr;
};

class FlacWriter {
public:
    FlacWriter();
    ~FlacWriter();  // an unfinished file is removed
    FlacWriter(const FlacWriter&) = delete;
    FlacWriter& operator=(const FlacWriter&) = delete;

    // Starts `path` (its folder must exist). False with `error` set when it cannot.
    bool open(const std::string& path, const FlacOptions& options, std::string& error);
    // Encodes `frames` stereo frames of interleaved samples.
    bool write(const std::int16_t* interleaved, std::size_t frames, std::string& error);
    // Ends the stream and gives the file its name (replacing a file of that name).
    bool finish(std::string& error);
    // Removes the unfinished file.
    void abandon();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace rip
