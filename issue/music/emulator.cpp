// "Emulator" (one.mod), the tune the intro starts: driving chip techno in A minor at 132 beats
// a minute, 42 positions. Called by make_music.cpp.
#include "music.h"

namespace music {

namespace {

enum : int { Kick = 1, KickCrash, Snare, Hat, OpenHat, Bass, ChipArp, Lead, PadMinor, PadMajor };
// Amiga panning is left, right, right, left: bass and chords on the left, drums and lead on
// the right, so both sides carry one sustained part and one in front.
constexpr int BassCh = 0, DrumCh = 1, LeadCh = 2, ArpCh = 3;

// Verse, chorus, breakdown and the acid interlude, one chord a bar.
const char* const Verse = "Am Am F G";
const char* const Chorus = "F G Em Am";
const char* const Breakdown = "F C G Am";
const char* const Acid = "Am Am Dm E";

const char* const FourFloor = "k.h.k.h.k.h.k.h.";
const char* const FourFloorOpen = "k.o.k.o.k.o.k.oh";
const char* const Beat = "k.h.s.hkk.h.s.hh";
const char* const BeatFill = "k.h.s.hkk.s.sSSS";
const char* const RollingBass = "-ror-ror-ror-rfo";
const char* const OffbeatBass = "-.R.-.R.-.R.-.R.";
const char* const ArpRhythm = "x..x..x..x..x.x.";

std::vector<Sample> MakeSamples() {
    int c3 = ParseNote("C-3"), a3 = ParseNote("A-3");
    std::vector<Sample> samples;
    Sample kick = SynthesizeKick("kick", c3, 160, 48, 0.30, 0.10, 64);
    Sample crash = SynthesizeCrash("crash", c3, 0.9, 64, 0x1990u);
    samples.push_back(kick);
    samples.push_back(MixDrums("kick+crash", kick, 1.0, crash, 0.7, 64));
    samples.push_back(SynthesizeSnare("snare", c3, 190, 0.22, 0.07, 0.6, 56, 0x5EEDu));
    samples.push_back(SynthesizeHat("hat", a3, 0.07, 0.018, 40, 0x4A7u));
    samples.push_back(SynthesizeHat("open hat", a3, 0.26, 0.08, 40, 0x0BE4u));

    // A plucked saw bass: bright at the attack, dark while it sustains.
    ToneRecipe bass{"bass", 64, 1, 1600, 0, 52, SawPartials(31, 3.0, 14.0)};
    samples.push_back(SynthesizeTone(bass));
    samples.push_back(SynthesizeChipPulse("chip square", 32, 0.5, 16));

    // Three detuned saws, one cycle a loop apart, for a wide lead that sings with vibrato.
    std::vector<Partial> saw = SawPartials(15, 6.0, 12.0);
    ToneRecipe lead{"lead", 32, 128, 800, 24, 56, ChordPartials(saw, {1.0}, 128, true)};
    AddPartials(lead.Partials, saw, 127.0 / 128.0, 0.5);
    samples.push_back(SynthesizeTone(lead));

    std::vector<Partial> padVoice = SawPartials(10, 3.0, 3.0);
    samples.push_back(SynthesizeTone(
        {"pad minor", 64, 130, 1600, 1500, 40, ChordPartials(padVoice, {1.0, 1.2, 1.5, 2.0}, 130, true)}));
    samples.push_back(SynthesizeTone(
        {"pad major", 64, 128, 1600, 1500, 40, ChordPartials(padVoice, {1.0, 1.25, 1.5, 2.0}, 128, true)}));
    return samples;
}

const std::vector<Drum>& Kit() {
    static const std::vector<Drum> kit = {
        {'k', Kick, ParseNote("C-3"), 0x34, 0x40},
        {'x', KickCrash, ParseNote("C-3"), 0x3C, 0x40},
        {'s', Snare, ParseNote("C-3"), 0x2C, 0x38},
        {'h', Hat, ParseNote("A-3"), 0x14, 0x20},
        {'o', OpenHat, ParseNote("A-3"), 0x16, 0x20}};
    return kit;
}

const Voice BassVoice{Bass, 0x28, 0, 0, 0, 1, 0x30, 0, 0x34};
const Voice LeadVoice{Lead, -1, 3, 0x62, 0, 1, 0x18, 0, 64};
const Voice PadVoice{0, 0x24, 0, 0, 0, 1, 0, 0, 0x2C};
const Voice ArpVoice{ChipArp, -1, 0, 0, 0, 1, 0, 0, 64};

// Four drum bars, one line each.
void DrumBars(Pattern& p, const std::string& a, const std::string& b, const std::string& c, const std::string& d) {
    WriteDrums(p, DrumCh, 0, 16, a, Kit());
    WriteDrums(p, DrumCh, 16, 16, b, Kit());
    WriteDrums(p, DrumCh, 32, 16, c, Kit());
    WriteDrums(p, DrumCh, 48, 16, d, Kit());
}

// The groove shared by most of the tune: a drum line with an optional fill in the last bar,
// rolling bass and the chip arpeggio over a progression, and a lead track.
Pattern Groove(const char* chords, bool fill, bool crash, const std::string& lead) {
    Pattern p;
    // A crash rings until the next hit of its channel: the first beat is left to it.
    std::string first = crash ? std::string("x...") + (Beat + 4) : std::string(Beat);
    DrumBars(p, first, Beat, Beat, fill ? BeatFill : Beat);
    WriteBass(p, BassCh, ParseChords(chords), 1, RollingBass, BassVoice);
    WriteArpeggio(p, ArpCh, ParseChords(chords), 2, ArpRhythm, ArpVoice);
    if (!lead.empty()) WriteTrack(p, LeadCh, 0, lead, LeadVoice);
    return p;
}

// The verse melody; the second time it climbs into the chorus.
const char* const VerseStart =
    "E-3:4 A-2:2 C-3:2 E-3:4 D-3:2 C-3:2  B-2:4 C-3:2 A-2:6 -:4  A-2:4 C-3:2 F-3:4 E-3:2 C-3:4 ";
std::string VerseA() { return std::string(VerseStart) + "D-3:6 B-2:2 G-2:4 A-2:2 B-2:2"; }
std::string VerseB() { return std::string(VerseStart) + "G-3:6 F-3:2 E-3:4 D-3:4"; }

const char* const ChorusStart = "C-3:2 F-3:2 A-3:8 G-3:2 F-3:2  G-3:8 D-3:4 B-2:4  E-3:4 G-3:4 B-3:8 ";
std::string ChorusA() { return std::string(ChorusStart) + "A-3~:12 -:4"; }
std::string ChorusB() { return std::string(ChorusStart) + "A-3~:6 G-3:2 E-3:4 C-3:4"; }

// The hook: staccato stabs on the chord tones of each bar.
std::string Hook(const std::vector<std::string>& bars) {
    std::string tokens;
    for (const std::string& bar : bars) {
        std::string low = bar.substr(0, 3), mid = bar.substr(4, 3), high = bar.substr(8, 3);
        tokens += low + ":2 -:2 " + low + ":2 " + mid + ":2 -:2 " + low + ":2 " + high + ":2 -:2 ";
    }
    return tokens;
}
const std::vector<std::string> VerseHook = {"A-2 C-3 E-3", "A-2 C-3 E-3", "A-2 C-3 F-3", "G-2 B-2 D-3"};
const std::vector<std::string> AcidHook = {"A-2 C-3 E-3", "A-2 C-3 E-3", "A-2 D-3 F-3", "G#2 B-2 E-3"};

// Four on the floor over the verse chords: the intro, the build-up and the outro. No
// arpeggio when arpRhythm is null.
Pattern FourOnTheFloor(const char* secondBar, const char* bassRhythm, const char* arpRhythm) {
    Pattern p;
    DrumBars(p, FourFloor, secondBar, FourFloor, FourFloorOpen);
    WriteBass(p, BassCh, ParseChords(Verse), 1, bassRhythm, BassVoice);
    if (arpRhythm != nullptr) WriteArpeggio(p, ArpCh, ParseChords(Verse), 2, arpRhythm, ArpVoice);
    return p;
}

// The breakdown: pads and a singing lead over held bass notes; the second half brings the
// kick back in and the bass dives down at its end.
Pattern BreakdownPart(bool second) {
    Pattern p;
    WriteDrums(p, DrumCh, 0, 64, second ? FourFloor : "..h...h...h...h.", Kit());
    WriteBass(p, BassCh, ParseChords(Breakdown), 1, second ? "R.......r......." : "R...............", BassVoice);
    if (second) {
        // The last bass note dives to the bottom of the range with portamento down.
        for (int row = 57; row < 64; ++row) PutEffect(p, row, BassCh, 0x2, 0x0C);
    }
    ChordSamples pads{PadMajor, PadMinor};
    WriteChordPad(p, ArpCh, ParseChords(Breakdown), ParseNote("F-2"), second ? "X.......x......." : "X...............",
                  pads, PadVoice);
    WriteTrack(p, LeadCh, 0,
               second ? "C-3:8 F-3:8  G-3:8 E-3:8  B-2:8 D-3:8  E-3:16"
                      : "A-2:8 C-3:8  E-3:8 G-3:4 E-3:4  D-3:12 B-2:4  C-3:4 B-2:4 A-2:8",
               LeadVoice);
    return p;
}

// The build-up: four on the floor and a snare roll in the lead channel that gets denser,
// louder and climbs in pitch over the last bar.
Pattern BuildUp() {
    Pattern p = FourOnTheFloor(FourFloor, RollingBass, ArpRhythm);
    int note = ParseNote("C-3");
    for (int row = 0; row < 64; ++row) {
        int step = row < 16 ? 4 : row < 32 ? 2 : 1;
        if (row % step != 0) continue;
        int volume = 0x10 + row * 0x24 / 63;
        int pitch = row < 48 ? note : note + (row - 48) / 2;
        PutNote(p, row, LeadCh, Snare, pitch, 0xC, volume);
    }
    return p;
}

// The acid interlude: the bass squelches between octaves with tone portamento.
Pattern AcidPart(bool hook, bool fill) {
    Pattern p;
    DrumBars(p, Beat, Beat, Beat, fill ? BeatFill : Beat);
    WriteTrack(p, BassCh, 0,
               "A-1:2 A-1:2 A-2~:2 A-1:2 C-2:2 A-1:2 E-2~:2 A-1:2 "
               "A-1:2 G-1:2 A-1:2 A-2~:2 G-2~:2 E-2:2 C-2:2 A-1:2 "
               "D-1:2 D-1:2 D-2~:2 D-1:2 F-1:2 D-1:2 A-1~:2 D-1:2 "
               "E-1:2 E-1:2 E-2~:2 E-1:2 G#1:2 E-1:2 B-1~:2 D-2:2",
               BassVoice);
    WriteArpeggio(p, ArpCh, ParseChords(Acid), 2, "x.x.x.x.x..x.x..", ArpVoice);
    if (hook) WriteTrack(p, LeadCh, 0, Hook(AcidHook), LeadVoice);
    return p;
}

// The last position: two bars of drums alone, then a pattern break back to the start.
Pattern Ending() {
    Pattern p;
    WriteDrums(p, DrumCh, 0, 16, FourFloor, Kit());
    WriteDrums(p, DrumCh, 16, 16, "k.h.s.h.s.s.SSSS", Kit());
    WriteBass(p, BassCh, ParseChords("Am G"), 1, "R...............", BassVoice);
    PutControl(p, 31, 0xD, 0x00);
    return p;
}

}  // namespace

Module ComposeEmulator() {
    Module module;
    module.Title = "Emulator";
    module.Samples = MakeSamples();

    enum : int {
        PIntroA, PIntroB, PGroove, PGrooveFill, PVerseA, PVerseB, PChorusA, PChorusB, PBreak1, PBreak2,
        PBuild, PAcid, PAcidHook, PAcidFill, POutro, PEnding
    };
    module.Patterns = {
        FourOnTheFloor(FourFloor, OffbeatBass, nullptr),
        FourOnTheFloor(FourFloorOpen, RollingBass, ArpRhythm),
        Groove(Verse, false, true, Hook(VerseHook)),
        Groove(Verse, true, false, Hook(VerseHook)),
        Groove(Verse, false, true, VerseA()),
        Groove(Verse, true, false, VerseB()),
        Groove(Chorus, false, true, ChorusA()),
        Groove(Chorus, true, false, ChorusB()),
        BreakdownPart(false),
        BreakdownPart(true),
        BuildUp(),
        AcidPart(false, false),
        AcidPart(true, false),
        AcidPart(true, true),
        FourOnTheFloor(FourFloor, OffbeatBass, "x.......x......."),
        Ending(),
    };
    // Speed 6 and 132 beats a minute, set where the song starts and wherever it loops to.
    PutControl(module.Patterns[PIntroA], 0, 0xF, 0x06);
    PutControl(module.Patterns[PIntroA], 0, 0xF, 132);

    module.Order = {
        PIntroA, PIntroA, PIntroB, PIntroB, PGroove, PGrooveFill,
        PVerseA, PVerseB, PVerseA, PVerseB, PChorusA, PChorusB, PChorusA, PChorusB,
        PBreak1, PBreak2, PBuild,
        PGroove, PVerseA, PVerseB, PChorusA, PChorusB,
        PAcid, PAcidHook, PAcid, PAcidFill,
        PBreak1, PBreak2, PBuild,
        PChorusA, PChorusB, PChorusA, PChorusB, PVerseA, PVerseB,
        PAcidHook, PAcidFill, PGroove, PIntroB, POutro, POutro, PEnding};
    if (module.Order.size() != 42) Fail("Emulator needs 42 positions");
    return module;
}

}  // namespace music
