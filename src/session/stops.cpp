// The fatal stops every layer may take: the run-time error report and the end with its number.
#include "session/session.h"

#include <new>

namespace session {

namespace {
StopCleanup Cleanup = nullptr;
}

void SetStopCleanup(StopCleanup cleanup) { Cleanup = cleanup; }

void StopWithFileError(int error) {
    if (Cleanup != nullptr) {
        StopCleanup cleanup = Cleanup;
        Cleanup = nullptr;  // a stop inside the cleanup does not run it again
        cleanup();
    }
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
