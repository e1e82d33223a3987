// Placeholder: these routines arrive with their own change.
#include "media/media.h"

namespace media {

void SetVideoMode(uint8_t mode) { platform::SetBiosVideoMode(mode); }
void SetVgaPalette(const Palette&) {}
void LoadPcx(std::string_view) {}
void FadeOutPalette() {}

}  // namespace media
