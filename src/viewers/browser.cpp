// Placeholder: these routines arrive with their own change.
#include "viewers/viewers.h"

namespace viewers {

void BrowseEntries(std::string_view, int) {}
void DrawEntryList() {}
void ShowScreenShots(int, int) {}

}  // namespace viewers
