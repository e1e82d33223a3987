// Placeholder: these routines arrive with their own change.
#include "media/media.h"

namespace media {

bool IconFileValid(std::string_view) { return false; }
IconGrid LoadIcon(std::string_view) { return {}; }
void PaintIcon(int16_t, int16_t, const IconGrid&) {}
void DrawIcon(std::string_view, int16_t, int16_t) {}

}  // namespace media
