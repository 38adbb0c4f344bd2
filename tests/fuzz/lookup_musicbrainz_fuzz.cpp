// The MusicBrainz disc-ID answer parser on any bytes: no crash, no leak, and a failure
// always says why in one line.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "lookup/musicbrainz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<lookup::TitleMatch> matches;
    std::string error;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (!lookup::parseMusicBrainzDisc(text, "49HHV7Eb8UKF3aQiNmu1GR8vKTY-", matches, error) &&
        (error.empty() || error.find('\n') != std::string::npos))
        std::abort();
    return 0;
}
