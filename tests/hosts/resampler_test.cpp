// The window's resampler gives what SDL's audio stream gave for the same mix, frame for frame:
// its output against the stream's, for the mix rates against the common device rates, up and
// down, pulled in awkward pieces; the difference must stay far below the music.
#include "hosts/resampler.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

// A test mix: a low tone, a high one near the mix's top, and noise, moving apart in the
// channels, near full scale so that clipping is reached.
uint32_t Noise = 1;
int64_t Rendered = 0;
int MixRate = 30000;

void TestMix(int16_t* frames, int count) {
    for (int i = 0; i < count; ++i, ++Rendered) {
        double t = static_cast<double>(Rendered) / MixRate;
        Noise = Noise * 1664525u + 1013904223u;
        double noise = (static_cast<int32_t>(Noise) >> 16) / 32768.0;
        double low = std::sin(2 * M_PI * 440 * t), high = std::sin(2 * M_PI * 0.4 * MixRate * t);
        frames[2 * i] =
            static_cast<int16_t>(std::lrint(std::clamp(20000 * low + 9000 * high + 5000 * noise, -32768.0, 32767.0)));
        frames[2 * i + 1] = static_cast<int16_t>(std::lrint(16000 * high - 12000 * low + 3000 * noise));
    }
}

// `frames` output frames as SDL's stream made them, the mix put in 256-frame pieces.
std::vector<int16_t> ThroughSdl(int in, int out, size_t frames) {
    Noise = 1;
    Rendered = 0;
    SDL_AudioStream* stream = SDL_NewAudioStream(AUDIO_S16SYS, 2, in, AUDIO_S16SYS, 2, out);
    std::vector<int16_t> result(2 * frames);
    int16_t chunk[2 * 256];
    while (static_cast<size_t>(SDL_AudioStreamAvailable(stream)) < result.size() * 2) {
        TestMix(chunk, 256);
        SDL_AudioStreamPut(stream, chunk, sizeof chunk);
    }
    SDL_AudioStreamGet(stream, result.data(), static_cast<int>(result.size() * 2));
    SDL_FreeAudioStream(stream);
    return result;
}

std::vector<int16_t> ThroughResampler(int in, int out, size_t frames) {
    Noise = 1;
    Rendered = 0;
    hosts::Resampler resampler(TestMix, in, out);
    std::vector<int16_t> result(2 * frames);
    // Pieces of every size from 1 frame, across block ends.
    for (size_t at = 0, piece = 1; at < frames; at += piece, piece = piece % 1500 + 7) {
        piece = std::min(piece, frames - at);
        resampler.Pull(&result[2 * at], static_cast<int>(piece));
    }
    return result;
}

struct Rates {
    int In, Out;
};

class ResamplerAgainstSdl : public testing::TestWithParam<Rates> {};

TEST_P(ResamplerAgainstSdl, DiffersFarBelowTheMusic) {
    const Rates r = GetParam();
    MixRate = r.In;
    const size_t frames = static_cast<size_t>(r.Out);  // a second
    std::vector<int16_t> sdl = ThroughSdl(r.In, r.Out, frames), ours = ThroughResampler(r.In, r.Out, frames);
    double signal = 0, difference = 0;
    int worst = 0;
    for (size_t i = 0; i < sdl.size(); ++i) {
        signal += static_cast<double>(sdl[i]) * sdl[i];
        int d = std::abs(sdl[i] - ours[i]);
        difference += static_cast<double>(d) * d;
        worst = std::max(worst, d);
    }
    double decibels = 10 * std::log10(std::max(difference, 1.0) / signal);
    EXPECT_LT(decibels, -90) << "difference " << decibels << " dB";
    EXPECT_LE(worst, 1) << "a frame apart by " << worst;
}

INSTANTIATE_TEST_SUITE_P(MixAndDeviceRates, ResamplerAgainstSdl,
                         testing::Values(Rates{30000, 48000}, Rates{14000, 48000}, Rates{6000, 44100},
                                         Rates{30000, 44100}, Rates{24000, 22050}, Rates{30000, 30000},
                                         Rates{16000, 11025}));

}  // namespace
