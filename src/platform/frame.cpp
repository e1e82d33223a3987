// What every host shows and takes, whatever it draws with: the current mode's screen composed
// into colour indices and colours (the console in the 8x8 font, the mouse pointer over the
// graphics screen), the keys a host names turned into PC keystrokes, and the mouse mapped
// from the host's picture rectangle. Called by the window and web hosts.
#include "platform/pc.h"

#include <algorithm>

namespace platform::pc {

void ComposeFrame(Frame& frame) {
    State& s = Pc();
    if (s.Mode == VgaMode) {
        frame.Width = PictureWidth;
        frame.Height = PictureHeight;
        frame.Pixels.assign(s.Vga.begin(), s.Vga.end());
        for (int i = 0; i < 256; ++i) {
            auto c = [&](int k) { return static_cast<uint32_t>(s.Dac[static_cast<size_t>(i * 3 + k)]) * 255 / 63; };
            frame.Colours[static_cast<size_t>(i)] = c(0) << 16 | c(1) << 8 | c(2);
        }
        return;
    }
    for (int i = 0; i < 16; ++i) frame.Colours[static_cast<size_t>(i)] = EgaPalette[static_cast<size_t>(i)];
    if (s.Mode == EgaMode) {
        frame.Width = ScreenWidth;
        frame.Height = ScreenHeight;
        frame.Pixels.assign(s.Ega.begin(), s.Ega.end());
        // The pointer, over the presented frame only: (screen AND mask) XOR pointer per bit
        // of the colour index, as the EGA mouse drivers drew it.
        const MouseState& m = s.Mouse;
        if (m.Counter == 0 && m.ShapeSet) {
            for (int row = 0; row < 16; ++row) {
                for (int column = 0; column < 16; ++column) {
                    int x = m.X - m.HotX + column, y = m.Y - m.HotY + row;
                    if (x < 0 || y < 0 || x >= frame.Width || y >= frame.Height) continue;
                    uint16_t bit = static_cast<uint16_t>(0x8000 >> column);
                    uint8_t& p = frame.Pixels[static_cast<size_t>(y * frame.Width + x)];
                    p = static_cast<uint8_t>(((m.Masks[static_cast<size_t>(row)] & bit) ? p : 0) ^
                                             ((m.Masks[static_cast<size_t>(16 + row)] & bit) ? 15 : 0));
                }
            }
        }
        return;
    }
    // Text mode: the 80x25 console in the 8x8 font.
    frame.Width = ConsoleColumns * 8;
    frame.Height = ConsoleRows * 8;
    frame.Pixels.assign(static_cast<size_t>(frame.Width * frame.Height), 0);
    for (int r = 1; r <= ConsoleRows; ++r) {
        for (int c = 1; c <= ConsoleColumns; ++c) {
            const uint8_t* glyph = Font8x8[ConsoleCharAt(c, r)];
            uint8_t colour = ConsoleColourAt(c, r);
            for (int y = 0; y < 8; ++y) {
                for (int x = 0; x < 8; ++x) {
                    if (glyph[y] & (0x80 >> x))
                        frame.Pixels[static_cast<size_t>(((r - 1) * 8 + y) * frame.Width + (c - 1) * 8 + x)] = colour;
                }
            }
        }
    }
}

bool PointerChanged(PointerView& shown) {
    const MouseState& m = Pc().Mouse;
    bool pointer = m.Counter == 0 && m.ShapeSet && Pc().Mode == EgaMode;
    if (pointer == shown.Shown && (!pointer || (m.X == shown.X && m.Y == shown.Y))) return false;
    shown.Shown = pointer;
    shown.X = m.X;
    shown.Y = m.Y;
    return true;
}

void PushHostKey(HostKey key) {
    switch (key) {
        case HostKey::Up: PushKey(0, 72); break;
        case HostKey::Down: PushKey(0, 80); break;
        case HostKey::Left: PushKey(0, 75); break;
        case HostKey::Right: PushKey(0, 77); break;
        case HostKey::Home: PushKey(0, 71); break;
        case HostKey::End: PushKey(0, 79); break;
        case HostKey::PageUp: PushKey(0, 73); break;
        case HostKey::PageDown: PushKey(0, 81); break;
        case HostKey::Insert: PushKey(0, 82); break;
        case HostKey::Delete: PushKey(0, 83); break;
        case HostKey::Return: PushKey(13, 28); break;
        case HostKey::Escape: PushKey(27, 1); break;
        case HostKey::Backspace: PushKey(8, 14); break;
        case HostKey::Tab: PushKey(9, 15); break;
        default:
            // F1 to F10: no character, scan codes 59 to 68.
            if (key >= HostKey::F1 && key <= HostKey::F10)
                PushKey(0, static_cast<uint8_t>(59 + static_cast<int>(key) - static_cast<int>(HostKey::F1)));
            break;
    }
}

void PushCtrlLetter(char letter) {
    if (letter >= 'a' && letter <= 'z') PushKey(static_cast<uint8_t>(letter - 'a' + 1), 0);
}

void PushTypedText(const char* text) {
    // Printable characters arrive as text; those outside ASCII have no PC key here.
    for (const char* p = text; *p != 0; ++p) {
        auto c = static_cast<unsigned char>(*p);
        if (c >= 32 && c < 127) PushKey(c, 0);
    }
}

bool MoveMouseInPicture(int x, int y, const PictureRect& picture) {
    bool inside = x >= picture.X && y >= picture.Y && x < picture.X + picture.W && y < picture.Y + picture.H;
    if (picture.W <= 0 || picture.H <= 0) return inside;
    MouseState& m = Pc().Mouse;
    m.X = std::clamp((x - picture.X) * ScreenWidth / picture.W, 0, ScreenWidth - 1);
    m.Y = std::clamp((y - picture.Y) * ScreenHeight / picture.H, 0, ScreenHeight - 1);
    return inside;
}

void PressMouseButton(int bit, bool down) {
    MouseState& m = Pc().Mouse;
    if (down) {
        m.Buttons |= bit;
        m.Seen &= ~bit;
        m.ReleaseAfterRead &= ~bit;
    } else if (m.Seen & bit) {
        m.Buttons &= ~bit;
    } else {
        // A click shorter than one poll still counts once, as a driver's press does.
        m.ReleaseAfterRead |= bit;
    }
}

}  // namespace platform::pc
