// The window's resampling of the music (see resampler.h).
#include "hosts/resampler.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>

namespace hosts {

namespace {

// SDL's kernel: a sinc over 5 zero crossings each side, under a Kaiser window for 80 dB, kept
// as a table of 512 steps a crossing that is read by a step and its difference to the next.
constexpr int ZeroCrossings = 5, StepsPerCrossing = 512, TableEnd = ZeroCrossings * StepsPerCrossing;
constexpr int TapsPerSide = 5, TapCount = 2 * TapsPerSide;
constexpr int Before = TapsPerSide - 1;  // frames the kernel reaches back from its frame, and on past it
constexpr int After = TapsPerSide;
constexpr int MaxPhases = 8192;   // rates that give more phases share the nearest one's taps
constexpr int ChunkFrames = 256;  // the renderer is asked for this many frames at a time

// Four floats summed lane by lane: a frame's taps are five of them, left and right interleaved.
using Lanes = float __attribute__((vector_size(16)));

// The modified Bessel function I0, summed as SDL's table was.
double BesselI0(double x) {
    double sum = 1, term = 1;
    for (int k = 1; term >= 1e-21; ++k) {
        term *= (x / 2 / k) * (x / 2 / k);
        sum += term;
    }
    return sum;
}

// The table's step t, worked out as SDL's generator does, in single precision where it is.
float TableStep(int t) {
    if (t == 0) return 1.0f;
    constexpr double Beta = 0.1102 * (80.0 - 8.7);
    constexpr double Pi = 3.14159265358979323846;  // M_PI, which standard C++ does not promise
    double u = (1.0 - t) / TableEnd;               // the window is laid out one step off its centre
    float window = static_cast<float>(BesselI0(Beta * std::sqrt(1.0 - u * u)) / BesselI0(Beta));
    float x = static_cast<float>(t) / StepsPerCrossing * static_cast<float>(Pi);
    return window * (std::sin(x) / x);
}

// The kernel at step `t` plus `weight` of the difference to the next step, as SDL reads it
// (the weight is the whole fraction of a frame, not the part between two steps).
float KernelAt(int t, float weight) {
    float here = TableStep(t);
    return t < TableEnd ? here + weight * (TableStep(t + 1) - here) : here;
}

}  // namespace

Resampler::Resampler(pc::AudioRenderer source, int inRate, int outRate) : Source(source) {
    BlockFrames = inRate > outRate ? (StepsPerCrossing * inRate + outRate - 1) / outRate : StepsPerCrossing;
    BlockOutput = static_cast<int>(int64_t{BlockFrames} * outRate / inRate);
    const int common = std::gcd(inRate, outRate);
    PhaseCount = outRate / common;
    StepWhole = inRate / common / PhaseCount;
    StepPart = inRate / common % PhaseCount;
    TableSize = std::min(PhaseCount, MaxPhases);
    // Each phase's taps for the frames from Before ahead of its frame to After past it; each
    // takes the 16-bit scale off the input and puts SDL's back on the output.
    constexpr float Scale = 32767.0f / 32768.0f;
    Taps.resize(static_cast<size_t>(TableSize) * TapCount * 2);
    for (int q = 0; q < TableSize; ++q) {
        const int fraction = static_cast<int>(int64_t{q} * PhaseCount / TableSize * common);
        const float weight = static_cast<float>(fraction) / static_cast<float>(outRate);
        const int left = fraction * StepsPerCrossing / outRate;
        const int right = (outRate - fraction) * StepsPerCrossing / outRate;
        float* taps = &Taps[static_cast<size_t>(q) * TapCount * 2];
        for (int j = 0; j < TapsPerSide; ++j) {
            // The sixth tap SDL takes on the left at a whole frame weighs nothing (sin 5 pi).
            float back = Scale * KernelAt(left + j * StepsPerCrossing, weight);
            float ahead = Scale * KernelAt(right + j * StepsPerCrossing, 1.0f - weight);
            taps[2 * (Before - j)] = taps[2 * (Before - j) + 1] = back;
            taps[2 * (TapsPerSide + j)] = taps[2 * (TapsPerSide + j) + 1] = ahead;
        }
    }
    // At equal rates SDL's stream passed the mix through untouched, and so do these taps.
    if (inRate == outRate) {
        std::fill(Taps.begin(), Taps.end(), 0.0f);
        Taps[2 * Before] = Taps[2 * Before + 1] = 1.0f;
    }
    Input.assign(static_cast<size_t>(Before + BlockFrames + After) * 2, 0.0f);
    Made = BlockOutput;
}

// The next block: the frames around its start are kept, the rest rendered. The first block
// has silence before it.
void Resampler::NextBlock() {
    int from = Before;
    if (Primed) {
        std::copy(Input.end() - 2 * (Before + After), Input.end(), Input.begin());
        from = Before + After;
    }
    Primed = true;
    const int frames = static_cast<int>(Input.size() / 2);
    int16_t chunk[2 * ChunkFrames];
    for (int at = from; at < frames;) {
        int count = std::min(ChunkFrames, frames - at);
        Source(chunk, count);
        for (int i = 0; i < 2 * count; ++i) Input[static_cast<size_t>(2 * at + i)] = chunk[i];
        at += count;
    }
    Made = 0;
    Frame = 0;
    Phase = 0;
}

void Resampler::Pull(int16_t* frames, int count) {
    // A run of frames is summed, then rounded to 16 bits: two loops kept in vectors, where one
    // would be split into single samples.
    constexpr int Run = 256;
    float sums[2 * Run];
    for (int done = 0; done < count;) {
        if (Made == BlockOutput) NextBlock();
        const int run = std::min({Run, count - done, BlockOutput - Made});
        int frame = Frame, phase = Phase;
        for (int i = 0; i < run; ++i) {
            const int q = TableSize == PhaseCount ? phase : static_cast<int>(int64_t{phase} * TableSize / PhaseCount);
            const float* in = &Input[static_cast<size_t>(frame) * 2];
            const float* taps = &Taps[static_cast<size_t>(q) * TapCount * 2];
            Lanes sum = {0, 0, 0, 0};
            for (int k = 0; k < 2 * TapCount; k += 4) {
                Lanes samples, weights;
                std::memcpy(&samples, in + k, sizeof samples);
                std::memcpy(&weights, taps + k, sizeof weights);
                sum += samples * weights;
            }
            sums[2 * i] = sum[0] + sum[2];
            sums[2 * i + 1] = sum[1] + sum[3];
            frame += StepWhole;
            phase += StepPart;
            if (phase >= PhaseCount) {
                phase -= PhaseCount;
                ++frame;
            }
        }
        Frame = frame;
        Phase = phase;
        Made += run;
        int16_t* out = frames + 2 * done;
        for (int i = 0; i < 2 * run; ++i) {
            // Half away from zero, then into 16 bits: the same as rounding after the clamp, in
            // an order the compiler keeps in vectors.
            float value = sums[i] + std::copysign(0.5f, sums[i]);
            value = value < -32768.0f ? -32768.0f : value;
            value = value > 32767.0f ? 32767.0f : value;
            out[i] = static_cast<int16_t>(value);
        }
        done += run;
    }
}

}  // namespace hosts
