// Placeholder: these routines arrive with their own change.
#include "screen/screen.h"

namespace screen {

void ShowMessageBox(int16_t, int16_t, int16_t, std::string_view, const BoxLines&) {}
void ShowPicture(std::string_view, bool, uint8_t& key) { key = 27; }

}  // namespace screen
