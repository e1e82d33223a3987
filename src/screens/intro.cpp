// Placeholder: these routines arrive with their own change.
#include "screens/screens.h"

namespace screens {

void RunIntro() {}
void LoadShortText(std::string_view) {}
void DrawShortText(int16_t, int16_t) {}

}  // namespace screens
