/*
 * Encodes 16-bit stereo samples through libFLAC into a temporary file, which takes the asked name
 * once the stream is whole. The order of calls is open, then write as often as needed, then finish
 * or abandon. All state of one file sits in Impl, which lives from open until a failure, finish or
 * abandon; write and finish refuse to run without it. Samples are widened to 32 bits, go through
 * the encoder and come back as bytes in the write callback. Cleanup is left to Impl's destructor,
 * so the error paths build their message first and then reset impl_.
 */
#include "rip/flac_writer.h"

#include <FLAC/metadata.h>
#include <FLAC/stream_encoder.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace rip {
namespace {

constexpr std::uint32_t seekPointSpacing = 441000;  // 10 s of frames
constexpr std::uint32_t paddingBytes = 8192;

// "/music/a.flac" gives "/music", "a.flac" gives ".", and "/a.flac" gives "/". The slash at
// position 0 needs its own case because substr(0, 0) would yield an empty folder.
std::string folderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

struct FlacWriter::Impl {
    FLAC__StreamEncoder* encoder = nullptr;
    std::vector<FLAC__StreamMetadata*> blocks;
    std::FILE* file = nullptr;
    std::string path;
    std::string partPath;
    // Nonzero also serves as the sign that a write failed, which finish tests. finish stores the
    // errno of a failed flush, sync, close or rename here too, so that failure() can name the
    // reason.
    int writeErrno = 0;  // the first failed write's errno
    std::vector<FLAC__int32> buffer;

    ~Impl() { drop(); }

    void freeBlocks() {
        for (FLAC__StreamMetadata* block : blocks) FLAC__metadata_object_delete(block);
        blocks.clear();
    }

    // The order matters: deleting an encoder that is still running finishes it first, which calls
    // onWrite and uses the metadata blocks, so both the blocks and the file must still exist then.
    // The unlink is skipped when partPath is empty, which is how finish keeps a completed file.
    void drop() {
        if (encoder) {
            FLAC__stream_encoder_delete(encoder);
            encoder = nullptr;
        }
        freeBlocks();
        if (file) {
            std::fclose(file);
            file = nullptr;
        }
        if (!partPath.empty()) {
            ::unlink(partPath.c_str());
            partPath.clear();
        }
    }

    // Names the final path, not the temporary one, as in "cannot write /music/a.flac: No space
    // left on device". The reason is left off while writeErrno is 0.
    std::string failure(const std::string& what) const {
        std::string text = what + " " + path;
        if (writeErrno != 0) text += ": " + std::string(std::strerror(writeErrno));
        return text;
    }

    static FLAC__StreamEncoderWriteStatus onWrite(const FLAC__StreamEncoder*, const FLAC__byte bytes[], size_t size,
                                                  uint32_t, uint32_t, void* client) {
        auto* self = static_cast<Impl*>(client);
        if (std::fwrite(bytes, 1, size, self->file) != size) {
            // A later failure does not replace the first one. EIO stands in when errno is 0, so
            // that the failure still leaves a nonzero mark.
            if (self->writeErrno == 0) self->writeErrno = errno ? errno : EIO;
            return FLAC__STREAM_ENCODER_WRITE_STATUS_FATAL_ERROR;
        }
        return FLAC__STREAM_ENCODER_WRITE_STATUS_OK;
    }
    // The encoder seeks back when it finishes, to fill in the STREAMINFO and seek table that it
    // wrote at the start before their values were known.
    static FLAC__StreamEncoderSeekStatus onSeek(const FLAC__StreamEncoder*, FLAC__uint64 offset, void* client) {
        auto* self = static_cast<Impl*>(client);
        return fseeko(self->file, off_t(offset), SEEK_SET) == 0 ? FLAC__STREAM_ENCODER_SEEK_STATUS_OK
                                                                : FLAC__STREAM_ENCODER_SEEK_STATUS_ERROR;
    }
    static FLAC__StreamEncoderTellStatus onTell(const FLAC__StreamEncoder*, FLAC__uint64* offset, void* client) {
        auto* self = static_cast<Impl*>(client);
        const off_t at = ftello(self->file);
        if (at < 0) return FLAC__STREAM_ENCODER_TELL_STATUS_ERROR;
        *offset = FLAC__uint64(at);
        return FLAC__STREAM_ENCODER_TELL_STATUS_OK;
    }

    // Each block goes into blocks as soon as it exists, so a false return at a later step leaves
    // it to drop to free. Blocks are written in the order they are added here, after the
    // STREAMINFO that libFLAC makes itself.
    bool addMetadata(const FlacOptions& options) {
        if (options.totalFrames > 0) {
            FLAC__StreamMetadata* table = FLAC__metadata_object_new(FLAC__METADATA_TYPE_SEEKTABLE);
            if (!table) return false;
            blocks.push_back(table);
            // With 1000000 frames this places points at 0, 441000 and 882000. They are templates,
            // whose byte offsets the encoder fills in as it goes. Without a known length there is
            // nothing to space them over, so no table is made.
            if (!FLAC__metadata_object_seektable_template_append_spaced_points_by_samples(table, seekPointSpacing,
                                                                                          options.totalFrames) ||
                !FLAC__metadata_object_seektable_template_sort(table, true))
                return false;
        }
        FLAC__StreamMetadata* comments = FLAC__metadata_object_new(FLAC__METADATA_TYPE_VORBIS_COMMENT);
        if (!comments) return false;
        blocks.push_back(comments);
        for (const auto& [name, value] : options.tags) {
            FLAC__StreamMetadata_VorbisComment_Entry entry;
            // The entry's memory is allocated here; the false passed to append hands it over to
            // the comment block instead of copying it.
            if (!FLAC__metadata_object_vorbiscomment_entry_from_name_value_pair(&entry, name.c_str(), value.c_str()) ||
                !FLAC__metadata_object_vorbiscomment_append_comment(comments, entry, false))
                return false;
        }
        if (options.picture && !options.picture->data.empty()) {
            const FlacPicture& p = *options.picture;
            FLAC__StreamMetadata* picture = FLAC__metadata_object_new(FLAC__METADATA_TYPE_PICTURE);
            if (!picture) return false;
            blocks.push_back(picture);
            picture->data.picture.type = FLAC__STREAM_METADATA_PICTURE_TYPE_FRONT_COVER;
            std::string mime = p.mimeType;
            std::string description;
            // The true arguments make libFLAC copy the strings and the image, so the block does
            // not depend on the caller's picture or on these locals afterwards.
            if (!FLAC__metadata_object_picture_set_mime_type(picture, mime.data(), true) ||
                !FLAC__metadata_object_picture_set_description(
                    picture, reinterpret_cast<FLAC__byte*>(description.data()), true) ||
                !FLAC__metadata_object_picture_set_data(picture, const_cast<FLAC__byte*>(p.data.data()),
                                                         FLAC__uint32(p.data.size()), true))
                return false;
            picture->data.picture.width = p.width;
            picture->data.picture.height = p.height;
            picture->data.picture.depth = p.depth;
        }
        FLAC__StreamMetadata* padding = FLAC__metadata_object_new(FLAC__METADATA_TYPE_PADDING);
        if (!padding) return false;
        padding->length = paddingBytes;
        blocks.push_back(padding);
        return true;
    }
};

FlacWriter::FlacWriter() = default;
// Defined here, where Impl is complete, because unique_ptr needs the full type to delete it.
FlacWriter::~FlacWriter() = default;

bool FlacWriter::open(const std::string& path, const FlacOptions& options, std::string& error) {
    // Opening again while a file is unfinished destroys the old Impl and so removes that file.
    impl_ = std::make_unique<Impl>();
    Impl& w = *impl_;
    w.path = path;
    // The temporary file shares the target's folder so that the closing rename stays within one
    // filesystem. mkstemp replaces the X's in pattern and creates the file with mode 0600, which
    // fchmod then widens.
    std::string pattern = folderOf(path) + "/.sonavel-rip-XXXXXX";
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        impl_.reset();
        return false;
    }
    ::fchmod(fd, 0644);
    w.partPath = pattern;
    w.file = ::fdopen(fd, "w+b");
    // Until fdopen succeeds the descriptor does not belong to w.file, so drop would not close it
    // and it is closed by hand; the temporary name is already recorded for removal.
    if (!w.file) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        ::close(fd);
        impl_.reset();
        return false;
    }
    w.encoder = FLAC__stream_encoder_new();
    if (!w.encoder || !w.addMetadata(options)) {
        error = "cannot prepare the FLAC stream of " + path;
        impl_.reset();
        return false;
    }
    // These settings must come before the init call, as libFLAC refuses them on a running encoder.
    FLAC__stream_encoder_set_channels(w.encoder, 2);
    FLAC__stream_encoder_set_bits_per_sample(w.encoder, 16);
    FLAC__stream_encoder_set_sample_rate(w.encoder, 44100);
    FLAC__stream_encoder_set_compression_level(w.encoder, unsigned(std::max(0, std::min(8, options.compressionLevel))));
    if (options.totalFrames > 0) FLAC__stream_encoder_set_total_samples_estimate(w.encoder, options.totalFrames);
    // The encoder refers to the blocks without taking them over, so they must stay allocated until
    // it has finished.
    FLAC__stream_encoder_set_metadata(w.encoder, w.blocks.data(), unsigned(w.blocks.size()));
    const FLAC__StreamEncoderInitStatus status =
        FLAC__stream_encoder_init_stream(w.encoder, &Impl::onWrite, &Impl::onSeek, &Impl::onTell, nullptr, &w);
    if (status != FLAC__STREAM_ENCODER_INIT_STATUS_OK) {
        error = w.failure("cannot start the FLAC stream of") + " (" + FLAC__StreamEncoderInitStatusString[status] + ")";
        impl_.reset();
        return false;
    }
    return true;
}

bool FlacWriter::write(const std::int16_t* interleaved, std::size_t frames, std::string& error) {
    if (!impl_) {
        error = "no FLAC file is open";
        return false;
    }
    Impl& w = *impl_;
    // libFLAC takes 32-bit samples whatever the bit depth. The buffer holds two values per frame,
    // so 588 frames need 1176, and it is kept between calls to be reused.
    w.buffer.resize(frames * 2);
    for (std::size_t i = 0; i < frames * 2; ++i) w.buffer[i] = interleaved[i];
    if (!FLAC__stream_encoder_process_interleaved(w.encoder, w.buffer.data(), unsigned(frames))) {
        error = w.failure("cannot write");
        impl_.reset();
        return false;
    }
    return true;
}

bool FlacWriter::finish(std::string& error) {
    if (!impl_) {
        error = "no FLAC file is open";
        return false;
    }
    Impl& w = *impl_;
    // Finishing encodes the last partial block and goes back to the header, so it can still write.
    // writeErrno is checked as well, so that a failed write counts even if the encoder reports
    // success.
    const bool encoded = FLAC__stream_encoder_finish(w.encoder);
    if (!encoded || w.writeErrno != 0) {
        error = w.failure("cannot write");
        impl_.reset();
        return false;
    }
    // fflush must come first: it moves stdio's buffer to the kernel, and fsync can push only what
    // the kernel has.
    if (std::fflush(w.file) != 0 || ::fsync(fileno(w.file)) != 0) {
        w.writeErrno = errno;
        error = w.failure("cannot write");
        impl_.reset();
        return false;
    }
    const int closed = std::fclose(w.file);
    // fclose ends the stream even when it fails, so the pointer is cleared before the result is
    // looked at; otherwise drop would close it a second time.
    w.file = nullptr;
    if (closed != 0) {
        w.writeErrno = errno;
        error = w.failure("cannot write");
        impl_.reset();
        return false;
    }
    if (::rename(w.partPath.c_str(), w.path.c_str()) != 0) {
        w.writeErrno = errno;
        error = w.failure("cannot name the file");
        impl_.reset();
        return false;
    }
    // The temporary name no longer exists after the rename. Clearing it keeps drop from unlinking
    // anything.
    w.partPath.clear();
    impl_.reset();
    return true;
}

void FlacWriter::abandon() { impl_.reset(); }

}  // namespace rip
