// Opening the 640x350 16-colour screen on which the whole viewer runs, or, on a machine
// without EGA/VGA, the notice and the ASCII copy instead. Called once by the intro.
#include "screen/screen.h"
#include "shell/shell.h"

namespace screen {

void StartGraphics() {
    // The EGA/VGA driver is built into the graphics library; no driver file is looked for.
    if (!platform::InitGraphics()) {
        platform::ConsoleWriteLine();
        platform::ConsoleWriteLine();
        platform::ConsoleWriteLine("Glimmerquays Error #1");
        platform::ConsoleWriteLine("This program will only work with EGA/VGA colour systems");
        platform::ConsoleWriteLine("so we are attempting to compensate by creating an ASCII");
        platform::ConsoleWriteLine("copy of the magazine.");
        shell::BuildAsciiCopy();
    }
    DrawScreenFrame();
    if (shell::MouseEnabled) SetMenuPointer();
}

}  // namespace screen
