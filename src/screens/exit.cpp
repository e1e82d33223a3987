// Placeholder: these routines arrive with their own change.
#include "screens/screens.h"

namespace screens {

void ExitProgram() { platform::EndProcess(1); }
void ShowCredits() {}

}  // namespace screens
