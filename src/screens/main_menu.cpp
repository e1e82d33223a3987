// Placeholder: these routines arrive with their own change.
#include "screens/screens.h"

namespace screens {

void BuildTables() {}
void DrawMainMenu() {}
void RunMainMenu() { platform::ReadKey(); }

}  // namespace screens
