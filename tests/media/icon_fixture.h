// Icon files built in memory for tests: a Windows icon directory, its first entry, a bitmap
// header and palette, the 4-bit colour image (bottom row first) and the transparency mask, with
// every field a test may want to make unusual. Included by the icon, intro and credits tests.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace icontest {

struct IconFields {
    uint16_t Type = 1;  // 1 icon, 2 cursor
    uint16_t Count = 1;
    uint8_t Width = 32;
    uint8_t Height = 32;
    uint8_t Colours = 16;
    uint32_t ImageOffset = 22;  // where the directory says the image is
    // The picture as the screen should show it, top row first: icon colour indices 0 to 15.
    std::array<std::array<uint8_t, 32>, 32> Pixels{};
    uint8_t MaskByte = 0x00;  // 0xFF marks every pixel transparent
    size_t Length = 766;      // cut or padded to this many bytes
};

inline void PutWord(std::string& out, size_t at, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out[at + static_cast<size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

inline std::string IconBytes(const IconFields& fields) {
    std::string out(766, '\0');
    PutWord(out, 2, fields.Type, 2);
    PutWord(out, 4, fields.Count, 2);
    out[6] = static_cast<char>(fields.Width);
    out[7] = static_cast<char>(fields.Height);
    out[8] = static_cast<char>(fields.Colours);
    PutWord(out, 10, 1, 2);    // planes
    PutWord(out, 12, 4, 2);    // bits per pixel
    PutWord(out, 14, 744, 4);  // bytes of the image
    PutWord(out, 18, fields.ImageOffset, 4);
    PutWord(out, 22, 40, 4);  // BITMAPINFOHEADER
    PutWord(out, 26, 32, 4);
    PutWord(out, 30, 64, 4);  // colour image and mask
    PutWord(out, 34, 1, 2);
    PutWord(out, 36, 4, 2);
    // A palette that is not the standard one: the viewer must not use it.
    for (size_t i = 0; i < 16; ++i) PutWord(out, 62 + 4 * i, 0x00123456u * static_cast<uint32_t>(i + 1), 4);
    for (size_t row = 0; row < 32; ++row) {
        size_t fileRow = 31 - row;
        for (size_t col = 0; col < 32; col += 2) {
            out[126 + fileRow * 16 + col / 2] =
                static_cast<char>(fields.Pixels[row][col] << 4 | fields.Pixels[row][col + 1]);
        }
    }
    for (size_t i = 638; i < 766; ++i) out[i] = static_cast<char>(fields.MaskByte);
    out.resize(fields.Length, '\0');
    return out;
}

// An icon of one colour index all over.
inline IconFields PlainIcon(uint8_t index) {
    IconFields fields;
    for (auto& row : fields.Pixels) row.fill(index);
    return fields;
}

}  // namespace icontest
