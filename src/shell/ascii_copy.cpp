// Placeholder: these routines arrive with their own change.
#include "shell/shell.h"

namespace shell {

void BuildAsciiCopy() { platform::EndProcess(1); }

}  // namespace shell
