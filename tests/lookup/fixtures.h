// Answers in the services' documented formats, for the disc whose table of contents is
// MusicBrainz's documented example: "1 6 95462 150 15363 32314 46592 63414 80489",
// disc ID 49HHV7Eb8UKF3aQiNmu1GR8vKTY-, freedb ID 3404f606. The titles are made up.
#pragma once

namespace fixtures {

// A disc ID is 28 characters: a 20-byte SHA-1 in Base64, with ".", "_" and "-" in place of "+",
// "/" and "=". The JSON answers below repeat it as plain text and must change with it, since a
// medium is matched to the disc by this ID.
inline constexpr const char* discId = "49HHV7Eb8UKF3aQiNmu1GR8vKTY-";
// Made of three parts: 34 is the digit sum 52 of the track starts in seconds, 04f6 the 1270
// seconds from the first start to the lead-out, and 06 the track count.
inline constexpr const char* freedbId = "3404f606";

// One release; the artist credit joins two names; titles in several scripts.
inline constexpr const char* mbOneRelease = R"({
  "id": "49HHV7Eb8UKF3aQiNmu1GR8vKTY-", "sectors": 95462, "offset-count": 6,
  "offsets": [150, 15363, 32314, 46592, 63414, 80489],
  "releases": [ {
    "id": "a1b2", "title": "Slavonic Dances", "date": "1991-05-13", "country": "CZ",
    "artist-credit": [ { "name": "Antonín Dvořák", "joinphrase": " & ",
                         "artist": { "id": "x1", "name": "Antonín Dvořák" } },
                       { "name": "Česká filharmonie", "joinphrase": "" } ],
    "media": [ { "position": 1, "format": "CD", "track-count": 6,
                 "discs": [ { "id": "49HHV7Eb8UKF3aQiNmu1GR8vKTY-", "sectors": 95462 } ],
                 "tracks": [
                   { "position": 1, "number": "1", "title": "Furiant", "length": 203813,
                     "recording": { "id": "r1", "title": "Furiant" } },
                   { "position": 2, "number": "2", "title": "Dumka", "recording": { "title": "Dumka" } },
                   { "position": 3, "number": "3", "title": "Σκοχτσνά", "recording": { "title": "x" } },
                   { "position": 4, "number": "4", "title": "ポルカ", "recording": { "title": "x" } },
                   { "position": 5, "number": "5", "title": "Sousedská €", "recording": { "title": "x" } },
                   { "position": 6, "number": "6", "title": "", "recording": { "title": "Špacírka 🎻" } } ] } ] } ] })";

// Two releases hold the disc; a third lists other media only. The second release is
// a double album whose second medium is this disc.
inline constexpr const char* mbSeveralReleases = R"({
  "id": "49HHV7Eb8UKF3aQiNmu1GR8vKTY-",
  "releases": [
    { "title": "First Pressing", "date": "1984", "country": "GB",
      "artist-credit": [ { "name": "The Band", "joinphrase": "" } ],
      "media": [ { "position": 1, "track-count": 6, "discs": [ { "id": "49HHV7Eb8UKF3aQiNmu1GR8vKTY-" } ],
                   "tracks": [ { "title": "A1" }, { "title": "A2" }, { "title": "A3" },
                               { "title": "A4" }, { "title": "A5" }, { "title": "A6" } ] } ] },
    { "title": "Collected", "date": "2003-11", "country": "XE",
      "artist-credit": [ { "name": "The Band", "joinphrase": " feat. " }, { "name": "Guest" } ],
      "media": [ { "position": 1, "track-count": 2, "discs": [ { "id": "otherdisc" } ],
                   "tracks": [ { "title": "Other 1" }, { "title": "Other 2" } ] },
                 { "position": 2, "track-count": 6, "discs": [ { "id": "49HHV7Eb8UKF3aQiNmu1GR8vKTY-" } ],
                   "tracks": [ { "title": "B1" }, { "title": "B2" }, { "title": "B3" },
                               { "title": "B4" }, { "title": "B5" }, { "title": "B6" } ] } ] },
    { "title": "Unrelated", "media": [ { "discs": [ { "id": "nope" } ], "tracks": [] } ] } ] })";

// A medium that several disc IDs stand for (pressings of slightly different lengths),
// the looked-up one second.
inline constexpr const char* mbMediumOfTwoDiscIds = R"({
  "id": "49HHV7Eb8UKF3aQiNmu1GR8vKTY-",
  "releases": [
    { "title": "Two Pressings", "date": "1999", "country": "DE",
      "artist-credit": [ { "name": "The Band", "joinphrase": "" } ],
      "media": [ { "position": 1, "track-count": 6,
                   "discs": [ { "id": "oF2fUu2ZU8kmpVzE1gyR0YfRbI0-" }, { "id": "49HHV7Eb8UKF3aQiNmu1GR8vKTY-" } ],
                   "tracks": [ { "title": "P1" }, { "title": "P2" }, { "title": "P3" },
                               { "title": "P4" }, { "title": "P5" }, { "title": "P6" } ] } ] } ] })";

// Well-formed JSON without a release list; the client test sends it with status 404, which is what
// makes it a plain "no match".
inline constexpr const char* mbNotFound = R"({"error": "Not Found", "help": "For usage, please see: https://musicbrainz.org/development/mmd"})";

// Cut inside a title, with the string, the release, the list and the outer object all left open.
// The ID before the cut is whole, but the answer must still be refused.
inline constexpr const char* mbMalformed = R"({"id": "49HHV7Eb8UKF3aQiNmu1GR8vKTY-", "releases": [ {"title": "cut)";

// gnudb: one exact match, then its entry.
inline constexpr const char* cddbQueryExact = "200 rock 3404f606 The Band / Live at Home\r\n";
// Code 211 puts the matches on lines of their own up to a lone ".", whereas code 200 carries its
// single match on the status line. Each line is category, disc ID and title, and the category is
// what the later read asks for.
inline constexpr const char* cddbQuerySeveral =
    "211 Found inexact matches, list follows (until terminating `.')\r\n"
    "rock 3404f606 The Band / Live at Home\r\n"
    "misc 3404f606 Somebody Else / Another Disc\r\n"
    ".\r\n";
// A 2xx code like a match, so the reader has to look at the whole number and not just its first
// digit.
inline constexpr const char* cddbQueryNone = "202 No match found.\r\n";
// Has no three-digit code at the start, so it can be taken neither for a match nor for "no match".
inline constexpr const char* cddbQueryGarbage = "<html>Gateway error</html>\r\n";

// DTITLE is split over two lines that join with nothing between them: "Live at " and "Home" give
// "Live at Home", so the space before the line end must not be trimmed. The backslashes are
// doubled for C++: the service sends Tab\there, where \t stands for a tab, and Back\\slash, which
// stands for one backslash. TTITLE counts from 0, so TTITLE5 is the sixth track.
inline constexpr const char* cddbReadRock =
    "210 rock 3404f606 CD database entry follows (until terminating `.')\r\n"
    "# xmcd\r\n"
    "#\r\n"
    "# Track frame offsets:\r\n"
    "#\t150\r\n"
    "DISCID=3404f606\r\n"
    "DTITLE=The Band / Live at \r\n"
    "DTITLE=Home\r\n"
    "DYEAR=1979\r\n"
    "DGENRE=Rock\r\n"
    "TTITLE0=Opening\r\n"
    "TTITLE1=Tab\\there\r\n"
    "TTITLE2=Back\\\\slash\r\n"
    "TTITLE3=Four\r\n"
    "TTITLE4=Five\r\n"
    "TTITLE5=Encore\r\n"
    "EXTD=\r\n"
    "EXTT0=\r\n"
    "PLAYORDER=\r\n"
    ".\r\n";
// Only the status line ends in CR LF and the rest in a bare LF, so both line ends must be
// accepted. The year is empty and TTITLE1 to TTITLE4 are absent; "Six" belongs to the sixth track
// by its number, not to the second by its place.
inline constexpr const char* cddbReadMisc =
    "210 misc 3404f606 CD database entry follows (until terminating `.')\r\n"
    "DISCID=3404f606\n"
    "DTITLE=Somebody Else / Another Disc\n"
    "DYEAR=\n"
    "TTITLE0=One\n"
    "TTITLE5=Six\n"
    ".\n";

}  // namespace fixtures
