/*
 * Makes the disc images the rip tests read and checks what the rips wrote, by means independent of
 * the ripper. `writeImage` puts repeatable noise into a BIN/CUE pair and returns the same samples,
 * which a test compares with what `decodeFlac` gets back from the finished file. The decoder works
 * through callbacks that all fill one result, and that result counts as good when the stream, its
 * MD5 and the error text agree. The remaining helpers list and read output files and compute
 * AccurateRip checksums sample by sample. They keep no state between calls.
 */
#include "tests/rip/rip_fixture.h"

#include <FLAC/metadata.h>
#include <FLAC/stream_decoder.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

namespace riptest {

Image writeImage(const std::string& dir, const std::vector<TrackSpec>& specs, const std::string& performer,
                 const std::string& title, const std::string& name) {
    Image image;
    image.cuePath = dir + "/" + name + ".cue";
    image.binPath = dir + "/" + name + ".bin";
    plat::ImageDisc disc;
    disc.performer = performer;
    disc.title = title;
    // The fixed seed gives the same audio in each run. The generator runs on from track to track,
    // so the tracks differ from one another.
    std::mt19937 random(1234);
    for (const TrackSpec& spec : specs) {
        plat::ImageTrack track;
        track.audio = spec.audio;
        track.title = spec.title;
        track.performer = performer;
        if (spec.audio) {
            std::uniform_int_distribution<int> sample(-32768, 32767);
            // A sector holds 588 stereo samples, so 40 sectors make 47040 values.
            track.samples.resize(std::size_t(spec.sectors) * 588 * 2);
            // A quarter of the range, -8192 to 8191, which leaves the single value set below as
            // the track's known peak.
            for (std::int16_t& s : track.samples) s = std::int16_t(sample(random) / 4);
            if (!track.samples.empty()) track.samples[0] = -32768;  // the full scale, once
            // Audio tracks alone are listed, so after a data track an index here is lower than the
            // track's place on the disc.
            image.tracks.push_back(track.samples);
        } else {
            track.dataSectors = spec.sectors;
        }
        disc.tracks.push_back(track);
    }
    std::string error;
    // A failed write marks the test as failed but does not end it; the paths are returned all the
    // same.
    if (!plat::writeBinCue(image.cuePath, image.binPath, disc, error)) ADD_FAILURE() << error;
    return image;
}

namespace {

// Carries the result through the decoder's untyped client pointer to the three callbacks.
struct DecodeState {
    Decoded* out;
};

FLAC__StreamDecoderWriteStatus onWrite(const FLAC__StreamDecoder*, const FLAC__Frame* frame,
                                       const FLAC__int32* const buffer[], void* client) {
    auto* d = static_cast<DecodeState*>(client)->out;
    // The decoder delivers one array for each channel; they are interleaved here, left then right,
    // to match the order in the image.
    for (unsigned i = 0; i < frame->header.blocksize; ++i)
        for (unsigned c = 0; c < frame->header.channels; ++c) d->samples.push_back(std::int16_t(buffer[c][i]));
    return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
}

void onMetadata(const FLAC__StreamDecoder*, const FLAC__StreamMetadata* block, void* client) {
    auto* d = static_cast<DecodeState*>(client)->out;
    if (block->type == FLAC__METADATA_TYPE_STREAMINFO) {
        d->channels = block->data.stream_info.channels;
        d->bits = block->data.stream_info.bits_per_sample;
        d->rate = block->data.stream_info.sample_rate;
        d->totalSamples = block->data.stream_info.total_samples;
    } else if (block->type == FLAC__METADATA_TYPE_VORBIS_COMMENT) {
        for (unsigned i = 0; i < block->data.vorbis_comment.num_comments; ++i) {
            const auto& e = block->data.vorbis_comment.comments[i];
            // The entry is taken by its stored length rather than up to a zero byte.
            std::string entry(reinterpret_cast<const char*>(e.entry), e.length);
            const auto eq = entry.find('=');
            std::string key = entry.substr(0, eq);
            // Vorbis comment names do not depend on case, so tests can look them up in capitals.
            // An entry without an equals sign becomes a name with an empty value.
            std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return char(std::toupper(c)); });
            d->tags.emplace(key, eq == std::string::npos ? "" : entry.substr(eq + 1));
        }
    } else if (block->type == FLAC__METADATA_TYPE_PICTURE) {
        const auto& p = block->data.picture;
        // The bytes are copied because the block belongs to the decoder and is valid during the
        // callback alone.
        d->picture.assign(p.data, p.data + p.data_length);
        d->pictureMime = p.mime_type;
    }
}

void onError(const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus status, void* client) {
    auto* d = static_cast<DecodeState*>(client)->out;
    d->error = FLAC__StreamDecoderErrorStatusString[status];
}

}  // namespace

Decoded decodeFlac(const std::string& path) {
    Decoded d;
    DecodeState state{&d};
    FLAC__StreamDecoder* decoder = FLAC__stream_decoder_new();
    // MD5 checking and the wanted metadata must be set before the decoder is initialised. By
    // default it reports the stream info block alone, so comments and pictures are asked for.
    FLAC__stream_decoder_set_md5_checking(decoder, true);
    FLAC__stream_decoder_set_metadata_respond(decoder, FLAC__METADATA_TYPE_VORBIS_COMMENT);
    FLAC__stream_decoder_set_metadata_respond(decoder, FLAC__METADATA_TYPE_PICTURE);
    if (FLAC__stream_decoder_init_file(decoder, path.c_str(), onWrite, onMetadata, onError, &state) !=
        FLAC__STREAM_DECODER_INIT_STATUS_OK) {
        d.error = "cannot open " + path;
        FLAC__stream_decoder_delete(decoder);
        return d;
    }
    const bool decoded = FLAC__stream_decoder_process_until_end_of_stream(decoder);
    // Finishing gives the MD5 verdict, so it has to come before the decoder is deleted.
    const bool md5 = FLAC__stream_decoder_finish(decoder);
    FLAC__stream_decoder_delete(decoder);
    // The error text counts too: the decoder can report lost sync or a damaged frame, carry on and
    // still return true at the end.
    d.ok = decoded && md5 && d.error.empty();
    if (!md5) d.error += " MD5 mismatch";
    return d;
}

std::vector<std::string> filesUnder(const std::string& dir) {
    std::vector<std::string> files;
    std::error_code ec;
    // With the error code a missing folder ends the loop at once and gives an empty list instead
    // of an exception.
    for (auto it = std::filesystem::recursive_directory_iterator(dir, ec); !ec && it != std::filesystem::end(it);
         it.increment(ec))
        if (it->is_regular_file()) files.push_back(std::filesystem::relative(it->path(), dir).string());
    // Directory order is not defined; sorting lets tests address files by index.
    std::sort(files.begin(), files.end());
    return files;
}

std::string readFile(const std::string& path) {
    // Binary mode keeps the bytes as they are. A file that cannot be opened reads as an empty
    // string.
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::pair<std::uint32_t, std::uint32_t> plainAccurateRip(const std::vector<std::int16_t>& s, bool first, bool last) {
    std::uint32_t v1 = 0, v2 = 0;
    const std::size_t frames = s.size() / 2;
    for (std::size_t i = 0; i < frames; ++i) {
        const std::uint64_t n = i + 1;
        // Counting starts at 1. On the disc's first track the first sample pair that counts is
        // 2940, the end of its fifth sector (5 x 588); on the last track the final 2940 pairs are
        // left out. Of 10000 pairs there, the last that counts is 7060.
        if (first && n <= 2939) continue;
        if (last && n + 2940 > frames) continue;
        // Going through the unsigned 16-bit type stops a negative sample from spreading its sign:
        // -1 gives 0xFFFF. The left sample is the low half, the right the high half.
        const std::uint64_t word = std::uint64_t(std::uint16_t(s[2 * i])) | std::uint64_t(std::uint16_t(s[2 * i + 1])) << 16;
        const std::uint64_t product = word * n;
        // Both sums wrap at 32 bits; `v2` also adds the product's high half. The word 0x80000000
        // at position 3 gives 0x180000000, which adds 0x80000000 to `v1` and 0x80000001 to `v2`.
        v1 = std::uint32_t(v1 + (product & 0xFFFFFFFFu));
        v2 = std::uint32_t(v2 + (product & 0xFFFFFFFFu) + (product >> 32));
    }
    return {v1, v2};
}

}  // namespace riptest
