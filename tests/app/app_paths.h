// Where the build tree keeps the programs the app tests run, and a scratch directory.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/paths.h"

namespace sonavel_test {

// The build tree's top: the test binaries live in its tests/.
inline std::string buildTree() {
    return std::filesystem::path(plat::executableDirectory() + "..").lexically_normal().string();
}

inline std::string builtPlayer() { return buildTree() + "/app/sonavel"; }

// A fresh directory, removed with everything in it at the end.
class ScratchDir {
public:
    ScratchDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "sonavel-app-XXXXXX").string();
        if (::mkdtemp(pattern.data())) path_ = pattern;
    }
    ~ScratchDir() {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

}  // namespace sonavel_test
