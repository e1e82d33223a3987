// The window host on SDL2 (placeholder until the real window lands: it reports no display, so
// the machine runs headless without an EGA/VGA adapter).
#include "platform/pc.h"

namespace platform::pc::window {

bool Open() { return false; }
void TakeInput() {}
void Idle() {}
uint64_t Now() { return 0; }
void SleepUntil(uint64_t) {}
void Charge(uint64_t) {}
void Close() {}
bool StartAudio(AudioRenderer, int) { return false; }
void StopAudio() {}
void LockAudio() {}
void UnlockAudio() {}

}  // namespace platform::pc::window
