// Whole-run cost of unpacking the issue: one iteration runs the built mag.30 in an empty folder
// (checking the whole archive, then writing every content file), as start-up does at every
// start. The target is well under a tenth of a second. Run by hand from the release build.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

void UnpackIssue(benchmark::State& state) {
    const fs::path archive = fs::path(GLIMMER_RUN_DIR) / "mag.30";
    if (!fs::exists(archive)) {
        state.SkipWithError("mag.30 is not built");
        return;
    }
    const fs::path folder = fs::temp_directory_path() / ("glimmer-unpack-" + std::to_string(getpid()));
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(folder);
        fs::create_directories(folder);
        fs::copy_file(archive, folder / "maga.exe");
        state.ResumeTiming();
        pid_t pid = fork();
        if (pid == 0) {
            if (chdir(folder.c_str()) != 0) _exit(126);
            execl("./maga.exe", "maga.exe", static_cast<char*>(nullptr));
            _exit(127);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) state.SkipWithError("the archive did not unpack");
    }
    fs::remove_all(folder);
}

BENCHMARK(UnpackIssue)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
