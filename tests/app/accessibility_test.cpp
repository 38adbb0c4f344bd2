// The built player as a screen reader meets it: on an X server, a session bus and an
// accessibility bus of the test's own, its accessible tree read through AT-SPI by
// tests/app/accessible_tree.py, and the panel's Play and Repeat pressed through their
// actions.
#include <gtest/gtest.h>

#include <signal.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/app/app_files.h"
#include "tests/app/app_paths.h"
#include "tests/mci/virtual_temp_dir.h"
#include "tests/support/child_process.h"
#include "tests/support/child_run.h"
#include "tests/support/private_bus.h"

using namespace sonavel_test;

namespace {

const char* const busLauncher = "/usr/libexec/at-spi-bus-launcher";
const char* const debianPython = "/usr/bin/python3";

// One object of the tree as the reader printed it.
struct Node {
    int depth = 0;
    std::string role, name, states, actions, labelledBy;
};

std::vector<std::string> split(const std::string& text, char at) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, at)) parts.push_back(part);
    if (!text.empty() && text.back() == at) parts.emplace_back();
    return parts;
}

std::vector<Node> nodesOf(const std::string& output) {
    std::vector<Node> nodes;
    for (const std::string& line : split(output, '\n')) {
        if (line.rfind("node ", 0) != 0) continue;
        const std::vector<std::string> f = split(line.substr(5), '|');
        if (f.size() < 6) continue;
        nodes.push_back({std::atoi(f[0].c_str()), f[1], f[2], f[3], f[4], f[5]});
    }
    return nodes;
}

const Node* find(const std::vector<Node>& nodes, const std::string& role, const std::string& name) {
    for (const Node& n : nodes)
        if (n.role == role && n.name == name) return &n;
    return nullptr;
}

bool has(const std::string& list, const std::string& item) {
    for (const std::string& i : split(list, ','))
        if (i == item) return true;
    return false;
}

std::string lineAfter(const std::string& output, const std::string& prefix) {
    for (const std::string& line : split(output, '\n'))
        if (line.rfind(prefix, 0) == 0) return line.substr(prefix.size());
    return {};
}

// Ends a helper with SIGTERM, so that it takes down what it started (the launcher
// its accessibility bus), also when the test stops early.
struct TerminatedAtEnd {
    ChildProcess& process;
    ~TerminatedAtEnd() {
        process.signal(SIGTERM);
        process.wait(10);
    }
};

bool pyatspiInstalled() {
    return std::filesystem::exists(debianPython) &&
           runToEnd({debianPython, "-c", "import pyatspi"}, {}, 30).exitCode == 0;
}

}  // namespace

TEST(ScreenReader, NamesEveryPanelControlAndFieldAndPressesPlayThroughAtSpi) {
    if (!programInstalled("Xvfb") || !programInstalled("dbus-daemon") || !std::filesystem::exists(busLauncher) ||
        !pyatspiInstalled())
        GTEST_SKIP() << "Xvfb, dbus-daemon, at-spi2-core and python3-pyatspi are needed: scripts/setup.sh installs them";
    const std::string reader = SONAVEL_ACCESSIBLE_TREE_READER;
    ASSERT_TRUE(std::filesystem::exists(reader)) << reader;

    const PrivateBus bus;
    ASSERT_FALSE(bus.address().empty()) << "dbus-daemon did not start";
    ChildProcess xserver({"Xvfb", "-displayfd", "1", "-screen", "0", "800x600x24", "-nolisten", "tcp"}, {});
    ASSERT_TRUE(xserver.waitForOutput("\n", 20)) << "Xvfb did not start: " << xserver.output();
    const std::string display = ":" + xserver.output().substr(0, xserver.output().find('\n'));
    const std::vector<std::string> desktop = {"DBUS_SESSION_BUS_ADDRESS=" + bus.address(), "DISPLAY=" + display};
    // The accessibility bus and its registry, found through the session bus.
    ChildProcess launcher({busLauncher, "--launch-immediately", "--a11y=1"}, {desktop, true});
    ASSERT_TRUE(launcher.started());
    const TerminatedAtEnd launcherEnds{launcher};

    TempDir dir;
    const std::string data = dir.file("data");
    std::filesystem::create_directories(data);
    write(data + "/three.disc", "track 1:00\ntrack 0:30\ntrack 0:45\n");
    write(data + "/cdaudio.ini", "[drive]\nkind=virtual\ndisc=three.disc\ntray=none\n[log]\nfile=cdaudio.log\n");
    std::vector<std::string> env = desktop;
    env.insert(env.end(), {"QT_QPA_PLATFORM=xcb", "QT_ACCESSIBILITY=1", "QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1"});
    ChildProcess player({builtPlayer(), "--data-dir", data}, {env, true});
    ASSERT_TRUE(player.started());

    const RunResult read = runToEnd({debianPython, reader}, {desktop, true}, 60);
    ASSERT_EQ(read.exitCode, 0) << read.output << "\nplayer:\n" << player.output();
    const std::vector<Node> nodes = nodesOf(read.output);

    const Node* frame = nodes.empty() ? nullptr : &nodes.front();
    ASSERT_NE(frame, nullptr) << read.output;
    EXPECT_EQ(frame->role, "frame");
    EXPECT_EQ(frame->name.rfind("Sonavel 1.01", 0), 0u) << frame->name;

    // Every painted control, named, with the press of a click (whether the switches
    // are on is checked through Qt in the panel's tests: AT-SPI shows it once on).
    const std::pair<const char*, bool> controls[] = {  // name, sensitive with the disc at rest
        {"Remaining time", true}, {"Shuffle", true},  {"Program", true},   {"Rewind", false},
        {"Fast forward", false},  {"Previous track", false}, {"Next track", true}, {"Play", true},
        {"Pause", false},         {"Stop", false},    {"Eject", true},     {"Track 1", true},
        {"Track 3", true},        {"Track 4", false}, {"Track 19", false}, {"+10", false},
        {"Repeat", true},         {"Small window", true},
    };
    for (const auto& [name, sensitive] : controls) {
        SCOPED_TRACE(name);
        const Node* node = find(nodes, "push button", name);
        ASSERT_NE(node, nullptr) << read.output;
        EXPECT_TRUE(has(node->actions, "Press")) << node->actions;
        EXPECT_EQ(has(node->states, "sensitive"), sensitive) << node->states;
    }
    EXPECT_NE(find(nodes, "label", "3 tracks, 2:15"), nullptr) << "the LCD at rest:\n" << read.output;

    // Each field named, and labelled by its label.
    const std::map<std::string, std::string> fields = {
        {"Artist", "Artist:"}, {"Title", "Title:"}, {"Track 1 title", "1."}, {"Track 3 title", "3."},
        {"Track 10 title", "10."}};
    for (const auto& [name, label] : fields) {
        SCOPED_TRACE(name);
        const Node* node = find(nodes, "text", name);
        ASSERT_NE(node, nullptr) << read.output;
        EXPECT_EQ(node->labelledBy, label);
    }

    // The menus hold their items before they were ever opened, Help among them.
    for (const char* item : {"Play\tCtrl+P", "Shuffle", "View", "Start Options...", "About...\tF1"}) {
        SCOPED_TRACE(item);
        const Node* node = find(nodes, "menu item", item);
        ASSERT_NE(node, nullptr) << read.output;
        EXPECT_TRUE(has(node->actions, "Press")) << node->actions;
    }
    EXPECT_NE(find(nodes, "menu item", "Help"), nullptr);

    // The press ran the click's procedure: the disc plays, and the LCD says so.
    EXPECT_NE(read.output.find("pressed Play"), std::string::npos);
    EXPECT_EQ(lineAfter(read.output, "lcd ").rfind("Track 1, ", 0), 0u) << read.output;
    EXPECT_EQ(lineAfter(read.output, "lcd changes while playing "), "0") << "the running seconds are not announced";
    EXPECT_EQ(lineAfter(read.output, "repeat "), "checked") << read.output;
    EXPECT_NE(readAll(data + "/cdaudio.log").find("play cdrom"), std::string::npos);

    player.signal(SIGTERM);
    EXPECT_EQ(player.wait(20), 0) << player.output();
}
