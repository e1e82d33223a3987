// Placeholder: these routines arrive with their own change.
#include "viewers/viewers.h"

namespace viewers {

void PrintNameLine(std::string_view) {}
void PrintSection() {}

}  // namespace viewers
