// The program's top: the whole run (machine start, start-up, intro and the endless main menu),
// the start-up checks and unpacking, the forced end, and the texts of --help and --version.
#pragma once

#include "pc/pc.h"

#include <cstdint>

namespace app {

// The whole run: machine start, library set-up, start-up, intro and the endless main menu.
[[noreturn]] void RunViewer(int argc, char** argv);

// The first words "--help" and "--version": the text on standard output, exit code 0, before
// anything else happens.
[[noreturn]] void ShowHelp();
[[noreturn]] void ShowVersion();

// The end the user forces by closing the window, the terminal or with SIGINT/SIGTERM: music stopped,
// graphics closed, content cleaned up, exit code 1.
[[noreturn]] void ForcedEnd();

// ---------------------------------------------------------------------------------------------
// Start-up checks, options and unpacking

void RunStartup();
int ProbeSoundBlaster();  // command port (base + 0Ch) of a card that answered, else 0
int16_t DetectCpuClass();
void ProbeEms();  // sets session::EmsPresent
// The playback rate for a processor class and device, expanded memory overriding the class.
uint16_t ChooseMixRate(int16_t cpuClass, int16_t soundDevice, bool emsPresent);

}  // namespace app
