// The window host's present at 1024x768: a whole changed frame in mode 16 (a page wipe), one
// in mode 19 (a step of a fade through the colour-register ports), a pass of the level meters;
// and memcpy of the window's pixels as the yardstick. On SDL's dummy video driver by default
// (our own work only: the driver sends nothing); SDL_VIDEODRIVER=x11 with a display measures
// the sending too. Run by hand from the release build.
#include "hosts/hosts.h"
#include "ui/ui.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

using namespace pc;

constexpr int WindowWidth = 1024, WindowHeight = 768;

// The window host on the dummy driver, its window at 1024x768, with the screen in `mode`.
void StartOnce(int mode) {
    static bool started = false;
    if (!started) {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        MachineSettings settings;
        settings.Audio = AudioKind::None;
        settings.Pace = false;
        hosts::StartMachine(settings);
        if (SDL_Window* window = SDL_GetWindowFromID(1)) SDL_SetWindowSize(window, WindowWidth, WindowHeight);
        hosts::WindowHost.TakeInput();
        started = true;
    }
    if (BiosVideoMode() != mode) SetBiosVideoMode(mode);
    hosts::window::Present();
}

void WholeFrameMode16(benchmark::State& state) {
    StartOnce(EgaMode);
    int colour = 0;
    for (auto _ : state) {
        state.PauseTiming();
        SetFillColour(colour++ % 2 == 0 ? LightGrey : DarkGrey);
        FillBar(0, 0, ScreenWidth - 1, ScreenHeight - 1);
        SetColour(White);
        for (int y = 0; y < ScreenHeight; y += 10) DrawText(8, y, "Glimmerquays 30: the whole screen changes");
        state.ResumeTiming();
        hosts::window::Present();
    }
}

void WholeFrameMode19(benchmark::State& state) {
    StartOnce(VgaMode);
    uint8_t* picture = PictureMemory();
    for (int i = 0; i < PictureBytes; ++i) picture[i] = static_cast<uint8_t>(i % 320 + i / 320);
    int step = 0;
    for (auto _ : state) {
        state.PauseTiming();
        OutPort(0x3C8, 0);
        for (int i = 0; i < 768; ++i) OutPort(0x3C9, static_cast<uint8_t>((i + step) % 64));
        ++step;
        state.ResumeTiming();
        hosts::window::Present();
    }
}

void MeterUpdate(benchmark::State& state) {
    StartOnce(EgaMode);
    SetFillColour(LightGrey);
    FillBar(0, 0, ScreenWidth - 1, ScreenHeight - 1);
    hosts::window::Present();
    int level = 0;
    for (auto _ : state) {
        level = (level + 12) % 64;
        ui::DrawLevelBar(level, 610, 340);
        ui::DrawLevelBar(63 - level, 10, 340);
        ui::DrawLevelBar(level / 2, 20, 340);
        ui::DrawLevelBar(63 - level / 2, 620, 340);
        hosts::window::Present();
    }
}

void MemcpyOfTheWindow(benchmark::State& state) {
    std::vector<uint32_t> from(WindowWidth * WindowHeight, 0x555555), to(WindowWidth * WindowHeight);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), to.size() * sizeof to[0]);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
}

BENCHMARK(WholeFrameMode16)->Unit(benchmark::kMicrosecond);
BENCHMARK(WholeFrameMode19)->Unit(benchmark::kMicrosecond);
BENCHMARK(MeterUpdate)->Unit(benchmark::kMicrosecond);
BENCHMARK(MemcpyOfTheWindow)->Unit(benchmark::kMicrosecond);

}  // namespace
