// A fixture that runs the real program offscreen: its data directory in a fresh
// temporary directory, the virtual drive on a virtual clock, every command string
// sent to the drive recorded, and a test script answering modals.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/mci/disc_description.h"
#include "platform/mci/virtual_drive.h"
#include "platform/testscript.h"
#include "platform/types.h"

namespace sonavel_test {

// A disc of tracks with these lengths in seconds, first track at 2 s.
plat::DiscDescription discOf(std::initializer_list<int> seconds);
plat::DiscDescription discOfTracks(int count, int secondsEach);

class ProgramFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The program's start-up up to the message loop. `disc`: in the drive at start.
    void startProgram(std::optional<plat::DiscDescription> disc = std::nullopt);
    // Writes the settings file before the start.
    void writeSettings(const std::string& lines);
    std::string readFile(const std::string& name) const;
    const std::string& dataDir() const { return dataDir_; }

    // One poll of the timer (a second of virtual time, the loop pumped).
    void tick(int seconds = 1);
    // A second of virtual time passes without touching the loop's timer order.
    void insert(const plat::DiscDescription& disc);
    void eject();
    // Chooses a menu item as the user would (the menu is opened first).
    bool choose(std::uint16_t commandId);
    // Sends the main window a command as the panel and menus do.
    void command(std::uint16_t commandId);
    // Moves the drive's head: plays from `ms` (as another program could) and polls.
    void playFromAndTick(std::int32_t ms);
    // A disc image plays on threads of their own, in real time, however the virtual
    // clock moves: waits (up to half a minute, on a loaded machine) until the drive in
    // use has handed its sink the first frames of the latest play, so that the
    // position moves with the next tick. False when it never does.
    bool imagePlaybackBegun();

    // Command strings sent since the last call of clearCommands().
    std::vector<std::string> commands() const { return commands_; }
    void clearCommands() { commands_.clear(); }
    // The play commands among them.
    std::vector<std::string> playCommands() const;

    plat::WindowHandle mainWindow() const;

    plat::VirtualClock clock_{0};
    plat::VirtualDrive* drive_ = nullptr;
    std::unique_ptr<plat::testing::Script> script_;

private:
    std::string dataDir_;
    std::string workingDir_;
    std::vector<std::string> commands_;
};

}  // namespace sonavel_test
