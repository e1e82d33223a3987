// Fuzz target for the PCX reader: the input is a picture file, fuzz.pcx, decoded by LoadPcx into
// the picture memory with its palette, as the screen shots and the title picture are.
#include "fuzz_support.h"
#include "media/media.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzzing::StartFuzzMachine("pcx", argc, argv);
    media::SetVideoMode(pc::VgaMode);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The first two bytes are one fixed-size read: a shorter file stops the viewer with
    // "Runtime error 100", which is its documented answer and would end the fuzzer too.
    if (size < 2) return 0;
    fuzzing::WriteFile("fuzz.pcx", data, size);
    media::PicturePalette.fill(0);
    media::LoadPcx("fuzz.pcx");
    if (!media::PcxFailed) {
        for (uint8_t value : media::PicturePalette) fuzzing::Require(value < 64, "palette value above 6 bits");
        media::SetVgaPalette(media::PicturePalette);
    }
    return 0;
}
