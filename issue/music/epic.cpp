// "Epic" (three.mod): a slow, grand piece in C minor at 72 beats a minute, strings, brass,
// choir and timpani; 17 positions. Called by make_music.cpp.
#include "music.h"

namespace music {

namespace {

enum : int { Timpani = 1, BassDrum, Cymbal, Snare, StringsMinor, StringsMajor, LowStrings, Brass, Choir };
// Amiga panning is left, right, right, left: bass and chords on the left, drums and lead on
// the right, so both sides carry one sustained part and one in front.
constexpr int BassCh = 0, PercCh = 1, LeadCh = 2, StringsCh = 3;

const char* const ProgTheme = "Cm Ab Eb Bb";
const char* const ProgRise = "Fm Cm Ab G";
const char* const ProgClimax = "Ab Bb Cm Cm";
const char* const ProgBridge = "Eb Bb Cm Ab";
const char* const ProgEnding = "Fm G Cm Cm";
const char* const ProgCoda = "Fm G";

// Formant peaks of a sung "ah", in Hz, and their strengths.
constexpr std::array<double, 3> FormantHz = {730, 1090, 2440};
constexpr std::array<double, 3> FormantWidth = {110, 130, 200};
constexpr std::array<double, 3> FormantGain = {1.0, 0.55, 0.25};

std::vector<Partial> ChoirVoicePartials() {
    // The choir is tuned for the middle of its range (C-2, about 259 Hz, with a cycle of 32).
    constexpr double Fundamental = 3546895.0 / 428.0 / 32.0;
    std::vector<Partial> partials;
    for (int h = 1; h <= 15; ++h) {
        double hz = Fundamental * h;
        double gain = 0.25;
        for (size_t k = 0; k < FormantHz.size(); ++k) {
            double d = (hz - FormantHz[k]) / FormantWidth[k];
            gain += FormantGain[k] / (1.0 + d * d);
        }
        double amplitude = gain / h;
        partials.push_back({static_cast<double>(h), amplitude, amplitude, 0});
    }
    return partials;
}

std::vector<Sample> MakeSamples() {
    int c2 = ParseNote("C-2"), g2 = ParseNote("G-2"), c3 = ParseNote("C-3");
    std::vector<Sample> samples;
    samples.push_back(SynthesizeTunedDrum("timpani", 64, 1.3, 0.55, 0.03, 0.4, 60, 0x7111u));
    samples.push_back(SynthesizeKick("bass drum", c2, 80, 38, 0.9, 0.32, 64));
    samples.push_back(SynthesizeCrash("cymbal", g2, 1.5, 48, 0xC1A5u));
    samples.push_back(SynthesizeSnare("snare", c3, 210, 0.2, 0.08, 0.85, 44, 0x5A4Eu));

    // Bowed strings: a chorus of saws that open up a little after the slow attack.
    std::vector<Partial> bow = SawPartials(10, 4.5, 2.5);
    samples.push_back(SynthesizeTone(
        {"strings minor", 64, 130, 2400, 2400, 42, ChordPartials(bow, {1.0, 1.2, 1.5, 2.0}, 130, true)}));
    samples.push_back(SynthesizeTone(
        {"strings major", 64, 128, 2400, 2400, 42, ChordPartials(bow, {1.0, 1.25, 1.5, 2.0}, 128, true)}));
    samples.push_back(SynthesizeTone(
        {"low strings", 64, 128, 600, 600, 40, ChordPartials(SawPartials(24, 4.0, 2.0), {1.0}, 128, true)}));

    // Brass: dark at the onset, the bell opening as the note speaks.
    samples.push_back(SynthesizeTone(
        {"brass", 32, 128, 1400, 160, 46, ChordPartials(SawPartials(15, 6.0, 1.5), {1.0}, 128, true)}));
    samples.push_back(SynthesizeTone(
        {"choir", 32, 128, 1200, 1200, 44, ChordPartials(ChoirVoicePartials(), {1.0}, 128, true)}));
    return samples;
}

const Voice StringsVoice{0, 0x40, 0, 0, 0, 1, 0, 0, 0x40};
const Voice SoftStrings{0, 0x0C, 0, 0, 0, 1, 0, 0, 0x0C};
const Voice BassVoice{LowStrings, -1, 0, 0, 0, 1, 0, 0, 0x30};
const Voice BrassVoice{Brass, -1, 4, 0x82, 0, 1, 0x14, 0, 64};
const Voice ChoirVoice{Choir, -1, 6, 0x72, 0, 1, 0x14, 0, 64};
const ChordSamples Strings{StringsMajor, StringsMinor};

// The percussion of one bar per line: "r" and "f" are the timpani on the chord's root and its
// fifth ("R" louder), "b" the bass drum, "c" the cymbal, "s" the snare, "*" retriggers the last
// note twice a row (a roll).
void WritePercussion(Pattern& p, const std::vector<Chord>& chords, const std::vector<std::string>& bars) {
    for (size_t bar = 0; bar < bars.size(); ++bar) {
        const std::string& line = bars[bar];
        if (line.size() != 16) Fail("a percussion bar needs 16 rows: " + line);
        int root = chords[bar].Root;  // octave 1: the kettle drums sound from C2 to B2
        for (int i = 0; i < 16; ++i) {
            int row = static_cast<int>(bar) * 16 + i;
            char c = line[static_cast<size_t>(i)];
            switch (c) {
                case '.': break;
                case 'r': PutNote(p, row, PercCh, Timpani, root, 0xC, 0x28); break;
                case 'R': PutNote(p, row, PercCh, Timpani, root, 0xC, 0x3C); break;
                case 'f': PutNote(p, row, PercCh, Timpani, root + 7, 0xC, 0x24); break;
                case 'b': PutNote(p, row, PercCh, BassDrum, ParseNote("C-2"), 0xC, 0x38); break;
                case 'c': PutNote(p, row, PercCh, Cymbal, ParseNote("G-2"), 0xC, 0x30); break;
                case 's': PutNote(p, row, PercCh, Snare, ParseNote("C-3"), 0xC, 0x20); break;
                case '*': PutEffect(p, row, PercCh, 0xE, 0x93); break;
                default: Fail(std::string("bad percussion character: ") + c);
            }
        }
    }
}

// A swell: the strings start soft and slide up over the first rows of every bar.
void Swell(Pattern& p, int bars) {
    for (int bar = 0; bar < bars; ++bar)
        for (int k = 1; k <= 6; ++k) PutEffect(p, bar * 16 + k, StringsCh, 0xA, 0x10);
}

struct Section {
    const char* Prog;
    const char* Strings;  // one bar's rhythm
    const char* Bass;
    std::vector<std::string> Percussion;
    Voice Lead;
    std::string Melody;
};

Pattern WriteSection(const Section& s) {
    Pattern p;
    std::vector<Chord> chords = ParseChords(s.Prog);
    WriteChordPad(p, StringsCh, chords, ParseNote("A-1"), s.Strings, Strings, StringsVoice);
    WriteBass(p, BassCh, chords, 1, s.Bass, BassVoice);
    WritePercussion(p, chords, s.Percussion);
    if (!s.Melody.empty()) WriteTrack(p, LeadCh, 0, s.Melody, s.Lead);
    return p;
}

const char* const Whole = "X...............";
const char* const Halves = "X.......x.......";
const char* const Ostinato = "X.x.x.x.X.x.x.x.";

Pattern Intro() {
    Pattern p;
    std::vector<Chord> chords = ParseChords(ProgTheme);
    WriteChordPad(p, StringsCh, chords, ParseNote("A-1"), Whole, Strings, SoftStrings);
    Swell(p, 4);
    WriteBass(p, BassCh, chords, 1, "r...............", BassVoice);
    WritePercussion(p, chords, {"r...............", "r...............", "r...............", "r.......r.r.rrrr"});
    PutControl(p, 0, 0xF, 0x06);
    PutControl(p, 0, 0xF, 72);
    return p;
}

Pattern Coda() {
    Pattern p;
    std::vector<Chord> chords = ParseChords(ProgCoda);
    WriteChordPad(p, StringsCh, chords, ParseNote("A-1"), Whole, Strings, StringsVoice);
    WriteBass(p, BassCh, chords, 1, "R...............", BassVoice);
    WritePercussion(p, chords, {"r...............", "R...r...r.r.rrrr"});
    WriteTrack(p, LeadCh, 0, "C-3:16 B-2:12 -:4", ChoirVoice);
    // Half a pattern: the dominant leads straight back into the opening C minor.
    PutControl(p, 31, 0xD, 0x00);
    return p;
}

}  // namespace

Module ComposeEpic() {
    Module module;
    module.Title = "Epic";
    module.Samples = MakeSamples();

    const std::string themeA = "C-2:4 G-2:8 F-2:2 Eb2:2  C-3:8 Bb2:4 Ab2:4  G-2:6 F-2:2 Eb2:4 G-2:4  F-2:8 D-2:4 Bb1:4";
    const std::string themeB = "C-2:4 G-2:8 C-3:4  C-3:6 Bb2:2 Ab2:4 Eb2:4  G-2:6 Ab2:2 Bb2:4 Eb3:4  D-3:12 C-3:2 Bb2:2";
    const std::string rise = "C-3:8 Ab2:4 F-2:4  G-2:8 Eb2:4 G-2:4  Ab2:8 C-3:4 Eb3:4  D-3:8 B-2:8";
    const std::string climaxA = "Eb3:8 C-3:4 Eb3:4  F-3:8 D-3:4 Bb2:4  G-3:12 F-3:2 Eb3:2  Eb3:4 D-3:4 C-3:8";
    const std::string climaxB = "C-3:4 Eb3:4 Ab3:8  Bb3:8 F-3:4 D-3:4  G-3:8 Eb3:4 G-3:4  C-3:16";
    const std::string bridge = "Bb2:8 G-2:8  F-2:8 D-2:8  Eb2:8 G-2:8  C-3:8 Ab2:8";
    const std::string ending = "F-2:4 Ab2:4 C-3:8  B-2:8 D-3:8  C-3:16 .:12 -:4";

    const std::string quiet = "r...............";
    enum : int { PIntro, PThemeA, PThemeB, PRise, PClimaxA, PClimaxB, PBridge, PEnding, PCoda };
    module.Patterns = {
        Intro(),
        WriteSection({ProgTheme, Whole, "R.......r.......", {"r...............", "r.......f.......", "r...............", "r.......r...rrrr"}, BrassVoice, themeA}),
        WriteSection({ProgTheme, Halves, "R.......r.......", {"b.......r.......", "b.......r.......", "b.......r.......", "b...r...b...r.rr"}, BrassVoice, themeB}),
        WriteSection({ProgRise, Ostinato, "R...r...R...r...", {"b...r...b...r...", "b...r...b...r.r.", "b...r...b...r...", "b...s.s.b.s.ssss"}, ChoirVoice, rise}),
        WriteSection({ProgClimax, Ostinato, "R.r.r.r.R.r.r.r.", {"c...r...b...r.rr", "b...r...b...r.rr", "c...r...b...r.rr", "b...r...R*R*R***"}, BrassVoice, climaxA}),
        WriteSection({ProgClimax, Ostinato, "R.r.r.r.R.r.r.r.", {"c...r...b...r.rr", "b...r...b...r.rr", "c...r...b...r.rr", "b...r...b.s.ssss"}, BrassVoice, climaxB}),
        WriteSection({ProgBridge, Whole, "R...............", {quiet, quiet, quiet, "r.......r...r.r."}, ChoirVoice, bridge}),
        WriteSection({ProgEnding, Halves, "R.......r.......", {"b...r...b...r...", "b...r...b...rrrr", "c...............", "R*R*R*R*R*R*R***"}, BrassVoice, ending}),
        Coda(),
    };
    module.Order = {PIntro, PThemeA, PThemeB, PRise, PClimaxA, PBridge, PThemeA, PThemeB, PRise,
                    PClimaxA, PClimaxB, PBridge, PRise, PClimaxA, PClimaxB, PEnding, PCoda};
    if (module.Order.size() != 17) Fail("Epic needs 17 positions");
    return module;
}

}  // namespace music
