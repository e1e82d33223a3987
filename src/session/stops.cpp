// The fatal stops every layer may take: the run-time error report and the end with its number.
#include "session/session.h"
#include "viewers/viewers.h"

#include <new>

namespace session {

void StopWithFileError(int error) {
    viewers::DiscardUnfinishedCopy();
    pc::WriteErrorOnConsole("Runtime error " + std::to_string(error));
    pc::EndProcess(error);
}

// With the heap used up the message is a fixed text. Writing it on the console takes a little
// heap; should even that fail, the allocation throws instead of coming back here for ever.
void StopOutOfMemory() {
    std::set_new_handler(nullptr);
    pc::WriteErrorOnConsole("Runtime error 203");
    pc::EndProcess(pc::dos::OutOfMemory);
}

}  // namespace session
