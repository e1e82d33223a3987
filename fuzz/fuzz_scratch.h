// The scratch folder every fuzz target works in, made the current directory at the start (the
// viewer finds its files by DOS name there, the extractor unpacks there), with libFuzzer's
// relative paths kept to the folder the target started in; the input written to a file; the
// harness's own checks. Included by fuzz_support.h and by fuzz_archive.cpp, which needs no machine.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fuzzing {

namespace fs = std::filesystem;

inline fs::path ScratchFolder;

// A stop of the viewer (a run-time error, a used-up script) ends the process without running
// exit handlers, so then the folder stays, with the input that did it.
inline void RemoveScratchFolder() {
    std::error_code ec;
    fs::remove_all(ScratchFolder, ec);
}

// libFuzzer reads its corpus folders and writes its findings after LLVMFuzzerInitialize, by
// then relative to the scratch folder: relative paths on the command line are made absolute,
// and the findings go to the folder the target was started in unless a prefix is given.
inline void AnchorPathArguments(int* argc, char*** argv, const fs::path& start) {
    static std::vector<std::string> texts;
    static std::vector<char*> pointers;
    const std::vector<std::string> pathFlags = {
        "-artifact_prefix=", "-exact_artifact_path=", "-dict=", "-features_dir=", "-seed_inputs="};
    bool prefixGiven = false;
    texts.clear();
    for (int i = 0; i < *argc; ++i) {
        std::string arg = (*argv)[i];
        if (i > 0 && !arg.empty() && arg[0] != '-' && fs::path(arg).is_relative()) {
            arg = (start / arg).string();
        }
        for (const std::string& flag : pathFlags) {
            if (arg.rfind(flag, 0) != 0) continue;
            if (flag == "-artifact_prefix=") prefixGiven = true;
            std::string value = arg.substr(flag.size());
            if (!value.empty() && fs::path(value).is_relative() && flag != "-seed_inputs=")
                arg = flag + (start / value).string();
        }
        texts.push_back(arg);
    }
    if (!prefixGiven) texts.push_back("-artifact_prefix=" + start.string() + "/");
    pointers.clear();
    for (std::string& text : texts) pointers.push_back(text.data());
    pointers.push_back(nullptr);
    *argc = static_cast<int>(texts.size());
    *argv = pointers.data();
}

// Once per process: a fresh scratch folder, made the current directory and removed at a normal end.
inline void EnterScratchFolder(const char* target, int* argc, char*** argv) {
    const fs::path start = fs::current_path();
    AnchorPathArguments(argc, argv, start);
    ScratchFolder =
        fs::temp_directory_path() / (std::string("glimmer-fuzz-") + target + "-" + std::to_string(::getpid()));
    fs::remove_all(ScratchFolder);
    fs::create_directories(ScratchFolder);
    fs::current_path(ScratchFolder);
    std::atexit(RemoveScratchFolder);
    std::fprintf(stderr, "%s: scratch folder %s\n", target, ScratchFolder.c_str());
}

inline void WriteFile(const std::string& name, const uint8_t* data, size_t size) {
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

// A finding of a harness check: reported as a crash, with the input saved by libFuzzer.
inline void Require(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}

}  // namespace fuzzing
