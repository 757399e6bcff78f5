// kestmoor_sfx: synthesises the game's sound effects into 16-bit 44.1 kHz mono WAV files. The files are
// checked in under assets/sounds/; run this again only to change a sound:
//
//     build/<dir>/kestmoor_sfx assets/sounds
//
// Every sound is built from a few oscillators with pitch sweeps, envelopes and filtered noise. The output is
// the same on every run (the noise has a fixed seed), so regenerating changes nothing unless the recipe did.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int k_rate = 44100;
constexpr double k_pi = 3.14159265358979323846;
constexpr double k_peak = 0.89;     // -1 dBFS: loud, with room so the mixer does not clip one sound alone
constexpr double k_targetRms = 0.2; // about -14 dBFS of average level

using Buffer = std::vector<double>;

Buffer Silence(double seconds) {
    return Buffer(std::size_t(seconds * k_rate), 0.0);
}

// Deterministic white noise in [-1, 1].
struct Noise {
    std::uint32_t state = 0x1234567u;
    double Next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return double(state) / 2147483647.5 - 1.0;
    }
};

enum class Wave { Sine, Square, Triangle, Saw };

double Shape(Wave w, double phase) { // phase in cycles
    double p = phase - std::floor(phase);
    switch (w) {
    case Wave::Sine:
        return std::sin(2.0 * k_pi * p);
    case Wave::Square:
        return p < 0.5 ? 1.0 : -1.0;
    case Wave::Triangle:
        return 4.0 * std::fabs(p - 0.5) - 1.0;
    case Wave::Saw:
        return 2.0 * p - 1.0;
    }
    return 0.0;
}

// An attack-decay envelope: linear rise over `attack` seconds, then exponential fall with the time constant
// `decay`, and a short linear fade at the very end so the file never stops on a click.
double Envelope(double t, double length, double attack, double decay) {
    double a = attack > 0.0 && t < attack ? t / attack : 1.0;
    double d = t < attack ? 1.0 : std::exp(-(t - attack) / decay);
    constexpr double k_tail = 0.01;
    double tail = std::clamp((length - t) / k_tail, 0.0, 1.0);
    return a * d * tail;
}

// Adds a tone whose frequency moves from f0 to f1 (exponentially, as the ear hears pitch) over its length.
void Tone(Buffer& out, double start, double length, Wave wave, double f0, double f1, double gain,
          double attack, double decay, double vibratoHz = 0.0, double vibratoDepth = 0.0) {
    double phase = 0.0;
    auto first = std::size_t(start * k_rate);
    auto count = std::size_t(length * k_rate);
    for (std::size_t i = 0; i < count && first + i < out.size(); ++i) {
        double t = double(i) / k_rate;
        double f = f0 * std::pow(f1 / f0, t / length);
        f *= 1.0 + vibratoDepth * std::sin(2.0 * k_pi * vibratoHz * t);
        phase += f / k_rate;
        out[first + i] += gain * Envelope(t, length, attack, decay) * Shape(wave, phase);
    }
}

// Adds noise through a one-pole low-pass whose cutoff moves from c0 to c1 Hz: splashes and thumps.
void FilteredNoise(Buffer& out, double start, double length, double c0, double c1, double gain, double attack,
                   double decay, Noise& noise) {
    double y = 0.0;
    auto first = std::size_t(start * k_rate);
    auto count = std::size_t(length * k_rate);
    for (std::size_t i = 0; i < count && first + i < out.size(); ++i) {
        double t = double(i) / k_rate;
        double cutoff = c0 * std::pow(c1 / c0, t / length);
        double alpha = 1.0 - std::exp(-2.0 * k_pi * cutoff / k_rate);
        y += alpha * (noise.Next() - y);
        out[first + i] += gain * Envelope(t, length, attack, decay) * y * 2.0;
    }
}

// A bell-like note: a sine with two quieter, faster-dying inharmonic partials.
void Bell(Buffer& out, double start, double length, double f, double gain) {
    Tone(out, start, length, Wave::Sine, f, f, gain, 0.002, length * 0.35);
    Tone(out, start, length * 0.6, Wave::Sine, f * 2.76, f * 2.76, gain * 0.3, 0.001, length * 0.12);
    Tone(out, start, length * 0.4, Wave::Sine, f * 5.4, f * 5.4, gain * 0.12, 0.001, length * 0.06);
}

double Note(int semitonesFromA4) {
    return 440.0 * std::pow(2.0, semitonesFromA4 / 12.0);
}

// Brings every sound to about the same loudness (RMS), within the peak limit: a square-wave coin is not
// allowed to shout over a soft splash.
void Normalise(Buffer& b) {
    double peak = 0.0, energy = 0.0;
    for (double s : b) {
        peak = std::max(peak, std::fabs(s));
        energy += s * s;
    }
    if (peak <= 0.0) return;
    double rms = std::sqrt(energy / double(b.size()));
    double gain = std::min(k_peak / peak, k_targetRms / rms);
    for (double& s : b)
        s *= gain;
}

bool WriteWav(const std::string& path, const Buffer& b) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    auto u32 = [f](std::uint32_t v) {
        unsigned char c[4] = {std::uint8_t(v), std::uint8_t(v >> 8), std::uint8_t(v >> 16),
                              std::uint8_t(v >> 24)};
        std::fwrite(c, 1, 4, f);
    };
    auto u16 = [f](std::uint16_t v) {
        unsigned char c[2] = {std::uint8_t(v), std::uint8_t(v >> 8)};
        std::fwrite(c, 1, 2, f);
    };
    auto data = std::uint32_t(b.size() * 2);
    std::fwrite("RIFF", 1, 4, f);
    u32(36 + data);
    std::fwrite("WAVEfmt ", 1, 8, f);
    u32(16);
    u16(1); // PCM
    u16(1); // mono
    u32(k_rate);
    u32(k_rate * 2);
    u16(2);
    u16(16);
    std::fwrite("data", 1, 4, f);
    u32(data);
    for (double s : b)
        u16(std::uint16_t(std::int16_t(std::lround(std::clamp(s, -1.0, 1.0) * 32767.0))));
    return std::fclose(f) == 0;
}

// ---- the recipes ----

Buffer Jump() {
    Buffer b = Silence(0.2);
    Tone(b, 0.0, 0.2, Wave::Square, 260.0, 720.0, 0.35, 0.005, 0.09);
    Tone(b, 0.0, 0.2, Wave::Triangle, 520.0, 1440.0, 0.4, 0.005, 0.08);
    return b;
}

Buffer Hurt() {
    Buffer b = Silence(0.32);
    Noise n;
    Tone(b, 0.0, 0.32, Wave::Saw, 520.0, 140.0, 0.5, 0.003, 0.12, 28.0, 0.06);
    FilteredNoise(b, 0.0, 0.12, 3000.0, 800.0, 0.5, 0.001, 0.04, n);
    return b;
}

Buffer Land() {
    Buffer b = Silence(0.16);
    Noise n;
    Tone(b, 0.0, 0.16, Wave::Sine, 130.0, 45.0, 0.9, 0.002, 0.05);
    FilteredNoise(b, 0.0, 0.12, 1800.0, 250.0, 0.6, 0.001, 0.03, n);
    return b;
}

Buffer SplashIn() {
    Buffer b = Silence(0.45);
    Noise n;
    FilteredNoise(b, 0.0, 0.45, 6000.0, 500.0, 0.9, 0.004, 0.14, n);
    // Bubbles: short rising sine blips after the hit.
    const double bubbles[][2] = {{0.08, 520.0}, {0.14, 760.0}, {0.19, 610.0}, {0.26, 900.0}, {0.31, 700.0}};
    for (const auto& bub : bubbles)
        Tone(b, bub[0], 0.06, Wave::Sine, bub[1], bub[1] * 1.8, 0.25, 0.002, 0.02);
    return b;
}

Buffer SplashOut() {
    Buffer b = Silence(0.3);
    Noise n;
    n.state = 0xBADC0DEu;
    FilteredNoise(b, 0.0, 0.3, 700.0, 5000.0, 0.7, 0.03, 0.08, n);
    Tone(b, 0.05, 0.08, Wave::Sine, 400.0, 1000.0, 0.2, 0.002, 0.03);
    return b;
}

Buffer Spring() {
    Buffer b = Silence(0.42);
    Tone(b, 0.0, 0.42, Wave::Triangle, 180.0, 620.0, 0.7, 0.003, 0.2, 17.0, 0.12);
    Tone(b, 0.0, 0.42, Wave::Sine, 90.0, 310.0, 0.35, 0.003, 0.15, 17.0, 0.12);
    return b;
}

Buffer Checkpoint() {
    Buffer b = Silence(0.5);
    Bell(b, 0.0, 0.5, Note(7), 0.5);    // E5
    Bell(b, 0.09, 0.41, Note(14), 0.5); // B5
    return b;
}

Buffer Coin() {
    Buffer b = Silence(0.26);
    Tone(b, 0.0, 0.07, Wave::Square, Note(14), Note(14), 0.4, 0.002, 0.2);   // B5
    Tone(b, 0.07, 0.19, Wave::Square, Note(19), Note(19), 0.4, 0.002, 0.08); // E6
    return b;
}

Buffer Alarm() {
    // Half a second that loops without a seam: two whole tones of a two-tone siren.
    Buffer b = Silence(0.5);
    Tone(b, 0.0, 0.25, Wave::Square, 760.0, 760.0, 0.35, 0.004, 10.0);
    Tone(b, 0.0, 0.25, Wave::Sine, 380.0, 380.0, 0.4, 0.004, 10.0);
    Tone(b, 0.25, 0.25, Wave::Square, 1010.0, 1010.0, 0.35, 0.004, 10.0);
    Tone(b, 0.25, 0.25, Wave::Sine, 505.0, 505.0, 0.4, 0.004, 10.0);
    return b;
}

Buffer Win() {
    Buffer b = Silence(0.8);
    const int notes[] = {3, 7, 10, 15}; // C5 E5 G5 C6
    for (int i = 0; i < 4; ++i) {
        double at = 0.1 * i;
        double len = i == 3 ? 0.8 - at : 0.22;
        Tone(b, at, len, Wave::Triangle, Note(notes[i]), Note(notes[i]), 0.45, 0.004, i == 3 ? 0.25 : 0.1);
        Tone(b, at, len, Wave::Square, Note(notes[i]), Note(notes[i]), 0.12, 0.004, i == 3 ? 0.2 : 0.08);
    }
    return b;
}

Buffer GameOver() {
    Buffer b = Silence(0.85);
    const int notes[] = {-2, -5, -9}; // G4 E4 C4, falling
    for (int i = 0; i < 3; ++i) {
        double at = 0.2 * i;
        double len = i == 2 ? 0.85 - at : 0.24;
        double f = Note(notes[i]);
        Tone(b, at, len, Wave::Triangle, f, i == 2 ? f * 0.94 : f, 0.5, 0.006, i == 2 ? 0.3 : 0.12, 5.0,
             0.01);
        Tone(b, at, len, Wave::Saw, f * 0.5, i == 2 ? f * 0.47 : f * 0.5, 0.15, 0.006, i == 2 ? 0.25 : 0.1);
    }
    return b;
}

Buffer Button() {
    Buffer b = Silence(0.07);
    Tone(b, 0.0, 0.07, Wave::Sine, 1300.0, 900.0, 0.7, 0.001, 0.02);
    Tone(b, 0.0, 0.03, Wave::Square, 2600.0, 2600.0, 0.15, 0.0005, 0.006);
    return b;
}

// The music: eight seconds (four bars at 120 beats a minute: C, A minor, F, G) that loop without a seam, as
// every note ends inside the loop. A soft triangle bass on the beats, a bell arpeggio in eighths and a quiet
// tick on the off-beats; the game plays it well under the effects.
Buffer MusicLoop() {
    constexpr double k_beat = 0.5;
    constexpr int k_bars = 4;
    Buffer b = Silence(k_beat * 4 * k_bars);
    Noise n;
    n.state = 0x5EEDu;
    // Each bar's chord: the bass root (semitones from A4) and the arpeggio's four notes.
    const int roots[k_bars] = {-21, -24, -28, -26}; // C3 A2 F2 G2
    const int arps[k_bars][4] = {{3, 7, 10, 15}, {0, 3, 7, 12}, {-4, 0, 3, 8}, {-2, 2, 5, 10}};
    const int order[8] = {0, 1, 2, 3, 2, 1, 2, 3};
    for (int bar = 0; bar < k_bars; ++bar) {
        double at = bar * 4 * k_beat;
        for (int beat = 0; beat < 4; ++beat) {
            double t = at + beat * k_beat;
            Tone(b, t, k_beat * 0.9, Wave::Triangle, Note(roots[bar]), Note(roots[bar]), 0.55, 0.01, 0.3);
            FilteredNoise(b, t + k_beat * 0.5, 0.05, 9000.0, 6000.0, 0.06, 0.001, 0.015, n);
        }
        for (int i = 0; i < 8; ++i)
            Bell(b, at + i * k_beat * 0.5, k_beat * 0.5, Note(arps[bar][order[i]]), 0.22);
        // A held pad of the chord's lowest note, an octave up from the bass, for warmth.
        Tone(b, at, 4 * k_beat, Wave::Sine, Note(arps[bar][0] - 12), Note(arps[bar][0] - 12), 0.12, 0.3, 3.0);
    }
    return b;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: kestmoor_sfx OUTPUT_DIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    const std::pair<const char*, std::function<Buffer()>> sounds[] = {
        {"jump", Jump},
        {"hurt", Hurt},
        {"land", Land},
        {"splash_in", SplashIn},
        {"splash_out", SplashOut},
        {"spring", Spring},
        {"checkpoint", Checkpoint},
        {"coin", Coin},
        {"alarm", Alarm},
        {"win", Win},
        {"game_over", GameOver},
        {"button", Button},
        {"music", MusicLoop},
    };
    for (const auto& [name, make] : sounds) {
        Buffer b = make();
        Normalise(b);
        std::string path = dir + "/" + name + ".wav";
        if (!WriteWav(path, b)) {
            std::fprintf(stderr, "kestmoor_sfx: cannot write %s\n", path.c_str());
            return 1;
        }
        std::printf("%s (%.2f s)\n", path.c_str(), double(b.size()) / k_rate);
    }
    return 0;
}
