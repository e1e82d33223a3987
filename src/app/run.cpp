// The run's fixed sequence: the machine and libraries, the expanded-memory test, start-up,
// the intro and the main menu for ever; and the end the user forces.
#include "media/media.h"
#include "ui/ui.h"
#include "screens/screens.h"
#include "app/app.h"
#include "hosts/hosts.h"
#include "session/session.h"
#include "viewers/viewers.h"

#include <new>

namespace app {

void ForcedEnd() {
    viewers::DiscardUnfinishedCopy();
    media::StopModule();
    pc::CloseGraphics();
    session::CleanupContentFiles();
    pc::EndProcess(1);
}

void RunViewer(int argc, char** argv) {
    session::FirstWord = argc > 1 ? std::string(argv[1]) : std::string();
    if (session::FirstWord == "--help") ShowHelp();
    if (session::FirstWord == "--version") ShowVersion();
    std::string error;
    pc::MachineSettings settings = pc::ReadMachineSettings(error);
    // A printer beside the magazine under one of its own files' names would print into the
    // archive, or into a file the magazine reads or deletes at its end: the printout is lost.
    if (settings.Printer.find('/') == std::string::npos && session::IsMagazineFileName(settings.Printer)) {
        if (!error.empty()) error += "\n";
        error +=
            "The printer cannot be \"" + settings.Printer + "\" (GLIMMER_LPT1): the magazine has a file of that name";
    }
    // The folder is entered before anything touches a file, so start-up, cleanup and every
    // file by DOS name stay inside it.
    if (error.empty())
        error = hosts::EnterWorkFolder(hosts::ChooseWorkFolder(hosts::GatherWorkFolderFacts()), settings);
    if (!error.empty()) {
        // A machine the environment describes wrongly: not one of the program's own stops.
        pc::WriteErrorLine(error);
        pc::EndProcess(2);
    }
    hosts::StartMachine(settings);
    pc::SetBreakHandler(ForcedEnd);
    std::set_new_handler([] { session::StopOutOfMemory(); });

    // The run-time library, console, graphics library and the printer, opened once for the run.
    pc::OpenPrinter();
    ProbeEms();
    RunStartup();
    screens::RunIntro();
    for (;;) screens::RunMainMenu();
}

}  // namespace app
