// Reading and writing the small files the app tests give the player and read back.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

namespace sonavel_test {

inline std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void write(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

}  // namespace sonavel_test
