// Placeholder: these routines arrive with their own change.
#include "viewers/viewers.h"

namespace viewers {

void ShowEntryText(int) {}

}  // namespace viewers
