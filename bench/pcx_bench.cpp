// PCX decoding: the title picture and a picture with no runs at all (every byte a pixel of its
// own), each decoded by LoadPcx through the machine's files onto the picture screen, and by
// SDL2_image's PCX reader into a surface as the yardstick; the same files only opened, read
// and closed through the machine's files show what of LoadPcx's time is not decoding. Run by
// hand from the release build.
#include "bench_machine.h"
#include "media/media.h"
#include "pc/pc.h"

#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// A 320x200 picture whose data has no count byte: pixel values below 192 that never repeat
// twice in a row, so a reader that writes runs as runs gains nothing.
std::string PictureWithoutRuns() {
    std::string file(128, '\0');
    file[0] = 10;
    file[1] = 5;
    file[2] = 1;
    file[3] = 8;
    file[8] = static_cast<char>(319 & 0xFF), file[9] = static_cast<char>(319 >> 8);    // x max
    file[10] = static_cast<char>(199 & 0xFF), file[11] = 0;                            // y max
    file[65] = 1;                                                                      // planes
    file[66] = static_cast<char>(320 & 0xFF), file[67] = static_cast<char>(320 >> 8);  // bytes a line
    for (int i = 0; i < pc::PictureBytes; ++i) file += static_cast<char>((i * 7 + i / 320) % 191);
    file += '\x0C';
    for (int i = 0; i < 768; ++i) file += static_cast<char>(i % 256);
    return file;
}

// The pictures in a folder of their own, made the current folder of the machine.
void StartOnce() {
    static bool started = false;
    if (started) return;
    benchmachine::StartHeadless();
    fs::path folder = fs::temp_directory_path() / "glimmer-pcx-bench";
    fs::create_directories(folder);
    fs::copy_file(fs::path(GLIMMER_CONTENT_DIR) / "intro.pcx", folder / "intro.pcx",
                  fs::copy_options::overwrite_existing);
    std::ofstream(folder / "noruns.pcx", std::ios::binary) << PictureWithoutRuns();
    fs::current_path(folder);
    pc::SetBiosVideoMode(pc::VgaMode);
    started = true;
}

const char* const Pictures[] = {"intro.pcx", "noruns.pcx"};

void LoadPcx(benchmark::State& state) {
    StartOnce();
    const char* name = Pictures[state.range(0)];
    for (auto _ : state) {
        media::LoadPcx(name);
        benchmark::DoNotOptimize(pc::PictureMemory());
    }
    if (media::PcxFailed) state.SkipWithError("the picture did not load");
    state.SetLabel(name);
}

void ReadThroughDosFiles(benchmark::State& state) {
    StartOnce();
    const char* name = Pictures[state.range(0)];
    static uint8_t buffer[65521];
    for (auto _ : state) {
        pc::FileHandle file = pc::NoFile;
        uint32_t size = 0;
        size_t got = 0;
        if (pc::OpenFile(name, file) != 0 || pc::GetFileSize(file, size) != 0 ||
            pc::ReadFile(file, buffer, std::min<size_t>(size, sizeof buffer), got) != 0) {
            state.SkipWithError("the picture could not be read");
            break;
        }
        pc::CloseFile(file);
        benchmark::DoNotOptimize(buffer);
    }
    state.SetLabel(name);
}

void SdlImagePcx(benchmark::State& state) {
    StartOnce();
    const char* name = Pictures[state.range(0)];
    for (auto _ : state) {
        SDL_Surface* surface = IMG_LoadPCX_RW(SDL_RWFromFile(name, "rb"));
        if (surface == nullptr) {
            state.SkipWithError(IMG_GetError());
            break;
        }
        benchmark::DoNotOptimize(surface->pixels);
        SDL_FreeSurface(surface);
    }
    state.SetLabel(name);
}

BENCHMARK(LoadPcx)->DenseRange(0, 1)->Unit(benchmark::kMicrosecond);
BENCHMARK(ReadThroughDosFiles)->DenseRange(0, 1)->Unit(benchmark::kMicrosecond);
BENCHMARK(SdlImagePcx)->DenseRange(0, 1)->Unit(benchmark::kMicrosecond);

}  // namespace
