// Placeholder: these routines arrive with their own change.
#include "screen/screen.h"

namespace screen {

bool MousePresent() { return false; }
void MouseCall(uint16_t&, uint16_t&, uint16_t&, uint16_t&) {}
void ShowMouse() {}
void HideMouse() {}
void ReadMouse(int16_t&, int16_t&, bool&, bool&) {}
void SetMenuPointer() {}
void SetPagerPointer() {}
void FlushKeyboard() {}
void WaitForInput(int, bool, int16_t&, int16_t&, uint8_t& key) { key = platform::ReadKey(); }

}  // namespace screen
