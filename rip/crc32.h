// CRC-32 (the polynomial 0xEDB88320, reflected, initial and final value 0xFFFFFFFF, as
// zlib and PNG use it) of a track's samples as 16-bit little-endian bytes: the test and
// copy checksum of a rip.
#pragma once

#include <cstddef>
#include <cstdint>

namespace rip {

class Crc32 {
public:
    void add(const std::uint8_t* bytes, std::size_t size);
    // Interleaved samples, each as its two little-endian bytes.
    void addSamples(const std::int16_t* samples, std::size_t count);
    std::uint32_t value() const { return ~state_; }

private:
    std::uint32_t state_ = 0xFFFFFFFFu;
};

}  // namespace rip
