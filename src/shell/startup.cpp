// Placeholder: these routines arrive with their own change.
#include "shell/shell.h"

namespace shell {

void RunStartup() {}
int ProbeSoundBlaster() { return 0; }
int16_t DetectCpuClass() { return 4; }
void ProbeEms() {}
uint16_t ChooseMixRate(int16_t, int16_t, bool) { return 14000; }

}  // namespace shell
