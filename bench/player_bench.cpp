// Mixing cost of the module player: one iteration renders one second of a busy four-channel
// module (a note on every channel every row, with vibrato and volume slides) at the given rate.
// Run by hand from the release build; not part of the tests.
#include "../tests/media/player_support.h"
#include "media/media.h"
#include "pc/pc.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace modtest;

modtest::Module BusyModule() {
    Module m;
    m.Samples.push_back({SquareWave(256, 16, 90), 64, true});
    m.Samples.push_back({SquareWave(200, 5, 70), 48, true});
    m.Samples.push_back({SquareWave(512, 64, 110), 56, true});
    m.Samples.push_back({SquareWave(128, 3, 60), 40, true});
    m.Orders = {0, 1};
    const uint16_t periods[] = {C2, G2, C3, 320};
    for (size_t p = 0; p < 2; ++p) {
        for (int row = 0; row < 64; ++row) {
            for (int c = 0; c < 4; ++c) {
                uint8_t effect = (row + c) % 3 == 0 ? 0x4 : 0xA;  // vibrato or volume slide
                uint8_t param = effect == 0x4 ? 0x46 : 0x01;
                uint16_t period = periods[(size_t(row + c) + p) % 4];
                m.At(p, row, c) = {period, uint8_t(c + 1), effect, param};
            }
        }
    }
    return m;
}

void StartOnce(const fs::path& folder) {
    static bool started = false;
    if (started) return;
    StartHeadlessMachine();
    fs::create_directories(folder);
    fs::current_path(folder);
    WriteBytes("BUSY.MOD", ModuleBytes(BusyModule()));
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

}  // namespace
