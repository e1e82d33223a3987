// The entry's fixed sequence: the machine and libraries, the expanded-memory test, start-up,
// the intro and the main menu for ever; the fatal stops every subsystem may take.
// Called by main().
#include "media/media.h"
#include "screen/screen.h"
#include "screens/screens.h"
#include "shell/shell.h"

#include <new>

namespace shell {

void StopWithFileError(int error) {
    DiscardUnfinishedCopy();
    platform::WriteErrorOnConsole("Runtime error " + std::to_string(error));
    platform::EndProcess(error);
}

// With the heap used up the message is a fixed text. Writing it on the console takes a little
// heap; should even that fail, the allocation throws instead of coming back here for ever.
void StopOutOfMemory() {
    std::set_new_handler(nullptr);
    platform::WriteErrorOnConsole("Runtime error 203");
    platform::EndProcess(platform::dos::OutOfMemory);
}

void ForcedEnd() {
    DiscardUnfinishedCopy();
    media::StopModule();
    platform::CloseGraphics();
    CleanupContentFiles();
    platform::EndProcess(1);
}

void RunViewer(int argc, char** argv) {
    FirstWord = argc > 1 ? std::string(argv[1]) : std::string();
    if (FirstWord == "--help") ShowHelp();
    if (FirstWord == "--version") ShowVersion();
    std::string error;
    platform::MachineSettings settings = platform::ReadMachineSettings(error);
    // The folder is entered before anything touches a file, so start-up, cleanup and every
    // file by DOS name stay inside it.
    if (error.empty())
        error = platform::EnterWorkFolder(platform::ChooseWorkFolder(platform::GatherWorkFolderFacts()),
                                          settings);
    if (!error.empty()) {
        // A machine the environment describes wrongly: not one of the program's own stops.
        platform::WriteErrorLine(error);
        platform::EndProcess(2);
    }
    platform::StartMachine(settings);
    platform::SetBreakHandler(ForcedEnd);
    std::set_new_handler([] { StopOutOfMemory(); });

    // The run-time library, console, graphics library and the printer, opened once for the run.
    platform::OpenPrinter();
    ProbeEms();
    RunStartup();
    screens::RunIntro();
    for (;;) screens::RunMainMenu();
}

}  // namespace shell
