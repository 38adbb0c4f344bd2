// The CDDB protocol's answers, as gnudb sends them over HTTP
// (GET <base>/~cddb/cddb.cgi?cmd=...&hello=...&proto=6; protocol level 6 is UTF-8).
//
// Query ("cddb query <discid> <ntrks> <offset>... <nsecs>"), first line a status code:
//   200 <category> <discid> <artist> / <title>       one exact match
//   210 Found exact matches, list follows (until terminating `.')
//   211 Found inexact matches, list follows (until terminating `.')
//       <category> <discid> <artist> / <title>       one line per match, then "."
//   202 No match found.
//   4xx, 5xx                                         the server refuses
//
// Read ("cddb read <category> <discid>"):
//   210 <category> <discid> CD database entry follows (until terminating `.')
//   # xmcd                                           comments start with "#"
//   DISCID=3404f606
//   DTITLE=Artist / Title                            a key may go on over several lines,
//   DYEAR=1991                                       whose values are joined
//   TTITLE0=First track                              track n at TTITLE<n-1>
//   EXTD=  EXTT0=  PLAYORDER=
//   .
// Values escape "\n", "\t" and "\\".
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "lookup/title_match.h"

namespace lookup {

struct CddbEntry {
    std::string category;
    std::string discId;
    std::string artist;
    std::string title;
};

// Reads a query's answer into `entries` (empty for "no match"). Returns false with
// `error` (one line) when the server refused or the text is no query answer.
bool parseCddbQuery(std::string_view text, std::vector<CddbEntry>& entries, std::string& error);

// Reads a read's answer into `match`. Returns false with `error` when the server
// refused or the text is no database entry.
bool parseCddbRead(std::string_view text, TitleMatch& match, std::string& error);

}  // namespace lookup
