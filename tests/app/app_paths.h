// Where the build tree keeps the programs the app tests run.
#pragma once

#include <filesystem>
#include <string>

#include "platform/paths.h"

namespace sonavel_test {

// The build tree's top: the test binaries live in its tests/.
inline std::string buildTree() {
    return std::filesystem::path(plat::executableDirectory() + "..").lexically_normal().string();
}

inline std::string builtPlayer() { return buildTree() + "/app/sonavel"; }

}  // namespace sonavel_test
