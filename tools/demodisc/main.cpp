// demodisc <cue file> <bin file>
//
// Synthesizes the demo disc: five short pieces played by three small instruments (a
// bell, a plucked string, a soft pad) in a little room, written as a BIN/CUE image with
// CD-Text (disc and track PERFORMER/TITLE).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/mci/cdio_image_writer.h"

namespace {

// Turns lists of notes into 16-bit stereo tracks. Each tune function fills a Piece with notes
// timed in beats. render turns beats into seconds by the tempo, adds voiceSample's output for each
// note into two buffers of doubles, then puts echo, scaling and a closing fade over the whole mix.
// main renders the pieces one after another, keeps their samples in memory and hands them to the
// image writer in a single call. Pieces share nothing but the constants here, so each is scaled to
// its own peak.
constexpr double rate = 44100;
constexpr double twoPi = 6.283185307179586;

enum class Voice { bell, pluck, pad };

// The tunes build this by position in braces, so the order of the fields matters. Times stay in
// beats until render multiplies them by 60 / tempo.
struct Note {
    double beat;      // start, in beats
    double beats;     // length, in beats
    int pitch;        // MIDI note number
    double level;     // 0 … 1
    double pan;       // -1 left … 1 right
    Voice voice;
};

struct Piece {
    const char* title;
    double tempo;     // beats per minute
    double beats;     // length before the last notes ring out
    // Needs no sorting: render places each note by its own start beat.
    std::vector<Note> notes;
};

// Equal temperament around note 69 at 440 Hz; 12 notes up doubles it, so 81 gives 880 Hz.
double frequency(int pitch) { return 440.0 * std::pow(2.0, (pitch - 69) / 12.0); }

// One note's sound at time t seconds after it began.
double voiceSample(Voice voice, double f, double t, double length) {
    switch (voice) {
    case Voice::bell: {
        // The higher partials are not whole multiples of f, which makes the tone metallic, and
        // their extra decay leaves mostly the fundamental after the strike. The length is ignored
        // here and in the pluck.
        double e = std::exp(-t * 2.2);
        return e * (std::sin(twoPi * f * t) + 0.35 * std::exp(-t * 3) * std::sin(twoPi * f * 2.76 * t) +
                    0.15 * std::exp(-t * 5) * std::sin(twoPi * f * 5.4 * t));
    }
    case Voice::pluck: {
        // The ramp reaches 1 after 2.5 ms (t * 400), short enough to sound plucked but without a
        // click at the start.
        double e = std::exp(-t * 4.0) * std::min(1.0, t * 400);
        return e * (std::sin(twoPi * f * t) + 0.4 * std::sin(twoPi * 2 * f * t) + 0.15 * std::sin(twoPi * 3 * f * t));
    }
    case Voice::pad: {
        double attack = std::min(1.0, t / 0.4);
        // Held until the note's length is over, then let go; 1.5 s later, where ringSeconds stops
        // it, exp(-4.5) leaves about 1 percent.
        double release = t > length ? std::exp(-(t - length) * 3) : 1.0;
        double vibrato = 1 + 0.002 * std::sin(twoPi * 5 * t);
        return attack * release * 0.6 *
               (std::sin(twoPi * f * vibrato * t) + 0.3 * std::sin(twoPi * 2.001 * f * t));
    }
    }
    return 0;
}

double ringSeconds(Voice voice, double length) { return voice == Voice::pad ? length + 1.5 : 3.0; }

std::vector<std::int16_t> render(const Piece& piece) {
    const double secondsPerBeat = 60.0 / piece.tempo;
    // The extra 2.5 s leave room for the last notes to ring: the chime's 6 beats at 90 per minute
    // take 4 s, so its track lasts about 6.5 s.
    const double seconds = piece.beats * secondsPerBeat + 2.5;
    const std::size_t frames = std::size_t(seconds * rate);
    std::vector<double> left(frames, 0), right(frames, 0);
    for (const Note& n : piece.notes) {
        const double f = frequency(n.pitch);
        const double length = n.beats * secondsPerBeat;
        // A start beat must not be negative, as a negative double has no defined value as size_t.
        const std::size_t first = std::size_t(n.beat * secondsPerBeat * rate);
        const std::size_t count = std::size_t(ringSeconds(n.voice, length) * rate);
        // Equal power panning: the squares of l and r add up to level squared at each position. A
        // pan of 0 gives 0.707 of the level on both sides; beyond -1 … 1 a square root would turn
        // NaN.
        const double l = n.level * std::sqrt((1 - n.pan) / 2), r = n.level * std::sqrt((1 + n.pan) / 2);
        // A note that rings past the end is cut at the last frame instead of writing beyond the
        // buffers.
        for (std::size_t i = 0; i < count && first + i < frames; ++i) {
            double s = voiceSample(n.voice, f, double(i) / rate, length);
            left[first + i] += l * s;
            right[first + i] += r * s;
        }
    }
    // A small room: two feedback echoes, crossed between the channels.
    const std::size_t d1 = std::size_t(0.113 * rate), d2 = std::size_t(0.171 * rate);
    // Works forward in place, so the delayed samples it reads already carry earlier echoes and the
    // echo repeats, fading because 0.22 + 0.12 is below 1. Starting at the longer delay (7541
    // frames against 4983) keeps the indexes from running below 0.
    for (std::size_t i = std::max(d1, d2); i < frames; ++i) {
        left[i] += 0.22 * right[i - d1] + 0.12 * left[i - d2];
        right[i] += 0.22 * left[i - d1] + 0.12 * right[i - d2];
    }
    // Not 0, so that a silent piece does not divide by zero in the gain.
    double peak = 1e-9;
    for (std::size_t i = 0; i < frames; ++i) peak = std::max({peak, std::fabs(left[i]), std::fabs(right[i])});
    // Measured after the echoes, so the loudest sample lands near 22937 and the casts to 16 bits
    // cannot overflow.
    const double gain = 0.7 * 32767 / peak;
    std::vector<std::int16_t> samples(frames * 2);
    for (std::size_t i = 0; i < frames; ++i) {
        double fade = std::min(1.0, double(frames - i) / (0.5 * rate));  // no click at the end
        samples[2 * i] = std::int16_t(std::lround(left[i] * gain * fade));
        samples[2 * i + 1] = std::int16_t(std::lround(right[i] * gain * fade));
    }
    return samples;
}

// A melody: pitches (0 = rest) each `step` beats long, from `start`.
void melody(std::vector<Note>& notes, double start, double step, const std::vector<int>& pitches, Voice voice,
            double level, double pan) {
    // A rest adds no note but still uses up its step, as the start comes from the index: in the
    // chime the final 84 has index 8 and starts at beat 4.
    for (std::size_t i = 0; i < pitches.size(); ++i)
        if (pitches[i] > 0) notes.push_back({start + double(i) * step, step, pitches[i], level, pan, voice});
}

Piece chime() {
    Piece p{"Opening Chime", 90, 6, {}};
    melody(p.notes, 0, 0.5, {72, 76, 79, 84, 0, 79, 0, 0, 84}, Voice::bell, 0.5, 0.2);
    p.notes.push_back({0, 6, 48, 0.3, -0.2, Voice::pad});
    return p;
}

Piece morningBells() {
    Piece p{"Morning Bells", 116, 32, {}};
    // C, Am, F, G, twice: arpeggios on the bell, a pad below.
    const int chords[4][3] = {{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}};
    for (int bar = 0; bar < 8; ++bar) {
        const int* c = chords[bar % 4];
        for (int i = 0; i < 8; ++i) {
            // Notes 3 to 5 repeat the chord an octave up, so the first bar runs 60 64 67 72 76 79
            // 60 64.
            int pitch = c[i % 3] + (i >= 3 && i < 6 ? 12 : 0);
            p.notes.push_back({bar * 4.0 + i * 0.5, 0.5, pitch, 0.35, (i % 2 ? 0.4 : -0.4), Voice::bell});
        }
        p.notes.push_back({bar * 4.0, 4, c[0] - 12, 0.35, 0, Voice::pad});
    }
    return p;
}

Piece gardenWaltz() {
    Piece p{"Garden Waltz", 138, 48, {}};
    const int bass[8] = {48, 43, 45, 40, 41, 36, 43, 48};
    const int chord[8][2] = {{64, 67}, {62, 65}, {60, 64}, {59, 64}, {57, 60}, {60, 64}, {59, 62}, {60, 64}};
    for (int bar = 0; bar < 16; ++bar) {
        int k = bar % 8;
        p.notes.push_back({bar * 3.0, 1, bass[k], 0.45, -0.3, Voice::pluck});
        for (int beat = 1; beat < 3; ++beat)
            for (int n : chord[k]) p.notes.push_back({bar * 3.0 + beat, 1, n, 0.2, 0.3, Voice::pluck});
    }
    const std::vector<int> tune = {76, 0, 74, 72, 0, 71, 72, 74, 76, 79, 0, 0, 77, 0, 76, 74, 0, 72,
                                   71, 72, 74, 72, 0, 0, 76, 0, 74, 72, 0, 71, 72, 74, 76, 74, 72, 71,
                                   72, 0, 71, 69, 0, 67, 71, 0, 74, 72, 0, 0};
    // The 48 entries of one beat fill the 16 bars of 3; a longer tune needs a larger beats value
    // too, or its end is cut.
    melody(p.notes, 0, 1, tune, Voice::bell, 0.4, 0.1);
    return p;
}

Piece eveningCanon() {
    Piece p{"Evening Canon", 84, 36, {}};
    const std::vector<int> tune = {69, 72, 74, 76, 79, 76, 74, 72, 74, 76, 72, 69, 67, 69, 72, 74,
                                   76, 79, 81, 79, 76, 74, 72, 74, 69, 0, 72, 74, 72, 69, 67, 69};
    melody(p.notes, 0, 1, tune, Voice::pluck, 0.4, -0.5);
    // The same tune four beats later on the other side: its 32 beats then end at beat 36, the
    // piece's length.
    melody(p.notes, 4, 1, tune, Voice::bell, 0.3, 0.5);
    for (int bar = 0; bar < 9; ++bar) p.notes.push_back({bar * 4.0, 4, bar % 2 ? 53 : 57, 0.25, 0, Voice::pad});
    return p;
}

Piece goodnight() {
    Piece p{"Goodnight", 60, 10, {}};
    const int chords[3][3] = {{60, 64, 67}, {53, 57, 65}, {55, 60, 64}};
    for (int i = 0; i < 3; ++i)
        for (int n : chords[i]) p.notes.push_back({i * 3.0, 3, n, 0.3, (n % 2 ? 0.3 : -0.3), Voice::pad});
    melody(p.notes, 0, 1.5, {79, 76, 77, 72, 74, 0, 72}, Voice::bell, 0.3, 0);
    return p;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: demodisc <cue file> <bin file>\n");
        return 2;
    }
    plat::ImageDisc disc;
    disc.performer = "The Sonavel Demo Ensemble";
    disc.title = "Sonavel Demo Disc";
    // The order of this list is the order of the tracks on the disc.
    for (const Piece& piece : {chime(), morningBells(), gardenWaltz(), eveningCanon(), goodnight()}) {
        plat::ImageTrack track;
        track.samples = render(piece);
        track.performer = disc.performer;
        track.title = piece.title;
        disc.tracks.push_back(std::move(track));
    }
    std::string error;
    if (!plat::writeBinCue(argv[1], argv[2], disc, error)) {
        std::fprintf(stderr, "demodisc: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
