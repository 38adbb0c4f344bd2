/*
 * Builds the address of a release's front cover, fetches it and turns the bytes into a FLAC
 * picture. fetchCoverArtAndWait refuses a malformed ID before it looks at consent, then maps the
 * fetch's error or HTTP status to an outcome. Only a body answered with status 200 goes to
 * pictureOf, which picks the JPEG or PNG reader by the leading bytes and copies the data once the
 * size is known. No state is kept between calls.
 */
#include "rip/cover_art.h"

namespace rip {
namespace {

// The casts keep a byte of 0x80 or more from being sign-extended where char is signed. Bounds are
// the caller's duty here and in be32. The bytes 01 F4 give 500.
std::uint32_t be16(const std::string& b, std::size_t at) {
    return std::uint32_t(std::uint8_t(b[at])) << 8 | std::uint8_t(b[at + 1]);
}
std::uint32_t be32(const std::string& b, std::size_t at) { return be16(b, at) << 16 | be16(b, at + 2); }

bool jpegSize(const std::string& b, FlacPicture& p) {
    std::size_t at = 2;
    while (at + 4 <= b.size()) {
        if (std::uint8_t(b[at]) != 0xFF) return false;
        const std::uint8_t marker = std::uint8_t(b[at + 1]);
        if (marker == 0xFF) {  // fill byte
            // Advancing by one makes this second FF the prefix of the next try.
            ++at;
            continue;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD9)) {  // no length
            at += 2;
            continue;
        }
        const std::uint32_t length = be16(b, at + 2);
        // C4, C8 and CC lie in the same range but start no frame, so they are skipped by their
        // length like other segments.
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            // The last byte read is at + 9, the component count; three components give a depth of
            // 24.
            if (length < 8 || at + 10 > b.size()) return false;
            p.height = be16(b, at + 5);
            p.width = be16(b, at + 7);
            p.depth = 8u * std::uint8_t(b[at + 9]);
            return p.width > 0 && p.height > 0;
        }
        // The length counts its own two bytes but not the marker, so a length of 16 moves on by
        // 18.
        if (length < 2) return false;
        at += 2 + length;
    }
    return false;
}

bool pngSize(const std::string& b, FlacPicture& p) {
    if (b.size() < 26 || b.compare(12, 4, "IHDR") != 0) return false;
    p.width = be32(b, 16);
    p.height = be32(b, 20);
    const std::uint32_t bits = std::uint8_t(b[24]);
    const std::uint8_t type = std::uint8_t(b[25]);
    // Type 6 is RGBA, so 8 bits a channel make a depth of 32.
    const std::uint32_t channels = type == 2 ? 3 : type == 4 ? 2 : type == 6 ? 4 : 1;
    p.depth = bits * channels;
    return p.width > 0 && p.height > 0;
}

}  // namespace

bool pictureOf(const std::string& bytes, FlacPicture& picture, std::string& error) {
    FlacPicture p;
    bool known = false;
    if (bytes.size() >= 3 && bytes.compare(0, 3, "\xFF\xD8\xFF") == 0) {
        p.mimeType = "image/jpeg";
        known = jpegSize(bytes, p);
    } else if (bytes.size() >= 8 && bytes.compare(0, 8, "\x89PNG\r\n\x1A\n") == 0) {
        p.mimeType = "image/png";
        known = pngSize(bytes, p);
    } else {
        error = "the cover is no JPEG or PNG image";
        return false;
    }
    if (!known) {
        error = "the cover's image size cannot be read";
        return false;
    }
    p.data.assign(bytes.begin(), bytes.end());
    // Assigned only here, so a failure leaves the caller's picture as it was.
    picture = std::move(p);
    return true;
}

std::string pictureExtension(const FlacPicture& picture) { return picture.mimeType == "image/png" ? "png" : "jpg"; }

bool isReleaseId(const std::string& id) {
    if (id.size() != 36) return false;
    for (std::size_t i = 0; i < id.size(); ++i) {
        const char c = id[i];
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        // Upper-case hex digits are refused too.
        if (dash ? c != '-' : !((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

CoverAnswer fetchCoverArtAndWait(const OnlineService& service, const std::string& releaseId) {
    CoverAnswer answer;
    std::string base = service.coverArtUrl;
    while (!base.empty() && base.back() == '/') base.pop_back();
    if (!isReleaseId(releaseId)) {
        answer.outcome = CoverAnswer::Outcome::failed;
        answer.detail = "the release ID \"" + releaseId + "\" is none";
        return answer;
    }
    answer.url = base + "/release/" + releaseId + "/front-500";
    if (!service.allowed) {
        // The outcome keeps its default, notAsked, and the url is already filled in.
        answer.detail = "lookups are not allowed";
        return answer;
    }
    // The archive answers with a redirect to the image's own host.
    const lookup::FetchResult fetched = lookup::fetchAndWait(
        ripRequest(service, answer.url, maxCoverBytes, "the cover is larger than 8 MiB", lookup::Redirects::anyOrigin));
    if (!fetched.error.empty()) {
        answer.outcome = CoverAnswer::Outcome::failed;
        answer.detail = fetched.error;
    } else if (fetched.status == 404) {
        answer.outcome = CoverAnswer::Outcome::none;
    } else if (fetched.status != 200) {
        answer.outcome = CoverAnswer::Outcome::failed;
        answer.detail = "HTTP error " + std::to_string(fetched.status);
    } else if (!pictureOf(fetched.body, answer.picture, answer.detail)) {
        answer.outcome = CoverAnswer::Outcome::failed;
    } else {
        answer.outcome = CoverAnswer::Outcome::found;
    }
    return answer;
}

}  // namespace rip
