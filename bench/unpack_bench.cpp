// The cost of unpacking, side by side with its yardsticks in one run: the extractor of mag.30
// run as start-up runs it (a process in an empty folder), `unzip -o` of a `zip -9` of the same
// files, and zlib's inflate of the same packed members in memory. Once for the issue's own
// archive and once for an archive of 800 files made from the issue's content, which shows a
// cost that grows faster than the number of files. Run by hand from the release build, e.g.
// with --benchmark_repetitions=10 (medians and ranges are reported).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "archive/magarchive.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

Bytes ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const fs::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Runs a program in a folder, its output thrown away; gives its exit code.
int RunIn(const fs::path& folder, const std::vector<std::string>& command) {
    pid_t pid = fork();
    if (pid == 0) {
        if (chdir(folder.c_str()) != 0) _exit(126);
        if (!freopen("/dev/null", "w", stdout)) _exit(126);
        std::vector<char*> argv;
        for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// One set of files, packed both ways, and its members as packed (for inflate alone).
struct Fixture {
    fs::path Root;
    fs::path Archive, Zip;
    std::vector<archive::PackedFile> Files;
    size_t LargestMember = 0;
    bool Ready = false;
    ~Fixture() {
        std::error_code ignored;
        if (!Root.empty()) fs::remove_all(Root, ignored);
    }
};

std::vector<archive::PackedFile> IssueFiles() {
    std::vector<archive::PackedFile> files;
    for (const auto& entry : fs::directory_iterator(GLIMMER_CONTENT_DIR))
        if (entry.is_regular_file()) files.push_back({entry.path().filename().string(), ReadBytes(entry.path())});
    std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) { return a.Name < b.Name; });
    return files;
}

// 800 files: the issue's content over and over under numbered names.
std::vector<archive::PackedFile> EightHundredFiles() {
    std::vector<archive::PackedFile> issue = IssueFiles(), files;
    for (size_t i = 0; i < 800 && !issue.empty(); ++i) {
        const archive::PackedFile& from = issue[i % issue.size()];
        char name[16];
        std::snprintf(name, sizeof name, "F%04zu%s", i, from.Name.substr(from.Name.find('.')).c_str());
        files.push_back({name, from.Data});
    }
    return files;
}

Fixture& GetFixture(const std::string& which) {
    static std::map<std::string, Fixture> fixtures;
    Fixture& f = fixtures[which];
    if (f.Ready) return f;
    f.Files = which == "issue" ? IssueFiles() : EightHundredFiles();
    f.Root = fs::temp_directory_path() / ("glimmer-unpack-" + which + "-" + std::to_string(getpid()));
    fs::remove_all(f.Root);
    fs::create_directories(f.Root / "files");
    std::vector<std::string> zip = {"/usr/bin/zip", "-9", "-q", "-j", (f.Root / "same.zip").string()};
    for (const archive::PackedFile& file : f.Files) {
        WriteBytes(f.Root / "files" / file.Name, file.Data);
        zip.push_back((f.Root / "files" / file.Name).string());
        f.LargestMember = std::max(f.LargestMember, file.Data.size());
    }
    Bytes archive = ReadBytes(MAGEXTRACT_BINARY);
    std::string reason;
    if (archive.empty() || !archive::AppendArchive(f.Files, archive, reason) || RunIn(f.Root, zip) != 0) return f;
    f.Archive = f.Root / "maga.exe";
    WriteBytes(f.Archive, archive);
    fs::permissions(f.Archive, fs::perms::owner_all);
    f.Zip = f.Root / "same.zip";
    f.Ready = true;
    return f;
}

// An empty folder for one unpacking, made outside the timing.
fs::path EmptyFolder(benchmark::State& state, const Fixture& f) {
    state.PauseTiming();
    const fs::path folder = f.Root / "out";
    fs::remove_all(folder);
    fs::create_directories(folder);
    state.ResumeTiming();
    return folder;
}

void Extractor(benchmark::State& state, const std::string& which) {
    Fixture& f = GetFixture(which);
    if (!f.Ready) return state.SkipWithError("the extractor or zip is missing");
    for (auto _ : state) {
        const fs::path folder = EmptyFolder(state, f);
        if (RunIn(folder, {f.Archive.string()}) != 0) return state.SkipWithError("the archive did not unpack");
    }
    state.counters["files"] = static_cast<double>(f.Files.size());
}

// The viewer's own way: the archive unpacked in its process, as the command interpreter does it.
void InProcess(benchmark::State& state, const std::string& which) {
    Fixture& f = GetFixture(which);
    if (!f.Ready) return state.SkipWithError("the extractor or zip is missing");
    const fs::path home = fs::current_path();
    for (auto _ : state) {
        const fs::path folder = EmptyFolder(state, f);
        fs::current_path(folder);
        int fd = open(f.Archive.c_str(), O_RDONLY | O_CLOEXEC);
        std::string reason;
        bool unpacked = fd >= 0 && archive::ExtractArchiveFile(fd, reason);
        if (fd >= 0) close(fd);
        fs::current_path(home);
        if (!unpacked) return state.SkipWithError("the archive did not unpack");
    }
    state.counters["files"] = static_cast<double>(f.Files.size());
}

void Unzip(benchmark::State& state, const std::string& which) {
    Fixture& f = GetFixture(which);
    if (!f.Ready) return state.SkipWithError("the extractor or zip is missing");
    for (auto _ : state) {
        const fs::path folder = EmptyFolder(state, f);
        if (RunIn(folder, {"/usr/bin/unzip", "-o", "-qq", f.Zip.string()}) != 0)
            return state.SkipWithError("unzip failed");
    }
    state.counters["files"] = static_cast<double>(f.Files.size());
}

// zlib alone: every member the extractor inflates, inflated in memory from the same bytes.
void ZlibInflate(benchmark::State& state, const std::string& which) {
    Fixture& f = GetFixture(which);
    if (!f.Ready) return state.SkipWithError("the extractor or zip is missing");
    std::vector<Bytes> packed;
    for (const archive::PackedFile& file : f.Files) {
        uLongf length = compressBound(static_cast<uLong>(file.Data.size()));
        Bytes out(length);
        compress2(out.data(), &length, file.Data.data(), static_cast<uLong>(file.Data.size()), Z_BEST_COMPRESSION);
        out.resize(length);
        packed.push_back(length < file.Data.size() ? out : Bytes());  // stored members need no inflate
    }
    Bytes output(f.LargestMember + 1);
    for (auto _ : state) {
        for (size_t i = 0; i < packed.size(); ++i) {
            if (packed[i].empty()) continue;
            uLongf length = static_cast<uLongf>(output.size());
            uLong in = static_cast<uLong>(packed[i].size());
            if (uncompress2(output.data(), &length, packed[i].data(), &in) != Z_OK)
                return state.SkipWithError("zlib refused a member");
        }
        benchmark::DoNotOptimize(output.data());
    }
    state.counters["files"] = static_cast<double>(f.Files.size());
}

void Ranges(benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kMillisecond)->UseRealTime();
    b->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });
    b->ComputeStatistics("max", [](const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); });
}

BENCHMARK_CAPTURE(Extractor, Issue, std::string("issue"))->Apply(Ranges);
BENCHMARK_CAPTURE(InProcess, Issue, std::string("issue"))->Apply(Ranges);
BENCHMARK_CAPTURE(Unzip, Issue, std::string("issue"))->Apply(Ranges);
BENCHMARK_CAPTURE(ZlibInflate, Issue, std::string("issue"))->Apply(Ranges);
BENCHMARK_CAPTURE(Extractor, Files800, std::string("800"))->Apply(Ranges);
BENCHMARK_CAPTURE(InProcess, Files800, std::string("800"))->Apply(Ranges);
BENCHMARK_CAPTURE(Unzip, Files800, std::string("800"))->Apply(Ranges);
BENCHMARK_CAPTURE(ZlibInflate, Files800, std::string("800"))->Apply(Ranges);

}  // namespace
