// What every host shows and takes, whatever it draws with: the current mode's screen composed
// into colour indices and colours (the console in the 8x8 font, the mouse pointer over the
// graphics screen), the keys a host names turned into PC keystrokes, and the mouse mapped
// from the host's picture rectangle; the screenshot key's picture and the screen as a window of
// a given size shows it.
#include "hosts/shared.h"
#include "hosts/hosts.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#ifdef _WIN32
#include "posix_calls.h"  // after every other header: the POSIX calls on Windows
#else
#include <sys/stat.h>
#endif

namespace hosts {

using namespace pc;

namespace {

bool PointerVisible() {
    const MouseState& m = Pc().Mouse;
    return m.Counter == 0 && m.ShapeSet && Pc().Mode == EgaMode;
}

// The screen rectangle the pointer covers (its 16x16 shape at the hot spot, cut at the edges).
ScreenRect PointerArea(const PointerView& p) {
    return ScreenRect{std::max(p.X - p.HotX, 0), std::max(p.Y - p.HotY, 0),
                      std::min(p.X - p.HotX + 15, ScreenWidth - 1), std::min(p.Y - p.HotY + 15, ScreenHeight - 1)};
}

// The pointer over the mode-16 screen inside `clip`: (screen AND mask) XOR pointer per bit of
// the colour index, as the EGA mouse drivers drew it. Worked out from the screen memory, so
// drawing a place twice gives the same pixels.
void DrawPointer(Frame& frame, const ScreenRect& clip) {
    const State& s = Pc();
    const MouseState& m = s.Mouse;
    for (int row = 0; row < 16; ++row) {
        int y = m.Y - m.HotY + row;
        if (y < clip.Y1 || y > clip.Y2) continue;
        for (int column = 0; column < 16; ++column) {
            int x = m.X - m.HotX + column;
            if (x < clip.X1 || x > clip.X2) continue;
            auto at = static_cast<size_t>(y * ScreenWidth + x);
            uint16_t bit = static_cast<uint16_t>(0x8000 >> column);
            frame.Pixels[at] = static_cast<uint8_t>(((m.Masks[static_cast<size_t>(row)] & bit) ? s.Ega[at] : 0) ^
                                                    ((m.Masks[static_cast<size_t>(16 + row)] & bit) ? 15 : 0));
        }
    }
}

}  // namespace

void ComposeFrame(Frame& frame, bool pointer) {
    State& s = Pc();
    frame.Mode = s.Mode;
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
        if (pointer && PointerVisible()) DrawPointer(frame, ScreenRect{0, 0, ScreenWidth - 1, ScreenHeight - 1});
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
    bool pointer = PointerVisible();
    if (pointer == shown.Shown && (!pointer || (m.X == shown.X && m.Y == shown.Y && m.HotX == shown.HotX &&
                                                m.HotY == shown.HotY && m.Masks == shown.Masks)))
        return false;
    shown = PointerView{pointer, m.X, m.Y, m.HotX, m.HotY, m.Masks};
    return true;
}

bool FrameChanged(const Frame& frame) {
    PointerView pointer = frame.Pointer;
    return Pc().Mode != frame.Mode || PointerChanged(pointer) || ScreenChanged();
}

bool UpdateFrame(Frame& frame, std::vector<ScreenRect>& changed) {
    State& s = Pc();
    PointerView before = frame.Pointer;
    bool whole = TakeScreenChanges(changed);
    bool pointerChanged = PointerChanged(frame.Pointer);
    if (whole || s.Mode != frame.Mode || frame.Pixels.empty()) {
        ComposeFrame(frame);
        changed.assign(1, ScreenRect{0, 0, frame.Width - 1, frame.Height - 1});
        return true;
    }
    if (s.Mode != EgaMode) {
        changed.clear();
        return false;
    }
    if (pointerChanged) {
        if (before.Shown) changed.push_back(PointerArea(before));
        if (frame.Pointer.Shown) changed.push_back(PointerArea(frame.Pointer));
    }
    for (const ScreenRect& r : changed) {
        for (int y = r.Y1; y <= r.Y2; ++y) {
            auto at = static_cast<size_t>(y * ScreenWidth + r.X1);
            std::memcpy(&frame.Pixels[at], &s.Ega[at], static_cast<size_t>(r.X2 - r.X1 + 1));
        }
        if (frame.Pointer.Shown) DrawPointer(frame, r);
    }
    return false;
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

std::vector<uint8_t> WindowPicture(int width, int height) {
    Frame frame;
    ComposeFrame(frame, false);
    Scaler scaler;
    LayOutScaler(scaler, frame.Width, frame.Height, width, height, Pc().Settings.Scale);
    std::vector<uint32_t> surface(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    ScaleRect(scaler, frame, ScreenRect{0, 0, frame.Width - 1, frame.Height - 1}, surface.data(), width);
    std::vector<uint8_t> rgb;
    rgb.reserve(surface.size() * 3);
    for (uint32_t c : surface)
        rgb.insert(rgb.end(), {static_cast<uint8_t>(c >> 16), static_cast<uint8_t>(c >> 8), static_cast<uint8_t>(c)});
    return rgb;
}

void SaveScreenshot() {
    int w = 0, h = 0;
    std::vector<uint8_t> rgb = ScreenPicture(w, h);
    double aspect = (4.0 / w) / (3.0 / h);
    for (int n = 1; n < 1000; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "GLIMQ%03d.PNG", n);
        // Any entry takes its number, a link too (even one that leads nowhere): the shot goes
        // under a new name, never through a link out of the folder.
        struct stat st {};
        if (lstat(name, &st) == 0) continue;
        SavePng(name, w, h, rgb.data(), aspect);
        return;
    }
}

}  // namespace hosts
