// The entry's fixed sequence: the machine and libraries, the expanded-memory test, start-up,
// the intro and the main menu for ever; the fatal stops every subsystem may take.
// Called by main().
#include "media/media.h"
#include "screen/screen.h"
#include "screens/screens.h"
#include "shell/shell.h"

#include <cstdio>
#include <new>

namespace shell {

void StopWithFileError(int error) {
    platform::WriteErrorLine("Runtime error " + std::to_string(error));
    platform::EndProcess(error);
}

void StopOutOfMemory() { StopWithFileError(platform::dos::OutOfMemory); }

void ForcedEnd() {
    media::StopModule();
    platform::CloseGraphics();
    CleanupContentFiles();
    platform::EndProcess(1);
}

void RunViewer(int argc, char** argv) {
    std::string error;
    platform::MachineSettings settings = platform::ReadMachineSettings(error);
    if (!error.empty()) {
        std::fprintf(stderr, "%s\n", error.c_str());
        std::_Exit(2);
    }
    platform::StartMachine(settings);
    platform::SetBreakHandler(ForcedEnd);
    std::set_new_handler([] { StopOutOfMemory(); });
    FirstWord = argc > 1 ? std::string(argv[1]) : std::string();

    // The run-time library, console, graphics library and the printer, opened once for the run.
    platform::OpenPrinter();
    ProbeEms();
    RunStartup();
    screens::RunIntro();
    for (;;) screens::RunMainMenu();
}

}  // namespace shell
