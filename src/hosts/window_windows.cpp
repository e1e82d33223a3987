// The window host on Windows: SDL's own wait and window surface serve, and the window manager's
// word on full screen and size is SDL's.
#include "hosts/window.h"

namespace hosts::window {

InputLocale::InputLocale() {}
InputLocale::~InputLocale() {}
void WatchDisplay() {}
void CloseDisplay() {}
bool DisplayTellsFullScreen(bool&) { return false; }
bool DisplayWindowSize(int&, int&) { return false; }
bool WaitOnDisplay(int) { return false; }
bool PresentOnDisplay() { return false; }
void CloseDisplayPicture() {}

}  // namespace hosts::window
