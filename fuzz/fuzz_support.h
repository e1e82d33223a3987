// What the viewer's fuzz targets share besides the scratch folder (fuzz_scratch.h): the headless
// machine started in it and input scripts that leave the viewer's waits. Included by the
// fuzz_*.cpp targets of the viewer's readers.
#pragma once

#include <string>
#include <string_view>

#include "fuzz_scratch.h"
#include "hosts/hosts.h"
#include "pc/pc.h"
#include "session/session.h"

namespace fuzzing {

// Once per process: the scratch folder and the machine as the unit tests have it (headless,
// silent, unpaced), the printer a device that takes everything, mode 16 open.
inline void StartFuzzMachine(const char* target, int* argc, char*** argv) {
    EnterScratchFolder(target, argc, argv);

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

}  // namespace fuzzing
