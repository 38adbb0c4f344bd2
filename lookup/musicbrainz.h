// The MusicBrainz web service's answer to a disc-ID lookup with artist credits and
// recordings (GET <base>/ws/2/discid/<id>?inc=artist-credits+recordings&fmt=json):
//
//   { "id": "<disc id>", "sectors": 95462, "offsets": [150, ...],
//     "releases": [ { "id": "<release MBID>", "title": "...", "date": "1991-05-13", "country": "GB",
//                     "artist-credit": [ { "name": "A", "joinphrase": " & " }, ... ],
//                     "media": [ { "position": 1, "track-count": 6,
//                                  "discs": [ { "id": "<disc id>" } ],
//                                  "tracks": [ { "position": 1, "title": "..." }, ... ] } ] } ] }
//
// A release may have several media (a double album); the one whose discs list the
// disc ID gives the track titles. An unknown ID is answered with 404 and an error
// object, which the client reports as "none found" before parsing.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "lookup/title_match.h"

namespace lookup {

// Reads the releases of `json` for the disc `discId`. Returns false with `error` (one
// line) when the text is no such answer. A release without the disc's medium is left out.
bool parseMusicBrainzDisc(std::string_view json, const std::string& discId, std::vector<TitleMatch>& matches,
                          std::string& error);

}  // namespace lookup
