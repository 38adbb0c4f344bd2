// BIN file: the disc's sectors one after another, no header.
//
//   Audio sector (2352 bytes)
//   OFFSET  SIZE  DESCRIPTION
//   0       2     left sample, 16-bit signed, little-endian
//   2       2     right sample, 16-bit signed, little-endian
//   ...           588 stereo sample frames in all (1/75 s)
//
//   Data sector, MODE1/2352 (2352 bytes)
//   OFFSET  SIZE  DESCRIPTION
//   0       12    sync: 00, ten times FF, 00
//   12      3     address: minute, second, frame (BCD) of the sector on the disc timeline
//   15      1     mode: 1
//   16      2048  user data (zeros here)
//   2064    288   error detection and correction (zeros here)
//
// CUE sheet: text lines
//   PERFORMER "<disc artist>"          (optional)
//   TITLE "<disc title>"               (optional)
//   FILE "<bin file name>" BINARY
//     TRACK nn AUDIO | TRACK nn MODE1/2352
//       PERFORMER "<track artist>"     (optional)
//       TITLE "<track title>"          (optional)
//       INDEX 01 mm:ss:ff              (sector offset of the track in the BIN)
#include "platform/mci/cdio_image_writer.h"

#include <cstdio>
#include <memory>

namespace plat {
namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// CD-Text values are quoted in the sheet; a quote inside one would end it early.
std::string cueText(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '"') out += '\'';
        else if (c == '\r' || c == '\n') out += ' ';
        else out += c;
    }
    return out;
}

std::string msf(std::uint32_t sectors) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02u:%02u:%02u", unsigned(sectors / (60 * cd::framesPerSecond)),
                  unsigned(sectors / cd::framesPerSecond % 60), unsigned(sectors % cd::framesPerSecond));
    return buf;
}

std::uint8_t bcd(unsigned v) { return std::uint8_t(((v / 10) << 4) | (v % 10)); }

std::string baseName(const std::string& path) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool writeAudio(std::FILE* f, const ImageTrack& track) {
    std::uint32_t sectors = imageTrackSectors(track);
    std::vector<unsigned char> sector(cd::bytesPerSector);
    std::size_t next = 0;
    for (std::uint32_t s = 0; s < sectors; ++s) {
        for (std::size_t i = 0; i < std::size_t(cd::bytesPerSector / 2); ++i) {
            std::int16_t v = next < track.samples.size() ? track.samples[next] : 0;
            ++next;
            auto u = std::uint16_t(v);
            sector[2 * i] = std::uint8_t(u & 0xFF);
            sector[2 * i + 1] = std::uint8_t(u >> 8);
        }
        if (std::fwrite(sector.data(), 1, sector.size(), f) != sector.size()) return false;
    }
    return true;
}

bool writeData(std::FILE* f, const ImageTrack& track, std::uint32_t firstSector) {
    std::vector<unsigned char> sector(cd::bytesPerSector, 0);
    for (int i = 1; i <= 10; ++i) sector[i] = 0xFF;
    sector[15] = 1;
    for (std::uint32_t s = 0; s < track.dataSectors; ++s) {
        std::uint32_t address = firstSector + s + cd::leadInFrames;
        sector[12] = bcd(address / (60 * cd::framesPerSecond));
        sector[13] = bcd(address / cd::framesPerSecond % 60);
        sector[14] = bcd(address % cd::framesPerSecond);
        if (std::fwrite(sector.data(), 1, sector.size(), f) != sector.size()) return false;
    }
    return true;
}

}  // namespace

std::uint32_t imageTrackSectors(const ImageTrack& track) {
    if (!track.audio) return track.dataSectors;
    std::size_t perSector = std::size_t(cd::samplesPerSector) * 2;
    return std::uint32_t((track.samples.size() + perSector - 1) / perSector);
}

bool writeBinCue(const std::string& cuePath, const std::string& binPath, const ImageDisc& disc,
                 std::string& error) {
    if (disc.tracks.empty() || disc.tracks.size() > 99) {
        error = "a disc holds 1 to 99 tracks";
        return false;
    }
    File bin(std::fopen(binPath.c_str(), "wb"));
    if (!bin) {
        error = "cannot write " + binPath;
        return false;
    }
    std::string cue;
    if (!disc.performer.empty()) cue += "PERFORMER \"" + cueText(disc.performer) + "\"\n";
    if (!disc.title.empty()) cue += "TITLE \"" + cueText(disc.title) + "\"\n";
    cue += "FILE \"" + cueText(baseName(binPath)) + "\" BINARY\n";
    std::uint32_t offset = 0;
    for (std::size_t i = 0; i < disc.tracks.size(); ++i) {
        const ImageTrack& track = disc.tracks[i];
        char line[64];
        std::snprintf(line, sizeof line, "  TRACK %02u %s\n", unsigned(i + 1), track.audio ? "AUDIO" : "MODE1/2352");
        cue += line;
        if (!track.performer.empty()) cue += "    PERFORMER \"" + cueText(track.performer) + "\"\n";
        if (!track.title.empty()) cue += "    TITLE \"" + cueText(track.title) + "\"\n";
        cue += "    INDEX 01 " + msf(offset) + "\n";
        bool ok = track.audio ? writeAudio(bin.get(), track) : writeData(bin.get(), track, offset);
        if (!ok) {
            error = "cannot write " + binPath;
            return false;
        }
        offset += imageTrackSectors(track);
    }
    if (std::fclose(bin.release()) != 0) {
        error = "cannot write " + binPath;
        return false;
    }
    File sheet(std::fopen(cuePath.c_str(), "wb"));
    if (!sheet || std::fwrite(cue.data(), 1, cue.size(), sheet.get()) != cue.size() ||
        std::fclose(sheet.release()) != 0) {
        error = "cannot write " + cuePath;
        return false;
    }
    return true;
}

}  // namespace plat
