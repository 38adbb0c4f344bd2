/*
 * Translates between the names a disc can have (URI, path, device) and a DiscSource, checks a
 * source against the file system, and passes it to the platform as drive overrides. discSourceOf
 * judges mostly the form of a name; checkDiscSource asks whether it can be used now; useDiscSource
 * makes it count for the next open. ejectConfiguredDrive opens the device itself, so a source must
 * be put in force before it is called.
 */
#include "player/disc_source.h"

#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <map>

#include "platform/mci/driver.h"
#include "platform/paths.h"
#include "platform/mci/drive.h"
#include "player/mci_channel.h"

namespace {

DiscSource sourceInUse;

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// %XX escapes decoded; false for a broken escape or an escaped NUL.
bool percentDecoded(const std::string& text, std::string& out) {
    out.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out.push_back(text[i]);
            continue;
        }
        // Both digits must lie inside the text: in "a%4" the sign is at 1 and the size is 3, so 1
        // + 2 >= 3 refuses it.
        if (i + 2 >= text.size()) return false;
        const int high = hexDigit(text[i + 1]), low = hexDigit(text[i + 2]);
        // An escaped NUL is refused because the path later goes to stat through c_str(), which
        // would end at it.
        if (high < 0 || low < 0 || (high == 0 && low == 0)) return false;
        // "%20" gives 2 * 16 + 0 = 32, a space.
        out.push_back(char(high * 16 + low));
        i += 2;
    }
    return true;
}

bool startsWith(const std::string& text, const char* prefix) {
    const std::size_t n = std::strlen(prefix);
    if (text.size() < n) return false;
    for (std::size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

// An empty map stands for the configured drive. A device with an empty path is still passed on as
// a device, which asks for the first drive found.
std::map<std::string, std::string> overridesOf(const DiscSource& source) {
    switch (source.kind) {
    case DiscSource::Kind::device: return {{"kind", "device"}, {"device", source.path}};
    case DiscSource::Kind::image: return {{"kind", "image"}, {"image", source.path}};
    case DiscSource::Kind::configured: break;
    }
    return {};
}

}  // namespace

// Known schemes are tried first, then foreign ones are refused, and only what is left is read as a
// path. `source` is reset at the start and may be half filled when false is returned.
bool discSourceOf(const std::string& argument, DiscSource& source, std::string& error) {
    source = DiscSource{};
    if (startsWith(argument, "cdda://")) {
        const std::string rest = argument.substr(7);
        source.kind = DiscSource::Kind::device;
        if (rest.empty() || rest == "/") return true;
        if (rest.front() == '/') {
            if (!percentDecoded(rest, source.path)) {
                error = "malformed URI '" + argument + "'";
                return false;
            }
            return true;
        }
        // cdda://sr0/Track%201.wav: the host names the drive in /dev.
        const std::string host = rest.substr(0, rest.find('/'));
        // Letters, digits, '_' and '-' only: a host such as ".." cannot lead out of /dev, and
        // "sr0:80" is refused. The host is not empty here, since an empty rest or a leading '/'
        // was handled above.
        for (char c : host) {
            if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-') {
                error = "malformed URI '" + argument + "'";
                return false;
            }
        }
        source.path = "/dev/" + host;
        return true;
    }
    if (startsWith(argument, "file://")) {
        std::string rest = argument.substr(7);
        // Drops the 9 letters of "localhost" but keeps the slash: "localhost/a.cue" becomes
        // "/a.cue".
        if (startsWith(rest, "localhost/")) rest = rest.substr(9);
        if (rest.empty() || rest.front() != '/') {
            error = "'" + argument + "' names a file on another host";
            return false;
        }
        source.kind = DiscSource::Kind::image;
        if (!percentDecoded(rest, source.path)) {
            error = "malformed URI '" + argument + "'";
            return false;
        }
        return true;
    }
    const std::size_t colon = argument.find(':');
    const std::size_t slash = argument.find('/');
    if (colon != std::string::npos && colon > 0 && (slash == std::string::npos || colon < slash) &&
        argument.compare(colon, 3, "://") == 0) {
        error = "cannot play '" + argument + "': only cdda:// and file:// addresses are played";
        return false;
    }
    if (argument.empty()) {
        error = "an empty argument names no disc";
        return false;
    }
    source.path = plat::absolutePath(argument);
    struct stat st;
    // A path that stat cannot examine becomes an image, so a missing file passes here and is
    // reported by checkDiscSource.
    source.kind = ::stat(source.path.c_str(), &st) == 0 && S_ISBLK(st.st_mode) ? DiscSource::Kind::device
                                                                               : DiscSource::Kind::image;
    return true;
}

// A source without a path has nothing to examine and passes. For a device, existence is required
// and a directory refused; whether it is a usable drive shows only when it is opened.
bool checkDiscSource(const DiscSource& source, std::string& error) {
    if (source.kind == DiscSource::Kind::configured || source.path.empty()) return true;
    struct stat st;
    const bool image = source.kind == DiscSource::Kind::image;
    if (::stat(source.path.c_str(), &st) != 0) {
        error = std::string(image ? "cannot open the disc image " : "cannot open the CD drive ") + source.path + ": " +
                std::strerror(errno);
        return false;
    }
    if (image && !S_ISREG(st.st_mode)) {
        error = "cannot open the disc image " + source.path + ": not a regular file";
        return false;
    }
    if (!image && S_ISDIR(st.st_mode)) {
        error = "cannot open the CD drive " + source.path + ": " + std::strerror(EISDIR);
        return false;
    }
    return true;
}

const DiscSource& discSourceInUse() { return sourceInUse; }

// Keeps sourceInUse and the platform's overrides in step, so both should be changed only here. A
// device already open is not reopened; switchDiscSource closes and opens it around this call.
void useDiscSource(const DiscSource& source) {
    sourceInUse = source;
    plat::setDriveOverrides(overridesOf(source));
}

std::string uriOf(const DiscSource& source) {
    if (source.kind == DiscSource::Kind::configured) return "";
    std::string uri = source.kind == DiscSource::Kind::device ? "cdda://" : "file://";
    static const char hex[] = "0123456789ABCDEF";
    // The unsigned type keeps the index c >> 4 within 0 to 15 for bytes above 127 too. A space,
    // 0x20, gives digits 2 and 0, hence "%20".
    for (unsigned char c : source.path) {
        if (std::isalnum(c) || std::strchr("/-._~", c)) {
            uri.push_back(char(c));
        } else {
            uri.push_back('%');
            uri.push_back(hex[c >> 4]);
            uri.push_back(hex[c & 15]);
        }
    }
    return uri;
}

bool ejectConfiguredDrive(std::string& error) {
    if (const std::uint32_t code = OpenCdDevice(); code != 0) {
        error = std::string("cannot open the CD drive: ") + plat::mciErrorText(code);
        return false;
    }
    const std::uint32_t code = MciSend("set cdrom door open", nullptr, 0);
    // Sent whether or not the door opened, so that a failure does not leave the device open; the
    // door's code is kept apart for the report.
    MciSend("close cdrom", nullptr, 0);
    if (code != 0) {
        error = std::string("cannot open the drive's door: ") + plat::mciErrorText(code);
        return false;
    }
    return true;
}
