/*
 * Computes a running CRC-32 four bytes at a time, with single-byte steps for what is left. The
 * state is kept without the final inversion, so data may be split anywhere across add and
 * addSamples, and value() can be read midway.
 */
#include "rip/crc32.h"

#include <array>

namespace rip {
namespace {

// Slicing by four: four tables, one byte each, a 32-bit word a step.
using Tables = std::array<std::array<std::uint32_t, 256>, 4>;

Tables makeTables() {
    Tables t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t c = i;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        t[0][i] = c;
    }
    // t[k][i] is the effect of byte i followed by k zero bytes, so t[0] must be complete first.
    for (std::uint32_t i = 0; i < 256; ++i)
        for (int k = 1; k < 4; ++k) t[k][i] = (t[k - 1][i] >> 8) ^ t[0][t[k - 1][i] & 0xFF];
    return t;
}

const Tables& tables() {
    static const Tables t = makeTables();
    return t;
}

}  // namespace

void Crc32::add(const std::uint8_t* bytes, std::size_t size) {
    const Tables& t = tables();
    std::uint32_t c = state_;
    std::size_t i = 0;
    for (; i + 4 <= size; i += 4) {
        c ^= std::uint32_t(bytes[i]) | std::uint32_t(bytes[i + 1]) << 8 | std::uint32_t(bytes[i + 2]) << 16 |
             std::uint32_t(bytes[i + 3]) << 24;
        // The word's first byte has three bytes after it, hence t[3]; the last has none, hence
        // t[0].
        c = t[3][c & 0xFF] ^ t[2][(c >> 8) & 0xFF] ^ t[1][(c >> 16) & 0xFF] ^ t[0][c >> 24];
    }
    for (; i < size; ++i) c = t[0][(c ^ bytes[i]) & 0xFF] ^ (c >> 8);
    state_ = c;
}

void Crc32::addSamples(const std::int16_t* samples, std::size_t count) {
    std::uint8_t bytes[1024];
    while (count > 0) {
        const std::size_t n = count < sizeof bytes / 2 ? count : sizeof bytes / 2;
        for (std::size_t i = 0; i < n; ++i) {
            // Splitting by shifts gives the same bytes on any host: -2 becomes FE FF.
            const auto u = std::uint16_t(samples[i]);
            bytes[2 * i] = std::uint8_t(u);
            bytes[2 * i + 1] = std::uint8_t(u >> 8);
        }
        add(bytes, 2 * n);
        samples += n;
        count -= n;
    }
}

}  // namespace rip
