// The composer of the four tunes: module model, sample synthesis, pattern writing.
// Used by the build-time generator make_music.cpp and the four tune files beside it; the
// module model and WriteModule (modfile.cpp) also by the player's benchmark.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace music {

// ---------------------------------------------------------------------------------------------
// Module model: what a four-channel ProTracker "M.K." module holds.

constexpr int Channels = 4;
constexpr int PatternRows = 64;
constexpr int MaxSamples = 31;

struct Cell {
    int Sample = 0;    // 1..31, 0 = keep the channel's sample
    int Period = 0;    // Amiga period, 0 = no note
    int Effect = -1;   // 0..15, -1 = free slot (written as effect 0 with parameter 0)
    int Param = 0;
    bool Optional = false;  // an ornament (vibrato, slide on a held note) a command may replace
};

struct Pattern {
    std::array<std::array<Cell, Channels>, PatternRows> Rows{};
};

struct Sample {
    std::string Name;            // at most 22 characters
    std::vector<int8_t> Data;    // even length
    int Volume = 64;             // default volume 0..64
    int LoopStart = 0;           // bytes, even
    int LoopLength = 0;          // bytes, even; 0 = one-shot
};

struct Module {
    std::string Title;                 // at most 20 characters
    std::vector<Sample> Samples;       // sample n is Samples[n-1]
    std::vector<Pattern> Patterns;
    std::vector<int> Order;            // song positions, pattern numbers
};

// The module file, byte for byte. Stops the generator when the module breaks a limit.
std::vector<uint8_t> WriteModule(const Module& module);

// ---------------------------------------------------------------------------------------------
// Notes. A note is a semitone index into the ProTracker period table: 0 = C-1 (856), 12 = C-2
// (428), 35 = B-3 (113). Written in the tracker's spelling: "C-2", "F#3", "Bb1".

int ParseNote(const std::string& name);
int NotePeriod(int note);

// A chord named like "Am", "F", "C#m7", "Bbmaj7", "G7", "Dsus4": its root as a note of octave 1
// (0..11) and the intervals above the root in semitones.
struct Chord {
    int Root = 0;
    std::vector<int> Intervals;  // without the root itself, ascending
};
Chord ParseChord(const std::string& name);
std::vector<Chord> ParseChords(const std::string& names);  // blank-separated, one per bar

// ---------------------------------------------------------------------------------------------
// Sample synthesis. Tonal samples are additive and exactly periodic once their attack is over,
// so their loops are whole numbers of cycles and never click. CycleAtC is the length of one
// cycle, in bytes, of the note C: with 32 bytes a sample is in tune with the period table and
// C-2 sounds as middle C (259 Hz on the Amiga's PAL clock); with 64 an octave lower.

double Sine(double turns);     // sin(2 pi turns) with plain arithmetic, the same bytes anywhere
double Exp(double x);          // e^x, likewise
double NoiseValue(uint32_t& state);    // white noise -1..1 from a fixed-seed generator

// One partial of a tonal sample: Harmonic cycles per CycleAtC bytes (fractions allowed when
// the loop holds a whole number of its cycles), with its amplitude at the start of the sample
// (Attack) and after the attack (Sustain); the amplitude glides between them over AttackBytes.
struct Partial {
    double Harmonic = 1;
    double Attack = 1;
    double Sustain = 1;
    double Phase = 0;  // turns
};

struct ToneRecipe {
    std::string Name;
    int CycleAtC = 32;       // bytes per cycle of the fundamental
    int LoopCycles = 1;      // the loop holds this many fundamental cycles
    int AttackBytes = 0;     // length of the attack, rounded up to whole cycles of the fundamental
    double FadeIn = 0;       // bytes of a linear fade-in at the very start (soft onset)
    int Volume = 64;
    std::vector<Partial> Partials;
};
Sample SynthesizeTone(const ToneRecipe& recipe);

// Partials of classic waveforms: a sawtooth, a square/pulse with the given duty, each with a
// low-pass roll-off above the harmonic cutoff (attackCutoff at the onset, 0 = none), up to
// maxHarmonic.
std::vector<Partial> SawPartials(int maxHarmonic, double cutoff, double attackCutoff);
std::vector<Partial> PulsePartials(double duty, int maxHarmonic, double cutoff, double attackCutoff);
// Adds the partials of `voice` at `ratio` times the fundamental with `gain` (for chords and
// detuned chorus voices).
void AddPartials(std::vector<Partial>& to, const std::vector<Partial>& voice, double ratio, double gain);

// Partials of a chord in just intonation: `voice` on each ratio above the root (1, 5/4, 3/2 ...),
// and with chorus a second copy one cycle a loop sharper, so the tones beat slowly like an
// ensemble. Every ratio times loopCycles must be a whole number.
std::vector<Partial> ChordPartials(const std::vector<Partial>& voice, const std::vector<double>& ratios,
                                   int loopCycles, bool chorus);

// A raw single-cycle chip wave (not band-limited, the way 1990 chip tunes sound): a pulse of
// the given duty over CycleAtC bytes, looped.
Sample SynthesizeChipPulse(const std::string& name, int cycleAtC, double duty, int volume);
// A pulse whose duty sweeps from minDuty to maxDuty and back over the loop (pulse-width
// modulation), loopCycles cycles of cycleAtC bytes.
Sample SynthesizePwmLead(const std::string& name, int cycleAtC, int loopCycles, double minDuty,
                         double maxDuty, int volume);

// Drums, one-shot, synthesised at the rate they play at (the note they are meant for).
Sample SynthesizeKick(const std::string& name, int playNote, double startHz, double endHz,
                      double seconds, double decay, int volume);
Sample SynthesizeSnare(const std::string& name, int playNote, double toneHz, double seconds,
                       double noiseDecay, double brightness, int volume, uint32_t seed);
Sample SynthesizeHat(const std::string& name, int playNote, double seconds, double decay,
                     int volume, uint32_t seed);
Sample SynthesizeCrash(const std::string& name, int playNote, double seconds, int volume, uint32_t seed);
// Two one-shot drums made for the same note played as one (a kick under a crash, so a section
// can open with both on one channel).
Sample MixDrums(const std::string& name, const Sample& a, double gainA, const Sample& b, double gainB, int volume);
// A tuned drum (timpani, tom): decaying sine partials with a small pitch drop, tuned so that
// note C-2 sounds a C with a cycle of cycleAtC bytes.
Sample SynthesizeTunedDrum(const std::string& name, int cycleAtC, double seconds, double decay,
                           double drop, double noise, int volume, uint32_t seed);

// ---------------------------------------------------------------------------------------------
// Pattern writing.

// Places a note (and optional effect) in a cell; stops the generator if the cell is taken.
void PutNote(Pattern& pattern, int row, int channel, int sample, int note, int effect = -1,
             int param = 0);
// Places an effect in a cell whose effect slot is free; stops the generator otherwise.
void PutEffect(Pattern& pattern, int row, int channel, int effect, int param);
// Places a song-wide command (speed, tempo, pattern break) in the first channel of the row
// whose effect slot is free, trying the channels in the order given; failing that it replaces
// an ornament. Stops the generator when every slot of the row holds a needed effect.
void PutControl(Pattern& pattern, int row, int effect, int param,
                std::array<int, Channels> channelOrder = {3, 2, 1, 0});

// How a melodic track plays its held notes.
struct Voice {
    int Sample = 1;
    int Volume = -1;         // volume set (Cxx) on every note without its own; -1 = the sample's
    int VibratoDelay = 0;    // rows after the onset before vibrato starts; 0 = never
    int Vibrato = 0x00;      // 4xy parameter (first row), later rows continue with 400
    int Slide = 0;           // Axy on held rows (0x01 = gentle decay); with vibrato 6xy is used
    int SlideDelay = 1;      // rows after the onset before the slide starts
    int Portamento = 0x20;   // 3xx speed for notes marked with "~"
    int Transpose = 0;       // semitones added to every note
    int Accent = 64;         // volume of accented (upper-case) notes of bass and chord lines
    int VibratoEffect = 0x4; // 0x4 vibrato, or 0x7 tremolo (then without the volume slide)
};

// Writes a melodic track from a line of tokens, each one event and its length in rows:
//   "A-2:4"  note A-2 for 4 rows         "A-2~:4"  glide into A-2 (tone portamento)
//   "-:4"    rest (the note is cut)       ".:4"     the previous note goes on
// Returns the row after the last event.
int WriteTrack(Pattern& pattern, int channel, int firstRow, const std::string& tokens, const Voice& voice);

// Drum kit entry: a character of a drum line stands for this sample at this note and volume;
// the upper-case form of a letter plays it accented (volume Accent).
struct Drum {
    char Key = 'k';
    int Sample = 1;
    int Note = 24;
    int Volume = 48;
    int Accent = 64;
};
// Writes a drum line, one character a row ("." nothing, "-" cut the channel); the line repeats
// to fill `rows` rows from firstRow.
void WriteDrums(Pattern& pattern, int channel, int firstRow, int rows, const std::string& line,
                const std::vector<Drum>& kit);

// Writes a bass line over chords, one chord a bar (16 rows), with a rhythm of one character
// a row, repeated every bar: "r" root, "o" root an octave up, "f" fifth, "l" the fifth below,
// "t" third, "s" the seventh (or the octave), "." hold, "-" cut; upper case is accented.
// octave is the tracker octave (1..3) of the root.
void WriteBass(Pattern& pattern, int channel, const std::vector<Chord>& chords, int octave,
               const std::string& rhythm, const Voice& voice);

// Writes chip arpeggio chords, one chord a bar: on every character "x" of the 16-row rhythm a
// note on the chord's root with effect 0xy (its third and fifth), "." keeps the arpeggio
// running, "-" cuts. The arpeggio takes every effect slot, so the volume is the sample's.
void WriteArpeggio(Pattern& pattern, int channel, const std::vector<Chord>& chords, int octave,
                   const std::string& rhythm, const Voice& voice);

// Writes chords played from chord samples (one sample per chord quality) on their roots, each
// root the lowest at or above lowestRoot; rhythm as for the bass: "x" chord, "X" accented.
struct ChordSamples {
    int Major = 0, Minor = 0, Minor7 = 0, Major7 = 0, Dominant7 = 0, Sus4 = 0;
};
void WriteChordPad(Pattern& pattern, int channel, const std::vector<Chord>& chords, int lowestRoot,
                   const std::string& rhythm, const ChordSamples& samples, const Voice& voice);

// The four tunes.
Module ComposeEmulator();
Module ComposeNoName();
Module ComposeEpic();
Module ComposeNiceIn1990();

// Stops the generator with a message (a fault in the composition, found at build time).
[[noreturn]] void Fail(const std::string& why);

}  // namespace music
