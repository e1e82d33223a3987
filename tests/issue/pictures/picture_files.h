// Readers of the built picture and icon files for the picture tests: the file lists, and PCX
// and icon decoding by the same rules as the viewer's readers.
#pragma once

#include <array>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "session/session.h"

namespace picturetest {

// The pictures, as the viewer names them.
inline const std::vector<std::string>& PictureNames() {
    static const std::vector<std::string> Names(session::PcxFiles.begin(), session::PcxFiles.end());
    return Names;
}

inline std::vector<std::string> IconNames() {
    std::vector<std::string> names;
    for (char c = 'A'; c <= 'Z'; ++c) names.push_back(std::string(1, c) + ".ICO");
    return names;
}

inline std::string ContentPath(const std::string& name) { return std::string(GLIMMER_CONTENT_DIR) + "/" + name; }

inline std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct DecodedPcx {
    size_t PixelCount = 0;               // every pixel the data encodes, also past 64,000
    std::vector<uint8_t> Pixels;         // the first 64,000
    std::array<uint8_t, 768> Palette{};  // 6-bit values, as the colour registers get them
};

// The viewer's rule: image data from byte 128 up to the palette marker 769 bytes before the
// end; a byte of 192 or more repeats the next byte (byte - 192) times, runs may cross lines.
inline DecodedPcx DecodePcx(const std::vector<uint8_t>& file) {
    DecodedPcx d;
    d.Pixels.assign(64000, 0);
    if (file.size() < 897) return d;
    size_t end = file.size() - 769;
    auto put = [&](uint8_t v) {
        if (d.PixelCount < 64000) d.Pixels[d.PixelCount] = v;
        ++d.PixelCount;
    };
    for (size_t i = 128; i < end; ++i) {
        uint8_t b = file[i];
        if (b < 192) {
            put(b);
        } else if (i + 1 < end) {
            for (int k = 0; k < b - 192; ++k) put(file[i + 1]);
            ++i;
        }
    }
    for (size_t i = 0; i < 768; ++i) d.Palette[i] = static_cast<uint8_t>(file[end + 1 + i] >> 2);
    return d;
}

// The icon's colour index to the screen colour the viewer draws it in.
constexpr std::array<uint8_t, 16> IconColourMap{0, 4, 2, 6, 1, 5, 3, 8, 7, 12, 10, 14, 9, 13, 11, 15};

constexpr std::array<uint32_t, 16> EgaColours{0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                              0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                              0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

// 32 x 32 screen colours, top row first, read as the viewer does: 640 bytes before the end.
inline std::array<std::array<uint8_t, 32>, 32> DecodeIcon(const std::vector<uint8_t>& file) {
    std::array<std::array<uint8_t, 32>, 32> grid{};
    if (file.size() < 640) return grid;
    size_t image = file.size() - 640;
    for (int fileRow = 0; fileRow < 32; ++fileRow)
        for (int col = 0; col < 32; ++col) {
            uint8_t b = file[image + static_cast<size_t>(fileRow) * 16 + col / 2];
            uint8_t index = col % 2 == 0 ? b >> 4 : b & 15;
            grid[31 - fileRow][col] = IconColourMap[index];
        }
    return grid;
}

}  // namespace picturetest
