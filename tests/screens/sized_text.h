// Reading back text drawn at size 2 or 3 (each font pixel an n x n block): the intro's title and
// the sound configuration's position display. Included by the screens' tests.
#pragma once

#include "../headless_machine.h"

namespace testmachine {

// The characters at (x, y) in `colour` at text size `size`: each block must be whole, so a
// block only partly in that colour reads as no glyph ('?').
inline std::string ReadSizedText(const Screen& screen, int x, int y, size_t count, int colour, int size) {
    std::string text;
    for (size_t n = 0; n < count; ++n) {
        uint8_t cell[8] = {};
        bool whole = true;
        for (int row = 0; row < 8; ++row)
            for (int col = 0; col < 8; ++col) {
                int on = 0;
                for (int by = 0; by < size; ++by)
                    for (int bx = 0; bx < size; ++bx)
                        on += PixelAt(screen, x + (8 * static_cast<int>(n) + col) * size + bx, y + row * size + by) ==
                              colour;
                if (on == size * size) cell[row] = static_cast<uint8_t>(cell[row] | (0x80 >> col));
                whole = whole && (on == 0 || on == size * size);
            }
        char found = '?';
        for (int c = 32; c < 256 && found == '?' && whole; ++c) {
            bool same = true;
            for (int row = 0; row < 8; ++row) same = same && pc::Font8x8[c][row] == cell[row];
            if (same) found = static_cast<char>(c);
        }
        text += found;
    }
    return text;
}

}  // namespace testmachine
