// A fresh temporary directory per test, removed with everything in it.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace sonavel_test {

class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "sonavel-mci-XXXXXX").string();
        // mkdtemp fills in the X characters within the string itself, which is why it needs
        // writable data, and returns null on failure; path_ then stays empty.
        if (char* made = ::mkdtemp(pattern.data())) path_ = std::string(made) + "/";
    }
    ~TempDir() {
        std::error_code ignored;
        // The error_code form reports failure without throwing, which a destructor must not do. An
        // empty path means no directory was made.
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    // A copy would remove the same directory a second time, while the other object still uses it.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // The directory, ending in "/".
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + name; }

    void write(const std::string& name, const std::string& text) const {
        // Binary mode keeps "\r\n" as written. The temporary stream closes at the end of this
        // statement, so a read right after sees the text.
        std::ofstream(file(name), std::ios::binary) << text;
    }
    // A file that cannot be opened reads as an empty string.
    std::string read(const std::string& name) const {
        std::ifstream in(file(name), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

private:
    std::string path_;
};

}  // namespace sonavel_test
