// "Nice in 1990" (four.mod): a happy demo-scene tune in C major at 125 beats a minute, chip
// arpeggios, a bouncing bass and a pulse-width lead; 19 positions. Called by make_music.cpp.
#include "music.h"

namespace music {

namespace {

enum : int { Kick = 1, KickCrash, Snare, Hat, Tom, Bass, ChipArp, Lead };
// Amiga panning is left, right, right, left: bass and chords on the left, drums and lead on
// the right, so both sides carry one sustained part and one in front.
constexpr int BassCh = 0, DrumCh = 1, LeadCh = 2, ArpCh = 3;

const char* const ProgVerse = "C G Am F";
const char* const ProgChorusA = "F G Em Am";
const char* const ProgChorusB = "Dm G C C";
const char* const ProgBridge = "Am Em F G";

const char* const Beat = "k.h.s.h.k.k.s.h.";
const char* const BeatFill = "k.h.s.h.k.s.sSSS";
const char* const TomFill = "k.h.s.h.t.t.m.l.";
const char* const BassBounce = "R.o.r.o.R.o.rfo.";

std::vector<Sample> MakeSamples() {
    int c3 = ParseNote("C-3"), a3 = ParseNote("A-3");
    std::vector<Sample> samples;
    Sample kick = SynthesizeKick("kick", c3, 180, 50, 0.22, 0.07, 64);
    samples.push_back(kick);
    samples.push_back(MixDrums("kick+crash", kick, 1.0, SynthesizeCrash("crash", c3, 0.8, 64, 0x1990u), 0.7, 64));
    samples.push_back(SynthesizeSnare("snare", c3, 200, 0.18, 0.06, 0.8, 54, 0xBEA7u));
    samples.push_back(SynthesizeHat("hat", a3, 0.05, 0.012, 40, 0x0C64u));
    samples.push_back(SynthesizeTunedDrum("tom", 64, 0.4, 0.15, 0.25, 0.6, 56, 0x707Au));

    ToneRecipe bass{"square bass", 64, 1, 1200, 0, 24, PulsePartials(0.5, 31, 5.0, 12.0)};
    samples.push_back(SynthesizeTone(bass));
    samples.push_back(SynthesizeChipPulse("chip arp", 32, 0.25, 24));
    samples.push_back(SynthesizePwmLead("pwm lead", 32, 128, 0.12, 0.5, 52));
    return samples;
}

const std::vector<Drum>& Kit() {
    static const std::vector<Drum> kit = {
        {'k', Kick, ParseNote("C-3"), 0x34, 0x40},
        {'x', KickCrash, ParseNote("C-3"), 0x3C, 0x40},
        {'s', Snare, ParseNote("C-3"), 0x2C, 0x38},
        {'h', Hat, ParseNote("A-3"), 0x16, 0x20},
        {'t', Tom, ParseNote("A-2"), 0x30, 0x38},
        {'m', Tom, ParseNote("E-2"), 0x30, 0x38},
        {'l', Tom, ParseNote("C-2"), 0x34, 0x3C}};
    return kit;
}

const Voice BassVoice{Bass, -1, 0, 0, 0x01, 1, 0x20, 0, 0x20};
const Voice ArpVoice{ChipArp, -1, 0, 0, 0, 1, 0, 0, 64};
const Voice LeadVoice{Lead, -1, 4, 0x62, 0, 1, 0x20, 0, 64};

Pattern Part(const char* prog, bool crash, const char* lastDrums, bool arp, const char* arpRhythm,
             const std::string& lead, const char* bassRhythm = BassBounce) {
    Pattern p;
    // A crash rings until the next hit of its channel: the first beat is left to it.
    std::string first = crash ? std::string("x...") + (Beat + 4) : std::string(Beat);
    WriteDrums(p, DrumCh, 0, 16, first, Kit());
    WriteDrums(p, DrumCh, 16, 32, Beat, Kit());
    WriteDrums(p, DrumCh, 48, 16, lastDrums, Kit());
    WriteBass(p, BassCh, ParseChords(prog), 1, bassRhythm, BassVoice);
    if (arp) WriteArpeggio(p, ArpCh, ParseChords(prog), 2, arpRhythm, ArpVoice);
    if (!lead.empty()) WriteTrack(p, LeadCh, 0, lead, LeadVoice);
    return p;
}

const char* const Eighths = "x.x.x.x.x.x.x.x.";

const char* const VerseStart =
    "E-3:2 G-3:2 C-3:2 E-3:2 G-3:4 A-3:2 G-3:2  D-3:4 B-2:2 D-3:2 G-3:6 F-3:2  "
    "E-3:4 C-3:2 E-3:2 A-3:6 G-3:2  ";
const char* const ChorusA =
    "C-3:2 F-3:2 A-3:6 G-3:2 F-3:4  D-3:2 G-3:2 B-3:6 A-3:2 G-3:4  G-3:6 E-3:2 B-2:4 E-3:4  C-3:6 E-3:2 A-3:8";
const char* const ChorusBStart =
    "F-3:4 E-3:2 D-3:2 A-2:4 D-3:4  B-2:4 D-3:2 G-3:2 F-3:4 D-3:4  E-3:4 D-3:2 E-3:2 G-3:8  ";

// The bridge: long notes over a running arpeggio; the second time they fall off in pitch.
Pattern Bridge(bool falls) {
    Pattern p = Part(ProgBridge, true, falls ? TomFill : Beat, true, "x...............",
                     falls ? "E-3:12 D-3:4  E-3:12 B-2:4  C-3:12 E-3:4  D-3:8 F-3:4 G-3:4"
                           : "C-3:12 B-2:4  B-2:12 G-2:4  A-2:12 C-3:4  D-3:12 B-2:4");
    if (falls)
        for (int bar = 0; bar < 3; ++bar)
            for (int k = 10; k < 12; ++k) PutEffect(p, bar * 16 + k, LeadCh, 0x2, 0x03);
    return p;
}

}  // namespace

Module ComposeNiceIn1990() {
    Module module;
    module.Title = "Nice in 1990";
    module.Samples = MakeSamples();

    enum : int { PIntro, PVerseA, PVerseB, PChorusA, PChorusB, PChorusEnd, PBridgeA, PBridgeB, PBreak, POutro };
    module.Patterns = {
        // The first row carries speed and tempo, so its bass note keeps the sample's volume.
        Part(ProgVerse, true, BeatFill, true, Eighths, "", "r.o.r.o.R.o.rfo."),
        Part(ProgVerse, true, Beat, true, Eighths, std::string(VerseStart) + "F-3:4 E-3:2 D-3:2 C-3:4 D-3:4"),
        Part(ProgVerse, false, BeatFill, true, Eighths, std::string(VerseStart) + "F-3:4 G-3:4 A-3:8"),
        Part(ProgChorusA, true, Beat, true, Eighths, ChorusA),
        Part(ProgChorusB, false, BeatFill, true, Eighths, std::string(ChorusBStart) + "C-3:12 -:4"),
        Part(ProgChorusB, false, TomFill, true, Eighths, std::string(ChorusBStart) + "C-3:8 G-2:4 C-2:4"),
        Bridge(false),
        Bridge(true),
        Part(ProgVerse, true, TomFill, false, Eighths, ""),
        Part(ProgVerse, false, TomFill, true, Eighths, ""),
    };
    PutControl(module.Patterns[PIntro], 0, 0xF, 0x06);
    PutControl(module.Patterns[PIntro], 0, 0xF, 125);

    module.Order = {PIntro, PVerseA, PVerseB, PVerseA, PVerseB, PChorusA, PChorusB, PChorusA, PChorusB,
                    PBridgeA, PBridgeB, PBreak, PVerseA, PVerseB, PChorusA, PChorusB, PChorusA, PChorusEnd,
                    POutro};
    if (module.Order.size() != 19) Fail("Nice in 1990 needs 19 positions");
    return module;
}

}  // namespace music
