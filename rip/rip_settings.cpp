/*
 * Reads and writes the rip's choices in the ini file and finds the user's music folder. Numbers go
 * through parseInt(), which changes its target only on success; readRipSettings() builds on that
 * by starting from the defaults of RipSettings and letting valid values replace them.
 * writeRipSettings() stores values in a form the reader accepts again.
 */
#include "rip/rip_settings.h"

#include <cstdlib>
#include <fstream>

#include "platform/profile.h"
#include "rip/rip_log.h"
#include "rip/ripper.h"

namespace rip {
namespace {

constexpr const char* lookupSection = "sonavel";
constexpr const char* ripSection = "rip";

// Takes an optional sign and one to six digits, with nothing before or after: "+6" gives 6, while
// "6 " and "+" are refused. On failure `value` keeps what it held.
bool parseInt(const std::string& text, int low, int high, int& value) {
    if (text.empty()) return false;
    std::size_t at = 0;
    bool negative = false;
    if (text[0] == '+' || text[0] == '-') {
        negative = text[0] == '-';
        at = 1;
    }
    // Six digits at most keep n within 999999, so the sum below cannot overflow a long.
    if (at >= text.size() || text.size() - at > 6) return false;
    long n = 0;
    for (; at < text.size(); ++at) {
        if (text[at] < '0' || text[at] > '9') return false;
        n = n * 10 + (text[at] - '0');
    }
    if (negative) n = -n;
    if (n < low || n > high) return false;
    value = int(n);
    return true;
}

}  // namespace

bool parseReadOffset(const std::string& text, int& offset) { return parseInt(text, -maxReadOffset, maxReadOffset, offset); }

// An unknown word leaves `singleFile` as it was, which is how the default survives in
// readRipSettings().
bool parseRipFormat(const std::string& text, bool& singleFile) {
    if (text == "flac") singleFile = false;
    else if (text == "flac-single") singleFile = true;
    else return false;
    return true;
}

RipSettings readRipSettings(const std::string& ini, std::string& problems) {
    RipSettings s;
    problems.clear();
    // Keys are joined with ", " and carry no section name, for instance "level, offset".
    const auto note = [&](const char* key) { problems += (problems.empty() ? "" : ", ") + std::string(key); };
    const auto text = [&](const char* section, const char* key) { return plat::profileString(ini, section, key, ""); };
    // Only 0 and 1 count as a flag; "yes" is noted as a problem and the default stays. An empty
    // value is not a problem.
    const auto flag = [&](const char* section, const char* key, bool& value) {
        const std::string v = text(section, key);
        int n = 0;
        if (v.empty()) return;
        if (parseInt(v, 0, 1, n)) value = n == 1;
        else note(key);
    };
    flag(lookupSection, "lookup", s.lookupAllowed);
    if (const std::string v = text(lookupSection, "lookup_timeout"); !v.empty() && !parseInt(v, 1, 600, s.timeoutSeconds))
        note("lookup_timeout");
    if (std::string v = text(lookupSection, "accuraterip_url"); !v.empty()) s.accurateRipUrl = v;
    if (std::string v = text(lookupSection, "coverart_url"); !v.empty()) s.coverArtUrl = v;
    s.folder = text(ripSection, "folder");
    s.pattern = text(ripSection, "pattern");
    if (s.pattern.empty()) s.pattern = defaultNamePattern;
    s.singlePattern = text(ripSection, "single_pattern");
    if (s.singlePattern.empty()) s.singlePattern = defaultSingleNamePattern;
    if (const std::string v = text(ripSection, "format"); !v.empty() && !parseRipFormat(v, s.singleFile)) note("format");
    if (const std::string v = text(ripSection, "level"); !v.empty() && !parseInt(v, 0, 8, s.level)) note("level");
    if (const std::string v = text(ripSection, "offset"); !v.empty() && !parseReadOffset(v, s.offset)) note("offset");
    flag(ripSection, "test_and_copy", s.testAndCopy);
    flag(ripSection, "burst", s.burst);
    return s;
}

// Stops at the first write that fails, so the keys before it may already be stored. The name
// patterns and the lookup settings are not written.
bool writeRipSettings(const std::string& ini, const RipSettings& s) {
    bool ok = plat::writeProfileString(ini, ripSection, "folder", s.folder);
    ok = ok && plat::writeProfileString(ini, ripSection, "format", s.singleFile ? "flac-single" : "flac");
    ok = ok && plat::writeProfileString(ini, ripSection, "level", std::to_string(s.level));
    ok = ok && plat::writeProfileString(ini, ripSection, "offset", signedOffset(s.offset));
    ok = ok && plat::writeProfileString(ini, ripSection, "test_and_copy", s.testAndCopy ? "1" : "0");
    ok = ok && plat::writeProfileString(ini, ripSection, "burst", s.burst ? "1" : "0");
    return ok;
}

std::string defaultMusicFolder() {
    const char* home = std::getenv("HOME");
    const std::string homeDir = home && *home ? home : "";
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // XDG_CONFIG_HOME counts only as an absolute path; otherwise ~/.config is used.
    const std::string dirs = (config && *config == '/' ? std::string(config) : homeDir + "/.config") + "/user-dirs.dirs";
    std::ifstream in(dirs);
    std::string line;
    while (std::getline(in, line)) {
        // The prefix up to the opening quote is 15 characters long. A line of at least 16 that
        // ends in a quote therefore has a closing quote of its own, and size - 16 is the length
        // between the two.
        if (line.rfind("XDG_MUSIC_DIR=\"", 0) != 0 || line.size() < 16 || line.back() != '"') continue;
        std::string value = line.substr(15, line.size() - 16);
        // The file may name the folder by $HOME: "$HOME/Musik" becomes /home/me/Musik for the home
        // /home/me. A value that is not absolute after this is passed over and the search goes on.
        if (value.rfind("$HOME", 0) == 0) value = homeDir + value.substr(5);
        if (!value.empty() && value.front() == '/') return value;
    }
    return homeDir.empty() ? "." : homeDir + "/Music";
}

}  // namespace rip
