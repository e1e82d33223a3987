// Mixing cost of the module player: one iteration renders one second of a busy four-channel
// module (a note on every channel every row, with vibrato and volume slides) at the given rate.
// Beside it the window's resampling of one second of a mix to a 48 kHz device, by the window's
// resampler and by SDL's audio stream, each from a source that costs nothing.
// Run by hand from the release build; not part of the tests.
#include "bench_machine.h"
#include "hosts/resampler.h"
#include "media/media.h"
#include "music.h"
#include "pc/pc.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A square wave of the given half period and amplitude, `length` bytes.
std::vector<int8_t> SquareWave(size_t length, int halfPeriod, int8_t amplitude) {
    std::vector<int8_t> data(length);
    for (size_t i = 0; i < length; ++i) data[i] = (i / size_t(halfPeriod)) % 2 == 0 ? amplitude : int8_t(-amplitude);
    return data;
}

// Four looped square waves, a note on every channel every row with vibrato or a volume slide.
music::Module BusyModule() {
    music::Module m;
    const std::vector<int8_t> waves[] = {SquareWave(256, 16, 90), SquareWave(200, 5, 70), SquareWave(512, 64, 110),
                                         SquareWave(128, 3, 60)};
    const int volumes[] = {64, 48, 56, 40};
    for (int i = 0; i < 4; ++i) m.Samples.push_back({"", waves[i], volumes[i], 0, static_cast<int>(waves[i].size())});
    m.Order = {0, 1};
    m.Patterns.resize(2);
    const int periods[] = {428, 285, 214, 320};  // C-2, G-2, C-3 and one between
    for (size_t p = 0; p < 2; ++p) {
        for (int row = 0; row < 64; ++row) {
            for (int c = 0; c < 4; ++c) {
                int effect = (row + c) % 3 == 0 ? 0x4 : 0xA;  // vibrato or volume slide
                int param = effect == 0x4 ? 0x46 : 0x01;
                int period = periods[(size_t(row + c) + p) % 4];
                m.Patterns[p].Rows[size_t(row)][size_t(c)] = {c + 1, period, effect, param};
            }
        }
    }
    return m;
}

void StartOnce(const fs::path& folder) {
    static bool started = false;
    if (started) return;
    benchmachine::StartHeadless();
    fs::create_directories(folder);
    fs::current_path(folder);
    const std::vector<uint8_t> bytes = music::WriteModule(BusyModule());
    std::ofstream("BUSY.MOD", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    media::DetectSoundDevices();
    started = true;
}

void MixOneSecond(benchmark::State& state) {
    StartOnce(fs::temp_directory_path() / "glimmer-player-bench");
    const int rate = static_cast<int>(state.range(0));
    media::SetChannelVolumes(255, 255, 255, 255);
    uint16_t result = 0;
    media::PlayModule(result, media::SoundBlaster, static_cast<uint16_t>(rate), 0, 4, "BUSY.MOD");
    if (result != 0) {
        state.SkipWithError("the module did not load");
        return;
    }
    std::vector<int16_t> buffer(2 * 512);
    for (auto _ : state) {
        for (int done = 0; done < rate; done += 512) {
            media::RenderMusic(buffer.data(), std::min(512, rate - done));
            benchmark::DoNotOptimize(buffer.data());
        }
    }
    media::StopModule();
    state.SetLabel("one second of music per iteration");
}

BENCHMARK(MixOneSecond)->Arg(14000)->Arg(30000)->Unit(benchmark::kMicrosecond);

constexpr int DeviceRate = 48000, DeviceBuffer = 2048;

// A mix that costs nothing to make: the same frames again.
void SameFrames(int16_t* frames, int count) {
    for (int i = 0; i < 2 * count; ++i) frames[i] = static_cast<int16_t>((i * 7919) % 20000 - 10000);
}

void ResampleOneSecond(benchmark::State& state) {
    const int rate = static_cast<int>(state.range(0));
    hosts::Resampler resampler(SameFrames, rate, DeviceRate);
    std::vector<int16_t> out(2 * DeviceBuffer);
    for (auto _ : state) {
        for (int done = 0; done < DeviceRate; done += DeviceBuffer) {
            resampler.Pull(out.data(), DeviceBuffer);
            benchmark::DoNotOptimize(out.data());
        }
    }
    state.SetLabel("one second at 48 kHz per iteration");
}

BENCHMARK(ResampleOneSecond)->Arg(14000)->Arg(30000)->Unit(benchmark::kMicrosecond);

// The same through SDL's stream, filled as the callback filled it: 256 frames at a time.
void SdlStreamOneSecond(benchmark::State& state) {
    const int rate = static_cast<int>(state.range(0));
    SDL_AudioStream* stream = SDL_NewAudioStream(AUDIO_S16SYS, 2, rate, AUDIO_S16SYS, 2, DeviceRate);
    std::vector<int16_t> out(2 * DeviceBuffer);
    int16_t chunk[2 * 256];
    const int length = static_cast<int>(out.size() * sizeof out[0]);
    for (auto _ : state) {
        for (int done = 0; done < DeviceRate; done += DeviceBuffer) {
            while (SDL_AudioStreamAvailable(stream) < length) {
                SameFrames(chunk, 256);
                SDL_AudioStreamPut(stream, chunk, sizeof chunk);
            }
            SDL_AudioStreamGet(stream, out.data(), length);
            benchmark::DoNotOptimize(out.data());
        }
    }
    SDL_FreeAudioStream(stream);
    state.SetLabel("one second at 48 kHz per iteration");
}

BENCHMARK(SdlStreamOneSecond)->Arg(14000)->Arg(30000)->Unit(benchmark::kMicrosecond);

}  // namespace
