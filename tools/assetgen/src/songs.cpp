/*
 * Composes three tunes as tracker modules from chord names and melodies written as text. A Plan
 * holds a tune's parts and the order in which they play; compose turns each Step into a 64-row
 * pattern through build, which parses the chords and lets one writer per layer fill its own
 * channels. The writers index the chords by bar without checking, so build first insists on
 * exactly four. compose_songs hands out the modules themselves, while make_songs encodes them and
 * prints a summary.
 */
#include "instruments.h"
#include "music.h"
#include "xm.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace ag {
namespace {

// Layers that a four-bar block of a song switches on.
enum Layer : unsigned {
    // Flags are combined with | in a Step; together with the part index they decide the whole
    // content of a pattern.
    kMelody = 1u << 0,
    kHarmony = 1u << 1, // chord tone under each melody note
    kEcho = 1u << 2,    // melody again, softer, a dotted eighth late
    kDrums = 1u << 3,
    kLightDrums = 1u << 4,
    kArp = 1u << 5,
    kPadChords = 1u << 6,
    kBassLine = 1u << 7,
    kFill = 1u << 8,   // snare run in the last bar
    kAccent = 1u << 9, // crash cymbal on the first beat
    // Plays the part's variant tune, or the normal melody where the part has none.
    kVariant = 1u << 10,
};

// One tracker channel for each voice. The harmony and the echo share kChSecond, so a block should
// switch on one or the other: the echo is written last and would overwrite harmony notes on the
// same rows.
enum Channel {
    kChLead,
    kChSecond,
    kChBass,
    kChArp,
    kChPadA,
    kChPadB,
    kChKick,
    kChSnare,
    kChHat,
    kChCrash,
    kChannels
};

// Selects one of the three bass figures in write_bass.
enum class Groove { kOctaves, kSyncopated, kDrive };

constexpr int kRowsPerBar = 16; // sixteenth notes
constexpr int kBars = 4;

// Four bars: chord names, and the tune as eighth notes ("." holds, "-" stops, "a4,b4" two 16ths).
struct Part {
    const char* chords;
    const char* melody;
    const char* variant = nullptr; // the same phrase with another ending, for repeats
};

// One four-bar block: an index into Plan::parts, checked when the block is built, and the Layer
// flags to play it with.
struct Step {
    int part;
    unsigned layers;
};

struct Plan {
    const char* file;
    const char* title;
    int bpm;
    // Handed to make_instruments, so each tune gets its own set of instruments.
    double colour;
    Groove groove;
    bool four_on_floor;
    std::vector<Part> parts;
    std::vector<Step> steps;
};

struct Chord {
    int root; // pitch class
    // Semitones above the root, in the order root, third, fifth; write_arp and write_pad rely on
    // the third being at index 1.
    std::vector<int> tones;
};

// Splits on whitespace and drops the "|" bar marks, which are there for the reader only and do not
// count as steps.
std::vector<std::string> words(const char* text) {
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string w; in >> w;)
        if (w != "|") out.push_back(w);
    return out;
}

// Reads a letter in either case and an optional # or b, leaving i at the first character not used
// so that the caller can go on from there. An empty string or a letter outside a to g throws.
int pitch_class(const std::string& s, size_t& i) {
    static const std::map<char, int> base = {{'c', 0}, {'d', 2}, {'e', 4}, {'f', 5},
                                             {'g', 7}, {'a', 9}, {'b', 11}};
    const char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(s.at(0))));
    int pc = base.at(letter);
    i = 1;
    if (i < s.size() && s[i] == '#')
        ++pc, ++i;
    else if (i < s.size() && s[i] == 'b')
        --pc, ++i;
    // Keeps the result in 0..11: "cb" gives -1 and becomes 11.
    return (pc + 12) % 12;
}

// "c#5" -> MIDI number, with c4 = 60.
int parse_note(const std::string& s) {
    size_t i = 0;
    const int pc = pitch_class(s, i);
    // For "c#5" the pitch class is 1 and the octave 5, giving 1 + 12 * 6 = 73. A note without an
    // octave makes stoi throw.
    return pc + 12 * (std::stoi(s.substr(i)) + 1);
}

// Reads only whether an m follows the root, so the result is a minor or a major triad: "Em"
// becomes root 4 with tones 0, 3, 7.
Chord parse_chord(const std::string& s) {
    size_t i = 0;
    const int root = pitch_class(s, i);
    const bool minor = i < s.size() && s[i] == 'm';
    return {root, {0, minor ? 3 : 4, 7}};
}

// Lowest pitch of class pc at or above lo.
int place(int pc, int lo) {
    // The remainder of a negative number is negative in C++, hence the second + 12 and % 12. For
    // pc 9 and lo 38, -29 % 12 is -5, which becomes 7, and the result is 45.
    return lo + (((pc - lo) % 12) + 12) % 12;
}

void note(xm::Pattern& p, int row, int ch, int midi, uint8_t inst, int volume) {
    xm::Cell& c = p.at(row, ch);
    // XM counts notes from 1, so MIDI 60 is stored as 49. The volume column takes 0x10 to 0x50 as
    // "set volume" 0 to 64, so volume must stay within 0..64.
    c.note = static_cast<uint8_t>(midi - 11);
    c.instrument = inst;
    c.volume = static_cast<uint8_t>(0x10 + volume);
}

void key_off(xm::Pattern& p, int row, int ch) {
    // Changes only the note of the cell; an instrument or volume already there stays.
    p.at(row, ch).note = xm::kKeyOff;
}

struct Event {
    int row;
    int midi; // -1 stops the note
};

// Turns the tune into events in row order, two rows to an eighth. A "." adds no event, which is
// what lets the note before it ring on.
std::vector<Event> melody_events(const char* melody) {
    std::vector<Event> out;
    const std::vector<std::string> tokens = words(melody);
    if (tokens.size() != size_t(kBars * 8))
        throw std::runtime_error(std::string("melody needs 32 eighths: ") + melody);
    for (size_t i = 0; i < tokens.size(); ++i) {
        const std::string& t = tokens[i];
        const int row = static_cast<int>(i) * 2;
        if (t == "-")
            out.push_back({row, -1});
        else if (t.find(',') != std::string::npos) {
            // "a4,b4" as the fourth token gives a4 on row 6 and b4 on row 7.
            out.push_back({row, parse_note(t.substr(0, t.find(',')))});
            out.push_back({row + 1, parse_note(t.substr(t.find(',') + 1))});
        } else if (t != ".")
            out.push_back({row, parse_note(t)});
    }
    return out;
}

// Finds the highest chord tone lying 3 to 15 semitones below the melody note. For e5 (76) over Am
// the candidates are 69, 72 and 64, so c5 (72) wins. The window spans 13 semitones, so each tone
// has a place in it and the start value of two octaves down loses to it.
int harmony_below(int midi, const Chord& c) {
    int best = midi - 24;
    for (int t : c.tones)
        for (int n = place((c.root + t) % 12, midi - 15); n <= midi - 3; n += 12)
            best = std::max(best, n);
    return best;
}

void write_melody(xm::Pattern& p, const Part& part, const std::vector<Chord>& chords,
                  unsigned layers) {
    const char* tune = (layers & kVariant) && part.variant ? part.variant : part.melody;
    for (const Event& e : melody_events(tune)) {
        if (e.midi < 0) {
            key_off(p, e.row, kChLead);
            // The harmony has to stop with the lead, or it would hang on through the rest.
            if (layers & kHarmony) key_off(p, e.row, kChSecond);
            continue;
        }
        note(p, e.row, kChLead, e.midi, kLead, 64);
        if (layers & kHarmony)
            note(p, e.row, kChSecond, harmony_below(e.midi, chords[size_t(e.row / kRowsPerBar)]),
                 kLead, 34);
    }
    if (!(layers & kEcho)) return;
    for (const Event& e : melody_events(tune)) {
        // Three sixteenth rows make the dotted eighth. Echoes that fall past the end are dropped,
        // not carried into the next pattern: a note on row 62 would echo on row 65 of 64.
        const int row = e.row + 3;
        if (row >= p.rows()) continue;
        if (e.midi < 0) {
            key_off(p, row, kChSecond);
            continue;
        }
        note(p, row, kChSecond, e.midi, kLead, 24);
        p.at(row, kChSecond).effect = 0x08; // pan the echo to the right
        p.at(row, kChSecond).param = 0xC0;
    }
}

void write_bass(xm::Pattern& p, const std::vector<Chord>& chords, Groove groove) {
    // Pairs of row within the bar and semitones above the root: 12 is the octave, 7 the fifth.
    static const std::vector<std::pair<int, int>> octaves = {{0, 0}, {2, 12},  {4, 0},  {6, 12},
                                                             {8, 0}, {10, 12}, {12, 0}, {14, 12}};
    static const std::vector<std::pair<int, int>> syncopated = {{0, 0},  {3, 0},   {6, 12}, {8, 0},
                                                                {10, 7}, {12, 12}, {14, 7}};
    static const std::vector<std::pair<int, int>> drive = {{0, 0}, {2, 0},  {4, 0},  {6, 0},
                                                           {8, 0}, {10, 0}, {12, 7}, {14, 12}};
    const auto& figure = groove == Groove::kOctaves      ? octaves
                         : groove == Groove::kSyncopated ? syncopated
                                                         : drive;
    for (int bar = 0; bar < kBars; ++bar) {
        // Puts the root in 38..49, so the line stays in one low register whatever the chord. Am
        // gives 45, and the octave figure then alternates 45 and 57.
        const int root = place(chords[size_t(bar)].root, 38);
        for (auto [row, step] : figure)
            note(p, bar * kRowsPerBar + row, kChBass, root + step, kBass, 50);
    }
}

void write_arp(xm::Pattern& p, const std::vector<Chord>& chords) {
    for (int bar = 0; bar < kBars; ++bar) {
        const Chord& c = chords[size_t(bar)];
        const int root = place(c.root, 57);
        // Root, third, fifth and octave, one per sixteenth, so the figure runs once per beat; its
        // first note is louder to mark the beat.
        const int seq[] = {0, c.tones[1], 7, 12};
        for (int r = 0; r < kRowsPerBar; ++r)
            note(p, bar * kRowsPerBar + r, kChArp, root + seq[r % 4], kPluck, r % 4 ? 18 : 26);
    }
}

void write_pad(xm::Pattern& p, const std::vector<Chord>& chords) {
    for (int bar = 0; bar < kBars; ++bar) {
        const Chord& c = chords[size_t(bar)];
        // A repeated chord, such as the closing C C of "Dm G C C", is held instead of struck
        // again. Bar 0 has no earlier bar to compare with, so it is struck in each pattern.
        if (bar > 0 && c.root == chords[size_t(bar - 1)].root &&
            c.tones == chords[size_t(bar - 1)].tones)
            continue;
        // Two channels carry just the third and the fifth; the root is left out here.
        note(p, bar * kRowsPerBar, kChPadA, place((c.root + c.tones[1]) % 12, 55), kPad, 34);
        note(p, bar * kRowsPerBar, kChPadB, place((c.root + 7) % 12, 55), kPad, 28);
    }
}

// The light version keeps only the hats and the first kick of each bar, and wins if both drum
// flags are set.
void write_drums(xm::Pattern& p, unsigned layers, bool four_on_floor) {
    const bool light = (layers & kLightDrums) != 0;
    for (int bar = 0; bar < kBars; ++bar) {
        const int r0 = bar * kRowsPerBar;
        const bool fill = (layers & kFill) && bar == kBars - 1;
        for (int r = 0; r < kRowsPerBar; r += 2) {
            // Hats leave the second half of the last bar free for the snare run.
            if (fill && r >= 8) break;
            const bool open = r == 14 && bar % 2 == 1 && !light;
            note(p, r0 + r, kChHat, 60, open ? kOpenHat : kHat, light ? 18 : (r % 4 ? 30 : 20));
        }
        note(p, r0, kChKick, 60, kKick, 64);
        if (light) continue;
        // Four on the floor kicks on rows 0, 4, 8 and 12. Otherwise the kicks fall on 0 and 8,
        // with an extra one on row 10 in the second and fourth bars.
        if (four_on_floor || bar % 2 == 1)
            note(p, r0 + (four_on_floor ? 4 : 10), kChKick, 60, kKick, 58);
        note(p, r0 + 8, kChKick, 60, kKick, 62);
        if (four_on_floor) note(p, r0 + 12, kChKick, 60, kKick, 58);
        note(p, r0 + 4, kChSnare, 60, kSnare, 54);
        if (!fill) {
            note(p, r0 + 12, kChSnare, 60, kSnare, 54);
            continue;
        }
        int v = 34;
        // v is raised before each hit, so the run swells through 38, 42, 46, 50, 54 and 58.
        for (int r : {8, 10, 12, 13, 14, 15}) note(p, r0 + r, kChSnare, 60, kSnare, v += 4);
    }
}

// Builds one block from the plan and the step alone, which is what allows compose to reuse a
// pattern for an equal step. Throws when the part index is out of range or the part does not have
// four chords.
xm::Pattern build(const Plan& plan, const Step& step) {
    const Part& part = plan.parts.at(size_t(step.part));
    std::vector<Chord> chords;
    for (const std::string& name : words(part.chords)) chords.push_back(parse_chord(name));
    if (chords.size() != size_t(kBars))
        throw std::runtime_error(std::string("need four chords: ") + part.chords);
    xm::Pattern p(kBars * kRowsPerBar, kChannels);
    // Silence whatever the block before left ringing on the layers this block does not use.
    for (auto [layer, ch] : {std::pair{kMelody, kChLead},
                             {kMelody, kChSecond},
                             {kArp, kChArp},
                             {kPadChords, kChPadA},
                             {kPadChords, kChPadB},
                             {kBassLine, kChBass}})
        if (!(step.layers & layer)) key_off(p, 0, ch);
    if (step.layers & kMelody) write_melody(p, part, chords, step.layers);
    // Covers a melody with neither harmony nor echo: the loop above silences the second channel
    // only when there is no melody at all.
    if (!(step.layers & (kHarmony | kEcho))) key_off(p, 0, kChSecond);
    if (step.layers & kBassLine) write_bass(p, chords, plan.groove);
    if (step.layers & kArp) write_arp(p, chords);
    if (step.layers & kPadChords) write_pad(p, chords);
    if (step.layers & (kDrums | kLightDrums)) write_drums(p, step.layers, plan.four_on_floor);
    if (step.layers & kAccent) note(p, 0, kChCrash, 60, kCrash, 40);
    return p;
}

xm::Module compose(const Plan& plan) {
    xm::Module m;
    m.name = plan.title;
    m.channels = kChannels;
    // Six ticks per row make four rows last exactly one beat at the given bpm. At 140 a row takes
    // 6 * 2.5 / 140 s, about 0.107 s, and a block of 64 rows about 6.9 s.
    m.speed = 6;
    m.bpm = static_cast<uint16_t>(plan.bpm);
    // Looping goes back to the third entry of the order, so the two intro blocks are heard once.
    m.restart = 2;
    m.instruments = make_instruments(plan.colour);
    std::map<std::pair<int, unsigned>, uint8_t> seen;
    for (const Step& s : plan.steps) {
        // Equal part and layers mean equal content, so such steps share one pattern and only the
        // order grows. The pattern index has to fit in a byte.
        const auto key = std::pair{s.part, s.layers};
        if (!seen.contains(key)) {
            seen[key] = static_cast<uint8_t>(m.patterns.size());
            m.patterns.push_back(build(plan, s));
        }
        m.order.push_back(seen[key]);
    }
    return m;
}

// Intro, verse twice, chorus, break, chorus, verse: the same shape for every tune.
std::vector<Step> arrangement(bool long_form) {
    // The part numbers are fixed here: 0 is the intro, 1 and 2 the verse, 3 and 4 the chorus, 5
    // the break. A plan therefore needs six parts in that order. Blocks with kFill lead into the
    // next section, and kAccent marks where a sung section begins.
    const unsigned beat = kBassLine | kDrums;
    std::vector<Step> s = {
        {0, kBassLine | kPadChords | kLightDrums | kArp},
        {0, beat | kPadChords | kArp | kFill},
        {1, beat | kMelody | kEcho | kPadChords | kAccent},
        {2, beat | kMelody | kEcho | kPadChords | kFill},
        {1, beat | kMelody | kHarmony | kArp | kAccent | kVariant},
        {2, beat | kMelody | kHarmony | kArp | kFill},
        {3, beat | kMelody | kEcho | kPadChords | kArp | kAccent},
        {4, beat | kMelody | kEcho | kPadChords | kArp | kFill},
        {5, kBassLine | kArp | kPadChords | kLightDrums},
        {5, beat | kArp | kPadChords | kFill},
        {3, beat | kMelody | kHarmony | kPadChords | kAccent},
        {4, beat | kMelody | kHarmony | kPadChords | kFill},
    };
    // Plays the chorus once more, making 16 blocks instead of 14.
    if (long_form) {
        s.push_back({3, beat | kMelody | kEcho | kArp | kAccent});
        s.push_back({4, beat | kMelody | kEcho | kArp | kFill});
    }
    s.push_back({1, beat | kMelody | kHarmony | kArp | kPadChords | kAccent | kVariant});
    s.push_back({2, beat | kMelody | kHarmony | kArp | kPadChords | kFill});
    return s;
}

const char* const kNoTune = ". . . . . . . . | . . . . . . . . | . . . . . . . . | . . . . . . . .";

// A minor, driving octave bass.
Plan starfall_run() {
    Plan p{"song1.xm", "Starfall Run", 140, 0.2, Groove::kOctaves, false, {}, arrangement(true)};
    // Only part 1 has a variant, since it is the one that arrangement plays with kVariant.
    p.parts = {
        {"Am F C G", kNoTune},
        {"Am F C G",
         "e5 . . d5 e5 . c5 . | a4 . . c5 f5 . e5 c5 | g4 . . c5 e5 . g5 . | f5 . e5 . d5 . b4 .",
         "e5 . . d5 e5 . c5 . | a4 . . c5 f5 . e5 c5 | g5 . . e5 g5 . c6 . | b5 . a5 . g5 . d5 ."},
        {"Am F G E",
         "e5 . . d5 e5 . a5 . | a5 . g5 . f5 . e5 c5 | d5 . . b4 d5 . g5 . | g#5 . . . e5 . b4 -"},
        {"F G C Am",
         "a5 . . . g5 . f5 . | g5 . . . d5 . b4 . | e5 . . . g5 . c6 . | b5 . a5 . e5 . . ."},
        {"Dm Em F E",
         "f5 . . . a5 . d6 . | b5 . . . g5 . e5 . | a5 . c6 . a5 . f5 . | g#5 . . . b5 . . -"},
        {"Dm Am Dm E", kNoTune},
    };
    return p;
}

// C major, bouncy syncopated bass.
Plan crystal_caverns() {
    // Takes the shorter arrangement, and a bass whose notes on rows 3 and 6 fall between the
    // beats.
    Plan p{"song2.xm", "Crystal Caverns", 128, 0.0, Groove::kSyncopated, false,
           {},         arrangement(false)};
    p.parts = {
        {"C Am F G", kNoTune},
        {"C Am F G",
         "c5 . e5 . g5 . e5 g5 | a5 . . g5 e5 . c5 . | c5 . f5 . a5 . g5 f5 | g5 . . . d5 . b4 .",
         "c5 . e5 . g5 . e5 g5 | a5 . . g5 e5 . c5 . | a5 . c6 . a5 . f5 . | g5 . b5 . d6 . b5 ."},
        {"C Am Dm G",
         "c5 . e5 . g5 . c6 . | c6 . a5 . e5 . a5 . | f5 . e5 . d5 . f5 a5 | g5 . . . b4 . d5 -"},
        {"F G Em Am",
         "a5 . . g5 a5 . c6 . | b5 . . a5 g5 . d5 . | e5 . . g5 b5 . g5 . | a5 . . . - . e5 g5"},
        {"Dm G C C",
         "a5 . . g5 f5 . d5 . | g5 . f5 . d5 . b4 . | c5 . . . e5 . g5 . | c6 . . . . . - ."},
        {"Am F Dm G", kNoTune},
    };
    return p;
}

// E minor, four on the floor.
Plan nebula_drive() {
    // The true asks write_drums for a kick on each beat; the drive bass stays on the root until
    // the fourth beat, where it steps to the fifth and the octave.
    Plan p{"song3.xm", "Nebula Drive", 150, 0.5, Groove::kDrive, true, {}, arrangement(true)};
    p.parts = {
        {"Em C D Em", kNoTune},
        {"Em C D Em",
         "b4 . e5 . g5 . f#5 e5 | g5 . . e5 c5 . e5 g5 | f#5 . . d5 a4 . d5 f#5 | e5 . . . b4 . . "
         ".",
         "b4 . e5 . g5 . f#5 e5 | g5 . . e5 c5 . e5 g5 | a5 . f#5 . d5 . a5 . | g5 . f#5 . e5 . . "
         "."},
        {"Em C D B", "b4 . e5 . g5 . b5 . | c6 . b5 . g5 . e5 . | a5 . f#5 . d5 . f#5 a5 | b5 . . "
                     ". d#5 . f#5 -"},
        {"C D Bm Em",
         "e5 . . . g5 . e5 . | f#5 . . . a5 . f#5 . | d5 . . . f#5 . b5 . | g5 . . . e5 . . ."},
        {"Am D G B", "a5 . c6 . a5 . e5 . | f#5 . a5 . f#5 . d5 . | g5 . b5 . d6 . b5 . | d#6 . . "
                     ". b5 . f#5 -"},
        {"C Am B B", kNoTune},
    };
    return p;
}

std::vector<Plan> plans() {
    return {starfall_run(), crystal_caverns(), nebula_drive()};
}

} // namespace

std::vector<SongModule> compose_songs() {
    std::vector<SongModule> out;
    for (const Plan& plan : plans()) out.push_back({plan.file, compose(plan)});
    return out;
}

std::vector<SongFile> make_songs() {
    std::vector<SongFile> out;
    for (const Plan& plan : plans()) {
        const xm::Module m = compose(plan);
        // Adding 0.5 before the cut to int rounds to the nearest second, so that the minutes and
        // seconds printed below agree.
        const int secs = static_cast<int>(xm::duration_seconds(m) + 0.5);
        std::printf("%s: \"%s\", %d patterns, %zu in order, %d:%02d\n", plan.file, plan.title,
                    int(m.patterns.size()), m.order.size(), secs / 60, secs % 60);
        out.push_back({plan.file, xm::encode(m)});
    }
    return out;
}

} // namespace ag
