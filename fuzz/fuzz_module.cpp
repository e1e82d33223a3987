// Fuzz target for the module player: the input is a module file, fuzz.mod, loaded by PlayModule
// and rendered tick by tick through RenderMusic (the level rule reads every row's events), with
// the same bytes mixed over it as the voice sample.
#include "fuzz_support.h"
#include "media/media.h"

#include <array>

namespace {

constexpr uint16_t MixRate = 11000;
constexpr int RenderedFrames = 3 * MixRate;  // three seconds: a few dozen rows at most speeds
constexpr int Chunk = 512;
constexpr uint16_t VoicePeriod = 382;  // the exit question's

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzzing::StartFuzzMachine("module", argc, argv);
    media::DetectSoundDevices();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::WriteFile("fuzz.mod", data, size);
    media::SetChannelVolumes(255, 192, 128, 64);
    // Both output shapes, chosen by the input itself so that a finding replays the same way.
    const uint16_t device = size % 2 == 0 ? media::SoundBlaster : media::PcSpeaker;
    uint16_t result = 0;
    media::PlayModule(result, device, MixRate, 0, 4, "fuzz.mod");
    fuzzing::Require(result == 0 || result == 1, "PlayModule result");
    if (result != 0) return 0;

    uint16_t sampleResult = 0;
    media::PlaySample(sampleResult, VoicePeriod, "fuzz.mod");
    fuzzing::Require(sampleResult == 0, "PlaySample result");

    std::array<int16_t, 2 * Chunk> frames{};
    for (int done = 0; done < RenderedFrames; done += Chunk) {
        media::RenderMusic(frames.data(), Chunk);
        uint8_t c4 = 0, c3 = 0, c2 = 0, c1 = 0;
        media::GetChannelLevels(c4, c3, c2, c1);
        fuzzing::Require(c4 <= 64 && c3 <= 64 && c2 <= 64 && c1 <= 64, "channel level above 64");
        bool stopped = true;
        uint16_t speed = 0, position = 0, rowOffset = 0;
        media::GetSongPosition(stopped, speed, position, rowOffset);
        fuzzing::Require(!stopped, "song stopped while playing");
    }
    media::StopModule();
    return 0;
}
