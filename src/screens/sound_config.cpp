// Placeholder: these routines arrive with their own change.
#include "screens/screens.h"

namespace screens {

void ShowSoundConfiguration() {}

}  // namespace screens
