// Tests of the 8x8 code page 437 font (pc::Font8x8): box-drawing characters meet their
// neighbours pixel for pixel, blocks and shades fill and tile exactly, letters keep their spacing
// column and descenders; and a sheet of all 256 glyphs is written to the build folder for the eye.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "hosts/hosts.h"
#include "pc/pc.h"

namespace {

using pc::Font8x8;

bool GlyphPixel(uint8_t code, int x, int y) { return (Font8x8[code][y] & (0x80 >> x)) != 0; }

// ---------------------------------------------------------------------------------------------
// Box drawing

enum Arm { None, Single, Double };

struct BoxCharacter {
    uint8_t Code;
    const char* Utf8;
    Arm Up, Down, Left, Right;
};

// Every box-drawing character of code page 437 with the kind of line on each of its arms.
const std::vector<BoxCharacter> BoxCharacters = {
    {179, "│", Single, Single, None, None},     {180, "┤", Single, Single, Single, None},
    {181, "╡", Single, Single, Double, None},   {182, "╢", Double, Double, Single, None},
    {183, "╖", None, Double, Single, None},     {184, "╕", None, Single, Double, None},
    {185, "╣", Double, Double, Double, None},   {186, "║", Double, Double, None, None},
    {187, "╗", None, Double, Double, None},     {188, "╝", Double, None, Double, None},
    {189, "╜", Double, None, Single, None},     {190, "╛", Single, None, Double, None},
    {191, "┐", None, Single, Single, None},     {192, "└", Single, None, None, Single},
    {193, "┴", Single, None, Single, Single},   {194, "┬", None, Single, Single, Single},
    {195, "├", Single, Single, None, Single},   {196, "─", None, None, Single, Single},
    {197, "┼", Single, Single, Single, Single}, {198, "╞", Single, Single, None, Double},
    {199, "╟", Double, Double, None, Single},   {200, "╚", Double, None, None, Double},
    {201, "╔", None, Double, None, Double},     {202, "╩", Double, None, Double, Double},
    {203, "╦", None, Double, Double, Double},   {204, "╠", Double, Double, None, Double},
    {205, "═", None, None, Double, Double},     {206, "╬", Double, Double, Double, Double},
    {207, "╧", Single, None, Double, Double},   {208, "╨", Double, None, Single, Single},
    {209, "╤", None, Single, Double, Double},   {210, "╥", None, Double, Single, Single},
    {211, "╙", Double, None, None, Single},     {212, "╘", Single, None, None, Double},
    {213, "╒", None, Single, None, Double},     {214, "╓", None, Double, None, Single},
    {215, "╫", Double, Double, Single, Single}, {216, "╪", Single, Single, Double, Double},
    {217, "┘", Single, None, Single, None},     {218, "┌", None, Single, None, Single},
};

// The pixels where an arm crosses the glyph's edge, as a set of positions along that edge: a
// single line at position 3, a double line at 2 and 4. Two neighbours whose facing arms are of
// the same kind therefore meet at the same pixels.
unsigned EdgeCrossing(Arm arm) {
    switch (arm) {
        case None: return 0;
        case Single: return 1u << 3;
        case Double: return 1u << 2 | 1u << 4;
    }
    return 0;
}

unsigned EdgePixels(uint8_t code, bool horizontalEdge, int at) {
    unsigned set = 0;
    for (int p = 0; p < 8; ++p) {
        bool on = horizontalEdge ? GlyphPixel(code, p, at) : GlyphPixel(code, at, p);
        if (on) set |= 1u << p;
    }
    return set;
}

TEST(FontBoxDrawing, EveryArmCrossesItsEdgeAtTheSharedPixels) {
    ASSERT_EQ(BoxCharacters.size(), 40u);
    for (const BoxCharacter& c : BoxCharacters) {
        SCOPED_TRACE(std::string(c.Utf8) + " " + std::to_string(c.Code));
        EXPECT_EQ(EdgePixels(c.Code, true, 0), EdgeCrossing(c.Up)) << "top edge";
        EXPECT_EQ(EdgePixels(c.Code, true, 7), EdgeCrossing(c.Down)) << "bottom edge";
        EXPECT_EQ(EdgePixels(c.Code, false, 0), EdgeCrossing(c.Left)) << "left edge";
        EXPECT_EQ(EdgePixels(c.Code, false, 7), EdgeCrossing(c.Right)) << "right edge";
    }
}

// A monochrome picture of text cells, one 8x8 glyph a cell, as on the text screen.
struct Picture {
    int W = 0, H = 0;
    std::vector<bool> Set;
    bool At(int x, int y) const { return Set[static_cast<size_t>(y * W + x)]; }
    void Put(int x, int y) { Set[static_cast<size_t>(y * W + x)] = true; }
};

Picture BlankPicture(int w, int h) {
    Picture p;
    p.W = w;
    p.H = h;
    p.Set.assign(static_cast<size_t>(w * h), false);
    return p;
}

// Renders rows of box characters written in UTF-8 (a space is a blank cell).
Picture RenderBoxText(const std::vector<std::string>& rows) {
    std::vector<std::vector<uint8_t>> codes;
    for (const std::string& row : rows) {
        std::vector<uint8_t> line;
        for (size_t i = 0; i < row.size();) {
            if (row[i] == ' ') {
                line.push_back(' ');
                ++i;
                continue;
            }
            bool found = false;
            for (const BoxCharacter& c : BoxCharacters) {
                std::string utf8 = c.Utf8;
                if (row.compare(i, utf8.size(), utf8) == 0) {
                    line.push_back(c.Code);
                    i += utf8.size();
                    found = true;
                    break;
                }
            }
            if (!found) {
                ADD_FAILURE() << "not a box character at byte " << i << " of " << row;
                return {};
            }
        }
        codes.push_back(line);
    }
    int columns = static_cast<int>(codes[0].size()), lines = static_cast<int>(codes.size());
    Picture p = BlankPicture(columns * 8, lines * 8);
    for (size_t r = 0; r < codes.size(); ++r)
        for (size_t col = 0; col < codes[r].size(); ++col)
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 8; ++x)
                    if (GlyphPixel(codes[r][col], x, y))
                        p.Put(static_cast<int>(col) * 8 + x, static_cast<int>(r) * 8 + y);
    return p;
}

// A straight line of the expected drawing: horizontal along row At, or vertical along column
// At, from From to To inclusive.
struct Line {
    char Kind;  // 'h' or 'v'
    int At, From, To;
};

std::vector<Line> Rectangle(int x1, int y1, int x2, int y2) {
    return {{'h', y1, x1, x2}, {'h', y2, x1, x2}, {'v', x1, y1, y2}, {'v', x2, y1, y2}};
}

std::string Dump(const Picture& p) {
    std::string s;
    for (int y = 0; y < p.H; ++y) {
        for (int x = 0; x < p.W; ++x) s += p.At(x, y) ? '#' : '.';
        s += '\n';
    }
    return s;
}

struct BoxDrawingCase {
    const char* Name;
    std::vector<std::string> Text;
    std::vector<Line> Lines;
};

std::vector<Line> Join(std::vector<std::vector<Line>> parts) {
    std::vector<Line> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Frames of 5x5 cells (40x40 pixels) that use all 40 box characters. Each must come out as
// exactly the continuous lines listed: no gap where two cells meet, no stray pixel.
const std::vector<BoxDrawingCase> BoxDrawingCases = {
    {"single frame with single cross",
     {"┌─┬─┐", "│ │ │", "├─┼─┤", "│ │ │", "└─┴─┘"},
     Join({Rectangle(3, 3, 35, 35), {{'h', 19, 3, 35}, {'v', 19, 3, 35}}})},
    {"double frame with double cross: an outer rail and four rooms",
     {"╔═╦═╗", "║ ║ ║", "╠═╬═╣", "║ ║ ║", "╚═╩═╝"},
     Join({Rectangle(2, 2, 36, 36), Rectangle(4, 4, 18, 18), Rectangle(20, 4, 34, 18), Rectangle(4, 20, 18, 34),
           Rectangle(20, 20, 34, 34)})},
    {"double frame with single cross",
     {"╔═╤═╗", "║ │ ║", "╟─┼─╢", "║ │ ║", "╚═╧═╝"},
     Join({Rectangle(2, 2, 36, 36), Rectangle(4, 4, 34, 34), {{'h', 19, 4, 34}, {'v', 19, 4, 34}}})},
    {"single frame with double cross",
     {"┌─╥─┐", "│ ║ │", "╞═╬═╡", "│ ║ │", "└─╨─┘"},
     Join({Rectangle(3, 3, 35, 35),
           {{'v', 18, 3, 18},
            {'v', 18, 20, 35},
            {'v', 20, 3, 18},
            {'v', 20, 20, 35},
            {'h', 18, 3, 18},
            {'h', 18, 20, 35},
            {'h', 20, 3, 18},
            {'h', 20, 20, 35}}})},
    {"single verticals across double horizontals",
     {"╒═╤═╕", "│ │ │", "╞═╪═╡", "│ │ │", "╘═╧═╛"},
     {{'h', 2, 3, 35},
      {'h', 4, 3, 35},
      {'h', 18, 3, 35},
      {'h', 20, 3, 35},
      {'h', 34, 3, 35},
      {'h', 36, 3, 35},
      {'v', 3, 2, 36},
      {'v', 35, 2, 36},
      {'v', 19, 4, 34}}},
    {"double verticals across single horizontals",
     {"╓─╥─╖", "║ ║ ║", "╟─╫─╢", "║ ║ ║", "╙─╨─╜"},
     {{'v', 2, 3, 35},
      {'v', 4, 3, 35},
      {'v', 18, 3, 35},
      {'v', 20, 3, 35},
      {'v', 34, 3, 35},
      {'v', 36, 3, 35},
      {'h', 3, 2, 36},
      {'h', 35, 2, 36},
      {'h', 19, 4, 34}}},
};

TEST(FontBoxDrawing, FramesDrawContinuousLines) {
    std::vector<bool> used(256, false);
    for (const BoxDrawingCase& c : BoxDrawingCases) {
        SCOPED_TRACE(c.Name);
        Picture got = RenderBoxText(c.Text);
        ASSERT_EQ(got.W, 40);
        ASSERT_EQ(got.H, 40);
        Picture want = BlankPicture(40, 40);
        for (const Line& l : c.Lines)
            for (int t = l.From; t <= l.To; ++t) {
                if (l.Kind == 'h')
                    want.Put(t, l.At);
                else
                    want.Put(l.At, t);
            }
        EXPECT_EQ(Dump(got), Dump(want));
        for (const std::string& row : c.Text)
            for (const BoxCharacter& b : BoxCharacters)
                if (row.find(b.Utf8) != std::string::npos) used[b.Code] = true;
    }
    for (const BoxCharacter& b : BoxCharacters) EXPECT_TRUE(used[b.Code]) << b.Utf8 << " is in no frame";
}

// ---------------------------------------------------------------------------------------------
// Blocks, shades and the small square

TEST(FontBlocks, BlocksAndSmallSquareAreExact) {
    struct Case {
        uint8_t Code;
        std::array<uint8_t, 8> Rows;
    };
    const Case cases[] = {
        {219, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},  // full block
        {220, {0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF}},  // lower half
        {221, {0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0}},  // left half
        {222, {0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F}},  // right half
        {223, {0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00}},  // upper half
        {254, {0x00, 0x00, 0x3C, 0x3C, 0x3C, 0x3C, 0x00, 0x00}},  // small square
    };
    for (const Case& c : cases)
        for (int y = 0; y < 8; ++y)
            EXPECT_EQ(Font8x8[c.Code][y], c.Rows[static_cast<size_t>(y)]) << int(c.Code) << " row " << y;
}

TEST(FontBlocks, ShadesTileSeamlesslyAtAQuarterHalfAndThreeQuarters) {
    const int expectedPixels[] = {16, 32, 48};
    for (int shade = 0; shade < 3; ++shade) {
        uint8_t code = static_cast<uint8_t>(176 + shade);
        SCOPED_TRACE(int(code));
        int count = 0;
        for (int y = 0; y < 8; ++y) {
            uint8_t row = Font8x8[code][y];
            // Repeating every four pixels across and every four rows down, a shade continues into
            // its neighbours on all sides without a seam.
            EXPECT_EQ(row >> 4, row & 0x0F) << "row " << y;
            EXPECT_EQ(row, Font8x8[code][(y + 4) % 8]) << "row " << y;
            for (int x = 0; x < 8; ++x) count += GlyphPixel(code, x, y);
        }
        EXPECT_EQ(count, expectedPixels[shade]);
    }
    for (int y = 0; y < 8; ++y) {
        EXPECT_EQ(Font8x8[178][y], static_cast<uint8_t>(~Font8x8[176][y])) << "dark is light inverted";
        EXPECT_EQ(Font8x8[177][y], y % 2 == 0 ? 0xAA : 0x55) << "medium is a checkerboard";
    }
}

// ---------------------------------------------------------------------------------------------
// Letters

TEST(FontLetters, LettersAndDigitsLeaveTheRightColumnBlank) {
    std::string codes;
    for (int c = 'A'; c <= 'Z'; ++c) codes += static_cast<char>(c);
    for (int c = 'a'; c <= 'z'; ++c) codes += static_cast<char>(c);
    for (int c = '0'; c <= '9'; ++c) codes += static_cast<char>(c);
    for (int c = 128; c <= 154; ++c) codes += static_cast<char>(c);  // accented letters
    for (int c = 160; c <= 165; ++c) codes += static_cast<char>(c);
    for (char ch : codes) {
        uint8_t code = static_cast<uint8_t>(ch);
        for (int y = 0; y < 8; ++y) EXPECT_FALSE(GlyphPixel(code, 7, y)) << int(code) << " row " << y;
    }
}

TEST(FontLetters, OnlyDescendersReachTheBottomRow) {
    for (int c = 'a'; c <= 'z'; ++c) {
        bool descender = std::string("gjpqy").find(static_cast<char>(c)) != std::string::npos;
        EXPECT_EQ(Font8x8[c][7] != 0, descender) << static_cast<char>(c);
    }
    for (int c = 'A'; c <= 'Z'; ++c) EXPECT_EQ(Font8x8[c][7], 0) << static_cast<char>(c);
    for (int c = '0'; c <= '9'; ++c) EXPECT_EQ(Font8x8[c][7], 0) << static_cast<char>(c);
}

TEST(FontLetters, EveryCharacterButTheBlanksHasItsOwnGlyph) {
    auto blank = [](int c) {
        for (int y = 0; y < 8; ++y)
            if (Font8x8[c][y] != 0) return false;
        return true;
    };
    for (int c = 0; c < 256; ++c) {
        bool shouldBeBlank = c == 0 || c == ' ' || c == 255;
        EXPECT_EQ(blank(c), shouldBeBlank) << c;
        if (shouldBeBlank) continue;
        for (int d = c + 1; d < 256; ++d) {
            bool same = true;
            for (int y = 0; y < 8; ++y) same = same && Font8x8[c][y] == Font8x8[d][y];
            EXPECT_FALSE(same) << c << " and " << d << " look the same";
        }
    }
}

// ---------------------------------------------------------------------------------------------
// The sheet: all 256 glyphs in a 16x16 grid, three times enlarged, white on black with grey gaps,
// to be looked at after a change to the font.

TEST(FontSheet, AllGlyphsAreWrittenToASheet) {
    constexpr int Scale = 3, Gap = 2, Cell = 8 * Scale + Gap, Size = 16 * Cell + Gap;
    std::vector<uint8_t> rgb(static_cast<size_t>(Size * Size * 3), 0x60);
    for (int code = 0; code < 256; ++code)
        for (int y = 0; y < 8 * Scale; ++y)
            for (int x = 0; x < 8 * Scale; ++x) {
                int px = Gap + (code % 16) * Cell + x, py = Gap + (code / 16) * Cell + y;
                bool on = GlyphPixel(static_cast<uint8_t>(code), x / Scale, y / Scale);
                uint8_t v = on ? 0xFF : 0x00;
                uint8_t* p = &rgb[static_cast<size_t>((py * Size + px) * 3)];
                p[0] = p[1] = p[2] = v;
            }
    EXPECT_TRUE(hosts::SavePng(FONT_SHEET, Size, Size, rgb.data())) << FONT_SHEET;
}

}  // namespace
