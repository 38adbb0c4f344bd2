/*
 * Runs the program inside the test process, with a virtual drive, clock and data directory in
 * place of the machine's own. The program keeps its state in globals that outlive a test, so SetUp
 * puts them back to their defaults before a test calls startProgram. A test then moves time with
 * tick, changes discs through drive_, and reads the effects from the recorded command strings, the
 * files written or the program's windows. TearDown closes the window first and removes the
 * directory last.
 */
#include "tests/support/program/program_fixture.h"

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "catalog/disc_lookup.h"
#include "catalog/working_copy.h"
#include "panel/display.h"
#include "panel/main_window.h"
#include "panel/panel_access.h"
#include "panel/title_area.h"
#include "platform/app.h"
#include "platform/mci/cdio_drive.h"
#include "platform/mci/driver.h"
#include "platform/mci/playback.h"
#include "platform/message.h"
#include "platform/paths.h"
#include "platform/testing.h"
#include "platform/window.h"
#include "player/app_state.h"
#include "player/lifecycle.h"
#include "player/mci_channel.h"
#include "player/play_order.h"
#include "player/timer_tick.h"
#include "player/transport.h"

namespace sonavel_test {

// Lengths are stored in milliseconds: discOf({65, 10}) gives tracks of 65000 and 10000 ms.
plat::DiscDescription discOf(std::initializer_list<int> seconds) {
    plat::DiscDescription disc;
    for (int s : seconds) disc.tracks.push_back(plat::DiscTrack{s * 1000, true});
    return disc;
}

plat::DiscDescription discOfTracks(int count, int secondsEach) {
    plat::DiscDescription disc;
    for (int i = 0; i < count; ++i) disc.tracks.push_back(plat::DiscTrack{secondsEach * 1000, true});
    return disc;
}

void ProgramFixture::SetUp() {
    workingDir_ = std::filesystem::current_path().string();
    std::string pattern = (std::filesystem::temp_directory_path() / "sonavel-program-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's in place, so `pattern` holds the real path from
    // here on.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    // The closing slash matters: writeSettings and readFile append the file name directly.
    dataDir_ = pattern + "/";
    plat::initializePlatform();
    plat::testing::resetPlatform();
    plat::testing::setAbortWhenNobodyAnswers(true);
    plat::resetMciDriver();
    plat::setDataDirectory(dataDir_);
    // The platform and the drive below share this one clock. It is a member of the fixture, so
    // TearDown has to take the pointer back before the fixture goes.
    plat::setCurrentClock(&clock_);

    // The program's process-wide state, as at a fresh start.
    appState = AppState{};
    settings = Settings{};
    player = PlayerState{};
    discToc = DiscToc{};
    display = DisplayState{};
    ::tick = TickState{};
    ::mainWindow = MainWindowState{};
    titleArea = TitleArea{};  // a test before may have left a later page of titles in view
    catalogDirty = 0;
    clearWorkingCopy();
    for (auto& entry : playOrder) entry = 0;
    forgetTrackMenu();

    auto drive = std::make_unique<plat::VirtualDrive>(std::nullopt, "", &clock_);
    // Taken before the move below gives the ownership away; drive_ only observes.
    drive_ = drive.get();
    plat::installDrive(std::move(drive));
    plat::setMciLogHook([this](const plat::MciLogEntry& entry) { commands_.push_back(entry.command); });
    script_ = std::make_unique<plat::testing::Script>();
    // ADD_FAILURE is not fatal: the test is marked failed and runs on.
    script_->onFailure([](const std::string& message) { ADD_FAILURE() << message; });
    followPanelForScreenReaders();  // as the program's start wires it
}

void ProgramFixture::TearDown() {
    // A test may never have started the program, or may have closed its window already.
    if (plat::isWindow(appState.mainWindow)) plat::destroyWindow(appState.mainWindow);
    plat::testing::resetPlatform();
    plat::resetMciDriver();
    script_.reset();
    plat::setCurrentClock(nullptr);
    plat::setDataDirectory("");
    // The program works in its data directory: back to where the test began before it
    // goes, so that the tests after it (and the programs they start) have one.
    std::error_code ignored;
    std::filesystem::current_path(workingDir_, ignored);
    // The error_code overloads keep a failed clean-up from throwing out of TearDown.
    std::filesystem::remove_all(dataDir_, ignored);
}

// The disc goes in before the start, so that the start-up already finds it. A failed ASSERT leaves
// only this method; the calling test goes on unless it checks for the failure.
void ProgramFixture::startProgram(std::optional<plat::DiscDescription> disc) {
    if (disc) drive_->load(*disc);
    ASSERT_NE(::startProgram(plat::programInstance(), 0, plat::ShowMode::normal), 0u);
    plat::testing::pumpMessages();
}

// Each call replaces the whole file, and the section line is added here, so `lines` holds just the
// settings.
void ProgramFixture::writeSettings(const std::string& lines) {
    std::ofstream(dataDir_ + "sonavel.ini") << "[sonavel]\n" << lines;
}

// A file that cannot be opened reads as "", the same as an empty one.
std::string ProgramFixture::readFile(const std::string& name) const {
    std::ifstream in(dataDir_ + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void ProgramFixture::tick(int seconds) { plat::testing::advanceTime(1000LL * seconds); }

bool ProgramFixture::imagePlaybackBegun() {
    auto* drive = dynamic_cast<plat::CdioDrive*>(plat::currentDrive());
    // With the virtual drive the cast gives null, and the answer is false at once.
    if (!drive || !drive->playback()) return false;
    // Measured on the steady clock, since the virtual one stands still during this wait.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (drive->playback()->firstWriteNs() == 0) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

void ProgramFixture::insert(const plat::DiscDescription& disc) { drive_->load(disc); }

void ProgramFixture::eject() { drive_->empty(); }

bool ProgramFixture::choose(std::uint16_t commandId) {
    const bool chosen = plat::testing::chooseMenuItem(appState.mainWindow, commandId);
    plat::testing::pumpMessages();
    return chosen;
}

// Goes straight to the window without opening a menu, and unlike choose it pumps no messages
// afterwards.
void ProgramFixture::command(std::uint16_t commandId) {
    plat::sendMessage(appState.mainWindow, plat::msg::Command, plat::makeLong(commandId, 0), 0);
}

// Calls the drive object itself, up to the end of the disc, so the program has to find out by
// polling.
void ProgramFixture::playFromAndTick(std::int32_t ms) {
    drive_->play(ms, drive_->toc().endMs);
    tick();
}

std::vector<std::string> ProgramFixture::playCommands() const {
    std::vector<std::string> plays;
    for (const std::string& c : commands_)
        if (c.rfind("play ", 0) == 0) plays.push_back(c);
    return plays;
}

plat::WindowHandle ProgramFixture::mainWindow() const { return appState.mainWindow; }

}  // namespace sonavel_test
