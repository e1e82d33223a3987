// Placeholder: these routines arrive with their own change.
#include "viewers/viewers.h"

namespace viewers {

void ShowDocument(std::string_view) {}

}  // namespace viewers
