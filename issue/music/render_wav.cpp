// A listening aid for the composer: renders one loop of a module with libxmp into a WAV file
// and prints its peak and RMS. Built on request only (target render_wav), never by the build.
#include <xmp.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr int Rate = 44100;

void PutLe(std::FILE* file, uint32_t value, int bytes) {
    // The low byte goes first whatever the byte order of the machine: 44100 is 0xAC44, so four
    // bytes come out as 44 AC 00 00.
    for (int i = 0; i < bytes; ++i) std::fputc(static_cast<int>((value >> (8 * i)) & 0xFF), file);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: render_wav <module> <out.wav> [loops]\n");
        return 2;
    }
    int loops = argc > 3 ? std::atoi(argv[3]) : 1;
    xmp_context context = xmp_create_context();
    if (xmp_load_module(context, argv[1]) != 0) {
        std::fprintf(stderr, "render_wav: cannot load %s\n", argv[1]);
        return 1;
    }
    // Format flags of 0 leave libxmp at its default, signed 16-bit interleaved stereo, which the
    // copy below and the WAV header both rely on.
    xmp_start_player(context, Rate, 0);
    std::vector<int16_t> audio;
    xmp_frame_info info{};
    while (xmp_play_frame(context) == 0) {
        xmp_get_frame_info(context, &info);
        // Tested before the copy, so the frame that starts the next pass stays out of the file; a
        // count of 0 stops at once and leaves the audio empty.
        if (info.loop_count >= loops) break;
        const int16_t* buffer = static_cast<const int16_t*>(info.buffer);
        // The size is in bytes, hence the half for 16-bit values.
        audio.insert(audio.end(), buffer, buffer + info.buffer_size / 2);
    }
    xmp_end_player(context);
    xmp_release_module(context);
    xmp_free_context(context);

    int peak = 0;
    double sum = 0;
    for (int16_t v : audio) {
        peak = std::max(peak, std::abs(static_cast<int>(v)));
        sum += static_cast<double>(v) * v;
    }
    double rms = audio.empty() ? 0 : std::sqrt(sum / static_cast<double>(audio.size()));
    std::printf("%s: %.1f s, peak %d, rms %.0f\n", argv[1], audio.size() / 2.0 / Rate, peak, rms);

    std::FILE* file = std::fopen(argv[2], "wb");
    if (file == nullptr) return 1;
    uint32_t dataBytes = static_cast<uint32_t>(audio.size() * 2);
    std::fputs("RIFF", file);
    // 36 is what stands between this field and the audio: 4 for WAVE, 24 for the format chunk and
    // 8 for the data header.
    PutLe(file, 36 + dataBytes, 4);
    std::fputs("WAVEfmt ", file);
    // The format chunk: 16 bytes long, PCM, 2 channels, the rate, 4 bytes a frame and so 176400 a
    // second, 16 bits.
    PutLe(file, 16, 4);
    PutLe(file, 1, 2);
    PutLe(file, 2, 2);
    PutLe(file, Rate, 4);
    PutLe(file, Rate * 4, 4);
    PutLe(file, 4, 2);
    PutLe(file, 16, 2);
    std::fputs("data", file);
    PutLe(file, dataBytes, 4);
    for (int16_t v : audio) PutLe(file, static_cast<uint16_t>(v), 2);
    std::fclose(file);
    return 0;
}
