// The texts of the first words "--help" and "--version": the options, the machine settings and
// where the viewer works.
#include "app/app.h"
#include "hosts/hosts.h"

#include <cstdio>

#ifdef _WIN32
#include "posix_calls.h"  // after every other header: the POSIX calls on Windows
#else
#include <csignal>
#endif

namespace app {

namespace {

constexpr std::string_view HelpText =
    "Usage: glimmerquays [n | p | c | skip]\n"
    "The reader of Glimmerquays issue 30 (April 1994), a disk magazine of computer-game hints.\n"
    "\n"
    "Only the first word counts:\n"
    "  n, N       no mouse: letter keys, cursor keys, Return and Esc drive the viewer\n"
    "  p, P       print every text you open instead of showing it\n"
    "  c, C       write the ASCII copy ZUZ30.DOC and end\n"
    "  skip       no credits when you leave\n"
    "  --help     this text\n"
    "  --version  the version\n"
    "\n"
    "Machine settings (environment variables, each optional):\n"
    "  GLIMMER_VIDEO       window, headless, none (no EGA/VGA adapter)\n"
    "  GLIMMER_INPUT       an input script for the headless host\n"
    "  GLIMMER_SHOTS       the folder for the script's screenshots\n"
    "  GLIMMER_SHOT_SIZE   WIDTHxHEIGHT: screenshots as a window that size shows them\n"
    "  GLIMMER_AUDIO       sdl, null (renders, plays nothing), none (no sound card)\n"
    "  GLIMMER_MOUSE       present, none, iret\n"
    "  GLIMMER_CPU         8086, 286, 386, 386-cr0-fixed, 486\n"
    "  GLIMMER_EMS         0, 1\n"
    "  GLIMMER_SB          none, a base port 210 to 280 (hex), stuck\n"
    "  GLIMMER_FREE_BYTES  the free bytes the drive reports\n"
    "  GLIMMER_DRIVE       the drive letter\n"
    "  GLIMMER_LPT1        the printer: a file or device path (default @)\n"
    "  GLIMMER_PACE        386 (drawing paced like a 386 with EGA), off\n"
    "  GLIMMER_SCALE       sharp, nearest, linear, square\n"
    "  GLIMMER_HOME        the folder the viewer works in\n"
    "\n"
    "To quit: the right button (or Esc) on the main menu, then y.\n"
    "In the window: Alt+Enter toggles full screen, Ctrl+C copies the screen's text,\n"
    "Ctrl+F5 saves a screenshot.";

// The text with the printer's file of this system where it has '@'.
std::string WithPrinterFile(std::string_view text) {
    std::string out(text);
    for (size_t at; (at = out.find('@')) != std::string::npos;) out.replace(at, 1, pc::DefaultPrinterFile);
    return out;
}

// A reader that has gone (`glimmerquays --help | true`) makes the writes fail instead of ending
// the process by SIGPIPE, so the run ends with 1 as for a full disk. Nothing but the text follows,
// so the signal stays ignored to the end.
void TakeClosedOutputAsFailedWrite() { std::signal(SIGPIPE, SIG_IGN); }

// Ends the run after its text: with 1 when the text could not be written (a full disk, a
// closed output), so that whoever reads it does not take nothing for the text.
[[noreturn]] void EndAfterText() {
    if (std::ferror(stdout)) {
        pc::WriteErrorLine("The text could not be written to standard output.");
        pc::EndProcess(1);
    }
    pc::EndProcess(0);
}

}  // namespace

void ShowHelp() {
    TakeClosedOutputAsFailedWrite();
    pc::WriteOutputLine(WithPrinterFile(HelpText));
    hosts::WorkFolder folder = hosts::ChooseWorkFolder(hosts::GatherWorkFolderFacts());
    if (!folder.Own) {
        pc::WriteOutputLine("It works in the current folder, as it does from its build folder (mag.30 beside it).");
    } else if (folder.Path.empty()) {
        pc::WriteOutputLine("It works in a folder of its own: set GLIMMER_HOME, there is no home folder.");
    } else {
        pc::WriteOutputLine("It works in " + hosts::ShownPath(folder.Path) +
                            WithPrinterFile(": bonus files, ZUZ30.DOC, @ and screenshots stay there."));
    }
    EndAfterText();
}

void ShowVersion() {
    TakeClosedOutputAsFailedWrite();
    pc::WriteOutputLine(std::string("glimmerquays ") + GLIMMER_VERSION);
    EndAfterText();
}

}  // namespace app
