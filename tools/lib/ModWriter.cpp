#include "tools/lib/ModWriter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace VqTools {

namespace {

constexpr double kPi = 3.14159265358979323846;
// Playback rates of a sample at the notes C-2 and C-3, from the Amiga's PAL clock.
constexpr double kRateC2 = 7093789.2 / (2 * 428);
constexpr double kRateC3 = 7093789.2 / (2 * 214);

// ProTracker's periods from C-1 to B-3 (finetune 0); a note is an index into this table.
constexpr int kPeriods[36] = {
    856, 808, 762, 720, 678, 640, 604, 570, 538, 508, 480, 453,
    428, 404, 381, 360, 339, 320, 302, 285, 269, 254, 240, 226,
    214, 202, 190, 180, 170, 160, 151, 143, 135, 127, 120, 113,
};
constexpr int kC2 = 12;
constexpr int kC3 = 24;

constexpr int kRows = 64;
constexpr int kChannels = 4;
constexpr int kBarRows = 16;
constexpr int kOff = -1;

// Sample numbers, 1-based as in the pattern data.
enum Instrument { kBass = 1, kArp, kLead, kKick, kSnare, kHat };
// Channels, panned left, right, right, left.
enum Channel { kBassChannel, kDrumChannel, kArpChannel, kLeadChannel };

struct SampleData {
    const char* name;
    std::vector<double> wave;
    int volume;
    bool loop;
};

struct Cell {
    int sample = 0;
    int note = kOff;
    int effect = 0;
    int param = 0;
};

using Pattern = std::array<std::array<Cell, kChannels>, kRows>;

// A reproducible white noise in [-1, 1).
double Noise(uint32_t& state)
{
    state = state * 1664525u + 1013904223u;
    return static_cast<int32_t>(state) / 2147483648.0;
}

// A plucked string (Karplus-Strong) with a period of exactly `period` samples.
std::vector<double> Pluck(int period, int length)
{
    std::vector<double> out(length);
    uint32_t seed = 7;
    for (int i = 0; i < length; ++i) {
        if (i < period) {
            // Half sawtooth, half noise: a round tone with some bite.
            out[i] = 0.55 * (1.0 - 2.0 * i / period) + 0.45 * Noise(seed);
            continue;
        }
        // A three-tap average centred one period back: the pitch stays exact as it dulls.
        const double before = i - period - 1 >= 0 ? out[i - period - 1] : 0.0;
        out[i] = 0.997 * (0.25 * out[i - period + 1] + 0.5 * out[i - period] + 0.25 * before);
    }
    // Fade the tail so the sample ends on silence.
    const int tail = length / 8;
    for (int i = 0; i < tail; ++i)
        out[length - 1 - i] *= static_cast<double>(i) / tail;
    return out;
}

// One cycle of `length` samples from the harmonics' amplitudes (1st, 2nd, ...).
std::vector<double> Cycle(int length, std::initializer_list<double> harmonics)
{
    std::vector<double> out(length);
    for (int i = 0; i < length; ++i) {
        int k = 1;
        for (double amplitude : harmonics)
            out[i] += amplitude * std::sin(2 * kPi * k++ * i / length);
    }
    return out;
}

std::vector<double> Kick()
{
    const int length = static_cast<int>(0.30 * kRateC2);
    std::vector<double> out(length);
    double phase = 0;
    for (int i = 0; i < length; ++i) {
        const double t = i / kRateC2;
        phase += 2 * kPi * (45 + 120 * std::exp(-t / 0.03)) / kRateC2;
        out[i] = std::sin(phase) * std::exp(-t / 0.12);
    }
    return out;
}

std::vector<double> Snare()
{
    const int length = static_cast<int>(0.22 * kRateC3);
    std::vector<double> out(length);
    uint32_t seed = 11;
    for (int i = 0; i < length; ++i) {
        const double t = i / kRateC3;
        out[i] = 0.7 * Noise(seed) * std::exp(-t / 0.06) +
                 0.5 * std::sin(2 * kPi * 190 * t) * std::exp(-t / 0.04);
    }
    return out;
}

std::vector<double> HiHat()
{
    const int length = static_cast<int>(0.07 * kRateC3);
    std::vector<double> out(length);
    uint32_t seed = 13;
    double last = 0;
    for (int i = 0; i < length; ++i) {
        // The difference of successive noise values keeps only the hiss.
        const double noise = Noise(seed);
        out[i] = 0.5 * (noise - last) * std::exp(-i / kRateC3 / 0.018);
        last = noise;
    }
    return out;
}

std::vector<SampleData> Samples()
{
    return {
        // 64 samples a period: C-1 sounds at 65 Hz.
        {"pluck bass", Pluck(64, static_cast<int>(0.7 * kRateC2)), 64, false},
        // 32 samples a cycle: C-2 sounds at 259 Hz.
        {"square chord", Cycle(32, {0.8, 0, 0.8 / 3, 0, 0.8 / 5, 0, 0.8 / 7}), 20, true},
        {"soft lead", Cycle(32, {0.5, 0.25, 0.17, 0.12}), 44, true},
        {"kick", Kick(), 64, false},
        {"snare", Snare(), 48, false},
        {"hihat", HiHat(), 30, false},
    };
}

// Am, F, C, G: root (0 is C) and whether the chord is minor.
struct Chord {
    int root;
    bool minor;
};
constexpr Chord kChords[4] = {{9, true}, {5, false}, {0, false}, {7, false}};

enum Section { kIntro, kVerse, kChorusA, kChorusB, kBreakdown, kSections };

// Lead notes: bar, row within the bar, note (kOff ends the note).
struct Note {
    int bar;
    int row;
    int note;
};

const std::vector<Note> kMelodyA = {
    {0, 0, 28}, {0, 6, 26}, {0, 8, 24}, {0, 10, 23}, {0, 12, 24},
    {1, 0, 21}, {1, 8, 24}, {1, 12, 29},
    {2, 0, 28}, {2, 6, 31}, {2, 8, 28}, {2, 12, 26}, {2, 14, 24},
    {3, 0, 26}, {3, 8, 23}, {3, 12, 19}, {3, 15, kOff},
};
const std::vector<Note> kMelodyB = {
    {0, 0, 21}, {0, 2, 24}, {0, 4, 28}, {0, 6, 33}, {0, 12, 31}, {0, 14, 28},
    {1, 0, 29}, {1, 8, 28}, {1, 10, 24}, {1, 12, 21},
    {2, 0, 31}, {2, 4, 28}, {2, 6, 24}, {2, 8, 28}, {2, 10, 31}, {2, 12, 33}, {2, 14, 31},
    {3, 0, 23}, {3, 4, 26}, {3, 8, 31}, {3, 14, kOff},
};
const std::vector<Note> kLongNotes = {
    {0, 0, 28}, {1, 0, 29}, {2, 0, 31}, {3, 0, 26}, {3, 8, 23}, {3, 15, kOff},
};

void Put(Pattern& pattern, int row, Channel channel, int sample, int note, int effect = 0,
         int param = 0)
{
    Cell& cell = pattern[row][channel];
    cell.sample = sample;
    cell.note = note;
    cell.effect = effect;
    cell.param = param;
}

void Melody(Pattern& pattern, const std::vector<Note>& notes)
{
    for (const Note& n : notes) {
        if (n.note == kOff)
            Put(pattern, n.bar * kBarRows + n.row, kLeadChannel, 0, kOff, 0xC, 0);
        else
            Put(pattern, n.bar * kBarRows + n.row, kLeadChannel, kLead, n.note);
    }
    // Held notes sing with a slow vibrato from their third row on.
    int held = 0;
    bool sounding = false;
    for (int row = 0; row < kRows; ++row) {
        Cell& cell = pattern[row][kLeadChannel];
        if (cell.sample) {
            held = 0;
            sounding = true;
        } else if (cell.effect == 0xC) {
            sounding = false;
        } else if (sounding && ++held >= 2) {
            cell.effect = 0x4;
            cell.param = 0x34;
        }
    }
}

Pattern Build(Section section)
{
    Pattern pattern{};
    for (int bar = 0; bar < 4; ++bar) {
        const Chord chord = kChords[bar];
        const int top = bar * kBarRows;
        const bool last = bar == 3;

        // Bass: driving eighths, octave leaps and a fifth.
        static constexpr int kLine[8] = {0, 0, 12, 0, 0, 12, 7, 12};
        const int root = chord.root;
        if (section == kIntro) {
            if (bar >= 2)
                Put(pattern, top, kBassChannel, kBass, root);
        } else if (section == kBreakdown) {
            Put(pattern, top, kBassChannel, kBass, root);
            Put(pattern, top + 8, kBassChannel, kBass, root + 12);
        } else {
            for (int i = 0; i < 8; ++i)
                Put(pattern, top + 2 * i, kBassChannel, kBass, root + kLine[i]);
        }

        // Chord: the arpeggio runs on every row, the note strikes on a 3-3-2 rhythm.
        static constexpr int kChordRoots[4] = {21, 17, 24, 19};
        const int arpeggio = chord.minor ? 0x37 : 0x47;
        for (int row = 0; row < kBarRows; ++row) {
            const bool strike = section == kBreakdown ? row % 8 == 0
                                                      : row % 8 == 0 || row % 8 == 3 || row % 8 == 6;
            Put(pattern, top + row, kArpChannel, strike ? kArp : 0, strike ? kChordRoots[bar] : kOff,
                0x0, arpeggio);
        }

        // Drums: kick on one and three, snare on two and four, hats between; a fill closes.
        if (section == kIntro) {
            for (int row = 2; row < kBarRows; row += 4)
                Put(pattern, top + row, kDrumChannel, kHat, kC3);
            if (last) {
                Put(pattern, top + 12, kDrumChannel, kSnare, kC3);
                Put(pattern, top + 14, kDrumChannel, kSnare, kC3);
            }
        } else if (section == kBreakdown) {
            Put(pattern, top, kDrumChannel, kKick, kC2);
            Put(pattern, top + 8, kDrumChannel, kHat, kC3);
            if (last)
                for (int row : {10, 12, 13, 14, 15})
                    Put(pattern, top + row, kDrumChannel, kSnare, kC3);
        } else {
            for (int row = 2; row < kBarRows; row += 4)
                Put(pattern, top + row, kDrumChannel, kHat, kC3);
            Put(pattern, top, kDrumChannel, kKick, kC2);
            Put(pattern, top + 8, kDrumChannel, kKick, kC2);
            Put(pattern, top + 4, kDrumChannel, kSnare, kC3);
            Put(pattern, top + 12, kDrumChannel, kSnare, kC3);
            if (bar % 2 == 1)
                Put(pattern, top + 11, kDrumChannel, kKick, kC2);
            if (last && section == kChorusB)
                for (int row : {13, 14, 15})
                    Put(pattern, top + row, kDrumChannel, kSnare, kC3);
        }
    }
    if (section == kChorusA)
        Melody(pattern, kMelodyA);
    else if (section == kChorusB)
        Melody(pattern, kMelodyB);
    else if (section == kBreakdown)
        Melody(pattern, kLongNotes);
    return pattern;
}

void PutBE16(std::string& out, int value)
{
    out += static_cast<char>((value >> 8) & 0xFF);
    out += static_cast<char>(value & 0xFF);
}

void PutText(std::string& out, const std::string& text, size_t size)
{
    std::string field = text.substr(0, size);
    field.resize(size, '\0');
    out += field;
}

} // namespace

std::string BuildMod(double seconds, const std::string& title)
{
    if (!(seconds > 0) || seconds > kModMaxSeconds)
        throw std::invalid_argument("song length out of range");
    const int rows = std::clamp(static_cast<int>(std::lround(seconds / kModRowSeconds)), 1,
                                128 * kRows);

    // The order list: the intro, then verse, two choruses, breakdown, two choruses, again.
    static constexpr Section kCycle[6] = {kVerse, kChorusA, kChorusB, kBreakdown, kChorusA, kChorusB};
    const int orders = (rows + kRows - 1) / kRows;
    std::vector<int> order(orders);
    for (int i = 0; i < orders; ++i)
        order[i] = i == 0 ? kIntro : kCycle[(i - 1) % 6];
    std::vector<Pattern> patterns;
    for (int s = 0; s < kSections; ++s)
        patterns.push_back(Build(static_cast<Section>(s)));
    // A song that ends inside a pattern ends on a copy of it that breaks off there.
    const int lastRows = rows - (orders - 1) * kRows;
    if (lastRows < kRows) {
        Pattern cut = patterns[order.back()];
        Cell& cell = cut[lastRows - 1][kDrumChannel];
        cell.effect = 0xD;
        cell.param = 0;
        order.back() = static_cast<int>(patterns.size());
        patterns.push_back(cut);
    }

    const std::vector<SampleData> samples = Samples();
    std::vector<std::string> data;
    std::string out;
    PutText(out, title, 20);
    for (int i = 0; i < 31; ++i) {
        if (i >= static_cast<int>(samples.size())) {
            PutText(out, "", 22);
            PutBE16(out, 0);
            out += '\0';
            out += '\0';
            PutBE16(out, 0);
            PutBE16(out, 1);
            continue;
        }
        const SampleData& sample = samples[i];
        std::string bytes;
        // A one-shot sample begins with two silent bytes, as ProTracker keeps them.
        if (!sample.loop)
            bytes.append(2, '\0');
        for (double v : sample.wave)
            bytes += static_cast<char>(std::clamp(static_cast<int>(std::lround(v * 127)), -128, 127));
        if (bytes.size() % 2)
            bytes += '\0';
        const int words = static_cast<int>(bytes.size() / 2);
        PutText(out, sample.name, 22);
        PutBE16(out, words);
        out += '\0';  // finetune
        out += static_cast<char>(sample.volume);
        PutBE16(out, 0);
        PutBE16(out, sample.loop ? words : 1);
        data.push_back(bytes);
    }
    out += static_cast<char>(orders);
    out += static_cast<char>(0x7F);
    for (int i = 0; i < 128; ++i)
        out += static_cast<char>(i < orders ? order[i] : 0);
    out += "M.K.";
    // A reader takes the highest pattern number in the order list for the number stored.
    const int stored = *std::max_element(order.begin(), order.end()) + 1;
    for (int p = 0; p < stored; ++p) {
        for (const auto& row : patterns[p]) {
            for (const Cell& cell : row) {
                const int period = cell.note == kOff ? 0 : kPeriods[cell.note];
                out += static_cast<char>((cell.sample & 0xF0) | ((period >> 8) & 0x0F));
                out += static_cast<char>(period & 0xFF);
                out += static_cast<char>(((cell.sample & 0x0F) << 4) | (cell.effect & 0x0F));
                out += static_cast<char>(cell.param);
            }
        }
    }
    for (const std::string& bytes : data)
        out += bytes;
    return out;
}

} // namespace VqTools
