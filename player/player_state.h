// The player's state record: its flags, the two track numbers the display's refresh
// computes, and the command ids of the menus and the panel. Plain facts, read by the
// catalog, the panel and the media controls alike; only the standard library is below.
#pragma once

#include <cstdint>

struct PlayerState {
    std::int16_t discPresent = 0;   // a disc is registered and discToc is valid
    std::int16_t playing = 0;       // the last poll found the position beyond track 1's start
    std::int16_t paused = 0;
    std::int16_t orderedPlay = 0;   // playOrder is followed (shuffle or program)
    std::int16_t programActive = 0; // the order came from the Program dialog
    std::int16_t repeatOn = 0;
    std::int16_t orderPos = 0;      // the current entry of playOrder
};

extern PlayerState player;

// Menu command ids of the transport.
namespace cmd {
constexpr std::uint16_t exitProgram = 105;
constexpr std::uint16_t play = 106;
constexpr std::uint16_t pause = 107;
constexpr std::uint16_t stop = 108;
constexpr std::uint16_t nextTrack = 109;
constexpr std::uint16_t previousTrack = 110;
constexpr std::uint16_t fastForward = 111;
constexpr std::uint16_t rewind = 112;
constexpr std::uint16_t options = 113;
constexpr std::uint16_t startOptions = 114;
constexpr std::uint16_t importCatalog = 116;
constexpr std::uint16_t newCatalog = 117;
constexpr std::uint16_t openCatalog = 120;
constexpr std::uint16_t saveCatalogAs = 121;
constexpr std::uint16_t shuffle = 123;
constexpr std::uint16_t program = 124;
constexpr std::uint16_t repeat = 125;
constexpr std::uint16_t playPause = 126;  // Ctrl+P: Pause while playing, else Play
constexpr std::uint16_t eject = 127;
constexpr std::uint16_t viewCatalog = 129;
constexpr std::uint16_t lookUpTitles = 130;
constexpr std::uint16_t automaticLookup = 131;  // queued for a disc the catalog does not know
constexpr std::uint16_t checkSoundOutput = 132;
constexpr std::uint16_t ripDisc = 133;  // File > Rip disc...  // the drive and the sound output, queued at the start, so their boxes follow the window
constexpr std::uint16_t lapRem = 150;       // Ctrl+L: the panel's LAP/REM switch (no menu item)
constexpr std::uint16_t smallWindow = 151;  // Ctrl+M: the panel's fold arrow (no menu item)
constexpr std::uint16_t save = 1000;
constexpr std::uint16_t about = 2001;
constexpr std::uint16_t trackBase = 5000;  // 5000 + n plays track n
}  // namespace cmd

// The two track numbers the display's refresh computes (RefreshDisplay), read by the
// transport, the panel and the media controls: the track that plays or plays next, and
// the one the panel shows as current.
extern std::int16_t currentTrack;
extern std::int16_t displayedTrack;
