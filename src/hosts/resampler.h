// The window's music from its mix rate to the sound output's. It takes over, step for step,
// what SDL's audio stream did (SDL 2.26): the mix in blocks of 512 frames (more when it is
// brought down), each block begun on a whole input frame, and every output frame a 10-tap
// Kaiser-windowed sinc read from SDL's table by SDL's own interpolation; so what is heard is
// what the stream made of the mix, to a rounding. The stream worked each tap out again for
// every sample, in floating point from 16 bits and back, at 2.5 times the mixing's cost; here
// the taps are worked out once for each of the few phases the two rates give.
#pragma once

#include "pc/pc.h"

#include <cstdint>
#include <vector>

namespace hosts {

class Resampler {
public:
    Resampler(pc::AudioRenderer source, int inRate, int outRate);
    // The next `count` stereo frames at the output rate.
    void Pull(int16_t* frames, int count);

private:
    void NextBlock();

    pc::AudioRenderer Source;
    int BlockFrames;  // input frames a block takes
    int BlockOutput;  // output frames it gives
    int PhaseCount;   // the input position's fractions: Phase counts them, PhaseCount a frame
    int StepWhole;    // input frames and fractions an output frame moves on
    int StepPart;
    int TableSize;             // phases with taps of their own (PhaseCount unless too many)
    std::vector<float> Taps;   // each phase's 10 taps, each twice (left, right)
    std::vector<float> Input;  // stereo: 4 frames before the block, the block, 5 frames after
    bool Primed = false;       // whether a block was rendered yet
    int Made = 0;              // output frames of the block given
    int Frame = 0;             // where the next one stands: its input frame and phase
    int Phase = 0;
};

}  // namespace hosts
