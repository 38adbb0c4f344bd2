// The built player on a desktop with a window manager (openbox on Xvfb), as a user
// meets it: Hide Icon takes the minimised window out of the taskbar and off the
// screen into the tray (a StatusNotifierWatcher of the test's own on a private bus),
// whose icon shows the minimised caption, whose menu runs the panel's commands and
// whose click brings the window back; without a tray the window minimises as usual.
// Under Wayland (weston), where windows have no global place, the same settings start
// and paint the player without a warning.
#include <gtest/gtest.h>

#include <signal.h>

#include <QColor>
#include <QImage>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

#include "tests/app/app_paths.h"
#include "tests/mci/virtual_temp_dir.h"
#include "tests/support/child_process.h"
#include "tests/support/child_run.h"
#include "tests/support/private_bus.h"
#include "tests/support/wayland_session.h"
#include "tests/support/x_session.h"

using namespace sonavel_test;

namespace {

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void write(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Qt's Wayland plugin leaves its connection's memory to the end of the process, where
// LeakSanitizer (in the sanitizer build) would count it: our own code's leaks are
// looked for in the runs on X and offscreen.
std::string withoutLeakChecks() {
    const char* options = std::getenv("ASAN_OPTIONS");
    return std::string("ASAN_OPTIONS=") + (options ? options : "") + ":detect_leaks=0";
}

bool desktopToolsInstalled() {
    for (const char* tool : {"Xvfb", "openbox", "xprop", "xdotool", "import", "dbus-daemon", "gdbus"})
        if (!programInstalled(tool)) return false;
    return true;
}

// A data directory with a three-track disc in the virtual drive and these settings.
std::string prepareData(const TempDir& dir, const std::string& settingsLines) {
    const std::string data = dir.file("data");
    std::filesystem::create_directories(data);
    write(data + "/three.disc", "track 1:00\ntrack 0:30\ntrack 0:45\n");
    write(data + "/cdaudio.ini", "[drive]\nkind=virtual\ndisc=three.disc\ntray=none\n[log]\nfile=cdaudio.log\n");
    write(data + "/sonavel.ini", "[sonavel]\n" + settingsLines);
    return data;
}

std::unique_ptr<ChildProcess> startPlayer(const XSession& x, const std::string& bus, const std::string& data) {
    return std::make_unique<ChildProcess>(
        std::vector<std::string>{builtPlayer(), "--data-dir", data},
        ChildProcess::Options{{"QT_QPA_PLATFORM=xcb", "DISPLAY=" + x.display(), "DBUS_SESSION_BUS_ADDRESS=" + bus,
                               "QT_SCALE_FACTOR=1"},
                              true});
}

// The frame's place on the screen, as xdotool reads it.
std::string placeOf(const XSession& x, const std::string& window) {
    const std::string out = x.run({"xdotool", "getwindowgeometry", window}).output;
    const std::size_t at = out.find("Position: ");
    return at == std::string::npos ? "" : out.substr(at + 10, out.find(' ', at + 10) - at - 10);
}

// The place once the window manager has done with it: the same over three looks.
std::string settledPlace(const XSession& x, const std::string& window) {
    std::string place;
    int same = 0;
    eventually([&] {
        const std::string now = placeOf(x, window);
        same = now == place && !now.empty() ? same + 1 : 0;
        place = now;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        return same >= 2;
    });
    return place;
}

// The player started on `x` with `data`, its window shown as a window (its id and
// settled place; an empty id when it did not come).
struct ShownPlayer {
    std::unique_ptr<ChildProcess> process;
    std::string window;
    std::string place;
};
ShownPlayer startShownPlayer(const XSession& x, const std::string& bus, const std::string& data) {
    ShownPlayer shown{startPlayer(x, bus, data), "", ""};
    const std::string window = x.findWindow("^Sonavel 1.01");
    if (window.empty() || !eventually([&] { return x.windowState(window) == "Normal"; })) return shown;
    shown.window = window;
    shown.place = settledPlace(x, window);
    return shown;
}

// A tray as a desktop's panel drives it: the watcher, and gdbus for the item's calls.
class Tray {
public:
    explicit Tray(const std::string& bus)
        : bus_(bus), watcher_({buildTree() + "/tests/tray_watcher"}, ChildProcess::Options{{"DBUS_SESSION_BUS_ADDRESS=" + bus}, true}) {}
    bool ready() { return watcher_.waitForOutput("ready\n", 10); }
    // The service of the item registered last (waited for), "" when none came.
    std::string newItem(std::size_t registeredBefore) {
        std::string service;
        eventually([&] {
            watcher_.waitForOutput("\n", 0.05);
            const std::vector<std::string> items = lines("item ");
            if (items.size() <= registeredBefore) return false;
            service = items.back().substr(0, items.back().find(' '));
            return true;
        });
        return service;
    }
    std::size_t itemsRegistered() { return lines("item ").size(); }
    bool gone(const std::string& service) {
        return eventually([&] {
            watcher_.waitForOutput("\n", 0.05);
            for (const std::string& line : lines("gone "))
                if (line == service) return true;
            return false;
        });
    }
    std::string call(const std::string& service, const std::string& path, const std::string& method,
                      std::vector<std::string> args) {
        std::vector<std::string> argv = {"gdbus", "call", "--session", "--dest", service, "--object-path", path,
                                         "--method", method, "--"};
        argv.insert(argv.end(), args.begin(), args.end());
        return runToEnd(argv, ChildProcess::Options{{"DBUS_SESSION_BUS_ADDRESS=" + bus_}, true}, 10).output;
    }
    std::string tooltip(const std::string& service) {
        return call(service, "/StatusNotifierItem", "org.freedesktop.DBus.Properties.Get",
                    {"org.kde.StatusNotifierItem", "ToolTip"});
    }
    std::string menuLayout(const std::string& service) {
        return call(service, menuPath(service), "com.canonical.dbusmenu.GetLayout", {"0", "-1", "@as []"});
    }
    // Chooses the item labelled `label` of the icon's menu; false when it has none.
    bool choose(const std::string& service, const std::string& label) {
        std::smatch found;
        const std::string layout = menuLayout(service);
        if (!std::regex_search(layout, found, std::regex("\\((\\d+), \\{[^}]*'label': <'" + label + "'>"))) return false;
        call(service, menuPath(service), "com.canonical.dbusmenu.Event", {found[1].str(), "clicked", "<0>", "0"});
        return true;
    }
    void activate(const std::string& service) {
        call(service, "/StatusNotifierItem", "org.kde.StatusNotifierItem.Activate", {"0", "0"});
    }

private:
    std::string menuPath(const std::string& service) {
        const std::string out = call(service, "/StatusNotifierItem", "org.freedesktop.DBus.Properties.Get",
                                     {"org.kde.StatusNotifierItem", "Menu"});
        std::smatch found;
        return std::regex_search(out, found, std::regex("objectpath '([^']+)'")) ? found[1].str() : "/MenuBar";
    }
    std::vector<std::string> lines(const std::string& prefix) {
        std::vector<std::string> out;
        std::istringstream in(watcher_.output());
        for (std::string line; std::getline(in, line);)
            if (line.rfind(prefix, 0) == 0) out.push_back(line.substr(prefix.size()));
        return out;
    }
    std::string bus_;
    ChildProcess watcher_;
};

// Whether the screenshot shows the player's panel at `place` (the frame's top left):
// the dark panel and its green LCD digits, against the black of the bare root window.
bool panelShownAt(const XSession& x, const std::string& place, const std::string& shot) {
    if (!x.screenshot(shot)) return false;
    const QImage screen(QString::fromStdString(shot));
    const std::size_t comma = place.find(',');
    if (screen.isNull() || comma == std::string::npos) return false;
    const int left = std::stoi(place.substr(0, comma)), top = std::stoi(place.substr(comma + 1));
    int lit = 0;
    for (int y = top; y < top + 200 && y < screen.height(); ++y)
        for (int x0 = left; x0 < left + 600 && x0 < screen.width(); ++x0)
            if (QColor(screen.pixel(x0, y)).value() > 40) ++lit;
    return lit > 600 * 200 / 4;
}

}  // namespace

TEST(HideIconOnADesktop, TheMinimisedWindowGoesToTheTrayAndItsIconBringsItBack) {
    if (!desktopToolsInstalled()) GTEST_SKIP() << "Xvfb, openbox, x11-utils, xdotool, imagemagick, dbus and gdbus are needed";
    XSession x(true);
    ASSERT_TRUE(x.ready()) << "Xvfb with openbox";
    const PrivateBus bus;
    ASSERT_FALSE(bus.address().empty());
    Tray tray(bus.address());
    ASSERT_TRUE(tray.ready());
    TempDir dir;
    const std::string data = prepareData(dir, "hide=1\nShowIconic=4\nXPosition=200\nYPosition=120\n");
    ShownPlayer shown = startShownPlayer(x, bus.address(), data);
    ASSERT_FALSE(shown.window.empty()) << shown.process->output();
    const std::unique_ptr<ChildProcess>& player = shown.process;
    const std::string window = shown.window, place = shown.place;
    const std::string shot = dir.file("screen.png");
    EXPECT_TRUE(panelShownAt(x, place, shot));

    // Minimised as the title bar's button does it: out of the taskbar and off the screen.
    x.run({"xdotool", "windowminimize", window});
    EXPECT_TRUE(eventually([&] {
        const std::string state = x.windowState(window);
        return (state.empty() || state == "Withdrawn") && !x.managed(window);
    })) << x.windowState(window);
    const std::string item = tray.newItem(0);
    ASSERT_FALSE(item.empty()) << "no icon in the tray";
    EXPECT_FALSE(panelShownAt(x, place, shot)) << "the window is off the screen";
    EXPECT_TRUE(eventually([&] { return tray.tooltip(item).find("'3 Tracks'") != std::string::npos; }))
        << tray.tooltip(item);
    const std::string layout = tray.menuLayout(item);
    EXPECT_TRUE(std::regex_search(layout, std::regex("'Play/Pause'.*'Next'.*'Previous'.*'Stop'.*'Eject'.*'Exit'")))
        << layout;

    // The tray's menu runs the panel's commands; the tooltip follows what plays.
    ASSERT_TRUE(tray.choose(item, "Play/Pause"));
    EXPECT_TRUE(eventually([&] { return readAll(data + "/cdaudio.log").find("play cdrom") != std::string::npos; }));
    EXPECT_TRUE(eventually([&] { return tray.tooltip(item).find("'Track 1'") != std::string::npos; }))
        << tray.tooltip(item);
    EXPECT_FALSE(x.managed(window));

    // A click on the icon brings the window back (a window the desktop sees anew), at
    // its place; the icon leaves.
    tray.activate(item);
    const std::string back = x.findWindow("^Sonavel 1.01");
    ASSERT_FALSE(back.empty());
    EXPECT_TRUE(eventually([&] { return x.windowState(back) == "Normal" && x.managed(back); }))
        << x.windowState(back);
    EXPECT_TRUE(tray.gone(item));
    EXPECT_TRUE(eventually([&] { return placeOf(x, back) == place; })) << placeOf(x, back) << " for " << place;
    EXPECT_TRUE(eventually([&] { return panelShownAt(x, place, shot); }));

    // Exit from the tray's menu ends the player as File > Exit does.
    const std::size_t before = tray.itemsRegistered();
    x.run({"xdotool", "windowminimize", back});
    const std::string again = tray.newItem(before);
    ASSERT_FALSE(again.empty());
    ASSERT_TRUE(tray.choose(again, "Exit"));
    EXPECT_EQ(player->wait(20), 0) << player->output();
}

// Started minimised with Hide Icon, the player opens in the tray; its icon's click shows
// the window as a window (not an icon), at its saved place.
TEST(HideIconOnADesktop, AStartMinimisedOpensInTheTrayAndItsIconShowsTheWindow) {
    if (!desktopToolsInstalled()) GTEST_SKIP() << "Xvfb, openbox, x11-utils, xdotool, imagemagick, dbus and gdbus are needed";
    XSession x(true);
    ASSERT_TRUE(x.ready()) << "Xvfb with openbox";
    const PrivateBus bus;
    Tray tray(bus.address());
    ASSERT_TRUE(tray.ready());
    TempDir dir;
    const std::string data = prepareData(dir, "hide=1\nminimized=1\nXPosition=200\nYPosition=120\n");
    std::unique_ptr<ChildProcess> player = startPlayer(x, bus.address(), data);
    const std::string item = tray.newItem(0);
    ASSERT_FALSE(item.empty()) << player->output();
    EXPECT_EQ(x.findWindow("^Sonavel 1.01", 1), "") << "nothing on the screen";
    tray.activate(item);
    const std::string window = x.findWindow("^Sonavel 1.01");
    ASSERT_FALSE(window.empty());
    EXPECT_TRUE(eventually([&] { return x.windowState(window) == "Normal" && x.managed(window); }))
        << x.windowState(window);
    const std::string place = settledPlace(x, window);
    EXPECT_TRUE(eventually([&] { return panelShownAt(x, place, dir.file("screen.png")); })) << place;
    // The frame's top left is where the settings put it (plus the window manager's border).
    const int left = std::stoi(place.substr(0, place.find(',')));
    EXPECT_GE(left, 200);
    EXPECT_LT(left, 220);
    player->signal(SIGTERM);
    EXPECT_EQ(player->wait(20), 0) << player->output();
}

TEST(HideIconOnADesktop, WithoutATrayTheWindowMinimisesAsUsual) {
    if (!desktopToolsInstalled()) GTEST_SKIP() << "Xvfb, openbox, x11-utils, xdotool, imagemagick, dbus and gdbus are needed";
    XSession x(true);
    ASSERT_TRUE(x.ready()) << "Xvfb with openbox";
    const PrivateBus bus;  // no tray on it
    TempDir dir;
    const std::string data = prepareData(dir, "hide=1\nShowIconic=4\nXPosition=200\nYPosition=120\n");
    ShownPlayer shown = startShownPlayer(x, bus.address(), data);
    ASSERT_FALSE(shown.window.empty()) << shown.process->output();
    const std::unique_ptr<ChildProcess>& player = shown.process;
    const std::string window = shown.window, place = shown.place;

    x.run({"xdotool", "windowminimize", window});
    EXPECT_TRUE(eventually([&] { return x.windowState(window) == "Iconic"; })) << x.windowState(window);
    EXPECT_TRUE(x.managed(window)) << "still in the taskbar";
    x.run({"xdotool", "windowactivate", window});
    EXPECT_TRUE(eventually([&] { return x.windowState(window) == "Normal"; })) << x.windowState(window);
    EXPECT_TRUE(eventually([&] { return placeOf(x, window) == place; })) << placeOf(x, window) << " for " << place;
    player->signal(SIGTERM);
    EXPECT_EQ(player->wait(20), 0) << player->output();
}

// Under Wayland the compositor places windows: a saved place off every screen, Always
// on top and a start minimised into the tray are taken as it allows, without warnings,
// and the window paints.
TEST(PlayerOnWayland, StartsInTheTrayAndPaintsWhenItsIconIsClickedWithoutAWarning) {
    if (!programInstalled("weston") || !programInstalled("weston-screenshooter") || !programInstalled("gdbus"))
        GTEST_SKIP() << "weston (and qt6-wayland) are needed: scripts/setup.sh installs them";
    WaylandSession wayland;
    ASSERT_TRUE(wayland.ready()) << "weston's headless backend";
    const PrivateBus bus;
    Tray tray(bus.address());
    ASSERT_TRUE(tray.ready());
    TempDir dir;
    const std::string data =
        prepareData(dir, "hide=1\nminimized=1\non_top=1\nShowIconic=4\nXPosition=-1000\nYPosition=-1000\n");
    std::vector<std::string> env = wayland.env();
    env.insert(env.end(), {"QT_QPA_PLATFORM=wayland", "DBUS_SESSION_BUS_ADDRESS=" + bus.address(), "DISPLAY=",
                           "QT_SCALE_FACTOR=1", withoutLeakChecks()});
    ChildProcess player({builtPlayer(), "--data-dir", data}, ChildProcess::Options{env, true});
    const std::string item = tray.newItem(0);
    ASSERT_FALSE(item.empty()) << player.output();
    EXPECT_TRUE(eventually([&] { return tray.tooltip(item).find("'3 Tracks'") != std::string::npos; }))
        << tray.tooltip(item);
    tray.activate(item);
    EXPECT_TRUE(tray.gone(item));

    // The panel on the screen: its dark ground below weston's own bar at the top.
    int dark = 0;
    EXPECT_TRUE(eventually(
        [&] {
            const QImage screen(QString::fromStdString(wayland.screenshot()));
            dark = 0;
            for (int y = 40; y < screen.height(); ++y)
                for (int x = 0; x < screen.width(); ++x)
                    if (QColor(screen.pixel(x, y)).value() < 60) ++dark;
            return dark > 600 * 200 / 2;
        },
        20))
        << dark << " dark pixels";
    player.signal(SIGTERM);
    EXPECT_EQ(player.wait(20), 0) << player.output();
    for (const char* warning : {"qt.qpa", "does not support", "Warning", "warning"})
        EXPECT_EQ(player.output().find(warning), std::string::npos) << player.output();
}

// A box the player shows while its window is being made (here: the offer to repair a
// damaged catalog) opens over the window, as the window's transient: under Wayland its
// toplevel names the window's toplevel as its parent, under X it is transient for the
// mapped window.
TEST(PlayerOnWayland, ABoxAtTheStartIsATransientOfTheWindow) {
    if (!programInstalled("weston")) GTEST_SKIP() << "weston (and qt6-wayland) are needed: scripts/setup.sh installs them";
    WaylandSession wayland;
    ASSERT_TRUE(wayland.ready()) << "weston's headless backend";
    TempDir dir;
    const std::string data = prepareData(dir, "");
    for (const char* ext : {".st", ".mp", ".nx"}) write(data + "/cddat" + ext, std::string(3000, '\x5a'));
    std::vector<std::string> env = wayland.env();
    env.insert(env.end(), {"QT_QPA_PLATFORM=wayland", "WAYLAND_DEBUG=1", "DISPLAY=",
                           "DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/bus", withoutLeakChecks()});
    ChildProcess player({builtPlayer(), "--data-dir", data}, ChildProcess::Options{env, true});
    ASSERT_TRUE(player.waitForOutput("set_title(\"Sonavel 1.01\")", 20));
    // The box's toplevel is the second; it must name the window's, the first.
    std::smatch first;
    const bool shown = eventually(
        [&] {
            player.waitForOutput("\n", 0.05);
            const std::string& log = player.output();
            return std::regex_search(log, first, std::regex("get_toplevel\\(new id xdg_toplevel@(\\d+)\\)")) &&
                   std::regex_search(first.suffix().first, log.cend(),
                                     std::regex("get_toplevel\\(new id xdg_toplevel@\\d+\\)"));
        },
        20);
    ASSERT_TRUE(shown) << "no box";
    // The match points into the output, which reading on may move: its id kept apart.
    const std::string window = first[1].str();
    EXPECT_TRUE(eventually([&] {
        player.waitForOutput("\n", 0.05);
        return player.output().find(".set_parent(xdg_toplevel@" + window + ")") != std::string::npos;
    })) << "the box has no parent";
}

TEST(DialogsOnADesktop, ABoxAtTheStartIsATransientOfTheMappedWindow) {
    if (!desktopToolsInstalled()) GTEST_SKIP() << "Xvfb, openbox, x11-utils, xdotool, imagemagick, dbus and gdbus are needed";
    XSession x(true);
    ASSERT_TRUE(x.ready()) << "Xvfb with openbox";
    TempDir dir;
    const std::string data = prepareData(dir, "");
    for (const char* ext : {".st", ".mp", ".nx"}) write(data + "/cddat" + ext, std::string(3000, '\x5a'));
    std::unique_ptr<ChildProcess> player = startPlayer(x, "unix:path=/nonexistent/bus", data);
    std::vector<std::string> shown;
    EXPECT_TRUE(eventually([&] {
        const std::string out = x.run({"xdotool", "search", "--onlyvisible", "--name", "^Sonavel 1.01"}).output;
        std::istringstream in(out);
        shown.clear();
        for (std::string line; std::getline(in, line);) shown.push_back(line);
        return shown.size() >= 2;
    }, 30)) << "the window and the box on the screen: " << shown.size() << " shown; " << player->output();
    int transients = 0;
    for (const std::string& box : shown) {
        const std::string transientFor = x.run({"xprop", "-id", box, "WM_TRANSIENT_FOR"}).output;
        for (const std::string& window : shown) {
            char hex[32];
            std::snprintf(hex, sizeof hex, "0x%lx", std::stoul(window));
            if (window != box && transientFor.find(std::string("# ") + hex + "\n") != std::string::npos) {
                ++transients;
                EXPECT_EQ(x.windowState(window), "Normal");
            }
        }
    }
    EXPECT_EQ(transients, 1) << "the box is transient for the window";
}
