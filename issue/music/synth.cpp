// Sample synthesis for the tunes: additive tones with click-free loops, chip waves and drums.
// Called by the tune files; everything here is plain arithmetic so the bytes never vary.
#include "music.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace music {

namespace {

constexpr double Pi = 3.14159265358979323846;
// The Amiga's PAL clock: a note at period p fetches 3546895 / p bytes a second.
constexpr double AmigaClock = 3546895.0;

// Bytes fetched per second at a note, which the drums use to turn seconds into byte counts; a
// period of 214 would give about 16574.
double PlayRate(int note) { return AmigaClock / NotePeriod(note); }

// Scales a signal to the 8-bit range and puts the two silent bytes in front that a one-shot
// sample repeats after it has played.
Sample Quantize(const std::string& name, const std::vector<double>& signal, int volume, double peakTarget = 126) {
    // The tiny floor keeps an all-zero or empty signal from dividing by zero below; it simply
    // comes out silent.
    double peak = 1e-9;
    for (double v : signal) peak = std::max(peak, std::fabs(v));
    Sample sample;
    sample.Name = name;
    sample.Volume = volume;
    sample.Data.assign(2, 0);
    for (double v : signal) {
        // The loudest value lands on peakTarget and the rest keep their proportion: with a peak of
        // 0.5 and a target of 126, -0.25 becomes -63. The clamp only matters for a target above
        // 127.
        long q = std::lround(v * peakTarget / peak);
        sample.Data.push_back(static_cast<int8_t>(std::clamp(q, -127L, 127L)));
    }
    // A module counts sample lengths in two-byte words, so an odd length gets one more silent
    // byte.
    if (sample.Data.size() % 2 != 0) sample.Data.push_back(0);
    return sample;
}

// Fades the last part of a one-shot sound to silence so it never ends on a step.
void FadeTail(std::vector<double>& signal, double fraction) {
    size_t count = static_cast<size_t>(static_cast<double>(signal.size()) * fraction);
    // Runs backwards from the end: with a count of 100 the last value is multiplied by 0, the one
    // before by 0.01 and the earliest by 0.99. A count of 0 skips the loop, and with it the
    // division.
    for (size_t i = 0; i < count && i < signal.size(); ++i)
        signal[signal.size() - 1 - i] *= static_cast<double>(i) / static_cast<double>(count);
}

// Nearly linear for small input and never beyond 1 either way: at the clamp 1.5 - 3.375 / 6.75 =
// 1.0.
double SoftClip(double x) {
    x = std::clamp(x, -1.5, 1.5);
    return x - x * x * x / 6.75;  // flat at 1.5, so the curve meets the clamp smoothly
}

// One-pole low-pass coefficient for a cutoff in Hz at a rate.
double LowPassCoefficient(double hz, double rate) { return 1.0 - Exp(-2.0 * Pi * hz / rate); }

// Six detuned square oscillators, the metal of a cymbal or hi-hat.
double Metal(double t) {
    constexpr std::array<double, 6> Hz = {317.0, 465.6, 562.4, 796.3, 823.0, 1219.7};
    double sum = 0;
    // The sign of a sine is a square wave. The frequencies share no simple ratio, so the sum has
    // no clear pitch, and the division by six keeps it within -1..1.
    for (double hz : Hz) sum += Sine(hz * t) >= 0 ? 1.0 : -1.0;
    return sum / 6.0;
}

}  // namespace

// The angle is in whole turns, not radians: 0.25 gives 1. The argument is folded into a quarter
// turn either side of zero, where a short Taylor series is accurate to about 13 decimals.
double Sine(double turns) {
    double x = turns - std::floor(turns);  // 0..1
    if (x >= 0.5) x -= 1.0;                // -0.5..0.5
    // Mirrors around the crest, where the sine has the same value on both sides: 0.3 becomes 0.2.
    if (x > 0.25) x = 0.5 - x;
    else if (x < -0.25) x = -0.5 - x;      // -0.25..0.25, same sine
    double a = 2.0 * Pi * x;
    double a2 = a * a;
    double term = a, sum = a;
    for (int k = 1; k <= 8; ++k) {
        // Each term follows from the one before, so no powers or factorials are computed: k = 1
        // turns a into -a^3/6, and k = 8 ends at a^17.
        term *= -a2 / static_cast<double>((2 * k) * (2 * k + 1));
        sum += term;
    }
    return sum;
}

// Splits x into k * ln 2 + r with r at most about 0.35 in size, sums the Taylor series for r and
// scales by 2^k. For x = -1, k is -1 and r is -0.307, so the sum 0.736 is halved to 0.368.
double Exp(double x) {
    constexpr double Ln2 = 0.69314718055994530942;
    if (x < -700) return 0;
    double k = std::floor(x / Ln2 + 0.5);
    double r = x - k * Ln2;
    double term = 1, sum = 1;
    for (int i = 1; i <= 16; ++i) {
        term *= r / static_cast<double>(i);
        sum += term;
    }
    return std::ldexp(sum, static_cast<int>(k));
}

// Advances the caller's state, so successive calls walk through one sequence. The state must not
// start at 0: xorshift never leaves zero, and each value would then be -1.
double NoiseValue(uint32_t& state) {
    state ^= state << 13;  // xorshift: cheap, and the same sequence on every machine
    state ^= state >> 17;
    state ^= state << 5;
    // The top 24 bits divided by 2^23 give 0 up to just under 2, shifted to -1 up to just under 1.
    return static_cast<double>(state >> 8) / 8388608.0 - 1.0;
}

// ---------------------------------------------------------------------------------------------
// Additive tones.

std::vector<Partial> SawPartials(int maxHarmonic, double cutoff, double attackCutoff) {
    std::vector<Partial> partials;
    for (int h = 1; h <= maxHarmonic; ++h) {
        // A sawtooth has every harmonic at 1/h with alternating sign: 1, -1/2, 1/3.
        double base = (h % 2 == 1 ? 1.0 : -1.0) / h;
        // A gentle roll-off counted in harmonics, not Hz: the harmonic at the cutoff is halved,
        // and a cutoff of 0 or less turns the filter off. It is applied twice, so the tone can
        // start at one brightness and settle at another.
        auto filter = [h](double c) { return c <= 0 ? 1.0 : 1.0 / (1.0 + (h / c) * (h / c)); };
        partials.push_back({static_cast<double>(h), base * filter(attackCutoff), base * filter(cutoff), 0});
    }
    return partials;
}

std::vector<Partial> PulsePartials(double duty, int maxHarmonic, double cutoff, double attackCutoff) {
    std::vector<Partial> partials;
    for (int h = 1; h <= maxHarmonic; ++h) {
        // The Fourier series of a pulse, sin(pi * h * duty) written in turns. At a duty of 0.5 the
        // even harmonics vanish, while h = 1 gives 0.637 and h = 3 gives -0.212.
        double base = 2.0 / (Pi * h) * Sine(0.5 * h * duty);
        auto filter = [h](double c) { return c <= 0 ? 1.0 : 1.0 / (1.0 + (h / c) * (h / c)); };
        // The quarter turn of phase makes each sine a cosine, which this series needs to add up to
        // a pulse.
        partials.push_back({static_cast<double>(h), base * filter(attackCutoff), base * filter(cutoff), 0.25});
    }
    return partials;
}

void AddPartials(std::vector<Partial>& to, const std::vector<Partial>& voice, double ratio, double gain) {
    // Works on a copy of each partial, so the same voice can be added again at other ratios.
    for (Partial p : voice) {
        p.Harmonic *= ratio;
        p.Attack *= gain;
        p.Sustain *= gain;
        to.push_back(p);
    }
}

// Stacks one copy of the voice for each chord note. Ratio times loopCycles must be whole for
// SynthesizeTone to accept the result: 1.2 over 10 cycles is 12, but over 8 it would be 9.6 and
// fail.
std::vector<Partial> ChordPartials(const std::vector<Partial>& voice, const std::vector<double>& ratios,
                                   int loopCycles, bool chorus) {
    std::vector<Partial> partials;
    for (double ratio : ratios) {
        AddPartials(partials, voice, ratio, chorus ? 0.6 : 1.0);
        // The second copy runs exactly one cycle more per loop, so it beats against the first and
        // still closes at the loop point: ratio 1.5 over 10 cycles is 15, its partner 16, a ratio
        // of 1.6.
        if (chorus) AddPartials(partials, voice, (ratio * loopCycles + 1) / loopCycles, 0.6);
    }
    return partials;
}

// Builds an attack followed by one loop. Partial amplitudes glide from Attack to Sustain and stand
// still from the loop start on, so the end of the loop runs into its beginning without a step.
Sample SynthesizeTone(const ToneRecipe& recipe) {
    int loopBytes = recipe.CycleAtC * recipe.LoopCycles;
    for (const Partial& p : recipe.Partials) {
        double cycles = p.Harmonic * recipe.LoopCycles;
        // A partial that stops mid-cycle at the loop end would click on every pass. The tolerance
        // absorbs rounding in ratios such as 1.2.
        if (std::fabs(cycles - std::round(cycles)) > 1e-9)
            Fail("partial does not fit the loop of " + recipe.Name);
        // Past half the byte rate a partial would fold back as a false lower tone. With 64 bytes a
        // cycle harmonic 31 is the highest whole one allowed.
        if (p.Harmonic * 2 >= recipe.CycleAtC)
            Fail("partial above half the byte rate in " + recipe.Name);
    }
    // Rounds the attack up to whole cycles: 1200 bytes at 64 a cycle become 19 cycles, 1216 bytes.
    int attack = (recipe.AttackBytes + recipe.CycleAtC - 1) / recipe.CycleAtC * recipe.CycleAtC;
    // The fade must be over before the loop starts, or each pass would replay part of it.
    if (recipe.FadeIn > attack) Fail("fade-in longer than the attack of " + recipe.Name);
    int total = attack + loopBytes;
    std::vector<double> signal(static_cast<size_t>(total));
    for (int n = 0; n < total; ++n) {
        double glide = 0;
        if (n < attack) {
            // Falls from 1 to 0 along a square, quick at first: halfway through the attack 0.25 is
            // left. With no attack this branch, and its division, is never reached.
            double u = 1.0 - static_cast<double>(n) / attack;
            glide = u * u;
        }
        double value = 0;
        for (const Partial& p : recipe.Partials) {
            double amplitude = p.Sustain + (p.Attack - p.Sustain) * glide;
            value += amplitude * Sine(p.Harmonic * n / recipe.CycleAtC + p.Phase);
        }
        if (n < recipe.FadeIn) value *= n / recipe.FadeIn;
        signal[static_cast<size_t>(n)] = value;
    }
    Sample sample = Quantize(recipe.Name, signal, recipe.Volume);
    // The 2 skips the silent bytes that Quantize puts in front.
    sample.LoopStart = 2 + attack;
    sample.LoopLength = loopBytes;
    return sample;
}

// With a single loop cycle the width sweep stays at its minimum, so this gives one plain pulse of
// fixed duty.
Sample SynthesizeChipPulse(const std::string& name, int cycleAtC, double duty, int volume) {
    return SynthesizePwmLead(name, cycleAtC, 1, duty, duty, volume);
}

Sample SynthesizePwmLead(const std::string& name, int cycleAtC, int loopCycles, double minDuty,
                         double maxDuty, int volume) {
    std::vector<double> signal;
    for (int c = 0; c < loopCycles; ++c) {
        double u = loopCycles == 1 ? 0.0 : static_cast<double>(c) / loopCycles;
        // The width climbs to maxDuty at mid-loop and comes back, so the last cycle is close to
        // the first and the loop has no jump: of 128 cycles, number 64 is the widest and 127 is
        // almost at minDuty again.
        double tri = u < 0.5 ? 2 * u : 2 - 2 * u;
        double duty = minDuty + (maxDuty - minDuty) * tri;
        // Whole bytes only, and at least one, so a narrow pulse does not vanish: a duty of 0.12
        // over 32 bytes is 3.84, rounded to 4.
        int high = std::max(1, static_cast<int>(std::lround(duty * cycleAtC)));
        // Levels chosen so every cycle averages zero: no thump when a note starts or stops.
        double up = 1.0 - static_cast<double>(high) / cycleAtC;
        // With 4 high bytes of 32 the levels are 0.875 and -0.125, and 4 * 0.875 equals 28 *
        // 0.125.
        double down = -static_cast<double>(high) / cycleAtC;
        for (int i = 0; i < cycleAtC; ++i) signal.push_back(i < high ? up : down);
    }
    // Every cycle peaks differently under the DC correction; scale by the widest swing.
    Sample sample = Quantize(name, signal, volume, 100);
    // There is no attack: everything after the two silent bytes is the loop.
    sample.LoopStart = 2;
    sample.LoopLength = cycleAtC * loopCycles;
    return sample;
}

// ---------------------------------------------------------------------------------------------
// Drums.

Sample SynthesizeKick(const std::string& name, int playNote, double startHz, double endHz,
                      double seconds, double decay, int volume) {
    double rate = PlayRate(playNote);
    // The length and all times below hold only when the sample is played at playNote; a higher
    // note makes it shorter and higher.
    size_t count = static_cast<size_t>(seconds * rate);
    std::vector<double> signal(count);
    double phase = 0;
    for (size_t n = 0; n < count; ++n) {
        double t = static_cast<double>(n) / rate;
        // The pitch drops with a time constant of 30 ms: from 180 to 50 Hz it has reached about 98
        // after 0.03 s.
        double hz = endHz + (startHz - endHz) * Exp(-t / 0.03);
        // The phase is summed step by step, as hz * t would jump about while hz changes.
        phase += hz / rate;
        double attack = std::min(1.0, t / 0.0015);
        // The drive of 1.4 pushes the first swings into the bend of SoftClip, which thickens the
        // hit; as the decay lowers the level the tone becomes a clean sine.
        signal[n] = SoftClip(1.4 * Sine(phase) * Exp(-t / decay) * attack);
    }
    FadeTail(signal, 0.15);
    return Quantize(name, signal, volume);
}

Sample SynthesizeSnare(const std::string& name, int playNote, double toneHz, double seconds,
                       double noiseDecay, double brightness, int volume, uint32_t seed) {
    double rate = PlayRate(playNote);
    size_t count = static_cast<size_t>(seconds * rate);
    std::vector<double> signal(count);
    double low = 0, phase = 0;
    double a = LowPassCoefficient(5000.0, rate);
    for (size_t n = 0; n < count; ++n) {
        double t = static_cast<double>(n) / rate;
        // The body starts half as high again as toneHz and settles within a few hundredths of a
        // second: 200 Hz begins at 300.
        phase += toneHz * (1.0 + 0.5 * Exp(-t / 0.01)) / rate;
        double tone = (Sine(phase) + 0.4 * Sine(phase * 1.47)) * Exp(-t / 0.045);
        // The seed is this call's own copy and serves as the running noise state, so equal
        // arguments give equal bytes.
        double white = NoiseValue(seed);
        low += a * (white - low);
        // Brightness blends raw noise (1) with its low-passed copy (0); the factor 1.8 makes up
        // for level lost in the filter.
        double noise = (brightness * white + (1 - brightness) * low * 1.8) * Exp(-t / noiseDecay);
        double attack = std::min(1.0, t / 0.001);
        signal[n] = SoftClip((0.7 * tone + 0.9 * noise) * attack);
    }
    FadeTail(signal, 0.2);
    return Quantize(name, signal, volume);
}

namespace {

// Noise and metal, high-passed so only the sizzle stays, under an envelope: hats and cymbals.
std::vector<double> Sizzle(int playNote, double seconds, double noise, double metal, double metalSpeed,
                           double highPassHz, uint32_t seed, const std::function<double(double)>& envelope) {
    double rate = PlayRate(playNote);
    size_t count = static_cast<size_t>(seconds * rate);
    std::vector<double> signal(count);
    double low = 0;
    double a = LowPassCoefficient(highPassHz, rate);
    for (size_t n = 0; n < count; ++n) {
        double t = static_cast<double>(n) / rate;
        // Scaling time scales all six oscillators together: a speed of 5 moves the 317 Hz one to
        // 1585 Hz.
        double raw = noise * NoiseValue(seed) + metal * Metal(t * metalSpeed);
        low += a * (raw - low);
        // Taking the low-passed part away from the signal leaves the high frequencies.
        signal[n] = (raw - low) * envelope(t);
    }
    return signal;
}

}  // namespace

Sample SynthesizeHat(const std::string& name, int playNote, double seconds, double decay,
                     int volume, uint32_t seed) {
    std::vector<double> signal =
        Sizzle(playNote, seconds, 0.6, 0.5, 5.0, 6000.0, seed, [decay](double t) { return Exp(-t / decay); });
    FadeTail(signal, 0.25);
    return Quantize(name, signal, volume);
}

Sample SynthesizeCrash(const std::string& name, int playNote, double seconds, int volume, uint32_t seed) {
    // A bright splash at the hit over a long, darker ring.
    std::vector<double> signal = Sizzle(playNote, seconds, 0.7, 0.4, 3.1, 3000.0, seed, [seconds](double t) {
        // The ring's time constant follows the length, so at any length it has fallen to about 3
        // percent by the end; the 4 ms ramp softens the onset.
        return std::min(1.0, t / 0.004) * (0.35 * Exp(-t / 0.08) + 0.65 * Exp(-t / (seconds / 3.5)));
    });
    FadeTail(signal, 0.3);
    return Quantize(name, signal, volume);
}

// Adds two finished samples byte by byte, so both should be made for the same play note. Their
// volumes and loops are not used, and as Quantize rescales the sum, only the ratio of the gains
// counts.
Sample MixDrums(const std::string& name, const Sample& a, double gainA, const Sample& b, double gainB, int volume) {
    // Leaves out the two silent lead bytes, which Quantize adds afresh; the longer sample must
    // therefore hold at least two bytes. The shorter one just stops contributing at its end.
    std::vector<double> signal(std::max(a.Data.size(), b.Data.size()) - 2);
    for (size_t n = 0; n < signal.size(); ++n) {
        if (n + 2 < a.Data.size()) signal[n] += gainA * a.Data[n + 2];
        if (n + 2 < b.Data.size()) signal[n] += gainB * b.Data[n + 2];
    }
    return Quantize(name, signal, volume);
}

Sample SynthesizeTunedDrum(const std::string& name, int cycleAtC, double seconds, double decay,
                           double drop, double noise, int volume, uint32_t seed) {
    double rate = PlayRate(12);  // tuned at C-2
    // The fundamental takes cycleAtC bytes per cycle at this note, as in the looped tones, so the
    // drum can be played in tune with them.
    double hz = rate / cycleAtC;
    size_t count = static_cast<size_t>(seconds * rate);
    std::vector<double> signal(count);
    // Modes of a kettle drum: the fundamental strongest, the upper ones dying sooner.
    constexpr std::array<double, 4> Ratio = {1.0, 1.504, 1.742, 2.0};
    constexpr std::array<double, 4> Gain = {1.0, 0.5, 0.3, 0.25};
    // Shares of the decay time: with a decay of 0.15 s the top mode has a time constant of only
    // 0.045 s.
    constexpr std::array<double, 4> Life = {1.0, 0.6, 0.4, 0.3};
    std::array<double, 4> phase{};
    double low = 0;
    double a = LowPassCoefficient(900.0, rate);
    for (size_t n = 0; n < count; ++n) {
        double t = static_cast<double>(n) / rate;
        // The skin starts sharp and relaxes: a drop of 0.25 begins a quarter above pitch. All
        // modes share the bend, so their ratios hold.
        double bend = 1.0 + drop * Exp(-t / 0.06);
        double value = 0;
        for (size_t m = 0; m < Ratio.size(); ++m) {
            phase[m] += hz * Ratio[m] * bend / rate;
            value += Gain[m] * Sine(phase[m]) * Exp(-t / (decay * Life[m]));
        }
        low += a * (NoiseValue(seed) - low);
        // A dull thud of noise below about 900 Hz for the stroke itself, gone long before the
        // tone; the factor 3 offsets the loss in the filter.
        value += noise * low * 3.0 * Exp(-t / 0.05);
        signal[n] = value * std::min(1.0, t / 0.002);
    }
    FadeTail(signal, 0.2);
    return Quantize(name, signal, volume);
}

}  // namespace music
