// Opening the 640x350 16-colour screen on which the whole viewer runs, or, on a machine
// without EGA/VGA, the notice that the ASCII copy is made instead.
#include "ui/ui.h"
#include "session/session.h"

namespace ui {

bool StartGraphics() {
    // The EGA/VGA driver is built into the graphics library; no driver file is looked for.
    if (!pc::InitGraphics()) {
        pc::ConsoleWriteLine();
        pc::ConsoleWriteLine();
        pc::ConsoleWriteLine("Glimmerquays Error #1");
        pc::ConsoleWriteLine("This program will only work with EGA/VGA colour systems");
        pc::ConsoleWriteLine("so we are attempting to compensate by creating an ASCII");
        pc::ConsoleWriteLine("copy of the magazine.");
        return false;
    }
    DrawScreenFrame();
    if (session::MouseEnabled) SetMenuPointer();
    return true;
}

}  // namespace ui
