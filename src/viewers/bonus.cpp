// Placeholder: these routines arrive with their own change.
#include "viewers/viewers.h"

namespace viewers {

void ShowBonusEntry(int) {}

}  // namespace viewers
