// The play order: shuffle, the user's program and repeat.
#pragma once

#include <cstdint>

#include "platform/types.h"

constexpr int playOrderSize = 100;

// Up to 100 track numbers followed by the end marker 0.
// One guard slot follows the end marker's place, so looking at the entry after the
// last one never reads outside the array.
extern std::int16_t playOrder[playOrderSize + 2];

// The 32-bit linear congruential generator: state = state * 214013 + 2531011, and
// each draw returns bits 16 to 30 of the new state (0 … 32767).
struct RandomGenerator {
    std::uint32_t state = 0;
    void seed(std::uint32_t s) { state = s; }
    int next() {
        state = state * 214013u + 2531011u;
        return int((state >> 16) & 0x7FFF);
    }
};

// Places the entries of the 0-terminated `list` into the 100 slots of `target` in
// random order (the rest 0), seeded from the calendar clock's low 16 bits. At most
// the first 100 entries of `list` are placed.
void PermuteRandomly(const std::int16_t* list, std::int16_t* target);

// Sets playOrder to 1 … trackCount and the end marker.
void resetPlayOrder();

// The Control menu's Shuffle and the panel's shuffle area.
void Shuffle();

// Leaves shuffle or program for straight play through the disc; the track that plays
// goes on.
void StraightPlay();

// The Program dialog, while a disc is registered.
void ProgramDialog();

// The Program dialog's procedure.
plat::LResult SHUFFLE_EXT(plat::WindowHandle dialog, std::uint32_t message, plat::WParam wParam, plat::LParam lParam);

// Control ids of the Program dialog.
namespace programDlg {
constexpr std::uint16_t programList = 1000;
constexpr std::uint16_t tracksList = 1001;
constexpr std::uint16_t add = 1002;
constexpr std::uint16_t remove = 1003;
constexpr std::uint16_t addAll = 1004;
constexpr std::uint16_t removeAll = 1006;
constexpr std::uint16_t shuffle = 1007;
}  // namespace programDlg
