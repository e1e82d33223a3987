// Reads back the PNG files the viewer writes (8-bit RGB, not interlaced, any row filter), on
// zlib alone: the screenshots the tests look at and the golden pictures. Included by
// headless_machine.h and the tests that look at picture shots.
#pragma once

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace pngreading {

struct Picture {
    int Width = 0, Height = 0;
    std::vector<uint8_t> Rgb;  // three bytes a pixel, row after row
};

inline uint32_t Big32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// The picture in the file; false when it is missing or not an 8-bit RGB PNG.
inline bool ReadPng(const std::string& path, Picture& picture) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    static const uint8_t Signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (file.size() < 8 || !std::equal(Signature, Signature + 8, file.begin())) return false;
    std::vector<uint8_t> packed;
    bool header = false;
    for (size_t at = 8; at + 12 <= file.size();) {
        const uint32_t length = Big32(&file[at]);
        if (at + 12 + length > file.size()) return false;
        const std::string type(reinterpret_cast<const char*>(&file[at + 4]), 4);
        const uint8_t* data = &file[at + 8];
        if (type == "IHDR") {
            if (length != 13 || data[8] != 8 || data[9] != 2 || data[12] != 0) return false;
            picture.Width = static_cast<int>(Big32(data));
            picture.Height = static_cast<int>(Big32(data + 4));
            header = true;
        } else if (type == "IDAT") {
            packed.insert(packed.end(), data, data + length);
        }
        at += 12 + length;
    }
    if (!header || picture.Width <= 0 || picture.Height <= 0) return false;
    const size_t stride = static_cast<size_t>(picture.Width) * 3;
    std::vector<uint8_t> rows((stride + 1) * static_cast<size_t>(picture.Height));
    uLongf size = static_cast<uLongf>(rows.size());
    if (uncompress(rows.data(), &size, packed.data(), static_cast<uLong>(packed.size())) != Z_OK || size != rows.size())
        return false;
    picture.Rgb.assign(stride * static_cast<size_t>(picture.Height), 0);
    for (size_t y = 0; y < static_cast<size_t>(picture.Height); ++y) {
        const uint8_t filter = rows[y * (stride + 1)];
        const uint8_t* raw = &rows[y * (stride + 1) + 1];
        uint8_t* out = &picture.Rgb[y * stride];
        const uint8_t* up = y > 0 ? out - stride : nullptr;
        for (size_t i = 0; i < stride; ++i) {
            const int a = i >= 3 ? out[i - 3] : 0, b = up ? up[i] : 0, c = up && i >= 3 ? up[i - 3] : 0;
            int predicted = 0;
            switch (filter) {
                case 0: break;
                case 1: predicted = a; break;
                case 2: predicted = b; break;
                case 3: predicted = (a + b) / 2; break;
                case 4: {
                    const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
                    predicted = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
                    break;
                }
                default: return false;
            }
            out[i] = static_cast<uint8_t>(raw[i] + predicted);
        }
    }
    return true;
}

}  // namespace pngreading
