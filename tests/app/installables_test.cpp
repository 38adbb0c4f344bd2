// What scripts/play builds is everything `cmake --install` installs: read from CMake's
// own description of the build (its file API), in a tree configured for the test.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "tests/app/app_paths.h"
#include "tests/mci/virtual_temp_dir.h"
#include "tests/support/child_process.h"

using namespace sonavel_test;

namespace {

// Configures the source tree afresh into a temporary directory and checks CMake's JSON description
// of that build. Walking the dependencies of `installables` must reach every target with an
// install rule, and each file installed from the new tree must exist or lie in a directory where a
// reached target has a rule. The source path comes from the cache of the existing build tree, the
// replies from the new one. The query file must exist before cmake runs, which is when the replies
// are written.
std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A file that cannot be opened or parsed gives an empty object, whose lookups are empty in turn,
// so a missing codemodel surfaces at the assertion on `installables`.
QJsonObject readJson(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

// The source tree the build tree was configured from.
std::string sourceTree() {
    std::istringstream cache(readText(buildTree() + "/CMakeCache.txt"));
    const std::string key = "CMAKE_HOME_DIRECTORY:INTERNAL=";
    for (std::string line; std::getline(cache, line);)
        if (line.rfind(key, 0) == 0) return line.substr(key.size());
    // Also reached when the cache cannot be read, as its text is then empty; the caller asserts on
    // it.
    return "";
}

}  // namespace

TEST(Install, ScriptsPlayBuildsEverythingThatInstalls) {
    const std::string source = sourceTree();
    ASSERT_FALSE(source.empty());
    // The newlines at both ends demand a whole line, so a commented-out or longer command does not
    // match.
    EXPECT_NE(readText(source + "/scripts/play").find("\nconfigure_and_build installables\n"), std::string::npos)
        << "scripts/play builds the target `installables`";

    TempDir dir;
    const std::string tree = dir.file("tree");
    std::filesystem::create_directories(tree + "/.cmake/api/v1/query");
    // The file's name is the whole query; it stays empty.
    std::ofstream(tree + "/.cmake/api/v1/query/codemodel-v2");
    const RunResult configured = runToEnd({"cmake", "-S", source, "-B", tree}, {{}, true}, 120);
    ASSERT_EQ(configured.exitCode, 0) << configured.output;

    const QString reply = QString::fromStdString(tree + "/.cmake/api/v1/reply/");
    // Index names sort by age, so the last is the current one.
    const QStringList indexes = QDir(reply).entryList({"index-*.json"});
    ASSERT_FALSE(indexes.isEmpty());
    QString codemodelFile;
    for (const QJsonValue& o : readJson(reply + indexes.last())["objects"].toArray())
        if (o["kind"].toString() == "codemodel") codemodelFile = o["jsonFile"].toString();
    const QJsonObject configuration = readJson(reply + codemodelFile)["configurations"].toArray().first().toObject();

    // Every target: its name, what it depends on, whether it installs, the rules it owns.
    struct Target {
        std::string name;
        // Ids, the keys of `targets`, not names.
        std::vector<std::string> dependencies;
        bool installs = false;
        std::set<std::string> ruleDirectories;  // directories of the files its rules make
    };
    std::map<std::string, Target> targets;
    std::string installables;
    for (const QJsonValue& t : configuration["targets"].toArray()) {
        const QJsonObject json = readJson(reply + t["jsonFile"].toString());
        Target target;
        target.name = json["name"].toString().toStdString();
        target.installs = json.contains("install");
        for (const QJsonValue& d : json["dependencies"].toArray()) target.dependencies.push_back(d["id"].toString().toStdString());
        for (const QJsonValue& s : json["sources"].toArray()) {
            const QString path = s["path"].toString();
            // CMake lists a custom command as a source named after an output:
            // `tree/app/x.cue.rule` gives `tree/app`.
            if (path.endsWith(".rule")) target.ruleDirectories.insert(QFileInfo(path).absolutePath().toStdString());
        }
        if (target.name == "installables") installables = t["id"].toString().toStdString();
        targets[t["id"].toString().toStdString()] = target;
    }
    ASSERT_FALSE(installables.empty()) << "no target `installables`";
    std::set<std::string> built;
    std::vector<std::string> pending{installables};
    while (!pending.empty()) {
        const std::string id = pending.back();
        pending.pop_back();
        // Expands each target once, though several may depend on it and push it again.
        if (!built.insert(id).second) continue;
        for (const std::string& d : targets[id].dependencies) pending.push_back(d);
    }

    for (const auto& [id, target] : targets)
        if (target.installs) {
            EXPECT_TRUE(built.count(id)) << target.name << " installs but is not built";
        }
    // Files installed from the build tree are made by a rule of a target built, or at
    // configuration.
    std::set<std::string> ruleDirectories;
    for (const std::string& id : built) ruleDirectories.insert(targets[id].ruleDirectories.begin(), targets[id].ruleDirectories.end());
    int files = 0;
    for (const QJsonValue& d : configuration["directories"].toArray()) {
        for (const QJsonValue& installer : readJson(reply + d["jsonFile"].toString())["installers"].toArray()) {
            if (installer["type"].toString() != "file") continue;
            for (const QJsonValue& p : installer["paths"].toArray()) {
                // A file installed under another name is an object with `from` and `to`, otherwise
                // a plain string.
                const std::string path = (p.isObject() ? p["from"] : p).toString().toStdString();
                if (path.rfind(tree + "/", 0) != 0) continue;  // a file of the source tree
                ++files;
                // The tree is configured but never built, so a file already there was made by
                // configuration.
                EXPECT_TRUE(std::filesystem::exists(path) ||
                            ruleDirectories.count(std::filesystem::path(path).parent_path().string()))
                    << path << " is installed but nothing built makes it";
            }
        }
    }
    // Without this, a description listing no such files would pass unchecked.
    EXPECT_GT(files, 0) << "the icons and the demo disc come from the build tree";
}
