// Placeholder: these routines arrive with their own change.
#include "viewers/viewers.h"

namespace viewers {

void ShowCheats(std::string_view) {}
void ShowCheat(int) {}

}  // namespace viewers
