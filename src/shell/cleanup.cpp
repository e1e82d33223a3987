// Placeholder: these routines arrive with their own change.
#include "shell/shell.h"

namespace shell {

void CleanupContentFiles() {}

}  // namespace shell
