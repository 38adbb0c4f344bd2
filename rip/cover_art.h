// The front cover of a MusicBrainz release from the Cover Art Archive:
//   GET <coverart_url>/release/<release MBID>/front-500
// answered by a redirect to the image's host (another host by design, so this fetch
// follows redirects to any origin, never from https to http, at most 5), then the
// image: JPEG or PNG, at most 8 MiB. Asked only with the lookups' consent.
//
// Image headers read for the FLAC PICTURE block:
//   JPEG  FF D8, then segments FF <marker> <u16 length, big-endian> …; a start-of-frame
//         segment (C0 … CF but C4, C8, CC) holds <u8 precision> <u16 height> <u16 width>
//         <u8 components>
//   PNG   89 50 4E 47 0D 0A 1A 0A, then the IHDR chunk: <u32 length> "IHDR" <u32 width>
//         <u32 height> <u8 bit depth> <u8 colour type>
#pragma once

#include <string>

#include "rip/accuraterip_lookup.h"
#include "rip/flac_writer.h"

namespace rip {

constexpr std::int64_t maxCoverBytes = 8 * 1024 * 1024;

// Reads the image's kind and size into `picture` (its data too). False with `error`
// when the bytes are no JPEG or PNG whose size can be read.
bool pictureOf(const std::string& bytes, FlacPicture& picture, std::string& error);

// "jpg" or "png" for the picture's kind.
std::string pictureExtension(const FlacPicture& picture);

// True for a MusicBrainz ID as it names a release (36 characters of hex digits and
// dashes): only such an ID goes into the address.
bool isReleaseId(const std::string& id);

struct CoverAnswer {
    enum class Outcome { found, none, notAsked, failed };
    Outcome outcome = Outcome::notAsked;
    FlacPicture picture;  // found
    std::string url;
    std::string detail;   // notAsked, failed: why
};

// Fetches the release's front cover, waiting in an event loop of its own.
CoverAnswer fetchCoverArtAndWait(const OnlineService& service, const std::string& releaseId);

}  // namespace rip
