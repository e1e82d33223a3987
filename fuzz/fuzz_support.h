// What every fuzz target shares: a scratch folder made the current directory (the viewer finds
// its files by DOS name there), the headless machine started in it, the input written to a file,
// and input scripts that leave the viewer's waits. Included by the fuzz_*.cpp targets.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "hosts/hosts.h"
#include "pc/pc.h"
#include "session/session.h"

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

// Once per process: the scratch folder and the machine as the unit tests have it (headless,
// silent, unpaced), the printer a device that takes everything, mode 16 open.
inline void StartFuzzMachine(const char* target, int* argc, char*** argv) {
    const fs::path start = fs::current_path();
    AnchorPathArguments(argc, argv, start);
    ScratchFolder =
        fs::temp_directory_path() / (std::string("glimmer-fuzz-") + target + "-" + std::to_string(::getpid()));
    fs::remove_all(ScratchFolder);
    fs::create_directories(ScratchFolder);
    fs::current_path(ScratchFolder);
    std::atexit(RemoveScratchFolder);
    std::fprintf(stderr, "%s: scratch folder %s\n", target, ScratchFolder.c_str());

    pc::MachineSettings settings;
    settings.Video = pc::VideoKind::Headless;
    settings.Audio = pc::AudioKind::Null;
    settings.Pace = false;
    settings.Printer = "/dev/null";
    hosts::StartMachine(settings);
    pc::OpenPrinter();
    pc::InitGraphics();
    session::MouseEnabled = false;
    session::PrintToPrinter = false;
}

inline void WriteFile(const std::string& name, const uint8_t* data, size_t size) {
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

// Nothing of the run before: no keys in the buffer or half read, no button held, and the
// script given as the only input to come.
inline void ResetInput(std::string_view script) {
    hosts::headless::ForgetInput();
    hosts::headless::LoadScript(script);
}

// One script line a keystroke, each after a pause: a message box empties the keyboard buffer
// when it opens, and the pause keeps the keys after it from being swallowed with it.
inline std::string KeyLines(std::string_view line, int times) {
    std::string script;
    for (int i = 0; i < times; ++i) {
        script += "wait 20\n";
        script += line;
        script += "\n";
    }
    return script;
}

// Enough Esc keys to leave any nest of waits the readers open and `boxes` message boxes shown
// one after another, then a long pause, so a reader that waits on never meets a used-up script
// (which would end the process): it shows up as a slow input instead.
inline std::string LeaveEverything(size_t boxes) {
    return KeyLines("key 27", 64 + static_cast<int>(boxes)) + "wait 100000000\n";
}

// A finding of a harness check: reported as a crash, with the input saved by libFuzzer.
inline void Require(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}

}  // namespace fuzzing
