// The language the built player speaks, chosen from the user's locale as a new user
// starts it: a drive that cannot be used is named in a message box, which the player
// prints when it has no screen.
#include <gtest/gtest.h>

#include <signal.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tests/app/app_paths.h"
#include "tests/mci/virtual_temp_dir.h"
#include "tests/support/child_process.h"

using namespace sonavel_test;

namespace {

struct LocaleCase {
    std::vector<std::string> env;
    const char* says;  // the start of the box's text, in the language chosen
};

}  // namespace

TEST(Language, TheUsersLocaleChoosesIt) {
    const std::vector<LocaleCase> cases = {
        {{"LANG=de_DE.UTF-8"}, "Es kann keine CD abgespielt werden: "},
        {{"LANG=fr_FR.UTF-8"}, "Aucun disque ne peut être lu : "},
        {{"LANG=es_ES.UTF-8"}, "No se puede reproducir ningún disco: "},
        {{"LANG=pt_BR.UTF-8"}, "No disc can be played: "},          // not shipped: English
        {{"LANG=de_DE.UTF-8", "LANGUAGE=pt:fr"}, "Aucun disque"},  // the first one shipped
        {{"LANG=de_DE.UTF-8", "LANGUAGE=en:de"}, "No disc can"},   // English first
        {{"LANG=de_DE.UTF-8", "LC_MESSAGES=es_ES.UTF-8"}, "No se puede"},
        {{"LC_MESSAGES=de_DE.UTF-8", "LC_ALL=fr_FR.UTF-8"}, "Aucun disque"},
    };
    const TempDir temp;  // of this run alone: suites running at once never share it
    ASSERT_FALSE(temp.path().empty());
    const std::filesystem::path dir = temp.path();
    std::vector<std::unique_ptr<ChildProcess>> players;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const std::filesystem::path data = dir / std::to_string(i);
        std::filesystem::create_directories(data);
        std::map<std::string, std::string> vars = {{"LANG", ""}, {"LANGUAGE", ""}, {"LC_ALL", ""}, {"LC_MESSAGES", ""}};
        for (const std::string& assignment : cases[i].env)
            vars[assignment.substr(0, assignment.find('='))] = assignment.substr(assignment.find('=') + 1);
        std::vector<std::string> env = {"QT_QPA_PLATFORM=offscreen", "DISPLAY=", "WAYLAND_DISPLAY=",
                                        "DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent"};
        for (const auto& [name, value] : vars) env.push_back(name + "=" + value);
        players.push_back(std::make_unique<ChildProcess>(
            std::vector<std::string>{builtPlayer(), "--data-dir", data.string(), "--drive", "/dev/sonavel-none"},
            ChildProcess::Options{env, true}));
    }
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].env.back());
        ChildProcess& player = *players[i];
        ASSERT_TRUE(player.started());
        EXPECT_TRUE(player.waitForOutput(std::string("with text '") + cases[i].says, 20)) << player.output();
        player.signal(SIGTERM);
        EXPECT_NE(player.wait(20), -1) << player.output();
    }
}

// The command line's help too, before any window (the terminal gets UTF-8).
TEST(Language, TheHelpFollowsIt) {
    const std::vector<std::string> noDisplay = {"QT_QPA_PLATFORM=", "DISPLAY=", "WAYLAND_DISPLAY=", "LANGUAGE=",
                                                "LC_ALL=", "LC_MESSAGES="};
    const struct {
        const char* lang;
        const char* says;
    } cases[] = {{"LANG=de_DE.UTF-8", "Aufruf: sonavel [OPTION]... [CD]\n"},
                 {"LANG=fr_FR.UTF-8", "Usage : sonavel [OPTION]... [DISQUE]\n"},
                 {"LANG=es_ES.UTF-8", "Uso: sonavel [OPCIÓN]... [DISCO]\n"},
                 {"LANG=C.UTF-8", "Usage: sonavel [OPTION]... [DISC]\n"}};
    for (const auto& c : cases) {
        std::vector<std::string> env = noDisplay;
        env.push_back(c.lang);
        const RunResult help = runToEnd({builtPlayer(), "--help"}, {env, true});
        EXPECT_EQ(help.exitCode, 0) << c.lang;
        EXPECT_NE(help.output.find(c.says), std::string::npos) << c.lang << "\n" << help.output;
        EXPECT_NE(help.output.find("--data-dir"), std::string::npos) << "the options keep their names";
    }
}
