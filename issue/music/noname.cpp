// "No name" (two.mod): a laid-back, swung groove in D dorian at 94 beats a minute, electric
// piano chords, a round bass and a soft lead; 19 positions. Called by make_music.cpp.
#include "music.h"

namespace music {

namespace {

enum : int { Kick = 1, Snare, Hat, Bass, PianoMinor7, PianoMajor7, PianoMajor, Lead };
// Amiga panning is left, right, right, left: bass and chords on the left, drums and lead on
// the right, so both sides carry one sustained part and one in front.
constexpr int BassCh = 0, DrumCh = 1, LeadCh = 2, ChordCh = 3;

// A: the dorian vamp; B: a turn to the flat side; C: a descent back home.
const char* const ProgA = "Dm7 G Em7 Am7";
const char* const ProgB = "Bbmaj7 C Am7 Dm7";
const char* const ProgC = "Fmaj7 Em7 Dm7 Cmaj7";

const char* const Beat = "K.h.S.hk.hK.S.hh";
const char* const BeatFill = "K.h.S.hk.hK.S.SS";
const char* const HatsOnly = "..h...h...h...hh";
const char* const BassLine = "r......r..f.o.r.";
const char* const PianoStabs = "X.....x.........";
const char* const PianoPush = "X.......x..x....";

std::vector<Sample> MakeSamples() {
    int c3 = ParseNote("C-3"), a3 = ParseNote("A-3");
    std::vector<Sample> samples;
    samples.push_back(SynthesizeKick("soft kick", c3, 115, 44, 0.34, 0.13, 64));
    samples.push_back(SynthesizeSnare("snare", c3, 165, 0.26, 0.085, 0.3, 52, 0x2B0Bu));
    samples.push_back(SynthesizeHat("hat", a3, 0.06, 0.012, 40, 0x7E1Fu));

    // A round finger bass: the upper harmonics die away after the pluck.
    ToneRecipe bass{"finger bass", 64, 1, 2400, 0, 44,
                  {{1, 1.0, 1.0, 0}, {2, 0.6, 0.28, 0}, {3, 0.35, 0.08, 0}, {4, 0.2, 0.02, 0}, {5, 0.12, 0, 0}}};
    samples.push_back(SynthesizeTone(bass));

    // Electric piano chords: a warm fundamental, a bell-like tine at the attack, and a
    // quiet sustain that the tremolo then moves.
    std::vector<Partial> piano = {{1, 1.0, 0.45, 0}, {2, 0.45, 0.12, 0}, {3, 0.2, 0.03, 0}, {7, 0.16, 0, 0}};
    samples.push_back(SynthesizeTone({"piano m7", 64, 10, 5000, 16, 44, ChordPartials(piano, {1.0, 1.2, 1.5, 1.8}, 10, false)}));
    samples.push_back(SynthesizeTone({"piano maj7", 64, 8, 5000, 16, 44, ChordPartials(piano, {1.0, 1.25, 1.5, 1.875}, 8, false)}));
    samples.push_back(SynthesizeTone({"piano major", 64, 4, 5000, 16, 44, ChordPartials(piano, {1.0, 1.25, 1.5, 2.0}, 4, false)}));

    // A soft, flute-like lead with a breathy onset.
    ToneRecipe lead{"soft lead", 32, 1, 640, 96, 30,
                  {{1, 1.0, 1.0, 0}, {2, 0.35, 0.22, 0}, {3, 0.3, 0.1, 0}, {4, 0.12, 0.03, 0}, {5, 0.08, 0.0, 0}}};
    samples.push_back(SynthesizeTone(lead));
    return samples;
}

const std::vector<Drum>& Kit() {
    static const std::vector<Drum> kit = {
        {'k', Kick, ParseNote("C-3"), 0x30, 0x3C},
        {'s', Snare, ParseNote("C-3"), 0x22, 0x2A},
        {'h', Hat, ParseNote("A-3"), 0x12, 0x1C}};
    return kit;
}

// The bass keeps its sample's volume and never cuts, so its effect slot is always free for
// the swing commands.
const Voice BassVoice{Bass, -1, 0, 0, 0, 1, 0x20, 0, 64};
const Voice PianoVoice{0, 0x38, 3, 0x42, 0, 1, 0, 0, 0x40, 0x7};
const Voice LeadVoice{Lead, -1, 4, 0x52, 0x01, 7, 0x20, 0, 64};

Pattern Part(const char* prog, const char* drums, const char* lastDrums, bool bass, const char* piano,
             const std::string& lead) {
    Pattern p;
    if (drums != nullptr) {
        WriteDrums(p, DrumCh, 0, 48, drums, Kit());
        WriteDrums(p, DrumCh, 48, 16, lastDrums, Kit());
    }
    if (bass) WriteBass(p, BassCh, ParseChords(prog), 1, BassLine, BassVoice);
    ChordSamples chords{PianoMajor, 0, PianoMinor7, PianoMajor7};
    WriteChordPad(p, ChordCh, ParseChords(prog), ParseNote("D-2"), piano, chords, PianoVoice);
    if (!lead.empty()) WriteTrack(p, LeadCh, 0, lead, LeadVoice);
    return p;
}

const char* const LeadA1 =
    "A-2:6 F-2:2 A-2:2 C-3:4 D-3:2  B-2:6 A-2:2 G-2:8  -:2 G-2:2 B-2:2 D-3:2 E-3:6 D-3:2  C-3:4 B-2:2 A-2:10";
const char* const LeadA2 =
    "D-3:4 F-3:4 E-3:2 D-3:2 C-3:4  D-3:8 B-2:4 G-2:4  E-3:6 D-3:2 B-2:4 G-2:4  A-2:12 -:4";
const char* const LeadB =
    "F-3:6 D-3:2 A-2:4 Bb2:4  C-3:6 E-3:2 G-3:8  E-3:4 C-3:4 A-2:4 G-2:4  A-2:6 F-2:2 D-2:8";
const char* const LeadC =
    "E-3:6 C-3:2 A-2:4 C-3:4  D-3:6 B-2:2 G-2:4 B-2:4  C-3:6 A-2:2 F-2:4 A-2:4  B-2:8 G-2:4 E-2:4";
// The solo of the breakdown, sliding up into its phrase tops.
const char* const LeadSolo =
    "A-2:2 C-3:2 E-3:4 F-3~:2 E-3:6  D-3:2 B-2:2 G-2:4 E-3~:2 D-3:6  C-3:2 A-2:2 F-2:4 D-3~:2 C-3:6  B-2:4 G-2:4 E-2:4 G-2:4";

}  // namespace

Module ComposeNoName() {
    Module module;
    module.Title = "No name";
    module.Samples = MakeSamples();

    enum : int { PIntro, PGroove, PA1, PA2, PB, PC, PBreak, POutro };
    module.Patterns = {
        Part(ProgA, HatsOnly, HatsOnly, false, PianoStabs, ""),
        Part(ProgA, Beat, BeatFill, true, PianoStabs, ""),
        Part(ProgA, Beat, Beat, true, PianoStabs, LeadA1),
        Part(ProgA, Beat, BeatFill, true, PianoStabs, LeadA2),
        Part(ProgB, Beat, Beat, true, PianoPush, LeadB),
        Part(ProgC, Beat, BeatFill, true, PianoPush, LeadC),
        Part(ProgC, HatsOnly, Beat, true, "X...............", LeadSolo),
        Part(ProgA, HatsOnly, HatsOnly, true, PianoStabs, ""),
    };
    // The swing: even rows of 7 ticks, odd rows of 5, so every off-beat sixteenth comes late.
    for (Pattern& p : module.Patterns)
        for (int row = 0; row < PatternRows; ++row) PutControl(p, row, 0xF, row % 2 == 0 ? 7 : 5, {BassCh, LeadCh, ChordCh, DrumCh});
    PutControl(module.Patterns[PIntro], 0, 0xF, 94, {LeadCh, BassCh, ChordCh, DrumCh});

    module.Order = {PIntro, PGroove, PA1, PA2, PA1, PA2, PB, PC, PGroove, PBreak,
                    PA1, PA2, PB, PC, PB, PC, PBreak, PGroove, POutro};
    if (module.Order.size() != 19) Fail("No name needs 19 positions");
    return module;
}

}  // namespace music
