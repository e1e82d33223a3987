// Fuzz target for the icon readers: the input is an icon file, fuzz.ico, checked by
// IconFileValid, read by LoadIcon and drawn by DrawIcon (also at the screen's corner, clipped);
// DecodeIcon gets the bytes straight as an image.
#include "fuzz_support.h"
#include "media/media.h"

namespace {

void RequireColours(const media::IconGrid& grid) {
    for (const auto& row : grid)
        for (uint8_t colour : row) fuzzing::Require(colour < 16, "icon colour above 15");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzzing::StartFuzzMachine("icon", argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::WriteFile("fuzz.ico", data, size);
    RequireColours(media::DecodeIcon(data, size));
    bool valid = media::IconFileValid("fuzz.ico");
    RequireColours(media::LoadIcon("fuzz.ico"));
    if (valid) {
        media::DrawIcon("fuzz.ico", 45, 70);
        media::DrawIcon("fuzz.ico", 620, 340);
    }
    return 0;
}
