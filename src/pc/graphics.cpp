// Video modes, the colour registers, picture memory and the graphics library of the 640x350
// 16-colour screen: lines, bars, pixels, text in the 8x8 font and saved rectangles.
#include "pc/state.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace pc {

const std::array<uint32_t, 16> EgaPalette = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                             0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                             0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

namespace {

// The VGA's colour registers after a mode set: the EGA colours in the first 16, then a grey
// ramp and black, so a picture drawn before its palette is loaded is at least visible.
void ResetDac(State& s) {
    for (int i = 0; i < 256; ++i) {
        uint32_t rgb = i < 16 ? EgaPalette[static_cast<size_t>(i)] : 0;
        s.Dac[static_cast<size_t>(i * 3)] = static_cast<uint8_t>((rgb >> 16 & 0xFF) >> 2);
        s.Dac[static_cast<size_t>(i * 3 + 1)] = static_cast<uint8_t>((rgb >> 8 & 0xFF) >> 2);
        s.Dac[static_cast<size_t>(i * 3 + 2)] = static_cast<uint8_t>((rgb & 0xFF) >> 2);
    }
}

// Only pixels that change mark the screen dirty, so a loop redrawing the same thing (the level
// meters of a still screen) presents nothing.
inline void Plot(State& s, int x, int y, int colour) {
    if (x < 0 || y < 0 || x >= ScreenWidth || y >= ScreenHeight) return;
    uint8_t& pixel = s.Ega[static_cast<size_t>(y * ScreenWidth + x)];
    auto value = static_cast<uint8_t>(colour & 15);
    if (pixel == value) return;
    pixel = value;
    MarkDirty(x, y, x, y);
}

}  // namespace

void SetBiosVideoMode(int mode) {
    State& s = Pc();
    if (mode != TextMode && mode != EgaMode && mode != VgaMode) return;
    s.Mode = mode;
    ForgetAllText();
    if (mode == EgaMode) s.Ega.fill(0);
    if (mode == VgaMode) {
        s.Vga.fill(0);
        ResetDac(s);
    }
    if (mode == TextMode) ConsoleClear();
    MarkAllDirty();
}

int BiosVideoMode() { return Pc().Mode; }

void LoadColourRegisters(int start, int count, const uint8_t* rgb) {
    State& s = Pc();
    for (int i = 0; i < count * 3; ++i) {
        int index = start * 3 + i;
        if (index < 0 || index >= 768) continue;
        s.Dac[static_cast<size_t>(index)] = rgb[i] & 0x3F;
    }
    MarkAllDirty();
    if (s.Mode == VgaMode) s.ShowAtOnce = true;
}

const std::array<uint8_t, 768>& ColourRegisters() { return Pc().Dac; }

uint8_t* PictureMemory() {
    MarkAllDirty();
    return Pc().Vga.data();
}

bool InitGraphics() {
    State& s = Pc();
    if (s.Settings.Video == VideoKind::None) return false;
    SetBiosVideoMode(EgaMode);
    s.GraphicsOpen = true;
    s.Colour = White;
    s.Fill = White;
    s.TextSize = 1;
    return true;
}

void CloseGraphics() {
    State& s = Pc();
    if (!s.GraphicsOpen) return;
    s.GraphicsOpen = false;
    SetBiosVideoMode(TextMode);
}

void SetColour(int colour) { Pc().Colour = colour & 15; }
int GetColour() { return Pc().Colour; }
void SetFillColour(int colour) { Pc().Fill = colour & 15; }
int GetFillColour() { return Pc().Fill; }
void SetTextSize(int size) { Pc().TextSize = std::clamp(size, 1, 10); }
int GetTextSize() { return Pc().TextSize; }

void DrawLine(int x1, int y1, int x2, int y2) {
    State& s = Pc();
    int dx = std::abs(x2 - x1);
    int dy = -std::abs(y2 - y1);
    int sx = x1 < x2 ? 1 : -1;
    int sy = y1 < y2 ? 1 : -1;
    int err = dx + dy;
    uint64_t pixels = 0;
    ForgetTextIn(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2));
    for (;;) {
        Plot(s, x1, y1, s.Colour);
        ++pixels;
        if (x1 == x2 && y1 == y2) break;
        int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x1 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y1 += sy;
        }
    }
    ChargeDrawing(pixels);
}

void FillBar(int x1, int y1, int x2, int y2) {
    State& s = Pc();
    int left = std::max(std::min(x1, x2), 0);
    int right = std::min(std::max(x1, x2), ScreenWidth - 1);
    int top = std::max(std::min(y1, y2), 0);
    int bottom = std::min(std::max(y1, y2), ScreenHeight - 1);
    if (left > right || top > bottom) {
        ChargeDrawing(0);
        return;
    }
    ForgetTextIn(left, top, right, bottom);
    auto fill = static_cast<uint8_t>(s.Fill);
    for (int y = top; y <= bottom; ++y) {
        uint8_t* row = &s.Ega[static_cast<size_t>(y * ScreenWidth + left)];
        for (int x = 0; x <= right - left; ++x) {
            if (row[x] != fill) {
                std::memset(row, fill, static_cast<size_t>(right - left + 1));
                MarkDirty(left, y, right, y);
                break;
            }
        }
    }
    // The EGA fills eight pixels a byte write, so a bar costs a quarter of a line's pixels.
    ChargeDrawing(static_cast<uint64_t>((right - left + 1) * (bottom - top + 1)) / 4);
}

void PutPixel(int x, int y, int colour) {
    ForgetTextIn(x, y, x, y);
    Plot(Pc(), x, y, colour);
    ChargeDrawing(1);
}

int GetPixel(int x, int y) {
    if (x < 0 || y < 0 || x >= ScreenWidth || y >= ScreenHeight) return 0;
    return Pc().Ega[static_cast<size_t>(y * ScreenWidth + x)];
}

void DrawText(int x, int y, std::string_view text) {
    State& s = Pc();
    int n = s.TextSize;
    uint64_t pixels = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const uint8_t* glyph = Font8x8[static_cast<uint8_t>(text[i])];
        int left = x + static_cast<int>(i) * 8 * n;
        for (int row = 0; row < 8; ++row) {
            for (int column = 0; column < 8; ++column) {
                if ((glyph[row] & (0x80 >> column)) == 0) continue;
                for (int by = 0; by < n; ++by) {
                    for (int bx = 0; bx < n; ++bx) {
                        Plot(s, left + column * n + bx, y + row * n + by, s.Colour);
                    }
                }
                pixels += static_cast<uint64_t>(n * n);
            }
        }
    }
    NoteText(x, y, n, text);
    ChargeDrawing(pixels);
}

// A saved image: width and height (16 bits each), then one byte a pixel; pixels that lay off
// the screen are marked 0xFF and left alone when the image is put back.
size_t ImageSize(int x1, int y1, int x2, int y2) {
    size_t w = static_cast<size_t>(std::abs(x2 - x1) + 1);
    size_t h = static_cast<size_t>(std::abs(y2 - y1) + 1);
    return 4 + w * h;
}

void GetImage(int x1, int y1, int x2, int y2, uint8_t* buffer) {
    int left = std::min(x1, x2), top = std::min(y1, y2);
    int w = std::abs(x2 - x1) + 1, h = std::abs(y2 - y1) + 1;
    buffer[0] = static_cast<uint8_t>(w & 0xFF);
    buffer[1] = static_cast<uint8_t>(w >> 8);
    buffer[2] = static_cast<uint8_t>(h & 0xFF);
    buffer[3] = static_cast<uint8_t>(h >> 8);
    uint8_t* out = buffer + 4;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            int sx = left + x, sy = top + y;
            bool on = sx >= 0 && sy >= 0 && sx < ScreenWidth && sy < ScreenHeight;
            *out++ = on ? Pc().Ega[static_cast<size_t>(sy * ScreenWidth + sx)] : 0xFF;
        }
    }
    SaveTextOfImage(left, top, left + w - 1, top + h - 1, buffer, 4 + static_cast<size_t>(w) * static_cast<size_t>(h));
}

void PutImage(int x, int y, const uint8_t* buffer) {
    State& s = Pc();
    int w = buffer[0] | buffer[1] << 8;
    int h = buffer[2] | buffer[3] << 8;
    const uint8_t* in = buffer + 4;
    ForgetTextIn(x, y, x + w - 1, y + h - 1);
    for (int row = 0; row < h; ++row) {
        for (int column = 0; column < w; ++column) {
            uint8_t value = *in++;
            if (value != 0xFF) Plot(s, x + column, y + row, value);
        }
    }
    PutBackTextOfImage(x, y, buffer, 4 + static_cast<size_t>(w) * static_cast<size_t>(h));
    ChargeDrawing(static_cast<uint64_t>(w * h));
}

const uint8_t* EgaScreen() { return Pc().Ega.data(); }

// Changes since the last frame ------------------------------------------------------------------

namespace {

constexpr int MostRects = 32;  // past this a frame is sent as the rectangle around them all
// Two rectangles are sent as one when that adds at most this many unchanged pixels: a meter
// column whose bar moved in three places is one rectangle, the two columns stay two.
constexpr int MergeSlack = 64 * 64;

void ForgetMarks(State& s) {
    for (int y = s.DirtyTop; y <= s.DirtyBottom; ++y) s.DirtyBlocks[static_cast<size_t>(y)] = 0;
    s.DirtyTop = ScreenHeight;
    s.DirtyBottom = -1;
}

// The first and last column of a block that differ from the presented screen; false when none.
bool ChangedSpan(const State& s, int y, int block, int& x1, int& x2) {
    size_t row = static_cast<size_t>(y * ScreenWidth);
    int from = block * DirtyBlock, to = from + DirtyBlock - 1;
    while (from <= to && s.Ega[row + static_cast<size_t>(from)] == s.Presented[row + static_cast<size_t>(from)]) ++from;
    if (from > to) return false;
    while (s.Ega[row + static_cast<size_t>(to)] == s.Presented[row + static_cast<size_t>(to)]) --to;
    x1 = from;
    x2 = to;
    return true;
}

ScreenRect Around(const ScreenRect& a, const ScreenRect& b) {
    return ScreenRect{std::min(a.X1, b.X1), std::min(a.Y1, b.Y1), std::max(a.X2, b.X2), std::max(a.Y2, b.Y2)};
}

// Adds a changed run of row y: to a rectangle it touches that reaches row y - 1 or y, or as a
// new one. Past MostRects the changes are `scattered`: one rectangle around them all.
void AddRun(std::vector<ScreenRect>& rects, bool& scattered, int x1, int x2, int y) {
    if (!scattered) {
        for (ScreenRect& r : rects) {
            if (r.Y2 >= y - 1 && x1 <= r.X2 + 1 && x2 >= r.X1 - 1) {
                r.X1 = std::min(r.X1, x1);
                r.X2 = std::max(r.X2, x2);
                r.Y2 = y;
                return;
            }
        }
        rects.push_back(ScreenRect{x1, y, x2, y});
        if (rects.size() <= MostRects) return;
        scattered = true;
    }
    ScreenRect all{x1, y, x2, y};
    for (const ScreenRect& r : rects) all = Around(all, r);
    rects.assign(1, all);
}

int Area(const ScreenRect& r) { return (r.X2 - r.X1 + 1) * (r.Y2 - r.Y1 + 1); }

void MergeNearby(std::vector<ScreenRect>& rects) {
    for (size_t i = 0; i < rects.size(); ++i) {
        for (size_t j = i + 1; j < rects.size(); ++j) {
            ScreenRect both = Around(rects[i], rects[j]);
            if (Area(both) > Area(rects[i]) + Area(rects[j]) + MergeSlack) continue;
            rects[i] = both;
            rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(j));
            j = i;  // the grown rectangle may now reach others
        }
    }
}

}  // namespace

bool ScreenChanged() {
    State& s = Pc();
    if (s.AllChanged) return true;
    if (s.Mode != EgaMode) {
        ForgetMarks(s);
        return false;
    }
    // Marks are dropped from the top down until the first block that really differs.
    for (; s.DirtyTop <= s.DirtyBottom; ++s.DirtyTop) {
        uint32_t& bits = s.DirtyBlocks[static_cast<size_t>(s.DirtyTop)];
        for (int block = 0; bits >> block != 0; ++block) {
            if (!(bits >> block & 1)) continue;
            auto at = static_cast<size_t>(s.DirtyTop * ScreenWidth + block * DirtyBlock);
            if (std::memcmp(&s.Ega[at], &s.Presented[at], DirtyBlock) != 0) return true;
            bits &= ~(1u << block);
        }
    }
    ForgetMarks(s);
    return false;
}

bool TakeScreenChanges(std::vector<ScreenRect>& rects) {
    State& s = Pc();
    rects.clear();
    if (s.AllChanged) {
        s.AllChanged = false;
        if (s.Mode == EgaMode) s.Presented = s.Ega;
        ForgetMarks(s);
        return true;
    }
    if (s.Mode != EgaMode) {
        ForgetMarks(s);
        return false;
    }
    bool scattered = false;
    for (int y = s.DirtyTop; y <= s.DirtyBottom; ++y) {
        uint32_t bits = s.DirtyBlocks[static_cast<size_t>(y)];
        int runX1 = 0, runX2 = -1;
        for (int block = 0; bits >> block != 0; ++block) {
            int x1 = 0, x2 = 0;
            auto at = static_cast<size_t>(y * ScreenWidth + block * DirtyBlock);
            if (!(bits >> block & 1) || std::memcmp(&s.Ega[at], &s.Presented[at], DirtyBlock) == 0 ||
                !ChangedSpan(s, y, block, x1, x2))
                continue;
            std::memcpy(&s.Presented[at], &s.Ega[at], DirtyBlock);
            // Changes less than a block apart are one run: fewer, wider rectangles.
            if (runX2 >= 0 && x1 - runX2 <= DirtyBlock) {
                runX2 = x2;
                continue;
            }
            if (runX2 >= 0) AddRun(rects, scattered, runX1, runX2, y);
            runX1 = x1;
            runX2 = x2;
        }
        if (runX2 >= 0) AddRun(rects, scattered, runX1, runX2, y);
    }
    ForgetMarks(s);
    MergeNearby(rects);
    return false;
}

std::vector<uint8_t> ScreenPicture(int& width, int& height) {
    State& s = Pc();
    std::vector<uint8_t> rgb;
    if (s.Mode == VgaMode) {
        width = PictureWidth;
        height = PictureHeight;
        rgb.resize(static_cast<size_t>(PictureBytes) * 3);
        for (int i = 0; i < PictureBytes; ++i) {
            size_t c = s.Vga[static_cast<size_t>(i)] * 3u;
            for (int k = 0; k < 3; ++k)
                rgb[static_cast<size_t>(i * 3 + k)] = static_cast<uint8_t>(s.Dac[c + static_cast<size_t>(k)] * 4);
        }
        return rgb;
    }
    width = ScreenWidth;
    height = ScreenHeight;
    rgb.resize(static_cast<size_t>(ScreenWidth * ScreenHeight) * 3);
    for (int i = 0; i < ScreenWidth * ScreenHeight; ++i) {
        uint32_t c = s.Mode == EgaMode ? EgaPalette[s.Ega[static_cast<size_t>(i)]] : 0;
        rgb[static_cast<size_t>(i * 3)] = static_cast<uint8_t>(c >> 16);
        rgb[static_cast<size_t>(i * 3 + 1)] = static_cast<uint8_t>(c >> 8);
        rgb[static_cast<size_t>(i * 3 + 2)] = static_cast<uint8_t>(c);
    }
    return rgb;
}

}  // namespace pc
