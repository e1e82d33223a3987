// The ASCII copy: the whole ZUZ30.DOC written from the fourteen documents, and from
// documents each holding ten times their text, to show that the copy's cost grows with the
// bytes read and no faster. Run by hand from the release build.
#include "bench_machine.h"
#include "pc/pc.h"
#include "viewers/viewers.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// A folder of its own for each size, holding every section's document with its text repeated.
fs::path DocumentFolder(int copies) {
    fs::path folder = fs::temp_directory_path() / ("glimmer-ascii-copy-bench-" + std::to_string(copies));
    fs::create_directories(folder);
    for (const auto& section : viewers::CopySections) {
        const std::string name(section.Document);
        std::ifstream in(fs::path(GLIMMER_CONTENT_DIR) / name, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        std::ofstream out(folder / name, std::ios::binary | std::ios::trunc);
        for (int i = 0; i < copies; ++i) out << text.str();
    }
    return folder;
}

void AsciiCopy(benchmark::State& state) {
    benchmachine::StartHeadless();
    const int copies = static_cast<int>(state.range(0));
    fs::current_path(DocumentFolder(copies));
    for (auto _ : state) viewers::WriteAsciiCopy();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(fs::file_size("ZUZ30.DOC")));
}

BENCHMARK(AsciiCopy)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

}  // namespace
