// The desktop icon: the issue's own drop capital "G" (an icon file of the content, 32x32 in
// 16 colours) as PNG files of the sizes desktops look for. Run by the build (desktop/).
//
// Usage: make_icon ICONFILE FOLDER SIZE...   writes FOLDER/SIZE.png for each size
#include "hosts/hosts.h"
#include "media/media.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// The icon file's colour image lies this far before its end.
constexpr size_t ImageFromEnd = 640;

// Area-average resampling: each output pixel is the mean of the source pixels under it,
// weighted by how much of each it covers. Whole multiples of 32 come out as crisp blocks, the
// smaller sizes keep every stroke of the letter as a shade.
std::vector<uint8_t> Resample(const media::IconGrid& grid, int size) {
    constexpr int Source = static_cast<int>(media::IconSize);
    std::vector<uint8_t> rgb(static_cast<size_t>(size) * static_cast<size_t>(size) * 3);
    for (int oy = 0; oy < size; ++oy)
        for (int ox = 0; ox < size; ++ox) {
            double sum[3] = {0, 0, 0};
            // The output pixel covers [ox, ox+1) * Source / size in source pixels.
            for (int sy = oy * Source / size; sy < Source && sy * size < (oy + 1) * Source; ++sy)
                for (int sx = ox * Source / size; sx < Source && sx * size < (ox + 1) * Source; ++sx) {
                    double wy = std::min((sy + 1) * size, (oy + 1) * Source) - std::max(sy * size, oy * Source);
                    double wx = std::min((sx + 1) * size, (ox + 1) * Source) - std::max(sx * size, ox * Source);
                    uint32_t colour = pc::EgaPalette[grid[static_cast<size_t>(sy)][static_cast<size_t>(sx)] & 15];
                    for (int c = 0; c < 3; ++c) sum[c] += wx * wy * ((colour >> (16 - 8 * c)) & 0xFF);
                }
            for (int c = 0; c < 3; ++c)
                rgb[(static_cast<size_t>(oy) * static_cast<size_t>(size) + static_cast<size_t>(ox)) * 3 +
                    static_cast<size_t>(c)] = static_cast<uint8_t>(sum[c] / (Source * Source) + 0.5);
        }
    return rgb;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: make_icon ICONFILE FOLDER SIZE...\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (file.size() < ImageFromEnd) {
        std::fprintf(stderr, "%s: not an icon file\n", argv[1]);
        return 1;
    }
    media::IconGrid grid = media::DecodeIcon(file.data() + file.size() - ImageFromEnd, media::IconImageBytes);
    for (int i = 3; i < argc; ++i) {
        int size = std::atoi(argv[i]);
        std::string path = std::string(argv[2]) + "/" + argv[i] + ".png";
        if (size < 1 || !hosts::SavePng(path, size, size, Resample(grid, size).data())) {
            std::fprintf(stderr, "%s: cannot write\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
